// `preflight summary DOC FILE`: the summary preflight of a document and its report.
#include "api/inventory.h"
#include "api/reports.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/cli/subcommand.h"
#include "host/core/host_error.h"
#include "host/layout/documents.h"
#include "host/text/composition.h"

namespace cli {
namespace {

ExitStatus RunSummary(const Arguments& arguments) {
  const TRFile document_file(arguments.at("DOC").front());
  const TRFile report_file(arguments.at("FILE").front());
  host::Document& document = host::OpenDocument(document_file);
  // The user asks for the summary of a document on screen, whose text the application has long composed.
  host::ComposeNow(document);
  const auto host_document = QueryRoot<IHostDocument>(&document);
  return host::CallingPlugIn([&] {
    const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
    const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
    if (!preflight || !report) throw host::HostError("The plug-in offers no summary preflight.");
    preflight->SetDocument(host_document.get());
    preflight->Preflight();
    if (!preflight->IsPreflighted()) throw host::HostError("The summary preflight was cancelled.");
    const bool clean = preflight->IsAllOK();
    if (!report->WriteReport(report_file, *host_document, false)) {
      throw host::HostError("Cannot write the report " + report_file.Path() + ".");
    }
    return clean ? ExitStatus::kClean : ExitStatus::kProblems;
  });
}

const Subcommand kSummary("summary", "Take the summary preflight of a document and write its report",
                          {{"DOC", "The document"}, {"FILE", "The report file to write"}}, RunSummary);

}  // namespace
}  // namespace cli
