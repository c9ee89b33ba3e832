// The host's graphics engine: colour spaces, paints, paths, images and graphics, the ports that capture or rasterise
// them, and the dictionaries of marked groups. The plug-in reaches all of it through the broker by name; the host's
// drawing uses these classes directly.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/api/geometry.h"
#include "host/drawing/broker.h"

namespace host::engine {

class ColorSpace;
class Graphic;
class Group;

// The classes whose objects answer per-class procedures, defined beside those procedures.
const EngineClass* DictionaryClass();
const EngineClass* EPSContainerClass();
const EngineClass* CapturePortClass();
const EngineClass* RasterGraphixPortClass();
const EngineClass* GStatePortClass();

// An ordered set of spaces whose components make up an NChannel space.
class ColorSpaceList final : public EngineObject {
 public:
  ColorSpaceList();

  std::vector<EngineRef<ColorSpace>> spaces;
};

class ColorSpace final : public EngineObject {
 public:
  // What a component of a DeviceN or NChannel space stands for.
  struct Channel {
    EngineRef<ColorSpace> space;  // A process space or a separation; none for "None".
    int32_t component = 0;
  };

  static EngineRef<ColorSpace> Process(RNDColorFamily family);
  // "All" is registration; "None" paints nothing and has no channel space.
  static EngineRef<ColorSpace> Separation(const std::string& colorant);
  // A colorant named as a process ink, "Cyan" to "Black", is that component of a CMYK space.
  static EngineRef<ColorSpace> DeviceN(const std::vector<std::string>& colorants);
  static bool IsProcessColorant(const std::string& colorant);
  static EngineRef<ColorSpace> NChannel(EngineRef<ColorSpaceList> list, bool with_alpha = false);
  // `table` holds entries × the base's components bytes.
  static EngineRef<ColorSpace> Indexed(EngineRef<ColorSpace> base, std::vector<uint8_t> table);

  RNDColorFamily Family() const { return family_; }
  int32_t ColorComponents() const;
  bool HasAlpha() const { return alpha_; }
  EngineRef<ColorSpace> WithAlpha(bool alpha) const;
  // Null when the component is "None" or out of range.
  std::optional<Channel> ChannelOf(int32_t component) const;
  const char* ColorantOf(int32_t component) const;
  const ColorSpaceList* NChannelList() const { return list_.get(); }
  const ColorSpace* Base() const { return base_.get(); }
  const std::vector<uint8_t>& Table() const { return table_; }
  int32_t IndexedEntries() const;
  // The value of a component that puts no ink on its plate.
  uint8_t NoInk(int32_t component) const;

  explicit ColorSpace(RNDColorFamily family);

 private:
  RNDColorFamily family_;
  bool alpha_ = false;
  std::vector<std::string> colorants_;
  // One for each colorant of a DeviceN space: its separation, or the CMYK space and the component that it stands for.
  std::vector<EngineRef<ColorSpace>> separations_;
  std::vector<int32_t> components_;
  EngineRef<ColorSpaceList> list_;
  EngineRef<ColorSpace> base_;
  std::vector<uint8_t> table_;
};

class OPIData final : public EngineObject {
 public:
  explicit OPIData(bool proxy);

  bool proxy;
};

// Pixels with one byte per component, or a bitmap at 1 bit per pixel. An image may have no pixel memory.
class Image final : public EngineObject {
 public:
  // Null for bounds that are empty or too large to hold.
  static EngineRef<Image> Allocate(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t bits_per_pixel);
  // With one byte for each component of the space.
  static EngineRef<Image> Allocate(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   EngineRef<ColorSpace> space);
  // An image whose pixels the host does not hold.
  Image(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t bits_per_pixel);

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }

  int32_t left, top, right, bottom;
  int32_t bits_per_pixel;
  int32_t byte_width = 0;
  EngineRef<SharedBuffer> pixels;
  EngineRef<OPIData> opi;
  EngineRef<ColorSpace> space;  // Of the pixels, when the engine made them.
};

// Drawn content of a placed file, with its OPI data.
class EPSContainer final : public EngineObject {
 public:
  EPSContainer();

