// Rules as script objects: the rules the application knows (built-in and script rules), and the rule instances of a
// profile. Both share the five properties of every rule; on an instance each change is one undoable command.
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/plug_in_ids.h"
#include "api/profile_command_ids.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "api/script_rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/script_ids.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "scripting/script_support.h"

namespace scripting {
namespace {

InterfacePtr<IPreflightRuleScriptUtils> RuleScriptUtils() { return UtilsBoss::QueryUtils<IPreflightRuleScriptUtils>(); }

InterfacePtr<IPreflightRuleInfo> RuleInfoOf(const IScript& target) { return Query<IPreflightRuleInfo>(&target); }

// A rule of the application: found again by its rule ID, and never deleted.
class PreflightRuleScript final : public CProxyScript {
 public:
  using CProxyScript::CProxyScript;

  IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const override {
    const auto application = ApplicationObject();
    return application ? application->GetDataBase(context) : nullptr;
  }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext& context) const override {
    const auto info = Query<IPreflightRuleInfo>(this);
    return {ScriptData(info ? info->GetRuleID() : WideString()), GetObjectType(context), kFormName};
  }
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const override {
    const auto application = ApplicationObject();
    return application ? application->QueryInterface(iid) : nullptr;
  }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override { return false; }
};

const Implementation<PreflightRuleScript> kRuleScriptFactory{kPreflightRuleScriptImpl};

// The script object on every rule instance of a profile. Its type follows the script rule registry.
class PreflightRuleInstanceScript final : public CScript {
 public:
  using CScript::CScript;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override {
    const auto info = Query<IPreflightRuleInfo>(this);
    const auto utils = RuleScriptUtils();
    return info && utils && utils->IsScriptRule(info->GetRuleID()) ? kScriptInstanceType : kBuiltInInstanceType;
  }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const override {
    const auto info = Query<IPreflightRuleInfo>(this);
    const auto owner = info ? info->QueryOwnerProfile() : nullptr;
    return owner ? owner->QueryInterface(iid) : nullptr;
  }
  // The type is worked out on each call; nothing of its own is stored.
  void ReadWrite(IVXStream&) = delete;
};

const Implementation<PreflightRuleInstanceScript> kRuleInstanceScriptFactory{kPreflightRuleInstanceScriptImpl};

// A command that changes the whole rule info of a profile's rule, found by its current rule ID; nil for a rule that
// belongs to no profile.
InterfacePtr<ICommand> BuildChangeRuleInfoCmd(const IPreflightRuleInfo& rule) {
  const auto owner = rule.QueryOwnerProfile();
  if (!owner) return nullptr;
  auto command = CmdUtils::CreateCommand(kChangeProfileRuleInfoCmdClass);
  const auto profile = Query<IStoredRef>(command);
  const auto rule_id = Query<IStoredWideString>(command);
  const auto copy = Query<IPreflightRuleInfo>(command);
  if (!profile || !rule_id || !copy) return nullptr;
  profile->Store(GetUIDRef(owner));
  rule_id->Store(rule.GetRuleID());
  copy->CopyFrom(&rule);
  return command;
}

// Whether another rule of the rule's profile has the ID. Later changes find rules by ID, so two rules of one ID
// would be changed and removed in each other's place.
bool AnotherRuleHolds(const IPreflightRuleInfo& rule, const WideString& rule_id) {
  const auto owner = rule.QueryOwnerProfile();
  const auto rules = Query<IPreflightProfileRules>(owner);
  if (!rules) return false;
  for (int32_t index = 0; index < rules->GetRuleCount(); ++index) {
    const auto other = rules->QueryNthRule(index);
    if (other && other.get() != &rule && other->GetRuleID() == rule_id) return true;
  }
  return false;
}

// The methods 'crel' and 'delo' and the properties that every rule object carries.
class PreflightBaseRuleScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    if (method == kDiscardMethod) return DeleteRule(request, target);
    if (method == kCreateMethod) return CreateRule(request, target, method);
    return RepresentScriptProvider::HandleMethod(method, request, target);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    if (property == kIDProperty) return AccessID(property, request, target);
    if (property == kNameProperty) return AccessRuleID(property, request, target);
    if (property == kDescriptionProperty) return AccessDescription(request, target);
    if (property == kStateProperty) return AccessState(request, target);
    if (property == kMarkedProperty) return AccessFlag(request, target);
    return RepresentScriptProvider::AccessProperty(property, request, target);
  }

  ErrorCode AccessID(ScriptID property, IScriptRequestData& request, IScript& target) override {
    return AccessRuleID(property, request, target);
  }

 protected:
  static N4Vector<ScriptRoute> RuleProperties(ScriptID type) {
    return {{type, kIDProperty, Kind::kProperty},          {type, kNameProperty, Kind::kProperty},
            {type, kDescriptionProperty, Kind::kProperty}, {type, kStateProperty, Kind::kProperty},
            {type, kMarkedProperty, Kind::kProperty},      {type, kDiscardMethod, Kind::kMethod}};
  }

  virtual ErrorCode CreateRule(IScriptRequestData& request, IScript& parent, ScriptID method) = 0;
  virtual ErrorCode DeleteRule(IScriptRequestData& request, IScript& target) = 0;

  // Reads the 'ID  ' parameter of 'crel': empty when absent, an invalid-parameter report when it is no string.
  static ErrorCode ReadNewRuleID(IScriptRequestData& request, WideString& rule_id) {
    ScriptData value;
    if (request.ReadParameter(kIDProperty, value) != kSuccess) return kSuccess;
    if (value.GetWideString(rule_id) != kSuccess) {
      return Reporter()->ReportInvalidParameter(request, kIDProperty, kScriptInvalidParameterError);
    }
    return kSuccess;
  }

 private:
  static ErrorCode AccessRuleID(ScriptID property, IScriptRequestData& request, IScript& target) {
    const auto info = RuleInfoOf(target);
    if (!info) return kScriptUnavailableError;
    if (request.IsRead()) {
      if (property == kIDProperty) {
        request.AddResult(&target, property, ScriptData(info->GetRuleID()));
      } else {
        request.AddResult(&target, property, ScriptData(VXString(info->GetRuleID())));
      }
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    if (property == kNameProperty) return Reporter()->ReportReadOnly(request, property);
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, kIDProperty, value); code != kSuccess) return code;
    WideString rule_id;
    if (value.GetWideString(rule_id) != kSuccess) {
      return Reporter()->ReportInvalidParameter(request, kIDProperty, kScriptInvalidParameterError);
    }
    if (const auto command = BuildChangeRuleInfoCmd(*info)) {
      if (AnotherRuleHolds(*info, rule_id)) return kRuleAlreadyInProfileError;
      Query<IPreflightRuleInfo>(command)->SetRuleID(rule_id);
      return CmdUtils::ProcessCommand(*command);
    }
    info->SetRuleID(rule_id);
    if (const auto script_info = Query<IPreflightScriptRuleInfo>(&target)) script_info->SetName(rule_id);
    return kSuccess;
  }

  static ErrorCode AccessDescription(IScriptRequestData& request, IScript& target) {
    const auto info = RuleInfoOf(target);
    if (!info) return kScriptUnavailableError;
    if (request.IsRead()) {
      const VXString description = info->GetDescription();
      request.AddResult(&target, kDescriptionProperty,
                        ScriptData(IsTransferRunning() ? description : Shown(description)));
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, kDescriptionProperty, value); code != kSuccess) return code;
    VXString description;
    if (value.GetVXString(description) != kSuccess) {
      return Reporter()->ReportInvalidParameter(request, kDescriptionProperty, kScriptInvalidParameterError);
    }
    if (IsDefaultProfile(info->QueryOwnerProfile().get())) return kDefaultProfileChangeError;
    if (const auto command = BuildChangeRuleInfoCmd(*info)) {
      Query<IPreflightRuleInfo>(command)->SetDescription(description);
      return CmdUtils::ProcessCommand(*command);
    }
    info->SetDescription(description);
    return kSuccess;
  }

  // A value that is no enumeration disables the rule.
  static ErrorCode AccessState(IScriptRequestData& request, IScript& target) {
    const auto info = RuleInfoOf(target);
    const auto utils = RuleScriptUtils();
    if (!info || !utils) return kScriptUnavailableError;
    if (request.IsRead()) {
      request.AddResult(&target, kStateProperty, ScriptData(utils->GetRuleStateEnum(info->GetRuleState())));
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, kStateProperty, value); code != kSuccess) return code;
    ScriptID code;
    if (value.GetEnumeration(code) != kSuccess) code = ScriptID();
    if (IsDefaultProfile(info->QueryOwnerProfile().get())) return kDefaultProfileChangeError;
    const auto command = BuildChangeRuleInfoCmd(*info);
    if (!command) return kSuccess;
    Query<IPreflightRuleInfo>(command)->SetRuleState(utils->GetRuleStateFromEnum(code));
    return CmdUtils::ProcessCommand(*command);
  }

  static ErrorCode AccessFlag(IScriptRequestData& request, IScript& target) {
    const auto info = RuleInfoOf(target);
    if (!info) return kScriptUnavailableError;
    if (request.IsRead()) {
      request.AddResult(&target, kMarkedProperty, ScriptData(info->GetFlag()));
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, kMarkedProperty, value); code != kSuccess) return code;
    bool flag = false;
    if (value.GetBoolean(flag) != kSuccess) {
      return Reporter()->ReportInvalidParameter(request, kMarkedProperty, kScriptInvalidParameterError);
    }
    const auto command = BuildChangeRuleInfoCmd(*info);
    if (!command) return kSuccess;
    Query<IPreflightRuleInfo>(command)->SetFlag(flag);
    return CmdUtils::ProcessCommand(*command);
  }
};

