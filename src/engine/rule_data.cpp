// The parameters of a rule instance: typed values by key, persistent with the rule, or in memory.
#include <map>

#include "api/engine_ids.h"
#include "api/rule_data.h"
#include "host/api/class_table.h"
#include "host/api/database.h"

namespace {

// Holds typed values in an ordered map, so keys are listed in key order. SetValue, RemoveKey and
// Clear call PreDirty first, then raise the change count, then touch the map; SetValue does none
// of this when the stored value is already equal. CopyFrom and IsEqual reach the other object
// through GetKeys and GetValue alone, so it may be another implementation. ReadWrite moves the
// same map to or from a stream.
class PreflightRuleData final : public CVXUnknown<IPreflightRuleData> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString GetEmptyKey() const override { return {}; }
  bool HasKey(const VXString& key) const override { return values_.contains(key); }

  ScriptData::Type GetType(const VXString& key) const override {
    const auto found = values_.find(key);
    return found == values_.end() ? ScriptData::Type::kEmpty : found->second.GetType();
  }

  // An absent key puts the fallback in out. The found flag, which may be null, tells that apart
  // from a stored value that equals the fallback.
  void GetValue(const VXString& key, const ScriptData& fallback, ScriptData& out, bool* found) const override {
    const auto entry = values_.find(key);
    const bool present = entry != values_.end();
    out = present ? entry->second : fallback;
    if (found) *found = present;
  }

  void GetKeys(N4Vector<VXString>& keys) const override {
    keys.clear();
    for (const auto& [key, value] : values_) keys.push_back(key);
  }

  VXString GetFirstKey() const override { return values_.empty() ? GetEmptyKey() : values_.begin()->first; }

  void SetValue(const VXString& key, const ScriptData& value) override {
    const auto entry = values_.find(key);
    if (entry != values_.end() && entry->second == value) return;
    PreDirty(this);
    ++changes_;
    values_.insert_or_assign(key, value);
  }

  void RemoveKey(const VXString& key) override {
    PreDirty(this);
    ++changes_;
    values_.erase(key);
  }

  void Clear() override {
    PreDirty(this);
    ++changes_;
    values_.clear();
  }

  void CopyFrom(const IPreflightRuleData* source) override {
    // Copying from itself must stop here, since Clear would empty the source before its keys are
    // read.
    if (source == this) return;
    PreDirty(this);
    // With three keys in the source the count rises by four: one for Clear and one for each
    // SetValue into the emptied map. A null source leaves the map empty.
    Clear();
    if (!source) return;
    N4Vector<VXString> keys;
    source->GetKeys(keys);
    for (const auto& key : keys) {
      ScriptData value;
      source->GetValue(key, ScriptData(), value);
      SetValue(key, value);
    }
  }

  bool IsEqual(const IPreflightRuleData* other) const override {
    if (!other) return false;
    N4Vector<VXString> keys;
    other->GetKeys(keys);
    // Keys are distinct, so equal sizes and a match for each of the other's keys prove the key
    // sets equal without a second pass.
    if (keys.size() != values_.size()) return false;
    for (const auto& key : keys) {
      const auto entry = values_.find(key);
      if (entry == values_.end()) return false;
      ScriptData value;
      other->GetValue(key, ScriptData(), value);
      if (!(value == entry->second)) return false;
    }
    return true;
  }

  uint32_t GetChangeCount() const override { return changes_; }

  // A count or an entry that the stream cannot hold ends the reading, and no half-read entry is kept.
  void ReadWrite(IVXStream& stream) {
    if (!stream.IsLoading()) {
      stream.TransferCount(values_.size());
      for (auto& [key, value] : values_) {
        // Map keys are const, so a copy of the key is streamed.
        VXString written = key;
        written.ReadWrite(stream);
        value.ReadWrite(stream);
      }
      return;
    }
    // Loading counts as one change, however many entries follow.
    ++changes_;
    values_.clear();
    const size_t count = stream.TransferCount(0);
    for (size_t index = 0; index < count && !stream.Failed(); ++index) {
      VXString key;
      ScriptData value;
      key.ReadWrite(stream);
      value.ReadWrite(stream);
      if (stream.Failed()) break;
      values_.insert_or_assign(std::move(key), std::move(value));
    }
  }

 private:
  std::map<VXString, ScriptData> values_;
  uint32_t changes_ = 0;
};

const Implementation<PreflightRuleData> kRuleDataFactory{kPreflightRuleDataImpl};

}  // namespace
