// The classes of the results tree and of book preflight, and what book preflight adds to the host's books.
#include "api/results_ids.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace {

const ClassTable kResultsClasses{
    {kPreflightAggregatedResultsClass, {kPreflightAggregatedResultsImpl, kPreflightAggregatedResultsExportImpl}},
    {kUtilsClass, {kPreflightAggregatedResultsUtilsImpl, kPreflightBookUtilsImpl}},
    {kBookClass, {kPreflightBookOptionsImpl, kPreflightBookRefImpl}},
    {kPreflightBookPreflightClass,
     {kPreflightBookDataImpl, kPreflightBookOptionsImpl, kPreflightBookControllerImpl, kPreflightBookObserverImpl,
      kSubjectImpl}},
    {kPreflightBookContentDataClass, {kPreflightBookContentDataImpl}},
    {kPreflightBookOptionsClass, {kPreflightBookOptionsImpl}},
    {kSetPreflightBookOptionsCmdClass, {kSetPreflightBookOptionsCmdImpl, kPreflightBookOptionsImpl, kStoredRefImpl}},
};

}  // namespace
