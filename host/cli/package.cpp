// `preflight package DOC FOLDER`: collects the document with its fonts and links into FOLDER, writes its instructions
// file there, and tells what was copied and what could not be.
#include <iostream>
#include <set>

#include "api/inventory.h"
#include "api/package.h"
#include "api/reports.h"
#include "host/api/documents.h"
#include "host/api/layout_views.h"
#include "host/cli/subcommand.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/layout/documents.h"
#include "host/text/composition.h"

namespace cli {
namespace {

// Each outcome of a run that did not complete, as the user reads it.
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
    case PackageResultCode::kRefusedBeforeRun: return "The document cannot be packaged.";
    case PackageResultCode::kRefusedByResponder: return "Another part of the application refused to package.";
  }
  return "Packaging failed.";
}

std::string Relative(const TRFile& file, const TRFile& folder) {
  const std::string& path = file.Path();
  return path.starts_with(folder.Path() + "/") ? path.substr(folder.Path().size() + 1) : path;
}

ExitStatus RunPackage(const Arguments& arguments) {
  const TRFile document_file(arguments.at("DOC").front());
  const TRFile folder(arguments.at("FOLDER").front());
  if (const auto facts = host::FileSystem::Inspect(folder); facts && !facts->is_folder) {
    throw host::HostError("Cannot package into " + folder.Path() + ": it is a file, not a folder.");
  }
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
    package->SetDocument(host_document.get());
    package->SetPackageFolder(folder);
    const PackageResultCode result = package->Package();
    if (result != PackageResultCode::kDone) throw host::HostError(Sentence(result));
    const auto report = CreateObject<IPackageReport>(kPackageReportClass);
    if (!report || !report->WriteReport(*package, nullptr, false)) {
      throw host::HostError("The document is packaged, but its instructions file could not be written.");
    }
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
        if (font->status != FontStatus::kMissing && !font->has_missing_files) continue;
        std::cout << "Not copied: font " << font->name.Utf8() << " is missing\n";
        missing = true;
      }
    }
    if (const auto links = preflight->GetLinkDescs()) {
      for (const auto& link : *links) {
        if (link->GetStatus() == ILinkDesc::Status::kMissing) {
          const TRFile missing_file(link->GetCompleteName().Utf8());
          std::cout << "Not copied: link " << Relative(missing_file, TRFile(document_file.CanonicalPath()).Parent())
                    << " is missing\n";
        } else if (link->GetStatus() == ILinkDesc::Status::kInaccessible) {
          std::cout << "Not copied: link " << link->GetName().Utf8() << " cannot be reached\n";
        } else {
          continue;
        }
        missing = true;
      }
    }
    std::cout << Sentence(result) << "\n";
    return missing ? ExitStatus::kProblems : ExitStatus::kClean;
  });
}

const Subcommand kPackage("package", "Collect a document with its fonts and links into a folder",
                          {{"DOC", "The document"}, {"FOLDER", "The package folder"}}, RunPackage);

}  // namespace
}  // namespace cli
