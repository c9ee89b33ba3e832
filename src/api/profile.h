// Profiles, their rule lists and rule instances. Each lives in a database, persistent and undoable, or in memory
// without one; which, is fixed when its component object is made.
#pragma once

#include "api/engine_ids.h"
#include "host/api/database.h"

class IPreflightProfile;

// The severity of a rule's problems; a disabled rule is not run.
enum class RuleState : int32_t { kDisabled = 0, kInformation = 1, kWarning = 2, kError = 3 };

// The name and description that the default profile stores: keys, translated only where they are shown.
inline constexpr char kDefaultProfileNameKey[] = "kDefaultProfileName";
inline constexpr char kDefaultProfileDescriptionKey[] = "kDefaultProfileDescription";

// On every rule's component object.
class IPreflightRuleInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80405};

  virtual void SetOwnerProfile(IPreflightProfile* owner) = 0;
  // Nil for a rule that belongs to no profile.
  virtual InterfacePtr<IPreflightProfile> QueryOwnerProfile() const = 0;
  virtual void SetRuleID(const WideString& rule_id) = 0;
  virtual WideString GetRuleID() const = 0;
  virtual void SetRuleState(RuleState state) = 0;
  virtual RuleState GetRuleState() const = 0;
  // A flag of the rule instance that scripts set and read.
  virtual void SetFlag(bool flag) = 0;
  virtual bool GetFlag() const = 0;
  virtual void SetDescription(const VXString& description) = 0;
  virtual VXString GetDescription() const = 0;
  // Where the rule comes from; "Trelmo Standard Rule Set" for the built-in rules.
  virtual void SetRuleSetName(const VXString& name) = 0;
  virtual VXString GetRuleSetName() const = 0;
  // Rule ID, description, flag, rule set name and state; not the owner.
  virtual void CopyFrom(const IPreflightRuleInfo* source) = 0;
  virtual bool IsEqual(const IPreflightRuleInfo* other) const = 0;
};

// On every rule's component object: what a rule list needs to copy, compare and delete its rules without knowing
// what kind of rule they are.
class IPreflightRuleUtilities : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80417};

  // The same rule with equal info and data, in the database or in memory for nil.
  virtual InterfacePtr<IPreflightRuleInfo> CloneRule(IDataBase* database) const = 0;
  // Just before the rule's object is deleted.
  virtual void ReleaseRule() = 0;
  // Equal info and equal rule data.
  virtual bool IsEqual(const IPreflightRuleInfo* other) const = 0;
};

// On a profile's component object (kPreflightProfileClass when persistent).
class IPreflightProfile : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightProfileProtocol;

  // The default profile's stored name is the key kDefaultProfileNameKey.
  virtual VXString GetName() const = 0;
  virtual void SetName(const VXString& name) = 0;
  virtual VXString GetDescription() const = 0;
  virtual void SetDescription(const VXString& description) = 0;
  // Name and description; not the rules.
  virtual void CopyFrom(const IPreflightProfile* source) = 0;
};

// On a profile's component object: its rule instances, in order.
class IPreflightProfileRules : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80409};

  virtual int32_t GetRuleCount() const = 0;
  // Nil outside 0 .. count - 1.
  virtual InterfacePtr<IPreflightRuleInfo> QueryNthRule(int32_t index) const = 0;
  virtual InterfacePtr<IPreflightRuleInfo> QueryRuleByID(const WideString& rule_id) const = 0;
  // -1 when absent.
  virtual int32_t GetRuleIndex(const IPreflightRuleInfo* rule) const = 0;
  // The last instance with the ID; -1 when none.
  virtual int32_t GetRuleIndexByID(const WideString& rule_id) const = 0;
  // Appends, and makes this profile the owner.
  virtual void AddRule(IPreflightRuleInfo* rule) = 0;
  // With `delete_rule`, the rule's object is deleted from its database too.
  virtual void RemoveRule(int32_t index, bool delete_rule) = 0;
  virtual void RemoveAllRules(bool delete_rules) = 0;
  // Replaces the rules by clones of the source's, rule data included.
  virtual void CopyRulesFrom(const IPreflightProfileRules* source) = 0;
  // The same rules with equal info and data, in any order.
  virtual bool IsEqual(const IPreflightProfileRules* other) const = 0;
  // Each rule declares its parameters in its rule data again.
  virtual void UpdateAllRulesData() = 0;
};
