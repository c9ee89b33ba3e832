// The package run of one document: its folder and subfolders, the copies of its font files and linked files, the
// relinked copy of the document, and the open document's links put back.
#include "api/package.h"

#include "api/inventory.h"
#include "host/api/alerts.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/package_views.h"
#include "host/api/session.h"
#include "package/folders.h"
#include "package/restore_links.h"

namespace package {
namespace {

using Option = IW7SPPrefs::Option;
using Result = PackageResultCode;

InterfacePtr<IW7SPPrefs> QueryPrefs() {
  const auto session = GetExecutionContextSession();
  return session ? session->QueryOnAppWorkspace<IW7SPPrefs>() : nullptr;
}

bool GetOption(Option option) {
  const auto prefs = QueryPrefs();
  return prefs && prefs->Get(option);
}

void SetOption(Option option, bool value) {
  if (const auto prefs = QueryPrefs()) prefs->Set(option, value);
}

class PackageData final : public CVXUnknown<IPackageData> {
 public:
  using CVXUnknown::CVXUnknown;

  void ClearAll() override { lists_ = {}; }
  void AddFile(const TRFile& file, Kind kind) override { lists_[static_cast<size_t>(kind)].push_back(file); }
  const N4Vector<TRFile>& GetFontFiles() const override { return lists_[0]; }
  const N4Vector<TRFile>& GetLinkFiles() const override { return lists_[1]; }
  const N4Vector<TRFile>& GetProfileFiles() const override { return lists_[2]; }

 private:
  std::array<N4Vector<TRFile>, 3> lists_;
};

class W7SPPackage final : public CVXUnknown<IW7SPPackage> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t SetDocument(IHostDocument* document) override {
    document_ = document;
    return 0;
  }
  IHostDocument* GetDocument() const override { return document_; }

  bool GetCopyFonts() const override { return GetOption(Option::kCopyFonts); }
  void SetCopyFonts(bool value) override { SetOption(Option::kCopyFonts, value); }
  bool GetCopyLinks() const override { return GetOption(Option::kCopyLinks); }
  void SetCopyLinks(bool value) override { SetOption(Option::kCopyLinks, value); }
  bool GetUpdateGraphicLinks() const override { return GetOption(Option::kUpdateGraphicLinks); }
  void SetUpdateGraphicLinks(bool value) override { SetOption(Option::kUpdateGraphicLinks, value); }
  bool GetIncludeHiddenLayers() const override { return GetOption(Option::kIncludeHiddenLayers); }
  void SetIncludeHiddenLayers(bool value) override { SetOption(Option::kIncludeHiddenLayers, value); }
  bool GetOpenInstructionsFile() const override { return GetOption(Option::kOpenInstructionsFile); }
  void SetOpenInstructionsFile(bool value) override { SetOption(Option::kOpenInstructionsFile, value); }
  bool GetOverrideDocPreference() const override { return GetOption(Option::kOverrideDocPreference); }
  void SetOverrideDocPreference(bool value) override { SetOption(Option::kOverrideDocPreference, value); }

  const TRFile& GetPackageFolder() const override { return folder_; }
  void SetPackageFolder(const TRFile& folder) override { folder_ = folder; }

  Result Package() override;

  void OpenInstructionsFile() override {
    if (!GetOpenInstructionsFile() || !document_) return;
    std::vector<std::string> taken{document_->Name().Utf8()};
    TRFile file = folder_;
    FileUtils::AppendPath(file, VXString::FromUtf8(SettleInstructionsFileName("", taken)));
    if (const auto reference = corvel::zfs::MacFileUtils::ZFileToFSRef(file)) LSOpenFSRef(*reference);
  }

  N4Vector<TRFile> GetPackagedFontFiles() const override { return Lists() ? Lists()->GetFontFiles() : None(); }
  N4Vector<TRFile> GetPackagedLinkFiles() const override { return Lists() ? Lists()->GetLinkFiles() : None(); }
  N4Vector<TRFile> GetPackagedProfileFiles() const override { return Lists() ? Lists()->GetProfileFiles() : None(); }

 private:
  static N4Vector<TRFile> None() { return {}; }
  InterfacePtr<IPackageData> Lists() const { return document_ ? Query<IPackageData>(document_) : nullptr; }

  bool PackageFonts(IW7SPPreflight& preflight, const PackageFolders& folders);
  bool PackageLinks(const N4Vector<InterfacePtr<ILinkDesc>>& links, const PackageFolders& folders);
  bool SavePackagedDocument();

