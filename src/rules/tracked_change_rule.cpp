// Reports a document whose stories still hold tracked changes: what prints is the text with every change applied,
// which nobody may have accepted yet.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"

namespace {

class TrackedChangeRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTTrackedChange}; }

  // One record for the document, at the first story that holds changes.
  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef document = object ? object->GetUIDRef() : UIDRef();
    const auto stories =
        document.GetDataBase() && Query<IHostDocument>(document) ? Query<IStoryRoster>(document) : nullptr;
    if (!stories) return;
    for (int32_t story = 0; story < stories->StoryCount(); ++story) {
      const auto revisions = UtilsBoss::QueryUtils<IRevisionTools>();
      if (revisions && revisions->HoldsTrackedChanges(stories->StoryAt(story))) {
        visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
        return;
      }
    }
  }

  // The document's node stands right under the category, without criteria.
  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto& collected = results.Collected();
    const auto first = collected && collected->GetCount() > 0 ? collected->QueryNth(0) : nullptr;
    if (!first) return;
    results.AddObjectWithText(first->GetObjectID(), "kTrackedChange", [](IPreflightResultNodeData& node) {
      node.AddDetail(ResultDetailKind::kProblem, Translated("kTrackedChangeRuleProblem"));
      node.AddDetail(ResultDetailKind::kFix, Translated("kTrackedChangeRuleFix"));
    });
  }
};

const Implementation<TrackedChangeRule> kTrackedChangeRuleFactory{kTrackedChangeRuleImpl};

}  // namespace
