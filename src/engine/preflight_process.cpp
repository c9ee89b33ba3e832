/*
 * Checks one target document against one profile as a resumable state machine: initializing,
 * waiting for composition, expanding, visiting, results complete. RunForTimeSlice moves the state
 * on, and the queues in the process's own database hold the work left between slices. A new
 * target, a new profile or a different scope in the options sends the run back to the beginning
 * through Restart. InvalidateObject instead puts a single object back on the queues and returns a
 * run that is visiting or complete to the composition check. State changes are announced through
 * the session's subject, so observers can follow the run.
 */
#include "engine/preflight_process.h"

#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process_manager.h"
#include "api/profile_manager.h"
#include "api/settings_change.h"
#include "engine/builtin_rules.h"
#include "engine/engine_clock.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/notifications.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/api/text_views.h"

namespace {

// Adds the time since it was made to each of its timings when it goes.
class Stopwatch {
 public:
  explicit Stopwatch(std::initializer_list<double*> timings) : timings_(timings), start_(GetCurrentSeconds()) {}
  // A copy would add the same span a second time when it goes.
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;
  ~Stopwatch() {
    // The span is taken once, so every timing in the list grows by the same amount. The destructor
    // does the adding, which lets early exits and breaks out of a timed scope count too.
    const double span = GetCurrentSeconds() - start_;
    for (double* timing : timings_) *timing += span;
  }

 private:
  // Not owned: the timings pointed to must outlive the stopwatch.
  N4Vector<double*> timings_;
  double start_;
};

// Compares only the options that decide which content is examined. A different working profile
// name or embedded flag does not count as a difference here, so SetOptions copies it without
// restarting the run.
bool OptionsDiffer(const IPreflightOptions& a, const IPreflightOptions& b) {
  return a.GetLayerScope() != b.GetLayerScope() || a.GetIncludePasteboard() != b.GetIncludePasteboard() ||
         a.GetIncludeNonPrinting() != b.GetIncludeNonPrinting() || a.GetPageScope() != b.GetPageScope() ||
         a.GetPageRange() != b.GetPageRange();
}

// The database of the application's profile list, which the application's workspace holds.
IDataBase* ApplicationProfilesDataBase() {
  const IHostSession* session = GetExecutionContextSession();
  return session ? GetDataBase(session->QueryAppWorkspace()) : nullptr;
}

}  // namespace

// No target is set yet, so the reset at the end creates the five empty list nodes and links
// nothing under them.
PreflightProcess::PreflightProcess(IBossIdentity* boss) : CVXUnknown(boss) {
  for (const RuleCategoryRow& row : RuleCategoryTable()) {
    category_order_[VXString(row.category_key)] = VXString(row.order_code);
  }
  ResetDatabase();
}

void PreflightProcess::Announce(ClassID change, bool counted) {
  // The count goes up before the announcement, and also when the session has no subject to
  // announce to.
  if (counted) ++change_count_;
  if (const auto subject = QuerySession<ISubject>()) {
    subject->Announce(change, kPreflightProcessProtocol, static_cast<IPreflightProcess*>(this));
  }
}

void PreflightProcess::SetState(ProcessState state) {
  if (state == state_) return;
  // The new state is stored before anything is announced, so an observer that asks the process
  // sees the new state.
  const ProcessState old = std::exchange(state_, state);
  Announce(kProcessStateChange, true);
  // Results change both when they become complete and when they stop being so. This second
  // announcement is not counted, because the state change above has already raised the count.
  if (state == ProcessState::kResultsComplete || old == ProcessState::kResultsComplete) {
    Announce(kProcessResultsChange, false);
  }
}

// Clearing drops the old nodes, so the queue and list members must be filled again before anything
// uses them. The target is linked under the target list but not queued; the initializing step of a
// run does that. The state is left alone, which is why Restart sets it separately.
void PreflightProcess::ResetDatabase() {
  ++interruptions_;
  database_.ClearDatabase();
  pending_queue_ = database_.AddListNode(DatabaseNodeKind::kPendingQueue);
  deferred_queue_ = database_.AddListNode(DatabaseNodeKind::kDeferredQueue);
  visit_queue_ = database_.AddListNode(DatabaseNodeKind::kVisitQueue);
  target_list_ = database_.AddListNode(DatabaseNodeKind::kTargetList);
  results_root_ = database_.AddListNode(DatabaseNodeKind::kResultsRoot);
  if (target_.IsNil()) return;
  if (const ProcessNode node = database_.FindOrCreateObjectNode(target_)) {
    database_.AddDatabaseLink(target_list_, node, ProcessLinkKind::kOwning);
  }
}

