// How a rule list clones, compares and releases its rules without knowing what kind of rule each is. Built-in rules
// and script rules differ only in how the clone's object is made.
#include "api/engine_ids.h"
#include "api/profile.h"
#include "api/rule_data.h"
#include "api/script_rule_manager.h"
#include "host/api/class_table.h"

namespace {

class RuleUtilitiesBase : public CVXUnknown<IPreflightRuleUtilities> {
 public:
  using CVXUnknown::CVXUnknown;

  // The clone keeps exactly the source's parameters, also keys that the rule would drop now.
  InterfacePtr<IPreflightRuleInfo> CloneRule(IDataBase* database) const final {
    const auto info = Query<IPreflightRuleInfo>(this);
    if (!info) return nullptr;
    auto clone = MakeObject(database, *info);
    if (!clone) return nullptr;
    clone->CopyFrom(info.get());
    if (const auto data = Query<IPreflightRuleData>(clone)) data->CopyFrom(Query<IPreflightRuleData>(this).get());
    return clone;
  }

  void ReleaseRule() final {}

  bool IsEqual(const IPreflightRuleInfo* other) const final {
    const auto info = Query<IPreflightRuleInfo>(this);
    if (!other || !info || !info->IsEqual(other)) return false;
    const auto data = Query<IPreflightRuleData>(this);
    const auto other_data = Query<IPreflightRuleData>(other);
    return data && other_data && data->IsEqual(other_data.get());
  }

 protected:
  virtual InterfacePtr<IPreflightRuleInfo> MakeObject(IDataBase* database, const IPreflightRuleInfo& info) const = 0;
};

class PreflightRuleUtilities final : public RuleUtilitiesBase {
 public:
  using RuleUtilitiesBase::RuleUtilitiesBase;

 private:
  InterfacePtr<IPreflightRuleInfo> MakeObject(IDataBase* database, const IPreflightRuleInfo&) const override {
    return CreateObject<IPreflightRuleInfo>(database, GetClass(this));
  }
};

class PreflightScriptRuleUtilities final : public RuleUtilitiesBase {
 public:
  using RuleUtilitiesBase::RuleUtilitiesBase;

 private:
  InterfacePtr<IPreflightRuleInfo> MakeObject(IDataBase* database, const IPreflightRuleInfo& info) const override {
    const auto scripts = UtilsBoss::QueryUtils<IPreflightRuleScriptUtils>();
    return scripts ? scripts->CreateScriptRuleInstance(database, info.GetRuleID()) : nullptr;
  }
};

const Implementation<PreflightRuleUtilities> kRuleUtilitiesFactory{kPreflightRuleUtilitiesImpl};
const Implementation<PreflightScriptRuleUtilities> kScriptRuleUtilitiesFactory{kPreflightScriptRuleUtilitiesImpl};

}  // namespace
