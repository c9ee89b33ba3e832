// `preflight package DOC FOLDER`: collects the document with its fonts and links into FOLDER, writes its instructions
// file there, and tells what was copied and what could not be.
#include <algorithm>
#include <array>
#include <iostream>
#include <set>

#include "api/inventory.h"
#include "api/package.h"
#include "api/reports.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/cli/chapters.h"
#include "host/cli/subcommand.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/json.h"
#include "host/layout/books.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"

namespace cli {
namespace {

// Each outcome of a document's run that did not complete, as the user reads it.
std::string Sentence(PackageResultCode code) {
  switch (code) {
    case PackageResultCode::kDone: return "The document is packaged.";
    case PackageResultCode::kCancelled: return "Packaging was cancelled.";
    case PackageResultCode::kFoldersFailed: return "The package folder or its subfolders could not be made.";
    case PackageResultCode::kFontsFailed: return "The fonts could not be copied.";
    case PackageResultCode::kLinksFailed: return "The linked files could not be copied.";
    case PackageResultCode::kSaveFailed: return "The packaged copy of the document could not be saved.";
    case PackageResultCode::kRestoreLinksFailed:
      return "The document's links could not all be put back to their original files.";
    case PackageResultCode::kPreferenceFailed: return "The document preference could not be overridden.";
    // A document is refused before the run only when the application flagged it as damaged.
    case PackageResultCode::kRefusedBeforeRun: return "The document is flagged as damaged, so it cannot be packaged.";
    case PackageResultCode::kRefusedByResponder: return "Another part of the application refused to package.";
  }
  return "Packaging failed.";
}

// The same for a book's run, where it differs.
std::string BookSentence(PackageResultCode code) {
  switch (code) {
    case PackageResultCode::kDone: return "The book is packaged.";
    case PackageResultCode::kSaveFailed: return "A packaged copy of a chapter could not be saved.";
    case PackageResultCode::kRestoreLinksFailed:
      return "A chapter's links could not all be put back to their original files.";
    case PackageResultCode::kRefusedBeforeRun: return "The book cannot be packaged.";
    default: return Sentence(code);
  }
}

// Writes the instructions file of what `whole` names, "document" or "book", which is packaged already; what stopped
// the writer is told.
template <class Write>
void WriteInstructions(const char* whole, Write write) {
  std::string why;
  bool written = false;
  try {
    written = write();
  } catch (const std::exception& error) {
    why = std::string(": ") + error.what();
  }
  if (!written) {
    throw host::HostError(std::string("The ") + whole + " is packaged, but its instructions file could not be written" +
                          why + ".");
  }
}

using Field = IJobTicket::Field;
using TicketTexts = std::vector<std::pair<Field, VXString>>;

// What the package dialog takes for the printing instructions, from a file that the user writes: each key that is
// given, and the whole address and instructions when they are given, lines left out being empty.
TicketTexts ReadTicketFile(const TRFile& file) {
  static constexpr std::pair<const char*, Field> kTexts[] = {
      {"fileName", Field::kFileName}, {"contact", Field::kContact}, {"company", Field::kCompany},
      {"phone", Field::kPhone},       {"fax", Field::kFax},         {"email", Field::kEmail}};
  static constexpr std::pair<const char*, std::array<Field, 4>> kBlocks[] = {
      {"address", {Field::kAddress1, Field::kAddress2, Field::kAddress3, Field::kAddress4}},
      {"instructions", {Field::kInstructions1, Field::kInstructions2, Field::kInstructions3, Field::kInstructions4}}};
  TicketTexts texts;
  host::JsonFile(file).Root().ReadObject([&](host::JsonObject& object) {
    for (const auto& [key, field] : kTexts) {
      if (const auto value = object.Find(key)) texts.emplace_back(field, VXString::FromUtf8(value->AsString()));
    }
    for (const auto& [key, fields] : kBlocks) {
      if (!object.Find(key)) continue;
      const std::vector<host::JsonValue> lines = object.Elements(key);
      if (lines.size() > fields.size()) lines[fields.size()].Fail("at most four lines");
      for (size_t i = 0; i < fields.size(); ++i) {
        texts.emplace_back(fields[i], i < lines.size() ? VXString::FromUtf8(lines[i].AsString()) : VXString());
      }
    }
  });
  return texts;
}

// Through the record's setters, as the dialog does, so that a kept workspace keeps them.
void SetPrintingInstructions(const TicketTexts& texts) {
  if (texts.empty()) return;
  const IHostSession* session = GetExecutionContextSession();
  const auto ticket = session ? session->QueryOnAppWorkspace<IJobTicket>() : nullptr;
  if (!ticket) throw host::HostError("The plug-in keeps no printing instructions.");
  for (const auto& [field, text] : texts) ticket->Set(field, text);
}

std::string Relative(const TRFile& file, const TRFile& folder) {
  const std::string& path = file.Path();
  return path.starts_with(folder.Path() + "/") ? path.substr(folder.Path().size() + 1) : path;
}

std::set<std::string> FilesIn(const TRFile& folder) {
  std::set<std::string> files;
  if (host::FileSystem::Inspect(folder)) {
    for (const TRFile& file : host::Host::Current().Files().List(folder).value_or(std::vector<TRFile>{})) {
      files.insert(file.Path());
    }
  }
  return files;
}

// Whether the package holds the record's font back for its licence: the application lets no font of a restricted
// technology into a package unless its settings allow it. A book's copy of a record keeps its font's technology, and a
// document's record is looked up as the inventory looked it up, through its document's own fonts first.
bool IsHeldBack(const FontDesc& font) {
  constexpr int32_t kAvailableFont = 1;  // IHostFont::State
  if (host::Host::Current().GetSettings().copy_restricted_fonts) return false;
  int32_t technology = font.technology;
  if (technology == kAnyFontTechnology) {
    auto catalog = QueryRoot<IFontCatalog>(font.family.GetDataBase());
    if (!catalog) catalog = QuerySession<IFontCatalog>();
    const auto found = catalog ? catalog->QueryFontNamed(font.name) : nullptr;
    if (!found || found->State() != kAvailableFont) return false;
    technology = found->Technology();
  }
  const auto technologies = UtilsBoss::QueryUtils<IFontTechnologyTools>();
  return technologies && technologies->IsRestricted(static_cast<int8_t>(technology));
}

// What of a font the package lacks, or nothing: a font that the host lacks, one whose files are not all there, or an
// OK font that its licence keeps out of a package that copies fonts.
std::optional<std::string> NotCopiedFont(const FontDesc& font, bool copy_fonts) {
  const char* key = nullptr;
  if (font.IsMissing()) {
    key = "kFontNotCopiedMissing";
  } else if (font.has_missing_files) {
    key = "kFontNotCopiedFilesMissing";
  } else if (copy_fonts && font.status == FontStatus::kOK && IsHeldBack(font)) {
    key = "kFontNotCopiedRestricted";
  }
  if (!key) return std::nullopt;
  return Translated(key, {font.name}).Utf8();
}

// The links of an open document as a package run reads them, every one with the pasteboard's, those on hidden layers
// only when the run took hidden layers in.
N4Vector<InterfacePtr<ILinkDesc>> RunLinksOf(IHostDocument& document, bool include_hidden) {
  const auto links = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
  if (!links) return {};
  const bool was = links->GetIncludeHiddenContent();
  links->SetIncludeHiddenContent(include_hidden);
  const ScopeGuard restored([&] { links->SetIncludeHiddenContent(was); });
  return links->CreateLinkDescsForDocument(document);
}

// Names each link that could not go into the package, once for each file, from the folder in which the user finds
// it, by name as the summary lists them; true when there was one.
bool PrintLinksNotCopied(N4Vector<InterfacePtr<ILinkDesc>> links, const TRFile& folder, std::set<std::string>& named) {
  std::ranges::stable_sort(links, [](const auto& a, const auto& b) {
    const VXString a_name = a->GetName();
    const VXString b_name = b->GetName();
    return a_name != b_name ? a_name < b_name : a->GetCompleteName() < b->GetCompleteName();
  });
  bool any = false;
  for (const auto& link : links) {
    const ILinkDesc::Status status = link->GetStatus();
    if (status != ILinkDesc::Status::kMissing && status != ILinkDesc::Status::kInaccessible) continue;
    const TRFile file(TRFile(link->GetCompleteName().Utf8()).CanonicalPath());
    if (!named.insert(file.Path()).second) continue;
    if (status == ILinkDesc::Status::kMissing) {
      std::cout << "Not copied: link " << Relative(file, folder) << " is missing\n";
    } else {
      std::cout << "Not copied: link " << link->GetName().Utf8() << " cannot be reached\n";
    }
    any = true;
  }
  return any;
}

// Calls `read` with the chapter's document, opened for it and closed again unless it was open; false when the chapter
// does not open.
template <class Read>
bool ForChapter(const TRFile& file, Read read) {
  const std::string path = file.CanonicalPath();
  for (const auto& open : host::OpenDocumentList()) {
    if (open->HasFileAt(file, path)) return read(*QueryRoot<IHostDocument>(open.get()));
  }
  if (!host::FileSystem::Inspect(file)) return false;
  host::Document* opened = nullptr;
  try {
    opened = &host::OpenDocument(file);
  } catch (const host::HostError&) {
    return false;
  }
  const ScopeGuard closed([opened] { host::CloseDocument(*opened); });
  return read(*QueryRoot<IHostDocument>(opened));
}

// The book is inventoried first, as the application does before it packages a book, so that its fonts are known;
// each chapter is then opened in turn, copied with its links, and closed again unless it was open before. Files
// that chapters share are copied and listed once.
ExitStatus RunBookPackage(const TRFile& book_file, const TRFile& folder, const TicketTexts& ticket) {
  host::Book& book = host::OpenBook(book_file);
  const ScopeGuard closed([&book] { host::CloseBook(book); });
  const auto root = QueryRoot<IHostBook>(&book);
  const TRFile links_folder = folder.Child(WideString("Links"));
  const std::set<std::string> links_before = FilesIn(links_folder);
  return host::CallingPlugIn([&] {
    const auto package = CreateObject<IW7SPPackageBook>(kW7SPPackageBookClass);
    const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    const auto target = QueryApplication<IBookTarget>();
    if (!package || !preflight || !target) throw host::HostError("The plug-in offers no packaging of books.");
    SetPrintingInstructions(ticket);
    target->SetTarget(root.get());
    const ScopeGuard cleared([&target] { target->SetTarget(nullptr); });
    {
      const GlobalErrorStatePreserver preserved;
      ErrorUtils::VXSetGlobalErrorCode(kSuccess);
      preflight->SetBook(root.get());
      preflight->Preflight();
      if (ErrorUtils::StandingCode() == kCancel) throw host::HostError("Packaging was cancelled.");
    }
    package->SetBook(root.get());
    package->SetPackageFolder(folder);
    const PackageResultCode result = package->PackageBook();
    if (result != PackageResultCode::kDone) throw host::HostError(BookSentence(result));
    const auto report = CreateObject<IPackageReport>(kPackageReportClass);
    WriteInstructions("book", [&] { return report && report->WriteBookReport(*package, nullptr, false); });
    package->OpenInstructionsFile();

    for (const TRFile& file : package->GetPackagedDocumentFiles()) {
      std::cout << "Copied chapter " << Relative(file, folder) << "\n";
    }
    for (const TRFile& file : package->GetPackagedFontFiles()) {
      std::cout << "Copied font " << Relative(file, folder) << "\n";
    }
    for (const std::string& file : FilesIn(links_folder)) {
      if (!links_before.contains(file)) std::cout << "Copied link " << Relative(TRFile(file), folder) << "\n";
    }
    bool missing = false;
    // A chapter names its links from its own folder; the user reads them from the book's.
    const TRFile book_folder = TRFile(book_file.CanonicalPath()).Parent();
    for (const FontDesc* font : preflight->GetFontRecords()) {
      const auto line = NotCopiedFont(*font, package->GetCopyFonts());
      if (!line) continue;
      std::cout << *line << "\n";
      missing = true;
    }
    // Each chapter is read again as the run read it, since the inventory passes over what lies off the pages.
    std::set<std::string> named;
    const N4Vector<UID> skipped_entries = preflight->GetSkippedEntries();
    for (const host::BookEntryModel& entry : book.Entries()) {
      if (std::ranges::find(skipped_entries, entry.uid) != skipped_entries.end()) continue;
      const auto print = [&](IHostDocument& chapter) {
        return PrintLinksNotCopied(RunLinksOf(chapter, package->GetIncludeHiddenLayers()), book_folder, named);
      };
      if (ForChapter(entry.file, print)) missing = true;
    }
    bool skipped = false;
    for (const UID entry : preflight->GetSkippedEntries()) {
      const auto content = Query<IBookEntry>(&book, entry);
      std::cerr << "The chapter " << (content ? content->DisplayName().Utf8() : std::to_string(entry.value))
                << " is not in the package, since it "
                << (content ? WhyNotOpened(*content) : "is missing, damaged or cannot be opened") << ".\n";
      skipped = true;
    }
    if (skipped) {
      std::cout << "The book is packaged without the chapters that could not be opened.\n";
      return ExitStatus::kFailed;
    }
    std::cout << BookSentence(PackageResultCode::kDone) << "\n";
    return missing ? ExitStatus::kProblems : ExitStatus::kClean;
  });
}

ExitStatus RunPackage(const Arguments& arguments) {
  const TRFile document_file(arguments.at("DOC").front());
  const TRFile folder(arguments.at("FOLDER").front());
  if (FileUtils::IsLink(folder)) {
    throw host::HostError("Cannot package into " + folder.Path() + ": it is a link, not a folder.");
  }
  if (const auto facts = host::FileSystem::Inspect(folder); facts && !facts->is_folder) {
    const char* what = facts->is_regular ? "a file" : "a device or a pipe";
    throw host::HostError("Cannot package into " + folder.Path() + ": it is " + what + ", not a folder.");
  }
  TicketTexts ticket;
  if (const auto& given = arguments.at("--instructions"); !given.empty()) {
    ticket = ReadTicketFile(TRFile(given.front()));
  }
  if (host::IsBookFile(document_file)) return RunBookPackage(document_file, folder, ticket);
  host::Document& document = host::OpenDocument(document_file);
  // The user packages a document on screen, whose text the application has long composed.
  host::ComposeNow(document);
  const auto host_document = QueryRoot<IHostDocument>(&document);
  // Files that an earlier package left in the links folder were not copied by this run.
  const TRFile links_folder = folder.Child(WideString("Links"));
  std::set<std::string> links_before;
  if (host::FileSystem::Inspect(links_folder)) {
    for (const TRFile& file : host::Host::Current().Files().List(links_folder).value_or(std::vector<TRFile>{})) {
      links_before.insert(file.Path());
    }
  }
  return host::CallingPlugIn([&] {
    const auto package = CreateObject<IW7SPPackage>(kW7SPPackageClass);
    const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
    if (!package || !preflight) throw host::HostError("The plug-in offers no packaging.");
    SetPrintingInstructions(ticket);
    package->SetDocument(host_document.get());
    package->SetPackageFolder(folder);
    const PackageResultCode result = package->Package();
    if (result != PackageResultCode::kDone) throw host::HostError(Sentence(result));
    const auto report = CreateObject<IPackageReport>(kPackageReportClass);
    WriteInstructions("document", [&] { return report && report->WriteReport(*package, nullptr, false); });
    package->OpenInstructionsFile();

    for (const TRFile& file : package->GetPackagedFontFiles()) {
      std::cout << "Copied font " << Relative(file, folder) << "\n";
    }
    if (const auto copies = host::Host::Current().Files().List(links_folder)) {
      for (const TRFile& file : *copies) {
        if (!links_before.contains(file.Path())) std::cout << "Copied link " << Relative(file, folder) << "\n";
      }
    }
    bool missing = false;
    preflight->SetDocument(host_document.get());
    if (!preflight->IsPreflighted()) preflight->Preflight();
    if (const auto fonts = preflight->GetFontRecords()) {
      for (const FontDesc* font : *fonts) {
        const auto line = NotCopiedFont(*font, package->GetCopyFonts());
        if (!line) continue;
        std::cout << *line << "\n";
        missing = true;
      }
    }
    std::set<std::string> named;
    const TRFile document_folder = TRFile(document_file.CanonicalPath()).Parent();
    // The run's own descriptors, when it kept them for the links as they are now.
    const bool include_hidden = package->GetIncludeHiddenLayers();
    bool run_took_hidden = false;
    const N4Vector<InterfacePtr<ILinkDesc>>* run_links = package->GetRunLinkDescs(run_took_hidden);
    const N4Vector<InterfacePtr<ILinkDesc>> links =
        run_links && run_took_hidden == include_hidden ? *run_links : RunLinksOf(*host_document, include_hidden);
    if (PrintLinksNotCopied(links, document_folder, named)) {
      missing = true;
    }
    std::cout << Sentence(result) << "\n";
    return missing ? ExitStatus::kProblems : ExitStatus::kClean;
  });
}

const Subcommand kPackage("package", "Collect a document or a book with its fonts and links into a folder",
                          {{"DOC", "The document or book"},
                           {"FOLDER", "The package folder"},
                           {"--instructions",
                            "Take the printing instructions from this file, as the package dialog "
                            "does, and keep them"}},
                          RunPackage);

}  // namespace
}  // namespace cli