void PreflightProcess::Restart() {
  ResetDatabase();
  rules_initialised_ = false;
  // Announces nothing when the run is already initializing.
  SetState(ProcessState::kInitializing);
}

void PreflightProcess::Reset() {
  ResetDatabase();
  Announce(kProcessListChange, true);
}

namespace {

// The process manager finds its processes by their IDs and targets.
void NoteKeysChanged(const IPreflightProcess& process) {
  if (const auto processes = QuerySession<IPreflightProcessManager>()) processes->ProcessKeysChanged(process);
}

}  // namespace

void PreflightProcess::SetProcessID(uint32_t id) {
  if (id == process_id_) return;
  process_id_ = id;
  NoteKeysChanged(*this);
}

// Number 0 means no target. The target ID is also left nil when the document cannot be found, and
// the next slice then ends in kNothingToDo.
void PreflightProcess::SetTargetDocumentID(const uint32_t& document_number) {
  if (document_number == target_document_) return;
  target_document_ = document_number;
  NoteKeysChanged(*this);
  target_ = {};
  if (document_number != 0) {
    const auto manager = QuerySession<IPreflightManager>();
    const auto document = manager ? manager->QueryDocument(document_number) : nullptr;
    const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    if (document && ids) target_ = ids->MakeDocumentID(document);
  }
  // Must follow the new target ID, since the reset links the target's node from it.
  Restart();
}

void PreflightProcess::SetProfile(IPreflightProfile* profile) {
  // A document's profile runs as a copy, so passing that profile again does not match here and
  // yields a fresh copy and a restart. HandleSettingsChange relies on this.
  if (profile && profile == profile_.get() && profile_uid_ != kInvalidUID) return;
  profile_uid_ = kInvalidUID;
  InterfacePtr<IPreflightProfile> running;
  if (profile) {
    // The UID of the profile passed in, not of the copy; it is how a later settings change is
    // matched to the copy's source.
    profile_uid_ = UIDOf(profile);
    IDataBase* database = GetDataBase(profile);
    if (database && database != ApplicationProfilesDataBase()) {
      // A document's profile can change under the run, so the run works on a copy of its own.
      if (const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>()) {
        running = utils->CreateProfileCopy(profile, nullptr);
      }
    } else {
      running = InterfacePtr<IPreflightProfile>(profile);
    }
  }
  profile_ = std::move(running);
  Restart();
}

void PreflightProcess::SetOptions(const IPreflightOptions* options) {
  const auto own = QueryOptions();
  if (!options || !own) return;
  // Compared before the copy, after which the two would be equal.
  const bool differs = OptionsDiffer(*own, *options);
  own->CopyFrom(options);
  if (differs) Restart();
}

void PreflightProcess::SetPaused(uint32_t paused) {
  // Any value but 0 pauses. State and queues stay as they are, so a run that is resumed goes on
  // from where it stood.
  if (paused == paused_) return;
  paused_ = paused;
  Announce(kProcessStateChange, true);
}

bool PreflightProcess::IsRunning() const {
  return state_ != ProcessState::kNothingToDo && state_ != ProcessState::kResultsComplete && paused_ == 0;
}

ProcessWorkStatus PreflightProcess::GetWorkStatus() const {
  if (!IsRunning()) return ProcessWorkStatus::kIdle;
  switch (state_) {
    case ProcessState::kWaitingForComposition: return ProcessWorkStatus::kWaiting;
    // With the pending queue empty and one deferred entry left, the run waits. With both empty it
    // is busy, because one more step is needed to move on to visiting.
    case ProcessState::kExpanding:
      if (database_.GetFirstChildLink(pending_queue_)) return ProcessWorkStatus::kBusy;
      return database_.GetFirstChildLink(deferred_queue_) ? ProcessWorkStatus::kWaiting : ProcessWorkStatus::kBusy;
    default: return ProcessWorkStatus::kBusy;
  }
}

