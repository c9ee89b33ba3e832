// The rules that scripts define: their registry on the session, which runs the script-rule folder once, the service
// that offers them to the rule catalogue, their visitor, and the utilities that every rule script object uses.
#include <map>

#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "api/script_rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/script_ids.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "scripting/script_support.h"

namespace scripting {
namespace {

using Function = IPreflightScriptRuleInfo::Function;

class PreflightScriptRuleInfo final : public CVXUnknown<IPreflightScriptRuleInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  WideString GetName() const override { return name_; }
  void SetName(const WideString& name) override { name_ = name; }
  bool IsScriptRule() const override {
    const auto script = Query<IScript>(this);
    return script && script->GetObjectType(ScriptInfo::RequestContext()) == kScriptRuleType;
  }
  void SetObjectTypes(const N4Vector<ObjectTypeID>& types) override { types_ = types; }
  void GetObjectTypes(N4Vector<ObjectTypeID>& types) const override { types = types_; }
  bool HasFunction(Function which) const override { return functions_[Slot(which)] != nullptr; }
  InterfacePtr<IScriptCoreFunctor> GetFunction(Function which) const override { return functions_[Slot(which)]; }
  void SetFunction(Function which, InterfacePtr<IScriptCoreFunctor> function) override {
    functions_[Slot(which)] = std::move(function);
  }

 private:
  static size_t Slot(Function which) { return static_cast<size_t>(which); }

  WideString name_;
  N4Vector<ObjectTypeID> types_;
  std::array<InterfacePtr<IScriptCoreFunctor>, 3> functions_;
};

const Implementation<PreflightScriptRuleInfo> kScriptRuleInfoFactory{kPreflightScriptRuleInfoImpl};

const VXString& ScriptRulesLocationKey() {
  static const VXString kKey("kPreflightScriptRulesLocation", VXString::kTranslateDuringCall);
  return kKey;
}

InterfacePtr<IPreflightRuleManager> Catalogue() {
  const auto manager = QuerySession<IPreflightManager>();
  return manager ? manager->QueryRuleManager() : nullptr;
}

class PreflightScriptRuleManager final : public CVXUnknown<IPreflightScriptRuleManager> {
 public:
  using CVXUnknown::CVXUnknown;

  void Startup() override {
    started_ = true;
    const auto store = QuerySession<IScriptFolderStore>();
    if (!store) return;
    TRFile folder = FileUtils::GetAppFolder()
                        .Child(VXString("ScriptsFolder", VXString::kTranslateDuringCall).Wide())
                        .Child(VXString("kPreflightScriptRulesFolder", VXString::kTranslateDuringCall).Wide());
    store->SetFolder(ScriptRulesLocationKey(), folder);
  }

  void Shutdown() override {
    registry_.clear();
    started_ = false;
  }

  // Every file below the folder runs once; the walker lists a folder met twice through links only once.
  void LoadScriptRules() override {
    if (loaded_ || loading_ || !started_) return;
    loading_ = true;
    const auto store = QuerySession<IScriptFolderStore>();
    const auto services = Services();
    MDirectoryUtility walker;
    if (store) {
      corvel::zfs::ZFile folder(store->GetFolder(ScriptRulesLocationKey(), false));
      if (folder.HasPath() && folder.Exists() && folder.ResolveAlias()) walker.AddPath(folder);
    }
    for (auto item = walker.First(); item && services; item = walker.Next()) {
      if (corvel::zfs::ZFile(*item).IsFolder()) {
        walker.AddPath(*item);
      } else if (const auto runner = services->QueryRunnerForFile(*item)) {
        runner->ExecuteFile(*item);
      }
    }
    loading_ = false;
    loaded_ = true;
    if (const auto catalogue = Catalogue()) catalogue->RefreshRuleService(kPreflightScriptRuleServiceClass, {});
  }

