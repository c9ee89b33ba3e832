// `preflight rules`: the rule catalogue by category, each rule with its ID, its description and its parameters with
// their defaults, as a rule made afresh declares them.
#include <algorithm>
#include <iostream>

#include "api/preflight_utils.h"
#include "api/profile.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "host/cli/subcommand.h"
#include "host/core/host_error.h"

namespace cli {
namespace {

// Category names and rule descriptions go through Translate here, while rule IDs and parameter
// keys are printed as they are.
std::string Shown(VXString text) { return text.Translate().Utf8(); }

// The rule's place within its category.
VXString OrderCode(const IPreflightRuleManager& catalogue, const WideString& rule_id) {
  // A rule without a service gets an empty code, so it still has a key to be sorted by.
  const auto service = catalogue.QueryRuleService(rule_id);
  return service ? service->GetRuleOrderCode(rule_id) : VXString();
}

// Reads every key from the rule's own data. A rule that does not offer IPreflightRuleData leaves
// `keys` empty, so the loop, which uses `data` without asking again, never runs for it.
void PrintParameters(const IPreflightRuleInfo& rule) {
  const auto data = Query<IPreflightRuleData>(&rule);
  N4Vector<VXString> keys;
  if (data) data->GetKeys(keys);
  for (const VXString& key : keys) {
    ScriptData value;
    bool found = false;
    data->GetValue(key, ScriptData(), value, &found);
    std::cout << "      " << key.Utf8() << " = " << value.GetValueAsString().Utf8() << "\n";
  }
}

ExitStatus RunRules(const Arguments&) {
  return host::CallingPlugIn([] {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto catalogue = utils ? utils->QueryRuleManager() : nullptr;
    if (!catalogue) throw host::HostError("The plug-in offers no rule catalogue.");
    N4Vector<VXString> categories;
    catalogue->GetCategories(categories);
    for (const VXString& category : categories) {
      std::cout << Shown(category) << "\n";
      N4Vector<WideString> rule_ids;
      catalogue->GetRuleIDsOfCategory(category, rule_ids);
      // The code is the sort key and is queried anew for the comparisons. The sort is not stable,
      // so rules with equal codes may come in any order.
      std::ranges::sort(rule_ids, {}, [&](const WideString& rule_id) { return OrderCode(*catalogue, rule_id); });
      for (const WideString& rule_id : rule_ids) {
        // The rule is made just to be read and is let go after its lines. One that cannot be made
        // is still listed, by its ID alone.
        const auto rule = catalogue->CreateRule(rule_id, nullptr);
        std::cout << "  " << rule_id.Utf8();
        if (rule) std::cout << "  " << Shown(rule->GetDescription());
        std::cout << "\n";
        if (rule) PrintParameters(*rule);
      }
    }
    // A catalogue has no problems to report, so kProblems is never the outcome here.
    return ExitStatus::kClean;
  });
}

const Subcommand kRules("rules", "List the rules that profiles can hold, by category, with their parameters", {},
                        RunRules);

}  // namespace
}  // namespace cli
