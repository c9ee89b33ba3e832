// The running application.
#pragma once

#include <memory>
#include <typeinfo>

#include "api/plug_in_ids.h"
#include "host/api/plug_in.h"
#include "host/api/services.h"
#include "host/core/boss.h"
#include "host/core/clock.h"
#include "host/core/host_error.h"
#include "host/core/settings.h"
#include "host/core/user_interface.h"

namespace host {

class AppWorkspace;
class FileSystem;
class IdleLoop;
class StringTables;
class UndoHistory;

struct HostOptions {
  // Finds the plug-in and the resources from the place of the running program.
  static HostOptions BesideProgram();

  TRFile library;
  TRFile resources;
  TRFile workspace;             // The folder that keeps the workspace. Empty: it starts fresh and is not kept.
  UserInterface* ui = nullptr;  // Must outlive the host. Nil: unattended.
};

// The moments at which the host's own subsystems take part in starting and stopping.
enum class Phase { kStarted, kCloseDocuments, kCloseBooks };

// A static object: const SessionHook kCloseAll{Phase::kCloseDocuments, [] { ... }};
struct SessionHook {
  SessionHook(Phase phase, void (*action)());
};

// One session, from loading the plug-in to unloading it. There is one at a time. No interface may be held beyond it.
class Host {
 public:
  // Throws HostError, and then has changed nothing on disk.
  explicit Host(HostOptions options);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  static Host& Current() { return *current_; }
  static bool IsRunning() { return current_ != nullptr; }

  // Closes everything, stops the plug-in and saves the workspace; throws HostError when that cannot be written.
  // A host that is destroyed without it stops all the same, but saves nothing.
  void Shutdown();

  const HostOptions& Options() const { return options_; }
  Settings& GetSettings() { return settings_; }
  Clock& GetClock() { return clock_; }
  FileSystem& Files() { return *files_; }
  UserInterface& UI() { return options_.ui ? *options_.ui : unattended_; }
  IdleLoop& Idle() { return *idle_; }
  UndoHistory& History() { return *history_; }
  StringTables& Strings() { return *strings_; }
  ClassRegistry& Classes() { return classes_; }
  AppWorkspace* Workspace() { return workspace_.get(); }

  // Nil before and after the session.
  IBossIdentity* Session() const { return session_.object; }
  IBossIdentity* Application() const { return application_.object; }
  IBossIdentity* Utils() const { return utils_.object; }

  // What a subsystem keeps for the session: made on first use, and destroyed after the plug-in's objects but before
  // the plug-in is unloaded. Nothing that belongs to a session may be kept in a static variable.
  template <class T>
  T& State() {
    static const size_t index = StateIndex(typeid(T));
    if (index < states_.size()) {
      if (void* state = states_[index].get()) return *static_cast<T*>(state);
    }
    return MakeState<T>(index);
  }

 private:
  struct Root {
    InterfacePtr<IBossIdentity> owned;
    IBossIdentity* object = nullptr;  // Cleared after `owned`, so that the destructors on the object still find it.
  };

  void Start();
  void LoadPlugIn();
  void StopServices();
  void Destroy();
  // The place of a kind of state among the states of every host, the same for each name of the type: a state is found
  // without a search at every call.
  static size_t StateIndex(const std::type_info& type);
  void KeepState(size_t index, std::shared_ptr<void> state);
  // Apart from State, which every look-up runs through, so that it stays small.
  template <class T>
  [[gnu::noinline]] T& MakeState(size_t index) {
    auto state = std::make_shared<T>();
    T& made = *state;
    KeepState(index, std::move(state));
    return made;
  }

  static Host* current_;

  HostOptions options_;
  Settings settings_;
  Clock clock_;
  UserInterface unattended_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<IdleLoop> idle_;
  std::unique_ptr<UndoHistory> history_;
  std::unique_ptr<StringTables> strings_;
  ClassRegistry classes_;
  void* library_ = nullptr;
  IPlugIn* plug_in_ = nullptr;
  Root session_;
  Root application_;
  Root utils_;
  std::unique_ptr<AppWorkspace> workspace_;
  std::vector<std::shared_ptr<void>> states_;  // By StateIndex.
  std::vector<size_t> made_states_;            // The indices in the order in which the states were made.
  bool started_ = false;
};

}  // namespace host
