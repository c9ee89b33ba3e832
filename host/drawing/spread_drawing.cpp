#include "host/drawing/spread_drawing.h"

#include <algorithm>
#include <cmath>

#include "api/preflight_utils.h"
#include "host/core/host.h"
#include "host/core/idle_loop.h"
#include "host/layout/document.h"

namespace host {
namespace {

using engine::ColorSpace;
using engine::EPSContainer;
using engine::Image;
using engine::Leaf;
using engine::Paint;
using engine::Path;

// Shape markers of proxy artwork, such as the preview of a missing link.
constexpr uint32_t kProxySubpart = 80396;

struct DrawingDepth {
  int32_t open = 0;
};

EngineRef<ColorSpace> SpaceOf(host::ColorSpace space) {
  switch (space) {
    case host::ColorSpace::kGray: return ColorSpace::Process(RNDColorFamily::kGray);
    case host::ColorSpace::kCMYK: return ColorSpace::Process(RNDColorFamily::kCMYK);
    case host::ColorSpace::kLab: return ColorSpace::Process(RNDColorFamily::kLab);
    default: return ColorSpace::Process(RNDColorFamily::kRGB);
  }
}

// The engine's form of a swatch: components from 0 to 1, Lab's lightness too, but a and b as they are.
EngineRef<Paint> PaintOf(const SwatchModel& swatch) {
  if (swatch.is_built_in && swatch.name == "Registration") return Paint::Constant(ColorSpace::Separation("All"), {1});
  if (swatch.is_spot || swatch.space == host::ColorSpace::kSpot) {
    return Paint::Constant(ColorSpace::Separation(swatch.name), {1});
  }
  if (swatch.space == host::ColorSpace::kNone) return {};
  std::vector<float> values;
  for (size_t i = 0; i < swatch.components.size(); ++i) {
    const auto component = static_cast<float>(swatch.components[i]);
    switch (swatch.space) {
      case host::ColorSpace::kGray:
        values.push_back(1 - component / 100);  // A gray swatch gives its tint of black.
        break;
      case host::ColorSpace::kRGB: values.push_back(component / 255); break;
      case host::ColorSpace::kLab: values.push_back(i == 0 ? component / 100 : component); break;
      default: values.push_back(component / 100);
    }
  }
  return Paint::Constant(SpaceOf(swatch.space), std::move(values));
}

EngineRef<ColorSpace> PixelSpaceOf(const PlacedFacts& facts) {
  EngineRef<ColorSpace> process = SpaceOf(facts.color_space);
  if (facts.spot_channels == 0) return process;
  auto list = EngineRef<engine::ColorSpaceList>::Make();
  list->spaces.push_back(std::move(process));
  for (int32_t channel = 1; channel <= facts.spot_channels; ++channel) {
    list->spaces.push_back(ColorSpace::Separation("Spot " + std::to_string(channel)));
  }
  return ColorSpace::NChannel(std::move(list));
}

class Painter {
 public:
  Painter(const SpreadDrawing& spread, engine::GraphixPort& port) : spread_(spread), port_(port) {}

  bool Run() {
    const auto& model = spread_.document.Model();
    const auto* spread = model.store.Find<SpreadModel>(spread_.spread);
    if (!spread) return true;
    for (const UID layer_uid : spread->layers) {
      const auto* spread_layer = model.store.Find<SpreadLayerModel>(layer_uid);
      const auto* layer = spread_layer ? model.store.Find<LayerModel>(spread_layer->layer) : nullptr;
      if (!spread_layer || (layer && !LayerIsDrawn(*layer))) continue;
      for (const UID item : spread_layer->items) {
        if (stopped_) return false;
        if (Drawable(item, VXMatrix())) DrawItem(item);
      }
    }
    return !stopped_;
  }

 private:
  bool LayerIsDrawn(const LayerModel& layer) const {
    if (spread_.flags & kWithHiddenItems) return true;
    const bool visible_only = (spread_.flags & kOnlyVisibleContent) || spread_.layers != DrawnLayers::kAll;
    const bool printable_only =
        (spread_.flags & kOnlyPrintableLayers) || spread_.layers == DrawnLayers::kVisibleAndPrintable;
    return (!visible_only || layer.visible) && (!printable_only || layer.printable);
  }

