/*
 * Tests the helpers that read, default and validate a rule's integer and typed parameters, and
 * what several rules do with stale keys. The fixture holds the parameter store of one freshly
 * created rule; the tests put values of chosen types into it and read them back through the
 * helpers. Fallback values are picked to differ from the stored ones, so a result shows whether
 * the store or the fallback supplied it.
 */
#include <cmath>
#include <limits>

#include "api/preflight_utils.h"
#include "api/rule_manager.h"
#include "host/api/session.h"
#include "rules/rule_frame.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using RuleParams::EnsureIntParam;
using RuleParams::GetIntParam;

class RuleParamsTest : public HostTest {
 protected:
  RuleParamsTest()
      : data_(Query<IPreflightRuleData>(UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager()->CreateRule(
            WideString("CRVL_OversetText"), nullptr))) {}

  void Store(const ScriptData& value) { data_->SetValue(VXString::FromUtf8("limit"), value); }

  InterfacePtr<IPreflightRuleData> data_;
};

// A script can store any real under an integer key; only those that a 32-bit integer holds are read as integers.
TEST_F(RuleParamsTest, AnIntegerParameterTruncatesAStoredRealOnlyWhenItFits) {
  ASSERT_TRUE(data_);
  // The fraction is cut off before the range counts: 2147483647.9 becomes 2147483647 and is
  // accepted, while 2147483648.0 is one too many and gives the fallback 9. The lowest value is
  // written as a difference because the literal 2147483648 is itself too large for a 32-bit int.
  const struct {
    VXReal stored;
    int32_t read;
  } kCases[] = {
      {3.7, 3},
      {-3.7, -3},
      {2147483647.9, 2147483647},
      {-2147483648.5, -2147483647 - 1},
      {2147483648.0, 9},
      {1e300, 9},
      {-1e300, 9},
      {std::numeric_limits<VXReal>::quiet_NaN(), 9},
      {std::numeric_limits<VXReal>::infinity(), 9},
  };
  for (const auto& [stored, read] : kCases) {
    SCOPED_TRACE(stored);
    Store(ScriptData(stored));
    EXPECT_EQ(GetIntParam(data_, "limit", 9), read);
  }
  Store(ScriptData(int32_t{7}));
  EXPECT_EQ(GetIntParam(data_, "limit", 9), 7);
  // A stored boolean is not converted to 0 or 1; like a missing key or a null store, it yields the
  // fallback.
  Store(ScriptData(true));
  EXPECT_EQ(GetIntParam(data_, "limit", 9), 9);
  EXPECT_EQ(GetIntParam(data_, "absent", 9), 9);
  EXPECT_EQ(GetIntParam(nullptr, "limit", 9), 9);
}

TEST_F(RuleParamsTest, EnsuringAnIntegerKeepsAnIntegerAndReplacesAnythingElse) {
  ASSERT_TRUE(data_);
  Store(ScriptData(int32_t{7}));
  EnsureIntParam(data_, "limit", 4);
  EXPECT_EQ(GetIntParam(data_, "limit", 0), 7);
  // A real is replaced by the default 4 rather than truncated to 3, and its stored type becomes
  // integer.
  Store(ScriptData(3.7));
  EnsureIntParam(data_, "limit", 4);
  EXPECT_EQ(data_->GetType(VXString::FromUtf8("limit")), ScriptData::Type::kInteger);
  EXPECT_EQ(GetIntParam(data_, "limit", 0), 4);
  EnsureIntParam(data_, "new", 5);
  EXPECT_EQ(GetIntParam(data_, "new", 0), 5);
  EnsureIntParam(nullptr, "new", 6);
}

