/*
 * Sends the host's own signals to the services that are registered for them. Each sending function
 * creates a notice object, which carries the signal manager along with the data that responders
 * may query, fills it in and passes it to the local Send. That one suspends undo recording and has
 * SignalMgr call the responders in turn. Responders report trouble through the standing error
 * code, not through a return value.
 */
#include "host/core/signals.h"

#include "host/api/host_ids.h"
#include "host/api/scope_guard.h"
#include "host/api/services.h"
#include "host/core/host.h"
#include "host/core/plug_in_data.h"
#include "host/core/undo_history.h"

namespace host {
namespace {

class SignalMgr final : public CVXUnknown<ISignalMgr> {
 public:
  using CVXUnknown::CVXUnknown;

  ServiceID CurrentSignal() const override { return current_; }

  ErrorCode Send(ServiceID signal, Delivery delivery) override {
    // Responders read this through CurrentSignal, so it is set before the first of them is called.
    const ScopedValue sending(current_, signal);
    ErrorCode refusal = kSuccess;
    for (const auto& responder : QueryProviders<ISignalReceiver>(signal)) {
      const ErrorCode before = ErrorUtils::StandingCode();
      responder->Respond(*this);
      const ErrorCode after = ErrorUtils::StandingCode();
      // Only a new code counts as this responder's refusal. If 5 stood before, a responder that
      // leaves 5 is passed over, and one that changes it to 7 makes 7 the result. When all are
      // called, the last refusal is the one returned.
      if (after == kSuccess || after == before) continue;
      refusal = after;
      if (delivery == Delivery::kUntilRefused) break;
    }
    return refusal;
  }

 private:
  ServiceID current_;
};

const Implementation<SignalMgr> kSignalMgrFactory{kSignalMgrImpl};

struct WorkspaceNotice final : CVXUnknown<IWorkspaceNotice> {
  using CVXUnknown::CVXUnknown;

  UIDRef WorkspaceRef() const override { return workspace; }

  // Like the data of the other notices, set after creation and before sending, since responders
  // run within Send.
  UIDRef workspace;
};

struct ArrivalKind final : CVXUnknown<IArrivalKind> {
  using CVXUnknown::CVXUnknown;

  bool IsCopyOfFile() const override { return is_copy_of_file; }

  bool is_copy_of_file = false;
};

struct DocumentNotice final : CVXUnknown<IDocumentNotice> {
  using CVXUnknown::CVXUnknown;

  // The notice is its own origin: IArrivalKind is bound to the same class.
  InterfacePtr<IVXUnknown> QueryOrigin() const override { return Query<IArrivalKind>(this); }
  UIDRef DocumentRef() const override { return document; }

  UIDRef document;
};

struct UpgradeNotice final : CVXUnknown<IUpgradeNotice> {
  using CVXUnknown::CVXUnknown;

  IDataBase* Target() const override { return database; }
  std::optional<DataVersion> StoredVersion(PluginID plug_in) const override {
    // Other plug-ins are told that no version is stored for them.
    return plug_in == kPreflightPlugIn ? std::optional(version) : std::nullopt;
  }
  // A saved file lists the classes of the objects that it holds, so there is no second list to correct.
  void NoteRemovedClass(ClassID) override {}

  // Not owned; the sender's database has to outlive the notice.
  IDataBase* database = nullptr;
  DataVersion version;
};

constexpr auto kWorkspaceSignalClass = ClassID::Named("workspace signal");
constexpr auto kDocumentSignalClass = ClassID::Named("document signal");
constexpr auto kConversionSignalClass = ClassID::Named("conversion signal");

// Every notice class includes the signal manager, which is what lets Send query ISignalMgr from
// any of them.
const ClassTable kSignalClasses{
    {kWorkspaceSignalClass, {kSignalMgrImpl, Bind<WorkspaceNotice>()}},
    {kDocumentSignalClass, {kSignalMgrImpl, Bind<DocumentNotice>(), Bind<ArrivalKind>()}},
    {kConversionSignalClass, {kSignalMgrImpl, Bind<UpgradeNotice>()}},
};

// What responders do as a file comes or goes is no action of the user's, so it cannot be undone.
void Send(AnyInterface notice, ServiceID signal) {
  // Has to stay in scope until all responders have returned.
  const UndoHistory::Suspension unrecorded(Host::Current().History());
  // With kToAll, a refusal by one responder does not keep the signal from the others.
  Query<ISignalMgr>(notice)->Send(signal, ISignalMgr::Delivery::kToAll);
}

}  // namespace

void SendNewWorkspaceSignal(const UIDRef& workspace) {
  const auto notice = CreateObject<WorkspaceNotice>(kWorkspaceSignalClass);
  notice->workspace = workspace;
  Send(notice, kNewWorkspaceSignal);
}

void SendDocumentSignal(ServiceID signal, const UIDRef& document, bool is_copy_of_file) {
  const auto notice = CreateObject<DocumentNotice>(kDocumentSignalClass);
  notice->document = document;
  Query<ArrivalKind>(notice)->is_copy_of_file = is_copy_of_file;
  Send(notice, signal);
}

void ConvertIfOlder(IDataBase& database, DataVersion stored) {
  // Data of the current version, or of a later one, needs no conversion and causes no signal.
  if (stored >= kCurrentDataVersion) return;
  const auto notice = CreateObject<UpgradeNotice>(kConversionSignalClass);
  notice->database = &database;
  notice->version = stored;
  Send(notice, kConversionSignal);
}

}  // namespace host
