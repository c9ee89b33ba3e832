// The session's rule catalogue: which service offers each rule, and in which category it stands. Its start also
// fills an empty default profile with every rule.
#include <map>
#include <set>

#include "api/command_data.h"
#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "api/preflight_utils.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace {

// The basic rules that a new default profile reports as errors.
constexpr const char* kDefaultErrorRules[] = {"CRVL_MissingModifiedGraphics", "CRVL_InaccessibleUrlLinks",
                                              "CRVL_OversetText", "CRVL_MissingFonts", "CRVL_UnresolvedCaption"};

// Fills the application's first profile with every catalogued rule while it has none, which is so in a fresh
// workspace. The command is no undo step: nobody asked for it.
void CreateDefaultRuleSet() {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto profiles = utils ? utils->QueryProfileManagerOfDataBase(nullptr) : nullptr;
  // Nothing is created here: without a first profile, or with one that already holds rules, the
  // function leaves everything as it is.
  if (!profiles || profiles->GetProfileCount() == 0) return;
  const auto first = profiles->QueryNthProfile(0);
  const auto first_rules = Query<IPreflightProfileRules>(first);
  if (!first_rules || first_rules->GetRuleCount() > 0) return;

  const auto profile_utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
  // The new content is built whole in a separate profile, made with a null database, and reaches
  // the first profile through one command.
  const auto scratch = profile_utils ? profile_utils->CreateProfileWithAllRules(nullptr) : nullptr;
  if (!scratch) return;
  scratch->SetName(VXString(kDefaultProfileNameKey));
  scratch->SetDescription(VXString(kDefaultProfileDescriptionKey));
  if (const auto rules = Query<IPreflightProfileRules>(scratch)) {
    for (const char* rule_id : kDefaultErrorRules) {
      // An id for which the profile holds no rule is passed over. Rules outside the list keep the
      // state they were created with.
      if (const auto rule = rules->QueryRuleByID(WideString(rule_id))) rule->SetRuleState(RuleState::kError);
    }
  }

  const auto command = CmdUtils::CreateCommand(kUpdatePreflightProfileCmdClass);
  const auto data = Query<IUpdatePreflightProfileCmdData>(command);
  if (!data) return;
  command->SetUndoability(false);
  data->SetTarget(GetUIDRef(first));
  // The source goes in as a raw pointer, while scratch keeps its reference here until after the
  // command has been processed.
  data->SetSource(scratch.get(), false);
  CmdUtils::ProcessCommand(*command);
}

// Startup and RefreshRuleService fill the catalogue through Add and then call RebuildRuleIDs; the
// queries only read it. One map leads from a rule to the service that makes it, and two more lead
// from category to rules and from rule to category.
class PreflightRuleManager final : public CVXUnknown<IPreflightRuleManager> {
 public:
  using CVXUnknown::CVXUnknown;

  void Startup() override {
    services_.clear();
    rule_ids_.clear();
    if (const auto directory = QuerySession<IProviderDirectory>()) {
      const int32_t count = directory->CountFor(kPreflightRuleService);
      for (int32_t index = 0; index < count; ++index) {
        // Providers are taken in ascending index order, so if providers 0 and 2 both offer a rule,
        // the service of provider 2 stands. A provider without the rule service interface is
        // skipped.
        const auto service = Query<IPreflightRuleService>(directory->QueryAt(kPreflightRuleService, index));
        if (!service) continue;
        for (const auto& rule_id : service->GetRuleIDs()) Add(rule_id, service);
      }
    }
    RebuildRuleIDs();
    // This has to follow the filling of the catalogue, because the default profile is meant to
    // hold every catalogued rule.
    CreateDefaultRuleSet();
  }

  // Lets go of the services; until the catalogue is filled again, QueryRuleService and CreateRule
  // give nil.
  void Shutdown() override { services_.clear(); }

  // Takes one provider's rules into the catalogue after start-up. An empty rule_id stands for all
  // the ids that the service names; a given id is taken as it is. The result is false when no
  // service is found for the class or when its list of ids is empty.
  bool RefreshRuleService(ClassID provider_class, const WideString& rule_id) override {
    const auto directory = QuerySession<IProviderDirectory>();
    const auto service =
        directory ? Query<IPreflightRuleService>(directory->QueryByClass(kPreflightRuleService, provider_class))
                  : nullptr;
    if (!service) return false;
    const N4Vector<WideString> rule_ids = rule_id.empty() ? service->GetRuleIDs() : N4Vector<WideString>{rule_id};
    for (const auto& id : rule_ids) Add(id, service);
    RebuildRuleIDs();
    return !rule_ids.empty();
  }

  N4Vector<WideString> GetAllRuleIDs() const override { return rule_ids_; }

  InterfacePtr<IPreflightRuleService> QueryRuleService(const WideString& rule_id) const override {
    const auto found = services_.find(rule_id);
    return found == services_.end() ? nullptr : found->second;
  }

  // Nil when no service is catalogued for the id; otherwise whatever the service makes, which may
  // be nil too.
  InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const override {
    const auto service = QueryRuleService(rule_id);
    return service ? service->CreateRule(rule_id, database) : nullptr;
  }

  void GetCategories(N4Vector<VXString>& categories) const override {
    categories.clear();
    for (const auto& [category, rules] : category_rules_) {
      // Rules with a null category are kept in the map under the null key, but that key is not
      // offered as a category.
      if (!category.IsNull()) categories.push_back(category);
    }
  }

  // The ids come from a set, so they are sorted and without duplicates. An unknown category gives
  // an empty list.
  void GetRuleIDsOfCategory(const VXString& category, N4Vector<WideString>& rule_ids) const override {
    rule_ids.clear();
    const auto found = category_rules_.find(category);
    if (found != category_rules_.end()) rule_ids.assign(found->second.begin(), found->second.end());
  }

  // Answers with the category that Add stored last: a rule that moved from A to B gives B here,
  // while GetRuleIDsOfCategory lists it under both.
  VXString GetRuleCategory(const WideString& rule_id) const override {
    const auto found = rule_categories_.find(rule_id);
    return found == rule_categories_.end() ? VXString() : found->second;
  }

 private:
  // A later service replaces an earlier one for the same rule; a rule whose category changed stays listed under
  // the old one as well.
  void Add(const WideString& rule_id, const InterfacePtr<IPreflightRuleService>& service) {
    services_[rule_id] = service;
    const VXString category = service->GetRuleCategory(rule_id);
    category_rules_[category].insert(rule_id);
    rule_categories_[rule_id] = category;
  }

  // Must run after Add, since GetAllRuleIDs reads only this list. The map is keyed by id, so the
  // list is sorted and names each rule once, however many services offered it.
  void RebuildRuleIDs() {
    rule_ids_.clear();
    for (const auto& [rule_id, service] : services_) rule_ids_.push_back(rule_id);
  }

  std::map<WideString, InterfacePtr<IPreflightRuleService>> services_;
  N4Vector<WideString> rule_ids_;
  std::map<VXString, std::set<WideString>> category_rules_;
  std::map<WideString, VXString> rule_categories_;
};

const Implementation<PreflightRuleManager> kRuleManagerFactory{kPreflightRuleManagerImpl};

}  // namespace