// Profiles saved by older versions kept two switches of the link rule; updating its data drops them and adds nothing.
TEST_F(RuleParamsTest, TheLinkRuleDropsItsObsoleteSwitchesAndTheOthersDeclareNothing) {
  const auto rules = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager();
  for (const char* rule_id : {"CRVL_MissingModifiedGraphics", "CRVL_InaccessibleUrlLinks", "CRVL_OversetText",
                              "CRVL_MissingFonts", "CRVL_UnresolvedCaption"}) {
    SCOPED_TRACE(rule_id);
    const auto rule = rules->CreateRule(WideString(rule_id), nullptr);
    const auto data = Query<IPreflightRuleData>(rule);
    const auto visitor = Query<IPreflightRuleVisitor>(rule);
    ASSERT_TRUE(data && visitor);
    data->SetValue(VXString::FromUtf8("missing"), ScriptData(true));
    data->SetValue(VXString::FromUtf8("modified"), ScriptData(true));
    visitor->UpdateRuleData();
    N4Vector<VXString> keys;
    data->GetKeys(keys);
    // Both keys were stored on each rule, so 2 means untouched and 0 means that the update removed
    // them.
    EXPECT_EQ(keys.size(), std::string(rule_id) == "CRVL_MissingModifiedGraphics" ? 0U : 2U);
    EXPECT_EQ(visitor->ValidateRuleData(VXString::FromUtf8("anything"), ScriptData(1.5)), kSuccess);
  }
}

// A pair of bounds and a choice, as a rule with the typed form declares them.
TEST_F(RuleParamsTest, TypedValidationTestsTypeRangeChoiceAndTheOtherBoundOfAPair) {
  static constexpr int32_t kChoices[] = {1, 2, 4};
  static constexpr RuleParams::TypedParam kParams[] = {
      {.key = "min", .type = ScriptData::Type::kReal, .min = 0, .max = 100, .at_most = "max"},
      {.key = "max", .type = ScriptData::Type::kReal, .min = 0, .max = 100, .at_least = "min"},
      {.key = "choice", .type = ScriptData::Type::kInteger, .allowed = kChoices},
  };
  RuleParams::SetRealParam(data_, "min", 10);
  RuleParams::SetRealParam(data_, "max", 50);
  RuleParams::SetIntParam(data_, "choice", 1);
  RuleParams::SetBoolParam(data_, "flag", false);
  // The stored pair is 10 and 50, and a new bound is tested against its partner: 51 is too high
  // for min, 9 too low for max. Limits allow a slack that admits 1e-9 but not 1e-7. An integer 60
  // is refused for a real key though it lies in range, and flag, which has no declaration, passes
  // because the store holds it, while absent is in neither place.
  const struct {
    const char* key;
    ScriptData value;
    ErrorCode result;
  } kCases[] = {
      {"min", ScriptData(VXReal{0}), kSuccess},
      {"min", ScriptData(VXReal{-1e-9}), kSuccess},
      {"min", ScriptData(VXReal{-1e-7}), kScriptOutOfRangeError},
      {"min", ScriptData(VXReal{50 + 1e-9}), kSuccess},
      {"min", ScriptData(VXReal{51}), kScriptOutOfRangeError},
      {"max", ScriptData(VXReal{9}), kScriptOutOfRangeError},
      {"max", ScriptData(VXReal{100}), kSuccess},
      {"max", ScriptData(int32_t{60}), kScriptInvalidParameterError},
      {"choice", ScriptData(int32_t{4}), kSuccess},
      {"choice", ScriptData(int32_t{3}), kScriptInvalidParameterError},
      {"flag", ScriptData(true), kSuccess},
      {"absent", ScriptData(true), kScriptInvalidParameterError},
  };
  for (const auto& [key, value, result] : kCases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(RuleParams::ValidateTypedParam(data_, VXString::FromUtf8(key), value, kParams), result);
  }
  // Here the given names alone decide: choice is refused although the store holds it.
  static constexpr const char* kNames[] = {"min", "max"};
  EXPECT_EQ(RuleParams::ValidateKnownName(VXString::FromUtf8("max"), kNames), kSuccess);
  EXPECT_EQ(RuleParams::ValidateKnownName(VXString::FromUtf8("choice"), kNames), kScriptInvalidParameterError);
}

}  // namespace
}  // namespace test
