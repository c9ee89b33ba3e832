// Reports conditional text while the document shows its condition indicators in print: the marks would print
// with the page.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"

namespace {

// Each visit judges one run of text and leaves at most one plain record, without details.
// Aggregation therefore has no kinds to tell apart and gives each object the same problem and fix.
class ConditionIndicatorsRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTWaxRun}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const auto range = Query<IPreflightTextRangeInfo>(object);
    if (!range) return;
    const auto text = range->QueryTextModel();
    // Without preferences of its own the story is judged as if its indicators printed.
    const auto display = QueryPreferences<IConditionDisplay>(text);
    // Indicators that are hidden, or shown on screen only, do not reach the page, so the text's
    // attributes need no look at all.
    if (display && display->IndicatorMode() != IConditionDisplay::kShownAndPrinted) return;
    const auto formatting = Query<IStoryFormatting>(text);
    if (!formatting) return;
    const int32_t start = range->GetTextIndex();
    // The query covers the whole run, from its first index to the first plus its length: a run at
    // 10 of length 5 asks for 10 to 15.
    const auto applied =
        formatting->QueryAttributeOver<IConditionSet>(kAppliedConditionsAttribute, start, start + range->GetLength());
    // A condition set can be present and still be empty, which means that the text is
    // unconditional.
    if (applied && !applied->Conditions().empty()) visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    const uint32_t criteria = results.AddCriteria("Conditional text indicators");
    // Both texts are the same for each record, so they are translated once, before the loop.
    const VXString problem = Translated("kConditionIndicatorsRuleProblem");
    const VXString fix = Translated("kConditionIndicatorsRuleFix");
    ForEachRecord(grouped.get(),
                  [&](const IPreflightResultRecord& record) { results.AddObject(criteria, record, problem, fix); });
  }
};

const Implementation<ConditionIndicatorsRule> kConditionIndicatorsRuleFactory{kConditionIndicatorsRuleImpl};

}  // namespace
