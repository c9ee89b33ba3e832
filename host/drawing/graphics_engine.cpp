/*
 * Builds the colour spaces, images, paints, paths and graphic trees of the drawing engine, and
 * draws such trees either by recording or by painting pixels. A colour space tells how many
 * channels a pixel has, which ink a component prints on and what blank looks like; images size
 * their memory from it and shadings their colours. CapturePort adds what it is given to the group
 * that is open, while RasterGraphixPort walks groups down to leaves and asks, for a pixel's
 * centre, whether the leaf's path contains it and what colour its paint has there. Both ports keep
 * a stack that BeginGroup and EndGroup push and pop, so these calls must come in pairs around the
 * drawing that they enclose.
 */
#include "host/drawing/graphics_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "host/drawing/font_engine.h"

namespace host::engine {
namespace {

// The constructors below hand these to their base class. EPSContainer, Dictionary, CapturePort,
// RasterGraphixPort and GStatePort take theirs from functions instead.
const EngineClass kColorSpaceClass("RNDColorSpace");
const EngineClass kColorSpaceListClass("RNDColorSpaceList");
const EngineClass kOPIClass("RNDOPI");
const EngineClass kImageClass("RNDImage");
const EngineClass kDisplayListClass("RNDDisplayList");
const EngineClass kPaintClass("RNDPaint");
const EngineClass kPathClass("RNDPath");
const EngineClass kLeafClass("RNDGraphicLeaf");
const EngineClass kGroupClass("RNDGraphicGroup");
const EngineClass kMetadataClass("RNDGraphicMetadata");
const EngineClass kIteratorClass("RNDGraphicIterator");
const EngineClass kRasterPortClass("RNDRasterPort");

// The largest pixel memory that an image may have; anything beyond is an absurd request.
constexpr int64_t kMaxPixelBytes = int64_t{1} << 28;
// Half the width of the thinnest band that a stroke paints: enough to reach the centre of each pixel that the stroke
// crosses.
constexpr VXReal kThinnestStrokeReach = 0.75;

// Projects the point on the segment's line and clamps the foot to the two ends, so a point past an
// end is measured to that end. The value named length is the squared length; when it is zero, t
// stays 0 and the result is the distance to the single point.
VXReal DistanceToSegment(VXPoint point, VXPoint from, VXPoint to) {
  const VXReal dx = to.x - from.x;
  const VXReal dy = to.y - from.y;
  const VXReal length = dx * dx + dy * dy;
  const VXReal t = length > 0 ? std::clamp(((point.x - from.x) * dx + (point.y - from.y) * dy) / length, 0.0, 1.0) : 0;
  return std::hypot(point.x - (from.x + t * dx), point.y - (from.y + t * dy));
}

// The process inks in the order of a CMYK space's components: a DeviceN colorant of one of these names prints on
// that process plate.
constexpr std::string_view kProcessColorants[] = {"Cyan", "Magenta", "Yellow", "Black"};

// RGB and Lab share the default of three. Separation, DeviceN and Indexed spaces must be handled
// before this is called, as ColorComponents does, or they would count as three too.
int32_t ProcessComponents(RNDColorFamily family) {
  switch (family) {
    case RNDColorFamily::kGray: return 1;
    case RNDColorFamily::kCMYK: return 4;
    default: return 3;
  }
}

// Needs the stops in ascending order of location, as it takes the first stop that is not before t.
// With stops 0 at 0.0 and 1 at 0.5, t = 0.25 gives a share of 0.5 and the value 0.5. Outside the
// stops the nearest end's value holds, and no stops at all give 0.
float Interpolate(const std::vector<ShadingStop>& stops, float t, size_t component) {
  auto value = [component](const ShadingStop& stop) {
    // A stop with fewer values than the space has components counts as 0 in the rest.
    return component < stop.values.size() ? stop.values[component] : 0.0F;
  };
  if (stops.empty()) return 0;
  if (t <= stops.front().location) return value(stops.front());
  for (size_t i = 1; i < stops.size(); ++i) {
    const ShadingStop& before = stops[i - 1];
    const ShadingStop& after = stops[i];
    // Two stops at one location make a hard edge: t exactly there takes the first of them, and
    // anything just above takes the second.
    if (t > after.location) continue;
    const float span = after.location - before.location;
    const float share = span > 0 ? (t - before.location) / span : 1.0F;
    return value(before) + (value(after) - value(before)) * share;
  }
  return value(stops.back());
}

}  // namespace

// Colour spaces

ColorSpaceList::ColorSpaceList() : EngineObject(kColorSpaceListClass) {}

ColorSpace::ColorSpace(RNDColorFamily family) : EngineObject(kColorSpaceClass), family_(family) {}

// A process space has nothing but its family and never changes once made, so each family has one for the session:
// a long document's drawing asks for thousands, and the check keeps a record for each space that its marks paint in.
EngineRef<ColorSpace> ColorSpace::Process(RNDColorFamily family) {
  // Gray, RGB, CMYK and Lab; made once and never released, as the session's other constant objects.
  static std::array<ColorSpace*, 4> made{};
  // The family's numeric value is the index into the array, so the four process families must keep
  // the values 0 to 3.
  const auto at = static_cast<size_t>(family);
  if (at >= made.size()) return EngineRef<ColorSpace>::Make(family);
  // HandOver gives the reference up to the array, which keeps the space alive after the temporary
  // is gone.
  if (!made[at]) made[at] = EngineRef<ColorSpace>::Make(family).HandOver();
  return EngineRef<ColorSpace>(made[at]);
}

// ChannelOf and ColorantOf read the first colorant without a check, so a separation must be made
// with exactly this one entry.
EngineRef<ColorSpace> ColorSpace::Separation(const std::string& colorant) {
  auto space = EngineRef<ColorSpace>::Make(RNDColorFamily::kSeparation);
  space->colorants_ = {colorant};
  return space;
}

// Fills three parallel lists, so that one component number indexes them all: the name, the space
// that the colorant prints in, and the component within that space. For {"Black", "Varnish"} the
// spaces are CMYK and a separation of its own, and the components are 3 and 0. Names are compared
// exactly, with their case.
EngineRef<ColorSpace> ColorSpace::DeviceN(const std::vector<std::string>& colorants) {
  auto space = EngineRef<ColorSpace>::Make(RNDColorFamily::kDeviceN);
  space->colorants_ = colorants;
  for (const std::string& colorant : colorants) {
    const auto* process = std::ranges::find(kProcessColorants, colorant);
    if (process == std::end(kProcessColorants)) {
      space->separations_.push_back(Separation(colorant));
      space->components_.push_back(0);
    } else {
      space->separations_.push_back(Process(RNDColorFamily::kCMYK));
      space->components_.push_back(static_cast<int32_t>(process - std::begin(kProcessColorants)));
    }
  }
  return space;
}

bool ColorSpace::IsProcessColorant(const std::string& colorant) {
  return std::ranges::find(kProcessColorants, colorant) != std::end(kProcessColorants);
}

// The family is DeviceN here as well; a list is what tells the two kinds apart in the methods
// below. The colorant lists stay empty, so code that indexes them must check for a list first.
EngineRef<ColorSpace> ColorSpace::NChannel(EngineRef<ColorSpaceList> list, bool with_alpha) {
  auto space = EngineRef<ColorSpace>::Make(RNDColorFamily::kDeviceN);
  space->list_ = std::move(list);
  space->alpha_ = with_alpha;
  return space;
}

// The table holds the entries one after another, each with as many bytes as the base has
// components.
EngineRef<ColorSpace> ColorSpace::Indexed(EngineRef<ColorSpace> base, std::vector<uint8_t> table) {
  auto space = EngineRef<ColorSpace>::Make(RNDColorFamily::kIndexed);
  space->base_ = std::move(base);
  space->table_ = std::move(table);
  return space;
}

// Alpha is not counted; whoever lays out pixels adds it. An indexed space has one component, the
// index itself, whatever its base has. A space with a list adds up its members: CMYK and one
// separation make 5.
int32_t ColorSpace::ColorComponents() const {
  switch (family_) {
    case RNDColorFamily::kSeparation:
    case RNDColorFamily::kIndexed: return 1;
    case RNDColorFamily::kDeviceN: {
      if (!list_) return static_cast<int32_t>(colorants_.size());
      int32_t count = 0;
      for (const auto& listed : list_->spaces) count += listed->ColorComponents();
      return count;
    }
    default: return ProcessComponents(family_);
  }
}

// Returns a new object rather than changing this one, because Process shares its spaces between
// all callers. A field added to ColorSpace has to be copied here too, or it is lost in the copy.
EngineRef<ColorSpace> ColorSpace::WithAlpha(bool alpha) const {
  auto copy = EngineRef<ColorSpace>::Make(family_);
  copy->alpha_ = alpha;
  copy->colorants_ = colorants_;
  copy->separations_ = separations_;
  copy->components_ = components_;
  copy->list_ = list_;
  copy->base_ = base_;
  copy->table_ = table_;
  return copy;
}

// Finds the space and component that a component finally prints on, going down through lists and
// DeviceN colorants. None means that there is no such plate: the number is out of range, the
// colorant is "None" or the space is indexed. The range check up front is what lets the cases
// below index their lists directly.
std::optional<ColorSpace::Channel> ColorSpace::ChannelOf(int32_t component) const {
  if (component < 0 || component >= ColorComponents()) return std::nullopt;
  // A channel holds a counted reference to a non-const space, though this method changes nothing
  // in it.
  auto* self = const_cast<ColorSpace*>(this);
  switch (family_) {
    case RNDColorFamily::kGray:
    case RNDColorFamily::kRGB:
    case RNDColorFamily::kCMYK:
    case RNDColorFamily::kLab: return Channel{EngineRef<ColorSpace>(self), component};
    case RNDColorFamily::kSeparation:
      if (colorants_.front() == "None") return std::nullopt;
      return Channel{EngineRef<ColorSpace>(self), 0};
    case RNDColorFamily::kDeviceN:
      if (!list_) {
        const ColorSpace& channel = *separations_[component];
        // A process colorant answers with the shared CMYK space and its own place there. Any other
        // goes through its separation, so that the "None" check applies there as well.
        if (channel.family_ != RNDColorFamily::kSeparation)
          return Channel{separations_[component], components_[component]};
        return channel.ChannelOf(0);
      }
      for (const auto& listed : list_->spaces) {
        // Walks the members, taking off the components of those passed. In a list of CMYK and a
        // separation, component 4 is not below 4, becomes 0 and is answered by the separation.
        if (component < listed->ColorComponents()) return listed->ChannelOf(component);
        component -= listed->ColorComponents();
      }
      return std::nullopt;
    case RNDColorFamily::kIndexed: return std::nullopt;
  }
  return std::nullopt;
}

// The pointer is into a string that the space, or a member of its list, owns, so it must not be
// used after that space is gone. Process and indexed spaces have no names and give null. Unlike
// ChannelOf, this does return "None" for a colorant of that name.
const char* ColorSpace::ColorantOf(int32_t component) const {
  if (component < 0 || component >= ColorComponents()) return nullptr;
  switch (family_) {
    case RNDColorFamily::kSeparation: return colorants_.front().c_str();
    case RNDColorFamily::kDeviceN:
      if (!list_) return colorants_[component].c_str();
      for (const auto& listed : list_->spaces) {
        if (component < listed->ColorComponents()) return listed->ColorantOf(component);
        component -= listed->ColorComponents();
      }
      return nullptr;
    default: return nullptr;
  }
}

// A table of 768 bytes over an RGB base has 256 entries; bytes that do not fill a last entry are
// not counted. Without a base, or with one of no components, the count is 0 rather than a division
// by zero.
int32_t ColorSpace::IndexedEntries() const {
  const int32_t components = base_ ? base_->ColorComponents() : 0;
  return components > 0 ? static_cast<int32_t>(table_.size()) / components : 0;
}

// The byte that leaves paper blank. Gray and RGB are light, so blank is full; in Lab it is full
// lightness with a and b at 128, their neutral middle; elsewhere the value is an amount of ink, so
// blank is 0.
uint8_t ColorSpace::NoInk(int32_t component) const {
  switch (family_) {
    case RNDColorFamily::kGray:
    case RNDColorFamily::kRGB: return 255;
    case RNDColorFamily::kLab: return component == 0 ? 255 : 128;
    default: return 0;
  }
}

// Images

OPIData::OPIData(bool proxy) : EngineObject(kOPIClass), proxy(proxy) {}

Image::Image(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t bits_per_pixel)
    : EngineObject(kImageClass), left(left), top(top), right(right), bottom(bottom), bits_per_pixel(bits_per_pixel) {}

// The right and bottom edges are not part of the image. Gives an empty reference for an empty or
// inverted rectangle, a depth outside 1 to 256 bits, or too much memory, so callers must check the
// result.
EngineRef<Image> Image::Allocate(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t bits_per_pixel) {
  // Widened before subtracting, since the difference of two 32-bit edges may not fit in 32 bits.
  const int64_t width = int64_t{right} - left;
  const int64_t height = int64_t{bottom} - top;
  if (width <= 0 || height <= 0 || bits_per_pixel <= 0 || bits_per_pixel > 8 * 32) return {};
  // A row is rounded up to whole bytes and has no other padding: 10 pixels of 1 bit take (10 + 7)
  // / 8 = 2 bytes.
  const int64_t byte_width = (width * bits_per_pixel + 7) / 8;
  if (byte_width * height > kMaxPixelBytes) return {};
  auto image = EngineRef<Image>::Make(left, top, right, bottom, bits_per_pixel);
  image->byte_width = static_cast<int32_t>(byte_width);
  image->pixels = EngineRef<SharedBuffer>::Make(static_cast<size_t>(byte_width * height));
  return image;
}

EngineRef<Image> Image::Allocate(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 EngineRef<ColorSpace> space) {
  if (!space) return {};
  // One byte for each component and one more for alpha, so CMYK with alpha has 40 bits. The depth
  // limit of the other overload therefore refuses a space of more than 32 channels, and its lower
  // bound one with none.
  auto image = Allocate(left, top, right, bottom, 8 * (space->ColorComponents() + (space->HasAlpha() ? 1 : 0)));
  if (image) image->space = std::move(space);
  return image;
}

EPSContainer::EPSContainer() : EngineObject(*EPSContainerClass()) {}

DisplayList::DisplayList() : EngineObject(kDisplayListClass) {}

// Paints

Paint::Paint(RNDPaintType type, EngineRef<ColorSpace> space)
    : EngineObject(kPaintClass), type_(type), space_(std::move(space)) {}

// ColorAt returns these values as they are, without fitting them to the space's component count.
EngineRef<Paint> Paint::Constant(EngineRef<ColorSpace> space, std::vector<float> values) {
  auto paint = EngineRef<Paint>::Make(RNDPaintType::kConstant, std::move(space));
  paint->values_ = std::move(values);
  return paint;
}

EngineRef<Paint> Paint::OfImage(EngineRef<ColorSpace> space, EngineRef<Image> image, const VXMatrix& image_matrix) {
  auto paint = EngineRef<Paint>::Make(RNDPaintType::kImage, std::move(space));
  paint->image_ = std::move(image);
  paint->image_matrix_ = image_matrix;
  return paint;
}

// The stops are kept in the order given, and Interpolate relies on that order being by ascending
// location. The points are in the paint's own space, before the leaf's paint matrix.
EngineRef<Paint> Paint::Axial(EngineRef<ColorSpace> space, VXPoint from, VXPoint to, std::vector<ShadingStop> stops) {
  auto paint = EngineRef<Paint>::Make(RNDPaintType::kAxialShading, std::move(space));
  paint->from_ = from;
  paint->to_ = to;
  paint->stops_ = std::move(stops);
  return paint;
}

EngineRef<Paint> Paint::Radial(EngineRef<ColorSpace> space, VXPoint from, VXReal from_radius, VXPoint to,
                               VXReal to_radius, std::vector<ShadingStop> stops) {
  auto paint = EngineRef<Paint>::Make(RNDPaintType::kRadialShading, std::move(space));
  paint->from_ = from;
  paint->to_ = to;
  paint->from_radius_ = from_radius;
  paint->to_radius_ = to_radius;
  paint->stops_ = std::move(stops);
  return paint;
}

// A pattern has no colour space of its own, so ColorAt gives no colour for it and a raster port
// leaves the pixels as they were.
EngineRef<Paint> Paint::Pattern(EngineRef<Group> graphics) {
  auto paint = EngineRef<Paint>::Make(RNDPaintType::kPattern, EngineRef<ColorSpace>());
  paint->pattern_group_ = std::move(graphics);
  return paint;
}

EngineRef<Paint> Paint::Pattern(EngineRef<DisplayList> graphics) {
  auto paint = EngineRef<Paint>::Make(RNDPaintType::kPattern, EngineRef<ColorSpace>());
  paint->pattern_list_ = std::move(graphics);
  return paint;
}

EngineRef<Paint> Paint::OfEPS(EngineRef<ColorSpace> space, EngineRef<EPSContainer> container) {
  auto paint = EngineRef<Paint>::Make(RNDPaintType::kEPS, std::move(space));
  paint->eps_ = std::move(container);
  return paint;
}

// The circles of a radial shading move from the first centre and radius to the second. A point takes the colour of
// the last circle through it whose radius is not negative; a point that no circle reaches is not painted.
std::optional<VXReal> Paint::RadialParameter(VXPoint point) const {
  // Everything is taken relative to the first centre: c is the way between the centres, p the way
  // to the point, and dr the change of radius.
  const VXReal cx = to_.x - from_.x;
  const VXReal cy = to_.y - from_.y;
  const VXReal px = point.x - from_.x;
  const VXReal py = point.y - from_.y;
  const VXReal dr = to_radius_ - from_radius_;
  // |p - t c| = r0 + t dr, as a t^2 - 2 b t + c = 0.
  const VXReal a = cx * cx + cy * cy - dr * dr;
  // Half the usual linear coefficient, so the roots are (b ± root) / a without factors of 2 and 4.
  const VXReal b = px * cx + py * cy + from_radius_ * dr;
  const VXReal c = px * px + py * py - from_radius_ * from_radius_;
  const auto radius_at = [&](VXReal t) { return from_radius_ + t * dr; };
  // The radius grows or shrinks by just the distance between the centres, so the squared term
  // vanishes and -2bt + c = 0 is left. From radius 0 at (0, 0) to radius 10 at (10, 0), the point
  // (10, 0) has b = 100 and c = 100, so t = 0.5: the circle of radius 5 around (5, 0). With b zero
  // as well, no single t follows.
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) < 1e-12) return std::nullopt;
    const VXReal t = c / (2 * b);
    return radius_at(t) >= 0 ? std::optional(t) : std::nullopt;
  }
  const VXReal discriminant = b * b - a * c;
  if (discriminant < 0) return std::nullopt;
  const VXReal root = std::sqrt(discriminant);
  // When one circle lies inside the other, a is negative and the plus sign gives the smaller root,
  // hence max and min. For a shared centre and radii 0 to 10, a point 5 away has a = -100, b = 0,
  // c = 25 and root = 50: the roots are -0.5 and 0.5, and the larger has radius 5.
  const VXReal larger = std::max((b + root) / a, (b - root) / a);
  const VXReal smaller = std::min((b + root) / a, (b - root) / a);
  // The result may lie outside 0 to 1; ColorAt clamps it, which extends the shading beyond both
  // circles.
  if (radius_at(larger) >= 0) return larger;
  if (radius_at(smaller) >= 0) return smaller;
  return std::nullopt;
}

