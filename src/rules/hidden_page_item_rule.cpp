// Reports page items that are switched to invisible: they would silently not print.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/layout_views.h"
#include "rules/rule_frame.h"

namespace {

// Each visit leaves at most one record for a page item, and AggregateResults later lists those
// records under a single criteria node. No parameter of the rule data is read.
class HiddenPageItemRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTPageItem}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const auto shown = UtilsBoss::QueryUtils<IItemShownTest>();
    // The object and the utility are both tested first, so an item whose visibility can't be asked
    // is passed over, not reported.
    if (object && shown && !shown->IsShown(object->GetUIDRef()))
      visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    // Returning here keeps the tree free of a criteria node with nothing under it.
    if (!results) return;
    const uint32_t criteria = results.AddCriteria("kPageItemHiddenCriteria");
    // Both texts are the same for every record, so they are translated once, ahead of the loop.
    const VXString problem = Translated("kPageItemHiddenRule_Problem");
    const VXString fix = Translated("kPageItemHiddenRule_Fix");
    ForEachRecord(results.Grouped().get(),
                  [&](const IPreflightResultRecord& record) { results.AddObject(criteria, record, problem, fix); });
  }
};

const Implementation<HiddenPageItemRule> kHiddenPageItemRuleFactory{kHiddenPageItemRuleImpl};

}  // namespace
