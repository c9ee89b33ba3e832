// The parameters of a rule instance as script objects, and the outcome object of a rule. A parameter object holds a
// copy of one key and its value; a change is converted, validated by the rule and written by one command.
#include <cmath>

#include "api/profile_command_ids.h"
#include "api/rule_data.h"
#include "api/rule_visitor.h"
#include "api/script_rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/script_ids.h"
#include "host/api/value_holders.h"
#include "scripting/script_support.h"

namespace scripting {
namespace {

using Type = ScriptData::Type;

// Exposes the parameters of a rule instance to scripts, and one outcome object per rule. The
// parameter provider reads keys and values through the rule data of its target, which is the rule
// for collection calls and the parameter object's own copy for property calls. A changed value
// goes through type conversion, the rule's own validation and a single command that writes it to
// the profile. A parameter object is built with its rule as parent, and it reaches that parent
// again to validate and write, so it counts as deleted when the link or the parent is gone. The
// outcome provider hands out its object but refuses the code and text properties.
InterfacePtr<IPreflightRuleScriptUtils> RuleScriptUtils() { return UtilsBoss::QueryUtils<IPreflightRuleScriptUtils>(); }

// A proxy that counts as deleted once its parent is.
class ChildOfRuleScript : public CProxyScript {
 public:
  using CProxyScript::CProxyScript;

  // The parent is asked for through IStillAlive, so a missing link and a link whose parent no
  // longer answers both count as deleted.
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override {
    const auto link = Query<IScriptParentLink>(this);
    return !link || !link->QueryLinkedParent(IStillAlive::kIID);
  }
};

// Script side of one parameter. It keeps no state of its own in this class: the key and value sit
// in the IPreflightRuleData interface of the same object.
class PreflightRuleDataScript final : public ChildOfRuleScript {
 public:
  using ChildOfRuleScript::ChildOfRuleScript;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kParameterType; }
  // The type is fixed by the class, so a request to change it is ignored.
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  // A parameter is located by name, and the name is its key. Without rule data the locator carries
  // an empty name instead of failing.
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext&) const override {
    const auto data = Query<IPreflightRuleData>(this);
    return {ScriptData(data ? data->GetFirstKey() : VXString()), kParameterType, kFormName};
  }
};

const Implementation<PreflightRuleDataScript> kRuleDataScriptFactory{kPreflightRuleDataScriptImpl};

// Script side of a rule's outcome. It holds nothing of its own, so what identifies it comes from
// the parent rule.
class PreflightRuleResultScript final : public ChildOfRuleScript {
 public:
  using ChildOfRuleScript::ChildOfRuleScript;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kOutcomeType; }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  // The locator borrows the parent rule's ID as its name, which ties each outcome object to its
  // rule. With no parent the name is empty.
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext& context) const override {
    const auto parent = QueryParent(IPreflightRuleInfo::kIID, context).DownCast<IPreflightRuleInfo>();
    return {ScriptData(parent ? parent->GetRuleID() : WideString()), kOutcomeType, kFormName};
  }
};

const Implementation<PreflightRuleResultScript> kRuleResultScriptFactory{kPreflightRuleResultScriptImpl};

// Adds nothing to the base template; the class exists so that the interface has an implementation
// to register.
class PreflightScriptRuleResultInfo final : public CVXUnknown<IPreflightScriptRuleResultInfo> {
 public:
  using CVXUnknown::CVXUnknown;
};

const Implementation<PreflightScriptRuleResultInfo> kScriptRuleResultInfoFactory{kPreflightScriptRuleResultInfoImpl};

// Brings a value to a parameter's type where a number can be had; every other combination is left to the rule.
ErrorCode ConvertRuleDataValue(ScriptData& value, Type target) {
  // A value that already has the right type passes through untouched, so the branches below deal
  // with real mismatches only.
  if (value.GetType() == target) return kSuccess;
  if (target == Type::kReal) {
    int32_t whole = 0;
    // GetInt32 answers with an error code, so a non-zero result means failure here. A text or a
    // boolean offered for a real parameter ends in the invalid parameter error.
    if ((value.GetType() != Type::kInteger && value.GetType() != Type::kSmallInteger) || value.GetInt32(whole)) {
      return kScriptInvalidParameterError;
    }
    // An integer 3 given for a real parameter becomes 3.0.
    value = ScriptData(static_cast<VXReal>(whole));
    return kSuccess;
  }
  if (target == Type::kInteger) {
    VXReal real = 0;
    if (value.GetType() != Type::kReal || value.GetVXReal(real) != kSuccess) return kScriptInvalidParameterError;
    // Below the range, or no number at all, has no 32-bit value either.
    if (std::isnan(real) || real > 2147483647.0 || real < -2147483648.0) return kScriptOutOfRangeError;
    // Truncation goes towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    value = ScriptData(static_cast<int32_t>(std::trunc(real)));
    return kSuccess;
  }
  // Reached for targets other than real and integer. The value keeps its own type, so
  // ValidateRuleData is what decides whether a mismatch is accepted.
  return kSuccess;
}

