// Component objects of the tests' own, composed by the host like the plug-in's: a persistent counter, a pair of
// implementations that watch each other's construction, a command that runs what a test gives it, an idle task, and
// an invalidation handler whose cookies log when they replay.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/api/commands.h"
#include "host/api/idle.h"
#include "host/api/notifications.h"

namespace test {

class ITestCounter : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ITestCounter");

  // Calls PreDirty first, as a persistent implementation must.
  virtual void Set(int32_t value) = 0;
  virtual int32_t Value() const = 0;
};

// Saved like the counter, but never snapshotted for undo, as document options are.
class ITestOption : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ITestOption");

  virtual void Set(int32_t value) = 0;
  virtual int32_t Value() const = 0;
};

// A counter, an option and a subject. Also on the application workspace, where it is saved with the workspace.
inline constexpr auto kCounterClass = ClassID::Named("test counter");

class ILazyFirst : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ILazyFirst");

  virtual void SetNumber(int32_t number) = 0;
  virtual int32_t Number() const = 0;
};

class ILazySecond : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ILazySecond");

  // What the first implementation held when this one was constructed.
  virtual int32_t NumberSeenAtConstruction() const = 0;
};

// Carries ILazyFirst and ILazySecond; counts the constructions of each.
inline constexpr auto kLazyPairClass = ClassID::Named("test lazy pair");
struct LazyConstructions {
  static inline int first = 0;
  static inline int second = 0;
};

// Does what `execute` and `notify` say.
class ScriptedCommand final : public Command {
 public:
  using Command::Command;

  // A new command of this class.
  static InterfacePtr<ScriptedCommand> Make(std::function<void()> execute, std::function<void()> notify = {});

  void Execute() override {
    if (execute) execute();
  }
  void Notify() override {
    if (notify) notify();
  }

  std::function<void()> execute;
  std::function<void()> notify;
};

// Calls `action` for each update.
class CallbackObserver final : public CObserver {
 public:
  using CObserver::CObserver;

  static InterfacePtr<CallbackObserver> Make(std::function<void()> action);

  void Update(ClassID, ISubject*, VXIID, void*) override {
    if (action) action();
  }

  std::function<void()> action;
};

// Reports each slice to `run`, which answers the delay until the next.
class CallbackIdleTask final : public CIdleTask {
 public:
  using CIdleTask::CIdleTask;

  static InterfacePtr<CallbackIdleTask> Make(std::function<int32_t()> run);

  int32_t RunTask(IdleTimer&) override { return run ? run() : 0; }
  const char* GetTaskName() const override { return "test task"; }

  std::function<int32_t()> run;
};

// What cookies did, in order.
using ReplayLog = std::vector<std::string>;

// Collects named records while an undo step is open. Its cookies log "<event> <record>... saw <value>", where the value
// is that of `watched` at that moment.
class RecordingInvalHandler final : public IInvalHandler {
 public:
  RecordingInvalHandler(std::shared_ptr<ReplayLog> log, std::function<int32_t()> watched)
      : log_(std::move(log)), watched_(std::move(watched)) {}

  // Attaches a new handler to the database, which then owns it.
  static RecordingInvalHandler& AttachTo(IDataBase& database, std::shared_ptr<ReplayLog> log,
                                         std::function<int32_t()> watched);

  // As an observer does: answers whether the record was kept for an undo step.
  bool Note(IDataBase& database, const std::string& record);

  std::unique_ptr<IInvalCookie> EndCollectingInvals() override;
  InvalHandlerID GetInvalHandlerID() const override { return InvalHandlerID::Named("test handler"); }
  void UndoAll() override { log_->push_back("undo all"); }
  void RedoAll() override { log_->push_back("redo all"); }

  // Called by each cookie's Undo, after it has logged.
  std::function<void()> on_undo;

 private:
  std::shared_ptr<ReplayLog> log_;
  std::function<int32_t()> watched_;
  std::vector<std::string> collected_;
};

}  // namespace test
