// Reports a document that blends its transparent objects in another colour space than the one required: flattened
// artwork then prints in colours that differ from those on screen.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

constexpr char kSpace[] = "space";

enum BlendSpace : int32_t { kRGB = 2, kCMYK = 3 };

class TransparencyBlendingRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTDocument}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
    const auto document = ref.GetDataBase() ? QueryRoot<IHostDocument>(ref.GetDataBase()) : nullptr;
    const auto setting = document ? QueryPreferences<IBlendSpaceSetting>(document) : nullptr;
    if (!setting) return;
    // Any other value switches the test off.
    const int32_t required = GetIntParam(RuleData(), kSpace, 0);
    if (required != kRGB && required != kCMYK) return;
    const int32_t space = setting->BlendSpace();
    if (space == required) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddReal(space);
  }

  // The record holds the space that the document blends in; of two spaces, the required one is the other.
  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto& records = results.Collected();
    if (!results || !records || records->GetCount() == 0) return;
    const auto first = records->QueryNth(0);
    const bool blends_in_cmyk = static_cast<int32_t>(first->GetMinReal()) == kCMYK;
    results.AddObjectWithText(first->GetObjectID(), "kXPBlendingRule_Criteria", [&](IPreflightResultNodeData& data) {
      data.AddDetail(ResultDetailKind::kRequired,
                     Translated(blends_in_cmyk ? "kXPBlendingRule_RGB" : "kXPBlendingRule_CMYK"));
      data.AddDetailPair("kXPBlendingRule_Actual",
                         Translated(blends_in_cmyk ? "kXPBlendingRule_CMYK" : "kXPBlendingRule_RGB"));
      data.AddDetail(ResultDetailKind::kFix, "kXPBlendingRule_Fix");
    });
  }

  void UpdateRuleData() override { EnsureIntParam(RuleData(), kSpace, kCMYK); }

  // Only the key counts: a space other than the two switches the test off rather than being wrong.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }
};

const Implementation<TransparencyBlendingRule> kTransparencyBlendingRuleFactory{kTransparencyBlendingRuleImpl};

}  // namespace
