// The built-in rules as the engine knows them, and the order of the rule categories.
#pragma once

#include <span>

#include "api/builtin_rule_table.h"

// The built-in rules, in the order in which the native rule service lists them.
std::span<const BuiltInRuleRow> BuiltInRuleTable();

struct RuleCategoryRow {
  const char* category_key;
  // The category's place among the categories of the results.
  const char* order_code;
};

// The five rule categories, in the order in which the results show them.
std::span<const RuleCategoryRow> RuleCategoryTable();

// The rule set name of every built-in rule instance.
inline constexpr char kStandardRuleSetName[] = "Trelmo Standard Rule Set";
