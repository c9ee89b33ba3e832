// Views of the model for the document inventory: master spreads, the document's links and recorded plug-ins, placed
// files, swatches and inks. Each reads the record of its own object at every call, so it follows undo and edits.
#include <algorithm>
#include <cmath>

#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/layout/books.h"
#include "host/layout/document.h"
#include "host/layout/documents.h"
#include "host/layout/file_names.h"
#include "host/layout/lookups.h"
#include "host/layout/model_object.h"

namespace host {
namespace {

// Answers the inventory's questions by turning model records into the values of the interfaces
// that are queried. A view's data come from the document or book that owns its object, from the
// record of that object, from a reference that the caller passes in, or from the host's settings.
// The views hold no state of their own. Where a view has an IsPresentOn, it tests for the document
// or record that the methods then need, and several of them dereference it untested. The two class
// tables at the end decide which class carries which view.
Document* AsDocument(const IDataBase* database) { return dynamic_cast<Document*>(const_cast<IDataBase*>(database)); }

// Nil when the object's database is of another kind than Document, since the cast then fails.
// MasterSpreads, DocumentLinks and PlugInRoster use the result untested, so they belong only on
// objects of a document.
Document* DocumentOf(const IVXUnknown* implementation) { return AsDocument(GetDataBase(implementation)); }

// Nil has two causes: the object has no IModelObject, or its record is not of the type asked for.
// The pointer outlives the interface that it was read through, which is let go on return, so the
// record has to belong to something that lasts longer than that interface pointer.
template <class T>
const T* RecordOf(const IVXUnknown* implementation) {
  const auto object = Query<IModelObject>(implementation);
  return object ? object->Record<T>() : nullptr;
}

int32_t CountOf(const std::vector<UID>& list) { return static_cast<int32_t>(list.size()); }

// The index comes from the caller and is tested at both ends: with three entries 0 to 2 are good,
// while -1 and 3 give kInvalidUID. MasterSpreads, InkTable and FontMixRoster all rest on this
// test.
UID ElementAt(const std::vector<UID>& list, int32_t index) {
  return index >= 0 && index < CountOf(list) ? list[index] : kInvalidUID;
}

class MasterSpreads final : public CVXUnknown<IMasterSpreads> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().masters); }
  UID At(int32_t index) const override { return ElementAt(DocumentOf(this)->Model().masters, index); }
};

class DocumentLinks final : public CVXUnknown<IDocumentLinks> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<UID> AllLinks() const override {
    const DocumentModel& model = DocumentOf(this)->Model();
    N4Vector<UID> all;
    // A lambda cannot name itself, so it is handed itself as self in order to recurse. Each link
    // goes in ahead of its inner links: for links A and B, where A holds A1, the result is A, A1,
    // B. A UID without a link record is still listed, but nothing below it is. The recursion
    // relies on inner links forming no cycle.
    const auto add = [&](const auto& self, UID uid) -> void {
      all.push_back(uid);
      if (const auto* link = model.store.Find<LinkModel>(uid)) {
        for (const UID inner : link->inner) self(self, inner);
      }
    };
    for (const UID uid : model.links) add(add, uid);
    return all;
  }

  N4Vector<UID> LinksOfItem(UID item) const override { return LinksOf(*DocumentOf(this), item); }

  void Recheck(UID resource_uid) override {
    Document& document = *DocumentOf(this);
    // A UID that has no link resource record is passed over in silence.
    if (auto* resource = document.Model().store.Find<LinkResourceModel>(resource_uid)) document.Recheck(*resource);
  }
};

class PlugInRoster final : public CVXUnknown<IPlugInRoster> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Count() const override { return static_cast<int32_t>(Recorded().size()); }
  // First and After make up a walk: the caller hands each ID that it gets to After until
  // kInvalidPlugin comes back. With nothing recorded, First answers kPreflightPlugIn and leaves
  // the entry untouched; After then finds nothing in the empty list, so the walk still ends.
  PluginID First(PlugInEntry& entry) const override {
    const auto& recorded = Recorded();
    return recorded.empty() ? kPreflightPlugIn : Fill(recorded.begin(), entry);
  }
  PluginID After(PluginID plug_in, PlugInEntry& entry) const override {
    const auto& recorded = Recorded();
    auto at = Position(plug_in);
    // The walk ends at an ID that is not recorded and after the last one. The first test must come
    // first, because an iterator at the end may not be advanced. With 5, 7 and 9 recorded,
    // After(5) fills in 7 and After(9) gives kInvalidPlugin.
    return at == recorded.end() || ++at == recorded.end() ? kInvalidPlugin : Fill(at, entry);
  }
  bool Find(PluginID plug_in, PlugInEntry& entry) const override {
    const auto at = Position(plug_in);
    if (at == Recorded().end()) return false;
    Fill(at, entry);
    return true;
  }

 private:
  using Entries = std::vector<std::pair<uint32_t, std::string>>;

  // This has to stay a reference: Position's iterator is compared with the end of a list fetched
  // by another call, and iterators of two copies cannot be compared.
  const Entries& Recorded() const { return DocumentOf(this)->Model().settings.recorded_plug_ins; }
  // Takes the first entry with that ID, so a walk through After relies on each ID being recorded
  // once.
  Entries::const_iterator Position(PluginID plug_in) const {
    return std::ranges::find(Recorded(), plug_in.value, &Entries::value_type::first);
  }
  static PluginID Fill(Entries::const_iterator at, PlugInEntry& entry) {
    entry.name = VXString::FromUtf8(at->second);
    return PluginID(at->first);
  }
};

