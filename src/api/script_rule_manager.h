#pragma once

#include "host/api/unknown.h"

// The registry of the rules that scripts define, on the session.
class IPreflightScriptRuleManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80426};

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};
