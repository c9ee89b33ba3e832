// The native rule service, which offers the built-in rules from their table, and the providers that make the rule
// services and the object-model services known to the host.
#include <map>

#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "api/profile.h"
#include "api/rule_visitor.h"
#include "engine/builtin_rules.h"
#include "host/api/class_table.h"
#include "host/api/services.h"

namespace {

// Answers for the built-in rules out of BuiltInRuleTable: their ids, categories, order codes and
// new rule objects. CreateRule finds the row, makes an object of the row's class, labels it and
// lets its visitor update the parameters. Categories and order codes are copied into two maps at
// the first lookup. The two provider classes hold no rule logic; they tell the host a service id,
// an instantiation policy and a threading policy. The constants at the end tie each class to its
// implementation id.
class PreflightNativeRuleService final : public CVXUnknown<IPreflightRuleService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<WideString> GetRuleIDs() const override {
    N4Vector<WideString> rule_ids;
    for (const BuiltInRuleRow& row : BuiltInRuleTable()) rule_ids.emplace_back(row.rule_id);
    return rule_ids;
  }

  VXString GetRuleCategory(const WideString& rule_id) const override { return Lookup(categories_, rule_id); }
  VXString GetRuleOrderCode(const WideString& rule_id) const override { return Lookup(order_codes_, rule_id); }

  InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const override {
    const BuiltInRuleRow* found = nullptr;
    for (const BuiltInRuleRow& row : BuiltInRuleTable()) {
      if (rule_id == WideString(row.rule_id)) {
        found = &row;
        break;
      }
    }
    // An unknown id ends here, before an object is made.
    if (!found) return nullptr;
    auto rule = CreateObject<IPreflightRuleInfo>(database, found->rule_class);
    if (!rule) return nullptr;
    rule->SetRuleID(rule_id);
    rule->SetDescription(VXString(found->description_key));
    rule->SetRuleSetName(VXString(kStandardRuleSetName));
    // The visitor runs last, on a rule that already has its id and texts; a rule without a visitor
    // is returned as it stands. PreflightRuleUtilities makes its clones without this step.
    if (const auto visitor = Query<IPreflightRuleVisitor>(rule)) visitor->UpdateRuleData();
    return rule;
  }

 private:
  using Texts = std::map<WideString, VXString>;

  // The argument is one of the two mutable maps, so filling the members also fills what the
  // reference sees. Both maps are filled in the same pass, and testing either one for emptiness is
  // enough. An unknown id gives an empty string.
  VXString Lookup(Texts& texts, const WideString& rule_id) const {
    if (texts.empty()) {
      for (const BuiltInRuleRow& row : BuiltInRuleTable()) {
        // If an id stood in two rows, emplace would keep the first, which is also the row that
        // CreateRule picks.
        categories_.emplace(WideString(row.rule_id), VXString(row.category_key));
        order_codes_.emplace(WideString(row.rule_id), VXString(row.order_code));
      }
    }
    const auto found = texts.find(rule_id);
    return found == texts.end() ? VXString() : found->second;
  }

  mutable Texts categories_;
  mutable Texts order_codes_;
};

class PreflightRuleSP final : public CServiceProvider {
 public:
  explicit PreflightRuleSP(IBossIdentity* boss) : CServiceProvider(boss, "PreflightRuleSP", kPreflightRuleService) {}

  InstantiationPolicy GetInstantiationPolicy() const override { return InstantiationPolicy::kPerUse; }
  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kMainThreadOnly; }
};

class PreflightObjectModelSP final : public CServiceProvider {
 public:
  explicit PreflightObjectModelSP(IBossIdentity* boss)
      : CServiceProvider(boss, "PreflightObjectModelSP", kPreflightObjectModelService) {}

  // Of the two providers here, only this one declares itself the default for its service.
  bool IsDefaultServiceProvider() const override { return true; }
  InstantiationPolicy GetInstantiationPolicy() const override { return InstantiationPolicy::kPerUse; }
  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kMainThreadOnly; }
};

const Implementation<PreflightNativeRuleService> kNativeRuleServiceFactory{kPreflightNativeRuleServiceImpl};
const Implementation<PreflightRuleSP> kRuleSPFactory{kPreflightRuleSPImpl};
const Implementation<PreflightObjectModelSP> kObjectModelSPFactory{kPreflightObjectModelSPImpl};

}  // namespace
