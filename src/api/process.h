// A preflight process: one target checked against one profile with one set of options, in slices of idle time.
#pragma once

#include "host/api/preflight_object_id.h"
#include "host/api/unknown.h"
#include "host/api/vx_string.h"

class IdleTimer;
class IPreflightAggregatedResults;
class IPreflightOptions;
class IPreflightProfile;
class IPreflightResultRecordTable;
class IPreflightSettingsChangeInfo;

enum class ProcessState : uint32_t {
  kNothingToDo = 0,
  kInitializing = 1,
  kWaitingForComposition = 2,
  kExpanding = 3,
  kVisiting = 4,
  kResultsComplete = 5,
};

enum class ProcessWorkStatus : uint32_t { kIdle = 0, kWaiting = 1, kBusy = 2 };

// What a node of the process's database stands for, as the readers tell it.
enum class ProcessNodeKind : uint32_t { kOther = 0, kRoot = 1, kObject = 2, kResult = 3 };

// How a parent node holds a child.
enum class ProcessLinkKind : uint32_t { kNone = 0, kOwning = 1, kQueue = 2, kFallback = 3 };

// Nodes and links of a process's database are numbers; 0 is none.
using ProcessNode = uint32_t;
using ProcessLink = uint32_t;

// On a process's component object (kPreflightProcessClass). Every change of state, progress or results is announced
// on the session's subject with kPreflightProcessProtocol.
class IPreflightProcess : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80413};

  // Unique in the session, from 1; given by the process manager.
  virtual uint32_t GetProcessID() const = 0;
  virtual void SetProcessID(uint32_t id) = 0;
  // Counts the announcements of state, progress and reset.
  virtual uint32_t GetChangeCount() const = 0;
  // Who made the process: kDocumentProcessClass for a document's own process.
  virtual ClassID GetProcessClass() const = 0;
  virtual void SetProcessClass(const ClassID& owner) = 0;
  // The document number of the target, 0 for none. A new number restarts the run on that document.
  virtual uint32_t GetTargetDocumentID() const = 0;
  virtual void SetTargetDocumentID(const uint32_t& document_number) = 0;
  // Whether some open book took the process; stored for the book preflight.
  virtual void SetFlagA(bool taken_by_book) = 0;
  virtual bool GetFlagA() const = 0;
  // Whether the process may outlive its document for a book that checks it; true at first.
  virtual bool GetFlagB() const = 0;
  virtual void SetFlagB(bool flag) = 0;

  // Empties the tree and the results, keeping the state.
  virtual void Reset() = 0;
  // Copies the options; a change of layers, pasteboard, non-printing or pages restarts the run. Nil does nothing.
  virtual void SetOptions(const IPreflightOptions* options) = 0;
  virtual InterfacePtr<IPreflightOptions> QueryOptions() const = 0;
  virtual InterfacePtr<IPreflightProfile> QueryProfile() const = 0;
  // Runs an application profile itself and a document's profile as an in-memory copy; restarts the run.
  virtual void SetProfile(IPreflightProfile* profile) = 0;
  virtual ProcessState GetState() const = 0;
  virtual uint32_t IsPaused() const = 0;
  virtual void SetPaused(uint32_t paused) = 0;
  // Neither idle nor complete, and not paused.
  virtual bool IsRunning() const = 0;
  virtual ProcessWorkStatus GetWorkStatus() const = 0;
  // Works until the timer runs out; without a timer, or forced, until done or only postponed work is left.
  virtual void RunForTimeSlice(const IdleTimer* timer, bool forced) = 0;

  // The results grouped by rule category, each rule building its part; nil when no tree can be made.
  virtual InterfacePtr<IPreflightAggregatedResults> GatherResults() = 0;

  // Readers of the process's database. They answer 0, nil or nothing for what is not of the kind asked.
  virtual ProcessNode GetRootNode() const = 0;
  virtual ProcessNode GetTargetNode() const = 0;
  virtual ProcessNodeKind GetNodeKind(ProcessNode node) const = 0;
  virtual ProcessLinkKind GetLinkKind(ProcessLink link) const = 0;
  virtual void GetParentNodes(ProcessNode node, N4Vector<ProcessNode>& parents) const = 0;
  virtual void GetChildNodes(ProcessNode node, N4Vector<ProcessNode>& children) const = 0;
  virtual ProcessLink GetFirstParentLink(ProcessNode node) const = 0;
  virtual ProcessLink GetNextParentLink(ProcessLink link) const = 0;
  virtual ProcessLink GetFirstChildLink(ProcessNode node) const = 0;
  virtual ProcessLink GetNextChildLink(ProcessLink link) const = 0;
  virtual ProcessNode GetLinkParent(ProcessLink link) const = 0;
  virtual ProcessNode GetLinkChild(ProcessLink link) const = 0;
  virtual void GetNodeObjectID(ProcessNode node, PreflightObjectID& id) const = 0;
  // Every result node, in the order the results were stored.
  virtual void GetResultNodes(N4Vector<ProcessNode>& results) const = 0;
  virtual WideString GetResultRuleID(ProcessNode result) const = 0;
  virtual InterfacePtr<IPreflightResultRecordTable> QueryResultRecords(ProcessNode result) const = 0;

  // Drops the object's subtree and results and queues it again; nothing for an object that the tree lacks.
  virtual void InvalidateObject(const PreflightObjectID& id) = 0;
  virtual void InvalidateTarget() = 0;
  // Follows a deleted or changed profile.
  virtual void HandleSettingsChange(const IPreflightSettingsChangeInfo& change) = 0;

  // Texts for diagnosis, not translatable.
  virtual VXString GetStatusText() const = 0;
  virtual VXString GetResultsText() const = 0;
  virtual VXString GetTreeText() const = 0;
};
