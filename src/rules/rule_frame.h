// The frame that every built-in rule shares: its place on the rule's component object, its parameters, and the
// builder with which it hangs its results in the results tree.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "api/object_model.h"
#include "api/profile.h"
#include "api/record_kinds.h"
#include "api/results.h"
#include "api/rule_data.h"
#include "api/rule_visitor.h"
#include "engine/rule_params.h"

// A ratio or quotient counts as above 1 only when it is above this.
inline constexpr VXReal kAboveOne = 1.00000001;

namespace RuleParams {

// The stored integer; a stored real truncated toward zero when it fits a 32-bit integer; else `fallback`.
int32_t GetIntParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, int32_t fallback);
void SetIntParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, int32_t value);
// An integer stays; an absent or mistyped value becomes `fallback`.
void EnsureIntParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, int32_t fallback);

// A parameter as a rule validates the value that a script would store: its type and, for a number, its range or its
// set of values. A bound of a pair (a minimum and a maximum) also holds against the other key's stored real, read as 0
// when the key holds none.
struct TypedParam {
  const char* key;
  ScriptData::Type type;
  VXReal min = -std::numeric_limits<VXReal>::infinity();
  VXReal max = std::numeric_limits<VXReal>::infinity();
  std::span<const int32_t> allowed = {};  // For an enumeration: the only values.
  const char* at_most = nullptr;          // The key whose stored value this one may not pass.
  const char* at_least = nullptr;         // The key whose stored value this one may not fall below.
  bool other_types_pass = false;          // A value of another type is let through; the rule reads it as its default.
};

// kScriptInvalidParameterError for a value of another type or outside its set; kScriptOutOfRangeError for a number
// beyond its bounds by more than kRealTolerance, or beyond the other bound of its pair; else kSuccess.
ErrorCode CheckTypedValue(const InterfacePtr<IPreflightRuleData>& data, const ScriptData& value,
                          const TypedParam& param);
// kScriptInvalidParameterError for a key that the rule data lacks; CheckTypedValue for a listed key. Keys that are
// not listed pass.
ErrorCode ValidateTypedParam(const InterfacePtr<IPreflightRuleData>& data, const VXString& key, const ScriptData& value,
                             std::span<const TypedParam> params);
// kSuccess for one of the rule's parameter names, whatever the data and the value; else kScriptInvalidParameterError.
ErrorCode ValidateKnownName(const VXString& key, std::span<const char* const> names);

}  // namespace RuleParams

// Base of the built-in rules. A rule keeps no state between calls but what it read of its own parameters (see
// KeptParams), and builds its results afresh each time it is asked. A rule without parameters needs neither
// UpdateRuleData nor ValidateRuleData.
class BuiltInRule : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  void UpdateRuleData() override {}
  ErrorCode ValidateRuleData(const VXString&, const ScriptData&) const override { return kSuccess; }

  InterfacePtr<IPreflightRuleData> RuleData() const { return Query<IPreflightRuleData>(this); }
  WideString RuleID() const;
};

// The parameters that a rule's visits read, made by `Params(const InterfacePtr<IPreflightRuleData>&)` from the rule's
// own data: read at the first visit and again only once the data has changed, so that a visit looks no key up by
// name. Get answers what a fresh reading would.
template <class Params>
class KeptParams {
 public:
  const Params& Get(const BuiltInRule& rule) {
    const auto data = rule.RuleData();
    const uint32_t changes = data ? data->GetChangeCount() : 0;
    if (!params_ || data.get() != data_ || changes != changes_) {
      params_.emplace(data);
      data_ = data.get();
      changes_ = changes;
    }
    return *params_;
  }

 private:
  std::optional<Params> params_;
  // Only compared: the data is on the rule's own component object.
  const IPreflightRuleData* data_ = nullptr;
  uint32_t changes_ = 0;
};

// What a rule's AggregateResults works with: its records, the results utilities and the tree. A rule says its
// results through it alone; every node it adds names the rule.
class RuleResults {
 public:
  using Records = InterfacePtr<IPreflightResultRecordTable>;
  // Turns the kept records into those to report; the link rules keep one frame per linked story.
  using RecordStep = Records (*)(const Records&);
  // Adds the problem, requirement, fix and other details of an object node.
  using Details = std::function<void(IPreflightResultNodeData&)>;

  RuleResults(const BuiltInRule& rule, IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
              IPreflightAggregatedResults& results, uint32_t parent);

  explicit operator bool() const { return utils_ != nullptr; }
  // For partitions, formatting and new records; the nodes are added through the frame.
  const IPreflightAggregatedResultsUtils& Utils() const { return *utils_; }

  // Every record of the rule's result nodes, as the visits made them.
  const Records& Collected() const { return collected_; }
  // Each problem once per page item, text range and table area.
  Records Grouped() const;
  // The document that the process checks, for a rule that reports on the document as a whole; nil when it has none.
  PreflightObjectID Document() const;

  // Under the rule's category; its id.
  uint32_t AddCriteria(const VXString& text);
  // A text node under `under`; its id.
  uint32_t AddText(uint32_t under, const VXString& text);
  // An object node under `under` for the record's object, with the object's description and place.
  void AddObject(uint32_t under, const IPreflightResultRecord& record, const Details& details);
  // The same, with the problem and fix when they are not empty.
  void AddObject(uint32_t under, const IPreflightResultRecord& record, const VXString& problem, const VXString& fix);
  // For a rule about the whole document: an object node with this text right under the rule's category.
  void AddObjectWithText(const PreflightObjectID& object, const VXString& text, const Details& details);
  // One object node, with these fixed texts, for each record of `kind`. The criteria node is made at the first
  // record, and `criteria` shares it between calls: it stays 0 when there is nothing to report.
  void AddProblemNodes(const Records& records, RecordKind kind, const char* criteria_text, const char* problem,
                       const char* fix, uint32_t& criteria, RecordStep step = nullptr);
  // Under a criteria node of this text, one node for each object of the records that could not be tested because a
  // link is missing or modified.
  void AddUntested(const Records& records, const VXString& criteria_text);

 private:
  WideString rule_id_;
  InterfacePtr<IPreflightAggregatedResultsUtils> utils_;
  IPreflightProcess& process_;
  IPreflightAggregatedResults& results_;
  uint32_t parent_;
  Records collected_;
};

// Each record of the table, in order.
template <class Visit>
void ForEachRecord(const IPreflightResultRecordTable* records, Visit visit) {
  for (int32_t i = 0; records && i < records->GetCount(); ++i) visit(*records->QueryNth(i));
}
