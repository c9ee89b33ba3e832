// `preflight summary DOC FILE`: the summary preflight of a document or a book and its report.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "api/inventory.h"
#include "api/reports.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/cli/chapters.h"
#include "host/cli/inputs.h"
#include "host/cli/subcommand.h"
#include "host/core/host_error.h"
#include "host/layout/books.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"

namespace cli {
namespace {

// The application's book panel asks for the report of the book in hand with the chapter that stands for the book open,
// as its user has it: a chapter that is not open is opened for the report and closed again. When that chapter cannot
// be opened, the report is asked for as the application asks with any document in front while the book is in work.
void WriteBookReport(host::Book& book, IHostBook& root, IPreflightReport& report, const TRFile& report_file) {
  const auto entry = std::ranges::find(book.Entries(), book.Designated(), &host::BookEntryModel::uid);
  host::Document* open = nullptr;
  for (const auto& document : host::OpenDocumentList()) {
    if (entry != book.Entries().end() && document->File() && document->File()->IsSameFile(entry->file)) {
      open = document.get();
    }
  }
  host::Document* opened = nullptr;
  if (!open && entry != book.Entries().end()) {
    try {
      opened = &host::OpenDocument(entry->file);
    } catch (const host::HostError&) {
      // Named with the other chapters that could not be opened.
    }
  }
  const bool designated_open = open || opened;
  if (!designated_open) opened = &host::NewDocument();
  const ScopeGuard closed([opened] {
    if (opened) host::CloseDocument(*opened);
  });
  const bool written = designated_open ? report.WriteReportForObject(report_file, root, false)
                                       : report.WriteReport(report_file, *QueryRoot<IHostDocument>(opened), false);
  if (!written) throw host::HostError("Cannot write the report " + report_file.Path() + ".");
}

// The book's chapters are inventoried one after the other; a chapter that could not be is named on standard error,
// and the others are still in the report.
ExitStatus RunBookSummary(const TRFile& book_file, const TRFile& report_file) {
  host::Book& book = host::OpenBook(book_file);
  const ScopeGuard closed([&book] { host::CloseBook(book); });
  RefuseToReplace(report_file, book);
  const auto root = QueryRoot<IHostBook>(&book);
  return host::CallingPlugIn([&] {
    const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
    const auto target = QueryApplication<IBookTarget>();
    if (!preflight || !report || !target) throw host::HostError("The plug-in offers no summary preflight of a book.");
    target->SetTarget(root.get());
    const ScopeGuard cleared([&target] { target->SetTarget(nullptr); });
    const GlobalErrorStatePreserver preserved;
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    preflight->SetBook(root.get());
    preflight->Preflight();
    if (ErrorUtils::StandingCode() == kCancel) throw host::HostError("The summary preflight was cancelled.");
    const bool clean = preflight->IsAllOK();
    WriteBookReport(book, *root, *report, report_file);
    bool skipped = false;
    for (const UID entry : preflight->GetSkippedEntries()) {
      const auto content = Query<IBookEntry>(&book, entry);
      std::cerr << "The chapter " << (content ? content->DisplayName().Utf8() : std::to_string(entry.value)) << " "
                << (content ? WhyNotOpened(*content) : "is missing, damaged or cannot be opened") << ".\n";
      skipped = true;
    }
    if (skipped) return ExitStatus::kFailed;
    return clean ? ExitStatus::kClean : ExitStatus::kProblems;
  });
}

ExitStatus RunSummary(const Arguments& arguments) {
  const TRFile document_file(arguments.at("DOC").front());
  const TRFile report_file(arguments.at("FILE").front());
  if (host::IsBookFile(document_file)) return RunBookSummary(document_file, report_file);
  RefuseToReplace(report_file, document_file,
                  "the document " + std::filesystem::path(document_file.Path()).filename().string());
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

const Subcommand kSummary("summary", "Take the summary preflight of a document or a book and write its report",
                          {{"DOC", "The document or book"}, {"FILE", "The report file to write"}}, RunSummary);

}  // namespace
}  // namespace cli
