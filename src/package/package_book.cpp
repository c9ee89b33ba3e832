// The package run of a book: its folder and subfolders, the font files of the book's last inventory, a copy of every
// document that opens with its linked files, and a copy of the book whose entries name those copies. Documents that
// were open keep their links; documents that the run opened are closed again unsaved.
#include <unordered_set>

#include "api/inventory.h"
#include "api/package.h"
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
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "inventory/placement.h"
#include "package/folders.h"
#include "package/package_steps.h"
#include "package/restore_links.h"

namespace package {
namespace {

using Option = IW7SPPrefs::Option;
using Result = PackageResultCode;
using Links = N4Vector<InterfacePtr<ILinkDesc>>;

// A close that neither fails the run nor takes the code that stands.
void CloseKeepingErrorState(InterfacePtr<IHostDocument>& document) {
  const GlobalErrorStatePreserver preserved;
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  const UIDRef opened = GetUIDRef(document);
  document.reset();
  CloseWithoutSaving(opened);
}

class PackageBookData final : public CVXUnknown<IPackageBookData> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Reset() override { return 1; }
  void ClearFiles() override { lists_.Clear(); }
  void AddFile(const TRFile& file, Kind kind) override { lists_.Add(file, static_cast<size_t>(kind)); }
  const N4Vector<TRFile>& GetFontFiles() const override { return lists_.Get(0); }
  const N4Vector<TRFile>& GetLinkFiles() const override { return lists_.Get(1); }
  const N4Vector<TRFile>& GetProfileFiles() const override { return lists_.Get(2); }
  const N4Vector<TRFile>& GetDocumentFiles() const override { return lists_.Get(3); }

 private:
  PackagedFileLists<4> lists_;
};

// The first free name in the folder: the name itself, else the name with 1, 2, ... at its very end.
VXString FreeName(const TRFile& folder, const VXString& name) {
  VXString candidate = name;
  for (int32_t number = 1;; ++number) {
    TRFile path = folder;
    FileUtils::AppendPath(path, candidate);
    if (!FileUtils::DoesFileExist(path)) return candidate;
    candidate = name;
    candidate.Append(VXString::FromUtf8(std::to_string(number)));
  }
}

// How the documents of a run went, beyond the result of the step itself.
struct DocumentsOutcome {
  bool saved_all = true;       // Every copy was saved without error and nothing was cancelled or refused.
  bool links_copied = true;    // Every document's links reached the package.
  bool links_put_back = true;  // Every document that stays open names its original links again.
};

constexpr RunOptions kBookRunOptions{Option::kBookCopyFonts,
                                     Option::kBookCopyLinks,
                                     Option::kBookUpdateGraphicLinks,
                                     Option::kBookIncludeHiddenLayers,
                                     Option::kBookOpenInstructionsFile,
                                     Option::kBookOverrideDocPreference};

class W7SPPackageBook final : public PackageRun<IW7SPPackageBook>, public CW7SPPackageBook {
 public:
  explicit W7SPPackageBook(IBossIdentity* boss) : PackageRun(boss, kBookRunOptions) {}

  int32_t SetBook(IHostBook* book) override {
    book_ = book;
    current_document_ = nullptr;
    if (const auto lists = Lists()) lists->Reset();
    return 0;
  }
  IHostBook* GetBook() const override { return book_; }

  Result PackageBook() override;

  // Under the name that the instructions writer settles on, so that neither the folder nor a packaged copy opens.
  void OpenInstructionsFile() override {
    if (!GetOpenInstructionsFile() || !book_) return;
    const auto session = GetExecutionContextSession();
    const auto ticket = session ? session->QueryOnAppWorkspace<IJobTicket>() : nullptr;
    const VXString recorded = ticket ? ticket->Get(IJobTicket::Field::kFileName) : VXString();
    std::vector<VXString> taken{book_->Name()};
    for (const TRFile& copy : GetPackagedDocumentFiles()) taken.push_back(FileUtils::GetFileName(copy));
    TRFile file = GetPackageFolder();
    FileUtils::AppendPath(file, SettleInstructionsFileName(recorded, book_->Name(), taken));
    if (const auto reference = corvel::zfs::MacFileUtils::ZFileToFSRef(file)) LSOpenFSRef(*reference);
  }