// The rule IDs of a kind of rule of the application.
N4Vector<WideString> RuleIDsOfType(ScriptID type) {
  N4Vector<WideString> ids;
  if (type == kBuiltInRuleType) {
    for (const auto& service : QueryProviders<IPreflightRuleService>(kPreflightRuleService)) {
      if (GetClass(service) == kPreflightRuleServiceClass) return service->GetRuleIDs();
    }
  } else if (type == kScriptRuleType) {
    const auto utils = RuleScriptUtils();
    const auto manager = utils ? utils->QueryScriptRuleManager() : nullptr;
    for (int32_t index = 0; manager && index < manager->GetScriptRuleCount(); ++index) {
      ids.push_back(manager->GetNthScriptRuleName(index));
    }
  }
  return ids;
}

struct FunctionProperty {
  ScriptID property;
  IPreflightScriptRuleInfo::Function function;
};

constexpr FunctionProperty kFunctionProperties[] = {
    {kCheckFunctionProperty, IPreflightScriptRuleInfo::Function::kCheck},
    {kExtraFunctionProperty, IPreflightScriptRuleInfo::Function::kFp},
    {kUIFunctionProperty, IPreflightScriptRuleInfo::Function::kUI},
};

InterfacePtr<IPreflightObjectModel> ObjectModel() {
  const auto utils = Utils();
  return utils ? utils->QueryObjectModel() : nullptr;
}

