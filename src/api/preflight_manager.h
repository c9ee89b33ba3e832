#pragma once

#include "host/api/unknown.h"

// The root of the engine, on the session.
class IPreflightManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80411};

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};
