// A rule service of the tests' own, so that profiles, rule data and the catalogue can be exercised before the
// built-in rules exist. Its rules keep their identity, state and parameters in the engine's own implementations.
#pragma once

#include <functional>

#include "api/profile.h"
#include "api/rule_data.h"
#include "api/rule_visitor.h"

namespace test {

// Each rule declares the real "minSize" (4.0) and the boolean "no_rgb" (false), and drops "legacy".
inline constexpr auto kTestRuleClass = ClassID::Named("test rule");
inline constexpr auto kTestRuleServiceClass = ClassID::Named("test rule service");

inline constexpr char kTestRuleSetName[] = "Test rules";

// The rule IDs that the service offers, in the order in which it lists them, and their categories.
inline constexpr struct {
  const char* rule_id;
  const char* category;
} kTestRules[] = {
    {"CRVL_OversetText", "kTextRuleCategory"},
    {"CRVL_MissingFonts", "kTextRuleCategory"},
    {"TEST_Zeta", "kTestRuleCategory"},
    {"TEST_Alpha", "kTestRuleCategory"},
};

// The object types that every test rule visits, and what each visit does; nothing when empty.
inline N4Vector<ObjectTypeID> test_rule_interest;
inline std::function<void(IPreflightVisitInfo&)> visit_with_test_rule;

// A rule of the service, in the database or in memory.
InterfacePtr<IPreflightRuleInfo> MakeTestRule(const char* rule_id, IDataBase* database = nullptr);

}  // namespace test
