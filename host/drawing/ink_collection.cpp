/*
 * Finds the inks that a page or a single item prints on by running the ordinary drawing code into
 * a port that paints nothing. The entry points look up the document, put an InkPort over the
 * caller's ink set and start the drawing. The port takes each mark apart, from graphic to paint to
 * colour space to ink name, and looks the name up among the document's inks. The UIDs found are
 * added to the set, which is not cleared first, so the inks of several pages or items can be
 * gathered in one set.
 */
#include "host/drawing/ink_collection.h"

#include <algorithm>
#include <cmath>

#include "host/core/boss.h"
#include "host/drawing/spread_drawing.h"
#include "host/layout/document.h"
#include "host/layout/documents.h"
#include "host/layout/file_names.h"

namespace host {
namespace {

// The order is that of the CMYK components, so a component's index picks its ink here; kBlack
// depends on it too.
constexpr const char* kProcessInks[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};

// The first ink with exactly this name wins. Without one the result is kInvalidUID, which the ink
// set's AddInk ignores, so callers need no check.
UID InkNamed(const Document& document, const std::string& name) {
  for (const UID uid : document.Model().inks) {
    if (const auto* ink = document.Model().store.Find<InkModel>(uid); ink && ink->name == name) return uid;
  }
  return kInvalidUID;
}
// An amount this close to "no ink" counts as none, so that rounding in a colour value does not add
// an ink.
constexpr float kNoAmount = 1e-6F;
constexpr size_t kBlack = 3;

class InkSet final : public CVXUnknown<IInkResourceData> {
 public:
  using CVXUnknown::CVXUnknown;

  // Keeps each ink once, in the order first found, and drops the invalid UID of a name that was
  // not found.
  void AddInk(UID ink) override {
    if (ink != kInvalidUID && std::ranges::find(inks_, ink) == inks_.end()) inks_.push_back(ink);
  }
  int32_t Count() const override { return static_cast<int32_t>(inks_.size()); }
  UID At(int32_t index) const override {
    return index >= 0 && index < Count() ? inks_[static_cast<size_t>(index)] : kInvalidUID;
  }
  void Clear() override { inks_.clear(); }

 private:
  std::vector<UID> inks_;
};

// Draws one page for the inks of what it shows, master items included, into a port that only notes them.
class PageInkDrawer final : public CVXUnknown<IPageInkDrawer> {
 public:
  using CVXUnknown::CVXUnknown;

  void DrawPageForInks(const UIDRef& page, IInkResourceData& inks, uint32_t flags) override {
    const Document* document = FindDocument(page.GetDataBase());
    const auto* shown = document ? document->Model().store.Find<PageModel>(page.GetUID()) : nullptr;
    // A database that is no known document, or a UID that is no page, leaves the set as it was.
    if (!shown) return;
    InkPort port(*document, inks);
    const ActiveDrawing silent;
    // The whole mask is compared, so that part of its bits would not be enough if it has several.
    const bool visible_only = (flags & kVisibleContentOnly) == kVisibleContentOnly;
    // The page is drawn as its spread, limited to the page's rectangle taken into the spread's
    // space.
    DrawSpreadItems(
        {
            .document = *document,
            .spread = shown->spread,
            .flags = flags,
            .area = shown->to_spread.Transform(VXRect{0, 0, shown->width, shown->height}),
            .without_nonprinting = visible_only,
            .drawing = silent,
        },
        port);
  }
};

// The inks of an item's own marks, as drawing it alone puts them down.
class ItemInks final : public CVXUnknown<IItemInks> {
 public:
  using CVXUnknown::CVXUnknown;

