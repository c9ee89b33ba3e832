// The root of the engine in the session: it starts and stops the engine's parts, hands them out, numbers the
// documents that preflight meets, and gives each document that arrives its preflight options.
#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <vector>

#include "api/book.h"
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/object_model.h"
#include "api/options.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/rule_manager.h"
#include "host/api/book_views.h"
#include "host/api/characters.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/idle.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/plug_in.h"
#include "host/api/session.h"

namespace {

constexpr double kDocumentArrivalPause = 2.0;    // Seconds.
constexpr int32_t kSpellWatchFirstDelay = 1000;  // Milliseconds.

// Products whose high feature byte is one of these set up no document for preflight.
bool LocaleSetsUpNoDocuments() {
  const uint16_t product = MLocaleSetting::GetLocale().Features() >> 8;
  return product == 0xFF || product == 0x02;
}

// A document made for another use than print takes the host's other name for the default profile.
bool IsMadeForOtherUse(const IHostDocument& document) {
  constexpr int32_t kOtherUse = 2;
  const auto setup = QueryPreferences<IDocumentSetup>(&document);
  return setup && setup->Purpose() == kOtherUse;
}

// The book that the user works in, or nil.
InterfacePtr<IVXUnknown> QueryCurrentBook() {
  const auto books = QuerySession<IOpenBooks>();
  return books ? InterfacePtr<IVXUnknown>(books->Current()) : nullptr;
}

// The options of the book's preflight run, or nil.
InterfacePtr<IPreflightBookOptions> QueryBookOptionsOf(AnyInterface book) {
  const auto reference = Query<IPreflightBookRef>(book);
  return reference ? Query<IPreflightBookOptions>(reference->GetBookPreflight()) : nullptr;
}

// Gives a document that opens or is added the options with which preflight meets it; the options command then
// creates, re-profiles or removes its own process.
void SetUpDocumentPreflight(const IPreflightManager& manager, const IHostDocument& document, bool opening) {
  if (LocaleSetsUpNoDocuments() || manager.GetDocumentSetUpState() == DocumentSetUpState::kNone) return;
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  if (!utils) return;
  IDataBase* database = GetDataBase(document);
  const auto application = utils->QueryOptions(nullptr);

  InterfacePtr<IPreflightBookOptions> book_options;
  if (opening && manager.GetDocumentSetUpState() == DocumentSetUpState::kFromCurrentBook) {
    const auto book = QueryCurrentBook();
    if (!book) return;
    book_options = QueryBookOptionsOf(book);
  }

  const auto own_profiles = manager.QueryProfileManager(&document);
  const auto embedded =
      own_profiles && own_profiles->GetProfileCount() > 0 ? own_profiles->QueryNthProfile(0) : nullptr;
  if (opening && embedded) {
    if (const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>()) {
      facade->UpdateAllRulesData(UIDList(GetUIDRef(embedded)));
    }
  }

  if (book_options) {
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    if (const auto options = books ? books->MakeDocumentOptions(book_options.get(), database) : nullptr) {
      utils->SetDocumentOptions(database, options.get());
    }
    return;
  }

  if (!application || application->IsPreflightOff()) return;
  const bool embedded_source = application->GetProfileSource() == ProfileChoice::kEmbeddedProfile && embedded;
  VXString name = embedded_source && opening ? embedded->GetName() : application->GetWorkingProfileName();
  if (!embedded_source && name == VXString(kDefaultProfileNameKey) && IsMadeForOtherUse(document)) {
    if (const auto alternate = UtilsBoss::QueryUtils<IAlternateProfileName>()) name = alternate->ProfileName();
  }
  if (name.IsNull()) return;

  const auto options = utils->CreateOptionsCopy(utils->QueryOptions(database).get());
  const auto scopes = utils->QueryDataBaseOptions(nullptr);
  if (!options || !scopes) return;
  options->SetPreflightOff(false);
  options->SetWorkingProfileName(name);
  options->SetWorkingProfileEmbedded(embedded_source);
  options->SetLayerScope(scopes->GetLayerScope());
  options->SetIncludePasteboard(scopes->GetIncludePasteboard());
  options->SetIncludeNonPrinting(scopes->GetIncludeNonPrinting());
  utils->SetDocumentOptions(database, options.get());
}

// Every rule of every application profile declares its current parameters again.
void UpdateApplicationProfilesRuleData(const IPreflightManager& manager) {
  const auto profiles = manager.QueryProfileManager(nullptr);
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  if (!profiles || !facade) return;
  UIDList uids;
  profiles->GetProfileUIDs(&uids);
  facade->UpdateAllRulesData(uids);
}

// The numbers of the documents that preflight has met. A closed document keeps its number while a process still
// targets it, so that reopening its file finds it again.
class DocumentRegistry {
 public:
  struct Entry {
    uint32_t number;
    TRFile file;
    IDataBase* database;  // Nil while the document is closed.
  };