// An out-of-range error goes back unchanged, so a script can tell it from a wrong type. Any other
// conversion error is reported against the value property.
ErrorCode ConversionFailure(IScriptRequestData& request, ErrorCode code) {
  if (code == kScriptOutOfRangeError) return code;
  return Reporter()->ReportInvalidParameter(request, kValueProperty, kScriptInvalidParameterError);
}

// Writes the one key into the profile's rule through the rule data command. Its result is not passed on: the values
// were validated before.
void WriteThroughCommand(const IPreflightRuleInfo& rule, const IPreflightRuleData& values) {
  const auto command = CmdUtils::CreateCommand(kChangeProfileRuleDataCmdClass);
  const auto profile = Query<IStoredRef>(command);
  const auto rule_id = Query<IStoredWideString>(command);
  const auto data = Query<IPreflightRuleData>(command);
  // The command is processed only when it offers all three places to fill: the profile, the rule
  // ID and the data.
  if (!profile || !rule_id || !data) return;
  // The command names its target by profile reference and rule ID rather than by pointer, and all
  // of it must be stored before ProcessCommand runs.
  profile->Store(GetUIDRef(rule.QueryOwnerProfile()));
  rule_id->Store(rule.GetRuleID());
  data->CopyFrom(&values);
  CmdUtils::ProcessCommand(*command);
}

