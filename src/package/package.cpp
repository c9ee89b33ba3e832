// The package run of one document: its folder and subfolders, the copies of its font files and linked files, the
// relinked copy of the document, and the open document's links put back.
#include "api/package.h"

#include <utility>

#include "api/inventory.h"
#include "api/plug_in_ids.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/package_views.h"
#include "host/api/session.h"
#include "inventory/document_links.h"
#include "package/folders.h"
#include "package/package_steps.h"
#include "package/restore_links.h"

namespace package {
namespace {

using Option = IW7SPPrefs::Option;
using Result = PackageResultCode;

class PackageData final : public CVXUnknown<IPackageData> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Reset() override { return 1; }
  void ClearAll() override { lists_.Clear(); }
  void AddFile(const TRFile& file, Kind kind) override { lists_.Add(file, static_cast<size_t>(kind)); }
  const N4Vector<TRFile>& GetFontFiles() const override { return lists_.Get(0); }
  const N4Vector<TRFile>& GetLinkFiles() const override { return lists_.Get(1); }
  const N4Vector<TRFile>& GetProfileFiles() const override { return lists_.Get(2); }

 private:
  PackagedFileLists<3> lists_;
};

constexpr RunOptions kDocumentRunOptions{Option::kCopyFonts,
                                         Option::kCopyLinks,
                                         Option::kUpdateGraphicLinks,
                                         Option::kIncludeHiddenLayers,
                                         Option::kOpenInstructionsFile,
                                         Option::kOverrideDocPreference};

class W7SPPackage final : public PackageRun<IW7SPPackage>, public CW7SPPackage {
 public:
  explicit W7SPPackage(IBossIdentity* boss) : PackageRun(boss, kDocumentRunOptions) {}

  int32_t SetDocument(IHostDocument* document) override {
    document_ = document;
    run_links_.reset();
    if (const auto lists = Lists()) lists->Reset();
    return 0;
  }
  IHostDocument* GetDocument() const override { return document_; }

  Result Package() override;

  // Under the name that the instructions writer settles on, so that neither the folder nor the document's copy opens.
  void OpenInstructionsFile() override {
    if (!GetOpenInstructionsFile() || !document_) return;
    const auto session = GetExecutionContextSession();
    const auto ticket = session ? session->QueryOnAppWorkspace<IJobTicket>() : nullptr;
    const VXString recorded = ticket ? ticket->Get(IJobTicket::Field::kFileName) : VXString();
    TRFile file = GetPackageFolder();
    FileUtils::AppendPath(file, SettleInstructionsFileName(recorded, document_->Name(), {PackagedName()}));
    if (const auto reference = corvel::zfs::MacFileUtils::ZFileToFSRef(file)) LSOpenFSRef(*reference);
  }

  N4Vector<TRFile> GetPackagedFontFiles() const override { return Lists() ? Lists()->GetFontFiles() : None(); }
  N4Vector<TRFile> GetPackagedLinkFiles() const override { return Lists() ? Lists()->GetLinkFiles() : None(); }
  N4Vector<TRFile> GetPackagedProfileFiles() const override { return Lists() ? Lists()->GetProfileFiles() : None(); }

  const N4Vector<InterfacePtr<ILinkDesc>>* GetRunLinkDescs(bool& include_hidden) const override {
    include_hidden = run_links_include_hidden_;
    return run_links_ ? &*run_links_ : nullptr;
  }

 private:
  static N4Vector<TRFile> None() { return {}; }
  InterfacePtr<IPackageData> Lists() const { return document_ ? Query<IPackageData>(document_) : nullptr; }

  // The name of the document's copy in the package: its file's name, or its own name when it was never saved.
  VXString PackagedName() const {
    IDataBase* database = GetDataBase(document_);
    const std::optional<TRFile> own_file = database ? database->File() : std::nullopt;
    return own_file ? FileUtils::GetFileName(*own_file) : document_->Name();
  }

  Result RunSteps(IW7SPPreflight& preflight, PackageFolders& folders, TaskProgressBar& bar,
                  std::optional<N4Vector<InterfacePtr<ILinkDesc>>>& links, SavedCopyOverride& saved_copy);
  bool SavePackagedDocument();
  void CheckInPackagedFiles() const;

