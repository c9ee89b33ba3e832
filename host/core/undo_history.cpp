/*
 * Gathers what commands change into steps and replays those steps for undo and redo. Commands and
 * sequences open steps that nest, and only the end of the outermost one files the result. A step
 * holds swap functions, which exchange present and former state, and cookies, in which handlers
 * keep what they collected. Undo and Redo move a step from one list to the other and run it there.
 */
#include "host/core/undo_history.h"

#include <algorithm>

#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/core/database.h"
#include "host/core/host.h"

namespace host {

void UndoHistory::Step::Forget(const Database& database) {
  std::erase_if(changes, [&](const Change& change) { return change.database == &database; });
  std::erase_if(cookies, [&](const Collector& collector) { return collector.database == &database; });
}

bool UndoHistory::IsRecording(const Database& database) const {
  return open_steps_ > 0 && suspensions_ == 0 && database.RecordsUndo();
}

void UndoHistory::BeginStep(const VXString& name) {
  // The outermost step gives the name; a command run within a sequence adds to that step without
  // renaming it.
  if (open_steps_++ == 0) open_.name = name;
}

void UndoHistory::EndStep() {
  if (--open_steps_ > 0) return;
  // Has to come before open_ is taken away, because the cookies are stored in it.
  CollectCookies();
  snapshotted_.clear();
  Step step = std::exchange(open_, {});
  // Leaving here keeps the redo list, so a command that recorded nothing does not cost the user a
  // redo.
  if (step.IsEmpty()) return;
  undone_.clear();
  done_.push_back(std::move(step));
  if (done_.size() > kMostSteps) done_.pop_front();
}

void UndoHistory::Run(ICommand& command) {
  std::optional<Suspension> unrecorded;
  // Declared before the guard and so destroyed after it: the step ends while recording is still
  // suspended.
  if (!command.IsUndoable()) unrecorded.emplace(*this);
  BeginStep(command.MakeName());
  ++running_commands_;
  const ScopeGuard end([this] {
    // The outermost command collects even when a sequence stays open, so a sequence of two
    // commands can collect twice from one handler. The guard does this when a command throws as
    // well, which keeps the counts balanced.
    if (--running_commands_ == 0) CollectCookies();
    EndStep();
  });
  command.ChooseTarget();
  command.Execute();
  // Still inside the step, so what observers change in response is undone together with the
  // command.
  command.Notify();
}

void UndoHistory::Record(Database& database, Swap swap) {
  if (IsRecording(database)) open_.changes.push_back({&database, std::move(swap)});
}

bool UndoHistory::IsFirstChange(const Database& database, const void* what) {
  // True once per step for an address. While nothing is recorded the address is not noted, so the
  // first recorded change still counts as first.
  return IsRecording(database) && snapshotted_.insert(what).second;
}

// True means that the handler's changes will be collected, whether it was added now or earlier; it
// is listed only once.
bool UndoHistory::StartCollecting(Database& database, IInvalHandler& handler) {
  if (!IsRecording(database)) return false;
  if (std::ranges::find(collecting_, &handler, &Collector::handler) == collecting_.end()) {
    collecting_.push_back({&database, &handler, nullptr});
  }
  return true;
}

void UndoHistory::CollectCookies() {
  // The list is emptied before the loop, so a handler that starts collecting again does not
  // disturb it.
  for (Collector& collector : std::exchange(collecting_, {})) {
    collector.cookie = collector.handler->EndCollectingInvals();
    if (!collector.cookie) continue;
    const auto earlier = std::ranges::find(open_.cookies, collector.handler, &Collector::handler);
    if (earlier == open_.cookies.end()) {
      open_.cookies.push_back(std::move(collector));
    } else {
      // A step keeps one cookie for each handler, and later ones are merged into it.
      earlier->cookie->Merge(*collector.cookie);
    }
  }
}

// Drops everything that points to the database, which must happen before it is destroyed: the
// swaps and cookies of its steps could not be run afterwards.
void UndoHistory::ForgetDatabase(const Database& database) {
  std::erase_if(collecting_, [&](const Collector& collector) { return collector.database == &database; });
  // The addresses of its objects may be used again.
  snapshotted_.clear();
  open_.Forget(database);
  for (std::deque<Step>* steps : {&done_, &undone_}) {
    for (Step& step : *steps) step.Forget(database);
    // A step left with nothing would make the user undo once without effect.
    std::erase_if(*steps, [](const Step& step) { return step.IsEmpty(); });
  }
}

bool UndoHistory::Undo() { return Replay(done_, undone_, true); }

bool UndoHistory::Redo() { return Replay(undone_, done_, false); }

bool UndoHistory::Replay(std::deque<Step>& from, std::deque<Step>& to, bool undo) {
  if (from.empty() || open_steps_ > 0 || suspensions_ > 0) return false;
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  // Keeps the swaps from being recorded as new changes, which would clear the redo list.
  const Suspension unrecorded(*this);
  Step& step = to.emplace_back(std::move(from.back()));
  from.pop_back();

  // Cookies are prepared while the state before the replay still stands, and run only after every
  // swap is done.
  for (const Collector& collector : step.cookies) {
    undo ? collector.cookie->PrepareUndo() : collector.cookie->PrepareRedo();
  }
  // Changes are kept in the order in which they were last made, and always replayed from the end.
  std::ranges::reverse(step.changes);
  // Changes made as A, B, C are undone as C, B, A and stay stored that way; a redo reverses them
  // again and runs A, B, C.
  for (const Change& change : step.changes) {
    change.swap();
    change.database->MarkChanged();
  }
  for (const Collector& collector : step.cookies) undo ? collector.cookie->Undo() : collector.cookie->Redo();
  return true;
}

}  // namespace host

void Command::SetTargetToAppWorkspace() { SetTarget(GetDataBase(QueryWorkspaceFor(nullptr))); }

CommandSequence::CommandSequence(const VXString& name) { host::Host::Current().History().BeginStep(name); }

void CommandSequence::End() {
  // The flag makes a second End harmless, so each sequence closes its step only once.
  if (std::exchange(open_, false)) host::Host::Current().History().EndStep();
}

InterfacePtr<ICommand> CmdUtils::CreateCommand(ClassID command_class) { return CreateObject<ICommand>(command_class); }

ErrorCode CmdUtils::ProcessCommand(ICommand& command) {
  host::Host::Current().History().Run(command);
  // Run does not clear the standing code, so one that was set before the command is returned as
  // well.
  return ErrorUtils::StandingCode();
}

ErrorCode CmdUtils::EndCommandSequence(CommandSequence& sequence) {
  sequence.End();
  return ErrorUtils::StandingCode();
}

void DBUtils::AttachInvalHandler(IDataBase& database, std::unique_ptr<IInvalHandler> handler) {
  static_cast<host::Database&>(database).AttachInvalHandler(std::move(handler));
}

bool DBUtils::StartCollectingInvals(IDataBase& database, IInvalHandler& handler) {
  return host::Host::Current().History().StartCollecting(static_cast<host::Database&>(database), handler);
}
