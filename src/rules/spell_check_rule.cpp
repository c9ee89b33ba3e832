// Reports, once per document, that spelling is not enabled or that the document holds misspelled words. The rule
// reads no text: it reports what the spelling watch last read, and the watch has the document checked again
// whenever that reading changes.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "api/spell_state.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "rules/rule_frame.h"

namespace {

struct KindTexts {
  RecordKind kind;
  const char* problem;
  const char* required;
  const char* fix;
};

constexpr KindTexts kTexts[] = {
    {RecordKind::kSpellingNotEnabled, "kSpellCheck_Problem_NotEnabled", "kSpellCheck_Required_NotEnabled",
     "kSpellCheck_Fix_NotEnabled"},
    {RecordKind::kSpellingErrors, "kSpellCheck_Problem_Errors", "kSpellCheck_Required_Errors",
     "kSpellCheck_Fix_Errors"},
};

class SpellCheckRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTSpelling}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
    const auto document = ref.GetDataBase() ? Query<IHostDocument>(ref) : nullptr;
    const auto state = Query<IPreflightSpellState>(document);
    // Until the watch has read the document there is nothing to say; it has the document checked once it has.
    if (!state || !state->IsValid()) return;
    if (!state->IsSpellingEnabled()) {
      visit.NewResultRecord()->SetKind(RecordKind::kSpellingNotEnabled);
    } else if (state->HasSpellingErrors()) {
      visit.NewResultRecord()->SetKind(RecordKind::kSpellingErrors);
    }
  }

  // One node at most, the document's, right under the rule's category.
  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto& records = results.Collected();
    if (!records || records->GetCount() == 0) return;
    const auto record = records->QueryNth(0);
    results.AddObjectWithText(record->GetObjectID(), "kSpellCheck_Criteria", [&](IPreflightResultNodeData& data) {
      for (const KindTexts& texts : kTexts) {
        if (texts.kind != record->GetKind()) continue;
        data.AddDetail(ResultDetailKind::kProblem, texts.problem);
        data.AddDetail(ResultDetailKind::kRequired, texts.required);
        data.AddDetail(ResultDetailKind::kFix, texts.fix);
      }
    });
  }
};

const Implementation<SpellCheckRule> kSpellCheckRuleFactory{kSpellCheckRuleImpl};

}  // namespace
