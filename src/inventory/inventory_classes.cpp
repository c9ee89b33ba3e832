// The classes of the document inventory: the record on each document, the options on the application's workspace,
// and the transient summary preflight and descriptors.
#include "api/inventory_ids.h"
#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace {

const ClassTable kInventoryClasses{
    {kDocumentClass, {kPreflightDataImpl}},
    {kAppWorkspaceClass, {kW7SPPrefsImpl}},
    {kUtilsClass, {kW7SPUtilsImpl}},
    {kW7SPPreflightClass, {kW7SPPreflightImpl}},
    {kW7SPBookPreflightClass, {kW7SPBookPreflightImpl}},
    {kBookClass, {kW7SPPreflightBookDataImpl}},
    {kLinkDescClass, {kLinkDescImpl}},
    {kInkDescClass, {kInkDescImpl}},
    {kICCProfileDescClass, {kICCProfileDescImpl}},
    {kPrintSettingsDescClass, {kPrintSettingsDescImpl}},
    {kPreflightSrcDataClass, {kPreflightSrcDataImpl}},
};

}  // namespace
