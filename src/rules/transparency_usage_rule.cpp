// Reports page items that use transparency: they are flattened when printed, which can change how they look.
#include "api/artwork.h"
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "rules/mark_rules.h"
#include "rules/rule_frame.h"

namespace {

class TransparencyUsageRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTPageItem}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
    if (!ref.GetDataBase() || !Query<ILayoutItem>(ref)) return;
    const auto access = UtilsBoss::QueryUtils<ITransparencyAccess>();
    const auto test = access ? access->QueryTest(ref.GetDataBase()) : nullptr;
    if (!test || !test->UsesTransparency(ref.GetUID())) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddInt(SubpartNumber(Subpart::kNone));  // The whole item, not one of its parts.
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const uint32_t criteria = results.AddCriteria("kXPUsageRule_Criteria");
    // Transparency inside placed content is changed in the file that holds it.
    AddObjectProblems(results, criteria, results.Grouped(), SubpartProblem(results, "kXPUsageRule_Problem ^1"),
                      {"kXPUsageRule_Fix_Placed", "kXPUsageRule_Fix_Native"});
  }
};

const Implementation<TransparencyUsageRule> kTransparencyUsageRuleFactory{kTransparencyUsageRuleImpl};

}  // namespace
