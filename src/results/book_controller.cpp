// The run of a book preflight: one document after the other it opens the document (or takes it when it is open),
// gives it options made from the book's, runs its process to the end within the caller's slices, keeps its results
// in the content's record, and closes again what it opened.
#include "api/book.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/results_ids.h"
#include "engine/engine_clock.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/package_views.h"
#include "host/api/session.h"

namespace results {
namespace {

enum class BookRunState : int32_t { kOpening = 0, kConfiguring = 1, kPreflighting = 2, kClosing = 3 };

// The book's options may name a profile that is gone; the document's process then runs whatever profile it fell
// back on, and its results would be passed off as the named profile's. That may be the document's embedded profile
// under the same name, so the kind counts too: a process runs an embedded profile as a copy without a database.
bool RunsTheChosenProfile(const IPreflightProcess& process) {
  const auto options = process.QueryOptions();
  const auto profile = process.QueryProfile();
  return options && profile && profile->GetName() == options->GetWorkingProfileName() &&
         (GetDataBase(profile) == nullptr) == options->IsWorkingProfileEmbedded();
}

class PreflightBookController final : public CVXUnknown<IPreflightBookController> {
 public:
  using CVXUnknown::CVXUnknown;

  ~PreflightBookController() override {
    process_.reset();
    document_.reset();
  }

  void Init(const UIDList& contents) override {
    const auto data = Query<IPreflightBookData>(this);
    const auto book = data ? data->QueryBook() : nullptr;
    run_list_ = UIDList(GetDataBase(book));
    for (const UID content : contents) {
      auto record = data ? data->QueryContentData(content) : nullptr;
      if (!record && data) record = data->CreateContentData(content);
      if (record) record->SetNeedsRun(true);
      run_list_.Append(content);
    }
    index_ = 0;
    state_ = BookRunState::kOpening;
    cancelled_ = false;
  }

  bool Step(const double& seconds) override {
    const CountdownTimer timer(seconds);
    const auto data = Query<IPreflightBookData>(this);
    for (;;) {
      if (timer.GetMillisecondsLeft() == 0) return IsOver();
      if (IsOver()) return true;
      current_ = run_list_[static_cast<int32_t>(index_)];
      const auto record = data ? data->QueryContentData(current_) : nullptr;
      if (!record) {
        ++index_;
        continue;
      }
      switch (state_) {
        case BookRunState::kOpening: Open(*record); break;
        case BookRunState::kConfiguring:
          if (!cancelled_) {
            record->SetStatus(BookContentStatus::kPreflighting);
            ConfigureDocument();
            state_ = BookRunState::kPreflighting;
          } else {
            state_ = BookRunState::kClosing;
          }
          break;
        case BookRunState::kPreflighting:
          if (cancelled_ || CheckProcess(timer, *record)) {
            if (cancelled_) record->SetStatus(BookContentStatus::kCancelledOrFailed);
            process_.reset();
            state_ = BookRunState::kClosing;
          }
          break;
        case BookRunState::kClosing:
          ReleaseDocument();
          state_ = BookRunState::kOpening;
          ++index_;
          break;
      }
    }
  }

  bool GetStatus(double& progress, VXString& status) const override {
    const auto count = static_cast<uint32_t>(run_list_.Count());
    if (IsOver()) {
      progress = 1.0;
      status = VXString("PreflightStatusComplete");
      return true;
    }
    if (cancelled_) {
      progress = static_cast<double>(index_) / count;
      status = VXString("PreflightStatusCancelling");
      return false;
    }
    static constexpr struct {
      double part;
      const char* key;
    } kStages[] = {{0, "PreflightStatusOpening"},
                   {0.25, "PreflightStatusConfiguring"},
                   {0.5, "PreflightStatusPreflighting"},
                   {0.75, kBookStatusClosingKey}};
    const auto& stage = kStages[static_cast<int32_t>(state_)];
    progress = (index_ + stage.part) / count;
    status = VXString(stage.key);
    return false;
  }