// Serves two kinds of target: rule instances, which own the collection and the set method, and
// parameter objects, which own the properties.
class PreflightRuleDataScriptProvider final : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    N4Vector<ScriptRoute> routes{
        {kParameterType, kIDProperty, Kind::kProperty},        {kParameterType, kNameProperty, Kind::kProperty},
        {kParameterType, kValueTypeProperty, Kind::kProperty}, {kParameterType, kValueProperty, Kind::kProperty},
        {kParameterType, kDiscardMethod, Kind::kMethod},
    };
    // Built-in and script-defined instances get the same parameter collection and the same set
    // method.
    for (const ScriptID type : {kBuiltInInstanceType, kScriptInstanceType}) {
      routes.push_back({type, kParameterType, Kind::kCollection});
      routes.push_back({type, kSetParameterMethod, Kind::kMethod});
    }
    return routes;
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    // Creating a parameter and setting one share a path. SetParameter receives the method so that
    // the result is filed under the one that was called.
    if (method == kCreateMethod || method == kSetParameterMethod) return SetParameter(method, request, target);
    // Discarding a parameter succeeds without changing the rule or the object.
    if (method == kDiscardMethod) return kSuccess;
    return RepresentScriptProvider::HandleMethod(method, request, target);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    if (property == kNameProperty) return AccessKey(property, request, target);
    if (property == kValueTypeProperty) return AccessDataType(request, target);
    if (property == kValueProperty) return AccessValue(request, target);
    return RepresentScriptProvider::AccessProperty(property, request, target);
  }

  // The ID of a parameter is its key, so ID and name give the same text and are both read-only.
  ErrorCode AccessID(ScriptID property, IScriptRequestData& request, IScript& target) override {
    return AccessKey(property, request, target);
  }

  // Keys are read afresh on each call, so the count and the positions used by AppendNthObject hold
  // only while the rule's keys stay the same.
  int32_t GetNumObjects(IScriptRequestData&, IScript& parent) override {
    return static_cast<int32_t>(KeysOf(parent).size());
  }

  ErrorCode AppendNthObject(IScriptRequestData&, IScript& parent, int32_t n, ScriptList& out) override {
    const auto keys = KeysOf(parent);
    // Positions start at zero: with three keys, 0 to 2 are valid and 3 is not found.
    if (n < 0 || n >= static_cast<int32_t>(keys.size())) return kScriptNotFoundError;
    // A key for which no object can be made is left out of the list, and the call still succeeds.
    if (auto script = ParameterOf(parent, keys[n])) out.push_back(std::move(script));
    return kSuccess;
  }

  ErrorCode AppendAllObjects(IScriptRequestData&, IScript& parent, ScriptList& out) override {
    for (const VXString& key : KeysOf(parent)) {
      if (auto script = ParameterOf(parent, key)) out.push_back(std::move(script));
    }
    return kSuccess;
  }

  ErrorCode GetObjectByName(IScriptRequestData& request, IScript& parent) override {
    VXString key;
    if (const ErrorCode code = request.GetLookupKey().GetVXString(key); code != kSuccess) return code;
    auto script = ParameterOf(parent, key);
    // An unknown name surfaces here, as a null object from ParameterOf; the key list is not
    // searched beforehand.
    if (!script) return kScriptNotFoundError;
    request.AddResult(&parent, request.GetElementRecord().id, ScriptData::Object(std::move(script)));
    return kSuccess;
  }

 private:
  // A target without rule data yields an empty list, which callers treat as a rule with no
  // parameters.
  static N4Vector<VXString> KeysOf(const IScript& rule) {
    N4Vector<VXString> keys;
    if (const auto data = Query<IPreflightRuleData>(&rule)) data->GetKeys(keys);
    return keys;
  }

  // Builds the object for one key from the rule's data, with the rule as its parent. That parent
  // is what HasBeenDeleted and AccessValue look up later. The result is null when the data or the
  // utilities are missing.
  static InterfacePtr<IScript> ParameterOf(IScript& rule, const VXString& key) {
    const auto data = Query<IPreflightRuleData>(&rule);
    const auto utils = RuleScriptUtils();
    return data && utils ? utils->CreateRuleDataScript(*data, key, &rule) : nullptr;
  }

  // Sets one parameter from a name, a value type and a value. Unlike AccessValue, it lets the rule
  // validate first, so a refused value reaches neither the parameter object nor the profile.
  static ErrorCode SetParameter(ScriptID method, IScriptRequestData& request, IScript& rule) {
    const auto info = Query<IPreflightRuleInfo>(&rule);
    const auto visitor = Query<IPreflightRuleVisitor>(&rule);
    const auto utils = RuleScriptUtils();
    if (!info || !visitor || !utils) return kScriptUnavailableError;
    // The default profile is refused before any argument is read, so a script gets this error even
    // if its arguments are wrong too.
    if (IsDefaultProfile(info->QueryOwnerProfile().get())) return kDefaultProfileChangeError;
    ScriptData given;
    if (const ErrorCode code = ReadRequired(request, kNameProperty, given); code != kSuccess) return code;
    VXString key;
    given.GetVXString(key);
    if (const ErrorCode code = ReadRequired(request, kValueTypeProperty, given); code != kSuccess) return code;
    ScriptID type_code;
    // An argument that is not an enumeration falls back to an empty code, and GetDataTypeFromEnum
    // decides which type that stands for.
    if (given.GetEnumeration(type_code) != kSuccess) type_code = ScriptID();
    const Type type = utils->GetDataTypeFromEnum(type_code);
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, kValueProperty, value); code != kSuccess) return code;
    // The value is brought to the type the script named, not to the type the rule has stored. With
    // real named and 3 given, validation sees 3.0.
    if (const ErrorCode code = ConvertRuleDataValue(value, type); code != kSuccess) {
      return ConversionFailure(request, code);
    }
    const auto parameter = ParameterOf(rule, key);
    if (!parameter) return kScriptNotFoundError;
    if (const ErrorCode code = visitor->ValidateRuleData(key, value); code != kSuccess) return code;
    const auto own = Query<IPreflightRuleData>(parameter);
    // The new object takes the value before the command runs, because the command copies its data
    // from this object.
    own->SetValue(key, value);
    WriteThroughCommand(*info, *own);
    request.AddResult(&rule, method, ScriptData::Object(parameter));
    return kSuccess;
  }

  static ErrorCode AccessKey(ScriptID property, IScriptRequestData& request, IScript& target) {
    const auto data = Query<IPreflightRuleData>(&target);
    if (!data) return kScriptUnavailableError;
    if (request.IsRead()) {
      request.AddResult(&target, property, ScriptData(VXString(data->GetFirstKey().Wide())));
      return kSuccess;
    }
    // A request that is neither a read nor a write has nothing to do and succeeds.
    return request.IsWrite() ? Reporter()->ReportReadOnly(request, property) : kSuccess;
  }

  static ErrorCode AccessDataType(IScriptRequestData& request, IScript& target) {
    const auto data = Query<IPreflightRuleData>(&target);
    if (!data) return kScriptUnavailableError;
    if (request.IsRead()) {
      ScriptData value;
      // The type is derived from the stored value itself, with an empty ScriptData passed as the
      // default.
      data->GetValue(data->GetFirstKey(), ScriptData(), value);
      request.AddResult(&target, kValueTypeProperty, ScriptData(RuleScriptUtils()->GetDataTypeEnum(value)));
      return kSuccess;
    }
    // The value type follows from the value, so writing it directly fails.
    return request.IsWrite() ? kFailure : kSuccess;
  }

  // The object's own copy takes the value before the rule and the profile are asked, and keeps it when they refuse.
  static ErrorCode AccessValue(IScriptRequestData& request, IScript& target) {
    const auto data = Query<IPreflightRuleData>(&target);
    if (!data) return kScriptUnavailableError;
    const VXString key = data->GetFirstKey();
    if (request.IsRead()) {
      ScriptData value;
      data->GetValue(key, ScriptData(), value);
      request.AddResult(&target, kValueProperty, value);
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, kValueProperty, value); code != kSuccess) return code;
    // Here the target type is that of the value already held. If the object holds a real, a script
    // that writes 5 stores 5.0.
    if (const ErrorCode code = ConvertRuleDataValue(value, data->GetType(key)); code != kSuccess) {
      return ConversionFailure(request, code);
    }
    data->SetValue(key, value);
    // The parameter object knows its rule only through the parent link, so the rule is looked up
    // on each write.
    const auto rule = target.QueryParent(IPreflightRuleInfo::kIID, request.GetContext()).DownCast<IPreflightRuleInfo>();
    const auto visitor = Query<IPreflightRuleVisitor>(rule);
    if (!rule || !visitor) return kScriptUnavailableError;
    if (const ErrorCode code = visitor->ValidateRuleData(key, value); code != kSuccess) return code;
    // This test follows validation, so a value that the rule refuses gives the rule's error even
    // in the default profile.
    if (IsDefaultProfile(rule->QueryOwnerProfile().get())) return kDefaultProfileChangeError;
    WriteThroughCommand(*rule, *data);
    return kSuccess;
  }
};