  InterfacePtr<IPreflightRuleInfo> RegisterScriptRule(const WideString& name) override {
    if (!loaded_) LoadScriptRules();
    if (const auto found = registry_.find(name); found != registry_.end()) return found->second;
    const auto script = CreateObject<IScript>(kRuleScriptClass);
    const auto application = ApplicationObject();
    if (!script || !application) return nullptr;
    const ScriptInfo::RequestContext context;
    if (const auto link = Query<IScriptParentLink>(script)) link->AttachTo(application, context, true);
    script->SetObjectType(kScriptRuleType, context);
    if (const auto index = Query<IStoredInt>(script)) index->Store(static_cast<int32_t>(registry_.size()));
    const auto info = Query<IPreflightRuleInfo>(script);
    const auto script_info = Query<IPreflightScriptRuleInfo>(script);
    if (!info || !script_info) return nullptr;
    info->SetRuleID(name);
    script_info->SetName(name);
    registry_[name] = info;
    if (!loading_) {
      const auto catalogue = Catalogue();
      if (catalogue && !catalogue->QueryRuleService(name)) {
        catalogue->RefreshRuleService(kPreflightScriptRuleServiceClass, name);
      }
    }
    return info;
  }

  void UnregisterScriptRule(const WideString& name) override { registry_.erase(name); }

  void UnregisterScriptRuleObject(const IPreflightRuleInfo* rule) override {
    std::erase_if(registry_, [rule](const auto& entry) { return entry.second.get() == rule; });
  }

  InterfacePtr<IPreflightRuleInfo> FindScriptRule(const WideString& name) override {
    if (!loaded_) LoadScriptRules();
    const auto found = registry_.find(name);
    return found == registry_.end() ? nullptr : found->second;
  }

  int32_t GetScriptRuleCount() const override { return static_cast<int32_t>(registry_.size()); }

  WideString GetNthScriptRuleName(int32_t index) const override {
    if (index < 0 || index >= GetScriptRuleCount()) return {};
    return std::next(registry_.begin(), index)->first;
  }

  bool IsScriptRule(const WideString& name) const override {
    const auto found = registry_.find(name);
    if (found == registry_.end()) return false;
    const auto info = Query<IPreflightScriptRuleInfo>(found->second);
    return info && info->IsScriptRule();
  }

 private:
  bool started_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  std::map<WideString, InterfacePtr<IPreflightRuleInfo>> registry_;
};

const Implementation<PreflightScriptRuleManager> kScriptRuleManagerFactory{kPreflightScriptRuleManagerImpl};

struct TypeCode {
  ScriptData::Type type;
  ScriptID code;
};

constexpr TypeCode kTypeCodes[] = {
    {ScriptData::Type::kBoolean, ScriptCode("rtBl")},      {ScriptData::Type::kString, ScriptCode("rtSr")},
    {ScriptData::Type::kSmallInteger, ScriptCode("rtSi")}, {ScriptData::Type::kInteger, ScriptCode("rtIn")},
    {ScriptData::Type::kReal, ScriptCode("rtRl")},         {ScriptData::Type::kObject, ScriptCode("rtOb")},
    {ScriptData::Type::kList, ScriptCode("rtLt")},
};

struct StateCode {
  RuleState state;
  ScriptID code;
};

constexpr StateCode kStateCodes[] = {
    {RuleState::kDisabled, ScriptCode("eRDb")},
    {RuleState::kInformation, ScriptCode("eRRi")},
    {RuleState::kWarning, ScriptCode("eRRw")},
    {RuleState::kError, ScriptCode("eREr")},
};

class PreflightRuleScriptUtils final : public CVXUnknown<IPreflightRuleScriptUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IPreflightScriptRuleManager> QueryScriptRuleManager() const override {
    return QuerySession<IPreflightScriptRuleManager>();
  }

  InterfacePtr<IPreflightRuleInfo> RegisterScriptRule(const WideString& name) const override {
    const auto manager = QueryScriptRuleManager();
    return manager ? manager->RegisterScriptRule(name) : nullptr;
  }

  void UnregisterScriptRule(const WideString& name) const override {
    if (const auto manager = QueryScriptRuleManager()) manager->UnregisterScriptRule(name);
  }

  bool IsScriptRule(const WideString& rule_id) const override {
    const auto manager = QueryScriptRuleManager();
    const auto info = manager ? Query<IPreflightScriptRuleInfo>(manager->FindScriptRule(rule_id)) : nullptr;
    return info && info->IsScriptRule();
  }

