// The classes of the engine's manager, catalogue, profiles and utilities, and what they add to the host's session,
// workspaces and utilities.
#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace {

const ClassTable kProfileClasses{
    {kSessionClass,
     {kPreflightManagerImpl,
      kPreflightRuleManagerImpl,
      {kPreflightGlobalObserverIID, kPreflightGlobalObserverImpl},
      {kPreflightEventWatcherIID, kPreflightEventWatcherImpl}}},
    {kUtilsClass, {kPreflightUtilsImpl, kPreflightProfileUtilsImpl}},
    {kAppWorkspaceClass, {kPreflightProfileManagerImpl}},
    {kDocWorkspaceClass, {kPreflightProfileManagerImpl}},
    {kPreflightProfileClass, {kPreflightProfileImpl, kPreflightProfileRulesImpl, kSubjectImpl}},
    {kInMemoryProfileClass, {kPreflightProfileImpl, kPreflightProfileRulesImpl}},
    {kPreflightRuleServiceClass, {kPreflightRuleSPImpl, kPreflightNativeRuleServiceImpl}},
};

}  // namespace
