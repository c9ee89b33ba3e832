/*
 * Runs due tasks one slice at a time on the host's clock and delivers user input between slices.
 * RunNext, RunFor and RunUntil all go through RunNextBefore, which picks the task that is due
 * first, moves the clock to its time if need be, and has RunSlice run and reschedule it. Plug-in
 * code reaches the same loop through the two classes bound in kIdleClasses. Tasks and watchers are
 * kept as plain pointers, so they must be withdrawn before they are destroyed.
 */
#include "host/core/idle_loop.h"

#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/host.h"

namespace host {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int32_t kDelayAfterFailureMs = 1000;

class SliceTimer final : public IdleTimer {
 public:
  explicit SliceTimer(Clock& clock)
      : clock_(clock), end_(clock.NowMicroseconds() + microseconds(IdleLoop::kSlice).count()) {}

  int32_t GetMillisecondsLeft() const override {
    // Rounds up, so a slice with 300 microseconds left still reports 1 ms, and 0 means that the
    // time is over.
    const uint64_t now = clock_.NowMicroseconds();
    return now >= end_ ? 0 : static_cast<int32_t>(std::chrono::ceil<milliseconds>(microseconds(end_ - now)).count());
  }

 private:
  Clock& clock_;
  uint64_t end_;
};

class IdleScheduler final : public CVXUnknown<IIdleScheduler> {
 public:
  using CVXUnknown::CVXUnknown;

  void Schedule(IIdleTask& task, int32_t delay_ms) override { Host::Current().Idle().Schedule(task, delay_ms); }
  void Withdraw(const IIdleTask& task) override { Host::Current().Idle().Withdraw(task); }
};

class UserEventSource final : public CVXUnknown<IUserEventSource> {
 public:
  using CVXUnknown::CVXUnknown;

  void StartSending(IEventWatcher& watcher, EventMask mask) override {
    IdleLoop& loop = Host::Current().Idle();
    loop.SetWatcherMask(watcher, loop.WatcherMask(watcher) | mask);
  }

  void StopSending(const IEventWatcher& watcher, EventMask mask) override {
    IdleLoop& loop = Host::Current().Idle();
    loop.SetWatcherMask(const_cast<IEventWatcher&>(watcher), loop.WatcherMask(watcher) & ~mask);
  }
};

const ClassTable kIdleClasses{
    {kSessionClass, {Bind<IdleScheduler>()}},
    {kApplicationClass, {Bind<UserEventSource>()}},
};

}  // namespace

void IdleLoop::Schedule(IIdleTask& task, int32_t delay_ms) {
  // Keeps one entry per task: scheduling again replaces the due time and puts the task behind
  // others due at the same moment.
  Withdraw(task);
  tasks_.push_back({&task, clock_.NowMicroseconds() + microseconds(milliseconds(std::max(delay_ms, 0))).count()});
}

void IdleLoop::Withdraw(const IIdleTask& task) {
  std::erase_if(tasks_, [&](const Task& entry) { return entry.task == &task; });
}

EventMask IdleLoop::WatcherMask(const IEventWatcher& watcher) const {
  const auto found = std::ranges::find(watchers_, &watcher, &Watcher::watcher);
  return found == watchers_.end() ? 0 : found->mask;
}

void IdleLoop::SetWatcherMask(IEventWatcher& watcher, EventMask mask) {
  std::erase_if(watchers_, [&](const Watcher& entry) { return entry.watcher == &watcher; });
  if (mask != 0) watchers_.push_back({&watcher, mask});
}

void IdleLoop::PostUserEvent(UserEvent event, microseconds delay) {
  const uint64_t due = clock_.NowMicroseconds() + delay.count();
  // The queue stays sorted by due time, and upper_bound puts an event behind those due at the same
  // time, so they arrive in the order posted.
  events_.insert(std::ranges::upper_bound(events_, due, {}, &PendingEvent::due), {std::move(event), due});
}

