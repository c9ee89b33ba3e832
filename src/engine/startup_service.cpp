// How the host's start-up and shut-down reach the engine.
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/script_rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace {

// Passes the host's start-up and shut-down on to two session managers, the preflight manager first
// and the script rule manager second in both cases. One class announces the service to the host,
// and the other does the forwarding. Each manager is queried and tested separately, so the absence
// of one does not keep the call from the other.
class PreflightStartupService final : public CServiceProvider {
 public:
  explicit PreflightStartupService(IBossIdentity* boss)
      : CServiceProvider(boss, "PreflightStartupService", kStartupShutdownService) {}

  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kMainThreadOnly; }
};

class PreflightStartupShutdown final : public CVXUnknown<IStartupShutdownService> {
 public:
  using CVXUnknown::CVXUnknown;

  void Startup() override {
    if (const auto manager = QuerySession<IPreflightManager>()) manager->Startup();
    if (const auto script_rules = QuerySession<IPreflightScriptRuleManager>()) script_rules->Startup();
  }

  // The managers are queried again, since Startup keeps no pointer to them.
  void Shutdown() override {
    if (const auto manager = QuerySession<IPreflightManager>()) manager->Shutdown();
    if (const auto script_rules = QuerySession<IPreflightScriptRuleManager>()) script_rules->Shutdown();
  }
};

const Implementation<PreflightStartupService> kServiceFactory{kPreflightStartupServiceImpl};
const Implementation<PreflightStartupShutdown> kStartupFactory{kPreflightStartupShutdownImpl};

}  // namespace
