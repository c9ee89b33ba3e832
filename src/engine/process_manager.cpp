// The session's list of processes, their scheduling in idle time, and the idle task that drives them.
#include <map>

#include "api/book.h"
#include "api/engine_ids.h"
#include "api/preflight_manager.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/results_ids.h"
#include "engine/engine_clock.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/idle.h"
#include "host/api/notifications.h"
#include "host/api/session.h"

namespace {

constexpr uint32_t kIdleInterval = 500;
constexpr uint32_t kWaitingInterval = 250;
constexpr uint32_t kBusyInterval = 1;

uint32_t MillisecondsUntil(double resume, double now) { return static_cast<uint32_t>((resume - now) * 1000); }

// The open books whose preflight checks the process.
N4Vector<InterfacePtr<IVXUnknown>> BooksOfProcess(uint32_t process_id) {
  N4Vector<InterfacePtr<IVXUnknown>> books;
  if (const auto utils = UtilsBoss::QueryUtils<IPreflightBookUtils>()) utils->FindContentsOfProcess(process_id, books);
  return books;
}

// Whether the run of an open book is closing a document that it opened itself.
bool IsBookPreflightClosingDocument() {
  const auto open = QuerySession<IOpenBooks>();
  const auto utils = UtilsBoss::QueryUtils<IPreflightBookUtils>();
  const int32_t count = open && utils ? open->Count() : 0;
  for (int32_t index = 0; index < count; ++index) {
    const auto controller = Query<IPreflightBookController>(utils->QueryBookPreflight(open->At(index)));
    double progress = 0;
    VXString status;
    if (controller) controller->GetStatus(progress, status);
    if (status == VXString(kBookStatusClosingKey)) return true;
  }
  return false;
}

class PreflightProcessManager final : public CVXUnknown<IPreflightProcessManager> {
 public:
  explicit PreflightProcessManager(IBossIdentity* boss) : CVXUnknown(boss) {
    resume_times_[nullptr] = GetCurrentSeconds();
  }

  void Startup() override {
    if (const auto task = Query<IIdleTask>(this, kPreflightIdleTaskIID)) task->InstallTask(0);
  }

  void Shutdown() override {
    if (const auto task = Query<IIdleTask>(this, kPreflightIdleTaskIID)) task->UninstallTask();
    while (!processes_.empty()) {
      QueryNthProcess(0)->Reset();
      RemoveProcess(0);
    }
  }

  void DataBaseClosing(const IHostDocument& document) override {
    resume_times_.erase(&document);
    const auto manager = QuerySession<IPreflightManager>();
    const uint32_t number = manager ? manager->GetDocumentIDOfObject(document) : 0;
    if (number == 0) return;
    // Closing without saving: what a book keeps checking is the document as its file has it, not as it was edited.
    const IDataBase* database = GetDataBase(document);
    const bool discards_changes = database && database->HasUnsavedChanges();
    for (auto index = static_cast<int32_t>(processes_.size()) - 1; index >= 0; --index) {
      const auto process = processes_[index];
      if (process->GetTargetDocumentID() != number) continue;
      if (!process->GetFlagB()) {
        if (discards_changes) process->InvalidateTarget();
        continue;
      }
      if (BooksOfProcess(process->GetProcessID()).empty()) {
        process->Reset();
        RemoveProcess(index);
        continue;
      }
      // A book run that closes a document it opened itself discards only the options it gave it; the results still
      // stand for the file.
      if (discards_changes && !IsBookPreflightClosingDocument()) process->InvalidateTarget();
      process->SetPaused(1);
    }
  }

  void BookClosed(AnyInterface book) override {
    const auto manager = QuerySession<IPreflightManager>();
    for (auto index = static_cast<int32_t>(processes_.size()) - 1; index >= 0; --index) {
      const auto process = processes_[index];
      if (!process->GetFlagB()) continue;
      const auto books = BooksOfProcess(process->GetProcessID());
      if (books.size() != 1 || Query<IBossIdentity>(books[0]) != Query<IBossIdentity>(book)) continue;
      if (manager && manager->GetDataBase(process->GetTargetDocumentID())) continue;
      process->Reset();
      RemoveProcess(index);
    }
  }

  int32_t GetProcessCount() const override { return static_cast<int32_t>(processes_.size()); }
  int32_t GetActiveProcessCount() const override {
    int32_t active = 0;
    for (const auto& process : processes_) {
      const ProcessState state = process->GetState();
      if (state != ProcessState::kNothingToDo && state != ProcessState::kResultsComplete) ++active;
    }
    return active;
  }
  InterfacePtr<IPreflightProcess> QueryNthProcess(int32_t index) const override { return processes_.at(index); }
  InterfacePtr<IPreflightProcess> QueryProcessByID(uint32_t process_id) const override {
    const int32_t index = GetProcessIndexByID(process_id);
    return index < 0 ? nullptr : QueryNthProcess(index);
  }
  int32_t GetProcessIndex(const IPreflightProcess* process) const override {
    return IndexWhere([process](const IPreflightProcess& each) { return &each == process; });
  }
  int32_t GetProcessIndexByID(uint32_t process_id) const override {
    return IndexWhere([process_id](const IPreflightProcess& each) { return each.GetProcessID() == process_id; });
  }
  int32_t FindProcess(const ClassID& process_class, const uint32_t& document_number) const override {
    return IndexWhere([&](const IPreflightProcess& each) {
      return each.GetProcessClass() == process_class && each.GetTargetDocumentID() == document_number;
    });
  }
  bool HasProcessForDocument(AnyInterface object, N4Vector<int32_t>* indexes) const override {
    const auto manager = QuerySession<IPreflightManager>();
    const uint32_t number = manager ? manager->GetDocumentIDOfObject(object) : 0;
    bool found = false;
    for (int32_t index = 0; index < GetProcessCount(); ++index) {
      if (number == 0 || processes_[index]->GetTargetDocumentID() != number) continue;
      found = true;
      if (indexes) indexes->push_back(index);
    }
    return found;
  }

