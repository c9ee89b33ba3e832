// The rules that scripts define, and the helpers that every rule-related script object shares.
#pragma once

#include "api/profile.h"
#include "host/api/database.h"
#include "host/api/scripting.h"

class IPreflightRuleData;

// The provider of kPreflightRuleService that offers the script rules.
inline constexpr ClassID kPreflightScriptRuleServiceClass{80410};
// The object of one script rule instance.
inline constexpr ClassID kPreflightScriptRuleClass{80416};

// What every rule instance's class binds to be a script object: its script object, and the mark that it still
// exists, which its parameter objects ask.
inline constexpr ImplementationID kPreflightRuleInstanceScriptImpl{80435};
inline constexpr auto kPreflightRuleStillAliveImpl = ImplementationID::Named("preflight rule still alive");

// The descriptor of a rule object: its name, the object types a script rule checks and the functions a script gave it.
// The functions are kept and handed back; nothing here calls them.
class IPreflightScriptRuleInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80425};

  virtual WideString GetName() const = 0;
  virtual void SetName(const WideString& name) = 0;
  // Whether the object's own script object is a script rule's.
  virtual bool IsScriptRule() const = 0;
  virtual void SetObjectTypes(const N4Vector<ObjectTypeID>& types) = 0;
  virtual void GetObjectTypes(N4Vector<ObjectTypeID>& types) const = 0;

  enum class Function { kCheck, kFp, kUI };
  virtual bool HasFunction(Function which) const = 0;
  // Nil when none was set.
  virtual InterfacePtr<IScriptCoreFunctor> GetFunction(Function which) const = 0;
  virtual void SetFunction(Function which, InterfacePtr<IScriptCoreFunctor> function) = 0;
};

// On the object of a rule's outcome, which it marks as one: its presence is all that it says.
class IPreflightScriptRuleResultInfo : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IPreflightScriptRuleResultInfo");
};

// The registry of the rules that scripts define, on the session. The scripts of the script-rule folder run once, on
// the first lookup or registration after start-up.
class IPreflightScriptRuleManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80426};

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  virtual void LoadScriptRules() = 0;
  // The rule of that name, made on its first registration.
  virtual InterfacePtr<IPreflightRuleInfo> RegisterScriptRule(const WideString& name) = 0;
  virtual void UnregisterScriptRule(const WideString& name) = 0;
  // Forgets the registration whose rule object is this one, under whatever name it was registered.
  virtual void UnregisterScriptRuleObject(const IPreflightRuleInfo* rule) = 0;
  virtual InterfacePtr<IPreflightRuleInfo> FindScriptRule(const WideString& name) = 0;
  virtual int32_t GetScriptRuleCount() const = 0;
  // Empty outside 0 .. count - 1; in name order.
  virtual WideString GetNthScriptRuleName(int32_t index) const = 0;
  virtual bool IsScriptRule(const WideString& name) const = 0;
};

// A utility.
class IPreflightRuleScriptUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80424};

  virtual InterfacePtr<IPreflightScriptRuleManager> QueryScriptRuleManager() const = 0;
  // The manager's; nil and nothing without a manager.
  virtual InterfacePtr<IPreflightRuleInfo> RegisterScriptRule(const WideString& name) const = 0;
  virtual void UnregisterScriptRule(const WideString& name) const = 0;
  // Loads the script-rule folder first.
  virtual bool IsScriptRule(const WideString& rule_id) const = 0;
  // With `built_in`, a new object of the built-in rule for each call, whose stored value is the rule's place in the
  // sorted catalogue; otherwise the registered script rule's object. Nil for an ID that the one asked lacks.
  virtual InterfacePtr<IScript> QueryRuleScript(const WideString& rule_id, bool built_in) const = 0;
  // The registered script rule's object, else a new object of the built-in rule; nil for an unknown ID.
  virtual InterfacePtr<IScript> FindRuleScript(const WideString& rule_id) const = 0;
  virtual InterfacePtr<IPreflightScriptRuleInfo> QueryScriptRuleInfo(const WideString& name) const = 0;
  // A new instance of a registered script rule in the database; nil for a name that is no script rule.
  virtual InterfacePtr<IPreflightRuleInfo> CreateScriptRuleInstance(IDataBase* database,
                                                                    const WideString& rule_id) const = 0;
  // The rule ID of an object that carries a rule info; empty for any other.
  virtual WideString GetRuleID(AnyInterface object) const = 0;
  // Calls a function that a script gave a rule with the argument under 'pArg'; `returned` receives what it returns.
  // 0, or the error of the call.
  virtual ErrorCode RunScriptFunction(const IScriptCoreFunctor* function, const ScriptData& argument,
                                      ScriptData& returned) const = 0;
  // The parameter object of one key of the rule data, under `parent`; nil when the data lack the key.
  virtual InterfacePtr<IScript> CreateRuleDataScript(const IPreflightRuleData& data, const VXString& key,
                                                     AnyInterface parent) const = 0;
  // A parameter object for each key that has a value, in key order, under the rule data's own object.
  virtual ErrorCode RuleDataToScriptList(const IPreflightRuleData& data, ScriptData& list) const = 0;
  // Each parameter object's first key and value into the target; a value that is no object list changes nothing.
  virtual ErrorCode ScriptListToRuleData(IPreflightRuleData& target, const ScriptData& list) const = 0;
  // A new outcome object of a rule, under `parent`.
  virtual InterfacePtr<IScript> CreateRuleResultScript(AnyInterface parent) const = 0;

  // The script enumerations of value types and rule states; 0 where there is none.
  virtual ScriptID GetDataTypeEnum(const ScriptData& value) const = 0;
  virtual ScriptData::Type GetDataTypeFromEnum(ScriptID code) const = 0;
  virtual ScriptID GetRuleStateEnum(RuleState state) const = 0;
  virtual RuleState GetRuleStateFromEnum(ScriptID code) const = 0;
};