void PreflightProcess::RunForTimeSlice(const IdleTimer* timer, bool forced) {
  if (!IsRunning()) return;
  ++run_depth_;
  ++interruptions_;
  // Lowers the depth on every way out, including the early return below. A depth left above 0
  // would make each later invalidation ask for a stop.
  const ScopeGuard leave([this] { --run_depth_; });
  if (target_.IsNil()) {
    SetState(ProcessState::kNothingToDo);
    return;
  }
  // Encloses the phase stopwatches below, so their times are already part of kTotal.
  const Stopwatch total({&times_[kTotal]});
  {
    const Stopwatch compacting({&times_[kCompacting]});
    database_.CompactDatabase();
  }
  // Without a timer there is no idle time to come back in, so the run goes on until it finishes,
  // has to wait, is paused or is asked to stop.
  if (!timer) forced = true;

  for (bool more = true; more;) {
    // Checked before each step, since a step may pause the process, use up the time or invalidate
    // an object.
    if (!IsRunning() || (timer && timer->GetMillisecondsLeft() == 0) || stop_requested_) break;
    switch (state_) {
      case ProcessState::kInitializing: {
        const Stopwatch setting_up({&times_[kSettingUp]});
        if (!target_.IsNil() && profile_) {
          InitialiseStep();
          // The reset comes after the initialising step and before the target node is fetched,
          // because clearing the database would drop a node fetched earlier. The target then
          // starts as the sole entry of both queues: pending for expanding, visit for visiting.
          ResetDatabase();
          const ProcessNode target = GetTargetNode();
          database_.AddDatabaseLink(pending_queue_, target, ProcessLinkKind::kQueue);
          database_.AddDatabaseLink(visit_queue_, target, ProcessLinkKind::kQueue);
          SetState(ProcessState::kWaitingForComposition);
        } else {
          SetState(ProcessState::kNothingToDo);
        }
        break;
      }
      case ProcessState::kWaitingForComposition: {
        // The text must be composed before it is looked at; a forced run cannot wait for the idle time that does it.
        const auto stories = QueryTargetStories();
        if (stories && stories->HasPendingComposition()) {
          if (!forced) {
            // The state stays at waiting for composition, so the next slice asks the stories
            // again.
            more = false;
            break;
          }
          if (const auto typesetter = Query<IDocumentTypesetter>(stories)) typesetter->ComposeNow();
        }
        SetState(ProcessState::kExpanding);
        break;
      }
      case ProcessState::kExpanding: {
        const Stopwatch expanding({&times_[kExpanding]});
        // A service may have restarted the run meanwhile; then the run goes on from where the restart put it.
        if (ExpandStep(timer, forced)) {
          Announce(kProcessStateChange, true);
          more = GetWorkStatus() != ProcessWorkStatus::kWaiting;
        } else if (state_ == ProcessState::kExpanding) {
          SetState(ProcessState::kVisiting);
        }
        break;
      }
      case ProcessState::kVisiting: {
        const Stopwatch visiting({&times_[kVisiting]});
        // As with expanding, the results count as complete only if the state is still visiting
        // after the last step.
        if (VisitStep(timer)) {
          Announce(kProcessStateChange, true);
        } else if (state_ == ProcessState::kVisiting) {
          SetState(ProcessState::kResultsComplete);
        }
        break;
      }
      default: break;
    }
  }
  stop_requested_ = false;
}

// A target without a story list counts as composed.
InterfacePtr<IStoryRoster> PreflightProcess::QueryTargetStories() const {
  const auto model = QuerySession<IPreflightObjectModel>();
  const auto object = model ? model->QueryObject(target_) : nullptr;
  if (!object) return nullptr;
  const UIDRef ref = object->GetUIDRef();
  return ref.GetDataBase() ? Query<IStoryRoster>(ref) : nullptr;
}

