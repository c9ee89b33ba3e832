// The classes of packaging: the record of packaged files on each document, the printing instructions on the
// application's workspace and the transient package, which signals its responders through a signal manager of its own.
#include "api/package_ids.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace {

const ClassTable kPackageClasses{
    {kDocumentClass, {kPackageDataImpl}},
    {kAppWorkspaceClass, {kJobTicketImpl}},
    {kW7SPPackageClass, {kW7SPPackageImpl, kSignalMgrImpl}},
    {kBookClass, {kPackageBookDataImpl}},
    {kW7SPPackageBookClass, {kW7SPPackageBookImpl, kSignalMgrImpl}},
};

}  // namespace
