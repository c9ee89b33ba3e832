// The rules that scripts define.
#pragma once

#include "host/api/database.h"

class IPreflightRuleInfo;

// The provider of kPreflightRuleService that offers the script rules.
inline constexpr ClassID kPreflightScriptRuleServiceClass{80410};
// The object of one script rule instance.
inline constexpr ClassID kPreflightScriptRuleClass{80416};

// The registry of the rules that scripts define, on the session.
class IPreflightScriptRuleManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80426};

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};

// A utility.
class IPreflightRuleScriptUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80424};

  // A new instance of a registered script rule in the database; nil for a name that is no script rule.
  virtual InterfacePtr<IPreflightRuleInfo> CreateScriptRuleInstance(IDataBase* database,
                                                                    const WideString& rule_id) const = 0;
};