  // A top-level item meets the drawn area and is not left out by the flags.
  bool Drawable(UID uid, const VXMatrix& to_spread) const {
    const auto* item = Model().store.Find<ItemModel>(uid);
    if (!item) return false;
    if (item->hidden && (spread_.flags & kOnlyVisibleContent) && !(spread_.flags & kWithHiddenItems)) return false;
    if (!spread_.area) return true;
    const VXRect bounds = (item->to_parent * to_spread).Transform(Outline(*item));
    const VXRect& area = *spread_.area;
    // A line has no area, but still meets the rectangle that it crosses.
    const bool flat = bounds.Width() == 0 || bounds.Height() == 0;
    return Intersect(bounds, area) || (flat && bounds.left <= area.right && bounds.right >= area.left &&
                                       bounds.top <= area.bottom && bounds.bottom >= area.top);
  }

  // The item's bounds with its children's and its stroke.
  VXRect Outline(const ItemModel& item) const {
    VXRect outline = item.bounds;
    const VXReal half = item.appearance.stroke != kInvalidUID ? item.appearance.stroke_weight / 2 : 0;
    outline = {outline.left - half, outline.top - half, outline.right + half, outline.bottom + half};
    for (const UID child : item.children) {
      if (const auto* inner = Model().store.Find<ItemModel>(child)) {
        outline = Union(outline, inner->to_parent.Transform(Outline(*inner)));
      }
    }
    return outline;
  }

  const DocumentModel& Model() const { return spread_.document.Model(); }

  // Asks before the first item and then after every check interval.
  bool Interrupted() {
    DrawInterrupter* interrupter = spread_.interrupter;
    if (stopped_ || !interrupter) return stopped_;
    const int32_t interval = std::max(1, interrupter->GetCheckInterval());
    if (items_since_check_++ % interval != 0) return false;
    stopped_ = interrupter->CheckForInterrupt();
    return stopped_;
  }

  bool Send(DrawEventID event, const IVXUnknown* object) {
    if (!spread_.drawing.hub) return false;
    return spread_.drawing.hub->Send(event, {object, &spread_.drawing});
  }

  void DrawItem(UID uid) {
    const auto* item = Model().store.Find<ItemModel>(uid);
    if (!item || Interrupted()) return;
    if (item->hidden && (spread_.flags & kOnlyVisibleContent) && !(spread_.flags & kWithHiddenItems)) return;
    const auto object = Query<IBossIdentity>(&const_cast<Document&>(spread_.document), uid);
    if (Send(DrawEventID::kAskSkipDrawing, object.get())) return;
    Send(DrawEventID::kItemStarted, object.get());
    port_.BeginGroup(item->to_parent, {}, {});
    const Appearance& look = item->appearance;
    const float alpha = static_cast<float>(look.opacity / 100);
    if (const auto fill = SwatchPaint(look.fill)) {
      Send(DrawEventID::kFillStarted, object.get());
      Mark(Path::Rectangle(item->bounds), fill, alpha, look.overprints_fill);
      Send(DrawEventID::kFillFinished, object.get());
    }
    DrawContent(*item);
    for (const UID child : item->children) {
      if (stopped_) break;
      DrawItem(child);
    }
    if (const auto stroke = SwatchPaint(look.stroke); stroke && look.stroke_weight > 0) {
      Send(DrawEventID::kStrokeStarted, object.get());
      auto path = Path::Rectangle(item->bounds);
      path->Stroke(look.stroke_weight);
      Mark(path, stroke, alpha, look.overprints_stroke);
      Send(DrawEventID::kStrokeFinished, object.get());
    }
    port_.EndGroup();
    Send(DrawEventID::kItemFinished, object.get());
  }

  EngineRef<Paint> SwatchPaint(UID swatch) const {
    const auto* found = swatch != kInvalidUID ? Model().store.Find<SwatchModel>(swatch) : nullptr;
    return found ? PaintOf(*found) : EngineRef<Paint>();
  }

  void Mark(EngineRef<Path> path, EngineRef<Paint> paint, float alpha, bool overprint,
            const VXMatrix& paint_matrix = {}) {
    auto leaf = EngineRef<Leaf>::Make();
    leaf->path = std::move(path);
    leaf->paint = std::move(paint);
    leaf->paint_matrix = paint_matrix;
    leaf->alpha = alpha;
    leaf->overprint = overprint;
    port_.Draw(std::move(leaf));
  }

