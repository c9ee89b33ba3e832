// The component objects of the built-in rules: each rule's visitor beside the rule instance's info and data.
#include "api/builtin_rule_table.h"
#include "api/engine_ids.h"
#include "host/api/class_table.h"

namespace {

ClassTable MakeRuleClasses() {
  std::vector<ClassTable::Row> rows;
  for (const BuiltInRuleRow& row : kBuiltInRules) {
    rows.push_back(
        {row.rule_class, {kPreflightRuleInfoImpl, kPreflightRuleDataImpl, kPreflightRuleUtilitiesImpl, row.visitor}});
  }
  return ClassTable(std::move(rows));
}

const ClassTable kRuleClasses = MakeRuleClasses();

}  // namespace