  Entry* Find(const IDataBase* database) const {
    const auto found = by_database_.find(database);
    return found == by_database_.end() ? nullptr : found->second;
  }

  Entry* Find(uint32_t number) const {
    const auto found = by_number_.find(number);
    return found == by_number_.end() ? nullptr : found->second;
  }

  uint32_t Register(IDataBase* database) {
    if (const Entry* entry = Find(database)) return entry->number;
    Entry& entry = entries_.emplace_back(Entry{next_number_++, FileOf(database), database});
    Index(entry);
    return entry.number;
  }

  // A closed entry of the database's file takes the database again.
  bool Rebind(IDataBase* database) {
    if (!database->File()) return false;
    const auto listed = by_file_.find(KeyOf(*database->File()));
    if (listed == by_file_.end()) return false;
    for (Entry* entry : listed->second) {
      if (entry->database) continue;
      entry->database = database;
      by_database_[database] = entry;
      return true;
    }
    return false;
  }

  void Closed(const IDataBase* database) {
    Entry* entry = Find(database);
    if (!entry) return;
    entry->database = nullptr;
    by_database_.erase(database);
  }

  void MoveToFile(Entry& entry, const TRFile& file) {
    auto& old_list = by_file_[KeyOf(entry.file)];
    const auto old_position = std::find(old_list.begin(), old_list.end(), &entry);
    if (old_position != old_list.end()) old_list.erase(old_position);
    entry.file = file;
    by_file_[KeyOf(file)].push_back(&entry);
  }

  // Keeps the entries that a process targets, and those of open documents, whose undo steps still name them. The
  // targeted numbers come sorted.
  void Prune(const std::vector<uint32_t>& targeted) {
    RemoveIf(
        [&](const Entry& entry) { return !entry.database && !std::ranges::binary_search(targeted, entry.number); });
  }

  // Drops the entry of the number when its document is closed, for a caller that knows no process targets it.
  void PruneUntargeted(uint32_t number) {
    const Entry* untargeted = Find(number);
    if (untargeted && !untargeted->database)
      RemoveIf([untargeted](const Entry& entry) { return &entry == untargeted; });
  }

 private:
  template <class Test>
  void RemoveIf(Test test) {
    const size_t before = entries_.size();
    entries_.remove_if(test);
    if (entries_.size() == before) return;
    by_number_.clear();
    by_file_.clear();
    by_database_.clear();
    for (Entry& entry : entries_) Index(entry);
  }

  static TRFile FileOf(const IDataBase* database) { return database->File().value_or(TRFile()); }
  static std::string KeyOf(const TRFile& file) { return file.IsEmpty() ? std::string() : file.CanonicalPath(); }

  void Index(Entry& entry) {
    by_number_[entry.number] = &entry;
    by_file_[KeyOf(entry.file)].push_back(&entry);
    if (entry.database) by_database_[entry.database] = &entry;
  }

  std::list<Entry> entries_;
  std::map<uint32_t, Entry*> by_number_;
  std::map<std::string, N4Vector<Entry*>> by_file_;
  std::map<const IDataBase*, Entry*> by_database_;
  uint32_t next_number_ = 1;
};

class PreflightManager final : public CVXUnknown<IPreflightManager> {
 public:
  using CVXUnknown::CVXUnknown;

