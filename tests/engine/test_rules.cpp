/*
 * Supplies a fixed catalogue of rules and builds them on request. The class table joins each class
 * to its implementations, so a rule carries the engine's info, data and utilities beside the
 * visitor defined here. CreateRule checks the ID against kTestRules and hands over to
 * MakeTestRule, which sets the identity and then has the visitor declare the parameters. What
 * rules visit and do comes from two globals in the header, shared by all test rules.
 */
#include "test_rules.h"

#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "api/rule_visitor.h"
#include "engine/rule_params.h"
#include "host/api/class_table.h"
#include "host/api/services.h"
#include "host/core/boss.h"

namespace test {
namespace {

class TestRuleVisitor final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return test_rule_interest; }
  void Visit(IPreflightVisitInfo& visit) override {
    // Calling an empty std::function would throw, so the check makes a visit without a hook do
    // nothing.
    if (visit_with_test_rule) visit_with_test_rule(visit);
  }
  void AggregateResults(IPreflightProcess&, const N4Vector<uint32_t>&, IPreflightAggregatedResults&,
                        uint32_t) override {}

  void UpdateRuleData() override {
    const auto data = Query<IPreflightRuleData>(this);
    RuleParams::EnsureRealParam(data, "minSize", 4.0);
    RuleParams::EnsureBoolParam(data, "no_rgb", false);
    RuleParams::RemoveParam(data, "legacy");
  }

  ErrorCode ValidateRuleData(const VXString&, const ScriptData&) const override { return kSuccess; }
};

class TestRuleOffer final : public CServiceProvider {
 public:
  explicit TestRuleOffer(IBossIdentity* boss) : CServiceProvider(boss, "TestRuleService", kPreflightRuleService) {}
};

class TestRuleService final : public CVXUnknown<IPreflightRuleService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<WideString> GetRuleIDs() const override {
    N4Vector<WideString> rule_ids;
    for (const auto& rule : kTestRules) rule_ids.emplace_back(rule.rule_id);
    return rule_ids;
  }

  VXString GetRuleCategory(const WideString& rule_id) const override {
    for (const auto& rule : kTestRules) {
      if (rule_id == WideString(rule.rule_id)) return VXString(rule.category);
    }
    return {};
  }

  VXString GetRuleOrderCode(const WideString& rule_id) const override {
    // The category doubles as the membership test: "TEST_Zeta" gives "RA", an ID outside
    // kTestRules a null string.
    return GetRuleCategory(rule_id).IsNull() ? VXString() : VXString::FromUtf8("RA");
  }

  InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const override {
    // MakeTestRule makes no such check and would build a rule under any ID.
    if (GetRuleCategory(rule_id).IsNull()) return nullptr;
    return MakeTestRule(rule_id.Utf8().c_str(), database);
  }
};

// Bound by number, as the plug-in's are: the host would take a class with a binding of its own for one of its
// objects, which stored data cannot make.
constexpr auto kTestRuleVisitorImpl = ImplementationID::Named("test rule visitor");
const Implementation<TestRuleVisitor> kTestRuleVisitorFactory{kTestRuleVisitorImpl};

const ClassTable kTestRuleClasses{
    {kTestRuleClass,
     {kPreflightRuleInfoImpl, kPreflightRuleDataImpl, kPreflightRuleUtilitiesImpl, kTestRuleVisitorImpl}},
    {kTestRuleServiceClass, {host::Bind<TestRuleOffer>(), host::Bind<TestRuleService>()}},
};

}  // namespace

InterfacePtr<IPreflightRuleInfo> MakeTestRule(const char* rule_id, IDataBase* database) {
  auto rule = CreateObject<IPreflightRuleInfo>(database, kTestRuleClass);
  rule->SetRuleID(WideString(rule_id));
  rule->SetDescription(VXString::FromUtf8(rule_id));
  rule->SetRuleSetName(VXString::FromUtf8(kTestRuleSetName));
  // Creating the object does not run the visitor's declarations here; this call does, so callers
  // receive a rule with its parameters in place.
  Query<IPreflightRuleVisitor>(rule)->UpdateRuleData();
  return rule;
}

}  // namespace test