  // What a placed graphic shows: its pixels at their resolution, or the artwork of a placed file.
  void DrawContent(const ItemModel& item) {
    const bool is_image = item.kind == ItemKind::kImage;
    const bool is_placed_file = item.kind == ItemKind::kPDF || item.kind == ItemKind::kEPS ||
                                item.kind == ItemKind::kNativeDocument || item.kind == ItemKind::kOtherGraphic;
    if (!is_image && !is_placed_file) return;
    const bool proxy = LinkIsMissing(item);
    const auto utils = proxy ? UtilsBoss::QueryUtils<IPreflightUtils>() : nullptr;
    if (utils) utils->BeginShapeMarker(spread_.drawing.target, item.uid, kProxySubpart);
    const float alpha = static_cast<float>(item.appearance.opacity / 100);
    const PlacedFacts& facts = item.facts;
    if (is_image) {
      const VXReal scale_x = facts.ppi_x > 0 ? 72 / facts.ppi_x : 1;
      const VXReal scale_y = facts.ppi_y > 0 ? 72 / facts.ppi_y : 1;
      auto space = PixelSpaceOf(facts);
      const int32_t channels = space->ColorComponents();
      const int32_t bits = facts.bits_per_channel == 1 && channels == 1 ? 1 : 8 * channels;
      const auto width = static_cast<int32_t>(std::ceil(item.bounds.Width() / scale_x));
      const auto height = static_cast<int32_t>(std::ceil(item.bounds.Height() / scale_y));
      auto image = EngineRef<Image>::Make(0, 0, width, height, bits);
      image->byte_width = (width * bits + 7) / 8;
      const VXMatrix pixels_to_item =
          VXMatrix::Scaling(scale_x, scale_y) * VXMatrix::Translation(item.bounds.left, item.bounds.top);
      Mark(Path::Rectangle(item.bounds), Paint::OfImage(std::move(space), std::move(image), pixels_to_item), alpha,
           false);
    } else {
      auto container = EngineRef<EPSContainer>::Make();
      Mark(Path::Rectangle(item.bounds), Paint::OfEPS(SpaceOf(facts.color_space), std::move(container)), alpha, false);
    }
    if (utils) utils->EndShapeMarker(spread_.drawing.target);
  }

  bool LinkIsMissing(const ItemModel& item) const {
    const auto* link = item.link != kInvalidUID ? Model().store.Find<LinkModel>(item.link) : nullptr;
    const auto* resource = link ? Model().store.Find<LinkResourceModel>(link->resource) : nullptr;
    return resource && resource->missing;
  }

  const SpreadDrawing& spread_;
  engine::GraphixPort& port_;
  int32_t items_since_check_ = 0;
  bool stopped_ = false;
};

// A judge that stops for every reason; it is only handed out while the idle tasks run.
class InterruptJudge final : public CStandaloneUnknown<IInterruptJudge> {
 public:
  bool WantsStop(InterruptReason) const override { return true; }
};

}  // namespace

bool DrawSpreadItems(const SpreadDrawing& spread, engine::GraphixPort& port) { return Painter(spread, port).Run(); }

DrawingBracket::DrawingBracket(const ActiveDrawing& drawing)
    : drawing_(drawing), outermost_(Host::Current().State<DrawingDepth>().open++ == 0) {
  if (!outermost_ || !drawing_.hub) return;
  drawing_.hub->Send(DrawEventID::kDrawingOpening, {nullptr, &drawing_});
  drawing_.hub->Send(DrawEventID::kDrawingOpened, {nullptr, &drawing_});
}

DrawingBracket::~DrawingBracket() {
  --Host::Current().State<DrawingDepth>().open;
  if (outermost_ && drawing_.hub) drawing_.hub->Send(DrawEventID::kDrawingClosed, {nullptr, &drawing_});
}

}  // namespace host

InterfacePtr<IInterruptJudge> DrawInterrupter::QueryInterruptContext() const {
  static host::InterruptJudge judge;
  if (!host::Host::IsRunning() || !host::Host::Current().Idle().IsRunningTask()) return nullptr;
  return InterfacePtr<IInterruptJudge>(&judge);
}
