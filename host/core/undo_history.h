#pragma once

#include <deque>
#include <functional>
#include <unordered_set>

#include "host/api/commands.h"

namespace host {

class Database;

// The one history of the session. A step may hold changes to several databases.
class UndoHistory {
 public:
  // Exchanges the current state of something with the state that it holds, so one function undoes and redoes.
  using Swap = std::function<void()>;

  // Nothing is recorded within its scope.
  class [[nodiscard]] Suspension {
   public:
    explicit Suspension(UndoHistory& history) : history_(history) { ++history_.suspensions_; }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;
    ~Suspension() { --history_.suspensions_; }

   private:
    UndoHistory& history_;
  };

  // The user's actions. False when there is no such step, or while one is open.
  bool Undo();
  bool Redo();
  size_t UndoCount() const { return done_.size(); }
  size_t RedoCount() const { return undone_.size(); }
  // The key that names the step which Undo would take back.
  VXString UndoName() const { return done_.empty() ? VXString() : done_.back().name; }

  // Steps nest; the outermost gives the name.
  void BeginStep(const VXString& name);
  void EndStep();
  void Run(ICommand& command);

  // Adds a change to the open step; without one it cannot be undone. The swaps of a step are called last to first for
  // undo, and first to last for redo.
  void Record(Database& database, Swap swap);
  // True, once for each step, when a change to `what` would be recorded: the moment to take a snapshot of it.
  bool IsFirstChange(const Database& database, const void* what);
  bool StartCollecting(Database& database, IInvalHandler& handler);
  void ForgetDatabase(const Database& database);

 private:
  // The oldest steps are dropped, so that a long session does not grow without end.
  static constexpr size_t kMostSteps = 200;

  struct Change {
    Database* database;
    Swap swap;
  };
  struct Collector {
    Database* database;
    IInvalHandler* handler;
    std::unique_ptr<IInvalCookie> cookie;
  };
  struct Step {
    bool IsEmpty() const { return changes.empty() && cookies.empty(); }
    void Forget(const Database& database);

    VXString name;
    std::vector<Change> changes;
    std::vector<Collector> cookies;
  };

  bool IsRecording(const Database& database) const;
  void CollectCookies();
  bool Replay(std::deque<Step>& from, std::deque<Step>& to, bool undo);

  std::deque<Step> done_;
  std::deque<Step> undone_;
  Step open_;
  std::vector<Collector> collecting_;
  std::unordered_set<const void*> snapshotted_;
  int open_steps_ = 0;
  int running_commands_ = 0;
  int suspensions_ = 0;
};

}  // namespace host