  // No step looks at another's result: what the session lacks is skipped.
  void Startup() override {
    if (const auto model = QueryObjectModel()) model->Startup();
    if (const auto processes = QueryProcessManager()) processes->Startup();
    if (const auto rules = QueryRuleManager()) rules->Startup();

    for (const VXIID observer :
         {kPreflightGlobalObserverIID, kPreflightAppSettingsObserverIID, kHostSessionObserverIID}) {
      if (const auto attached = Query<IObserver>(this, observer)) attached->AutoAttach();
    }
    if (const auto watcher = Query<IEventWatcher>(this, kPreflightEventWatcherIID)) watcher->StartWatching();
    if (const auto spelling = Query<IIdleTask>(this, kPreflightSpellWatchIdleTaskIID)) {
      spelling->InstallTask(kSpellWatchFirstDelay);
    }

    if (TRThreading::IsMainThreadDomain()) UpdateApplicationProfilesRuleData(*this);

    if (const auto sender = CreateObject<ISignalMgr>(kPreflightSignalSenderClass)) {
      sender->Send(kPreflightStartedSignal, ISignalMgr::Delivery::kToAll);
    }
  }

  // The observers are detached too: a subject holds no reference to them, and they go with the session.
  void Shutdown() override {
    if (const auto spelling = Query<IIdleTask>(this, kPreflightSpellWatchIdleTaskIID)) spelling->UninstallTask();
    if (const auto watcher = Query<IEventWatcher>(this, kPreflightEventWatcherIID)) watcher->StopWatching();
    for (const VXIID observer :
         {kHostSessionObserverIID, kPreflightGlobalObserverIID, kPreflightAppSettingsObserverIID}) {
      if (const auto attached = Query<IObserver>(this, observer)) attached->AutoDetach();
    }
    if (const auto rules = QueryRuleManager()) rules->Shutdown();
    if (const auto processes = QueryProcessManager()) processes->Shutdown();
    if (const auto model = QueryObjectModel()) model->Shutdown();
  }

  InterfacePtr<IPreflightProfileManager> QueryProfileManager(const IHostDocument* document) const override {
    if (document) return Query<IPreflightProfileManager>(document->WorkspaceRef());
    const IHostSession* session = GetExecutionContextSession();
    return session ? session->QueryOnAppWorkspace<IPreflightProfileManager>() : nullptr;
  }

  InterfacePtr<IPreflightProfileManager> QueryProfileManagerOfDataBase(IDataBase* database) const override {
    return QueryProfileManager(QueryRoot<IHostDocument>(database).get());
  }

  InterfacePtr<IPreflightObjectModel> QueryObjectModel() const override { return Query<IPreflightObjectModel>(this); }
  InterfacePtr<IPreflightProcessManager> QueryProcessManager() const override {
    return Query<IPreflightProcessManager>(this);
  }
  InterfacePtr<IPreflightRuleManager> QueryRuleManager() const override { return Query<IPreflightRuleManager>(this); }

  uint32_t GetDocumentIDOfObject(AnyInterface object) override { return GetDocumentID(::GetDataBase(object)); }

  // No database is no document.
  uint32_t GetDocumentID(IDataBase* database) override { return database ? registry_.Register(database) : 0; }

  InterfacePtr<IHostDocument> QueryDocument(uint32_t document_number, bool flag) const override {
    return QueryRoot<IHostDocument>(GetDataBase(document_number, flag));
  }

  IDataBase* GetDataBase(uint32_t document_number, bool) const override {
    const auto* entry = registry_.Find(document_number);
    return entry ? entry->database : nullptr;
  }

  TRFile GetDocumentFile(uint32_t document_number) const override {
    const auto* entry = registry_.Find(document_number);
    return entry ? entry->file : TRFile();
  }

  void SetDocumentSetUpState(DocumentSetUpState state) override { set_up_state_ = state; }
  DocumentSetUpState GetDocumentSetUpState() const override { return set_up_state_; }

  void DocumentOpened(const IHostDocument& document) override {
    Throttle(document);
    IDataBase* database = ::GetDataBase(document);
    if (database && !registry_.Rebind(database)) GetDocumentIDOfObject(document);
    SetUpDocumentPreflight(*this, document, true);
  }

