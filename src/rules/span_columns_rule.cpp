// Reports text whose paragraph spans or splits the columns of its frame, as the layout flags the area that it laid out
// for such a paragraph.
#include <algorithm>
#include <optional>

#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"

namespace {

// The column setting of the run's paragraph where the run's parcel is flagged for it; nil otherwise.
std::optional<IParcelChain::ColumnSetting> FlaggedSetting(const IStoryText& text, int32_t start, ParcelKey key) {
  const auto flow = text.QueryFlowAt(start);
  const auto store = Query<IParcelChain>(flow ? flow->QueryHolder() : nullptr);
  const auto box = store ? store->QueryBox(key) : nullptr;
  const auto container = box ? box->QueryHolder() : nullptr;
  const int32_t index = container ? container->IndexOfKey(key) : -1;
  if (index < 0 || !container->SpansOrSplitsColumns(index)) return std::nullopt;
  return container->ColumnSettingAt(index);
}

// The real offset and length of a visit's record, truncated; a record with one real has the length 0.
std::pair<int32_t, int32_t> OffsetAndLength(const IPreflightResultRecord& record) {
  N4Vector<VXReal> reals;
  record.GetReals(reals);
  std::ranges::sort(reals);
  const auto at = [&](size_t i) { return i < reals.size() ? static_cast<int32_t>(reals[i]) : 0; };
  return {at(0), at(1)};
}

class SpanColumnsRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTWaxRun}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const auto range = Query<IPreflightTextRangeInfo>(object);
    const auto text = range ? range->QueryTextModel() : nullptr;
    if (!text) return;
    const int32_t start = range->GetTextIndex();
    int32_t end = start + range->GetLength();
    // The closing character of the main text, footnote or cell is no text to show.
    int32_t enclosing_start = 0;
    int32_t enclosing_end = 0;
    range->GetEnclosingRange(enclosing_start, enclosing_end);
    if (end == enclosing_end) end = enclosing_end - 1;
    const auto setting = FlaggedSetting(*text, start, range->GetParcelKey());
    if (!setting) return;
    const auto record = visit.NewResultRecord();
    if (setting->kind == IParcelChain::ColumnSetting::kSplit) record->SetKind(RecordKind::kSplitsColumns);
    if (setting->kind == IParcelChain::ColumnSetting::kSpan) record->SetKind(RecordKind::kSpansColumns);
    record->AddReal(0);
    record->AddReal(end - start);
  }

  // Each record is moved from the visited run to the text it covers, so that the results show that text.
  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto ranges = results.Utils().CreateRecordTable();
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto model = utils ? utils->QueryObjectModel() : nullptr;
    const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    ForEachRecord(results.Collected().get(), [&](const IPreflightResultRecord& record) {
      const auto moved = results.Utils().CreateResultRecord();
      const auto object = model ? model->QueryObject(record.GetObjectID()) : nullptr;
      const auto range = Query<IPreflightTextRangeInfo>(object);
      if (!moved || !range || !ids || !ranges) return;
      const auto [offset, length] = OffsetAndLength(record);
      moved->SetObjectID(ids->MakeTextRangeID(range->GetStoryRef(), range->GetTextIndex() + offset, length - offset));
      moved->SetKind(record.GetKind());
      moved->SetString(record.GetString());
      ranges->Add(moved.get());
    });
    const auto grouped = results.Utils().BuildResultTree(process, ranges.get(), 0);
    const uint32_t criteria = results.AddCriteria("kSpanColumnsRule_Criteria");
    const VXString problem = Translated("kSpanColumnsRule_Problem");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, problem, FixOf(record.GetKind()));
    });
  }

 private:
  static VXString FixOf(RecordKind kind) {
    switch (kind) {
      case RecordKind::kSpansColumns: return Translated("kSpanColumnsRule_Fix_Span");
      case RecordKind::kSplitsColumns: return Translated("kSpanColumnsRule_Fix_Split");
      default: return {};
    }
  }
};

const Implementation<SpanColumnsRule> kSpanColumnsRuleFactory{kSpanColumnsRuleImpl};

}  // namespace
