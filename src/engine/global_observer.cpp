// The session's listeners: the global observer turns the host's document and book notifications and the settings
// records of the application workspace into calls of the preflight manager, and the event watcher holds preflight
// back while the user works.
#include "api/engine_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process_manager.h"
#include "api/settings_change.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/idle.h"
#include "host/api/notifications.h"
#include "host/api/session.h"

namespace {

constexpr double kUserEventPause = 1.0;  // Seconds.

class PreflightGlobalObserver final : public CObserver {
 public:
  explicit PreflightGlobalObserver(IBossIdentity* boss) : CObserver(boss, kPreflightGlobalObserverIID) {}

  void Update(ClassID change, ISubject*, VXIID protocol, void* changed_by) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
    if (!manager || !changed_by) return;
    if (protocol == kPreflightSettingsProtocol) {
      if (change == kSettingsChangeDone || change == kSettingsChangeUndone || change == kSettingsChangeRedone) {
        manager->HandleSettingsChange(*static_cast<const IPreflightSettingsChangeInfo*>(changed_by));
      }
    } else if (protocol == kBookListProtocol) {
      if (change == kBookClosingChange) BookClosing(*manager, *static_cast<ICommand*>(changed_by));
    } else if (protocol == kDocumentListProtocol) {
      DocumentChange(*manager, change, *static_cast<ICommand*>(changed_by));
    }
  }

  void AutoAttach() override { AttachGlobalProtocols(true); }
  void AutoDetach() override { AttachGlobalProtocols(false); }

 private:
  static void BookClosing(IPreflightManager& manager, const ICommand& command) {
    const UIDList* items = command.GetItemList();
    if (!items || items->IsEmpty()) return;
    IDataBase* database = items->GetDataBase();
    const UID book = items->First();
    if (database && database->ClassOf(book) == kBookClass) manager.BookClosed(Query<IBossIdentity>(database, book));
  }

  static void DocumentChange(IPreflightManager& manager, ClassID change, const ICommand& command) {
    const UIDList* items = command.GetItemList();
    const auto document = QueryRoot<IHostDocument>(items ? items->GetDataBase() : nullptr);
    if (!document) return;
    if (change == kDocumentAddedChange) {
      manager.DocumentAdded(*document);
    } else if (change == kDocumentOpenedChange) {
      manager.DocumentOpened(*document);
    } else if (change == kDocumentClosingChange) {
      manager.DocumentClosing(*document);
    } else if (change == kDocumentOpenedFromBookChange) {
      manager.DocumentChanged(*document);
    }
  }

  void AttachGlobalProtocols(bool attach) {
    if (attached_ == attach) return;
    const IHostSession* session = GetExecutionContextSession();
    const auto application = session ? session->QueryHostApplication() : nullptr;
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const std::pair<InterfacePtr<ISubject>, VXIID> subjects[] = {
        {Query<ISubject>(application ? application->QueryOpenDocuments() : nullptr), kDocumentListProtocol},
        {Query<ISubject>(application), kDocumentListProtocol},
        {utils ? utils->QueryProfilesSubject(nullptr) : nullptr, kPreflightSettingsProtocol},
        {QuerySession<ISubject>(), kBookListProtocol},
    };
    for (const auto& [subject, protocol] : subjects) {
      if (!subject) continue;
      if (attach) {
        subject->AddObserver(this, protocol, kPreflightGlobalObserverIID);
      } else {
        subject->RemoveObserver(this, protocol, kPreflightGlobalObserverIID);
      }
    }
    attached_ = attach;
  }

  bool attached_ = false;
};

class PreflightEventWatcher final : public CVXUnknown<IEventWatcher> {
 public:
  using CVXUnknown::CVXUnknown;

  EventMask WatchEvent(UserEvent& event) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    if (!utils) return kUserInputEvents;
    if (const auto subject = utils->QuerySessionSubject()) {
      subject->Announce(kPreflightUserEventChange, kPreflightEventProtocol, &event);
    }
    if (const auto processes = utils->QueryProcessManager()) processes->ThrottleProcesses(nullptr, kUserEventPause);
    return kUserInputEvents;
  }

  void StartWatching() override {
    if (const auto source = QueryApplication<IUserEventSource>()) source->StartSending(*this, kUserInputEvents);
  }

  void StopWatching() override {
    if (const auto source = QueryApplication<IUserEventSource>()) source->StopSending(*this, kAllEvents);
  }
};

const Implementation<PreflightGlobalObserver> kGlobalObserverFactory{kPreflightGlobalObserverImpl};
const Implementation<PreflightEventWatcher> kEventWatcherFactory{kPreflightEventWatcherImpl};

}  // namespace
