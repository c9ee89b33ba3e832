// The graphics engine's procedures, offered through the broker by name.
#include <cstring>

#include "host/drawing/graphics_engine.h"

namespace host::engine {
namespace {

ZOLError* BadParameter() { return NewBrokerError("bad parameter"); }

// Gives null when the object is not a T, which the callers below turn into a bad parameter.
template <class T>
T* As(ZOLObject* object) {
  return EngineCast<T>(object);
}

// Runs the query on the object when it is a T; a bad parameter otherwise.
template <class T, class Query>
ZOLError* With(ZOLObject* object, Query&& query) {
  // The query runs only once the type is known, so on an error the out arguments keep whatever the
  // caller had in them. A null result is the sign of success throughout these procedures.
  T* typed = As<T>(object);
  if (!typed) return BadParameter();
  query(*typed);
  return nullptr;
}

// Hands one new reference to the caller of a creation procedure.
template <class T>
ZOLError* Hand(ZOLObject** out, EngineRef<T> object) {
  // The object is already made when this check runs. Without a place to put it, the reference held
  // by the parameter is dropped on return, so nothing leaks.
  if (!out) return BadParameter();
  *out = object.HandOver();
  return nullptr;
}

// The matrix of a pointer argument; the identity for none.
VXMatrix MatrixOf(const HLDCoordMatrix* matrix) { return matrix ? VXMatrix(*matrix) : VXMatrix(); }

// Turns an argument into a counted reference that a new object can keep, or that holds the
// argument for the length of a call. It is empty when the object is not a T, so callers test it
// before use.
template <class T>
EngineRef<T> Borrow(ZOLObject* object) {
  return EngineRef<T>(As<T>(object));
}

// Calls back for the graphic and, when answered so, for what lies inside; false once the callback has stopped.
bool Iterate(Graphic& graphic, RNDGraphicCallback callback, void* state) {
  // A graphic is announced before its contents. For a group A that holds a leaf B and a group C,
  // the callback sees A, then B, then C. If it asks to descend for A but not for C, the contents
  // of C are passed over and the walk still returns true.
  const auto answer = static_cast<RNDIterateAnswer>(callback(static_cast<int32_t>(graphic.Type()), &graphic, state));
  if (answer == RNDIterateAnswer::kStop) return false;
  // Asking to descend into something that is not a group has no effect, and the walk goes on with
  // the next sibling.
  if (auto* group = EngineCast<Group>(&graphic); group && answer == RNDIterateAnswer::kDescend) {
    // A copy, should the callback let go of the group.
    const std::vector<EngineRef<Graphic>> children = group->children;
    for (const auto& child : children) {
      // A stop deep inside has to end every level above it too, so false is passed straight up
      // rather than just leaving this loop.
      if (!Iterate(*child, callback, state)) return false;
    }
  }
  return true;
}

// Draws the graphics in list order, so later ones are drawn after earlier ones. The port is
// checked before anything is drawn, and an empty list on a valid port is a success.
ZOLError* Play(const std::vector<EngineRef<Graphic>>& graphics, ZOLObject* port) {
  GStatePort* target = AsGStatePort(port);
  if (!target) return BadParameter();
  for (const auto& graphic : graphics) target->Target().Draw(graphic);
  return nullptr;
}

// The class carries two tables of procedures, one that changes a dictionary and one that reads it.
// Clone and CopyEntries are filled with NeverCalled, so only Set and Get do work here.
const EngineClass kDictionaryClass(
    "KDXDictionary",
    {KDXDictionaryTraitsProcs{.Set = [](ZOLObject* dictionary, ZOLAtom* key, void* value, KDXRetainProc retain,
                                        KDXReleaseProc release) -> ZOLError* {
       if (!key) return BadParameter();
       // The retain and release procedures travel with the value, so that the dictionary has them
       // at hand for this entry.
       return With<Dictionary>(dictionary, [&](Dictionary& d) { d.Set(key, value, retain, release); });
     }},
     ConstKDXDictionaryTraitsProcs{
         .Clone = NeverCalled, .CopyEntries = NeverCalled, .Get = [](ZOLObject* dictionary, ZOLAtom* key, void** out) {
           return With<Dictionary>(dictionary, [&](const Dictionary& d) { *out = d.Get(key); });
         }}});

const EngineClass kEPSContainerClass("RNDEPSContainer",
                                     {RNDEPSContainerProcs{
                                         .GetOPI =
                                             [](ZOLObject* container, ZOLObject** out) {
                                               // The OPI object is lent: the pointer comes from
                                               // get() and no reference is added for the caller.
                                               // The getters further down lend their objects in the
                                               // same way, while creation procedures hand over a
                                               // reference through Hand.
                                               return With<EPSContainer>(
                                                   container, [&](const EPSContainer& eps) { *out = eps.opi.get(); });
                                             },
                                         .PlayArtwork = [](ZOLObject* container, ZOLObject* port) -> ZOLError* {
                                           const auto* eps = As<EPSContainer>(container);
                                           return eps ? Play(eps->artwork, port) : BadParameter();
                                         },
                                         .PlayEPS = [](ZOLObject* container, ZOLObject* port) -> ZOLError* {
                                           // Both play procedures draw the same artwork list, so a
                                           // caller gets the same graphics whichever of the two it
                                           // uses.
                                           const auto* eps = As<EPSContainer>(container);
                                           return eps ? Play(eps->artwork, port) : BadParameter();
                                         }}});

// One table serves both the capture port and the raster port, so its procedures are written
// against their common base, GraphixPort. EndDrawing does no more than check that it was given
// such a port.
const RNDGraphixPortProcs kGraphixPortProcs{
    .StartDrawingArea =
        [](ZOLObject* port, const HLDCoordMatrix* device, int32_t, const void*, int32_t, const void*, bool* go_ahead) {
          return With<GraphixPort>(port, [&](GraphixPort& target) {
            // Only a raster port takes the device matrix; for another port this step does nothing
            // and the call still succeeds. A null device matrix counts as the identity.
            if (auto* raster = dynamic_cast<RasterGraphixPort*>(&target)) raster->StartDrawing(MatrixOf(device));
            // Drawing is never declined for a valid port. The flag is optional, and it is left
            // alone when the port is of the wrong type.
            if (go_ahead) *go_ahead = true;
          });
        },
    .DrawGraphic = [](ZOLObject* port, ZOLObject* graphic) -> ZOLError* {
      // The graphic is checked before the port, and Draw gets a counted reference rather than the
      // bare pointer of the caller.
      auto drawn = Borrow<Graphic>(graphic);
      if (!drawn) return BadParameter();
      return With<GraphixPort>(port, [&](GraphixPort& target) { target.Draw(drawn); });
    },
    .EndDrawing = [](ZOLObject* port, int32_t) { return With<GraphixPort>(port, [](GraphixPort&) {}); },
};

const EngineClass kCapturePortClass("RNDGraphixCapturePort", {kGraphixPortProcs});
const EngineClass kRasterGraphixPortClass("RNDGraphixRasterPort", {kGraphixPortProcs});

// Both answers are fixed: a depth of 8 and a default matrix. The port is looked at only for its
// type, so neither answer depends on the port that it wraps.
const EngineClass kGStatePortClass(
    "RNDGStateToGraphixPort", {RNDPortProcs{.GetDepth =
                                                [](ZOLObject* port, int32_t* out) {
                                                  return With<GStatePort>(port, [&](const GStatePort&) { *out = 8; });
                                                }},
                               RNDGStatePortProcs{.GetCTM = [](ZOLObject* port, HLDCoordMatrix* out) {
                                 return With<GStatePort>(port, [&](const GStatePort&) { *out = HLDCoordMatrix(); });
                               }}});

const BrokerInterface kNewDictionary{RNDNewDictionaryProcs{
    .NewDictionary = [](ZOLObject** out) { return Hand(out, EngineRef<Dictionary>::Make()); },
}};

// The second argument is ignored, and each call makes a fresh group.
const BrokerInterface kNewGroup{RNDNewGraphicGroupProcs{
    .NewGroup = [](ZOLObject** out, ZOLObject*) { return Hand(out, EngineRef<Group>::Make()); },
}};

const BrokerInterface kNewCapturePort{RNDNewGraphixCapturePortProcs{
    .NewPort = [](ZOLObject** out, ZOLObject* group) -> ZOLError* {
      auto captured = Borrow<Group>(group);
      // The condition is evaluated before the reference is moved out, so testing and moving in one
      // expression is sound. The new port takes over the counted reference, which lets it hold the
      // group independently of the caller.
      return captured ? Hand(out, EngineRef<CapturePort>::Make(std::move(captured))) : BadParameter();
    },
}};

const BrokerInterface kNewGStatePort{RNDNewGStateToGraphixPortProcs{
    .NewPort = [](ZOLObject** out, ZOLObject* port, int32_t) -> ZOLError* {
      // The port being wrapped must be a GraphixPort, such as one made by the capture or raster
      // creation procedures. The number in the last argument is ignored.
      auto target = Borrow<GraphixPort>(port);
      return target ? Hand(out, EngineRef<GStatePort>::Make(std::move(target))) : BadParameter();
    },
}};

const BrokerInterface kDisplayLists{RNDDisplayListProcs{
    .PlayDisplayList = [](ZOLObject* list, ZOLObject* port, ZOLObject*, int32_t) -> ZOLError* {
      // Only the list and the port count here; the other two arguments are ignored. The port has
      // to be one that AsGStatePort recognises, which Play checks.
      const auto* played = As<DisplayList>(list);
      return played ? Play(played->graphics, port) : BadParameter();
    },
}};

// The reference count belongs to EngineObject, so the same pair of procedures serves graphics here
// and iterators below.
const BrokerInterface kGraphicBase{RNDGraphicBaseProcs{
    .AddRef = EngineObject::AddRef,
    .Release = EngineObject::Release,
}};

const BrokerInterface kGroups{RNDGraphicGroupProcs{
    .IterateGraphics = [](ZOLObject* group, ZOLObject*, RNDGraphicCallback callback, void* state) -> ZOLError* {
      // The reference is held for the whole walk, so the group survives even if the callback
      // releases the last reference of its own.
      auto walked = Borrow<Group>(group);
      if (!walked || !callback) return BadParameter();
      // The result is dropped on purpose: a callback that stops the walk early is a normal end and
      // not an error. The group passed in is itself the first graphic that the callback sees.
      Iterate(*walked, callback, state);
      return nullptr;
    },
    .GetGroupGraphic = [](ZOLObject* group,
                          ZOLObject** out) { return With<Group>(group, [&](const Group& g) { *out = g.clip.get(); }); },
    .GetGroupMatrix =
        [](ZOLObject* group, HLDCoordMatrix* out) {
          // The matrix is written into the caller's own structure, so it stays valid after the
          // group is gone, unlike the objects that the neighbouring getters lend.
          return With<Group>(group, [&](const Group& g) { *out = g.matrix.ToEngine(); });
        },
    .GetGroupColorSpace =
        [](ZOLObject* group, ZOLObject** out) {
          return With<Group>(group, [&](const Group& g) { *out = g.space.get(); });
        },
}};

const BrokerInterface kNewIterator{RNDNewGraphicIteratorProcs{
    .NewRNDGraphicIterator = [](ZOLObject** out, ZOLObject* group, int32_t, int32_t) -> ZOLError* {
      // The two numbers are ignored, so they do not change which graphics the iterator covers. The
      // iterator receives its own reference to the group.
      auto walked = Borrow<Group>(group);
      return walked ? Hand(out, EngineRef<GraphicIterator>::Make(std::move(walked))) : BadParameter();
    },
}};

const BrokerInterface kIterators{RNDGraphicIteratorProcs{
    .AddRef = EngineObject::AddRef,
    .Release = EngineObject::Release,
}};

// GetType accepts any Graphic, but the procedures after it accept only a Leaf and answer a group
// with a bad parameter. A caller that does not know what it holds therefore asks for the type
// first.
const BrokerInterface kGraphics{RNDGraphicProcs{
    .GetType =
        [](ZOLObject* graphic, int32_t* out) {
          return With<Graphic>(graphic, [&](const Graphic& g) { *out = static_cast<int32_t>(g.Type()); });
        },
    .GetPath =
        [](ZOLObject* leaf, ZOLObject** path, HLDCoordMatrix* matrix) {
          return With<Leaf>(leaf, [&](const Leaf& l) {
            *path = l.path.get();
            // The matrix is optional here and in the two paint getters below, but the place for
            // the object is written without a check and must be given.
            if (matrix) *matrix = l.path_matrix.ToEngine();
          });
        },
    .GetColorServer =
        [](ZOLObject* leaf, ZOLObject** paint, HLDCoordMatrix* matrix) {
          return With<Leaf>(leaf, [&](const Leaf& l) {
            *paint = l.paint.get();
            if (matrix) *matrix = l.paint_matrix.ToEngine();
          });
        },
    .GetAlphaServer =
        [](ZOLObject* leaf, ZOLObject** paint, HLDCoordMatrix* matrix) {
          // A leaf made without an alpha paint answers null here and still succeeds, so callers
          // have to test the pointer as well as the error.
          return With<Leaf>(leaf, [&](const Leaf& l) {
            *paint = l.alpha_paint.get();
            if (matrix) *matrix = l.alpha_matrix.ToEngine();
          });
        },
    .GetAlpha = [](ZOLObject* leaf, float* out) { return With<Leaf>(leaf, [&](const Leaf& l) { *out = l.alpha; }); },
    .GetOverPrint = [](ZOLObject* leaf,
                       bool* out) { return With<Leaf>(leaf, [&](const Leaf& l) { *out = l.overprint; }); },
    .GetOverPrintMode = [](ZOLObject* leaf,
                           bool* out) { return With<Leaf>(leaf, [&](const Leaf& l) { *out = l.overprint_mode; }); },
    .GetBlendingMode = [](ZOLObject* leaf,
                          int32_t* out) { return With<Leaf>(leaf, [&](const Leaf& l) { *out = l.blending_mode; }); },
    .GetRenderIntent = [](ZOLObject* leaf,
                          int32_t* out) { return With<Leaf>(leaf, [&](const Leaf& l) { *out = l.render_intent; }); },
}};

const BrokerInterface kMetadata{RNDGraphicMetadataProcs{
    .GetMetadataType =
        [](ZOLObject* graphic, int32_t* out) {
          // The object is consulted only for its class, since every Metadata graphic is reported
          // as a marked group.
          return With<Metadata>(graphic,
                                [&](const Metadata&) { *out = static_cast<int32_t>(RNDMetadataType::kMarkedGroup); });
        },
    .GetMetadataDict =
        [](ZOLObject* graphic, ZOLAtom** name, ZOLObject** dictionary) {
          // The name and the dictionary are both lent and stay with the metadata graphic. Both
          // places are required.
          return With<Metadata>(graphic, [&](const Metadata& m) {
            *name = m.name;
            *dictionary = m.dictionary.get();
          });
        },
}};

const BrokerInterface kPaths{RNDPathProcs{
    .GetPathType =
        [](ZOLObject* path, int32_t* out) {
          return With<Path>(path, [&](const Path& p) { *out = static_cast<int32_t>(p.type); });
        },
    .GetPathPoints =
        [](ZOLObject* path, int32_t* count, const float** points, int32_t* unused, float* width, uint32_t* flags) {
          // Coordinates lie flat in one array, two floats to a point, so six floats are reported
          // as three points. The array is the path's own and not a copy, so the pointer must not
          // be used once the path is gone or its points change.
          return With<Path>(path, [&](const Path& p) {
            *count = static_cast<int32_t>(p.points.size() / 2);
            *points = p.points.data();
            if (unused) *unused = 0;
            *width = p.stroke_width;
            *flags = p.flags;
          });
        },
    .GetPathText =
        [](ZOLObject* path, ZOLObject** text, const HLDCoordMatrix** matrix, float* width, uint32_t* flags) {
          // The matrix is answered as a pointer into the path itself, unlike the getters that fill
          // in a matrix of the caller. It is good only as long as the path lives.
          return With<Path>(path, [&](const Path& p) {
            *text = p.text.get();
            *matrix = &p.text_matrix;
            *width = p.stroke_width;
            *flags = p.flags;
          });
        },
    .GetBoundingBox =
        [](ZOLObject* path, const HLDCoordMatrix* matrix, HLDCoordBox* box) {
          return With<Path>(path, [&](const Path& p) {
            // A null matrix counts as the identity, which gives the bounds in the path's own
            // coordinates.
            const auto bounds = p.Bounds(MatrixOf(matrix));
            // A path without bounds leaves the box untouched, yet the call reports success. A
            // caller that needs to notice this has to set the box beforehand.
            if (!bounds) return;
            *box = {static_cast<float>(bounds->left), static_cast<float>(bounds->top),
                    static_cast<float>(bounds->right), static_cast<float>(bounds->bottom)};
          });
        },
}};

const BrokerInterface kPaints{RNDPaintProcs{
    .GetType =
        [](ZOLObject* paint, int32_t* out) {
          return With<Paint>(paint, [&](const Paint& p) { *out = static_cast<int32_t>(p.Type()); });
        },
    .GetColorSpace = [](ZOLObject* paint,
                        ZOLObject** out) { return With<Paint>(paint, [&](const Paint& p) { *out = p.Space(); }); },
    .GetConstantColorValues =
        [](ZOLObject* paint, const float** values, int32_t* count) {
          // The values are lent as a bare pointer, and the count, which may be left out, is the
          // only sign of how many there are.
          return With<Paint>(paint, [&](const Paint& p) {
            *values = p.Values().data();
            if (count) *count = static_cast<int32_t>(p.Values().size());
          });
        },
    .GetImageParameters =
        [](ZOLObject* paint, ZOLObject** image, HLDCoordMatrix* matrix) {
          // The image is null when the paint has none to give, which is not an error; the matrix
          // is filled in only when the caller passes a place for it.
          return With<Paint>(paint, [&](const Paint& p) {
            *image = p.GetImage();
            if (matrix) *matrix = p.ImageMatrix().ToEngine();
          });
        },
    .PatternHasGraphics =
        [](ZOLObject* paint, bool* out) {
          // Tells the caller which kind of object GetPatternParameters2 will answer: true for a
          // group, false for whatever PatternList gives.
          return With<Paint>(paint, [&](const Paint& p) { *out = p.PatternGroup() != nullptr; });
        },
    .GetPatternParameters2 =
        [](ZOLObject* paint, ZOLObject** out) {
          // A group takes precedence over a display list. The cast gives both branches of the
          // choice the one type ZOLObject*.
          return With<Paint>(paint, [&](const Paint& p) {
            *out = p.PatternGroup() ? static_cast<ZOLObject*>(p.PatternGroup()) : p.PatternList();
          });
        },
    .GetEPSParameters = [](ZOLObject* paint,
                           ZOLObject** out) { return With<Paint>(paint, [&](const Paint& p) { *out = p.EPS(); }); },
}};

// Colour components and alpha are counted apart. ConvertColors and GetUniqueID are filled with
// NeverCalled.
const BrokerInterface kColorSpaces{RNDColorSpaceProcs{
    .GetFamily =
        [](ZOLObject* space, int32_t* out) {
          return With<ColorSpace>(space, [&](const ColorSpace& s) { *out = static_cast<int32_t>(s.Family()); });
        },
    .NumComponents =
        [](ZOLObject* space, int32_t* out) {
          // Alpha counts as one more component here but not in NumColorComponents. A CMYK space
          // with alpha answers 5 here and 4 there.
          return With<ColorSpace>(space,
                                  [&](const ColorSpace& s) { *out = s.ColorComponents() + (s.HasAlpha() ? 1 : 0); });
        },
    .NumColorComponents =
        [](ZOLObject* space, int32_t* out) {
          return With<ColorSpace>(space, [&](const ColorSpace& s) { *out = s.ColorComponents(); });
        },
    .HasAlpha = [](ZOLObject* space,
                   bool* out) { return With<ColorSpace>(space, [&](const ColorSpace& s) { *out = s.HasAlpha(); }); },
    .CloneAlpha = [](ZOLObject** out, ZOLObject* space, bool with_alpha) -> ZOLError* {
      const auto* cloned = As<ColorSpace>(space);
      // WithAlpha gives a reference, which is handed over to the caller, so this is a creation
      // procedure although it sits among the getters.
      return cloned ? Hand(out, cloned->WithAlpha(with_alpha)) : BadParameter();
    },
    .GetNChannelDef =
        [](ZOLObject* space, int32_t component, ZOLObject** channel_space, int32_t* channel, bool* signed_channel) {
          return With<ColorSpace>(space, [&](const ColorSpace& s) {
            // A component that belongs to no channel is not an error: it answers a null space,
            // channel 0 and unsigned.
            const auto found = s.ChannelOf(component);
            *channel_space = found ? found->space.get() : nullptr;
            *channel = found ? found->component : 0;
            *signed_channel = found && found->space->Family() == RNDColorFamily::kLab && found->component > 0;
          });
        },
    .GetDeviceNColorant =
        [](ZOLObject* space, int32_t component, const char** name) {
          // The component index goes to ColorantOf as it stands, and the name is lent to the
          // caller.
          return With<ColorSpace>(space, [&](const ColorSpace& s) { *name = s.ColorantOf(component); });
        },
    .GetNChannelCsList =
        [](ZOLObject* space, ZOLObject** out) {
          // The engine's object pointers are not const, so the const of the query is cast away
          // only to pass the list out. The same holds for GetBaseCs.
          return With<ColorSpace>(space,
                                  [&](const ColorSpace& s) { *out = const_cast<ColorSpaceList*>(s.NChannelList()); });
        },
    .GetBaseCs =
        [](ZOLObject* space, ZOLObject** out) {
          return With<ColorSpace>(space, [&](const ColorSpace& s) { *out = const_cast<ColorSpace*>(s.Base()); });
        },
    .GetIndexedTable =
        [](ZOLObject* space, const uint8_t** out) {
          // The table is lent as raw bytes without a length. Its layout follows from the two
          // procedures below: the number of entries, and the number of components in each.
          return With<ColorSpace>(space, [&](const ColorSpace& s) { *out = s.Table().data(); });
        },
    .GetIndexedNumEntries =
        [](ZOLObject* space, int32_t* out) {
          return With<ColorSpace>(space, [&](const ColorSpace& s) { *out = s.IndexedEntries(); });
        },
    .GetIndexedNumComps =
        [](ZOLObject* space, int32_t* out) {
          // An indexed space stores its colours in the base space, so an RGB base answers 3. The
          // alpha of the base is not counted, and a space without a base answers 0.
          return With<ColorSpace>(space,
                                  [&](const ColorSpace& s) { *out = s.Base() ? s.Base()->ColorComponents() : 0; });
        },
    .ConvertColors = NeverCalled,
    .GetUniqueID = NeverCalled,
}};

const BrokerInterface kNewColorSpaces{RNDNewColorSpaceProcs{
    .NewBaseColorSpace = [](ZOLObject** out, int32_t family, uint32_t) -> ZOLError* {
      const auto wanted = static_cast<RNDColorFamily>(family);
      // Only these four families can be made from a family number alone. The cast above accepts
      // any number, so this test is what keeps other values from reaching Process.
      if (wanted != RNDColorFamily::kGray && wanted != RNDColorFamily::kRGB && wanted != RNDColorFamily::kCMYK &&
          wanted != RNDColorFamily::kLab) {
        return BadParameter();
      }
      return Hand(out, ColorSpace::Process(wanted));
    },
    .NewNChannelColorSpace = [](ZOLObject** out, ZOLObject* list, bool with_alpha) -> ZOLError* {
      // The list must exist first: it comes from NewColorSpaceList and is filled by AddColorSpace
      // before it is passed here. The new space takes a reference to that same list, not a copy of
      // its contents.
      auto listed = Borrow<ColorSpaceList>(list);
      return listed ? Hand(out, ColorSpace::NChannel(std::move(listed), with_alpha)) : BadParameter();
    },
}};

const BrokerInterface kNewColorSpaceLists{RNDNewColorSpaceListProcs{
    .NewColorSpaceList = [](ZOLObject** out, ZOLObject* first) -> ZOLError* {
      // A list starts with one valid space, so no list made here is ever empty at birth. The space
      // is checked before the list is made.
      auto listed = Borrow<ColorSpace>(first);
      if (!listed) return BadParameter();
      auto list = EngineRef<ColorSpaceList>::Make();
      list->spaces.push_back(std::move(listed));
      return Hand(out, std::move(list));
    },
}};

const BrokerInterface kColorSpaceLists{RNDColorSpaceListProcs{
    .AddColorSpace = [](ZOLObject* list, ZOLObject* space) -> ZOLError* {
      auto added = Borrow<ColorSpace>(space);
      if (!added) return BadParameter();
      // The reference is moved in only if the list has the right type; otherwise it is dropped on
      // return and the space is as it was. The same space may be added twice, since duplicates are
      // not looked for.
      return With<ColorSpaceList>(list, [&](ColorSpaceList& l) { l.spaces.push_back(std::move(added)); });
    },
    .CountColorSpaces =
        [](ZOLObject* list, int32_t* out) {
          return With<ColorSpaceList>(list,
                                      [&](const ColorSpaceList& l) { *out = static_cast<int32_t>(l.spaces.size()); });
        },
    .GetColorSpace =
        [](ZOLObject* list, int32_t index, ZOLObject** out) {
          // An index out of range answers null without an error. With two spaces, 0 and 1 find
          // one, while -1 and 2 give null. The size is taken as signed, so that a negative index
          // compares correctly.
          return With<ColorSpaceList>(list, [&](const ColorSpaceList& l) {
            *out = index >= 0 && index < std::ssize(l.spaces) ? l.spaces[index].get() : nullptr;
          });
        },
}};

const BrokerInterface kImages{RNDImageProcs{
    .GetBounds =
        [](ZOLObject* image, int32_t* bounds) {
          // The caller must provide room for four numbers, written in the order left, top, right,
          // bottom.
          return With<Image>(image, [&](const Image& i) {
            bounds[0] = i.left;
            bounds[1] = i.top;
            bounds[2] = i.right;
            bounds[3] = i.bottom;
          });
        },
    .GetBitsPerPixel =
        [](ZOLObject* image, int32_t* out) {
          return With<Image>(image, [&](const Image& i) { *out = i.bits_per_pixel; });
        },
    .GetOPI = [](ZOLObject* image,
                 ZOLObject** out) { return With<Image>(image, [&](const Image& i) { *out = i.opi.get(); }); },
    .GetSharedBuffer =
        [](ZOLObject* image, ZOLObject** out) {
          // The buffer is lent and is the image's own storage, so whoever reads or writes through
          // it works on the image itself. It may be null, which is why NewImagePort checks for it.
          return With<Image>(image, [&](const Image& i) { *out = i.pixels.get(); });
        },
    .GetByteWidth = [](ZOLObject* image,
                       int32_t* out) { return With<Image>(image, [&](const Image& i) { *out = i.byte_width; }); },
}};

const BrokerInterface kOPI{RNDOPIProcs{
    .GetProxy = [](ZOLObject* opi,
                   int32_t* out) { return With<OPIData>(opi, [&](const OPIData& o) { *out = o.proxy ? 1 : 0; }); },
}};

const BrokerInterface kNewImages{RNDNewImageProcs{
    .NewAlloc = [](ZOLObject** out, int32_t left, int32_t top, int32_t right, int32_t bottom, ZOLObject* space,
                   int32_t bits_per_pixel) -> ZOLError* {
      auto pixel_space = Borrow<ColorSpace>(space);
      // The place for the result is tested here as well as in Hand, so that no pixels are
      // allocated for an image that could not be given back.
      if (!pixel_space || !out) return BadParameter();
      const int32_t components = pixel_space->ColorComponents() + (pixel_space->HasAlpha() ? 1 : 0);
      // Pixels hold 8 bits for each component, with alpha as one of them. RGB with alpha needs 32
      // bits, plain RGB 24 and gray 8; any other depth is refused.
      if (bits_per_pixel != 8 * components) return BadParameter();
      return Hand(out, Image::Allocate(left, top, right, bottom, std::move(pixel_space)));
    },
}};

const BrokerInterface kNewRasterPorts{RNDNewRasterPortProcs{
    .NewImagePort = [](ZOLObject* image, ZOLError** error) -> ZOLObject* {
      auto target = Borrow<Image>(image);
      // A raster port needs somewhere to draw and a colour space to draw in, so an image lacking
      // either is refused just like a wrong object.
      if (!target || !target->pixels || !target->space) {
        if (error) *error = BadParameter();
        return nullptr;
      }
      // This procedure returns the port itself and reports errors through an argument, the reverse
      // of the others. The error is cleared on success, so the caller need not set it beforehand.
      if (error) *error = nullptr;
      return EngineRef<RasterPort>::Make(std::move(target)).HandOver();
    },
}};

const BrokerInterface kRasterPorts{RNDRasterPortProcs{
    .Erase = [](ZOLObject* port) { return With<RasterPort>(port, [](RasterPort& p) { p.Erase(); }); },
}};

const BrokerInterface kNewRasterGraphixPorts{RNDNewGraphixRasterPortProcs{
    .NewPort = [](ZOLObject** out, ZOLObject* raster) -> ZOLError* {
      auto target = Borrow<RasterPort>(raster);
      // The raster port from NewImagePort becomes the target of a port that takes graphics.
      // References run from the new port to the raster port, so the caller may release its own.
      return target ? Hand(out, EngineRef<RasterGraphixPort>::Make(std::move(target))) : BadParameter();
    },
}};

const BrokerInterface kNewGraphics{RNDNewGraphicProcs{
    .NewRNDFullGraphicLeaf = [](ZOLObject** out, float alpha, ZOLObject* path, const HLDCoordMatrix* path_matrix,
                                ZOLObject* paint, const HLDCoordMatrix* paint_matrix, bool overprint,
                                ZOLObject* alpha_paint, const HLDCoordMatrix* alpha_matrix) -> ZOLError* {
      // The leaf is filled step by step and handed out only when complete. An early return drops
      // it together with the references it has gathered. Attributes without an argument, such as
      // the blending mode, keep the values a new leaf has.
      auto leaf = EngineRef<Leaf>::Make();
      leaf->path = Borrow<Path>(path);
      leaf->paint = Borrow<Paint>(paint);
      leaf->alpha_paint = Borrow<Paint>(alpha_paint);
      // The path is required, while both paints may be left out. An empty reference alone could
      // mean either none given or the wrong type, so the original argument is tested too, and only
      // the second case is refused.
      if (!leaf->path || (paint && !leaf->paint) || (alpha_paint && !leaf->alpha_paint)) return BadParameter();
      leaf->path_matrix = MatrixOf(path_matrix);
      leaf->paint_matrix = MatrixOf(paint_matrix);
      leaf->alpha_matrix = MatrixOf(alpha_matrix);
      leaf->alpha = alpha;
      leaf->overprint = overprint;
      return Hand(out, std::move(leaf));
    },
}};

}  // namespace

// The class tables are local to this file, so these functions are how code elsewhere reaches them.
const EngineClass* DictionaryClass() { return &kDictionaryClass; }
const EngineClass* EPSContainerClass() { return &kEPSContainerClass; }
const EngineClass* CapturePortClass() { return &kCapturePortClass; }
const EngineClass* RasterGraphixPortClass() { return &kRasterGraphixPortClass; }
const EngineClass* GStatePortClass() { return &kGStatePortClass; }

}  // namespace host::engine