  N4Vector<TRFile> GetPackagedFontFiles() const override { return Lists() ? Lists()->GetFontFiles() : None(); }
  N4Vector<TRFile> GetPackagedLinkFiles() const override { return Lists() ? Lists()->GetLinkFiles() : None(); }
  N4Vector<TRFile> GetPackagedProfileFiles() const override { return Lists() ? Lists()->GetProfileFiles() : None(); }
  N4Vector<TRFile> GetPackagedDocumentFiles() const override { return Lists() ? Lists()->GetDocumentFiles() : None(); }
  const N4Vector<int32_t>& GetPackagedDocumentSizes() const override { return sizes_; }

  bool GetUseOwnDocumentList() const override { return use_own_list_; }
  void SetUseOwnDocumentList(bool value) override { use_own_list_ = value; }
  IHostDocument* GetCurrentDocument() const override { return current_document_; }

 private:
  static N4Vector<TRFile> None() { return {}; }
  InterfacePtr<IPackageBookData> Lists() const { return book_ ? Query<IPackageBookData>(book_) : nullptr; }

  // The book's entries, from the application's listing or, with the own document list, from the book itself.
  N4Vector<UID> GetBookDocuments() const;
  bool PackageFonts(IW7SPBookPreflight& preflight, PackageFolders& folders);
  bool PackageDocuments(IW7SPBookPreflight& preflight, PackageFolders& folders, DocumentsOutcome& outcome);
  // One document of the book copy's entry; false when the loop must stop.
  bool PackageDocument(IW7SPBookPreflight& preflight, PackageFolders& folders, IDataBase* copy, UID entry,
                       const TRFile& copy_file, ISignalMgr* signals, TaskProgressBar& bar, DocumentsOutcome& outcome);

