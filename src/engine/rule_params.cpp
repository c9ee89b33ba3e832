/*
 * Reads, stores and repairs single parameters, with the stored type deciding whether a value
 * counts. The Ensure functions combine the rest: they keep a value of the right type, and
 * otherwise store the fallback through the setters. With null rule data the getters return the
 * fallback and the other functions do nothing.
 */
#include "engine/rule_params.h"

namespace RuleParams {
namespace {

using Type = ScriptData::Type;

// Reading also accepts a small integer as a boolean. EnsureBoolParam is stricter and replaces such
// a value with its fallback.
bool HoldsBoolean(Type type) { return type == Type::kBoolean || type == Type::kSmallInteger; }

}  // namespace

VXReal GetRealParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, VXReal fallback) {
  if (!data) return fallback;
  const VXString name = VXString::FromUtf8(key);
  ScriptData value;
  bool found = false;
  data->GetValue(name, ScriptData(fallback), value, &found);
  VXReal real = fallback;
  if (found && value.GetType() == Type::kReal) value.GetVXReal(real);
  return real;
}

bool GetBoolParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, bool fallback) {
  if (!data) return fallback;
  ScriptData value;
  bool found = false;
  data->GetValue(VXString::FromUtf8(key), ScriptData(fallback), value, &found);
  bool boolean = fallback;
  if (found && HoldsBoolean(value.GetType())) value.GetBoolean(boolean);
  return boolean;
}

void SetRealParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, VXReal value) {
  if (data) data->SetValue(VXString::FromUtf8(key), ScriptData(value));
}

void SetBoolParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, bool value) {
  if (!data) return;
  const VXString name = VXString::FromUtf8(key);
  ScriptData stored;
  bool found = false;
  data->GetValue(name, ScriptData(), stored, &found);
  // A value of another type is left in stored and written back unchanged, which SetValue
  // recognises as equal and ignores.
  if (!found || stored.GetType() == Type::kBoolean) stored = ScriptData(value);
  data->SetValue(name, stored);
}

void EnsureRealParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, VXReal fallback) {
  if (!data) return;
  const VXString name = VXString::FromUtf8(key);
  if (!data->HasKey(name)) return SetRealParam(data, key, fallback);
  if (data->GetType(name) == Type::kReal) return;
  data->RemoveKey(name);
  SetRealParam(data, key, fallback);
}

void EnsureBoolParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, bool fallback) {
  if (!data) return;
  const VXString name = VXString::FromUtf8(key);
  if (!data->HasKey(name)) return SetBoolParam(data, key, fallback);
  if (data->GetType(name) == Type::kBoolean) return;
  // SetBoolParam leaves a value of another type in place, so the key has to go first or the
  // fallback would not be stored.
  data->RemoveKey(name);
  SetBoolParam(data, key, fallback);
}

void RemoveParam(const InterfacePtr<IPreflightRuleData>& data, const char* key) {
  const VXString name = VXString::FromUtf8(key);
  // RemoveKey dirties the rule data and raises its change count even for an absent key, hence the
  // test.
  if (data && data->HasKey(name)) data->RemoveKey(name);
}

}  // namespace RuleParams