class RecordedPlugIns final : public CVXUnknown<IRecordedPlugIns> {
 public:
  using CVXUnknown::CVXUnknown;

  // Both views are bound to the document class, so the roster is another interface of this same
  // object.
  InterfacePtr<IPlugInRoster> QueryRoster() const override { return Query<IPlugInRoster>(this); }
};

class PlacedGraphic final : public CVXUnknown<IPlacedGraphic> {
 public:
  using CVXUnknown::CVXUnknown;

  bool HasOwnProfile() const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item && item->facts->has_own_profile;
  }
};

class ImageMeasures final : public CVXUnknown<IImageMeasures> {
 public:
  using CVXUnknown::CVXUnknown;

  // For a reference that leads to no item, or to one that is not an image, the answer is kFailure
  // and both measures stay as the caller set them.
  int32_t ReadResolution(const UIDRef& image, int32_t& horizontal, int32_t& vertical) const override {
    const Document* document = AsDocument(image.GetDataBase());
    const auto* item = document ? document->Model().store.Find<ItemModel>(image.GetUID()) : nullptr;
    if (!item || item->kind != ItemKind::kImage) return kFailure;
    constexpr VXReal kFixedOne = 65536;
    constexpr VXReal kLargest = static_cast<VXReal>(INT32_MAX);
    // Gives the resolution times 65536, rounded to the nearest whole number: 72 ppi becomes
    // 4718592 and 300 ppi becomes 19660800. The range is tested while the value is still a real,
    // because converting one that does not fit an int32_t is undefined. 32768 ppi would be one
    // past the largest, so it gives 0, as do negative and non-finite values.
    const auto fixed = [](VXReal ppi) {
      const VXReal value = std::floor(ppi * kFixedOne + 0.5);
      return std::isfinite(value) && value >= 0 && value <= kLargest ? static_cast<int32_t>(value) : 0;
    };
    horizontal = fixed(item->facts->ppi_x);
    vertical = fixed(item->facts->ppi_y);
    return kSuccess;
  }
  // The item's kind is not asked here, in contrast to ReadResolution. Without an item record the
  // caller's spot_channels is left as it was, so the caller should set it beforehand.
  void ReadChannels(const UIDRef& image, int32_t& spot_channels) const override {
    const Document* document = AsDocument(image.GetDataBase());
    const auto* item = document ? document->Model().store.Find<ItemModel>(image.GetUID()) : nullptr;
    if (item) spot_channels = item->facts->spot_channels;
  }
};

// Has no methods or data of its own: being there is the whole answer. The table gives it to placed
// PDFs and placed native documents, but not to placed EPS files.
class PlacedPageMarker final : public CVXUnknown<IPlacedPageMarker> {
 public:
  using CVXUnknown::CVXUnknown;
};

// An image printed in chosen inks is still one channel; an image of spot channels alone is one of so many inks.
int32_t ColorSpaceCode(const PlacedFacts& facts) {
  // This test must stay ahead of the switch, since tone inks outweigh the recorded space: facts
  // that say CMYK but count two tone inks give 1 and not 4.
  if (facts.tone_inks > 0) return 1;
  constexpr int32_t kOneInk = 32;
  constexpr int32_t kMostInks = 8;
  switch (facts.color_space) {
    case ColorSpace::kGray: return 1;
    case ColorSpace::kRGB: return 2;
    case ColorSpace::kCMYK: return 4;
    case ColorSpace::kLab: return 8;
    case ColorSpace::kSpot:
      // Each further ink moves the bit up by one: one ink gives 32, two give 64, and eight give 32
      // << 7, which is 4096. No spot channels, or more than eight, give 0, the same as no colour
      // space; the range test also keeps the shift from being negative or too wide.
      return facts.spot_channels >= 1 && facts.spot_channels <= kMostInks ? kOneInk << (facts.spot_channels - 1) : 0;
    case ColorSpace::kNone: break;
  }
  return 0;
}

class VectorGraphicColor final : public CVXUnknown<IVectorGraphicColor> {
 public:
  using CVXUnknown::CVXUnknown;

