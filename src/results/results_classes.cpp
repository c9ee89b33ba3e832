// The classes of the results tree and of the book options, and what the book options add to the host's books.
#include "api/results_ids.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace {

const ClassTable kResultsClasses{
    {kPreflightAggregatedResultsClass, {kPreflightAggregatedResultsImpl, kPreflightAggregatedResultsExportImpl}},
    {kUtilsClass, {kPreflightAggregatedResultsUtilsImpl}},
    {kBookClass, {kPreflightBookOptionsImpl}},
    {kPreflightBookOptionsClass, {kPreflightBookOptionsImpl}},
    {kSetPreflightBookOptionsCmdClass, {kSetPreflightBookOptionsCmdImpl, kPreflightBookOptionsImpl, kStoredRefImpl}},
};

}  // namespace