  IHostDocument* document_ = nullptr;
  std::optional<N4Vector<InterfacePtr<ILinkDesc>>> run_links_;
  bool run_links_include_hidden_ = false;
};

Result W7SPPackage::RunSteps(IW7SPPreflight& preflight, PackageFolders& folders, TaskProgressBar& bar,
                             std::optional<N4Vector<InterfacePtr<ILinkDesc>>>& links, SavedCopyOverride& saved_copy) {
  const ListOptionsOverride<IW7SPPreflight> options(preflight, GetIncludeHiddenLayers());
  // A cancelled inventory has no lists: packaging on would leave out every file.
  if (!preflight.IsPreflighted()) return Result::kCancelled;
  bar.DoTask(VXString("W7PreparingPackageFolders"));
  const bool prepared = folders.Prepare();
  if (bar.CancelRequested()) return Result::kCancelled;
  if (!prepared) return Result::kFoldersFailed;
  if (GetCopyFonts()) {
    bar.DoTask(VXString("W7PackageFonts"));
    const auto fonts = preflight.GetFontRecords();
    if (fonts && !fonts->empty()) {
      const auto subfolder = folders.UsableSubfolder(Subfolder::kFonts);
      const auto lists = Lists();
      const auto record = [&lists](const TRFile& copy) {
        if (lists) lists->AddFile(copy, IPackageData::Kind::kFont);
      };
      if (!subfolder || !CopyFontFiles(*fonts, *subfolder, record)) return Result::kFontsFailed;
    }
  }
  if (GetOverrideDocPreference() && !saved_copy.Apply(*document_)) return Result::kPreferenceFailed;
  if (bar.CancelRequested()) return Result::kCancelled;
  // Read from the document, not from its inventory, which passes over what lies off the pages: a graphic on the
  // pasteboard goes with the copy, and the copy must not point back out of the package at it.
  links = inventory::CreateLinkDescsForDocument(*document_, GetIncludeHiddenLayers());
  bar.DoTask(VXString("W7PackageLinks"));
  if (links && !links->empty()) {
    const auto subfolder = folders.UsableSubfolder(Subfolder::kLinks);
    SaveQuestion question = SaveQuestion::kNotAsked;
    const LinkOptions link_options{.copy_links = GetCopyLinks(), .update_graphic_links = GetUpdateGraphicLinks()};
    if (!subfolder || !CopyLinkedFiles(*links, *subfolder, link_options, question)) return Result::kLinksFailed;
  }
  if (bar.CancelRequested()) return Result::kCancelled;
  return Result::kDone;
}

bool W7SPPackage::SavePackagedDocument() {
  IDataBase* database = GetDataBase(document_);
  const std::optional<TRFile> own_file = database ? database->File() : std::nullopt;
  TRFile target = GetPackageFolder();
  FileUtils::AppendPath(target, PackagedName());
  // Packaging into the document's own folder must not replace the user's original with the relinked copy; an earlier
  // package's copy of that name may go, even when it is a link to the original or another name of it, since the copy
  // takes the name and leaves the original as it is.
  const bool own_name = own_file && target.Parent().IsSameFile(own_file->Parent()) &&
                        FileUtils::GetFileName(target) == FileUtils::GetFileName(*own_file);
  if (own_name) return false;
  const auto filing = QuerySession<IDocumentFiling>();
  if (!filing) return false;
  if (const auto version_control = UtilsBoss::QueryUtils<IVersionControl>()) {
    version_control->SetComment(target, VXString("Package version."));
  }
  filing->WriteCopy(GetUIDRef(document_), target);
  return ErrorUtils::StandingCode() == kSuccess;
}

void W7SPPackage::CheckInPackagedFiles() const {
  const auto version_control = UtilsBoss::QueryUtils<IVersionControl>();
  if (!version_control || !version_control->IsManaged(GetPackageFolder())) return;
  N4Vector<TRFile> files = GetPackagedFontFiles();
  for (const auto& more : {GetPackagedLinkFiles(), GetPackagedProfileFiles()}) {
    files.insert(files.end(), more.begin(), more.end());
  }
  version_control->CheckInFiles(files, VXString("Package version."));
}

Result W7SPPackage::Package() {
  if (const auto lists = Lists()) lists->ClearAll();
  run_links_.reset();
  const GlobalErrorStatePreserver preserved_error_state;
  // A code left standing by the caller is not this run's failure; the caller gets it back at the end.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  if (!document_ || GetPackageFolder().IsEmpty()) return Result::kFoldersFailed;
  if (const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>(); access && access->IsUnfit(*document_)) {
    return Result::kRefusedBeforeRun;
  }

  const auto signals = Query<ISignalMgr>(this);
  TaskProgressBar bar(VXString("W7PackageDocument"), 5);
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  if (!preflight) return Result::kFoldersFailed;
  preflight->SetDocument(document_);
  if (signals && signals->Send(kBeforePackageDocumentSignal, ISignalMgr::Delivery::kUntilRefused) != kSuccess) {
    const bool cancelled = ErrorUtils::StandingCode() == kCancel;
    bar.GiveUp();
    return cancelled ? Result::kCancelled : Result::kRefusedByResponder;
  }
  if (!preflight->IsPreflighted()) preflight->Preflight();

  PackageFolders folders(GetPackageFolder(), GetCopyFonts());
  std::optional<N4Vector<InterfacePtr<ILinkDesc>>> links;
  SavedCopyOverride saved_copy;
  Result result = RunSteps(*preflight, folders, bar, links, saved_copy);
  bool saved = false;
  if (result == Result::kDone) {
    bar.DoTask(VXString("W7PackagePub"));
    if (!SavePackagedDocument()) {
      result = Result::kSaveFailed;
    } else if (bar.CancelRequested()) {
      result = Result::kCancelled;
    } else {
      saved = true;
    }
  }
  bar.DoTask(VXString("W7RestoreLinks"));
  bool restored = true;
  if (links) {
    // Text links are relinked whatever the options say, so they are always put back.
    const bool only_text = !(GetCopyLinks() && GetUpdateGraphicLinks());
    restored = RestoreLinks(*links, only_text);
    if (!restored && saved) result = Result::kRestoreLinksFailed;
  }
  saved_copy.Restore();
  // With every link back as it was, the descriptors made before the copies still describe them.
  if (restored && links) {
    run_links_ = std::exchange(links, std::nullopt);
    run_links_include_hidden_ = GetIncludeHiddenLayers();
  }
  links.reset();
  if (saved) CheckInPackagedFiles();
  folders.Cleanup(!saved);
  if (!saved) bar.GiveUp();
  if (signals) signals->Send(kAfterPackageDocumentSignal, ISignalMgr::Delivery::kToAll);
  return result;
}

const Implementation<PackageData> kPackageDataFactory{kPackageDataImpl};
const Implementation<W7SPPackage> kPackageFactory{kW7SPPackageImpl};

}  // namespace
}  // namespace package
