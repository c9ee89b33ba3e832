// The session's list of preflight processes, and the scheduling of their idle slices.
#pragma once

#include "api/engine_ids.h"
#include "host/api/unknown.h"

class IdleTimer;
class IHostDocument;
class IPreflightProcess;
class IPreflightSettingsChangeInfo;
class PreflightObjectID;

// On the session. Announces kProcessListChange on the session's subject when a process is added or removed.
class IPreflightProcessManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightProcessProtocol;

  // Installs the preflight idle task.
  virtual void Startup() = 0;
  // Uninstalls the idle task, then resets and removes every process.
  virtual void Shutdown() = 0;
  // The processes of a closing document go, unless an open book still checks them; those are paused.
  virtual void DataBaseClosing(const IHostDocument& document) = 0;
  // Removes the processes that only the closed book checked and whose document is closed.
  virtual void BookClosed(AnyInterface book) = 0;

  virtual int32_t GetProcessCount() const = 0;
  // Processes that are neither idle nor complete, paused or not.
  virtual int32_t GetActiveProcessCount() const = 0;
  // The caller keeps the index within 0 .. count - 1.
  virtual InterfacePtr<IPreflightProcess> QueryNthProcess(int32_t index) const = 0;
  virtual InterfacePtr<IPreflightProcess> QueryProcessByID(uint32_t process_id) const = 0;
  // -1 when none.
  virtual int32_t GetProcessIndex(const IPreflightProcess* process) const = 0;
  virtual int32_t GetProcessIndexByID(uint32_t process_id) const = 0;
  virtual int32_t FindProcess(const ClassID& process_class, const uint32_t& document_number) const = 0;
  // Whether any process targets the object's document; with a list, every matching index is appended.
  virtual bool HasProcessForDocument(AnyInterface object, N4Vector<int32_t>* indexes = nullptr) const = 0;
  virtual void RemoveProcess(int32_t index) = 0;
  virtual InterfacePtr<IPreflightProcess> CreateProcess() = 0;
  // A process tells this after its ID or its target changed, so that the look-ups by them find it; one that is not
  // in the list is passed over.
  virtual void ProcessKeysChanged(const IPreflightProcess& process) = 0;
  // Whether any process of the list targets the document of this number.
  virtual bool IsDocumentTargeted(uint32_t document_number) const = 0;
  // Counts each time a process of the list stopped targeting a document, as it was removed or given another target.
  // While the count stands still, every document that was targeted still is.
  virtual uint32_t GetTargetDropCount() const = 0;

  // Runs every running process that is not held back for one slice. `next_ms`, when given, receives the delay after
  // which the idle task wants to run again. Without a timer, or forced, nothing is held back.
  virtual void RunProcessesForTimeSlice(const IdleTimer* timer, bool forced, uint32_t* next_ms) = 0;
  // Holds back the processes of a document, or all of them for nil, until at least `seconds` from now.
  virtual void ThrottleProcesses(const IHostDocument* document, double seconds) = 0;
  virtual void InvalidateObject(const PreflightObjectID& id) = 0;
  virtual void HandleSettingsChange(const IPreflightSettingsChangeInfo& change) = 0;
  virtual uint32_t NextProcessID() = 0;
  // 10000, 10001 ...
  virtual uint32_t NextSerialNumber() = 0;
};
