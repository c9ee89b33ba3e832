/*
 * Runs one session from loading the plug-in to unloading it. The constructor loads the library,
 * then creates the root objects and the workspace, and last starts the services and the hooks.
 * Shutdown stops them and saves, and Destroy takes everything down in an order that lets the
 * plug-in's code outlive its objects. The static current_ marks the session: it is set before
 * anything starts and cleared last, which also makes a second Shutdown or Destroy do nothing.
 */
#include "host/core/host.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "host/api/host_ids.h"
#include "host/api/scope_guard.h"
#include "host/core/app_workspace.h"
#include "host/core/file_system.h"
#include "host/core/idle_loop.h"
#include "host/core/providers.h"
#include "host/core/signals.h"
#include "host/core/string_tables.h"
#include "host/core/undo_history.h"

namespace host {
namespace {

// Made on first use, because SessionHook objects register during static initialization, whose
// order across source files is not fixed. Hooks of one phase run in the order they were
// registered.
std::multimap<Phase, void (*)()>& Hooks() {
  static std::multimap<Phase, void (*)()> hooks;
  return hooks;
}

void RunHooks(Phase phase) {
  const auto [first, last] = Hooks().equal_range(phase);
  for (auto hook = first; hook != last; ++hook) hook->second();
}

// Set by each Host as it is constructed; until then it matches no thread.
std::thread::id main_thread;

}  // namespace

Host* Host::current_ = nullptr;

SessionHook::SessionHook(Phase phase, void (*action)()) { Hooks().emplace(phase, action); }

HostOptions HostOptions::BesideProgram() {
  std::error_code ignored;
  // Two steps up from the program: /opt/x/bin/app gives the root /opt/x, and so /opt/x/lib and
  // /opt/x/resources. The workspace stays empty, so such a session is not kept unless the caller
  // sets one.
  const TRFile root = TRFile(std::filesystem::read_symlink("/proc/self/exe", ignored).native()).Parent().Parent();
  HostOptions options;
  options.library = root.Child("lib").Child("preflight-plugin.so");
  options.resources = root.Child("resources");
  return options;
}

Host::Host(HostOptions options)
    : options_(std::move(options)),
      files_(std::make_unique<FileSystem>()),
      idle_(std::make_unique<IdleLoop>(clock_)),
      history_(std::make_unique<UndoHistory>()),
      strings_(std::make_unique<StringTables>()) {
  // Comes before current_ is touched, so the session already running is not disturbed.
  if (current_) throw HostError("A session is running already.");
  current_ = this;
  main_thread = std::this_thread::get_id();
  // A constructor that throws gets no destructor call, so the guard undoes a start that failed
  // halfway.
  ScopeGuard abandon([this] { Destroy(); });
  CallingPlugIn([this] { Start(); });
  abandon.Dismiss();
}

Host::~Host() { Destroy(); }

void Host::LoadPlugIn() {
  const std::string& path = options_.library.Path();
  if (!FileSystem::Inspect(options_.library)) throw HostError("The plug-in " + path + " is missing.");
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at its
  // first call.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) throw HostError(std::string("The plug-in cannot be loaded: ") + dlerror() + ".");
  const auto entry = reinterpret_cast<decltype(&GetPlugIn)>(dlsym(library_, "GetPlugIn"));
  if (!entry) throw HostError(path + " is not a plug-in.");

  IPlugIn* plug_in = entry();
  // The ID must come first, since PlugIn::Load refuses without one. PrepareResources composes the
  // classes and loads the strings before the plug-in loads.
  plug_in->AssignID(kPreflightPlugIn);
  plug_in->PrepareResources();
  if (!plug_in->Load()) throw HostError("The plug-in " + path + " refused to load.");
  // Kept only after a successful load, so Destroy does not unload a plug-in that refused; the
  // library is closed either way.
  plug_in_ = plug_in;
}

void Host::Start() {
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  LoadPlugIn();
  if (const TRFile file = options_.workspace.Child("settings.json"); FileSystem::IsTaken(file)) {
    settings_.Read(JsonFile(file).Root());
    // Set before the root objects and the workspace are made, so they already see the configured
    // time.
    if (settings_.wall_clock) clock_.SetWallSeconds(*settings_.wall_clock);
  }

  for (auto [root, boss_class] : {std::pair(&utils_, kUtilsClass), std::pair(&application_, kApplicationClass),
                                  std::pair(&session_, kSessionClass)}) {
    root->owned = CreateObject<IBossIdentity>(boss_class);
    root->object = root->owned.get();
  }
  workspace_ = std::make_unique<AppWorkspace>();
  const std::optional<DataVersion> stored_version = workspace_->Load(options_.workspace);
  // No version means that nothing was stored, so the workspace is announced as new. A stored one
  // is converted further down, once the services have started.
  if (!stored_version) SendNewWorkspaceSignal({workspace_.get(), workspace_->RootObject()});

  // Set before the first Startup: if one throws, StopServices still runs on the way out.
  started_ = true;
  for (const auto& service : QueryProviders<IStartupShutdownService>(kStartupShutdownService)) service->Startup();
  if (stored_version) ConvertIfOlder(*workspace_, *stored_version);
  RunHooks(Phase::kStarted);
}

void Host::StopServices() {
  // Both Shutdown and Destroy come through here; the exchange lets only the first call act.
  if (!std::exchange(started_, false)) return;
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  RunHooks(Phase::kCloseDocuments);
  RunHooks(Phase::kCloseBooks);
  for (const auto& service : QueryProviders<IStartupShutdownService>(kStartupShutdownService)) service->Shutdown();
}

void Host::Shutdown() {
  if (current_ != this) return;
  // The session ends even when saving throws. Saving has to follow StopServices and precede
  // Destroy, which drops the workspace.
  const ScopeGuard destroy([this] { Destroy(); });
  CallingPlugIn([this] {
    StopServices();
    if (!options_.workspace.IsEmpty()) workspace_->Save(options_.workspace);
  });
}

// Objects go before the states they may use, and both before the plug-in, whose library holds code
// that their destructors may run. Host::Current() works until the last line.
void Host::Destroy() {
  if (current_ != this) return;
  StopServices();
  ReleaseProviders();
  workspace_.reset();
  for (Root* root : {&session_, &application_, &utils_}) {
    root->owned.reset();
    root->object = nullptr;
  }
  while (!made_states_.empty()) {
    // States go in the reverse order of their making. The slot is emptied and its index popped
    // before the destructor runs at the end of the pass, so a state made anew by that destructor
    // is appended and destroyed in a later pass.
    const std::shared_ptr<void> last = std::move(states_[made_states_.back()]);
    made_states_.pop_back();
  }
  if (plug_in_) plug_in_->Unload();
  if (library_) dlclose(library_);
  current_ = nullptr;
}

size_t Host::StateIndex(const std::type_info& type) {
  // The types of the process, not state of a session: each is entered once, on its first use.
  static std::vector<const std::type_info*> types;
  // Compares the types, not their addresses, because the program and a loaded library can each
  // have their own type_info for one type.
  const auto found = std::ranges::find_if(types, [&type](const std::type_info* held) { return *held == type; });
  if (found != types.end()) return static_cast<size_t>(found - types.begin());
  types.push_back(&type);
  return types.size() - 1;
}

void Host::KeepState(size_t index, std::shared_ptr<void> state) {
  // Indices are shared by all sessions, so slots may stay null for types this one has not used.
  if (index >= states_.size()) states_.resize(index + 1);
  states_[index] = std::move(state);
  made_states_.push_back(index);
}

}  // namespace host

bool PlugIn::Load() { return id_ != kInvalidPlugin; }

// True only for the first call after an ID was assigned.
bool PlugIn::Unload() { return std::exchange(id_, kInvalidPlugin) != kInvalidPlugin; }

void PlugIn::PrepareResources() {
  host::Host& host = host::Host::Current();
  host.Classes().Compose();
  host.Strings().Load(host.Options().resources);
}

namespace TRThreading {
namespace {

// Keys are common to all threads, but each thread sees only the values it wrote itself and gets
// the fallback for the others.
thread_local std::map<int32_t, int32_t> thread_values;

}  // namespace

bool IsMainThreadDomain() { return std::this_thread::get_id() == host::main_thread; }

int32_t PublicThreadLocalStorageAllocKey() {
  static int32_t last_key = 0;
  return ++last_key;
}

// Keys are never given twice, so there is nothing to make free.
void PublicThreadLocalStorageRealeaseKey(int32_t) {}

int32_t ReadThreadValue(int32_t key, int32_t fallback) {
  const auto found = thread_values.find(key);
  return found == thread_values.end() ? fallback : found->second;
}

void WriteThreadValue(int32_t key, int32_t value) { thread_values[key] = value; }

}  // namespace TRThreading
