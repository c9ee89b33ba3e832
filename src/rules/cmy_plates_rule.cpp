// Reports marks that put ink on the cyan, magenta or yellow plate, for jobs that print in black (or black and spot
// colours) only.
#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/mark_rules.h"

namespace {

// A flat colour's faintest ink that still prints, and an indexed table's.
constexpr double kFlatInk = 0.00100001;
constexpr double kTableInk = 1e-8;
// Cyan, magenta and yellow; black is the plate that the job keeps.
constexpr size_t kColourPlates = 3;

// Whether a value list inks a colour plate: a plate's colorant lies within the list and is above the threshold. A
// space can name a colorant that the values leave out (an indexed space without a table, a paint without values):
// that is no ink.
bool InksColourPlate(const N4Vector<int32_t>& plates, const N4Vector<double>& values, double threshold) {
  for (size_t plate = 0; plate < kColourPlates && plate < plates.size(); ++plate) {
    const int32_t colorant = plates[plate];
    if (colorant >= 0 && static_cast<size_t>(colorant) < values.size() &&
        values[static_cast<size_t>(colorant)] > threshold)
      return true;
  }
  return false;
}

bool HasColourPlate(const N4Vector<int32_t>& plates) {
  for (size_t plate = 0; plate < kColourPlates && plate < plates.size(); ++plate) {
    if (plates[plate] >= 0) return true;
  }
  return false;
}

// Every entry of the table counts, whether or not a pixel uses it.
bool IndexedTableInks(const IPreflightArtworkCSInfo& space) {
  const auto base = space.GetBaseColorSpace();
  if (!base) return false;
  const auto& plates = base->GetCMYKPlateMap();
  N4Vector<double> values;
  for (uint32_t entry = 0; entry < space.GetIndexedNumEntries(); ++entry) {
    values.clear();
    space.GetIndexedColor(static_cast<int32_t>(entry), values);
    if (InksColourPlate(plates, values, kTableInk)) return true;
  }
  return false;
}

// A gradient is rendered alone; any pixel with a colour plate's channel above 0 inks.
bool ShadingInks(IPreflightArtworkMarkInfo& mark) {
  const auto image = mark.CreateArtworkImage(VXMatrix(), false);
  const auto space = image ? image->GetColorSpaceInfo() : nullptr;
  if (!space) return false;
  const auto [top, left, bottom, right] = image->GetBounds();
  const uint32_t stride = image->GetPixelStride();
  const auto& plates = space->GetCMYKPlateMap();
  for (size_t plate = 0; plate < kColourPlates && plate < plates.size(); ++plate) {
    const int32_t channel = plates[plate];
    if (channel < 0 || static_cast<uint32_t>(channel) >= stride) continue;
    for (int32_t y = top; y < bottom; ++y) {
      const std::byte* pixel = image->GetPixelAddress(channel, static_cast<uint32_t>(left), static_cast<uint32_t>(y));
      for (int32_t x = left; pixel && x < right; ++x, pixel += stride) {
        if (*pixel != std::byte{0}) return true;
      }
    }
  }
  return false;
}

bool InksColourPlates(IPreflightArtworkMarkInfo& mark, const IPreflightArtworkPaintInfo& paint,
                      const IPreflightArtworkCSInfo& space) {
  const auto process = space.GetProcessColorSpace();
  switch (process ? process->GetFamily() : space.GetFamily()) {
    case IPreflightArtworkCSInfo::kGray: return false;
    case IPreflightArtworkCSInfo::kRGB:
    case IPreflightArtworkCSInfo::kLab: return !paint.IsWhite(kWhiteTolerance);
    default: break;
  }
  if (space.GetFamily() == IPreflightArtworkCSInfo::kIndexed) return IndexedTableInks(space);
  switch (paint.GetPaintKind()) {
    case IPreflightArtworkPaintInfo::kConstant: {
      N4Vector<double> values;
      paint.GetColorValues(&values);
      return InksColourPlate(space.GetCMYKPlateMap(), values, kFlatInk);
    }
    case IPreflightArtworkPaintInfo::kImage: return HasColourPlate(space.GetCMYKPlateMap());
    case IPreflightArtworkPaintInfo::kShading: return ShadingInks(mark);
    default: return false;
  }
}

class CMYPlatesRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (IsGraphicProxyMark(object.get())) return;
    const auto mark = Query<IPreflightArtworkMarkInfo>(object);
    const auto paint = mark ? mark->GetColorPaint() : nullptr;
    const auto space = paint ? paint->GetColorSpaceInfo() : nullptr;
    if (space && InksColourPlates(*mark, *paint, *space))
      visit.NewResultRecord()->SetKind(RecordKind::kInksColourPlates);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto& utils = results.Utils();
    const auto grouped = results.Grouped();
    if (const auto untested = utils.FilterRecordsByKind(grouped.get(), RecordKind::kUntestable, false)) {
      results.AddUntested(untested, "Could not check for Cyan, Magenta, or Yellow plates");
    }
    if (!utils.FilterRecordsByKind(grouped.get(), RecordKind::kInksColourPlates, false)) return;
    const uint32_t criteria = results.AddCriteria("Cyan, Magenta, or Yellow plate");
    AddObjectProblems(results, criteria, grouped,
                      SubpartProblem(results, "^1 generates Cyan, Magenta, or Yellow plate."),
                      {"kCMYRuleFix_PlacedContent", "kCMYRuleFix_NativeContent"});
  }
};

const Implementation<CMYPlatesRule> kCMYPlatesRuleFactory{kCMYPlatesRuleImpl};

}  // namespace
