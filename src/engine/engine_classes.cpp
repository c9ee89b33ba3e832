// The classes of the engine's processes, object model and results, and what the engine adds to the session.
#include "api/engine_ids.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace {

const ClassTable kEngineClasses{
    {kSessionClass,
     {kPreflightObjectModelImpl, kPreflightProcessManagerImpl, {kPreflightIdleTaskIID, kPreflightIdleTaskImpl}}},
    {kPreflightProcessClass, {kPreflightProcessImpl}},
    {kPreflightResultRecordClass, {kPreflightResultRecordImpl}},
    {kPreflightResultRecordTableClass, {kPreflightResultRecordTableImpl}},
    {kPreflightResultNodeClass, {kPreflightResultNodeDataImpl, kPreflightResultNodeInfoImpl}},
    {ClassID::Named("testing helper rule"), {kTestingHelperRuleImpl}},
};

}  // namespace