  IHostDocument* document_ = nullptr;
  TRFile folder_;
};

// A file is copied when the host's font tests allow it and the font is whole: an OK font with all its files, or an
// incomplete Type 1 font with those of its files that exist.
N4Vector<TRFile> FilesToCopy(const FontDesc& font) {
  const bool whole = font.status == FontStatus::kOK;
  const bool partial = font.status == FontStatus::kIncomplete && font.type == FontType::kType1;
  if (!whole && !partial) return {};
  N4Vector<TRFile> files;
  for (const TRFile& file : font.GetFontFiles()) {
    if (whole || FileUtils::DoesFileExist(file)) files.push_back(file);
  }
  return files;
}

bool W7SPPackage::PackageFonts(IW7SPPreflight& preflight, const PackageFolders& folders) {
  const auto fonts = preflight.GetFontRecords();
  if (!fonts || fonts->empty()) return true;
  const auto subfolder = folders.UsableSubfolder(Subfolder::kFonts);
  if (!subfolder) return false;
  TaskProgressBar bar(VXString("W7PackageFonts"), static_cast<int32_t>(fonts->size()));
  const auto lists = Lists();
  bool ok = true;
  for (const FontDesc* font : *fonts) {
    if (bar.CancelRequested()) break;
    bar.DoTask(VXString());
    if (!ok) continue;
    for (const TRFile& file : FilesToCopy(*font)) {
      TRFile target = *subfolder;
      FileUtils::AppendPath(target, FileUtils::GetFileName(file));
      if (FileUtils::DoesFileExist(target)) continue;
      if (!FileUtils::CopyFile(file, target)) {
        ok = false;
        break;
      }
      if (lists) lists->AddFile(target, IPackageData::Kind::kFont);
    }
  }
  return ok;
}

bool W7SPPackage::PackageLinks(const N4Vector<InterfacePtr<ILinkDesc>>& links, const PackageFolders& folders) {
  if (links.empty()) return true;
  const auto subfolder = folders.UsableSubfolder(Subfolder::kLinks);
  if (!subfolder) return false;
  TaskProgressBar bar(VXString("W7PackageLinks"), static_cast<int32_t>(links.size()));
  IDataBase* database = links.front()->GetLinkRef().GetDataBase();
  const auto actions = QueryRoot<ILinkFileActions>(database);
  const auto copy_test = UtilsBoss::QueryUtils<ILinkCopyTest>();
  const auto kind_test = UtilsBoss::QueryUtils<ILinkKindTest>();
  const auto application = QueryApplication<IHostApplication>();
  const auto open_documents = application ? application->QueryOpenDocuments() : nullptr;
  const bool copy_links = GetCopyLinks();
  enum class Question { kNotAsked, kSave, kRefused } question = Question::kNotAsked;
  N4Vector<UID> text_links;
  N4Vector<UID> other_links;
  for (const auto& desc : links) {
    bar.DoTask(VXString());
    const UIDRef link_ref = desc->GetLinkRef();
    if (!copy_test || !copy_test->CanCopy(link_ref)) continue;
    const auto link = Query<IFileLink>(link_ref);
    if (!link) continue;
    const auto resource = Query<ILinkedFile>(link_ref.GetDataBase(), link->ResourceUID());
    if (question != Question::kRefused && kind_test && kind_test->IsSharedContentLink(*link) && resource &&
        open_documents) {
      IHostDocument* open = open_documents->WithFile(TRFile(VXString(resource->FullPath()).Utf8()));
      if (open && open_documents->IsEdited(*open) && open_documents->IsSavable(*open)) {
        if (question == Question::kNotAsked) {
          question = CAlert::ModalAlert(VXString("W7SaveExternalDocuments")) == CAlert::Button::kOK
                         ? Question::kSave
                         : Question::kRefused;
        }
        if (question == Question::kSave) open_documents->SaveInPlace(*open);
      }
    }
    if (desc->GetKind() == ILinkDesc::Kind::kText) {
      text_links.push_back(link_ref.GetUID());
    } else if (copy_links) {
      other_links.push_back(link_ref.GetUID());
    }
  }
  if (!actions) return text_links.empty() && other_links.empty();
  constexpr int32_t kFromDocument = 2;
  for (const auto& [uids, relink] : {std::pair{&text_links, true}, std::pair{&other_links, GetUpdateGraphicLinks()}}) {
    if (uids->empty()) continue;
    if (actions->CopyIntoFolder(*uids, *subfolder, relink, kFromDocument) != kSuccess) {
      ErrorUtils::VXSetGlobalErrorCode(kSuccess);
      return false;
    }
  }
  return true;
}

bool W7SPPackage::SavePackagedDocument() {
  IDataBase* database = GetDataBase(document_);
  const std::optional<TRFile> own_file = database ? database->File() : std::nullopt;
  const VXString name = own_file ? FileUtils::GetFileName(*own_file) : document_->Name();
  TRFile target = folder_;
  FileUtils::AppendPath(target, name);
  // Packaging into the document's own folder must not replace the user's original with the relinked copy.
  if (own_file && target.IsSameFile(*own_file)) return false;
  const auto filing = QuerySession<IDocumentFiling>();
  if (!filing) return false;
  filing->WriteCopy(GetUIDRef(document_), target);
  return ErrorUtils::StandingCode() == kSuccess;
}

Result W7SPPackage::Package() {
  if (const auto lists = Lists()) lists->ClearAll();
  const GlobalErrorStatePreserver preserved_error_state;
  // A code left standing by the caller is not this run's failure.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  if (!document_ || folder_.IsEmpty()) return Result::kFoldersFailed;

  const auto signals = Query<ISignalMgr>(this);
  TaskProgressBar bar(VXString("W7PackageDocument"), 5);
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  if (!preflight) return Result::kFoldersFailed;
  preflight->SetDocument(document_);
  if (signals && signals->Send(kBeforePackageSignal, ISignalMgr::Delivery::kUntilRefused) != kSuccess) {
    const bool cancelled = ErrorUtils::StandingCode() == kCancel;
    bar.GiveUp();
    return cancelled ? Result::kCancelled : Result::kRefusedByResponder;
  }
  if (!preflight->IsPreflighted()) preflight->Preflight();

  Result result = Result::kDone;
  bool saved = false;
  std::optional<N4Vector<InterfacePtr<ILinkDesc>>> links;
  IDataBase* database = GetDataBase(document_);
  std::vector<TRFile> own_files;
  if (database && database->File()) own_files.push_back(*database->File());
  PackageFolders folders(folder_, GetCopyFonts(), own_files);
  {
    const bool hidden = preflight->GetIncludeHiddenContent();
    const bool font_problems = preflight->GetFontProblemsOnly();
    const bool link_problems = preflight->GetLinkProblemsOnly();
    preflight->SetIncludeHiddenContent(GetIncludeHiddenLayers());
    preflight->SetFontProblemsOnly(false);
    preflight->SetLinkProblemsOnly(false);
    const auto cancelled = [&] { return bar.CancelRequested(); };
    const auto run = [&]() -> Result {
      if (!preflight->IsPreflighted()) return Result::kCancelled;
      bar.DoTask(VXString("W7PreparingPackageFolders"));
      const bool prepared = folders.Prepare();
      if (cancelled()) return Result::kCancelled;
      if (!prepared) return Result::kFoldersFailed;
      if (GetCopyFonts()) {
        bar.DoTask(VXString("W7PackageFonts"));
        if (!PackageFonts(*preflight, folders)) return Result::kFontsFailed;
      }
      // The document preference that the override changes is not offered by every host; without it the option fails.
      if (GetOverrideDocPreference()) return Result::kPreferenceFailed;
      if (cancelled()) return Result::kCancelled;
      links = preflight->GetLinkDescs();
      bar.DoTask(VXString("W7PackageLinks"));
      if (links && !PackageLinks(*links, folders)) return Result::kLinksFailed;
      if (cancelled()) return Result::kCancelled;
      return Result::kDone;
    };
    result = run();
    preflight->SetIncludeHiddenContent(hidden);
    preflight->SetFontProblemsOnly(font_problems);
    preflight->SetLinkProblemsOnly(link_problems);
  }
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
  if (links) {
    const bool all_kinds = GetCopyLinks() && GetUpdateGraphicLinks();
    // Text links are relinked whatever the options say, so they are always put back.
    const bool restored = RestoreLinks(*links, !all_kinds);
    if (!restored && result == Result::kDone) result = Result::kRestoreLinksFailed;
  }
  folders.Cleanup(!saved);
  if (!saved) bar.GiveUp();
  if (signals) signals->Send(kAfterPackageSignal, ISignalMgr::Delivery::kToAll);
  return result;
}

const Implementation<PackageData> kPackageDataFactory{kPackageDataImpl};
const Implementation<W7SPPackage> kPackageFactory{kW7SPPackageImpl};

}  // namespace
}  // namespace package
