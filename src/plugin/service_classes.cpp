// The classes of the start-up service, the signals and the error texts.
#include "api/plug_in_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "host/api/host_ids.h"

namespace {

// Each row pairs a class with the implementations that make it up. The first two rows join a pair
// of them, the others have one. The six package signals have a responder class each: before and
// after, for a document, a book and a document within a book. The sender's row alone takes its
// class from a constant.
const ClassTable kServiceClasses{
    {ClassID::Named("preflight start-up"), {kPreflightStartupServiceImpl, kPreflightStartupShutdownImpl}},
    {ClassID::Named("preflight error strings"), {kErrorStringProviderImpl, kPreflightErrorStringServiceImpl}},
    {kPreflightSignalSenderClass, {kSignalMgrImpl}},
    {ClassID::Named("preflight started"), {kPreflightStartupSignalRespServiceImpl}},
    {ClassID::Named("before package document"), {kBeforePackageDocumentRespServiceImpl}},
    {ClassID::Named("after package document"), {kAfterPackageDocumentRespServiceImpl}},
    {ClassID::Named("before package book"), {kBeforePackageBookRespServiceImpl}},
    {ClassID::Named("after package book"), {kAfterPackageBookRespServiceImpl}},
    {ClassID::Named("before package book document"), {kBeforePackageBookDocumentRespServiceImpl}},
    {ClassID::Named("after package book document"), {kAfterPackageBookDocumentRespServiceImpl}},
};

}  // namespace