// An empty result means that there is nothing to paint at the point: for image, pattern and EPS
// paints, for a shading without a space, and where no circle of a radial shading reaches.
std::vector<float> Paint::ColorAt(VXPoint point) const {
  if (type_ == RNDPaintType::kConstant) return values_;
  if (!space_ || (type_ != RNDPaintType::kAxialShading && type_ != RNDPaintType::kRadialShading)) return {};
  float t = 0;
  if (type_ == RNDPaintType::kAxialShading) {
    const VXReal dx = to_.x - from_.x;
    const VXReal dy = to_.y - from_.y;
    const VXReal length = dx * dx + dy * dy;
    // The point's projection on the axis, as a share of its length. From (0, 0) to (10, 0), the
    // point (15, 3) gives 150 / 100 = 1.5, which the clamp below turns into the colour of the end.
    // An axis of no length takes the start.
    t = length > 0 ? static_cast<float>(((point.x - from_.x) * dx + (point.y - from_.y) * dy) / length) : 0.0F;
  } else {
    const auto on_circle = RadialParameter(point);
    if (!on_circle) return {};
    t = static_cast<float>(*on_circle);
  }
  t = std::clamp(t, 0.0F, 1.0F);
  std::vector<float> color(static_cast<size_t>(space_->ColorComponents()));
  for (size_t i = 0; i < color.size(); ++i) color[i] = Interpolate(stops_, t, i);
  return color;
}

