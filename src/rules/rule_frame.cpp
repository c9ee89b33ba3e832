/*
 * Reads, repairs and validates rule parameters, and builds the result nodes of the rules. The
 * parameter functions work on the rule data passed to them and keep nothing themselves.
 * RuleResults collects the records once, in its constructor, and its methods then filter or group
 * them and attach nodes to the results tree. A node is filled with its details before it is
 * attached. When the results utilities are missing, the adding methods do nothing, and those that
 * return a node id return 0.
 */
#include "rules/rule_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "host/api/documents.h"

namespace RuleParams {

using Type = ScriptData::Type;

// The found flag decides, not the value that came back, so a stored number equal to the fallback
// is still treated as stored. A real of 2.9 gives 2, -2.9 gives -2, and 3000000000 gives the
// fallback.
int32_t GetIntParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, int32_t fallback) {
  if (!data) return fallback;
  ScriptData value;
  bool found = false;
  data->GetValue(VXString::FromUtf8(key), ScriptData(fallback), value, &found);
  if (!found) return fallback;
  if (value.GetType() == Type::kInteger) {
    int32_t number = fallback;
    value.GetInt32(number);
    return number;
  }
  if (value.GetType() != Type::kReal) return fallback;
  VXReal real = 0;
  value.GetVXReal(real);
  // A script may store any real under an integer key; one that no 32-bit integer can hold keeps the default.
  const VXReal truncated = std::trunc(real);
  // This must precede the cast, since converting a real that does not fit an integer is undefined.
  // The finite test is needed for NaN, for which both comparisons are false.
  if (!std::isfinite(real) || truncated < std::numeric_limits<int32_t>::min() ||
      truncated > std::numeric_limits<int32_t>::max()) {
    return fallback;
  }
  return static_cast<int32_t>(truncated);
}

void SetIntParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, int32_t value) {
  if (data) data->SetValue(VXString::FromUtf8(key), ScriptData(value));
}

// A stored real is replaced, not converted: 3.0 becomes the fallback, although GetIntParam would
// have read it as 3.
void EnsureIntParam(const InterfacePtr<IPreflightRuleData>& data, const char* key, int32_t fallback) {
  if (!data) return;
  const VXString name = VXString::FromUtf8(key);
  if (!data->HasKey(name)) return SetIntParam(data, key, fallback);
  if (data->GetType(name) == Type::kInteger) return;
  // Removal has to come before the set, or it would delete the new value.
  data->RemoveKey(name);
  SetIntParam(data, key, fallback);
}

namespace {

// Widens an integer to a real, so that one set of range checks serves both types. False means that
// the value is no number or could not be read.
bool ReadNumber(const ScriptData& value, VXReal& number) {
  if (value.GetType() == Type::kReal) return value.GetVXReal(number) == kSuccess;
  int32_t integer = 0;
  if (value.GetType() != Type::kInteger || value.GetInt32(integer) != kSuccess) return false;
  number = integer;
  return true;
}

}  // namespace

ErrorCode CheckTypedValue(const InterfacePtr<IPreflightRuleData>& data, const ScriptData& value,
                          const TypedParam& param) {
  if (value.GetType() != param.type) return param.other_types_pass ? kSuccess : kScriptInvalidParameterError;
  VXReal number = 0;
  // A text or a boolean of the right type has no range to check, so it passes.
  if (!ReadNumber(value, number)) return kSuccess;
  // A set of allowed values replaces the range: the minimum, the maximum and the paired keys are
  // then not looked at.
  if (!param.allowed.empty()) {
    return std::ranges::count(param.allowed, static_cast<int32_t>(number)) > 0 ? kSuccess
                                                                               : kScriptInvalidParameterError;
  }
  if (number < param.min - kRealTolerance || number > param.max + kRealTolerance) return kScriptOutOfRangeError;
  // The new value is held against what the other key stores now, so the order of storing matters.
  // To move a pair from 1 and 3 to 5 and 8, the 8 goes first, because a minimum of 5 is refused
  // while the maximum is still 3.
  if (param.at_most && number > GetRealParam(data, param.at_most, 0) + kRealTolerance) return kScriptOutOfRangeError;
  if (param.at_least && number < GetRealParam(data, param.at_least, 0) - kRealTolerance) return kScriptOutOfRangeError;
  return kSuccess;
}

ErrorCode ValidateTypedParam(const InterfacePtr<IPreflightRuleData>& data, const VXString& key, const ScriptData& value,
                             std::span<const TypedParam> params) {
  if (!data || !data->HasKey(key)) return kScriptInvalidParameterError;
  const auto param =
      std::ranges::find_if(params, [&](const TypedParam& p) { return VXString::FromUtf8(p.key) == key; });
  return param == params.end() ? kSuccess : CheckTypedValue(data, value, *param);
}

