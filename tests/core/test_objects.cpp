/*
 * Implements the test objects and makes them known to the host: each implementation gets a
 * factory, and kTestClasses says which implementations a class is composed of. The Make functions
 * let the host create the object and then fill in its callbacks. RecordingInvalHandler gathers
 * records while an undo step is open and gives them up as a LoggingCookie, which writes to the log
 * that the handler and the test share.
 */
#include "test_objects.h"

#include "host/api/class_table.h"
#include "host/api/host_ids.h"
#include "host/api/stream.h"

namespace test {
namespace {

class Counter final : public CVXUnknown<ITestCounter> {
 public:
  using CVXUnknown::CVXUnknown;

  void Set(int32_t value) override {
    // Must come before the assignment, because undo restores the state as it was at this call.
    // With the two lines swapped, undoing Set(5) on a counter at 0 would bring back 5.
    PreDirty(this);
    value_ = value;
  }
  int32_t Value() const override { return value_; }

  // One transfer both saves and loads, so what is read matches what was written in type and order.
  void ReadWrite(IVXStream& stream) { stream.TransferInt32(value_); }

 private:
  int32_t value_ = 0;
};

// Has the same body as Counter; the base class alone keeps its value out of undo.
class Option final : public CPersistDontSnapshotInterface<ITestOption> {
 public:
  using CPersistDontSnapshotInterface::CPersistDontSnapshotInterface;

  void Set(int32_t value) override {
    PreDirty(this);
    value_ = value;
  }
  int32_t Value() const override { return value_; }

  void ReadWrite(IVXStream& stream) { stream.TransferInt32(value_); }

 private:
  int32_t value_ = 0;
};

class LazyFirst final : public CVXUnknown<ILazyFirst> {
 public:
  explicit LazyFirst(IBossIdentity* boss) : CVXUnknown(boss) { ++LazyConstructions::first; }

  void SetNumber(int32_t number) override { number_ = number; }
  int32_t Number() const override { return number_; }

 private:
  int32_t number_ = 0;
};

class LazySecond final : public CVXUnknown<ILazySecond> {
 public:
  explicit LazySecond(IBossIdentity* boss) : CVXUnknown(boss) {
    ++LazyConstructions::second;
    // Read once, here: a number set on the first implementation before this construction is seen,
    // a later one is not. The boss must carry ILazyFirst, as the query's result is used unchecked.
    seen_ = Query<ILazyFirst>(boss)->Number();
  }

  int32_t NumberSeenAtConstruction() const override { return seen_; }

 private:
  int32_t seen_ = 0;
};

// Refers to its handler without owning it, so the handler must still exist when Undo runs. The log
// is shared and may outlive both.
class LoggingCookie final : public IInvalCookie {
 public:
  LoggingCookie(RecordingInvalHandler& handler, std::shared_ptr<ReplayLog> log, std::function<int32_t()> watched,
                std::vector<std::string> records)
      : handler_(handler), log_(std::move(log)), watched_(std::move(watched)), records_(std::move(records)) {}

  void Merge(IInvalCookie& later) override {
    // The cast holds only because a cookie is merged with cookies of the same kind of handler. The
    // later records go to the end, which keeps them in the order of the edits.
    const auto& records = static_cast<LoggingCookie&>(later).records_;
    records_.insert(records_.end(), records.begin(), records.end());
  }
  void PrepareUndo() override { Log("prepare undo"); }
  void PrepareRedo() override { Log("prepare redo"); }
  void Undo() override {
    // Logged before the callback, which may itself run commands and change what is watched.
    Log("undo");
    if (handler_.on_undo) handler_.on_undo();
  }
  void Redo() override { Log("redo"); }

 private:
  void Log(const std::string& event) {
    std::string line = event;
    for (const std::string& record : records_) line += " " + record;
    // The watched value is read at this moment, so a line such as "undo first second saw 0" tells
    // whether the state had been restored yet.
    log_->push_back(line + " saw " + std::to_string(watched_()));
  }