  bool HasOwnProfile() const override { return Facts().has_own_profile; }
  // The argument is written only for a known space other than spot. CMYK with two spot channels
  // answers 4 and sets spot_channels to 2; two spot channels alone answer 64 and leave the
  // argument as the caller had it.
  int32_t ColorSpaceCode(int32_t& spot_channels) const override {
    const PlacedFacts& facts = Facts();
    // The qualifier is needed: within the class the plain name finds this method, which hides the
    // free function.
    const int32_t code = host::ColorSpaceCode(facts);
    // Spot channels alone are a colour space of so many inks; beside process channels they are counted apart.
    if (code != 0 && facts.color_space != ColorSpace::kSpot) spot_channels = facts.spot_channels;
    return code;
  }
  // The answer is true even when the object has no item record; the measures are then those of
  // default facts. They are plain reals, not the fixed-point numbers that ImageMeasures gives.
  bool Resolution(VXReal& horizontal, VXReal& vertical) const override {
    horizontal = Facts().ppi_x;
    vertical = Facts().ppi_y;
    return true;
  }

 private:
  // Stands in default facts for a missing record, so the callers need no test. The default is
  // static because a reference to it is returned and must outlive the call.
  const PlacedFacts& Facts() const {
    static const PlacedFacts kNone;
    const auto* item = RecordOf<ItemModel>(this);
    return item ? *item->facts : kNone;
  }
};

class ToneInks final : public CVXUnknown<IToneInks> {
 public:
  using CVXUnknown::CVXUnknown;

  // InkCount dereferences the record untested and relies on what is tested here.
  static bool IsPresentOn(IBossIdentity& boss) {
    const auto* item = RecordOf<ItemModel>(&boss);
    return item && item->facts->tone_inks > 0;
  }

  int32_t InkCount() const override { return RecordOf<ItemModel>(this)->facts->tone_inks; }
};

class BitmapFacts final : public CVXUnknown<IBitmapFacts> {
 public:
  using CVXUnknown::CVXUnknown;

  // No value means that there is no item record or that the attribute is neither of the two below.
  // A colour space code of 0 is an answer all the same, for a space that has no code.
  std::optional<int32_t> Read(Attribute attribute) const override {
    const auto* item = RecordOf<ItemModel>(this);
    if (!item) return std::nullopt;
    switch (attribute) {
      case Attribute::kBitsPerChannel: return item->facts->bits_per_channel;
      case Attribute::kColorSpace: return ColorSpaceCode(*item->facts);
    }
    return std::nullopt;
  }
};

class ImageProfile final : public CVXUnknown<IAssignedProfile> {
 public:
  using CVXUnknown::CVXUnknown;

  std::optional<IWorkspaceProfiles::Profile> AssignedProfile() const override {
    const auto* item = RecordOf<ItemModel>(this);
    if (!item || !item->facts->assigned_profile) return std::nullopt;
    const ColorProfileModel& profile = *item->facts->assigned_profile;
    // A path is taken from the document's folder, as a link's is.
    const Document& document = *DocumentOf(this);
    // A path counts as relative when it is not empty and does not start with a slash. For a
    // document in /jobs, "icc/a.icc" becomes "/jobs/icc/a.icc", while "/icc/a.icc" stays as it is.
    // A document without a file has no folder to start from, so its relative paths are passed on
    // unchanged.
    const bool relative = !profile.path.empty() && profile.path.front() != '/';
    const VXString name = VXString::FromUtf8(profile.name);
    if (!relative || !document.File()) return IWorkspaceProfiles::Profile{profile.kind, TRFile(profile.path), name};
    return IWorkspaceProfiles::Profile{profile.kind, TRFile(document.File()->Parent().Path() + "/" + profile.path),
                                       name};
  }
};

class PlacedLayers final : public CVXUnknown<IPlacedLayers> {
 public:
  using CVXUnknown::CVXUnknown;

  // Although this asks for at least one layer, the methods go through Layers(), which copes with a
  // missing record, so they still answer properly if the record or its layers go after the view
  // was obtained.
  static bool IsPresentOn(IBossIdentity& boss) {
    const auto* item = RecordOf<ItemModel>(&boss);
    return item && !item->facts->layers.empty();
  }

  bool HasLayers() const override { return Count() > 0; }
  int32_t Count() const override { return static_cast<int32_t>(Layers().size()); }
  // An index out of range gives 0, the same as a layer that is hidden in the file. The bounds are
  // tested first, so Layers() is never indexed beyond its end.
  int32_t VisibilityInFile(int32_t index) const override {
    return index >= 0 && index < Count() && Layers()[index].visible_in_file ? 1 : 0;
  }
  int32_t VisibilityInDocument(int32_t index) const override {
    return index >= 0 && index < Count() && Layers()[index].visible_in_document ? 1 : 0;
  }

 private:
  const std::vector<PlacedFacts::Layer>& Layers() const {
    static const std::vector<PlacedFacts::Layer> kNone;
    const auto* item = RecordOf<ItemModel>(this);
    return item ? item->facts->layers : kNone;
  }
};

class ImageKind final : public CVXUnknown<IImageKind> {
 public:
  using CVXUnknown::CVXUnknown;

