// Reports placed graphics that are scaled more in one direction than in the other: the picture prints distorted.
#include <cmath>

#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "host/api/layout_views.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

constexpr char kMaxScale[] = "max_scale";

class ScaledGraphicsRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTGraphic}; }

  // Records the vertical scale over the horizontal one, when the larger exceeds the smaller by more than allowed.
  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
    const auto item = ref.GetDataBase() ? Query<ILayoutItem>(ref) : nullptr;
    const auto placement = item ? Query<IItemPlacement>(item) : nullptr;
    if (!placement) return;
    const VXMatrix matrix = placement->ToContainer();
    const VXReal limit = GetRealParam(RuleData(), kMaxScale, 0) / 100;
    const VXReal y = std::abs(matrix.GetYScale());
    const VXReal x = std::abs(matrix.GetXScale());
    // A graphic squeezed to nothing has no proportions to compare.
    if (x < kRealTolerance || y < kRealTolerance) return;
    const VXReal ratio = y > x + kRealTolerance ? y / x : x / y;
    if (ratio <= limit + kRealTolerance) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddReal(y / x);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const uint32_t criteria = results.AddCriteria("kScaledGraphics_Criteria");
    ForEachRecord(results.Grouped().get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, [&](IPreflightResultNodeData& data) {
        data.AddDetail(ResultDetailKind::kProblem, "kScaledGraphics_Problem");
        data.AddDetailPair(Translated("kScaledGraphics_Actual"), ActualScale(record.GetMinReal()));
        data.AddDetail(ResultDetailKind::kFix, "kScaledGraphics_Fix");
      });
    });
  }

  void UpdateRuleData() override { EnsureRealParam(RuleData(), kMaxScale, 100.5); }

  // Only the key counts: any limit is a limit.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }

 private:
  // The larger scale over the smaller, in percent, and the direction that is stretched.
  static VXString ActualScale(VXReal vertical_over_horizontal) {
    const bool horizontally = vertical_over_horizontal <= kAboveOne;
    const VXReal factor = horizontally ? 1 / vertical_over_horizontal : vertical_over_horizontal;
    VXString text;
    text.AppendNumber(factor * 100, 1);
    text.Append(Translated(horizontally ? " percent (horizontally)" : " percent (vertically)"));
    text.SetTranslatable(false);
    return text;
  }
};

const Implementation<ScaledGraphicsRule> kScaledGraphicsRuleFactory{kScaledGraphicsRuleImpl};

}  // namespace