  RecordingInvalHandler& handler_;
  std::shared_ptr<ReplayLog> log_;
  std::function<int32_t()> watched_;
  std::vector<std::string> records_;
};

constexpr auto kCounterImpl = ImplementationID::Named("test counter");
constexpr auto kOptionImpl = ImplementationID::Named("test option");
constexpr auto kLazyFirstImpl = ImplementationID::Named("test lazy first");
constexpr auto kLazySecondImpl = ImplementationID::Named("test lazy second");
constexpr auto kScriptedCommandImpl = ImplementationID::Named("test scripted command");
constexpr auto kCallbackObserverImpl = ImplementationID::Named("test callback observer");
constexpr auto kCallbackIdleTaskImpl = ImplementationID::Named("test callback idle task");

constexpr auto kScriptedCommandClass = ClassID::Named("test scripted command");
constexpr auto kCallbackObserverClass = ClassID::Named("test callback observer");
constexpr auto kCallbackIdleTaskClass = ClassID::Named("test callback idle task");

const Implementation<Counter> kCounterFactory{kCounterImpl};
const Implementation<Option> kOptionFactory{kOptionImpl};
const Implementation<LazyFirst> kLazyFirstFactory{kLazyFirstImpl};
const Implementation<LazySecond> kLazySecondFactory{kLazySecondImpl};
const Implementation<ScriptedCommand> kScriptedCommandFactory{kScriptedCommandImpl};
const Implementation<CallbackObserver> kCallbackObserverFactory{kCallbackObserverImpl};
const Implementation<CallbackIdleTask> kCallbackIdleTaskFactory{kCallbackIdleTaskImpl};

// kSubjectImpl has no factory here because it is the host's own. Only the counter class lists it,
// so tests that announce changes need an object of that class.
const ClassTable kTestClasses{
    {kCounterClass, {kCounterImpl, kOptionImpl, kSubjectImpl}}, {kAppWorkspaceClass, {kCounterImpl, kOptionImpl}},
    {kLazyPairClass, {kLazyFirstImpl, kLazySecondImpl}},        {kScriptedCommandClass, {kScriptedCommandImpl}},
    {kCallbackObserverClass, {kCallbackObserverImpl}},          {kCallbackIdleTaskClass, {kCallbackIdleTaskImpl}},
};

// The implementation behind an interface of one of these classes.
template <class T>
InterfacePtr<T> Made(ClassID boss_class) {
  // The downcast requires that the class in kTestClasses really implements T's interface with T.
  return CreateObject(boss_class, T::Interface::kIID).template DownCast<T>();
}

}  // namespace

InterfacePtr<ScriptedCommand> ScriptedCommand::Make(std::function<void()> execute, std::function<void()> notify) {
  auto command = Made<ScriptedCommand>(kScriptedCommandClass);
  // Set after creation, since the host constructs the object and knows nothing of the callbacks.
  command->execute = std::move(execute);
  command->notify = std::move(notify);
  return command;
}

InterfacePtr<CallbackObserver> CallbackObserver::Make(std::function<void()> action) {
  auto observer = Made<CallbackObserver>(kCallbackObserverClass);
  observer->action = std::move(action);
  return observer;
}

InterfacePtr<CallbackIdleTask> CallbackIdleTask::Make(std::function<int32_t()> run) {
  auto task = Made<CallbackIdleTask>(kCallbackIdleTaskClass);
  task->run = std::move(run);
  return task;
}

RecordingInvalHandler& RecordingInvalHandler::AttachTo(IDataBase& database, std::shared_ptr<ReplayLog> log,
                                                       std::function<int32_t()> watched) {
  auto handler = std::make_unique<RecordingInvalHandler>(std::move(log), std::move(watched));
  // Taken before the move, which leaves the local pointer empty. The reference stays good as long
  // as the database keeps the handler.
  RecordingInvalHandler& attached = *handler;
  DBUtils::AttachInvalHandler(database, std::move(handler));
  return attached;
}

bool RecordingInvalHandler::Note(IDataBase& database, const std::string& record) {
  // Without an open undo step the record is dropped, so nothing from outside can slip into the
  // next step's cookie.
  if (!DBUtils::StartCollectingInvals(database, *this)) return false;
  collected_.push_back(record);
  return true;
}

std::unique_ptr<IInvalCookie> RecordingInvalHandler::EndCollectingInvals() {
  if (collected_.empty()) return nullptr;
  // The exchange empties the collection, so each cookie carries only the records noted since the
  // one before.
  return std::make_unique<LoggingCookie>(*this, log_, watched_, std::exchange(collected_, {}));
}

}  // namespace test
