#pragma once

#include <chrono>
#include <deque>
#include <functional>

#include "host/api/idle.h"

namespace host {

class Clock;

// The application's main loop. It never sleeps: with nothing to do before a deadline, it moves the clock forward.
// An exception from a task ends that slice and leaves the loop as a HostError; the task stays installed.
class IdleLoop {
 public:
  static constexpr std::chrono::milliseconds kSlice{20};

  explicit IdleLoop(Clock& clock) : clock_(clock) {}

  // Delivers the pending input, then gives one slice to the task that is due first. False when there is no task.
  bool RunNext();
  void RunFor(std::chrono::milliseconds duration);
  // Whether `done` came true, which is asked before each slice, within the time given.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  bool IsRunningTask() const { return running_task_; }

  // The user presses a key or a button. The event is pending from `delay` on, so it can arrive during a slice.
  void PostUserEvent(UserEvent event, std::chrono::microseconds delay = {});
  std::optional<UserEvent> Peek(UserEvent::Kind kind);

  void Schedule(IIdleTask& task, int32_t delay_ms);
  void Withdraw(const IIdleTask& task);
  void SetWatcherMask(IEventWatcher& watcher, EventMask mask);
  EventMask WatcherMask(const IEventWatcher& watcher) const;

 private:
  struct Task {
    IIdleTask* task;
    uint64_t due;
  };
  struct Watcher {
    IEventWatcher* watcher;
    EventMask mask;
  };
  struct PendingEvent {
    UserEvent event;
    uint64_t due;
  };

  bool RunNextBefore(uint64_t deadline);
  void DeliverEvents();
  void RunSlice(IIdleTask& task);

  Clock& clock_;
  std::vector<Task> tasks_;
  std::vector<Watcher> watchers_;
  std::deque<PendingEvent> events_;
  bool running_task_ = false;
};

}  // namespace host