  InterfacePtr<IScript> QueryRuleScript(const WideString& rule_id, bool built_in) const override {
    if (built_in) return QueryBuiltInRuleScript(rule_id);
    const auto manager = QueryScriptRuleManager();
    const auto registered = manager ? manager->FindScriptRule(rule_id) : nullptr;
    return registered ? Query<IScript>(registered) : nullptr;
  }

  InterfacePtr<IScript> FindRuleScript(const WideString& rule_id) const override {
    if (auto registered = QueryRuleScript(rule_id, false)) return registered;
    return QueryRuleScript(rule_id, true);
  }

  InterfacePtr<IPreflightScriptRuleInfo> QueryScriptRuleInfo(const WideString& name) const override {
    const auto manager = QueryScriptRuleManager();
    return manager ? Query<IPreflightScriptRuleInfo>(manager->FindScriptRule(name)) : nullptr;
  }

  InterfacePtr<IPreflightRuleInfo> CreateScriptRuleInstance(IDataBase* database,
                                                            const WideString& rule_id) const override {
    const auto manager = QueryScriptRuleManager();
    const auto registered = manager ? manager->FindScriptRule(rule_id) : nullptr;
    if (!registered) return nullptr;
    auto instance = CreateObject<IPreflightRuleInfo>(database, kPreflightScriptRuleClass);
    if (instance) instance->CopyFrom(registered.get());
    return instance;
  }

  WideString GetRuleID(AnyInterface object) const override {
    const auto info = Query<IPreflightRuleInfo>(object);
    return info ? info->GetRuleID() : WideString();
  }

  ErrorCode RunScriptFunction(const IScriptCoreFunctor* function, const ScriptData& argument,
                              ScriptData& returned) const override {
    const auto services = Services();
    if (!services) return kFailure;
    VXString error_text;
    return services->CallFunction(function, {{kArgumentParameter, argument}}, returned, error_text);
  }

  InterfacePtr<IScript> CreateRuleDataScript(const IPreflightRuleData& data, const VXString& key,
                                             AnyInterface parent) const override {
    ScriptData value;
    bool found = false;
    data.GetValue(key, ScriptData(), value, &found);
    if (!found) return nullptr;
    const auto services = Services();
    auto proxy =
        services ? services->MakeProxy(ScriptInfo::RequestContext(), kRuleDataScriptClass, kParameterType, parent, 0)
                 : nullptr;
    const auto own = Query<IPreflightRuleData>(proxy);
    if (!own) return nullptr;
    own->SetValue(key, value);
    return proxy;
  }

  ErrorCode RuleDataToScriptList(const IPreflightRuleData& data, ScriptData& list) const override {
    N4Vector<VXString> keys;
    data.GetKeys(keys);
    ScriptData::List objects;
    for (const VXString& key : keys) {
      if (auto parameter = CreateRuleDataScript(data, key, &data)) objects.push_back(ScriptData::Object(parameter));
    }
    list = ScriptData(std::move(objects));
    return kSuccess;
  }

  ErrorCode ScriptListToRuleData(IPreflightRuleData& target, const ScriptData& list) const override {
    ScriptData::List objects;
    if (const ErrorCode code = list.GetObjectList(objects); code != kSuccess) return code;
    for (const ScriptData& object : objects) {
      const auto data = QueryGiven<IPreflightRuleData>(object);
      if (!data) continue;
      const VXString key = data->GetFirstKey();
      ScriptData value;
      data->GetValue(key, ScriptData(), value);
      target.SetValue(key, value);
    }
    return kSuccess;
  }

  ScriptID GetDataTypeEnum(const ScriptData& value) const override {
    for (const TypeCode& entry : kTypeCodes) {
      if (entry.type == value.GetType()) return entry.code;
    }
    return {};
  }
  ScriptData::Type GetDataTypeFromEnum(ScriptID code) const override {
    for (const TypeCode& entry : kTypeCodes) {
      if (entry.code == code) return entry.type;
    }
    return ScriptData::Type::kEmpty;
  }
  ScriptID GetRuleStateEnum(RuleState state) const override {
    for (const StateCode& entry : kStateCodes) {
      if (entry.state == state) return entry.code;
    }
    return {};
  }
  InterfacePtr<IScript> CreateRuleResultScript(AnyInterface parent) const override {
    const auto services = Services();
    return services ? services->MakeProxy(ScriptInfo::RequestContext(), kRuleResultScriptClass, kOutcomeType, parent, 0)
                    : nullptr;
  }