  // The user opened the document from the current book: it takes the book's options unless it has them already.
  void DocumentChanged(const IHostDocument& document) override {
    if (LocaleSetsUpNoDocuments()) return;
    const auto book = QueryCurrentBook();
    const auto book_options = QueryBookOptionsOf(book);
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    if (!book_options || !books || !utils) return;
    IDataBase* database = ::GetDataBase(document);
    const auto options = utils->QueryOptions(database);
    if (books->DocumentMatchesBookOptions(book_options.get(), options.get(), database)) {
      books->SyncBookContents(book);
      return;
    }
    SetDocumentSetUpState(DocumentSetUpState::kFromCurrentBook);
    SetUpDocumentPreflight(*this, document, true);
    SetDocumentSetUpState(DocumentSetUpState::kNormal);
  }

  void DocumentAdded(const IHostDocument& document) override {
    GetDocumentIDOfObject(document);
    Throttle(document);
    SetUpDocumentPreflight(*this, document, false);
  }

  void DocumentFileChanged(const IHostDocument& document) override { UpdateDocumentFile(document); }

  void UpdateDocumentFile(const IHostDocument& document) override {
    IDataBase* database = ::GetDataBase(document);
    if (!database) return;
    auto* entry = registry_.Find(database);
    if (!entry) {
      GetDocumentIDOfObject(document);
      return;
    }
    const auto file = database->File();
    if (!file || entry->file == *file) return;
    registry_.MoveToFile(*entry, *file);
  }

  void DocumentClosing(const IHostDocument& document) override {
    if (const auto model = QueryObjectModel()) model->ReleaseDocumentData(document);
    if (const auto processes = QueryProcessManager()) processes->DataBaseClosing(document);
    IDataBase* database = ::GetDataBase(document);
    const auto* closing = registry_.Find(database);
    const uint32_t number = closing ? closing->number : 0;
    registry_.Closed(database);
    PruneDocumentRegistry(number);
  }

  void BookClosed(AnyInterface book) override {
    if (const auto processes = QueryProcessManager()) processes->BookClosed(book);
    PruneDocumentRegistry(0);
  }

  void HandleSettingsChange(const IPreflightSettingsChangeInfo& change) override {
    if (const auto processes = QueryProcessManager()) processes->HandleSettingsChange(change);
  }

 private:
  void Throttle(const IHostDocument& document) {
    if (const auto processes = QueryProcessManager()) processes->ThrottleProcesses(&document, kDocumentArrivalPause);
  }

  // Drops the entries of closed documents that no process targets. Each document closing prunes, while a book keeps
  // the processes of all its closed chapters. After a prune no such entry is left, and a closed document's entry
  // becomes one only as it closes or as a process stops targeting it; while no process has, only the entry that
  // `closed` numbers (0 for none) needs a look, and the other entries are not gone through.
  void PruneDocumentRegistry(uint32_t closed) {
    const auto processes = QueryProcessManager();
    if (processes && pruned_at_drops_ == processes->GetTargetDropCount()) {
      if (closed != 0 && !processes->IsDocumentTargeted(closed)) registry_.PruneUntargeted(closed);
      return;
    }
    targeted_.clear();
    if (processes) {
      const int32_t count = processes->GetProcessCount();
      targeted_.reserve(static_cast<size_t>(count));
      for (int32_t index = 0; index < count; ++index) {
        if (const auto process = processes->QueryNthProcess(index)) targeted_.push_back(process->GetTargetDocumentID());
      }
    }
    std::ranges::sort(targeted_);
    registry_.Prune(targeted_);
    pruned_at_drops_ = processes ? std::optional(processes->GetTargetDropCount()) : std::nullopt;
  }

  DocumentRegistry registry_;
  std::vector<uint32_t> targeted_;
  // The processes' count of dropped targets at the last prune that went through every entry.
  std::optional<uint32_t> pruned_at_drops_;
  DocumentSetUpState set_up_state_ = DocumentSetUpState::kNormal;
};

const Implementation<PreflightManager> kManagerFactory{kPreflightManagerImpl};

}  // namespace
