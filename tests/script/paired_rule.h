// A rule of the tests' own with parameters of every kind a snippet carries, two of them limits that check each
// other: "max_res" may not be below "min_res".
#pragma once

namespace test {

inline constexpr char kPairedRuleID[] = "TEST_Paired";

}  // namespace test