ErrorCode ValidateKnownName(const VXString& key, std::span<const char* const> names) {
  const bool known = std::ranges::any_of(names, [&](const char* name) { return VXString::FromUtf8(name) == key; });
  return known ? kSuccess : kScriptInvalidParameterError;
}

}  // namespace RuleParams

// The id comes from the rule info on the rule's own component object, and is empty when there is
// none.
WideString BuiltInRule::RuleID() const {
  const auto info = Query<IPreflightRuleInfo>(this);
  return info ? info->GetRuleID() : WideString();
}

// Keeps references to the process and the results tree, so it must not outlive the
// AggregateResults call that creates it.
RuleResults::RuleResults(const BuiltInRule& rule, IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                         IPreflightAggregatedResults& results, uint32_t parent)
    : rule_id_(rule.RuleID()),
      utils_(UtilsBoss::QueryUtils<IPreflightAggregatedResultsUtils>()),
      process_(process),
      results_(results),
      parent_(parent) {
  if (utils_) collected_ = utils_->CollectRecords(process, result_nodes);
}

// Builds a new table at each call and leaves the collected records alone; a caller that needs it
// more than once should hold on to it.
RuleResults::Records RuleResults::Grouped() const {
  return utils_ ? utils_->BuildResultTree(process_, collected_.get(), 0) : nullptr;
}

// Each step needs the one before it, and a failure anywhere ends in the nil id.
PreflightObjectID RuleResults::Document() const {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
  const auto document = manager ? manager->QueryDocument(process_.GetTargetDocumentID()) : nullptr;
  const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  return document && ids ? ids->MakeDocumentID(document) : PreflightObjectID();
}

uint32_t RuleResults::AddCriteria(const VXString& text) {
  return utils_ ? utils_->AddCriteriaNode(results_, parent_, text, rule_id_) : 0;
}

uint32_t RuleResults::AddText(uint32_t under, const VXString& text) {
  const auto node = utils_ ? utils_->CreateTextNode(text, rule_id_) : nullptr;
  return node ? utils_->AddChildNode(results_, under, node.get()) : 0;
}

// `details` runs at most once and before this returns, so it may capture the caller's locals by
// reference. It is not called when there is no node data to fill.
void RuleResults::AddObject(uint32_t under, const IPreflightResultRecord& record, const Details& details) {
  const auto node = utils_ ? utils_->CreateObjectNode(record.GetObjectID()) : nullptr;
  const auto data = Query<IPreflightResultNodeData>(node);
  if (!data) return;
  details(*data);
  utils_->AddChildNode(results_, under, node.get());
}

void RuleResults::AddObject(uint32_t under, const IPreflightResultRecord& record, const VXString& problem,
                            const VXString& fix) {
  AddObject(under, record, [&](IPreflightResultNodeData& data) {
    if (!problem.IsNull()) data.AddDetail(ResultDetailKind::kProblem, problem);
    if (!fix.IsNull()) data.AddDetail(ResultDetailKind::kFix, fix);
  });
}

// Hangs the node directly under the rule's category, so the caller needs no criteria node first.
void RuleResults::AddObjectWithText(const PreflightObjectID& object, const VXString& text, const Details& details) {
  const auto node = utils_ ? utils_->CreateObjectNodeWithText(object, text, rule_id_) : nullptr;
  const auto data = Query<IPreflightResultNodeData>(node);
  if (!data) return;
  details(*data);
  utils_->AddChildNode(results_, parent_, node.get());
}

void RuleResults::AddProblemNodes(const Records& records, RecordKind kind, const char* criteria_text,
                                  const char* problem, const char* fix, uint32_t& criteria, RecordStep step) {
  auto kept = utils_ ? utils_->FilterRecordsByKind(records.get(), kind, false) : nullptr;
  // Leaving before the criteria node is made keeps a heading without problems out of the tree.
  if (!kept) return;
  // An id of 0 means that no heading exists yet. A rule that passes the same variable for two
  // kinds gets one heading, made by whichever call first finds records.
  if (criteria == 0) criteria = AddCriteria(criteria_text);
  if (step) kept = step(kept);
  ForEachRecord(kept.get(), [&](const IPreflightResultRecord& record) { AddObject(criteria, record, problem, fix); });
}

void RuleResults::AddUntested(const Records& records, const VXString& criteria_text) {
  if (utils_) utils_->CreateMissingLinksNode(results_, parent_, records.get(), criteria_text, rule_id_);
}
