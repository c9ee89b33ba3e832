// The session's list of processes, their scheduling in idle time, and the idle task that drives them.
#include <algorithm>
#include <map>
#include <unordered_map>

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

// These intervals are the milliseconds that a slice answers for its next turn. The idle one is the
// starting value and the others only shorten it, so the neediest process decides.
constexpr uint32_t kIdleInterval = 500;
constexpr uint32_t kWaitingInterval = 250;
constexpr uint32_t kBusyInterval = 1;

// Callers check first that `resume` lies after `now`: a negative double has no defined conversion
// to an unsigned integer. The fraction is cut off, so 1.25 s gives 1250 and 0.0004 s gives 0.
uint32_t MillisecondsUntil(double resume, double now) { return static_cast<uint32_t>((resume - now) * 1000); }

// The open books whose preflight checks the process.
N4Vector<InterfacePtr<IVXUnknown>> BooksOfProcess(uint32_t process_id) {
  // Stays empty when the book utilities are not available, which callers treat as a process that
  // no open book uses.
  N4Vector<InterfacePtr<IVXUnknown>> books;
  if (const auto utils = UtilsBoss::QueryUtils<IPreflightBookUtils>()) utils->FindContentsOfProcess(process_id, books);
  return books;
}

// Whether the run of an open book is closing a document that it opened itself.
bool IsBookPreflightClosingDocument() {
  const auto open = QuerySession<IOpenBooks>();
  const auto utils = UtilsBoss::QueryUtils<IPreflightBookUtils>();
  // A missing interface gives a count of 0, so the loop below never reaches a null `open` or
  // `utils`.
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

// The processes of the list by ID and by target, each set of them in the order of the list, so that a session with a
// process for every chapter of a long book finds one without going through them all. It holds the keys that it
// filed each process under, which the process's own notice of a change replaces. A process is known by its place in
// the order it was added in: the list keeps that order, so its position is found by halving.
class ProcessIndex {
 public:
  using Listed = N4Vector<const IPreflightProcess*>;

  // The process must already be the last of the manager's list. Order numbers only grow, so
  // appending keeps orders_ sorted, as the searches in PositionOf and File require.
  void Append(const IPreflightProcess& process) {
    const Keys keys{.order = next_order_++, .id = process.GetProcessID(), .target = process.GetTargetDocumentID()};
    keys_.emplace(&process, keys);
    orders_.push_back(keys.order);
    File(by_id_[keys.id], process, keys.order);
    File(by_target_[keys.target], process, keys.order);
  }

  // `position` is the process's place before the list itself shrinks. orders_ is cut by position
  // and the maps by pointer, so the two arguments must name the same process.
  void Remove(int32_t position, const IPreflightProcess* process) {
    orders_.erase(orders_.begin() + position);
    const auto found = keys_.find(process);
    if (found == keys_.end()) return;
    Unfile(by_id_, found->second.id, found->first);
    Unfile(by_target_, found->second.target, found->first);
    // Target 0 stands for no document, so only a process that had a real target counts as a drop,
    // here and in Update.
    if (found->second.target != 0) ++target_drops_;
    keys_.erase(found);
  }

  // Compares the process's present keys with those it was filed under and moves it only where they
  // differ. Its order number stays, so it takes its list place in the new group: with order 5 it
  // lands between processes of order 3 and 9. An unlisted process is ignored.
  void Update(const IPreflightProcess& process) {
    const auto found = keys_.find(&process);
    if (found == keys_.end()) return;
    Keys& keys = found->second;
    if (const uint32_t id = process.GetProcessID(); id != keys.id) {
      Unfile(by_id_, keys.id, &process);
      keys.id = id;
      File(by_id_[id], process, keys.order);
    }
    if (const uint32_t target = process.GetTargetDocumentID(); target != keys.target) {
      Unfile(by_target_, keys.target, &process);
      if (keys.target != 0) ++target_drops_;
      keys.target = target;
      File(by_target_[target], process, keys.order);
    }
  }

  // Both lookups answer a reference into the index, which the next change to the index may alter
  // or destroy. A caller that removes or retargets processes while walking the group must copy it
  // first.
  const Listed& WithID(uint32_t id) const { return Find(by_id_, id); }
  const Listed& Targeting(uint32_t document_number) const { return Find(by_target_, document_number); }

  // -1 for a process that is not listed.
  int32_t PositionOf(const IPreflightProcess* process) const {
    const auto found = keys_.find(process);
    if (found == keys_.end()) return -1;
    // Removals leave gaps in the order numbers but not in the positions: with orders 0, 2 and 5
    // left, the process of order 5 is at position 2.
    const auto position = std::ranges::lower_bound(orders_, found->second.order);
    return static_cast<int32_t>(position - orders_.begin());
  }

  uint32_t TargetDrops() const { return target_drops_; }

 private:
  // `order` is fixed for as long as the process is listed; `id` and `target` are the values it was
  // last filed under, which Unfile needs to find the old group after the process itself has
  // changed.
  struct Keys {
    uint64_t order;
    uint32_t id;
    uint32_t target;
  };
  using ByKey = std::unordered_map<uint32_t, Listed>;

  void File(Listed& listed, const IPreflightProcess& process, uint64_t order) {
    // Finds the first process in the group with a later or equal order. This reads keys_ for each
    // process it compares, so a process must leave its groups before its keys are erased.
    const auto place = std::ranges::lower_bound(listed, order, {},
                                                [this](const IPreflightProcess* each) { return keys_.at(each).order; });
    listed.insert(place, &process);
  }

  static void Unfile(ByKey& by_key, uint32_t key, const IPreflightProcess* process) {
    const auto found = by_key.find(key);
    if (found == by_key.end()) return;
    std::erase(found->second, process);
    // Dropping an emptied group keeps the map from gathering an entry for each ID or document ever
    // seen.
    if (found->second.empty()) by_key.erase(found);
  }

  static const Listed& Find(const ByKey& by_key, uint32_t key) {
    // Static, so that the reference answered for an unknown key outlives the call.
    static const Listed kNone;
    const auto found = by_key.find(key);
    return found == by_key.end() ? kNone : found->second;
  }

  std::unordered_map<const IPreflightProcess*, Keys> keys_;
  std::vector<uint64_t> orders_;  // Of the list's processes, in its order.
  ByKey by_id_;
  ByKey by_target_;
  uint64_t next_order_ = 0;
  uint32_t target_drops_ = 0;
};

// Owns the processes and decides when each may run. The list and its index must change together,
// which CreateProcess and RemoveProcess see to; ProcessKeysChanged refiles a process whose ID or
// target has changed. The idle task calls RunProcessesForTimeSlice, which obeys the holds that
// ThrottleProcesses sets, while closing a document or book decides which processes stay listed.
class PreflightProcessManager final : public CVXUnknown<IPreflightProcessManager> {
 public:
  explicit PreflightProcessManager(IBossIdentity* boss) : CVXUnknown(boss) {
    resume_times_[nullptr] = GetCurrentSeconds();
  }

  void Startup() override {
    if (const auto task = Query<IIdleTask>(this, kPreflightIdleTaskIID)) task->InstallTask(0);
  }

  void Shutdown() override {
    // The task goes first, so that it starts no slice on a list being emptied. Each removal moves
    // the rest down, so the loop takes position 0 every time.
    if (const auto task = Query<IIdleTask>(this, kPreflightIdleTaskIID)) task->UninstallTask();
    while (!processes_.empty()) {
      QueryNthProcess(0)->Reset();
      RemoveProcess(0);
    }
  }

  void DataBaseClosing(const IHostDocument& document) override {
    // Done before the early return, so that even a document without a number leaves no entry. The
    // key is a bare address, and a later document at the same address would otherwise inherit the
    // hold.
    resume_times_.erase(&document);
    const auto manager = QuerySession<IPreflightManager>();
    const uint32_t number = manager ? manager->GetDocumentIDOfObject(document) : 0;
    if (number == 0) return;
    // Closing without saving: what a book keeps checking is the document as its file has it, not as it was edited.
    const IDataBase* database = GetDataBase(document);
    const bool discards_changes = database && database->HasUnsavedChanges();
    // Last first, as the list has them.
    N4Vector<InterfacePtr<IPreflightProcess>> targeting;
    // Collects owning pointers before acting, because a removal below changes the very group being
    // walked and may release the list's reference.
    for (const IPreflightProcess* each : index_.Targeting(number))
      targeting.push_back(processes_[index_.PositionOf(each)]);
    for (auto each = targeting.rbegin(); each != targeting.rend(); ++each) {
      const auto& process = *each;
      // Without this flag a process stays listed, and is invalidated only if edits are being
      // thrown away. With it, the process is removed when no open book uses it, and otherwise kept
      // but paused.
      if (!process->GetFlagB()) {
        if (discards_changes) process->InvalidateTarget();
        continue;
      }
      if (BooksOfProcess(process->GetProcessID()).empty()) {
        process->Reset();
        // The position is looked up only now, since earlier removals or the Reset may have shifted
        // it; -1 means that the process is no longer listed.
        if (const int32_t index = GetProcessIndex(process.get()); index >= 0) RemoveProcess(index);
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
    // Runs from the end, so that removing a process does not shift those still to be visited.
    for (auto index = static_cast<int32_t>(processes_.size()) - 1; index >= 0; --index) {
      const auto process = processes_[index];
      if (!process->GetFlagB()) continue;
      const auto books = BooksOfProcess(process->GetProcessID());
      // The process goes only if the closing book is the one book that uses it; with two books, or
      // none found, it stays. Identities are compared because two interface pointers to one object
      // need not be equal.
      if (books.size() != 1 || Query<IBossIdentity>(books[0]) != Query<IBossIdentity>(book)) continue;
      // A target that still has an open database keeps its process, even though the book is gone.
      if (manager && manager->GetDataBase(process->GetTargetDocumentID())) continue;
      process->Reset();
      RemoveProcess(index);
    }
  }

  int32_t GetProcessCount() const override { return static_cast<int32_t>(processes_.size()); }
  int32_t GetActiveProcessCount() const override {
    int32_t active = 0;
    for (const auto& process : processes_) {
      // Whatever is neither without work nor complete counts as active, paused processes included
      // if their state says so. The idle task skips its slice when the count is 0.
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
  int32_t GetProcessIndex(const IPreflightProcess* process) const override { return index_.PositionOf(process); }
  int32_t GetProcessIndexByID(uint32_t process_id) const override {
    const auto& listed = index_.WithID(process_id);
    // Should several processes share an ID, the earliest in the list is answered.
    return listed.empty() ? -1 : index_.PositionOf(listed.front());
  }
  int32_t FindProcess(const ClassID& process_class, const uint32_t& document_number) const override {
    for (const IPreflightProcess* each : index_.Targeting(document_number)) {
      if (each->GetProcessClass() == process_class) return index_.PositionOf(each);
    }
    return -1;
  }
  // Positions are appended in ascending order to what `indexes` already holds. It may be null when
  // only the answer matters.
  bool HasProcessForDocument(AnyInterface object, N4Vector<int32_t>* indexes) const override {
    const auto manager = QuerySession<IPreflightManager>();
    const uint32_t number = manager ? manager->GetDocumentIDOfObject(object) : 0;
    if (number == 0) return false;
    const auto& targeting = index_.Targeting(number);
    if (indexes) {
      for (const IPreflightProcess* each : targeting) indexes->push_back(index_.PositionOf(each));
    }
    return !targeting.empty();
  }

  void RemoveProcess(int32_t index) override {
    // The index comes first, because erasing from the list may release the last reference to the
    // process whose pointer is passed here. `index` is not checked, so it must be valid.
    index_.Remove(index, processes_[index].get());
    processes_.erase(processes_.begin() + index);
    AnnounceListChange();
  }

  InterfacePtr<IPreflightProcess> CreateProcess() override {
    auto process = CreateObject<IPreflightProcess>(kPreflightProcessClass);
    if (!process) return nullptr;
    processes_.push_back(process);
    // Filed before it gets its ID, because Update ignores a process that is not listed: the notice
    // of the new ID would otherwise be lost. The announcement comes last, when the process can be
    // found.
    index_.Append(*process);
    process->SetProcessID(NextProcessID());
    AnnounceListChange();
    return process;
  }

  void ProcessKeysChanged(const IPreflightProcess& process) override { index_.Update(process); }
  bool IsDocumentTargeted(uint32_t document_number) const override {
    return !index_.Targeting(document_number).empty();
  }
  uint32_t GetTargetDropCount() const override { return index_.TargetDrops(); }

  void RunProcessesForTimeSlice(const IdleTimer* timer, bool forced, uint32_t* next_ms) override {
    const double now = GetCurrentSeconds();
    // Holds apply only to a timed slice that is not forced; a forced call, or one without a timer,
    // runs held processes too.
    const bool throttled = !forced && timer;
    const auto manager = QuerySession<IPreflightManager>();
    if (throttled) {
      // A missing entry is added with time 0, which lies in the past and so holds nothing back.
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
          // A held document shortens the wait to the end of its hold: with 120 ms left, 500
          // becomes 120. Its process is passed over, but the others still get their turn.
          if (interval > 1) interval = std::min(interval, MillisecondsUntil(held->second, now));
          continue;
        }
      }
      process->RunForTimeSlice(timer, forced || !timer);
    }
    if (!next_ms) return;
    // Reads the current list rather than the copy, so that processes added during the slice count
    // and removed ones do not. One waiting process gives at most 250; a busy one gives 1, which a
    // later waiting one cannot raise.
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
    // A hold is only ever extended: one until second 105 stays when a call at second 102 asks for
    // one second more, which would end at 103.
    if (!added) entry->second = std::max(entry->second, until);
  }

  void InvalidateObject(const PreflightObjectID& id) override {
    // Walks a copy, as the slice does, so that a process changing the list in response does not
    // upset the loop.
    const auto processes = processes_;
    for (const auto& process : processes) process->InvalidateObject(id);
  }
  void HandleSettingsChange(const IPreflightSettingsChangeInfo& change) override {
    const auto processes = processes_;
    for (const auto& process : processes) process->HandleSettingsChange(change);
  }
  // Counts up from 1, so 0 is not handed out unless the counter wraps.
  uint32_t NextProcessID() override { return next_process_id_++; }
  uint32_t NextSerialNumber() override { return next_serial_number_++; }

 private:
  void AnnounceListChange() {
    if (const auto subject = QuerySession<ISubject>())
      subject->Announce(kProcessListChange, kPreflightProcessProtocol, nullptr);
  }

  // The owning references. The index holds bare pointers to the same objects, so a process must
  // leave it before its reference here is released.
  N4Vector<InterfacePtr<IPreflightProcess>> processes_;
  ProcessIndex index_;
  uint32_t next_process_id_ = 1;
  uint32_t next_serial_number_ = 10000;
  // Nil holds back every process; a document holds back its own.
  std::map<const IHostDocument*, double> resume_times_;
};

// Passes idle time on to the manager found on the same object, and turns the interval it reports
// into the task's answer.
class PreflightIdleTask final : public CIdleTask {
 public:
  using CIdleTask::CIdleTask;

  int32_t RunTask(IdleTimer& timer) override {
    const auto processes = Query<IPreflightProcessManager>(this);
    if (!processes || processes->GetActiveProcessCount() == 0) return kIdleInterval;
    uint32_t interval = kIdleInterval;
    processes->RunProcessesForTimeSlice(&timer, false, &interval);
    // A hold with under a millisecond left can give 0, which is answered as 500. The cap keeps the
    // cast to a signed integer from turning negative.
    return interval == 0 ? kIdleInterval : static_cast<int32_t>(std::min<uint32_t>(interval, INT32_MAX));
  }

  const char* GetTaskName() const override { return "PreflightIdleTask"; }
};

const Implementation<PreflightProcessManager> kProcessManagerFactory{kPreflightProcessManagerImpl};
const Implementation<PreflightIdleTask> kIdleTaskFactory{kPreflightIdleTaskImpl};

}  // namespace
