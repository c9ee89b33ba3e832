// Reports artwork that relies on OPI, the replacement of images at output time: marks painted from an OPI proxy, and
// the OPI and marked-content groups that placed files carry.
#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/rule_frame.h"

namespace {

class OPIRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkContext, kOTArtworkMark}; }

  // A proxy drawn for a missing link is tested too: it is what the OPI server would replace.
  void Visit(IPreflightVisitInfo& visit) override {
    const ObjectTypeID type = visit.GetObjectID().ObjectType();
    const auto object = visit.QueryObject();
    if (type == kOTArtworkMark) {
      const auto mark = Query<IPreflightArtworkMarkInfo>(object);
      const auto paint = mark ? mark->GetColorPaint() : nullptr;
      if (paint && paint->HasOPIProxy()) visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
    } else if (type == kOTArtworkContext) {
      const auto context = Query<IPreflightArtworkOPIContext>(object);
      if (context && context->IsOPIContext()) visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
    }
  }

  // The criteria node comes whatever the records hold; each grouped record gets its own object node.
  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const uint32_t criteria = results.AddCriteria(Translated("kOPIRule_Criteria"));
    const VXString problem = Translated("kOPIRule_Problem");
    const VXString fix = Translated("kOPIRule_Fix");
    ForEachRecord(results.Grouped().get(),
                  [&](const IPreflightResultRecord& record) { results.AddObject(criteria, record, problem, fix); });
  }
};

const Implementation<OPIRule> kOPIRuleFactory{kOPIRuleImpl};

}  // namespace