  // A layered image is one of a format that keeps layers, whether or not this file has any. Formats are told apart
  // by a word that their names hold, as everywhere else.
  ClassID KindClass() const override {
    // The format is two steps away: the item names its link and the link names its resource, each
    // looked up by UID in the document's store. If a step leads nowhere, as for an image without a
    // link, the answer is kImageClass.
    const auto* item = RecordOf<ItemModel>(this);
    const Document* document = DocumentOf(this);
    const auto* link = item && document ? document->Model().store.Find<LinkModel>(item->link) : nullptr;
    const auto* resource = link ? document->Model().store.Find<LinkResourceModel>(link->resource) : nullptr;
    // The word may stand anywhere in the format's name, but its case has to match.
    return resource && resource->format.find(kLayeredImageWord) != std::string::npos ? kLayeredImage : kImageClass;
  }

 private:
  static constexpr std::string_view kLayeredImageWord = "Photoshop";
};

// A placed PDF's fonts are those it needs and then those it includes, in file order.
class PDFFontAccess final : public CVXUnknown<IPDFFontAccess> {
 public:
  using CVXUnknown::CVXUnknown;

  // A font's number is its place in the used fonts followed by the included ones: with two used
  // and three included, 0 and 1 are used and 2 to 4 are included. The other methods take these
  // numbers, which hold only as long as the two lists do not change.
  void ForEachFont(const UIDRef& item, const std::function<bool(int32_t font)>& visit) const override {
    const ItemModel* pdf = PDF(item);
    const auto count =
        pdf ? static_cast<int32_t>(pdf->facts->fonts_used.size() + pdf->facts->fonts_included.size()) : 0;
    // The visitor is called in the condition, so that a false from it ends the walk at once and
    // the body has nothing left to do.
    for (int32_t font = 0; font < count && visit(font); ++font) {
    }
  }
  std::optional<FontFacts> Describe(const UIDRef& item, int32_t font) const override {
    const ItemModel* pdf = PDF(item);
    if (!pdf || font < 0) return std::nullopt;
    const auto& used = pdf->facts->fonts_used;
    const auto& included = pdf->facts->fonts_included;
    const auto index = static_cast<size_t>(font);
    // Past the used fonts, their count is taken off to reach the included ones: with two used
    // fonts, font 3 is included[1]. A number past both lists gives nil, and so no description.
    const std::string* name = index < used.size()                     ? &used[index]
                              : index < used.size() + included.size() ? &included[index - used.size()]
                                                                      : nullptr;
    if (!name) return std::nullopt;
    const auto told = pdf->facts->font_facts.find(*name);
    // A font without recorded facts is still described, by its name alone, so that a missing value
    // always means a number or an item that is not good.
    if (told == pdf->facts->font_facts.end()) return FontFacts{.name = *name};
    return FontFacts{.name = *name, .subtype = told->second.subtype, .style = told->second.style};
  }
  // Expects a number that ForEachFont gave, since only its place after the used fonts is tested.
  bool IsIncluded(const UIDRef& item, int32_t font) const override {
    const ItemModel* pdf = PDF(item);
    return pdf && font >= static_cast<int32_t>(pdf->facts->fonts_used.size());
  }
  // Describe turns the number into a name and refuses one that is out of range; the facts are then
  // found by that name, so a font listed as both used and included has one alternate name. An
  // empty alternate name counts as none.
  std::optional<std::string> AlternateName(const UIDRef& item, int32_t font) const override {
    const ItemModel* pdf = PDF(item);
    const std::optional<FontFacts> facts = Describe(item, font);
    if (!pdf || !facts) return std::nullopt;
    const auto told = pdf->facts->font_facts.find(facts->name);
    if (told == pdf->facts->font_facts.end() || told->second.alternate_name.empty()) return std::nullopt;
    return told->second.alternate_name;
  }

 private:
  // The one gate for references from callers: another kind of database, a UID without an item
  // record and an item that is not a PDF all give nil, which the methods above treat as having no
  // fonts.
  static const ItemModel* PDF(const UIDRef& item) {
    const Document* document = AsDocument(item.GetDataBase());
    const auto* record = document ? document->Model().store.Find<ItemModel>(item.GetUID()) : nullptr;
    return record && record->kind == ItemKind::kPDF ? record : nullptr;
  }
};

// Out of range it answers false and leaves the name alone, so a caller that is given no count can
// go up from 0 until the answer is false.
bool NameAt(const std::vector<std::string>& names, int32_t index, VXString& name) {
  if (index < 0 || index >= static_cast<int32_t>(names.size())) return false;
  name = VXString::FromUtf8(names[index]);
  return true;
}

class EPSFontNames final : public CVXUnknown<IEPSFontNames> {
 public:
  using CVXUnknown::CVXUnknown;