// Leaves the event in the queue, so the watchers still get it at the next DeliverEvents after a
// task has peeked at it.
std::optional<UserEvent> IdleLoop::Peek(UserEvent::Kind kind) {
  for (const PendingEvent& pending : events_) {
    if (pending.event.GetKind() == kind && pending.due <= clock_.NowMicroseconds()) return pending.event;
  }
  return std::nullopt;
}

void IdleLoop::DeliverEvents() {
  while (!events_.empty() && events_.front().due <= clock_.NowMicroseconds()) {
    UserEvent event = std::move(events_.front().event);
    events_.pop_front();
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    // Goes through a copy, because WatchEvent may change watchers_; the mask is looked up afresh,
    // so a watcher that an earlier one removed is passed over.
    for (const Watcher& entry : std::vector(watchers_)) {
      if (!(WatcherMask(*entry.watcher) & kUserInputEvents)) continue;
      const EventMask wanted = entry.watcher->WatchEvent(event);
      // The returned mask replaces the old one, unless the watcher withdrew during the call: then
      // it stays withdrawn.
      if (WatcherMask(*entry.watcher) != 0) SetWatcherMask(*entry.watcher, wanted);
    }
  }
}

void IdleLoop::RunSlice(IIdleTask& task) {
  const InterfacePtr<IIdleTask> held(&task);
  const ScopedValue running(running_task_, true);
  int32_t delay_ms = kDelayAfterFailureMs;
  // Runs after a normal return and after an exception alike. A task withdrawn during its slice is
  // no longer in tasks_ and is not put back; one that threw waits 1000 ms, since delay_ms was
  // never assigned.
  const ScopeGuard again([&] {
    if (std::ranges::find(tasks_, &task, &Task::task) != tasks_.end()) Schedule(task, delay_ms);
  });
  try {
    SliceTimer timer(clock_);
    delay_ms = task.RunTask(timer);
  } catch (const std::exception& error) {
    throw HostError(std::string("The background work failed: ") + error.what() + ".");
  }
}

bool IdleLoop::RunNextBefore(uint64_t deadline) {
  DeliverEvents();
  const auto first = std::ranges::min_element(tasks_, {}, &Task::due);
  if (first == tasks_.end() || first->due > deadline) return false;
  IIdleTask* task = first->task;
  if (const uint64_t now = clock_.NowMicroseconds(); first->due > now) clock_.Advance(microseconds(first->due - now));
  // Input may have become due as the clock moved, and a watcher may withdraw the chosen task, so
  // the task is looked up again before it is used.
  DeliverEvents();
  if (std::ranges::find(tasks_, task, &Task::task) != tasks_.end()) RunSlice(*task);
  return true;
}

bool IdleLoop::RunNext() { return RunNextBefore(UINT64_MAX); }

bool IdleLoop::RunUntil(const std::function<bool()>& done, milliseconds limit) {
  const uint64_t deadline = clock_.NowMicroseconds() + microseconds(limit).count();
  while (!done()) {
    if (RunNextBefore(deadline)) continue;
    // With no task due by the deadline, the rest of the time passes at once, and `done` is asked a
    // last time after that span's input.
    if (const uint64_t now = clock_.NowMicroseconds(); deadline > now) clock_.Advance(microseconds(deadline - now));
    DeliverEvents();
    return done();
  }
  return true;
}

void IdleLoop::RunFor(milliseconds duration) {
  RunUntil([] { return false; }, duration);
}

}  // namespace host

void CIdleTask::InstallTask(int32_t first_delay_ms) {
  if (installed_) return;
  const auto scheduler = QuerySession<IIdleScheduler>();
  // Without a scheduler nothing is marked as installed, so a later call can try again.
  if (!scheduler) return;
  installed_ = true;
  scheduler->Schedule(*this, first_delay_ms);
}

void CIdleTask::UninstallTask() {
  if (!installed_) return;
  installed_ = false;
  if (const auto scheduler = QuerySession<IIdleScheduler>()) scheduler->Withdraw(*this);
}

std::optional<UserEvent> PeekUserEvent(UserEvent::Kind kind) { return host::Host::Current().Idle().Peek(kind); }
