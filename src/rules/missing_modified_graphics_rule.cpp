// Reports page items whose linked file, or a file placed inside it, is missing or has changed since it was placed:
// what prints would be a preview or an old version.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/link_walk.h"

namespace {

struct ProblemTexts {
  RecordKind kind;
  bool modified;
  const char* criteria;
  const char* problem;
  const char* fix;
};

constexpr ProblemTexts kProblemTexts[] = {
    {RecordKind::kOwnLinkMissing, false, "kMissingModifiedRule_Criteria_Missing",
     "kMissingModifiedRule_Problem_Missing", "kMissingModifiedRule_Fix_Missing"},
    {RecordKind::kOwnLinkModified, true, "kMissingModifiedRule_Criteria_Modified",
     "kMissingModifiedRule_Problem_Modified", "kMissingModifiedRule_Fix_Modified"},
    {RecordKind::kInnerLinkMissing, false, "kMissingModifiedRule_Criteria_Missing",
     "kMissingModifiedRule_Problem_Child_Missing", "kMissingModifiedRule_Fix_Child_Missing"},
    {RecordKind::kInnerLinkModified, true, "kMissingModifiedRule_Criteria_Modified",
     "kMissingModifiedRule_Problem_Child_Modified", "kMissingModifiedRule_Fix_Child_Modified"},
};

class MissingModifiedGraphicsRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override {
    return {kOTGraphic, kOTTextFrameWithLink, kOTMedia, kOTPageItemWithLink};
  }

  void Visit(IPreflightVisitInfo& visit) override {
    const UIDRef link = LinkOfVisited(visit);
    if (!link.GetDataBase()) return;
    N4Vector<LinkEntry> entries;
    CollectLinkEntries(LinkTest::kMissingOrModified, link, VXString(), entries);
    if (entries.empty()) return;
    // The first fault stands for the item; an own link at fault hides whatever lies inside it.
    const LinkEntry& first = entries.front();
    const bool own = first.path.IsNull();
    const auto record = visit.NewResultRecord();
    if (first.missing) {
      record->SetKind(own ? RecordKind::kOwnLinkMissing : RecordKind::kInnerLinkMissing);
    } else {
      record->SetKind(own ? RecordKind::kOwnLinkModified : RecordKind::kInnerLinkModified);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    // Own and inner faults of one kind share a criteria node and differ by their texts.
    uint32_t criteria[2] = {0, 0};
    for (const ProblemTexts& row : kProblemTexts) {
      results.AddProblemNodes(results.Collected(), row.kind, row.criteria, row.problem, row.fix, criteria[row.modified],
                              DedupeLinkedFrameRecords);
    }
  }

  // Stored profiles of older versions kept two switches that the rule no longer has.
  void UpdateRuleData() override {
    const auto data = RuleData();
    RuleParams::RemoveParam(data, "missing");
    RuleParams::RemoveParam(data, "modified");
  }
};

const Implementation<MissingModifiedGraphicsRule> kMissingModifiedGraphicsRuleFactory{kMissingModifiedGraphicsRuleImpl};

}  // namespace
