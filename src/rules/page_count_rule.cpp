// Reports a document whose number of pages is not the one asked for: a printer binds, folds and imposes by it.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/layout_views.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

// These keys name the stored values, and Visit, AggregateResults, UpdateRuleData and
// ValidateRuleData share them. Under a renamed key a stored setting would no longer be found.
constexpr char kComparisonType[] = "comparison_type";
constexpr char kComparisonValue[] = "comparison_value";
constexpr char kComparisonValueAux[] = "comparison_value_aux";
// Both limits apply when a value is validated, not during a visit, which compares with whatever
// number is stored.
constexpr int32_t kFewestPages = 1;
constexpr int32_t kMostPages = 9999;

// Starts at 1 so that 0, the fallback used when the type is read, selects no comparison. The
// values are stored in the rule data and also index kTexts, so a new comparison goes at the end of
// both, and into Fails and kComparisons.
enum Comparison : int32_t { kEqualTo = 1, kAtLeast, kAtMost, kMultipleOf, kBetween };

// In the required text ^1 stands for the comparison value; only the kBetween text has a ^2, for
// the auxiliary value.
struct ComparisonTexts {
  const char* criteria;
  const char* required;
  const char* fix;
};

// By comparison type, from kEqualTo on.
constexpr ComparisonTexts kTexts[] = {
    {"kPageCountRule_Criteria_EqualTo", "kPageCountRule_Required_EqualTo ^1", "kPageCountRule_Fix_EqualTo"},
    {"kPageCountRule_Criteria_Minimum", "kPageCountRule_Required_Minimum ^1", "kPageCountRule_Fix_Minimum"},
    {"kPageCountRule_Criteria_Maximum", "kPageCountRule_Required_Maximum ^1", "kPageCountRule_Fix_Maximum"},
    {"kPageCountRule_Criteria_MultipleOf", "kPageCountRule_Required_MultipleOf ^1", "kPageCountRule_Fix_MultipleOf"},
    {"kPageCountRule_Criteria_Between", "kPageCountRule_Required_Between ^1 ^2", "kPageCountRule_Fix_Between"},
};

// True when the count breaks the requirement. Both ends of kBetween are allowed: for 8 to 16,
// counts of 8 and 16 pass while 7 and 17 fail. For kMultipleOf the value is tested before the
// division, so % never meets a zero; 10 pages with a value of 4 leave 2 and fail.
bool Fails(int32_t type, int32_t pages, int32_t value, int32_t aux) {
  switch (type) {
    case kEqualTo: return pages != value;
    case kAtLeast: return pages < value;
    case kAtMost: return pages > value;
    // Every count is a multiple of 1, and nothing sensible is a multiple of 0.
    case kMultipleOf: return value >= 2 && pages % value != 0;
    case kBetween: return pages < value || pages > aux;
    // An unknown type, including the fallback 0, reports nothing.
    default: return false;
  }
}

VXString FormatPageCount(const RuleResults& results, int32_t pages) {
  if (pages == 1) return Translated("kPageCountRule_Count1");
  return Translated("kPageCountRule_CountN ^1", {results.Utils().FormatNumber(pages)});
}

// Visit stores the page count in a single record when the comparison fails, and AggregateResults
// sets that count against the requirement. The comparison itself is not stored, so both read it
// from the rule data.
class PageCountRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTDocument}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
    const auto document = ref.GetDataBase() ? QueryRoot<IHostDocument>(ref.GetDataBase()) : nullptr;
    const auto pages = document ? Query<IPageSequence>(document) : nullptr;
    // One test ends the chain of queries: a missing object, database, document or page sequence
    // leaves this null, and the document is not reported.
    if (!pages) return;
    const int32_t count = pages->Count();
    const auto data = RuleData();
    if (!Fails(GetIntParam(data, kComparisonType, 0), count, GetIntParam(data, kComparisonValue, 0),
               GetIntParam(data, kComparisonValueAux, 0))) {
      return;
    }
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    // The count is kept so that the result shows the pages found at the visit, without counting
    // again.
    record->AddReal(count);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto& records = results.Collected();
    // The records belong to `results`, so the reference is good only as long as that object lives.
    if (!results || !records || records->GetCount() == 0) return;
    // The texts follow the parameters as they are now, not as they were at the visit.
    const auto data = RuleData();
    const int32_t type = GetIntParam(data, kComparisonType, 0);
    // The type may have changed since the visit, so it is checked again before it indexes the
    // table. kBetween, 5, gives index 4, the last row.
    if (type < kEqualTo || type > kBetween) return;
    const ComparisonTexts& texts = kTexts[type - kEqualTo];
    const auto first = records->QueryNth(0);
    // AddObjectWithText calls this function before it returns, or not at all when it gets no node,
    // so capturing the locals by reference is sound.
    results.AddObjectWithText(first->GetObjectID(), texts.criteria, [&](IPreflightResultNodeData& node) {
      const VXString value = FormatPageCount(results, GetIntParam(data, kComparisonValue, 0));
      const VXString aux = FormatPageCount(results, GetIntParam(data, kComparisonValueAux, 0));
      node.AddDetail(ResultDetailKind::kRequired,
                     type == kBetween ? Translated(texts.required, {value, aux}) : Translated(texts.required, {value}));
      node.AddDetailPair("kPageCountRule_Actual_Label",
                         FormatPageCount(results, static_cast<int32_t>(first->GetMinReal())));
      node.AddDetail(ResultDetailKind::kFix, texts.fix);
    });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    // The defaults ask for at least 1 page, which any document with a page meets, so the rule
    // reports nothing until it is set up.
    EnsureIntParam(data, kComparisonType, kAtLeast);
    EnsureIntParam(data, kComparisonValue, 1);
    EnsureIntParam(data, kComparisonValueAux, 1);
    for (const char* old :
         {"min_enabled", "min_pages", "max_enabled", "max_pages", "multiple_enabled", "multiple_pages"}) {
      RemoveParam(data, old);
    }
  }

  // Only an integer is checked: a value of another type reads as the default when the rule runs.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    // Static because kValidated is a constant that holds only a span over this array, and a
    // constant cannot refer to an ordinary local.
    static constexpr int32_t kComparisons[] = {kEqualTo, kAtLeast, kAtMost, kMultipleOf, kBetween};
    static constexpr TypedParam kValidated[] = {
        {.key = kComparisonType, .type = ScriptData::Type::kInteger, .allowed = kComparisons, .other_types_pass = true},
        {.key = kComparisonValue,
         .type = ScriptData::Type::kInteger,
         .min = kFewestPages,
         .max = kMostPages,
         .other_types_pass = true},
        {.key = kComparisonValueAux,
         .type = ScriptData::Type::kInteger,
         .min = kFewestPages,
         .max = kMostPages,
         .other_types_pass = true},
    };
    // A key that the data lacks is refused before the table is searched, so UpdateRuleData has to
    // have created the three keys first. Then 10000 as a comparison value is out of range, and 6
    // as a comparison type is an invalid parameter.
    return ValidateTypedParam(RuleData(), key, value, kValidated);
  }
};

const Implementation<PageCountRule> kPageCountRuleFactory{kPageCountRuleImpl};

}  // namespace
