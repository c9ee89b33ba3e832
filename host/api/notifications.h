// Subjects, which tell their observers of changes, and signals, which go to every responder of a service.
#pragma once

#include "host/api/database.h"
#include "host/api/errors.h"

class ISubject;

class IObserver : public IVXUnknown {
 public:
  static constexpr VXIID kIID{282};

  // What `changed_by` points to goes with the protocol; a command is always passed as an ICommand*.
  virtual void Update(ClassID change, ISubject* subject, VXIID protocol, void* changed_by) = 0;
  virtual void AutoAttach() = 0;
  virtual void AutoDetach() = 0;
};

class CObserver : public CVXUnknown<IObserver> {
 public:
  explicit CObserver(IBossIdentity* boss, VXIID observer_iid = IObserver::kIID)
      : CVXUnknown(boss), observer_iid_(observer_iid) {}

  void AutoAttach() override {}
  void AutoDetach() override {}
  VXIID ObserverIID() const { return observer_iid_; }

 private:
  VXIID observer_iid_;
};

// Delivery is synchronous and re-entrant, and attachments may change during it. A subject holds no reference to its
// observers: each must detach before it is destroyed.
class ISubject : public IVXUnknown {
 public:
  static constexpr VXIID kIID{281};

  void Announce(ClassID change, VXIID protocol, void* changed_by) { Relay(this, change, protocol, changed_by); }
  void Broadcast(ClassID change, VXIID protocol, void* changed_by) { Announce(change, protocol, changed_by); }
  // Like Announce, but the observers see `origin` as the subject.
  virtual void Relay(ISubject* origin, ClassID change, VXIID protocol, void* changed_by) = 0;

  virtual bool HasObserver(const IObserver* observer, VXIID protocol, VXIID observer_iid) const = 0;
  // Attaching twice, and removing what is not attached, do nothing.
  virtual void AddObserver(IObserver* observer, VXIID protocol, VXIID observer_iid) = 0;
  virtual void RemoveObserver(const IObserver* observer, VXIID protocol, VXIID observer_iid) = 0;
};

// Responders query the manager for the signal's data.
class ISignalMgr : public IVXUnknown {
 public:
  static constexpr VXIID kIID{362};

  enum class Delivery { kToAll, kUntilRefused };

  virtual ServiceID CurrentSignal() const = 0;
  // kSuccess unless a responder refused by setting the global error code, which then stays set.
  virtual ErrorCode Send(ServiceID signal, Delivery delivery) = 0;
};

// On a provider's boss, beside the IServiceOffer that names the signal.
class ISignalReceiver : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ISignalReceiver");

  virtual void Respond(ISignalMgr& signal) = 0;
};

using CResponder = CVXUnknown<ISignalReceiver>;

// The data of the document signals.
class IDocumentNotice : public IVXUnknown {
 public:
  static constexpr VXIID kIID{3614};

  // An object that carries IArrivalKind.
  virtual InterfacePtr<IVXUnknown> QueryOrigin() const = 0;
  virtual UIDRef DocumentRef() const = 0;
};

class IArrivalKind : public IVXUnknown {
 public:
  static constexpr VXIID kIID{3606};

  // True for a new document that was made from an existing file.
  virtual bool IsCopyOfFile() const = 0;
};

// The data of kNewWorkspaceSignal.
class IWorkspaceNotice : public IVXUnknown {
 public:
  static constexpr VXIID kIID{8716};

  virtual UIDRef WorkspaceRef() const = 0;
};

// The format of a plug-in's persistent data.
struct DataVersion {
  auto operator<=>(const DataVersion&) const = default;

  int32_t major = 0;
  int32_t minor = 0;
};

// The data of kConversionSignal.
class IUpgradeNotice : public IVXUnknown {
 public:
  static constexpr VXIID kIID{394};

  // The database being converted.
  virtual IDataBase* Target() const = 0;
  virtual std::optional<DataVersion> StoredVersion(PluginID plug_in) const = 0;
  // To be called with the class of each object that the conversion removed.
  virtual void NoteRemovedClass(ClassID removed) = 0;
};