  std::vector<EngineRef<Graphic>> artwork;
  EngineRef<OPIData> opi;
};

// Graphics recorded for later playing.
class DisplayList final : public EngineObject {
 public:
  DisplayList();

  std::vector<EngineRef<Graphic>> graphics;
};

// A colour stop of a shading: where it lies from 0 to 1, and one value per component.
struct ShadingStop {
  float location = 0;
  std::vector<float> values;
};

class Paint final : public EngineObject {
 public:
  static EngineRef<Paint> Constant(EngineRef<ColorSpace> space, std::vector<float> values);
  // `image_matrix` takes pixels to the paint's space.
  static EngineRef<Paint> OfImage(EngineRef<ColorSpace> space, EngineRef<Image> image, const VXMatrix& image_matrix);
  // Runs from `from` (t = 0) to `to` (t = 1) in the paint's space; radial: from the circle around `from` with radius
  // `from_radius` to the circle around `to` with `to_radius`.
  static EngineRef<Paint> Axial(EngineRef<ColorSpace> space, VXPoint from, VXPoint to, std::vector<ShadingStop> stops);
  static EngineRef<Paint> Radial(EngineRef<ColorSpace> space, VXPoint from, VXReal from_radius, VXPoint to,
                                 VXReal to_radius, std::vector<ShadingStop> stops);
  static EngineRef<Paint> Pattern(EngineRef<Group> graphics);
  static EngineRef<Paint> Pattern(EngineRef<DisplayList> graphics);
  static EngineRef<Paint> OfEPS(EngineRef<ColorSpace> space, EngineRef<EPSContainer> container);

  RNDPaintType Type() const { return type_; }
  ColorSpace* Space() const { return space_.get(); }
  const std::vector<float>& Values() const { return values_; }
  Image* GetImage() const { return image_.get(); }
  const VXMatrix& ImageMatrix() const { return image_matrix_; }
  Group* PatternGroup() const { return pattern_group_.get(); }
  DisplayList* PatternList() const { return pattern_list_.get(); }
  EPSContainer* EPS() const { return eps_.get(); }
  const std::vector<ShadingStop>& Stops() const { return stops_; }
  // The colour at a point of the paint's space, one value per component; empty where it paints nothing.
  std::vector<float> ColorAt(VXPoint point) const;

  Paint(RNDPaintType type, EngineRef<ColorSpace> space);

 private:
  // Where between its two circles a radial shading passes through the point; none where it does not.
  std::optional<VXReal> RadialParameter(VXPoint point) const;

  RNDPaintType type_;
  EngineRef<ColorSpace> space_;
  std::vector<float> values_;
  EngineRef<Image> image_;
  VXMatrix image_matrix_;
  EngineRef<Group> pattern_group_;
  EngineRef<DisplayList> pattern_list_;
  EngineRef<EPSContainer> eps_;
  VXPoint from_, to_;
  VXReal from_radius_ = 0, to_radius_ = 0;
  std::vector<ShadingStop> stops_;
};

// A plain path is a closed polygon; a text path carries a text object of the font engine.
class Path final : public EngineObject {
 public:
  static EngineRef<Path> Polygon(std::vector<VXPoint> points);
  static EngineRef<Path> Rectangle(const VXRect& rect);
  // A straight stroke from one point to another.
  static EngineRef<Path> Line(VXPoint from, VXPoint to, VXReal weight);
  static EngineRef<Path> OfText(EngineRef<EngineObject> text, const VXMatrix& text_matrix);

  void Stroke(VXReal weight);

  RNDPathType type = RNDPathType::kPlain;
  std::vector<float> points;  // Pairs of x and y.
  float stroke_width = 0;
  uint32_t flags = 0;
  EngineRef<EngineObject> text;
  HLDCoordMatrix text_matrix;

  // Under the matrix; none for a path without points.
  std::optional<VXRect> Bounds(const VXMatrix& matrix) const;
  // Even-odd.
  bool Contains(VXPoint point) const;

  Path();
};

class Dictionary final : public EngineObject {
 public:
  Dictionary();
  ~Dictionary() override;

  void Set(ZOLAtom* key, void* value, KDXRetainProc retain, KDXReleaseProc release);
  void* Get(ZOLAtom* key) const;

