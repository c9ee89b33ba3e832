/*
 * Supplies a rule for the tests whose two integer limits are checked against each other, and
 * offers it through a rule service. CreateRule builds the rule object from the class table, gives
 * it its id and has its visitor fill in the default parameters. ValidateRuleData then judges a
 * proposed value against the other limit, read from the rule data of the same object. The visitor
 * names no classes of interest and its visit is empty, so the rule finds nothing in a document.
 */
#include "paired_rule.h"

#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "api/profile.h"
#include "api/rule_data.h"
#include "api/rule_visitor.h"
#include "api/script_rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/services.h"
#include "host/core/boss.h"

namespace test {
namespace {

constexpr auto kPairedRuleClass = ClassID::Named("paired test rule");
constexpr auto kPairedRuleServiceClass = ClassID::Named("paired test rule service");

// The type of each default is the type that UpdateRuleData holds the parameter to. The limits
// begin in a valid state, with 400 not below 250.
const struct {
  const char* key;
  ScriptData value;
} kDefaults[] = {
    {"label", ScriptData(VXString::FromUtf8("plain"))},
    {"max_res", ScriptData(int32_t{400})},
    {"min_res", ScriptData(int32_t{250})},
    {"scale", ScriptData(VXReal{1.25})},
    {"strict", ScriptData(false)},
    {"tiny", ScriptData::SmallInteger(3)},
};

int32_t IntOf(const IPreflightRuleData& data, const char* key) {
  ScriptData value;
  data.GetValue(VXString::FromUtf8(key), ScriptData(), value);
  int32_t number = 0;
  value.GetInt32(number);
  return number;
}

class PairedRuleVisitor final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {}; }
  void Visit(IPreflightVisitInfo&) override {}
  void AggregateResults(IPreflightProcess&, const N4Vector<uint32_t>&, IPreflightAggregatedResults&,
                        uint32_t) override {}
  // Writes a default only where the stored type differs from the default's type. A value of the
  // right type is kept, so a repeated call changes nothing.
  void UpdateRuleData() override {
    const auto data = Query<IPreflightRuleData>(this);
    for (const auto& [key, value] : kDefaults) {
      if (data->GetType(VXString::FromUtf8(key)) != value.GetType()) data->SetValue(VXString::FromUtf8(key), value);
    }
  }
  // Compares the proposed value with the stored value of the other limit, so the proposal must not
  // have been stored yet. Equal limits pass: with min_res at 250, a max_res of 250 is accepted and
  // 249 is out of range. A value that yields no integer is not compared at all.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    const auto data = Query<IPreflightRuleData>(this);
    if (!data->HasKey(key)) return kScriptInvalidParameterError;
    int32_t number = 0;
    if (key == VXString::FromUtf8("min_res") && value.GetInt32(number) == kSuccess &&
        number > IntOf(*data, "max_res")) {
      return kScriptOutOfRangeError;
    }
    if (key == VXString::FromUtf8("max_res") && value.GetInt32(number) == kSuccess &&
        number < IntOf(*data, "min_res")) {
      return kScriptOutOfRangeError;
    }
    return kSuccess;
  }
};

class PairedRuleOffer final : public CServiceProvider {
 public:
  explicit PairedRuleOffer(IBossIdentity* boss) : CServiceProvider(boss, "PairedRuleService", kPreflightRuleService) {}
};

class PairedRuleService final : public CVXUnknown<IPreflightRuleService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<WideString> GetRuleIDs() const override { return {WideString(kPairedRuleID)}; }
  VXString GetRuleCategory(const WideString& rule_id) const override {
    return rule_id == WideString(kPairedRuleID) ? VXString("kDocumentRuleCategory") : VXString();
  }
  VXString GetRuleOrderCode(const WideString& rule_id) const override {
    return GetRuleCategory(rule_id).IsNull() ? VXString() : VXString::FromUtf8("RZ");
  }
  InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const override {
    if (rule_id != WideString(kPairedRuleID)) return nullptr;
    auto rule = CreateObject<IPreflightRuleInfo>(database, kPairedRuleClass);
    rule->SetRuleID(rule_id);
    rule->SetDescription(VXString::FromUtf8("Paired limits"));
    // A new rule gets its parameters here, before it is handed out; without them ValidateRuleData
    // would refuse their keys as unknown.
    Query<IPreflightRuleVisitor>(rule)->UpdateRuleData();
    return rule;
  }
};

constexpr auto kPairedRuleVisitorImpl = ImplementationID::Named("paired test rule visitor");
const Implementation<PairedRuleVisitor> kPairedRuleVisitorFactory{kPairedRuleVisitorImpl};

const ClassTable kPairedRuleClasses{
    {kPairedRuleClass,
     {kPreflightRuleInfoImpl, kPreflightRuleDataImpl, kPreflightRuleUtilitiesImpl, kPairedRuleVisitorImpl,
      kPreflightRuleInstanceScriptImpl, kPreflightRuleStillAliveImpl}},
    {kPairedRuleServiceClass, {host::Bind<PairedRuleOffer>(), host::Bind<PairedRuleService>()}},
};

}  // namespace
}  // namespace test