// Paths

Path::Path() : EngineObject(kPathClass) {}

// Coordinates are stored flat as x, y pairs, and the first point is not repeated: Contains joins
// the last point to the first itself.
EngineRef<Path> Path::Polygon(std::vector<VXPoint> points) {
  auto path = EngineRef<Path>::Make();
  for (const VXPoint& point : points) {
    path->points.push_back(static_cast<float>(point.x));
    path->points.push_back(static_cast<float>(point.y));
  }
  return path;
}

EngineRef<Path> Path::Rectangle(const VXRect& rect) {
  return Polygon({{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}});
}

EngineRef<Path> Path::Line(VXPoint from, VXPoint to, VXReal weight) {
  auto path = Polygon({from, to});
  path->Stroke(weight);
  return path;
}

// Sets no points, so Bounds has nothing to report for a text path; Contains uses the text's own
// box instead.
EngineRef<Path> Path::OfText(EngineRef<EngineObject> text, const VXMatrix& text_matrix) {
  auto path = EngineRef<Path>::Make();
  path->type = RNDPathType::kText;
  path->text = std::move(text);
  path->text_matrix = text_matrix.ToEngine();
  return path;
}

// The flag also changes what Contains tests: the band along the outline instead of the area
// within.
void Path::Stroke(VXReal weight) {
  stroke_width = static_cast<float>(weight);
  flags |= kRNDPathStroked;
}

