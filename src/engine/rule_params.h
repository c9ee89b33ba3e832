// How rules declare and read their parameters in their rule data. Each function takes the rule data that the rule
// may lack, and a key that is never translated.
#pragma once

#include "api/rule_data.h"

namespace RuleParams {

// The stored real, or `fallback` when there is no rule data or the key holds no real; an integer is not a real.
VXReal GetRealParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, VXReal fallback);
// The stored boolean, or `fallback` when there is no rule data or the key holds no boolean.
bool GetBoolParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, bool fallback);
// Stores a real, whatever the key held.
void SetRealParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, VXReal value);
// Stores a boolean where the key is absent or holds a boolean; a value of another type stays.
void SetBoolParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, bool value);
// A real stays; an absent or mistyped value becomes `fallback`.
void EnsureRealParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, VXReal fallback);
// A boolean stays; an absent or mistyped value becomes `fallback`.
void EnsureBoolParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, bool fallback);
// For a key that the rule no longer uses.
void RemoveParam(const InterfacePtr<IPreflightRuleData>& data, const char* key);

}  // namespace RuleParams
