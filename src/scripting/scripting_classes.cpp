// The component objects of scripting: the script objects that stand for profiles, rules, parameters and processes,
// the providers that serve them, and what scripting adds to the engine's objects.
#include "api/engine_ids.h"
#include "api/profiles_ids.h"
#include "api/script_rule_manager.h"
#include "engine/builtin_rules.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"
#include "scripting/script_support.h"

namespace scripting {
namespace {

// Builds the class table that tells the host which implementations scripting attaches to which
// component classes. The three implementations defined here get a factory object under an
// implementation ID, and the rows refer to them by that same ID, so the two must agree.
// MakeScriptingClasses joins the fixed rows, a row for each built-in rule and a row for each entry
// of kProviders. It runs once, when kScriptingClasses is initialized.
class ScriptProviderOffer final : public CServiceProvider {
 public:
  explicit ScriptProviderOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "PreflightScriptProvider", kScriptProviderService) {}
};

const Implementation<ScriptProviderOffer> kOfferFactory{kPreflightScriptProviderOfferImpl};

// A rule instance exists while its database holds it; a rule of the application and one in memory always do.
class RuleStillAlive final : public CVXUnknown<IStillAlive> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) {
    const UIDRef ref = GetUIDRef(&boss);
    // The validity test must come first: an object without a reference, such as one in memory, has
    // no database to ask. Otherwise a UID that the database has dropped makes the answer false.
    return !ref.IsValid() || ref.GetDataBase()->Holds(ref.GetUID());
  }
};

const Implementation<RuleStillAlive> kRuleStillAliveFactory{kPreflightRuleStillAliveImpl};

class ScriptProfileFiles final : public CVXUnknown<IScriptProfileFiles> {
 public:
  using CVXUnknown::CVXUnknown;

  void Add(const TRFile& file) override { files_.push_back(file); }
  // Returns a copy in the order of adding, so a caller can walk it while further files are added.
  // The same file added twice appears twice.
  N4Vector<TRFile> All() const override { return files_; }

 private:
  // Only Add changes the list. The row for kSessionClass puts this object on the session.
  N4Vector<TRFile> files_;
};

const Implementation<ScriptProfileFiles> kScriptProfileFilesFactory{kScriptProfileFilesImpl};

struct ProviderClass {
  ClassID boss_class;
  ImplementationID provider;
};

// A new script provider needs only a line here, because the loop in MakeScriptingClasses adds the
// shared offer to its row.
constexpr ProviderClass kProviders[] = {
    {ClassID::Named("preflight application script provider"), kPreflightApplicationScriptProviderImpl},
    {ClassID::Named("preflight options script provider"), kPreflightOptionsScriptProviderImpl},
    {ClassID::Named("preflight profile script provider"), kPreflightProfileScriptProviderImpl},
    {ClassID::Named("preflight rule script provider"), kPreflightRuleScriptProviderImpl},
    {ClassID::Named("preflight rule instance script provider"), kPreflightRuleInstanceScriptProviderImpl},
    {ClassID::Named("preflight parameter script provider"), kPreflightRuleDataScriptProviderImpl},
    {ClassID::Named("preflight outcome script provider"), kPreflightRuleResultScriptProviderImpl},
    {ClassID::Named("preflight process script provider"), kPreflightProcessScriptProviderImpl},
};

ClassTable MakeScriptingClasses() {
  std::vector<ClassTable::Row> rows{
      {kSessionClass, {kPreflightScriptRuleManagerImpl, kScriptProfileFilesImpl}},
      {kUtilsClass, {kPreflightRuleScriptUtilsImpl}},
      {kPreflightScriptRuleServiceClass, {kPreflightRuleSPImpl, kPreflightScriptBasedRuleServiceImpl}},
      {kPreflightScriptRuleClass,
       {kPreflightRuleInfoImpl, kPreflightRuleDataImpl, kPreflightScriptRuleUtilitiesImpl,
        kPreflightScriptRuleVisitorImpl, kPreflightRuleInstanceScriptImpl, kPreflightRuleStillAliveImpl}},
      {kRuleScriptClass,
       {kPreflightRuleScriptImpl, kPreflightRuleInfoImpl, kPreflightScriptRuleInfoImpl, kScriptParentLinkImpl,
        kStoredIntImpl, kPreflightRuleStillAliveImpl}},
      {kRuleDataScriptClass, {kPreflightRuleDataScriptImpl, kPreflightRuleDataImpl, kScriptParentLinkImpl}},
      {kRuleResultScriptClass,
       {kPreflightRuleResultScriptImpl, kScriptParentLinkImpl, kPreflightScriptRuleResultInfoImpl}},
      {kProcessScriptClass, {kPreflightProcessScriptImpl, kScriptParentLinkImpl, kStoredIntImpl}},
      {kPreflightProfileClass, {kPreflightProfileScriptImpl}},
      {kInMemoryProfileClass, {kPreflightProfileScriptImpl}},
      {kPreflightProcessClass, {kMemoryPreflightProfileScriptImpl}},
  };
  // Built-in rules have a class apiece, so their rows come from the engine's table. They get the
  // same two implementations that the kPreflightScriptRuleClass row lists, which lets instances of
  // both kinds answer alike.
  for (const BuiltInRuleRow& rule : BuiltInRuleTable()) {
    rows.push_back({rule.rule_class, {kPreflightRuleInstanceScriptImpl, kPreflightRuleStillAliveImpl}});
  }
  for (const ProviderClass& entry : kProviders) {
    rows.push_back({entry.boss_class, {kPreflightScriptProviderOfferImpl, entry.provider}});
  }
  return ClassTable(std::move(rows));
}

// Initialized before main or when the module loads. C++ sets no order between source files here,
// so BuiltInRuleTable must not rely on a dynamically initialized global of its own file.
const ClassTable kScriptingClasses = MakeScriptingClasses();

}  // namespace
}  // namespace scripting