class PreflightRuleScriptProvider final : public PreflightBaseRuleScriptProvider {
 public:
  using PreflightBaseRuleScriptProvider::PreflightBaseRuleScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    N4Vector<ScriptRoute> routes{{kApplicationScriptType, kBuiltInRuleType, Kind::kCollection},
                                 {kApplicationScriptType, kScriptRuleType, Kind::kCollection}};
    for (const ScriptID type : {kBuiltInRuleType, kScriptRuleType}) {
      for (const ScriptRoute& route : RuleProperties(type)) routes.push_back(route);
      routes.push_back({type, kVisitedTypesProperty, Kind::kProperty});
      for (const FunctionProperty& entry : kFunctionProperties)
        routes.push_back({type, entry.property, Kind::kProperty});
    }
    return routes;
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    if (property == kVisitedTypesProperty) return AccessObjectTypes(request, target);
    for (const FunctionProperty& entry : kFunctionProperties) {
      if (entry.property == property) return AccessFunction(entry, request, target);
    }
    return PreflightBaseRuleScriptProvider::AccessProperty(property, request, target);
  }

  int32_t GetNumObjects(IScriptRequestData& request, IScript&) override {
    return static_cast<int32_t>(RuleIDsOfType(request.GetRequestedType()).size());
  }

  ErrorCode AppendNthObject(IScriptRequestData& request, IScript&, int32_t n, ScriptList& out) override {
    const auto ids = RuleIDsOfType(request.GetRequestedType());
    if (n >= 0 && n < static_cast<int32_t>(ids.size())) {
      if (auto script = RuleScriptUtils()->FindRuleScript(ids[n])) out.push_back(std::move(script));
    }
    return kSuccess;
  }

  ErrorCode AppendAllObjects(IScriptRequestData& request, IScript&, ScriptList& out) override {
    const auto utils = RuleScriptUtils();
    for (const WideString& rule_id : RuleIDsOfType(request.GetRequestedType())) {
      if (auto script = utils->FindRuleScript(rule_id)) out.push_back(std::move(script));
    }
    return kSuccess;
  }

  ErrorCode GetObjectByName(IScriptRequestData& request, IScript& parent) override {
    WideString name;
    if (const ErrorCode code = request.GetLookupKey().GetWideString(name); code != kSuccess) return code;
    request.AddResult(&parent, request.GetElementRecord().id,
                      ScriptData::Object(RuleScriptUtils()->FindRuleScript(name)));
    return kSuccess;
  }

  int32_t GetObjectIndex(IScriptRequestData& request, IScript&, const IScript& object) override {
    const auto info = Query<IPreflightRuleInfo>(&object);
    if (!info) return -1;
    const auto ids = RuleIDsOfType(request.GetRequestedType());
    const auto found = std::find(ids.begin(), ids.end(), info->GetRuleID());
    return found == ids.end() ? -1 : static_cast<int32_t>(found - ids.begin());
  }

 protected:
  ErrorCode CreateRule(IScriptRequestData& request, IScript& parent, ScriptID method) override {
    WideString name;
    if (const ErrorCode code = ReadNewRuleID(request, name); code != kSuccess) return code;
    const auto info = RuleScriptUtils()->RegisterScriptRule(name);
    if (!info) return kFailure;
    request.AddResult(&parent, method, ScriptData::Object(Query<IScript>(info)));
    return kSuccess;
  }

  // The registration of this very object goes, under whatever name it was registered: a rename through 'ID  '
  // leaves the registry's name as it was.
  ErrorCode DeleteRule(IScriptRequestData&, IScript& target) override {
    const auto info = RuleInfoOf(target);
    if (!info) return kScriptUnavailableError;
    const auto script_info = Query<IPreflightScriptRuleInfo>(&target);
    if (!script_info || !script_info->IsScriptRule()) return kScriptMissingParameterError;
    if (const auto manager = RuleScriptUtils()->QueryScriptRuleManager())
      manager->UnregisterScriptRuleObject(info.get());
    return kSuccess;
  }

 private:
  static ErrorCode AccessObjectTypes(IScriptRequestData& request, IScript& target) {
    const auto script_info = Query<IPreflightScriptRuleInfo>(&target);
    const auto model = ObjectModel();
    if (!RuleInfoOf(target) || !script_info || !model) return kScriptUnavailableError;
    if (request.IsRead()) {
      N4Vector<ObjectTypeID> types;
      script_info->GetObjectTypes(types);
      ScriptData::List names;
      for (const ObjectTypeID type : types) names.emplace_back(model->GetTypeName(type));
      request.AddResult(&target, kVisitedTypesProperty, ScriptData(std::move(names)));
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    if (!script_info->IsScriptRule()) return Reporter()->ReportReadOnly(request, kVisitedTypesProperty);
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, kVisitedTypesProperty, value); code != kSuccess) return code;
    ScriptData::List given;
    value.GetList(given);
    N4Vector<ObjectTypeID> types;
    for (const ScriptData& element : given) {
      VXString name;
      if (element.GetType() != ScriptData::Type::kString || element.GetVXString(name) != kSuccess) continue;
      if (const ObjectTypeID type = model->GetTypeByName(name.Wide()); type != kInvalidObjectType)
        types.push_back(type);
    }
    script_info->SetObjectTypes(types);
    return kSuccess;
  }

  static ErrorCode AccessFunction(const FunctionProperty& entry, IScriptRequestData& request, IScript& target) {
    const auto script_info = Query<IPreflightScriptRuleInfo>(&target);
    if (!RuleInfoOf(target) || !script_info || !script_info->IsScriptRule()) return kScriptUnavailableError;
    if (request.IsRead()) {
      request.AddResult(&target, entry.property, ScriptData::Function(script_info->GetFunction(entry.function)));
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    ScriptData value;
    if (const ErrorCode code = ReadRequired(request, entry.property, value); code != kSuccess) return code;
    auto function = value.QueryFunction();
    if (!function) return Reporter()->ReportInvalidParameter(request, entry.property, kScriptInvalidParameterError);
    script_info->SetFunction(entry.function, std::move(function));
    return kSuccess;
  }
};