  bool IsCancelled() const override { return cancelled_; }
  void Cancel() override { cancelled_ = true; }

  void Finish() override {
    if (!IsOver() && state_ != BookRunState::kOpening) ReleaseDocument();
    state_ = BookRunState::kOpening;
    index_ = static_cast<uint32_t>(run_list_.Count());
  }

 private:
  bool IsOver() const { return index_ >= static_cast<uint32_t>(run_list_.Count()); }

  void Open(IPreflightBookContentData& record) {
    record.SetNeedsRun(false);
    if (cancelled_) {
      ++index_;
    } else if (OpenDocument()) {
      state_ = BookRunState::kConfiguring;
    } else {
      record.SetStatus(BookContentStatus::kNotOpened);
      ++index_;
    }
  }

  // Drops the document and closes it when the run opened it.
  void ReleaseDocument() {
    const UIDRef document = GetUIDRef(document_);
    const bool close = document_ && !document_was_open_;
    document_.reset();
    if (close) CloseWithoutSaving(document);
  }

  bool OpenDocument() {
    const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
    if (!access) return false;
    TRFile file;
    bool unusable = false;
    document_ =
        InterfacePtr<IHostDocument>(access->FindOpenDocument(run_list_.GetDataBase(), current_, file, unusable));
    document_was_open_ = document_ != nullptr;
    if (document_) {
      if (!unusable) return true;
      document_.reset();
      return false;
    }

    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
    const auto command = access->MakeOpenCommand(file);
    if (!manager || !command || !Query<IOpenDocumentData>(command)) return false;
    // An earlier failure would stand as this command's result, and a document that opens would count as not opened
    // and never be closed.
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    manager->SetDocumentSetUpState(DocumentSetUpState::kFromCurrentBook);
    const ErrorCode result = CmdUtils::ProcessCommand(*command);
    manager->SetDocumentSetUpState(DocumentSetUpState::kNormal);
    const UIDList* items = command->GetItemList();
    if (result != kSuccess || !items || items->IsEmpty()) return false;

    document_ = Query<IHostDocument>(items->GetDataBase(), items->First());
    if (!document_) return false;
    if (access->IsUnfit(*document_)) {
      const UIDRef opened = GetUIDRef(document_);
      document_.reset();
      CloseWithoutSaving(opened);
      ErrorUtils::VXSetGlobalErrorCode(kSuccess);
      return false;
    }
    if (const auto sink = QuerySession<IOpenedDocumentSink>()) sink->NoteOpened(*document_);
    return true;
  }

  void ConfigureDocument() {
    IDataBase* database = GetDataBase(document_);
    const auto options = Query<IPreflightBookOptions>(this);
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    if (!books || !utils) return;
    if (const auto document_options = books->MakeDocumentOptions(options.get(), database)) {
      utils->SetDocumentOptions(database, document_options.get());
    }
    process_ = utils->QueryDocumentProcess(database);
  }

  // Answers whether the document's check is over. Only a complete run counts as done and leaves its results; a
  // process that is missing, stopped short or runs another profile than the one chosen fails the document.
  bool CheckProcess(const IdleTimer& timer, IPreflightBookContentData& record) {
    if (process_ && RunsTheChosenProfile(*process_)) {
      process_->RunForTimeSlice(&timer, true);
      if (process_->IsRunning()) return false;
      if (process_->GetState() == ProcessState::kResultsComplete) {
        record.SetStatus(BookContentStatus::kDone);
        record.SetResults(process_->GatherResults().get());
        return true;
      }
    }
    record.SetStatus(BookContentStatus::kCancelledOrFailed);
    return true;
  }

  UIDList run_list_;
  uint32_t index_ = 0;
  bool document_was_open_ = false;
  InterfacePtr<IHostDocument> document_;
  InterfacePtr<IPreflightProcess> process_;
  UID current_;
  bool cancelled_ = false;
  BookRunState state_ = BookRunState::kOpening;
};

const Implementation<PreflightBookController> kBookControllerFactory{kPreflightBookControllerImpl};

}  // namespace
}  // namespace results
