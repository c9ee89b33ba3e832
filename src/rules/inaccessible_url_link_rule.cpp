// Reports text frames whose content comes from a web address that cannot be reached, or holds such a link.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/link_walk.h"

namespace {

// A frame leaves one record at most, whose kind tells whether its own link or one nested inside it
// is out of reach. The two kinds differ only in the problem text.
class InaccessibleUrlLinkRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTTextFrameWithLink}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const UIDRef link = LinkOfVisited(visit);
    // LinkOfVisited returns a reference without a database when the item has no file link.
    if (!link.GetDataBase()) return;
    N4Vector<LinkEntry> entries;
    CollectLinkEntries(LinkTest::kInaccessible, link, VXString(), entries);
    if (entries.empty()) return;
    // The first entry is enough. If the frame's own link fails, the walk stops there and its path
    // is null; otherwise every entry comes from an inner link and has a path.
    visit.NewResultRecord()->SetKind(entries.front().path.IsNull() ? RecordKind::kOwnUrlUnreachable
                                                                   : RecordKind::kInnerUrlUnreachable);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    // Both calls are handed this one variable, as they write under the same criteria text.
    uint32_t criteria = 0;
    results.AddProblemNodes(results.Collected(), RecordKind::kOwnUrlUnreachable, "kInaccessibleUrlLinkRule_Criteria",
                            "kInaccessibleUrlLinkRule_Problem", "kInaccessibleUrlLinkRule_Fix", criteria,
                            DedupeLinkedFrameRecords);
    results.AddProblemNodes(results.Collected(), RecordKind::kInnerUrlUnreachable, "kInaccessibleUrlLinkRule_Criteria",
                            "kInaccessibleUrlLinkRule_Problem_Child", "kInaccessibleUrlLinkRule_Fix", criteria,
                            DedupeLinkedFrameRecords);
  }
};

const Implementation<InaccessibleUrlLinkRule> kInaccessibleUrlLinkRuleFactory{kInaccessibleUrlLinkRuleImpl};

}  // namespace