// Transforms each point before taking the extremes, so a rotated shape gets the box of its corners
// in the target space. Only the points count: the width of a stroke is not added, and a path
// without points gives none.
std::optional<VXRect> Path::Bounds(const VXMatrix& matrix) const {
  std::optional<VXRect> bounds;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    const VXPoint point = matrix.Transform(VXPoint{points[i], points[i + 1]});
    const VXRect at{point.x, point.y, point.x, point.y};
    bounds = bounds ? VXRect{std::min(bounds->left, at.left), std::min(bounds->top, at.top),
                             std::max(bounds->right, at.right), std::max(bounds->bottom, at.bottom)}
                    : at;
  }
  return bounds;
}

bool Path::Contains(VXPoint point) const {
  // Glyphs have no outlines here: a text covers the box that its characters stand in.
  if (type == RNDPathType::kText) {
    const auto* drawn = dynamic_cast<const Text*>(text.get());
    if (!drawn) return false;
    // The character matrix applies first and the text matrix after it, so the inverse of their
    // product takes the point back to the space of the text's box.
    const VXPoint at = (drawn->char_matrix * VXMatrix(text_matrix)).Inverse().Transform(point);
    return at.x >= drawn->box.left && at.x <= drawn->box.right && at.y >= drawn->box.top && at.y <= drawn->box.bottom;
  }
  const size_t count = points.size() / 2;
  // A stroke covers a band along the outline, never thinner than reaches the pixels that it crosses.
  if (flags & kRNDPathStroked) {
    // A width of 4 reaches 2 to each side; a width of 0.5 would reach 0.25 and is raised to 0.75.
    // The distance is in the path's space, as the point is.
    const VXReal reach = std::max<VXReal>(stroke_width / 2, kThinnestStrokeReach);
    // Starting j at the last point adds the closing segment. A line of two points has its one
    // segment tested twice, which does no harm, and with no points the loop does not run.
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
      const VXPoint from{points[2 * j], points[2 * j + 1]};
      const VXPoint to{points[2 * i], points[2 * i + 1]};
      if (DistanceToSegment(point, from, to) <= reach) return true;
    }
    return false;
  }
  bool inside = false;
  for (size_t i = 0, j = count - 1; i < count; j = i++) {
    const VXReal xi = points[2 * i], yi = points[2 * i + 1];
    const VXReal xj = points[2 * j], yj = points[2 * j + 1];
    // Even-odd rule: counts the edges that a ray to the right of the point crosses. An edge counts
    // only when its ends lie on different sides, with an end at the point's own height taken as
    // not below it, so a corner is not counted twice and a level edge never divides by zero. In a
    // square from 0 to 10, the point (5, 5) crosses only the edge at x = 10 and is inside.
    if ((yi > point.y) != (yj > point.y) && point.x < (xj - xi) * (point.y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Dictionaries and graphics

Dictionary::Dictionary() : EngineObject(*DictionaryClass()) {}

// Gives back what Set took: a value through the release procedure stored with it, if there is one,
// and the one reference held on its key.
Dictionary::~Dictionary() {
  for (const auto& [key, entry] : entries_) {
    if (entry.release) entry.release(entry.value);
    ReleaseAtom(key);
  }
}

void Dictionary::Set(ZOLAtom* key, void* value, KDXRetainProc retain, KDXReleaseProc release) {
  // The new value is retained before the old one is released, so setting a key to the value that
  // it already has cannot destroy it in between.
  if (retain) retain(value);
  const auto [found, added] = entries_.try_emplace(key, Entry{value, release});
  if (added) {
    // The key is retained only when its entry is new, since the destructor releases it once
    // however often the value was replaced.
    RetainAtom(key);
    return;
  }
  // The entry holds the new value before the old one's release procedure runs, so a procedure that
  // reads the dictionary does not find a value that is going away.
  const Entry old = std::exchange(found->second, Entry{value, release});
  if (old.release) old.release(old.value);
}

// The value is lent, not retained for the caller, and may go away once its key is set again or the
// dictionary dies. Null stands for a missing key and for a stored null alike.
void* Dictionary::Get(ZOLAtom* key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second.value;
}

Leaf::Leaf() : Graphic(kLeafClass, RNDGraphicType::kLeaf) {}

Group::Group() : Graphic(kGroupClass, RNDGraphicType::kGroup) {}

// Within the parentheses, name and dictionary are the parameters, not the members. The atom made
// here belongs to this object until the destructor releases it.
Metadata::Metadata(const char* name, EngineRef<Dictionary> dictionary)
    : Graphic(kMetadataClass, RNDGraphicType::kMetadata), name(NewAtom(name)), dictionary(std::move(dictionary)) {}

Metadata::~Metadata() { ReleaseAtom(name); }

GraphicIterator::GraphicIterator(EngineRef<Group> group) : EngineObject(kIteratorClass), group(std::move(group)) {}

// Ports

CapturePort::CapturePort(EngineRef<Group> group)
    : GraphixPort(*CapturePortClass()), root_(std::move(group)), open_{root_.get()} {}

void CapturePort::BeginGroup(const VXMatrix& matrix, EngineRef<Leaf> clip, EngineRef<ColorSpace> space) {
  auto group = EngineRef<Group>::Make();
  group->matrix = matrix;
  group->clip = std::move(clip);
  group->space = std::move(space);
  // Taken before the move below empties the reference. The stack holds plain pointers, which stay
  // valid because the parent's list of children owns the group, up to the root that the port
  // holds.
  Group* opened = group.get();
  open_.back()->children.emplace_back(std::move(group));
  open_.push_back(opened);
}

void CapturePort::EndGroup() {
  // The root is never popped, so an EndGroup too many is ignored and there is still a group to
  // draw into.
  if (open_.size() > 1) open_.pop_back();
}

void CapturePort::Draw(EngineRef<Graphic> graphic) {
  if (graphic) open_.back()->children.push_back(std::move(graphic));
}

RasterPort::RasterPort(EngineRef<Image> image) : EngineObject(kRasterPortClass), image(std::move(image)) {}

// Fills the image with its space's blank value, byte by byte. An image without pixels or without a
// space is left alone, as blank cannot be told without the space.
void RasterPort::Erase() {
  if (!image || !image->pixels || !image->space) return;
  const ColorSpace& space = *image->space;
  // Whole bytes only: a depth below 8 bits gives no channels, and nothing is written.
  const int32_t channels = image->bits_per_pixel / 8;
  auto& bytes = image->pixels->bytes;
  for (int32_t row = 0; row < image->Height(); ++row) {
    for (int32_t column = 0; column < image->Width(); ++column) {
      for (int32_t channel = 0; channel < channels; ++channel) {
        bytes[static_cast<size_t>(row) * image->byte_width + static_cast<size_t>(column) * channels + channel] =
            std::byte{space.NoInk(channel)};
      }
    }
  }
}

RasterGraphixPort::RasterGraphixPort(EngineRef<RasterPort> raster)
    : GraphixPort(*RasterGraphixPortClass()), raster_(std::move(raster)) {}

void RasterGraphixPort::BeginGroup(const VXMatrix& matrix, EngineRef<Leaf>, EngineRef<ColorSpace>) {
  // The group's matrix applies first and that of its surroundings after it, so the top of the
  // stack leads straight to the device. The clip and the space of the group have no part in
  // painting here.
  matrices_.push_back(matrix * matrices_.back());
}

void RasterGraphixPort::EndGroup() {
  if (matrices_.size() > 1) matrices_.pop_back();
}

// Paints leaves and goes into groups recursively, with the group's matrix on the stack just while
// its children are drawn. Children are painted in order, so later ones cover earlier ones. Any
// other graphic, such as metadata, leaves no mark.
void RasterGraphixPort::Draw(EngineRef<Graphic> graphic) {
  if (!graphic) return;
  if (const auto* leaf = dynamic_cast<const Leaf*>(graphic.get())) {
    Paint(*leaf, matrices_.back());
  } else if (auto* group = dynamic_cast<Group*>(graphic.get())) {
    BeginGroup(group->matrix, group->clip, group->space);
    for (const auto& child : group->children) Draw(child);
    EndGroup();
  }
}

// Works backwards from the device: each pixel's centre is taken into the path's space to test it
// and into the paint's space to colour it. A pixel is painted fully or not at all, without
// blending. Depths that are not whole bytes are refused, as a channel is written as one byte.
void RasterGraphixPort::Paint(const Leaf& leaf, const VXMatrix& to_device) {
  Image* image = raster_ ? raster_->image.get() : nullptr;
  if (!image || !image->pixels || !leaf.path || !leaf.paint || image->bits_per_pixel % 8 != 0) return;
  const VXMatrix device_to_path = (leaf.path_matrix * to_device).Inverse();
  const VXMatrix device_to_paint = (leaf.paint_matrix * to_device).Inverse();
  const size_t channels = static_cast<size_t>(image->bits_per_pixel / 8);
  auto& bytes = image->pixels->bytes;
  for (int32_t y = image->top; y < image->bottom; ++y) {
    for (int32_t x = image->left; x < image->right; ++x) {
      const VXPoint center{x + 0.5, y + 0.5};
      if (!leaf.path->Contains(device_to_path.Transform(center))) continue;
      const std::vector<float> color = leaf.paint->ColorAt(device_to_paint.Transform(center));
      // The image's top left pixel is at the start of the memory, whatever its device position, so
      // left and top are taken off.
      const size_t pixel =
          static_cast<size_t>(y - image->top) * image->byte_width + static_cast<size_t>(x - image->left) * channels;
      // The shorter of the two sets the limit: an alpha channel that the colour has no value for
      // keeps its byte, and an empty colour changes nothing.
      for (size_t channel = 0; channel < std::min(channels, color.size()); ++channel) {
        // Values beyond 0 to 1 are cut off first, so they cannot wrap round in the byte; 0.5
        // becomes 127.5 and is rounded to 128.
        bytes[pixel + channel] =
            std::byte{static_cast<uint8_t>(std::lround(std::clamp(color[channel], 0.0F, 1.0F) * 255))};
      }
    }
  }
}

GStatePort::GStatePort(EngineRef<GraphixPort> target) : EngineObject(*GStatePortClass()), target_(std::move(target)) {}

GStatePort* AsGStatePort(ZOLObject* object) { return EngineCast<GStatePort>(object); }

}  // namespace host::engine
