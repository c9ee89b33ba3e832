// Reports cross-references in text whose target is gone or whose text no longer matches it: the page would print
// a wrong or stale reference.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"

namespace {

constexpr const char* kReportOutOfDate = "xrefs_out_of_date";
constexpr const char* kReportUnresolved = "xrefs_unresolved";

// Ties the kind that Visit records to the heading, problem and fix keys under which
// AggregateResults shows it. A new kind needs a row in kTexts, or its records are never shown.
struct KindTexts {
  RecordKind kind;
  const char* criteria;
  const char* problem;
  const char* fix;
};

constexpr KindTexts kTexts[] = {
    {RecordKind::kOutOfDate, "kXRefsOutOfDate_Criteria", "kXRefsOutOfDate_Problem", "kXRefsOutOfData_Fix"},
    {RecordKind::kUnresolved, "kXRefsUnresolved_Criteria", "kXRefsUnresolved_Problem", "kXRefsUnresolved_Fix"},
};

class CrossReferencesRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTXRefInText}; }

  // Each check has its own parameter and its own record. They do not exclude each other, so one
  // reference can be reported as both unresolved and outdated.
  void Visit(IPreflightVisitInfo& visit) override {
    using RuleParams::GetBoolParam;
    const auto data = RuleData();
    const auto object = visit.QueryObject();
    if (!object) return;
    const UIDRef source_ref = object->GetUIDRef();
    const auto source = source_ref.GetDataBase() ? Query<ICrossRefMark>(source_ref) : nullptr;
    // The mark in the text only holds the UID of its reference. The status is read from that
    // second object, in the same database.
    const auto reference = source ? Query<ICrossRefStatus>(source_ref.GetDataBase(), source->ReferenceUID()) : nullptr;
    if (!reference) return;
    // A lost target and a lost target document count as the same problem and share one record.
    if (GetBoolParam(data, kReportUnresolved, false) &&
        (reference->IsTargetGone() || reference->IsTargetDocumentGone())) {
      visit.NewResultRecord()->SetKind(RecordKind::kUnresolved);
    }
    if (GetBoolParam(data, kReportOutOfDate, false) && reference->IsOutdated()) {
      visit.NewResultRecord()->SetKind(RecordKind::kOutOfDate);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    if (!grouped) return;
    for (const KindTexts& texts : kTexts) {
      // Set anew for each kind, so that the heading of one kind is not carried over to the next.
      uint32_t criteria = 0;
      results.AddProblemNodes(grouped, texts.kind, texts.criteria, texts.problem, texts.fix, criteria);
    }
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    // Both checks are declared as on, while Visit falls back to false: a check whose parameter was
    // never declared stays off.
    RuleParams::EnsureBoolParam(data, kReportOutOfDate, true);
    RuleParams::EnsureBoolParam(data, kReportUnresolved, true);
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    // A key is valid when the rule's data already holds it, so UpdateRuleData has to declare the
    // parameters first. The value is not looked at.
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }
};

const Implementation<CrossReferencesRule> kCrossReferencesRuleFactory{kCrossReferencesRuleImpl};

}  // namespace
