// The parameters of a rule instance.
#pragma once

#include "host/api/script_data.h"
#include "host/api/unknown.h"

// On every rule's component object, on parameter objects and on the command that changes rule data. A map from a key
// to a typed value, in key order; persistent with its rule.
class IPreflightRuleData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80427};

  // The key that stands for no key.
  virtual VXString GetEmptyKey() const = 0;
  virtual bool HasKey(const VXString& key) const = 0;
  // The stored value's type; kEmpty when the key is absent.
  virtual ScriptData::Type GetType(const VXString& key) const = 0;
  // `out` becomes the stored value, or `fallback` when the key is absent; `found` tells which.
  virtual void GetValue(const VXString& key, const ScriptData& fallback, ScriptData& out,
                        bool* found = nullptr) const = 0;
  virtual void GetKeys(N4Vector<VXString>& keys) const = 0;
  // The smallest key, or the empty key.
  virtual VXString GetFirstKey() const = 0;
  // Nothing when the key holds an equal value.
  virtual void SetValue(const VXString& key, const ScriptData& value) = 0;
  virtual void RemoveKey(const VXString& key) = 0;
  virtual void Clear() = 0;
  virtual void CopyFrom(const IPreflightRuleData* source) = 0;
  virtual bool IsEqual(const IPreflightRuleData* other) const = 0;
  // Grows with every change of the values, loading and undo included; never saved. A reader that keeps what it read
  // reads again once the count differs.
  virtual uint32_t GetChangeCount() const = 0;
};