 private:
  struct Entry {
    void* value;
    KDXReleaseProc release;
  };

  std::map<ZOLAtom*, Entry> entries_;
};

class Graphic : public EngineObject {
 public:
  RNDGraphicType Type() const { return type_; }

 protected:
  Graphic(const EngineClass& engine_class, RNDGraphicType type) : EngineObject(engine_class), type_(type) {}

 private:
  RNDGraphicType type_;
};

// A mark: a path painted with a colour paint, perhaps through a soft mask.
class Leaf final : public Graphic {
 public:
  Leaf();

  EngineRef<Path> path;
  VXMatrix path_matrix;
  EngineRef<Paint> paint;
  VXMatrix paint_matrix;
  EngineRef<Paint> alpha_paint;
  VXMatrix alpha_matrix;
  float alpha = 1;
  bool overprint = false;
  bool overprint_mode = false;
  int32_t blending_mode = 0;
  int32_t render_intent = 0;
};

class Group final : public Graphic {
 public:
  Group();

  VXMatrix matrix;  // Into the parent's space.
  EngineRef<Leaf> clip;
  EngineRef<ColorSpace> space;
  std::vector<EngineRef<Graphic>> children;
};

// The begin (with a dictionary) or the end (without) of a marked group.
class Metadata final : public Graphic {
 public:
  Metadata(const char* name, EngineRef<Dictionary> dictionary);
  ~Metadata() override;

  ZOLAtom* name;
  EngineRef<Dictionary> dictionary;
};

class GraphicIterator final : public EngineObject {
 public:
  explicit GraphicIterator(EngineRef<Group> group);

  EngineRef<Group> group;
};

// Where graphics go. Groups nest strictly.
class GraphixPort : public EngineObject {
 public:
  virtual void BeginGroup(const VXMatrix& matrix, EngineRef<Leaf> clip, EngineRef<ColorSpace> space) = 0;
  virtual void EndGroup() = 0;
  virtual void Draw(EngineRef<Graphic> graphic) = 0;
  // False for a port that reads only the paints of what is drawn into it: text is then drawn without looking up
  // its glyphs and advances, each run as one mark of the run's paint where it would have drawn glyphs.
  virtual bool WantsShapes() const { return true; }

 protected:
  using EngineObject::EngineObject;
};

// Records what is drawn into its group.
class CapturePort final : public GraphixPort {
 public:
  explicit CapturePort(EngineRef<Group> group);

  void BeginGroup(const VXMatrix& matrix, EngineRef<Leaf> clip, EngineRef<ColorSpace> space) override;
  void EndGroup() override;
  void Draw(EngineRef<Graphic> graphic) override;

 private:
  EngineRef<Group> root_;
  std::vector<Group*> open_;
};

class RasterPort final : public EngineObject {
 public:
  explicit RasterPort(EngineRef<Image> image);

  void Erase();

  EngineRef<Image> image;
};

// Paints what is drawn into the image of its raster port, in device pixels.
class RasterGraphixPort final : public GraphixPort {
 public:
  explicit RasterGraphixPort(EngineRef<RasterPort> raster);

  void StartDrawing(const VXMatrix& device) { matrices_ = {device}; }
  void BeginGroup(const VXMatrix& matrix, EngineRef<Leaf> clip, EngineRef<ColorSpace> space) override;
  void EndGroup() override;
  void Draw(EngineRef<Graphic> graphic) override;

 private:
  void Paint(const Leaf& leaf, const VXMatrix& to_device);

  EngineRef<RasterPort> raster_;
  std::vector<VXMatrix> matrices_{VXMatrix()};  // From each open group's space to the device.
};

// What the host's drawing targets: a graphix port, seen through a graphics state.
class GStatePort final : public EngineObject {
 public:
  explicit GStatePort(EngineRef<GraphixPort> target);

  GraphixPort& Target() const { return *target_; }

 private:
  EngineRef<GraphixPort> target_;
};

// The engine object behind a graphics-state port handed over by the plug-in; null for anything else.
GStatePort* AsGStatePort(ZOLObject* object);

}  // namespace host::engine