const Implementation<PreflightRuleDataScriptProvider> kRuleDataProviderFactory{kPreflightRuleDataScriptProviderImpl};

// The one outcome object of each rule; what it would tell is not available in this system.
class PreflightRuleResultScriptProvider final : public SingletonScriptProvider {
 public:
  // The singleton definition ties the outcome type to its property and script class, and the base
  // class uses it to serve the property.
  explicit PreflightRuleResultScriptProvider(IBossIdentity* boss) : SingletonScriptProvider(boss) {
    DefineSingleton(kOutcomeType, kOutcomeProperty, kRuleResultScriptClass);
  }

  N4Vector<ScriptRoute> GetRoutes() const override {
    N4Vector<ScriptRoute> routes{{kOutcomeType, kOutcomeCodeProperty, Kind::kProperty},
                                 {kOutcomeType, kOutcomeTextProperty, Kind::kProperty}};
    // Outcomes hang on rules as well as on rule instances, while parameters are offered on
    // instances only.
    for (const ScriptID type : {kBuiltInRuleType, kScriptRuleType, kBuiltInInstanceType, kScriptInstanceType}) {
      routes.push_back({type, kOutcomeProperty, Kind::kProperty});
    }
    return routes;
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    // Code and text are refused for reads and writes alike, before the base class sees them. Other
    // properties, such as the outcome object itself, go to the singleton handling.
    if (property == kOutcomeCodeProperty || property == kOutcomeTextProperty) return kScriptUnavailableError;
    return SingletonScriptProvider::AccessProperty(property, request, target);
  }
};

const Implementation<PreflightRuleResultScriptProvider> kRuleResultProviderFactory{
    kPreflightRuleResultScriptProviderImpl};

}  // namespace
}  // namespace scripting