const Implementation<PreflightRuleScriptProvider> kRuleProviderFactory{kPreflightRuleScriptProviderImpl};

InterfacePtr<IPreflightProfile> ProfileOf(const IScript& parent) { return Query<IPreflightProfile>(&parent); }

// The profile's rules of the requested kind, in profile order.
N4Vector<InterfacePtr<IPreflightRuleInfo>> CollectProfileRules(const IScript& parent, ScriptID type) {
  N4Vector<InterfacePtr<IPreflightRuleInfo>> listed;
  const auto rules = Query<IPreflightProfileRules>(&parent);
  const auto utils = RuleScriptUtils();
  if (!rules || !utils) return listed;
  for (int32_t index = 0; index < rules->GetRuleCount(); ++index) {
    auto rule = rules->QueryNthRule(index);
    if (!rule) continue;
    const bool script_rule = utils->IsScriptRule(rule->GetRuleID());
    if (type == kAnyInstanceType || (type == kScriptInstanceType && script_rule) ||
        (type == kBuiltInInstanceType && !script_rule)) {
      listed.push_back(std::move(rule));
    }
  }
  return listed;
}

class PreflightRuleInstanceScriptProvider final : public PreflightBaseRuleScriptProvider {
 public:
  using PreflightBaseRuleScriptProvider::PreflightBaseRuleScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    N4Vector<ScriptRoute> routes;
    for (const ScriptID type : {kBuiltInInstanceType, kScriptInstanceType, kAnyInstanceType}) {
      routes.push_back({kProfileType, type, Kind::kCollection});
      for (const ScriptRoute& route : RuleProperties(type)) routes.push_back(route);
    }
    return routes;
  }

  int32_t GetNumObjects(IScriptRequestData& request, IScript& parent) override {
    return static_cast<int32_t>(CollectProfileRules(parent, request.GetRequestedType()).size());
  }

  ErrorCode AppendNthObject(IScriptRequestData& request, IScript& parent, int32_t n, ScriptList& out) override {
    const auto rules = CollectProfileRules(parent, request.GetRequestedType());
    if (n >= 0 && n < static_cast<int32_t>(rules.size())) {
      if (auto script = Query<IScript>(rules[n])) out.push_back(std::move(script));
    }
    return kSuccess;
  }

  ErrorCode AppendAllObjects(IScriptRequestData& request, IScript& parent, ScriptList& out) override {
    for (const auto& rule : CollectProfileRules(parent, request.GetRequestedType())) {
      if (auto script = Query<IScript>(rule)) out.push_back(std::move(script));
    }
    return kSuccess;
  }

  // Finds any kind of rule, whatever kind the request names.
  ErrorCode GetObjectByName(IScriptRequestData& request, IScript& parent) override {
    VXString name;
    if (const ErrorCode code = request.GetLookupKey().GetVXString(name); code != kSuccess) return code;
    const auto rules = Query<IPreflightProfileRules>(&parent);
    const int32_t index = rules ? rules->GetRuleIndexByID(name.Wide()) : -1;
    if (index < 0) return kRuleNotInProfileError;
    request.AddResult(&parent, request.GetElementRecord().id,
                      ScriptData::Object(Query<IScript>(rules->QueryNthRule(index))));
    return kSuccess;
  }

  int32_t GetObjectIndex(IScriptRequestData& request, IScript& parent, const IScript& object) override {
    const auto info = Query<IPreflightRuleInfo>(&object);
    if (!info) return -1;
    const auto rules = CollectProfileRules(parent, request.GetRequestedType());
    for (size_t index = 0; index < rules.size(); ++index) {
      if (rules[index].get() == info.get()) return static_cast<int32_t>(index);
    }
    return -1;
  }

 protected:
  ErrorCode CreateRule(IScriptRequestData& request, IScript& parent, ScriptID method) override {
    const auto profile = ProfileOf(parent);
    if (IsDefaultProfile(profile.get())) return kDefaultProfileChangeError;
    WideString rule_id;
    if (const ErrorCode code = ReadNewRuleID(request, rule_id); code != kSuccess) return code;
    const auto command = CmdUtils::CreateCommand(kAddProfileRuleCmdClass);
    const auto target = Query<IStoredRef>(command);
    const auto id = Query<IStoredWideString>(command);
    if (!target || !id) return kFailure;
    target->Store(GetUIDRef(profile));
    id->Store(rule_id);
    const ErrorCode result = CmdUtils::ProcessCommand(*command);
    if (result != kSuccess || !command->GetItemList() || command->GetItemList()->IsEmpty()) return result;
    const UIDList& added = *command->GetItemList();
    request.AddResult(&parent, method, ScriptData::Object(Query<IScript>(added.GetDataBase(), added.First())));
    return kSuccess;
  }

  // The command reads an empty rule ID as every rule of the profile, which is not what removing one rule means.
  ErrorCode DeleteRule(IScriptRequestData&, IScript& target) override {
    const auto info = RuleInfoOf(target);
    if (!info) return kScriptUnavailableError;
    const auto owner = info->QueryOwnerProfile();
    if (IsDefaultProfile(owner.get())) return kDefaultProfileChangeError;
    if (info->GetRuleID().empty()) return kRuleNotInProfileError;
    const auto command = CmdUtils::CreateCommand(kRemoveProfileRuleCmdClass);
    const auto profile = Query<IStoredRef>(command);
    const auto id = Query<IStoredWideString>(command);
    if (!profile || !id) return kFailure;
    profile->Store(GetUIDRef(owner));
    id->Store(info->GetRuleID());
    return CmdUtils::ProcessCommand(*command);
  }
};

const Implementation<PreflightRuleInstanceScriptProvider> kRuleInstanceProviderFactory{
    kPreflightRuleInstanceScriptProviderImpl};

}  // namespace
}  // namespace scripting