  IHostBook* book_ = nullptr;
  N4Vector<int32_t> sizes_;
  bool use_own_list_ = false;
  IHostDocument* current_document_ = nullptr;
};

N4Vector<UID> W7SPPackageBook::GetBookDocuments() const { return inventory::BookDocuments(*book_, use_own_list_); }

bool W7SPPackageBook::PackageFonts(IW7SPBookPreflight& preflight, PackageFolders& folders) {
  const N4Vector<const FontDesc*> fonts = preflight.GetFontRecords();
  if (fonts.empty()) return true;
  const auto subfolder = folders.UsableSubfolder(Subfolder::kFonts);
  if (!subfolder) return false;
  const auto lists = Lists();
  const auto record = [&lists](const TRFile& copy) {
    if (lists) lists->AddFile(copy, IPackageBookData::Kind::kFont);
  };
  return CopyFontFiles(fonts, *subfolder, record, FontFiles::kStoredInRecord);
}

bool W7SPPackageBook::PackageDocument(IW7SPBookPreflight& preflight, PackageFolders& folders, IDataBase* copy,
                                      UID entry, const TRFile& copy_file, ISignalMgr* signals, TaskProgressBar& bar,
                                      DocumentsOutcome& outcome) {
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  if (!access) return true;
  TRFile file;
  bool unusable = false;
  InterfacePtr<IHostDocument> document(access->FindOpenDocument(copy, entry, file, unusable));
  if (unusable) return true;
  bool opened_here = false;
  if (!document) {
    const auto command = FileUtils::DoesFileExist(file) ? access->MakeOpenCommand(file) : nullptr;
    if (!command) return true;
    // The command answers whatever code stands, so an earlier failure would pass for this one.
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    const ErrorCode result = CmdUtils::ProcessCommand(*command);
    const UIDList* items = command->GetItemList();
    if (result != kSuccess || !items || items->IsEmpty()) {
      ErrorUtils::VXSetGlobalErrorCode(kSuccess);
      return true;
    }
    document = Query<IHostDocument>(items->GetDataBase(), items->First());
    if (!document) return true;
    opened_here = true;
  }
  const ScopeGuard closed([&] {
    current_document_ = nullptr;
    if (opened_here && document) CloseKeepingErrorState(document);
  });
  if (access->IsUnfit(*document)) {
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    return true;
  }

  current_document_ = document.get();
  // Read from the document as it is open now, not from an inventory, which passes over what lies off the pages: a
  // graphic on the pasteboard still goes to print with the copy and must go with it.
  std::optional<Links> links(preflight.CreateLinkDescsForDocument(*document));
  if (signals) signals->Send(kBeforePackageBookDocumentSignal, ISignalMgr::Delivery::kToAll);
  if (ErrorUtils::StandingCode() != kSuccess) {
    outcome.saved_all = false;
    return false;
  }

  if (!links->empty()) {
    const auto subfolder = folders.UsableSubfolder(Subfolder::kLinks);
    SaveQuestion question = SaveQuestion::kNotAsked;
    const LinkOptions options{
        .copy_links = GetCopyLinks(), .update_graphic_links = GetUpdateGraphicLinks(), .mode = 0, .from_book = true};
    if (!subfolder || !CopyLinkedFiles(*links, *subfolder, options, question)) outcome.links_copied = false;
  }

  SavedCopyOverride saved_copy;
  const bool overridden = GetOverrideDocPreference() && saved_copy.Apply(*document);
  // The name that is tested is the name that is written, so no earlier copy and no file of the package is replaced.
  TRFile target = GetPackageFolder();
  FileUtils::AppendPath(target, FreeName(GetPackageFolder(), document->Name()));
  if (const auto lists = Lists()) lists->AddFile(target, IPackageBookData::Kind::kDocument);
  if (const auto filing = QuerySession<IDocumentFiling>()) {
    filing->WriteCopy(GetUIDRef(document), target);
  } else {
    ErrorUtils::VXSetGlobalErrorCode(kFailure);
  }
  if (outcome.saved_all) {
    outcome.saved_all = ErrorUtils::StandingCode() == kSuccess;
    if (outcome.saved_all) sizes_.push_back(static_cast<int32_t>(FileUtils::GetFileSize(target)));
  }
  if (!bar.CancelRequested()) {
    const auto repoint = CmdUtils::CreateCommand(kRepointBookEntryCmdClass);
    if (repoint) {
      if (const auto data = Query<IStoredRef>(repoint)) data->Store(UIDRef(copy, entry));
      if (const auto data = Query<IStoredFile>(repoint)) data->Store(target);
      if (const auto data = Query<IStoredString>(repoint)) data->SetText(VXString::FromUtf8(copy_file.Path()));
      const GlobalErrorStatePreserver preserved;
      CmdUtils::ProcessCommand(*repoint);
    }
  }
  if (overridden) saved_copy.Restore();

  // Text links are relinked whatever the options say, so they are always put back; a document that closes unsaved
  // forgets where its links pointed anyway.
  const bool only_text = !(GetCopyLinks() && GetUpdateGraphicLinks());
  if (!RestoreLinks(*links, only_text) && !opened_here) outcome.links_put_back = false;
  links.reset();
  if (signals) signals->Send(kAfterPackageBookDocumentSignal, ISignalMgr::Delivery::kToAll);
  return true;
}

bool W7SPPackageBook::PackageDocuments(IW7SPBookPreflight& preflight, PackageFolders& folders,
                                       DocumentsOutcome& outcome) {
  TRFile copy_file = GetPackageFolder();
  FileUtils::AppendPath(copy_file, FreeName(GetPackageFolder(), book_->Name()));
  {
    const auto write = CmdUtils::CreateCommand(kWriteBookCopyCmdClass);
    if (!write) return false;
    write->SetItemList(UIDList(GetUIDRef(book_)));
    if (const auto target = Query<IStoredFile>(write)) target->Store(copy_file);
    const GlobalErrorStatePreserver preserved;
    CmdUtils::ProcessCommand(*write);
  }
  const auto open = CmdUtils::CreateCommand(kOpenBookCmdClass);
  const auto request = open ? Query<IOpenBookRequest>(open) : nullptr;
  if (!request) return false;
  request->Describe(copy_file);
  if (CmdUtils::ProcessCommand(*open) != kSuccess) return false;
  const auto books = QuerySession<IOpenBooks>();
  IHostBook* copy = books ? books->FindByFile(copy_file) : nullptr;
  if (!copy) return false;
  IDataBase* copy_database = GetDataBase(copy);
  const ScopeGuard closed([&] {
    current_document_ = nullptr;
    const GlobalErrorStatePreserver preserved;
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    const auto close = CmdUtils::CreateCommand(kCloseBookCmdClass);
    if (!close) return;
    close->SetItemList(UIDList(GetUIDRef(copy)));
    if (const auto ask = Query<ICloseBookRequest>(close)) ask->SetAskUser(false);
    CmdUtils::ProcessCommand(*close);
  });

  // The copy keeps the entries' UIDs, so the book's list names the copy's entries too.
  const N4Vector<UID> entries = GetBookDocuments();
  TaskProgressBar bar(VXString(), static_cast<int32_t>(entries.size()));
  const auto signals = Query<ISignalMgr>(this);
  for (const UID entry : entries) {
    if (bar.CancelRequested()) {
      outcome.saved_all = false;
      break;
    }
    bar.DoTask(VXString());
    if (!PackageDocument(preflight, folders, copy_database, entry, copy_file, signals.get(), bar, outcome)) break;
  }
  return outcome.saved_all;
}

Result W7SPPackageBook::PackageBook() {
  const GlobalErrorStatePreserver preserved_error_state;
  // A code left standing by the caller, such as the check of a chapter that would not open, is not this run's.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  if (!book_ || GetPackageFolder().IsEmpty()) return Result::kFoldersFailed;
  if (const auto lists = Lists()) lists->ClearFiles();
  sizes_.clear();

  TaskProgressBar bar(VXString("W7PackageDocument"), 5);
  const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
  if (!preflight) return Result::kFoldersFailed;
  preflight->SetBook(book_);
  const auto signals = Query<ISignalMgr>(this);
  if (signals && signals->Send(kBeforePackageBookSignal, ISignalMgr::Delivery::kUntilRefused) != kSuccess) {
    return ErrorUtils::StandingCode() == kCancel ? Result::kCancelled : Result::kRefusedBeforeRun;
  }

  PackageFolders folders(GetPackageFolder(), GetCopyFonts());
  bool documents_done = false;
  Result result = Result::kDone;
  {
    const ListOptionsOverride<IW7SPBookPreflight> options(*preflight, GetIncludeHiddenLayers());
    bar.DoTask(VXString("W7PreparingPackageFolders"));
    const bool prepared = folders.Prepare();
    if (bar.CancelRequested()) {
      result = Result::kCancelled;
    } else if (!prepared) {
      result = Result::kFoldersFailed;
    } else if (GetCopyFonts() && (bar.DoTask(VXString("W7PackageFonts")), !PackageFonts(*preflight, folders))) {
      result = Result::kFontsFailed;
    } else if (bar.CancelRequested()) {
      result = Result::kCancelled;
    } else {
      bar.DoTask(VXString("W7PackageLinks"));
      if (bar.CancelRequested()) {
        result = Result::kCancelled;
      } else {
        bar.DoTask(VXString("W7PackagePub"));
        DocumentsOutcome outcome;
        const bool saved = PackageDocuments(*preflight, folders, outcome);
        const ErrorCode code = ErrorUtils::StandingCode();
        if (code == kSuccess) {
          documents_done = saved;
          result = bar.CancelRequested() ? Result::kCancelled : saved ? Result::kDone : Result::kSaveFailed;
        } else {
          result = code == kCancel ? Result::kCancelled : Result::kSaveFailed;
        }
        if (result == Result::kDone && !outcome.links_put_back) result = Result::kRestoreLinksFailed;
        if (documents_done && (result == Result::kDone || result == Result::kRestoreLinksFailed) &&
            !outcome.links_copied) {
          result = Result::kLinksFailed;
        }
      }
      bar.DoTask(VXString("W7RestoreLinks"));
    }
  }
  folders.Cleanup(!documents_done);
  if (!documents_done) bar.GiveUp();
  if (signals) signals->Send(kAfterPackageBookSignal, ISignalMgr::Delivery::kToAll);
  return result;
}

const Implementation<PackageBookData> kPackageBookDataFactory{kPackageBookDataImpl};
const Implementation<W7SPPackageBook> kPackageBookFactory{kW7SPPackageBookImpl};

}  // namespace
}  // namespace package