  bool UsedAt(int32_t index, VXString& name) const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item && NameAt(item->facts->fonts_used, index, name);
  }
  bool IncludedAt(int32_t index, VXString& name) const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item && NameAt(item->facts->fonts_included, index, name);
  }
};

class PlacedFontNames final : public CVXUnknown<IPlacedFontNames> {
 public:
  using CVXUnknown::CVXUnknown;

  void ListFonts(N4Vector<VXString>& needed, N4Vector<VXString>& included) const override {
    // Both lists are emptied before the record is looked for, so an object without one gives empty
    // lists and not what the caller's lists held before.
    needed.clear();
    included.clear();
    const auto* item = RecordOf<ItemModel>(this);
    if (!item) return;
    // This font goes in first and is not held against the included ones, as the fonts used are
    // below.
    if (!item->eps_font.empty()) needed.push_back(VXString::FromUtf8(item->eps_font));
    // Fonts that the file includes are not needed from the system.
    for (const std::string& name : item->facts->fonts_used) {
      // With A and B used and B included, only A is needed, and B is listed as included. The
      // comparison is by exact name.
      if (std::ranges::find(item->facts->fonts_included, name) == item->facts->fonts_included.end()) {
        needed.push_back(VXString::FromUtf8(name));
      }
    }
    for (const std::string& name : item->facts->fonts_included) included.push_back(VXString::FromUtf8(name));
  }
};

// A bad index gives an empty reference and not one that pairs a real database with kInvalidUID.
UIDRef RefInWorkspace(const IVXUnknown* workspace, const std::vector<UID>& list, int32_t index) {
  const UID uid = ElementAt(list, index);
  return uid == kInvalidUID ? UIDRef() : UIDRef(GetDataBase(workspace), uid);
}

class InkTable final : public CVXUnknown<IInkTable> {
 public:
  using CVXUnknown::CVXUnknown;

  // Lets Count and At use the document untested. TransparencyTest, PrintJobSettings,
  // WorkspaceProfiles and FontMixRoster, bound to the same class, depend on the same test.
  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().inks); }
  UIDRef At(int32_t index) const override { return RefInWorkspace(this, DocumentOf(this)->Model().inks, index); }
};

class RunMarkFonts final : public CVXUnknown<IRunMarkFonts> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return RecordOf<StoryModel>(&boss) != nullptr; }

  MarkFonts MarkFontsAt(int32_t index) const override {
    const auto& runs = RecordOf<StoryModel>(this)->formats;
    // The run that covers a character is the last one that starts at or before it. The search
    // finds the first run that starts later, and the step back gives the one wanted: with runs at
    // 0, 5 and 12, index 7 finds 12 and takes the run at 5, as does index 5 itself. The runs must
    // be sorted by start for this.
    const auto after = std::ranges::upper_bound(runs, index, {}, &FormatRun::start);
    // No run starts at or before the index, for instance because there are none. Stepping back
    // from the first would leave the list, so default values are given.
    if (after == runs.begin()) return {};
    const CharacterFormat& format = (after - 1)->format;
    // The format keeps the names of the flags that are on, so a name that is absent reads as 0.
    const auto on = [&](const char* flag) { return format.on.contains(flag) ? 1 : 0; };
    // The values are matched to MarkFonts by position alone, so their order has to follow its
    // members.
    return {format.kenten_kind,
            FontOf(format.kenten_font),
            FontOf(format.ruby_font),
            format.list_kind,
            FontOf(format.bullet_font),
            FontOf(format.number_font),
            {on("kentenOverprintFill"), on("kentenOverprintStroke")},
            {on("rubyOverprintFill"), on("rubyOverprintStroke")}};
  }

 private:
  // A format that sets no such font gives an empty family and style.
  static FamilyAndStyle FontOf(const std::optional<std::pair<std::string, std::string>>& font) {
    if (!font) return {};
    return {VXString::FromUtf8(font->first), VXString::FromUtf8(font->second)};
  }
};

class FontMixRoster final : public CVXUnknown<IFontMixRoster> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().composite_fonts); }
  UID EntryAt(int32_t index) const override { return ElementAt(DocumentOf(this)->Model().composite_fonts, index); }
  // Every composite font of a document is its own, so none is passed over.
  UID BaseEntry() const override { return kInvalidUID; }
};

class FontMix final : public CVXUnknown<IFontMix> {
 public:
  using CVXUnknown::CVXUnknown;

  // Font() dereferences the record untested, which this test allows.
  static bool IsPresentOn(IBossIdentity& boss) { return RecordOf<CompositeFontModel>(&boss) != nullptr; }

  VXString Name() const override { return VXString::FromUtf8(Font().name); }
  int32_t ComponentCount() const override { return static_cast<int32_t>(Font().components.size()); }
  Component ComponentAt(int32_t index) const override {
    // A default component is given for an index out of range, before the list is touched.
    if (index < 0 || index >= ComponentCount()) return {};
    const auto& [family, style] = Font().components[index];
    return {VXString::FromUtf8(family), VXString::FromUtf8(style)};
  }

