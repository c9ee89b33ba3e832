#include "engine/builtin_rules.h"

#include <array>

namespace {

constexpr std::array<RuleCategoryRow, 5> kRuleCategories{{
    {"kLinksRuleCategory", "CA"},
    {"kColorRuleCategory", "CB"},
    {"kObjectsRuleCategory", "CC"},
    {"kTextRuleCategory", "CD"},
    {"kDocumentRuleCategory", "CE"},
}};

}  // namespace

std::span<const BuiltInRuleRow> BuiltInRuleTable() { return kBuiltInRules; }

std::span<const RuleCategoryRow> RuleCategoryTable() { return kRuleCategories; }
