// Reports marks painted white with overprinting on: overprinted white prints as nothing at all.
#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/mark_rules.h"

namespace {

class WhiteOverprintRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    // Proxy marks are left out before the mark's paint is looked at, so they make no record.
    if (IsGraphicProxyMark(object.get())) return;
    const auto mark = Query<IPreflightArtworkMarkInfo>(object);
    if (!mark) return;
    const auto color = mark->GetColorPaint();
    // The mark's own flag, as it was drawn.
    if (!mark->IsOverprint() || !color) return;
    // The tolerance lets a color that is white but for a small difference count as white. A mark
    // without a color paint has already been left out above.
    if (color->IsWhite(kWhiteTolerance)) visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    // The filter runs before the criteria node is added, so the tree gets no empty heading when
    // the filter reports failure.
    if (!results.Utils().FilterRecordsByKind(grouped.get(), RecordKind::kGenericProblem, false)) return;
    const uint32_t criteria = results.AddCriteria("kWhiteOVPRule_Criteria");
    // Both fix keys are the same, so the advice does not depend on which of the two is picked for
    // an object.
    AddObjectProblems(results, criteria, grouped, SubpartProblem(results, "kWhiteOVPRule_Problem ^1"),
                      {"kWhiteOVPRule_Fix", "kWhiteOVPRule_Fix"});
  }
};

const Implementation<WhiteOverprintRule> kWhiteOverprintRuleFactory{kWhiteOverprintRuleImpl};

}  // namespace