 private:
  const CompositeFontModel& Font() const { return *RecordOf<CompositeFontModel>(this); }
};

class TransparencyTest final : public CVXUnknown<ITransparencyTest> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  bool UsesTransparency(UID uid) const override {
    const auto* item = DocumentOf(this)->Model().store.Find<ItemModel>(uid);
    if (!item) return false;
    // Slightly below 100, so that an opacity which arithmetic has left at 99.999999999 still
    // counts as opaque, while 99.9 does not.
    constexpr VXReal kOpaque = 100 - 1e-8;
    const Appearance& look = item->appearance;
    // One of these is enough. The placed file's own transparency is asked for last, and only of a
    // placed graphic. The answer is about this item's record alone: items inside or around it are
    // not looked at.
    return look.opacity < kOpaque || look.blend_mode != "normal" || look.has_effects ||
           (IsPlacedGraphic(item->kind) && item->facts->has_transparency);
  }
};

class TransparencyAccess final : public CVXUnknown<ITransparencyAccess> {
 public:
  using CVXUnknown::CVXUnknown;

  // The test sits on the document's workspace, so the way leads from the database to its root and
  // from there to the workspace. A nil database, or a root that is no IHostDocument, gives nil.
  InterfacePtr<ITransparencyTest> QueryTest(const IDataBase* database) const override {
    const auto document = database ? QueryRoot<IHostDocument>(database) : nullptr;
    return document ? Query<ITransparencyTest>(document->WorkspaceRef()) : nullptr;
  }
};

// The print data as their settings give them; the paper and bleed that they default to are those of a page setup.
class PrintSettingsView : public CVXUnknown<IPrintJobSettings> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString PrinterName() const override { return VXString::FromUtf8(Print().printer); }
  VXString PPDName() const override { return VXString::FromUtf8(Print().ppd); }
  int32_t PrintingTo() const override { return Print().destination; }
  int32_t PrinterKind() const override { return Print().printer_kind; }
  int32_t Copies() const override { return Print().copies; }
  bool ReaderSpreads() const override { return Print().reader_spreads; }
  int32_t EvenOdd() const override { return Print().even_odd; }
  int32_t PageRangeCode() const override { return Print().range_mode; }
  VXString PageRange() const override { return VXString::FromUtf8(Print().range_text); }
  int32_t ImageData() const override { return Print().image_data; }
  int32_t Tiling() const override { return Print().tiling; }
  int32_t TilingMode() const override { return Print().tiling_mode; }
  VXReal TilingOverlap() const override { return Print().tiling_overlap; }
  int32_t ScaleCode() const override { return Print().scale_mode; }
  VXReal HorizontalScale() const override { return Print().scale_x; }
  VXReal VerticalScale() const override { return Print().scale_y; }
  int32_t PagePosition() const override { return Print().page_position; }
  int32_t PrintLayers() const override { return Print().layers; }
  bool CropMarks() const override { return Print().crop_marks; }
  bool BleedMarks() const override { return Print().bleed_marks; }
  bool PageInformation() const override { return Print().page_information; }
  bool RegistrationMarks() const override { return Print().registration_marks; }
  bool ColorBars() const override { return Print().color_bars; }
  VXRect Bleed() const override {
    const DocumentSetup* setup = Setup();
    // The print data's own bleed comes first, then that of the page setup, then an empty
    // rectangle. value_or works out its argument even when the print data have a bleed, so the
    // setup must be tested for nil here in any case.
    return Print().bleed.value_or(setup ? setup->bleed : VXRect{});
  }
  int32_t ColorOutput() const override { return Print().color_output; }
  int32_t Trapping() const override { return Print().trapping; }
  bool OPIReplacement() const override { return Print().replaces_opi_images; }
  // Without a paper of its own the job takes the page, from the origin to its width and height: a
  // page of 612 by 792 gives {0, 0, 612, 792}. Without a page setup both are 0.
  VXRect Paper() const override { return Print().paper.value_or(VXRect{0, 0, PageWidth(), PageHeight()}); }
  int32_t Orientation() const override { return Print().orientation; }
  bool Negative() const override { return Print().negative; }
  int32_t Flip() const override { return Print().flip; }
  VXReal PageWidth() const override { return Setup() ? Setup()->page_width : 0; }
  VXReal PageHeight() const override { return Setup() ? Setup()->page_height : 0; }

 protected:
  // Has no way to say that there are no print data, so each derived view must make sure of them in
  // its IsPresentOn.
  virtual const PrintSettings& Print() const = 0;
  // Nil when there is none.
  virtual const DocumentSetup* Setup() const = 0;
};

class PrintJobSettings final : public PrintSettingsView {
 public:
  using PrintSettingsView::PrintSettingsView;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

 private:
  const PrintSettings& Print() const override { return DocumentOf(this)->Model().settings.print; }
  // Never nil, so the zeros that the base class falls back on do not arise from a missing setup
  // here.
  const DocumentSetup* Setup() const override { return &DocumentOf(this)->Model().setup; }
};