  void ReportInks(IInkResourceData& inks) const override {
    const Document* document = FindDocument(::GetDataBase(this));
    if (!document) return;
    InkPort port(*document, inks);
    DrawItemAlone(*document, UIDOf(this), port);
  }
};

// Each item kind but the group answers for its own inks; text content gets a row of its own. The
// rows are built in a lambda because they come from a loop over the kind names.
const ClassTable kInkClasses = [] {
  std::vector<ClassTable::Row> rows = {
      {kInkSetClass, {Bind<InkSet>()}},
      {kDrawDriverClass, {Bind<PageInkDrawer>(), kDrawDriverImpl, kPortOptionsImpl}},
      {ClassOfKind(ItemKind::kTextContent), {Bind<ItemInks>()}},
  };
  for (const auto& [name, kind] : kItemKindNames) {
    if (kind != ItemKind::kGroup) rows.push_back({ClassOfKind(kind), {Bind<ItemInks>()}});
  }
  return ClassTable(std::move(rows));
}();

}  // namespace

// Both references are borrowed, so the document and the ink set must outlive the port.
InkPort::InkPort(const Document& document, IInkResourceData& inks)
    : GraphixPort(*engine::CapturePortClass()), document_(document), inks_(inks) {}

// Matrix, clip and group space are ignored: a mark counts even where a clip would hide it.
void InkPort::BeginGroup(const VXMatrix&, EngineRef<engine::Leaf>, EngineRef<engine::ColorSpace>) {}

void InkPort::EndGroup() {}

// Only a leaf's main paint is read, not its alpha paint. Recorded groups are walked to any depth,
// and other graphics, such as group markers, add nothing.
void InkPort::Draw(EngineRef<engine::Graphic> graphic) {
  if (const auto* leaf = dynamic_cast<const engine::Leaf*>(graphic.get()); leaf && leaf->paint) {
    AddInksOf(*leaf->paint);
  } else if (const auto* group = dynamic_cast<const engine::Group*>(graphic.get())) {
    for (const auto& child : group->children) Draw(child);
  }
}

void InkPort::AddInksOf(const engine::Paint& paint) {
  switch (paint.Type()) {
    case RNDPaintType::kConstant:
      if (paint.Space()) AddInksOf(*paint.Space(), paint.Values());
      return;
    case RNDPaintType::kAxialShading:
    case RNDPaintType::kRadialShading:
      // Between two stops a shading puts down only the inks that one of them does.
      for (const engine::ShadingStop& stop : paint.Stops()) AddInksOf(*paint.Space(), stop.values);
      return;
    case RNDPaintType::kPattern:
      if (paint.PatternGroup()) Draw(EngineRef<engine::Graphic>(paint.PatternGroup()));
      if (paint.PatternList()) {
        for (const auto& graphic : paint.PatternList()->graphics) Draw(graphic);
      }
      return;
    case RNDPaintType::kEPS:
      // Recorded artwork tells the inks exactly; without it the paint falls back on its colour
      // space below.
      if (paint.EPS() && !paint.EPS()->artwork.empty()) {
        for (const auto& graphic : paint.EPS()->artwork) Draw(graphic);
        return;
      }
      break;
    default: break;
  }
  // Images and other paints without readable colours arrive here. The empty amounts mean that any
  // component may print, so a CMYK image adds all four process inks.
  if (paint.Space()) AddInksOf(*paint.Space(), {});
}

void InkPort::AddInksOf(const engine::ColorSpace& space, const std::vector<float>& amounts) {
  // How far a component lies from the value that leaves the paper bare. A component without a
  // value counts as 1, which means it prints.
  const auto amount = [&](size_t component, float none) {
    return component < amounts.size() ? std::abs(amounts[component] - none) : 1.0F;
  };
  switch (space.Family()) {
    case RNDColorFamily::kGray:
      // Gray runs from 0 for black to 1 for white: 0.25 is 0.75 away from white and adds black.
      if (amount(0, 1) > kNoAmount) AddNamed(kProcessInks[kBlack]);
      return;
    case RNDColorFamily::kRGB:
    case RNDColorFamily::kLab: {
      const bool lab = space.Family() == RNDColorFamily::kLab;
      bool prints = amounts.empty();
      // Bare paper is 1, 1, 1 in RGB but 1, 0, 0 in Lab, hence the separate value for the last two
      // Lab components. A single component off that value adds all four process inks.
      for (size_t i = 0; i < 3; ++i) prints = prints || amount(i, lab && i > 0 ? 0 : 1) > kNoAmount;
      if (prints) AddProcessInks();
      return;
    }
    case RNDColorFamily::kCMYK:
      for (size_t i = 0; i < 4; ++i) {
        if (amount(i, 0) > kNoAmount) AddNamed(kProcessInks[i]);
      }
      return;
    case RNDColorFamily::kSeparation:
    case RNDColorFamily::kDeviceN:
      for (int32_t i = 0; i < space.ColorComponents(); ++i) {
        const auto channel = space.ChannelOf(i);
        // A "None" colorant has no channel and is skipped, as is a colorant with no ink in this
        // colour.
        if (!channel || amount(static_cast<size_t>(i), 0) <= kNoAmount) continue;
        const engine::ColorSpace& plate = *channel->space;
        if (plate.Family() == RNDColorFamily::kSeparation) {
          AddNamed(plate.ColorantOf(0));
        } else {
          // Makes a colour of the plate's space in which only this channel prints, then sends it
          // through the same function. A colorant that stands for the first CMYK component becomes
          // 1, 0, 0, 0 and adds only Process Cyan.
          std::vector<float> one(static_cast<size_t>(plate.ColorComponents()));
          for (size_t c = 0; c < one.size(); ++c) one[c] = plate.NoInk(static_cast<int32_t>(c)) / 255.0F;
          // The Lab case above takes 0 as neutral for the last two components, so they are set to
          // 0 here.
          if (plate.Family() == RNDColorFamily::kLab) std::fill(one.begin() + 1, one.end(), 0.0F);
          // Outside CMYK full ink is not 1, which can even be bare paper; 0.5 differs from both 0
          // and 1 and so always counts as printing.
          one[static_cast<size_t>(channel->component)] = plate.Family() == RNDColorFamily::kCMYK ? 1.0F : 0.5F;
          AddInksOf(plate, one);
        }
      }
      return;
    case RNDColorFamily::kIndexed:
      // The table's entries are not looked at: every component of the base may print.
      if (space.Base()) AddInksOf(*space.Base(), {});
      return;
  }
}

// Registration prints on every process plate.
void InkPort::AddNamed(const std::string& name) {
  if (name == "All") {
    AddProcessInks();
  } else if (name != "None") {
    inks_.AddInk(InkNamed(document_, name));
  }
}

void InkPort::AddProcessInks() {
  for (const char* name : kProcessInks) AddNamed(name);
}

}  // namespace host
