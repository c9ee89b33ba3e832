// The session's rule catalogue.
#pragma once

#include "host/api/database.h"

class IPreflightRuleInfo;
class IPreflightRuleService;

// On the session. Knows every rule that a provider of kPreflightRuleService offers, and its category.
class IPreflightRuleManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80433};

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  // Reads the rules of one provider again: the one rule, or all of them for an empty ID.
  virtual bool RefreshRuleService(ClassID provider_class, const WideString& rule_id) = 0;
  // Ascending.
  virtual N4Vector<WideString> GetAllRuleIDs() const = 0;
  virtual InterfacePtr<IPreflightRuleService> QueryRuleService(const WideString& rule_id) const = 0;
  // Nil for a rule that is not catalogued.
  virtual InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const = 0;
  // The non-empty category keys, ascending.
  virtual void GetCategories(N4Vector<VXString>& categories) const = 0;
  virtual void GetRuleIDsOfCategory(const VXString& category, N4Vector<WideString>& rule_ids) const = 0;
  // Empty for a rule that is not catalogued.
  virtual VXString GetRuleCategory(const WideString& rule_id) const = 0;
};