// A book's own print data, present when its file gives them. A book has no pages of its own: the page setup is that
// of the document that stands for the book, while it is open.
class BookPrintSettings final : public PrintSettingsView {
 public:
  using PrintSettingsView::PrintSettingsView;

  static bool IsPresentOn(IBossIdentity& boss) {
    const Book* book = BookOf(&boss);
    return book && book->Print();
  }

 private:
  // Nil when the database is not a book. IsPresentOn tests for that, and the methods below then
  // dereference the result untested.
  static const Book* BookOf(const IVXUnknown* implementation) {
    return dynamic_cast<const Book*>(GetDataBase(implementation));
  }
  const PrintSettings& Print() const override { return *BookOf(this)->Print(); }
  const DocumentSetup* Setup() const override {
    const Book& book = *BookOf(this);
    const BookEntryModel* designated = book.Entry(book.Designated());
    if (!designated) return nullptr;
    // The entry is matched to an open document by its file. When none matches, nil makes the page
    // width and height 0, and the bleed and paper empty unless the print data give their own.
    for (const auto& document : OpenDocumentList()) {
      if (document->File() == designated->file) return &document->Model().setup;
    }
    return nullptr;
  }
};

class WorkspaceProfiles final : public CVXUnknown<IWorkspaceProfiles> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  // A role's number is also its position, so the answer is either that number or -1 when the
  // document has no profile for the role. At() then takes the position back.
  int32_t PositionOf(Role role) const override {
    return Model(static_cast<int32_t>(role)) ? static_cast<int32_t>(role) : -1;
  }
  Profile At(int32_t position) const override {
    const ColorProfileModel* profile = Model(position);
    if (!profile) return {};
    // A path is taken from the document's folder, as a link's is.
    const Document& document = *DocumentOf(this);
    const TRFile folder = document.File() ? document.File()->Parent() : TRFile();
    const bool relative = !profile->path.empty() && profile->path.front() != '/';
    return {profile->kind, relative ? TRFile(FolderPrefix(folder) + profile->path) : TRFile(profile->path),
            VXString::FromUtf8(profile->name)};
  }

 private:
  // The empty folder of a document without a file must give an empty prefix: with a slash added,
  // the relative path "a.icc" would turn into "/a.icc", which starts at the root.
  static std::string FolderPrefix(const TRFile& folder) {
    return folder.IsEmpty() ? std::string() : folder.Path() + "/";
  }
  const ColorProfileModel* Model(int32_t position) const {
    const DocumentSettings& settings = DocumentOf(this)->Model().settings;
    const std::optional<ColorProfileModel>* profile = position == 0   ? &settings.rgb_profile
                                                      : position == 1 ? &settings.cmyk_profile
                                                                      : nullptr;
    // The first test is for a position that has no profile slot, the second for a slot that is
    // empty. The result points into the document's settings and is not a copy, so it is good only
    // while they stay unchanged.
    return profile && *profile ? &**profile : nullptr;
  }
};

class SwatchLabel final : public CVXUnknown<ISwatchLabel> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString Name() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? VXString::FromUtf8(swatch->name) : VXString();
  }
};

class SwatchColor final : public CVXUnknown<ISwatchColor> {
 public:
  using CVXUnknown::CVXUnknown;

  // Passes on the number of the colour space's enumerator, so reordering that enumeration would
  // change what callers read. An object without a swatch record gives 0.
  int32_t Space() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? static_cast<int32_t>(swatch->space) : 0;
  }
  N4Vector<VXReal> Components() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? swatch->components : N4Vector<VXReal>{};
  }
};

class SwatchInks final : public CVXUnknown<ISwatchInks> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Kind() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch && swatch->is_spot ? 1 : 0;
  }
  N4Vector<UID> Inks() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? swatch->inks : N4Vector<UID>{};
  }
};

class PrintingInk final : public CVXUnknown<IPrintingInk> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString Name() const override { return VXString::FromUtf8(Ink().name); }
  VXReal ScreenAngle() const override { return Ink().angle; }
  VXReal ScreenFrequency() const override { return Ink().frequency; }
  bool Prints() const override { return Ink().prints; }
  bool SharesPlate() const override { return Ink().shares_plate; }
  VXReal ValueA() const override { return Ink().value_a; }
  VXReal ValueB() const override { return Ink().value_b; }
  bool Option() const override { return Ink().option; }

 private:
  // An object without an ink record answers with the values of a default ink, which is static so
  // that the reference stays good after the return.
  const InkModel& Ink() const {
    static const InkModel kNone;
    const auto* ink = RecordOf<InkModel>(this);
    return ink ? *ink : kNone;
  }
};

class SwatchQueries final : public CVXUnknown<ISwatchQueries> {
 public:
  using CVXUnknown::CVXUnknown;