  RuleState GetRuleStateFromEnum(ScriptID code) const override {
    for (const StateCode& entry : kStateCodes) {
      if (entry.code == code) return entry.state;
    }
    return RuleState::kDisabled;
  }

 private:
  // A new object for each lookup, holding a fresh instance's info; its value is the rule's place in the catalogue.
  static InterfacePtr<IScript> QueryBuiltInRuleScript(const WideString& rule_id) {
    const auto catalogue = Catalogue();
    if (!catalogue) return nullptr;
    const auto all = catalogue->GetAllRuleIDs();
    const auto found = std::find(all.begin(), all.end(), rule_id);
    if (found == all.end()) return nullptr;
    const auto fresh = catalogue->CreateRule(rule_id, nullptr);
    const auto services = Services();
    if (!fresh || !services) return nullptr;
    auto proxy = services->MakeProxy(ScriptInfo::RequestContext(), kRuleScriptClass, kBuiltInRuleType,
                                     ApplicationObject(), static_cast<int32_t>(found - all.begin()));
    const auto info = Query<IPreflightRuleInfo>(proxy);
    const auto script_info = Query<IPreflightScriptRuleInfo>(proxy);
    if (!info || !script_info) return nullptr;
    info->CopyFrom(fresh.get());
    script_info->SetName(rule_id);
    return proxy;
  }
};

const Implementation<PreflightRuleScriptUtils> kRuleScriptUtilsFactory{kPreflightRuleScriptUtilsImpl};

InterfacePtr<IPreflightScriptRuleManager> ScriptRuleManager() {
  const auto utils = UtilsBoss::QueryUtils<IPreflightRuleScriptUtils>();
  return utils ? utils->QueryScriptRuleManager() : nullptr;
}

class PreflightScriptBasedRuleService final : public CVXUnknown<IPreflightRuleService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<WideString> GetRuleIDs() const override {
    N4Vector<WideString> ids;
    const auto manager = ScriptRuleManager();
    if (!manager) return ids;
    manager->LoadScriptRules();
    for (int32_t index = 0; index < manager->GetScriptRuleCount(); ++index) {
      ids.push_back(manager->GetNthScriptRuleName(index));
    }
    return ids;
  }
  // Script rules belong to no category.
  VXString GetRuleCategory(const WideString&) const override { return {}; }
  VXString GetRuleOrderCode(const WideString&) const override { return {}; }
  InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightRuleScriptUtils>();
    return utils ? utils->CreateScriptRuleInstance(database, rule_id) : nullptr;
  }
};

const Implementation<PreflightScriptBasedRuleService> kScriptRuleServiceFactory{kPreflightScriptBasedRuleServiceImpl};

// A script rule asks for the object types its script named and records nothing: the functions a script gave it are
// kept for other components and never called here.
class PreflightScriptRuleVisitor final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetInterestClasses() const override {
    N4Vector<ObjectTypeID> types;
    if (const auto info = ScriptRuleInfo()) info->GetObjectTypes(types);
    return types;
  }
  void Visit(IPreflightVisitInfo&) override {}
  void AggregateResults(IPreflightProcess&, const N4Vector<uint32_t>&, IPreflightAggregatedResults&,
                        uint32_t) override {}
  void UpdateRuleData() override {}
  ErrorCode ValidateRuleData(const VXString&, const ScriptData&) const override { return kSuccess; }

 private:
  // Looked up once, on first use, when the instance's info holds its rule ID.
  InterfacePtr<IPreflightScriptRuleInfo> ScriptRuleInfo() const {
    if (!looked_up_) {
      looked_up_ = true;
      const auto own = Query<IPreflightRuleInfo>(this);
      const auto utils = UtilsBoss::QueryUtils<IPreflightRuleScriptUtils>();
      if (own && utils) info_ = utils->QueryScriptRuleInfo(own->GetRuleID());
    }
    return info_;
  }

  mutable bool looked_up_ = false;
  mutable InterfacePtr<IPreflightScriptRuleInfo> info_;
};

const Implementation<PreflightScriptRuleVisitor> kScriptRuleVisitorFactory{kPreflightScriptRuleVisitorImpl};

}  // namespace
}  // namespace scripting