  void RemoveProcess(int32_t index) override {
    processes_.erase(processes_.begin() + index);
    AnnounceListChange();
  }

  InterfacePtr<IPreflightProcess> CreateProcess() override {
    auto process = CreateObject<IPreflightProcess>(kPreflightProcessClass);
    if (!process) return nullptr;
    processes_.push_back(process);
    process->SetProcessID(NextProcessID());
    AnnounceListChange();
    return process;
  }

  void RunProcessesForTimeSlice(const IdleTimer* timer, bool forced, uint32_t* next_ms) override {
    const double now = GetCurrentSeconds();
    const bool throttled = !forced && timer;
    const auto manager = QuerySession<IPreflightManager>();
    if (throttled) {
      const double resume = resume_times_.try_emplace(nullptr, 0.0).first->second;
      if (resume > now) {
        if (next_ms) *next_ms = MillisecondsUntil(resume, now);
        return;
      }
    }
    uint32_t interval = kIdleInterval;
    // A copy: a process may add or remove processes while it runs.
    const auto processes = processes_;
    for (const auto& process : processes) {
      if (timer && timer->GetMillisecondsLeft() == 0) break;
      if (!process->IsRunning()) continue;
      if (throttled && manager) {
        const auto document = manager->QueryDocument(process->GetTargetDocumentID());
        const auto held = document ? resume_times_.find(document.get()) : resume_times_.end();
        if (held != resume_times_.end() && held->second > now) {
          if (interval > 1) interval = std::min(interval, MillisecondsUntil(held->second, now));
          continue;
        }
      }
      process->RunForTimeSlice(timer, forced || !timer);
    }
    if (!next_ms) return;
    for (const auto& process : processes_) {
      if (interval == 0) break;
      switch (process->GetWorkStatus()) {
        case ProcessWorkStatus::kBusy: interval = kBusyInterval; break;
        case ProcessWorkStatus::kWaiting: interval = std::min(interval, kWaitingInterval); break;
        case ProcessWorkStatus::kIdle: break;
      }
    }
    *next_ms = interval;
  }

  void ThrottleProcesses(const IHostDocument* document, double seconds) override {
    const double until = GetCurrentSeconds() + seconds;
    const auto [entry, added] = resume_times_.try_emplace(document, until);
    if (!added) entry->second = std::max(entry->second, until);
  }

  void InvalidateObject(const PreflightObjectID& id) override {
    const auto processes = processes_;
    for (const auto& process : processes) process->InvalidateObject(id);
  }
  void HandleSettingsChange(const IPreflightSettingsChangeInfo& change) override {
    const auto processes = processes_;
    for (const auto& process : processes) process->HandleSettingsChange(change);
  }
  uint32_t NextProcessID() override { return next_process_id_++; }
  uint32_t NextSerialNumber() override { return next_serial_number_++; }

 private:
  template <class Test>
  int32_t IndexWhere(Test test) const {
    for (int32_t index = 0; index < GetProcessCount(); ++index) {
      if (test(*processes_[index])) return index;
    }
    return -1;
  }

  void AnnounceListChange() {
    if (const auto subject = QuerySession<ISubject>())
      subject->Announce(kProcessListChange, kPreflightProcessProtocol, nullptr);
  }

  N4Vector<InterfacePtr<IPreflightProcess>> processes_;
  uint32_t next_process_id_ = 1;
  uint32_t next_serial_number_ = 10000;
  // Nil holds back every process; a document holds back its own.
  std::map<const IHostDocument*, double> resume_times_;
};

class PreflightIdleTask final : public CIdleTask {
 public:
  using CIdleTask::CIdleTask;

  int32_t RunTask(IdleTimer& timer) override {
    const auto processes = Query<IPreflightProcessManager>(this);
    if (!processes || processes->GetActiveProcessCount() == 0) return kIdleInterval;
    uint32_t interval = kIdleInterval;
    processes->RunProcessesForTimeSlice(&timer, false, &interval);
    return interval == 0 ? kIdleInterval : static_cast<int32_t>(std::min<uint32_t>(interval, INT32_MAX));
  }

  const char* GetTaskName() const override { return "PreflightIdleTask"; }
};

const Implementation<PreflightProcessManager> kProcessManagerFactory{kPreflightProcessManagerImpl};
const Implementation<PreflightIdleTask> kIdleTaskFactory{kPreflightIdleTaskImpl};

}  // namespace