  // The swatch table is an interface of the document's workspace, hence the query by that UID. A
  // database that is not a document gives nil.
  InterfacePtr<ISwatchTable> QuerySwatches(const IDataBase& database) const override {
    const Document* document = AsDocument(&database);
    return document ? Query<ISwatchTable>(&database, document->WorkspaceUID()) : nullptr;
  }
  bool IsSpot(const UIDRef& swatch) const override {
    const SwatchModel* record = Record(swatch);
    return record && record->is_spot;
  }
  bool IsBuiltIn(const UIDRef& swatch) const override {
    const SwatchModel* record = Record(swatch);
    return record && record->is_built_in;
  }

 private:
  // Gives nil for another kind of database or a UID that is no swatch, so IsSpot and IsBuiltIn
  // both answer false then.
  static const SwatchModel* Record(const UIDRef& swatch) {
    const Document* document = AsDocument(swatch.GetDataBase());
    return document ? document->Model().store.Find<SwatchModel>(swatch.GetUID()) : nullptr;
  }
};

class ColorManagementSwitch final : public CVXUnknown<IColorManagementSwitch> {
 public:
  using CVXUnknown::CVXUnknown;

  // The setting says whether colour management is on, so it is turned round here. It is the host's
  // and not a document's, so the answer does not depend on what is open.
  bool IsOff() const override { return !Host::Current().GetSettings().color_management; }
};

}  // namespace
}  // namespace host

// This function is global, so the namespace is closed around it and its helpers are named through
// host::, which also finds those in the unnamed namespace above. A reference into anything but a
// document gives a default matrix.
VXMatrix InnerToPasteboardMatrix(const UIDRef& object) {
  const host::Document* document = host::AsDocument(object.GetDataBase());
  return document ? host::ToSpread(*document, object.GetUID()) : VXMatrix();
}

namespace host {
namespace {

// The views on the utilities class have no record of their own to read: they are given a reference
// or a database with each call, except ColorManagementSwitch, which needs neither. RecordedPlugIns
// and PlugInRoster must stay on one class, since the first finds the second by querying its own
// object.
const ClassTable kInventoryViewClasses{
    {kDocumentClass, {Bind<MasterSpreads>(), Bind<DocumentLinks>(), Bind<RecordedPlugIns>(), Bind<PlugInRoster>()}},
    {kDocWorkspaceClass,
     {Bind<InkTable>(), Bind<TransparencyTest>(), Bind<PrintJobSettings>(), Bind<WorkspaceProfiles>(),
      Bind<FontMixRoster>()}},
    {kCompositeFontClass, {Bind<FontMix>()}},
    {kBookClass, {Bind<BookPrintSettings>()}},
    {kStoryClass, {Bind<RunMarkFonts>()}},
    {kSwatchClass, {Bind<SwatchLabel>(), Bind<SwatchColor>(), Bind<SwatchInks>()}},
    {kInkClass, {Bind<PrintingInk>()}},
    {kUtilsClass,
     {Bind<ImageMeasures>(), Bind<SwatchQueries>(), Bind<TransparencyAccess>(), Bind<ColorManagementSwitch>(),
      Bind<PDFFontAccess>()}},
};

// Images tell their colour through BitmapFacts, and the other placed graphics through
// VectorGraphicColor. Placed EPS files get neither layers nor the page marker, but they alone get
// EPSFontNames. IAnchorableMarker is bound without a class of its own, as nothing has to be added
// to it. The text class has no view but PlacedFontNames.
const ClassTable kInventoryItemClasses{
    {kImageClass,
     {Bind<PlacedGraphic>(), Bind<CVXUnknown<IAnchorableMarker>>(), Bind<BitmapFacts>(), Bind<ImageProfile>(),
      Bind<ImageKind>(), Bind<PlacedLayers>(), Bind<ToneInks>()}},
    {kPlacedPDFClass,
     {Bind<PlacedGraphic>(), Bind<CVXUnknown<IAnchorableMarker>>(), Bind<PlacedPageMarker>(), Bind<PlacedFontNames>(),
      Bind<PlacedLayers>(), Bind<VectorGraphicColor>()}},
    {kPlacedNativeDocumentClass,
     {Bind<PlacedGraphic>(), Bind<CVXUnknown<IAnchorableMarker>>(), Bind<PlacedPageMarker>(), Bind<PlacedFontNames>(),
      Bind<PlacedLayers>(), Bind<VectorGraphicColor>()}},
    {kPlacedEPSClass,
     {Bind<PlacedGraphic>(), Bind<CVXUnknown<IAnchorableMarker>>(), Bind<EPSFontNames>(), Bind<PlacedFontNames>(),
      Bind<VectorGraphicColor>()}},
    {kOtherGraphicClass, {Bind<PlacedGraphic>(), Bind<CVXUnknown<IAnchorableMarker>>(), Bind<VectorGraphicColor>()}},
    {kEPSTextClass, {Bind<PlacedFontNames>()}},
};

}  // namespace
}  // namespace host
