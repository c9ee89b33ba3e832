// Reports marks painted in the registration colour, which inks every plate: meant for crop and registration marks,
// never for the artwork itself.
#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/mark_rules.h"

namespace {

class RegistrationRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  // Whatever the paint: flat colours, images and gradients in such a space are all reported.
  void Visit(IPreflightVisitInfo& visit) override {
    const auto space = PrintedSpaceOf(visit);
    if (!space) return;
    const uint32_t family = space->GetFamily();
    if ((family == IPreflightArtworkCSInfo::kNChannel || family == IPreflightArtworkCSInfo::kSeparation) &&
        !space->GetAllColorantIndexes().empty())
      visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto& utils = results.Utils();
    const auto grouped = results.Grouped();
    if (const auto untested = utils.FilterRecordsByKind(grouped.get(), RecordKind::kUntestable, false))
      results.AddUntested(untested, "kRegistrationRule_Proxy");
    if (!utils.FilterRecordsByKind(grouped.get(), RecordKind::kGenericProblem, false)) return;
    const uint32_t criteria = results.AddCriteria("Registration color not allowed.");
    AddObjectProblems(results, criteria, grouped, SubpartProblem(results, "^1: Registration is applied."),
                      {"kRegistrationRuleFix_PlacedContent", "kRegistrationRuleFix_NativeContent"});
  }
};

const Implementation<RegistrationRule> kRegistrationRuleFactory{kRegistrationRuleImpl};

}  // namespace