void PreflightProcess::InvalidateObject(const PreflightObjectID& id) {
  // A call from within a running step ends the slice after that step, and the next slice picks up
  // the changed queues.
  if (run_depth_ > 0) stop_requested_ = true;
  ++interruptions_;
  const Stopwatch invalidating({&times_[kInvalidating], &times_[kTotal]});
  const ProcessNode node = database_.FindObjectNode(id);
  // An object the run has not met has nothing to undo.
  if (!node) return;
  if (const auto processes = QuerySession<IPreflightProcessManager>()) processes->ThrottleProcesses(nullptr, 0.5);

  // Drops the first deferred entry that links to the node, and at most one per call.
  for (ProcessLink link = database_.GetFirstChildLink(deferred_queue_); link;) {
    const ProcessLink next = database_.GetNextChildLink(link);
    const ProcessNode deferred = database_.GetLinkChild(link);
    if (database_.IsLinked(deferred, node, ProcessLinkKind::kNone)) {
      database_.RemoveDatabaseLink(link, true);
      break;
    }
    link = next;
  }

  const bool queued = database_.IsLinked(pending_queue_, node, ProcessLinkKind::kQueue) &&
                      database_.IsLinked(visit_queue_, node, ProcessLinkKind::kQueue);
  // Still waiting on both queues and without children, the object has nothing to redo, so repeated
  // invalidations stop here without an announcement.
  if (queued && !database_.GetFirstChildLink(node)) return;

  if (const auto model = QuerySession<IPreflightObjectModel>()) model->ObjectInvalidated(id);
  database_.RemoveChildLinks(node, true);
  // Each queue is tested by itself to avoid a double entry. An object that is expanded but not yet
  // visited may be on the visit queue alone; it then gets only the pending link back.
  if (!database_.IsLinked(pending_queue_, node, ProcessLinkKind::kQueue)) {
    database_.AddDatabaseLink(pending_queue_, node, ProcessLinkKind::kQueue);
  }
  if (!database_.IsLinked(visit_queue_, node, ProcessLinkKind::kQueue)) {
    database_.AddDatabaseLink(visit_queue_, node, ProcessLinkKind::kQueue);
  }
  // Earlier states reach the queued object on their own. From kResultsComplete the change count
  // rises by 2: once in SetState and once in the announcement below.
  if (state_ == ProcessState::kVisiting || state_ == ProcessState::kResultsComplete) {
    SetState(ProcessState::kWaitingForComposition);
  }
  Announce(kProcessStateChange, true);
}

void PreflightProcess::InvalidateTarget() {
  if (!target_.IsNil()) InvalidateObject(target_);
}

void PreflightProcess::HandleSettingsChange(const IPreflightSettingsChangeInfo& change) {
  const SettingsChangeKind kind = change.GetKind();
  if (kind != SettingsChangeKind::kProfileDeleted && kind != SettingsChangeKind::kProfileContentsChanged) return;
  const UIDRef changed = change.GetProfile();
  const UIDRef running = GetUIDRef(profile_);
  bool concerned = false;
  // A running profile without a database is the copy made by SetProfile, so its own reference
  // cannot match. The change must name the target document's database and the UID kept from the
  // source: with UID 7 kept, a change to UID 7 in another database is ignored.
  if (profile_ && !running.GetDataBase()) {
    const auto manager = QuerySession<IPreflightManager>();
    concerned =
        manager && changed.GetDataBase() == manager->GetDataBase(target_document_) && changed.GetUID() == profile_uid_;
  } else if (profile_) {
    concerned = running == changed;
  }
  if (!concerned) return;

  if (kind == SettingsChangeKind::kProfileDeleted) {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto working = utils ? utils->QueryWorkingProfile() : nullptr;
    // With no working profile this passes nil, and the restarted run ends in kNothingToDo.
    SetProfile(working.get());
    if (const auto options = QueryOptions()) {
      options->SetWorkingProfileEmbedded(false);
      // Without any profile left the name stays as it was.
      if (working) options->SetWorkingProfileName(working->GetName());
    }
  } else if (!running.GetDataBase()) {
    if (profile_uid_ == kInvalidUID) return;
    // The copy still holds the old contents, so a restart alone would check against them;
    // SetProfile takes a new copy and restarts.
    if (const auto profile = Query<IPreflightProfile>(changed)) SetProfile(profile.get());
  } else {
    // An application profile is run directly, without a copy, so starting over is enough to use
    // its new contents.
    Restart();
  }
}

const Implementation<PreflightProcess> kProcessFactory{kPreflightProcessImpl};
