// Work in idle time, and the user input that competes with it.
#pragma once

#include <optional>

#include "host/api/unknown.h"
#include "host/api/vx_string.h"

class IdleTimer {
 public:
  virtual ~IdleTimer() = default;

  // 0 ends the slice.
  virtual int32_t GetMillisecondsLeft() const = 0;
};

class IIdleTask : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IIdleTask");

  // Works for one slice, and answers the milliseconds until the next.
  virtual int32_t RunTask(IdleTimer& timer) = 0;
  virtual void InstallTask(int32_t first_delay_ms) = 0;
  virtual void UninstallTask() = 0;
  virtual const char* GetTaskName() const = 0;
};

// On the session. It holds no reference to its tasks.
class IIdleScheduler : public IVXUnknown {
 public:
  static constexpr VXIID kIID{335};

  // Scheduling a task again only moves its next call.
  virtual void Schedule(IIdleTask& task, int32_t first_delay_ms) = 0;
  virtual void Withdraw(const IIdleTask& task) = 0;
};

// Base of a task that installs itself with the session's scheduler, once: installing it again while it is installed
// does not move its next call, and uninstalling a task that is not installed does nothing.
class CIdleTask : public CVXUnknown<IIdleTask> {
 public:
  using CVXUnknown::CVXUnknown;

  void InstallTask(int32_t first_delay_ms) override;
  void UninstallTask() override;

 private:
  bool installed_ = false;
};

class UserEvent {
 public:
  enum class Kind { kLeftMouseDown = 2, kKeyDown = 1024 };

  static constexpr uint32_t kCommandModifier = 0x100000;

  explicit UserEvent(Kind kind, uint32_t modifiers = 0, WideString characters = {})
      : kind_(kind), modifiers_(modifiers), characters_(std::move(characters)), has_characters_(true) {}
  // A key event that carries no characters at all, as a bare modifier key gives; not the same as an empty text.
  static UserEvent WithoutCharacters(Kind kind, uint32_t modifiers) {
    UserEvent event(kind, modifiers);
    event.has_characters_ = false;
    return event;
  }

  Kind GetKind() const { return kind_; }
  // The low 16 bits mean nothing.
  uint32_t Modifiers() const { return modifiers_; }
  // What was typed, ignoring the modifiers; empty when the event carries none.
  const WideString& PlainCharacters() const { return characters_; }
  bool HasCharacters() const { return has_characters_; }

 private:
  Kind kind_;
  uint32_t modifiers_;
  WideString characters_;
  bool has_characters_;
};

// The next pending event of that kind. It does not wait, and the event stays queued.
std::optional<UserEvent> PeekUserEvent(UserEvent::Kind kind);

// Classes of events.
using EventMask = uint32_t;
inline constexpr EventMask kUserInputEvents = 0x800000;
inline constexpr EventMask kAllEvents = 0x0FFFFFFE;

class IEventWatcher : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IEventWatcher");

  // Answers the classes that it still wants.
  virtual EventMask WatchEvent(UserEvent& event) = 0;
  virtual void StartWatching() = 0;
  virtual void StopWatching() = 0;
};

// On the application. It holds no reference to its watchers.
class IUserEventSource : public IVXUnknown {
 public:
  static constexpr VXIID kIID{266};

  virtual void StartSending(IEventWatcher& watcher, EventMask mask) = 0;
  virtual void StopSending(const IEventWatcher& watcher, EventMask mask) = 0;
};
