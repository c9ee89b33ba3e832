#include "host/drawing/spread_drawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "api/artwork.h"
#include "api/dynamic_documents.h"
#include "api/preflight_utils.h"
#include "host/api/class_table.h"
#include "host/api/layout_ids.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/core/idle_loop.h"
#include "host/drawing/font_engine.h"
#include "host/layout/composition.h"
#include "host/layout/document.h"

namespace host {
namespace {

using engine::ColorSpace;
using engine::EPSContainer;
using engine::Image;
using engine::Leaf;
using engine::Paint;
using engine::Path;

// The colorant of a spot channel or mark that the file does not name, and the one that paints nothing.
constexpr char kFirstSpotName[] = "Spot 1";
constexpr char kNoColorant[] = "None";

// Where the baseline lies in a line, from its top.
constexpr VXReal kBaselineShare = 0.8;
// Of the type size, where a run sets nothing else: the weight of its underline and strikethrough, how far below the
// baseline the underline lies and how far above it the strikethrough.
constexpr VXReal kTextLineShare = 1.0 / 20;
constexpr VXReal kUnderlineShare = 1.0 / 8;
constexpr VXReal kStrikethroughShare = 1.0 / 4;
// The weight of a paragraph rule that sets none.
constexpr VXReal kParagraphRuleShare = 1.0 / 12;
constexpr VXReal kPointsPerInch = 72;
constexpr int32_t kBitsPerByte = 8;
// A whole in percent, such as a colour at its full strength.
constexpr VXReal kFullTint = 100;
// An RGB component at its brightest.
constexpr VXReal kFullRGB = 255;
constexpr VXReal kDegreesPerHalfTurn = 180;

struct DrawingDepth {
  int32_t open = 0;
};

// What the drawing hands a capture port for an adornment of a run: an object of the adornment's class.
class IDrawnAdornment : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IDrawnAdornment");
};

class DrawnAdornment final : public CVXUnknown<IDrawnAdornment> {
 public:
  using CVXUnknown::CVXUnknown;
};

const ClassTable kAdornmentClasses{
    {kRuleAboveAdornmentClass, {Bind<DrawnAdornment>()}},
    {kRuleBelowAdornmentClass, {Bind<DrawnAdornment>()}},
    {kUnderlineAdornmentClass, {Bind<DrawnAdornment>()}},
    {kStrikethroughAdornmentClass, {Bind<DrawnAdornment>()}},
};

// A spot colour prints on its colorant; "none" paints with the colorant that puts no ink anywhere.
EngineRef<ColorSpace> SpaceOf(host::ColorSpace space, const std::string& colorant = kFirstSpotName) {
  switch (space) {
    case host::ColorSpace::kGray: return ColorSpace::Process(RNDColorFamily::kGray);
    case host::ColorSpace::kCMYK: return ColorSpace::Process(RNDColorFamily::kCMYK);
    case host::ColorSpace::kLab: return ColorSpace::Process(RNDColorFamily::kLab);
    case host::ColorSpace::kRGB: return ColorSpace::Process(RNDColorFamily::kRGB);
    case host::ColorSpace::kSpot:
      return ColorSpace::IsProcessColorant(colorant) ? ColorSpace::DeviceN({colorant})
                                                     : ColorSpace::Separation(colorant);
    case host::ColorSpace::kNone: return ColorSpace::Separation(kNoColorant);
  }
  return ColorSpace::Process(RNDColorFamily::kRGB);
}

// The engine's form of a colour: components from 0 to 1, Lab's lightness too, but a and b as they are.
std::vector<float> ValuesOf(host::ColorSpace space, const std::vector<VXReal>& components) {
  constexpr auto kWhole = static_cast<float>(kFullTint);
  constexpr auto kBrightest = static_cast<float>(kFullRGB);
  std::vector<float> values;
  for (size_t i = 0; i < components.size(); ++i) {
    const auto component = static_cast<float>(components[i]);
    switch (space) {
      case host::ColorSpace::kGray:
        values.push_back(1 - component / kWhole);  // A gray swatch gives its tint of black.
        break;
      case host::ColorSpace::kRGB: values.push_back(component / kBrightest); break;
      case host::ColorSpace::kLab: values.push_back(i == 0 ? component / kWhole : component); break;
      default: values.push_back(component / kWhole);
    }
  }
  return values;
}

// A colour at a tint lies that far from paper towards the colour: inks print less, light spaces lighten.
std::vector<float> TintedValuesOf(host::ColorSpace space, const std::vector<VXReal>& components, VXReal tint) {
  std::vector<float> values = ValuesOf(space, components);
  const auto share = static_cast<float>(tint / kFullTint);
  for (size_t i = 0; i < values.size(); ++i) {
    switch (space) {
      case host::ColorSpace::kGray:
      case host::ColorSpace::kRGB: values[i] = 1 - (1 - values[i]) * share; break;
      case host::ColorSpace::kLab: values[i] = i == 0 ? 1 - (1 - values[i]) * share : values[i] * share; break;
      default: values[i] *= share;
    }
  }
  return values;
}

// A gradient spans the bounds of the item that it paints. `colour` is the swatch itself or the one that it is a tint
// of: a spot colour prints on the ink of its name, and registration on every plate.
EngineRef<Paint> PaintOf(const SwatchModel& swatch, const VXRect& bounds, const SwatchModel& colour) {
  const auto tint = static_cast<float>(swatch.tint / kFullTint);
  if (colour.is_built_in && colour.name == "Registration")
    return Paint::Constant(ColorSpace::Separation("All"), {tint});
  if (swatch.is_spot || swatch.space == host::ColorSpace::kSpot) {
    return Paint::Constant(ColorSpace::Separation(colour.name), {tint});
  }
  if (swatch.space == host::ColorSpace::kNone) return {};
  if (swatch.gradient == GradientKind::kNone) {
    return Paint::Constant(SpaceOf(swatch.space), TintedValuesOf(swatch.space, swatch.components, swatch.tint));
  }
  std::vector<engine::ShadingStop> stops;
  for (const GradientStop& stop : swatch.stops) {
    stops.push_back(
        {static_cast<float>(stop.location / kFullTint), TintedValuesOf(swatch.space, stop.components, swatch.tint)});
  }
  if (swatch.gradient == GradientKind::kRadial) {
    const VXPoint center{bounds.left + bounds.Width() * swatch.gradient_center.x / kFullTint,
                         bounds.top + bounds.Height() * swatch.gradient_center.y / kFullTint};
    return Paint::Radial(SpaceOf(swatch.space), center, 0, center, std::max(bounds.Width(), bounds.Height()) / 2,
                         std::move(stops));
  }
  // Along its angle, counter-clockwise from left to right, the ramp spans the bounds from corner to corner.
  const VXPoint center{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  const VXReal angle = swatch.gradient_angle * std::numbers::pi / kDegreesPerHalfTurn;
  const VXPoint along{std::cos(angle), -std::sin(angle)};
  const VXReal half = (std::abs(bounds.Width() * along.x) + std::abs(bounds.Height() * along.y)) / 2;
  return Paint::Axial(SpaceOf(swatch.space), {center.x - along.x * half, center.y - along.y * half},
                      {center.x + along.x * half, center.y + along.y * half}, std::move(stops));
}

// Only a gradient takes the bounds that it paints; any other swatch paints alike wherever it is used.
bool PaintsAlikeEverywhere(const SwatchModel& swatch) {
  return swatch.gradient == GradientKind::kNone || (swatch.is_built_in && swatch.name == "Registration") ||
         swatch.is_spot || swatch.space == host::ColorSpace::kSpot || swatch.space == host::ColorSpace::kNone;
}

// Process channels with spot channels after them make an NChannel space; spot channels alone a separation or a
// DeviceN space.
EngineRef<ColorSpace> PixelSpaceOf(const PlacedFacts& facts) {
  std::vector<std::string> spots;
  for (int32_t channel = 0; channel < facts.spot_channels; ++channel) {
    spots.push_back(channel < std::ssize(facts.spot_names) ? facts.spot_names[channel]
                                                           : "Spot " + std::to_string(channel + 1));
  }
  if (facts.color_space == host::ColorSpace::kSpot && !spots.empty()) {
    return spots.size() == 1 ? SpaceOf(host::ColorSpace::kSpot, spots.front()) : ColorSpace::DeviceN(spots);
  }
  EngineRef<ColorSpace> process = SpaceOf(facts.color_space);
  if (!facts.palette.empty()) {
    std::vector<uint8_t> table;
    for (const auto& entry : facts.palette) table.insert(table.end(), entry.begin(), entry.end());
    return ColorSpace::Indexed(std::move(process), std::move(table));
  }
  if (spots.empty()) return process;
  auto list = EngineRef<engine::ColorSpaceList>::Make();
  list->spaces.push_back(std::move(process));
  for (const std::string& spot : spots) list->spaces.push_back(ColorSpace::Separation(spot));
  return ColorSpace::NChannel(std::move(list));
}

// An oval is drawn as a polygon of this many corners.
constexpr int kOvalCorners = 64;

// The item's outline in its own coordinates: its bounds, the oval within them, or its polygon.
EngineRef<Path> OutlineOf(const ItemModel& item) {
  const VXRect& box = item.bounds;
  switch (item.shape) {
    case ItemShape::kRectangle: return Path::Rectangle(box);
    case ItemShape::kOval: {
      std::vector<VXPoint> corners;
      const VXPoint center{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
      for (int i = 0; i < kOvalCorners; ++i) {
        const VXReal angle = 2 * std::numbers::pi * i / kOvalCorners;
        corners.push_back(
            {center.x + box.Width() / 2 * std::cos(angle), center.y + box.Height() / 2 * std::sin(angle)});
      }
      return Path::Polygon(std::move(corners));
    }
    case ItemShape::kPolygon: {
      std::vector<VXPoint> corners;
      for (size_t i = 0; i + 1 < item.points.size(); i += 2) corners.push_back({item.points[i], item.points[i + 1]});
      return Path::Polygon(std::move(corners));
    }
  }
  return Path::Rectangle(box);
}

class Painter {
 public:
  Painter(const SpreadDrawing& spread, engine::GraphixPort& port)
      : spread_(spread), port_(port), runs_told_(Query<IDynamicDocumentsContext>(spread.drawing.target)) {}

  void RunAlone(UID uid) {
    alone_ = uid;
    DrawItem(uid);
  }

  bool Run() {
    const auto* spread = Model().store.Find<SpreadModel>(spread_.spread);
    if (!spread) return true;
    if (!(spread_.flags & kWithoutMasterItems) && !spread->is_master) {
      for (size_t index = 0; index < spread->pages.size(); ++index) {
        if (const auto* page = Model().store.Find<PageModel>(spread->pages[index])) DrawMasterItems(*page, index);
      }
    }
    DrawLayers(*spread, VXMatrix());
    return !stopped_;
  }

 private:
  // Each top-level item in the layers' order, back to front; `to_spread` places the items on the drawn spread.
  void DrawLayers(const SpreadModel& spread, const VXMatrix& to_spread) {
    for (const UID layer_uid : spread.layers) {
      const auto* spread_layer = Model().store.Find<SpreadLayerModel>(layer_uid);
      const auto* layer = spread_layer ? Model().store.Find<LayerModel>(spread_layer->layer) : nullptr;
      if (!spread_layer || (layer && !LayerIsDrawn(*layer))) continue;
      for (const UID item : spread_layer->items) {
        if (stopped_) return;
        if (Drawable(item, to_spread) && OnMasterPage(item)) DrawItem(item);
      }
    }
  }

  // Below the page's own items: those of its master that lie on the master's page of the same position, and those of
  // the masters that master is based on.
  void DrawMasterItems(const PageModel& page, size_t index) {
    std::vector<const SpreadModel*> masters;
    for (UID uid = page.master; uid != kInvalidUID;) {
      const auto* master = Model().store.Find<SpreadModel>(uid);
      if (!master || std::ranges::find(masters, master) != masters.end()) break;
      masters.insert(masters.begin(), master);
      uid = master->based_on;
    }
    for (const SpreadModel* master : masters) {
      if (master->pages.empty()) continue;
      const auto* master_page = Model().store.Find<PageModel>(master->pages[std::min(index, master->pages.size() - 1)]);
      if (!master_page) continue;
      const VXMatrix to_spread = master_page->to_spread.Inverse() * page.to_spread;
      master_page_ = VXRect{0, 0, master_page->width, master_page->height};
      master_to_page_ = master_page->to_spread.Inverse();
      overridden_ = &page.overridden;
      port_.BeginGroup(to_spread, {}, {});
      DrawLayers(*master, to_spread);
      port_.EndGroup();
      master_page_.reset();
      overridden_ = nullptr;
    }
  }

  // Master items are drawn on the pages that they meet, unless the page has its own copy.
  bool OnMasterPage(UID uid) const {
    if (!master_page_) return true;
    if (overridden_ && std::ranges::find(*overridden_, uid) != overridden_->end()) return false;
    const auto* item = Model().store.Find<ItemModel>(uid);
    return item && Intersect((item->to_parent * master_to_page_).Transform(Outline(*item)), *master_page_);
  }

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
    const bool holds_text = item->kind == ItemKind::kTextContent || item->kind == ItemKind::kParcel;
    // Alone, an item draws no page item of its own; only the text holders of a text holder draw on.
    if (alone_ != kInvalidUID && uid != alone_ && !(holds_text && AloneHoldsText())) return;
    if (holds_text) {
      DrawTextHolder(*item);
      return;
    }
    if (item->hidden && (spread_.flags & kOnlyVisibleContent) && !(spread_.flags & kWithHiddenItems)) return;
    if (spread_.without_nonprinting && item->appearance.nonprinting) return;
    const auto object = Query<IBossIdentity>(&const_cast<Document&>(spread_.document), uid);
    if (Send(DrawEventID::kAskSkipDrawing, object.get())) return;
    Send(DrawEventID::kItemStarted, object.get());
    // The clip and the fill share one outline, which nothing changes once made; a stroke widens an outline of its own.
    // A long document keeps every spread's marks while it is checked.
    EngineRef<Path> outline;
    const auto shape = [&] {
      if (!outline) outline = OutlineOf(*item);
      return outline;
    };
    // A frame shows its content only within its shape.
    EngineRef<Leaf> clip;
    if (IsShapeFrame(item->kind) || item->kind == ItemKind::kTextFrame) clip = NewMark(shape(), {}, 1, false);
    port_.BeginGroup(item->to_parent, std::move(clip), {});
    const Appearance& look = item->appearance;
    const float alpha = static_cast<float>(look.opacity / kFullTint);
    if (const auto fill = SwatchPaint(look.fill, item->bounds)) {
      Send(DrawEventID::kFillStarted, object.get());
      Mark(shape(), fill, alpha, look.overprints_fill);
      Send(DrawEventID::kFillFinished, object.get());
    }
    DrawContent(*item);
    for (const UID child : item->children) {
      if (stopped_) break;
      DrawItem(child);
    }
    if (const auto stroke = SwatchPaint(look.stroke, item->bounds); stroke && look.stroke_weight > 0) {
      Send(DrawEventID::kStrokeStarted, object.get());
      auto path = OutlineOf(*item);
      path->Stroke(look.stroke_weight);
      Mark(path, stroke, alpha, look.overprints_stroke);
      Send(DrawEventID::kStrokeFinished, object.get());
    }
    port_.EndGroup();
    Send(DrawEventID::kItemFinished, object.get());
  }

  // The text content and parcel boxes of a text frame are no page items of their own: they place the text.
  void DrawTextHolder(const ItemModel& item) {
    port_.BeginGroup(item.to_parent, {}, {});
    if (item.kind == ItemKind::kParcel) DrawParcelText(item);
    for (const UID child : item.children) DrawItem(child);
    port_.EndGroup();
  }

  // The composed lines that the parcel shows: one text mark for each run, underlines, strikethroughs and paragraph
  // rules as strokes.
  void DrawParcelText(const ItemModel& parcel) {
    const auto* content = Model().store.Find<ItemModel>(parcel.parent);
    const auto* frame = content ? Model().store.Find<ItemModel>(content->parent) : nullptr;
    const auto* story = frame ? Model().store.Find<StoryModel>(frame->story) : nullptr;
    if (!story || story->holders.empty()) return;
    auto& document = const_cast<Document&>(spread_.document);
    if (HasPendingComposition(document)) ComposeNow(document);
    const ComposedFlow* flow = FlowOf(document, story->uid, story->holders.front());
    const ComposedParcel* composed = flow ? flow->ParcelOf(parcel.uid.value) : nullptr;
    if (!composed) return;
    const auto source = Query<ILineSource>(&document, story->holders.front());
    // An inline frame's text is drawn inside the text around it.
    auto outer_lines = std::exchange(lines_, source ? source->NewLineCursor() : nullptr);
    const auto shown_in = Query<IBossIdentity>(&document, frame->uid);
    if (runs_told_) runs_told_->PushContextObject(shown_in.get());
    // Besides its own parcel, the column shows the areas of paragraphs that span or split columns from it, and the
    // parts of it below them.
    const auto& frames = spread_.document.Text().stories.at(story->uid).frame_parcels;
    const auto shown = frames.find(frame->uid);
    for (size_t index = shown == frames.end() ? 0 : shown->second.first;
         shown != frames.end() && index < shown->second.second; ++index) {
      const ComposedParcel& part = flow->parcels[index];
      if (part.box != parcel.uid) continue;
      DrawLines(*story, *flow, part.key, part.area);
      DrawTables(*story, *flow, part);
      DrawFootnotes(*story, part);
    }
    if (runs_told_) runs_told_->PopContextObject();
    lines_ = std::move(outer_lines);
  }

  // The composed run that starts at the index, as the text model gives it.
  InterfacePtr<IComposedRun> ComposedRunAt(int32_t start) const {
    int32_t index = 0;
    IComposedLine* line = lines_ ? lines_->SeekLine(start, &index) : nullptr;
    return InterfacePtr<IComposedRun>(line ? line->RunAt(index) : nullptr);
  }

  // Brackets what is drawn for one run, or for one adornment of it.
  class RunScope {
   public:
    RunScope(const Painter& painter, const ComposedRun& run, ClassID adornment = kInvalidClass)
        : told_(painter.runs_told_.get()) {
      if (!told_) return;
      const auto composed = painter.ComposedRunAt(run.start);
      const auto drawn = adornment != kInvalidClass ? CreateObject<IDrawnAdornment>(adornment) : nullptr;
      told_->BeginTextRun(composed.get(), 0, drawn);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope() {
      if (told_) told_->EndTextRun();
    }

   private:
    IDynamicDocumentsContext* told_;
  };

  // Brackets a table's rows, or one of its cells.
  class TableScope {
   public:
    TableScope(IDynamicDocumentsContext* told, const UIDRef& table, UID frame) : told_(told), cell_(false) {
      if (told_) told_->BeginTable(table, frame);
    }
    TableScope(IDynamicDocumentsContext* told, const GridAddress& cell) : told_(told), cell_(true) {
      if (told_) told_->BeginTableCells(cell);
    }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;
    ~TableScope() {
      if (!told_) return;
      if (cell_) {
        told_->EndTableCells();
      } else {
        told_->EndTable();
      }
    }

   private:
    IDynamicDocumentsContext* told_;
    bool cell_;
  };

  // The footnotes whose references the parcel shows, one after the other at the foot of the parcel.
  void DrawFootnotes(const StoryModel& story, const ComposedParcel& parcel) {
    std::vector<const ComposedFlow*> shown;
    VXReal height = 0;
    // Only a line of the parcel is in the parcel; its footnotes go in the story's order.
    const auto anchored_here = FootnoteAnchors(spread_.document, story, parcel.start, parcel.length);
    std::vector<FootnoteAnchor> footnotes(anchored_here.begin(), anchored_here.end());
    std::ranges::sort(footnotes, {}, &FootnoteAnchor::place);
    for (const FootnoteAnchor& footnote : footnotes) {
      const ComposedLine* anchor = LineAt(spread_.document, story, footnote.anchor);
      const ComposedFlow* notes = FlowOf(spread_.document, story.uid, footnote.footnote);
      if (!anchor || anchor->parcel != parcel.key || !notes || notes->parcels.empty()) continue;
      shown.push_back(notes);
      for (const ComposedLine& line : notes->lines) height += line.height;
    }
    VXReal top = parcel.area.bottom - height;
    for (const ComposedFlow* notes : shown) {
      DrawLines(story, *notes, notes->parcels.front().key,
                {parcel.area.left, top, parcel.area.right, parcel.area.bottom});
      for (const ComposedLine& line : notes->lines) top += line.height;
    }
  }

  // The lines of one parcel, within the area where its text stands.
  void DrawLines(const StoryModel& story, const ComposedFlow& flow, ParcelKey parcel, const VXRect& area) {
    for (const size_t place : flow.LinesOf(parcel)) {
      const ComposedLine& line = flow.lines[place];
      if (line.runs.empty()) continue;
      const VXReal baseline = area.top + line.top + line.height * kBaselineShare;
      VXReal x = area.left;
      for (const ComposedRun& run : line.runs) {
        DrawRun(story, run, x, baseline);
        x += run.width;
      }
      DrawParagraphRules(story, line, area);
    }
  }

  // The text of the cells of each stretch of a table that the parcel shows, row by row below the text before the
  // table, as composition laid them out.
  void DrawTables(const StoryModel& story, const ComposedFlow& flow, const ComposedParcel& parcel) {
    const auto composition = spread_.document.Text().stories.find(story.uid);
    if (composition == spread_.document.Text().stories.end()) return;
    const auto in_parcel = composition->second.table_frames_in_parcel.find(parcel.key);
    if (in_parcel == composition->second.table_frames_in_parcel.end()) return;
    for (const size_t place : in_parcel->second) {
      const TableFrame& slice = composition->second.table_frames[place];
      const auto* table = Model().store.Find<AnchoredModel>(slice.table);
      if (!table || table->columns <= 0) continue;
      const TableScope rows(runs_told_.get(), UIDRef(const_cast<Document*>(&spread_.document), slice.table), slice.uid);
      VXReal y = 0;
      for (const size_t place : flow.LinesOf(parcel.key)) {
        const ComposedLine& line = flow.lines[place];
        if (line.start < table->index) y = std::max(y, line.top + line.height);
      }
      const VXReal column_width = parcel.area.Width() / table->columns;
      // The rows of the stretch, each with its top and height, and the cells that start in it.
      struct Row {
        VXReal top = 0;
        VXReal height = kShortestTableRow;
        std::vector<std::pair<const HolderModel*, const ComposedFlow*>> cells;
      };
      std::vector<Row> rows_shown;
      for (int32_t row = slice.first_row; row < slice.first_row + slice.row_count; ++row) {
        Row& shown_row = rows_shown.emplace_back();
        shown_row.top = parcel.area.top + y;
        for (const UID uid : CellsOf(spread_.document, *table).InRows(row, 1)) {
          const auto* cell = Model().store.Find<HolderModel>(uid);
          const ComposedFlow* cell_flow = FlowOf(spread_.document, story.uid, uid);
          if (!cell_flow || cell_flow->parcels.empty()) continue;
          shown_row.height = std::max(shown_row.height, cell_flow->depth);
          shown_row.cells.emplace_back(cell, cell_flow);
        }
        if (table->row_height > 0) shown_row.height = table->row_height;
        y += shown_row.height;
      }
      if (rows_shown.empty()) continue;
      const VXRect whole{parcel.area.left, rows_shown.front().top, parcel.area.left + column_width * table->columns,
                         parcel.area.top + y};
      DrawTableFill(table->paint, whole, table->on.contains("tableFillOverprint"));
      for (size_t index = 0; index < rows_shown.size(); ++index) {
        for (const auto& [cell, cell_flow] : rows_shown[index].cells) {
          VXReal height = 0;
          for (size_t spanned = index; spanned < rows_shown.size() && spanned < index + cell->row_span; ++spanned)
            height += rows_shown[spanned].height;
          const VXReal left = parcel.area.left + cell->column * column_width;
          const VXRect box{left, rows_shown[index].top, left + column_width * cell->column_span,
                           rows_shown[index].top + height};
          const TableScope shown(runs_told_.get(), GridAddress{cell->row, cell->column});
          DrawTableFill(cell->paint, box, cell->on.contains("fillOverprint"));
          DrawLines(story, *cell_flow, cell_flow->parcels.front().key, box);
          // A table in the cell is drawn inside it.
          DrawTables(story, *cell_flow, ComposedParcel{.key = cell_flow->parcels.front().key, .area = box});
          DrawTableStroke(cell->paint, box, cell->on.contains("edgeStrokeOverprint"));
        }
      }
      DrawTableStroke(table->paint, whole, table->on.contains("tableStrokeOverprint"));
    }
  }

  void DrawTableFill(const TablePaint& look, const VXRect& box, bool overprint) {
    if (const auto fill = SwatchPaint(look.fill, box, look.fill_tint)) Mark(Path::Rectangle(box), fill, 1, overprint);
  }

  // Around the box, centred on its edges.
  void DrawTableStroke(const TablePaint& look, const VXRect& box, bool overprint) {
    const auto stroke = SwatchPaint(look.stroke, box, look.stroke_tint);
    if (!stroke || look.stroke_weight <= 0) return;
    auto edges = Path::Rectangle(box);
    edges->Stroke(look.stroke_weight);
    Mark(std::move(edges), stroke, 1, overprint);
  }

  void DrawRun(const StoryModel& story, const ComposedRun& run, VXReal x, VXReal baseline) {
    const CharacterFormat& format = story.formats[run.format].format;
    // A gradient spans the run, from the top of its characters to their foot.
    const VXRect run_box{x, baseline - format.size * kBaselineShare, x + run.width,
                         baseline + format.size * (1 - kBaselineShare)};
    // Text may have no fill of its own and still be outlined, underlined, or hold inline frames.
    const auto paint = TextPaint(format, run_box);
    const auto stroke = format.stroke_weight > 0 ? SwatchPaint(format.stroke, run_box) : EngineRef<Paint>();
    if (format.size <= 0) return;
    const bool shapes = port_.WantsShapes();
    EngineRef<engine::Font> font;
    if (shapes) font = engine::FontOf(FaceOf(spread_.document, format), format.font, format.font_style);
    std::vector<FEGlyph> glyphs;
    // Without shapes each character stands for itself; room is made once instead of as the run grows.
    if (!shapes) glyphs.reserve(static_cast<size_t>(run.length));
    const std::vector<RunGlyph> shaped =
        shapes ? RunGlyphs(spread_.document, story, run.start, run.length, format) : std::vector<RunGlyph>{};
    size_t next_shaped = 0;
    // Glyph positions are in ems of the unscaled characters; the character matrix widens them.
    const VXReal em = format.size * WidthScale(format);
    VXReal ems = 0;
    for (int32_t index = run.start; index < run.start + run.length; ++index) {
      const char32_t c = story.text[index];
      if (c == kAnchorCharacter && !IsFootnoteAt(story, index)) {
        if (const AnchoredModel* variable = VariableAt(story, index)) {
          // A text variable prints what it shows, where composition measured it.
          for (const char shown : variable->value) {
            const auto character = static_cast<char32_t>(shown);
            glyphs.push_back(shapes ? FEGlyph{static_cast<int32_t>(GlyphOf(spread_.document, format, character)),
                                              static_cast<float>(ems), 0}
                                    : FEGlyph{});
            ems += Measure(format, character) / format.size;
          }
          continue;
        }
        ems += DrawInline(story, index, x + ems * em, baseline) / em;
        continue;
      }
      // A footnote's reference reads "1", as composition measures it.
      const char32_t shown = c == kAnchorCharacter ? U'1' : c;
      if (c == kClosingCharacter) continue;
      if (!shapes) {
        glyphs.push_back({});
        continue;
      }
      // A ligature stands where the first of its characters would; the others draw nothing of their own.
      for (; next_shaped < shaped.size() && shaped[next_shaped].index == index; ++next_shaped) {
        glyphs.push_back({static_cast<int32_t>(shaped[next_shaped].glyph), static_cast<float>(ems), 0});
      }
      ems += Measure(format, shown) / format.size + (format.tracking + format.kerning) / kUnitsPerEm;
    }
    if (!glyphs.empty() && (paint || stroke)) {
      const RunScope shown(*this, run);
      // Without shapes the characters are their run's box, so that what they print on is still seen.
      EngineRef<engine::Text> text;
      const VXMatrix at = VXMatrix::Translation(x, baseline);
      if (shapes) {
        text = EngineRef<engine::Text>::Make(font, VXMatrix::Scaling(format.size, format.size), glyphs,
                                             VXRect{0, -kBaselineShare, ems, 1 - kBaselineShare});
        // Scaled characters keep their height.
        text->char_matrix.PostConcat(VXMatrix::Scaling(WidthScale(format), 1));
      }
      const auto characters = [&] { return shapes ? Path::OfText(text, at) : Path::Rectangle(run_box); };
      if (paint) Mark(characters(), paint, 1, format.overprints_fill);
      if (stroke) {
        auto outline = characters();
        outline->Stroke(format.stroke_weight);
        Mark(std::move(outline), stroke, 1, format.overprints_stroke);
      }
    }
    if (format.on.contains("underline")) {
      const RunScope shown(*this, run, kUnderlineAdornmentClass);
      DrawTextLine(format, format.underline, paint, run_box, x, run.width,
                   baseline + format.underline.offset.value_or(format.size * kUnderlineShare), kTextLineShare,
                   "underline");
    }
    if (format.on.contains("strikethrough")) {
      const RunScope shown(*this, run, kStrikethroughAdornmentClass);
      DrawTextLine(format, format.strikethrough, paint, run_box, x, run.width,
                   baseline - format.strikethrough.offset.value_or(format.size * kStrikethroughShare), kTextLineShare,
                   "strikethrough");
    }
  }

  // A line of the text across the width at the height given, by default a share of the type size heavy: its gaps
  // first, then its stroke over them.
  void DrawTextLine(const CharacterFormat& format, const TextLineFormat& line, const EngineRef<Paint>& text_paint,
                    const VXRect& run_box, VXReal x, VXReal width, VXReal y, VXReal share, const std::string& name) {
    const VXReal weight = line.weight.value_or(format.size * share);
    if (const auto gap = SwatchPaint(line.gap_color, run_box)) {
      Mark(Path::Line({x, y}, {x + width, y}, weight), gap, 1, format.on.contains(name + "OverprintGap"));
    }
    const auto paint = line.color != kInvalidUID ? SwatchPaint(line.color, run_box) : text_paint;
    if (paint) Mark(Path::Line({x, y}, {x + width, y}, weight), paint, 1, format.on.contains(name + "OverprintStroke"));
  }

  bool IsFootnoteAt(const StoryModel& story, int32_t index) const {
    return std::ranges::any_of(story.holders, [&](UID uid) {
      const auto* holder = Model().store.Find<HolderModel>(uid);
      return holder && holder->kind == HolderKind::kFootnote && holder->anchor == index;
    });
  }

  const AnchoredModel* VariableAt(const StoryModel& story, int32_t index) const {
    for (const UID uid : story.anchored) {
      const auto* anchored = Model().store.Find<AnchoredModel>(uid);
      if (anchored && anchored->index == index && anchored->kind == AnchorKind::kVariable) return anchored;
    }
    return nullptr;
  }

  // An inline frame or group stands on the baseline where its anchor is; answers how far it advances the text.
  VXReal DrawInline(const StoryModel& story, int32_t index, VXReal x, VXReal baseline) {
    for (const UID uid : story.anchored) {
      const auto* anchored = Model().store.Find<AnchoredModel>(uid);
      if (!anchored || anchored->index != index || anchored->kind != AnchorKind::kInline) continue;
      const auto* item = Model().store.Find<ItemModel>(anchored->item);
      if (!item) return 0;
      port_.BeginGroup(VXMatrix::Translation(x - item->bounds.left, baseline - item->bounds.bottom), {}, {});
      DrawItem(item->uid);
      port_.EndGroup();
      return item->bounds.Width();
    }
    return 0;
  }

  // A rule above a paragraph's first line, and one below its last, across the parcel.
  void DrawParagraphRules(const StoryModel& story, const ComposedLine& line, const VXRect& area) {
    const CharacterFormat& format = story.formats[line.runs.front().format].format;
    const VXReal top = area.top + line.top;
    const auto paint = TextPaint(format, {area.left, top, area.right, top + line.height});
    const bool starts = line.start == 0 || story.text[line.start - 1] == kClosingCharacter;
    const bool ends = story.text[line.start + line.length - 1] == kClosingCharacter;
    const VXRect box{area.left, top, area.right, top + line.height};
    if (starts && format.on.contains("ruleAbove")) {
      const RunScope shown(*this, line.runs.front(), kRuleAboveAdornmentClass);
      DrawTextLine(format, format.rule_above, paint, box, area.left, area.Width(),
                   top - format.rule_above.offset.value_or(0), kParagraphRuleShare, "ruleAbove");
    }
    if (ends && format.on.contains("ruleBelow")) {
      const RunScope shown(*this, line.runs.back(), kRuleBelowAdornmentClass);
      DrawTextLine(format, format.rule_below, paint, box, area.left, area.Width(),
                   top + line.height + format.rule_below.offset.value_or(0), kParagraphRuleShare, "ruleBelow");
    }
  }

  // Text without a fill of its own is black; a gradient spans the bounds given.
  EngineRef<Paint> TextPaint(const CharacterFormat& format, const VXRect& bounds) const {
    if (format.fill != kInvalidUID) return SwatchPaint(format.fill, bounds);
    if (!black_) {
      black_ = kInvalidUID;
      for (const UID uid : Model().swatches) {
        const auto* swatch = Model().store.Find<SwatchModel>(uid);
        if (swatch && swatch->is_built_in && swatch->name == "Black") {
          black_ = uid;
          break;
        }
      }
    }
    return *black_ != kInvalidUID ? SwatchPaint(*black_, bounds) : EngineRef<Paint>();
  }

  // As composition measures it, so that marks and lines agree.
  VXReal Measure(const CharacterFormat& format, char32_t c) const {
    const FontCatalog& own = spread_.document.Text().fonts;
    if (const FontFace* face = own.Find(format.font, format.font_style)) return own.Advance(*face, c, format.size);
    const FontFace* face = FontCatalog::Installed().Find(format.font, format.font_style);
    return face ? FontCatalog::Installed().Advance(*face, c, format.size) : kMissingFaceAdvance * format.size;
  }

  // At the swatch's own tint, and at `tint` percent of that.
  // One paint for each swatch and tint that paints alike everywhere, shared by all its marks on the spread.
  EngineRef<Paint> SwatchPaint(UID swatch, const VXRect& bounds, VXReal tint = kFullTint) const {
    const auto* found = swatch != kInvalidUID ? Model().store.Find<SwatchModel>(swatch) : nullptr;
    if (!found) return {};
    const bool shared = PaintsAlikeEverywhere(*found);
    if (shared) {
      if (const auto made = swatch_paints_.find({swatch, tint}); made != swatch_paints_.end()) return made->second;
    }
    const auto* base = found->tint_of != kInvalidUID ? Model().store.Find<SwatchModel>(found->tint_of) : nullptr;
    const SwatchModel& colour = base ? *base : *found;
    EngineRef<Paint> paint;
    if (tint == kFullTint) {
      paint = PaintOf(*found, bounds, colour);
    } else {
      SwatchModel tinted = *found;
      tinted.tint = found->tint * tint / kFullTint;
      paint = PaintOf(tinted, bounds, colour);
    }
    if (shared) swatch_paints_.emplace(std::pair{swatch, tint}, paint);
    return paint;
  }

  static EngineRef<Leaf> NewMark(EngineRef<Path> path, EngineRef<Paint> paint, float alpha, bool overprint) {
    auto leaf = EngineRef<Leaf>::Make();
    leaf->path = std::move(path);
    leaf->paint = std::move(paint);
    leaf->alpha = alpha;
    leaf->overprint = overprint;
    return leaf;
  }

  void Mark(EngineRef<Path> path, EngineRef<Paint> paint, float alpha, bool overprint) {
    port_.Draw(NewMark(std::move(path), std::move(paint), alpha, overprint));
  }

  // Pixels over the box, as many per inch as given at 100 %; the host holds none of them.
  static EngineRef<Paint> ImagePaint(EngineRef<ColorSpace> space, const VXRect& box, VXReal ppi_x, VXReal ppi_y,
                                     int32_t bits_per_channel, EngineRef<engine::OPIData> opi = {}) {
    const VXReal scale_x = ppi_x > 0 ? kPointsPerInch / ppi_x : 1;
    const VXReal scale_y = ppi_y > 0 ? kPointsPerInch / ppi_y : 1;
    const int32_t channels = space->ColorComponents();
    const int32_t bits = bits_per_channel == 1 && channels == 1 ? 1 : kBitsPerByte * channels;
    // A placed file's box may be absurd; its pixels are counted as far as an image's bounds can hold them.
    const auto within = [](VXReal count) {
      return std::isfinite(count) ? static_cast<int32_t>(std::clamp<VXReal>(std::ceil(count), 0, INT32_MAX)) : 0;
    };
    const int32_t width = within(box.Width() / scale_x);
    const int32_t height = within(box.Height() / scale_y);
    auto image = EngineRef<Image>::Make(0, 0, width, height, bits);
    image->byte_width = within((static_cast<VXReal>(width) * bits + kBitsPerByte - 1) / kBitsPerByte);
    image->opi = std::move(opi);
    const VXMatrix pixels_to_box = VXMatrix::Scaling(scale_x, scale_y) * VXMatrix::Translation(box.left, box.top);
    return Paint::OfImage(std::move(space), std::move(image), pixels_to_box);
  }

  // A pattern's graphics lie in a group of their own under the identity, or are recorded to be played; the mark's
  // paint matrix places them.
  static EngineRef<Paint> ArtworkPaint(const PlacedArtwork& mark, float alpha) {
    if (mark.image) {
      return ImagePaint(SpaceOf(mark.space, mark.colorant), mark.box, mark.image->ppi_x, mark.image->ppi_y,
                        mark.image->bits_per_channel);
    }
    if (mark.recorded_pattern) {
      auto recorded = EngineRef<engine::DisplayList>::Make();
      recorded->graphics = ArtworkOf(mark.pattern, alpha);
      return Paint::Pattern(std::move(recorded));
    }
    if (mark.pattern.empty()) {
      std::vector<float> values = ValuesOf(mark.space, mark.components);
      // A spot mark that records no tint prints its colorant solid.
      if (values.empty() && mark.space == host::ColorSpace::kSpot) values = {1};
      return Paint::Constant(SpaceOf(mark.space, mark.colorant), std::move(values));
    }
    auto tile = EngineRef<engine::Group>::Make();
    tile->children = ArtworkOf(mark.pattern, alpha);
    return Paint::Pattern(std::move(tile));
  }

  // A placed file's mark: its box filled or stroked, or its text set on the box's bottom edge.
  static EngineRef<Path> ArtworkPath(const PlacedArtwork& mark) {
    if (!mark.text) {
      auto box = Path::Rectangle(mark.box);
      if (mark.stroke_weight > 0) box->Stroke(mark.stroke_weight);
      return box;
    }
    const PlacedText& text = *mark.text;
    const auto font = engine::EmbeddedFontOf(text);
    const WideString characters(text.characters);
    const WideString lacks(text.lacks);
    std::set<UTF32TextChar> lacked;
    for (int32_t i = 0; i < lacks.CodePointCount(); ++i) lacked.insert(lacks.CodePointAt(i));
    std::vector<FEGlyph> glyphs;
    for (int32_t i = 0; i < characters.CodePointCount(); ++i) {
      const UTF32TextChar c = characters.CodePointAt(i);
      // A declared face's advance, since the file's own is not recorded.
      glyphs.push_back({lacked.contains(c) ? font->facts.notdef_glyph : static_cast<int32_t>(c),
                        static_cast<float>(kDeclaredAdvance * i), 0});
    }
    auto drawn = EngineRef<engine::Text>::Make(
        font, VXMatrix::Scaling(text.size * text.horizontal_scale / kFullTint, text.size), glyphs,
        VXRect{0, -kBaselineShare, kDeclaredAdvance * characters.CodePointCount(), 1 - kBaselineShare});
    return Path::OfText(std::move(drawn), VXMatrix::Translation(mark.box.left, mark.box.bottom));
  }

  // The recorded artwork of a placed file, with its own marked groups however they pair.
  static std::vector<EngineRef<engine::Graphic>> ArtworkOf(const std::vector<PlacedArtwork>& artwork, float alpha) {
    std::vector<EngineRef<engine::Graphic>> graphics;
    for (const PlacedArtwork& element : artwork) {
      switch (element.kind) {
        case PlacedArtwork::Kind::kBeginGroup:
          graphics.emplace_back(
              EngineRef<engine::Metadata>::Make(element.group.c_str(), EngineRef<engine::Dictionary>::Make()));
          break;
        case PlacedArtwork::Kind::kEndGroup:
          graphics.emplace_back(
              EngineRef<engine::Metadata>::Make(element.group.c_str(), EngineRef<engine::Dictionary>()));
          break;
        case PlacedArtwork::Kind::kMark: {
          auto leaf = NewMark(ArtworkPath(element), ArtworkPaint(element, alpha), alpha, element.overprint);
          if (const auto& mask = element.soft_mask) {
            leaf->alpha_paint = ImagePaint(ColorSpace::Process(RNDColorFamily::kGray), element.box, mask->ppi_x,
                                           mask->ppi_y, mask->bits_per_channel);
          }
          graphics.emplace_back(std::move(leaf));
        }
      }
    }
    return graphics;
  }

  // What a placed graphic shows: its pixels at their resolution, or the artwork of a placed file.
  void DrawContent(const ItemModel& item) {
    const bool is_image = item.kind == ItemKind::kImage;
    const bool is_placed_file = item.kind == ItemKind::kPDF || item.kind == ItemKind::kEPS ||
                                item.kind == ItemKind::kNativeDocument || item.kind == ItemKind::kOtherGraphic;
    if (!is_image && !is_placed_file) return;
    const bool proxy = LinkIsMissing(item);
    const auto utils = proxy && spread_.drawing.target ? UtilsBoss::QueryUtils<IPreflightUtils>() : nullptr;
    if (utils) utils->BeginShapeMarker(spread_.drawing.target, item.uid, Subpart::kGraphicProxy);
    const float alpha = static_cast<float>(item.appearance.opacity / kFullTint);
    const PlacedFacts& facts = *item.facts;
    if (is_image) {
      auto paint =
          ImagePaint(PixelSpaceOf(facts), item.bounds, facts.ppi_x, facts.ppi_y, facts.bits_per_channel, OPIOf(facts));
      auto leaf = NewMark(Path::Rectangle(item.bounds), paint, alpha, false);
      if (facts.soft_mask) {
        leaf->alpha_paint = Paint::OfImage(ColorSpace::Process(RNDColorFamily::kGray),
                                           EngineRef<Image>(paint->GetImage()), paint->ImageMatrix());
      }
      port_.Draw(std::move(leaf));
    } else if (item.kind == ItemKind::kEPS) {
      auto container = EngineRef<EPSContainer>::Make();
      container->artwork = ArtworkOf(facts.artwork, alpha);
      container->opi = OPIOf(facts);
      Mark(Path::Rectangle(item.bounds), Paint::OfEPS(PixelSpaceOf(facts), std::move(container)), alpha, false);
    } else {
      // In a group of its own the file's marked groups pair only among themselves: an end that the file did not
      // begin cannot close what the drawing around it began, such as the bracket of a preview, and a begin that
      // the file leaves open ends with the file.
      port_.BeginGroup(VXMatrix(), {}, {});
      for (auto& graphic : ArtworkOf(facts.artwork, alpha)) port_.Draw(std::move(graphic));
      port_.EndGroup();
    }
    if (utils) utils->EndShapeMarker(spread_.drawing.target);
  }

  static EngineRef<engine::OPIData> OPIOf(const PlacedFacts& facts) {
    if (facts.opi == OPIKind::kNone) return {};
    return EngineRef<engine::OPIData>::Make(facts.opi == OPIKind::kProxy);
  }

  bool LinkIsMissing(const ItemModel& item) const {
    const auto* link = item.link != kInvalidUID ? Model().store.Find<LinkModel>(item.link) : nullptr;
    const auto* resource = link ? Model().store.Find<LinkResourceModel>(link->resource) : nullptr;
    return resource && resource->missing;
  }

  bool AloneHoldsText() const {
    const auto* item = Model().store.Find<ItemModel>(alone_);
    return item && (item->kind == ItemKind::kTextContent || item->kind == ItemKind::kParcel);
  }

  const SpreadDrawing& spread_;
  engine::GraphixPort& port_;
  // Told which text runs and table cells are drawn, when the port wants to know.
  InterfacePtr<IDynamicDocumentsContext> runs_told_;
  std::unique_ptr<LineCursor> lines_;  // Of the story whose text is drawn.
  UID alone_;                          // The one item drawn, or none for a whole spread.
  mutable std::map<std::pair<UID, VXReal>, EngineRef<Paint>> swatch_paints_;
  mutable std::optional<UID> black_;  // The built-in swatch of text without a fill, once looked for.
  int32_t items_since_check_ = 0;
  bool stopped_ = false;
  std::optional<VXRect> master_page_;  // While master items are drawn: the master's page, in its own coordinates.
  VXMatrix master_to_page_;
  const std::vector<UID>* overridden_ = nullptr;  // The page's own copies of master items.
};

// Stops for the reasons that the workspace's settings allow; it is only handed out while the idle tasks run.
class InterruptJudge final : public CStandaloneUnknown<IInterruptJudge> {
 public:
  bool WantsStop(InterruptReason reason) const override {
    const InterruptSettings& stops = Host::Current().GetSettings().interrupts;
    switch (reason) {
      case InterruptReason::kCommandPeriod: return stops.command_period;
      case InterruptReason::kCommandWithoutCharacters: return stops.command_without_characters;
      case InterruptReason::kOtherKey: return stops.other_key;
      case InterruptReason::kMouseDown: return stops.mouse_down;
    }
    return true;
  }
};

}  // namespace

bool DrawSpreadItems(const SpreadDrawing& spread, engine::GraphixPort& port) { return Painter(spread, port).Run(); }

void DrawItemAlone(const Document& document, UID item, engine::GraphixPort& port) {
  const ActiveDrawing silent;
  Painter({.document = document, .spread = kInvalidUID, .drawing = silent}, port).RunAlone(item);
}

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
