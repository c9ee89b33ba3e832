// The built-in rules as the engine knows them before any is built: their classes, IDs, texts and places in the
// results.
#pragma once

#include <span>

#include "host/api/ids.h"

struct BuiltInRuleRow {
  ClassID rule_class;
  const char* rule_id;
  const char* description_key;
  const char* category_key;
  // The rule's place within its category.
  const char* order_code;
};

// The 37 built-in rules, in the order in which the native rule service lists them.
std::span<const BuiltInRuleRow> BuiltInRuleTable();

// The rule set name of every built-in rule instance.
inline constexpr char kStandardRuleSetName[] = "Trelmo Standard Rule Set";
