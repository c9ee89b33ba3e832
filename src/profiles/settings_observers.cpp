// The collectors that turn the notifications of the profile and rule commands into settings-change records, and keep
// each undo step's records so that undo and redo announce them again.
#include <algorithm>
#include <memory>
#include <vector>

#include "api/command_data.h"
#include "api/engine_ids.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "api/settings_change.h"
#include "host/api/class_table.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// Collectors listen on a workspace's global subject, translate the commands announced there into
// these records, and pass each record through AddChange. That stores it in the cookie of the undo
// step being recorded, if there is one, and then broadcasts it. The host drives the replay through
// the cookie, which reaches its collector over the shared CollectorLink: undo sends the inverted
// records backwards, redo sends the stored ones forwards. Nothing is heard or recorded until
// AutoAttach has run, since it connects the subjects and hands the handler to the database.
class PreflightSettingsChangeInfo final : public IPreflightSettingsChangeInfo {
 public:
  // Sets only what is the same for every record of one announcement. The collector fills in the
  // kind, profile and names afterwards, through the public fields.
  PreflightSettingsChangeInfo(ClassID change, IDataBase* database, bool application_level)
      : change_(change), database_(database), application_level_(application_level) {}

  SettingsChangeKind GetKind() const override { return kind; }
  ClassID GetChangeClass() const override { return change_; }
  bool IsApplicationLevel() const override { return application_level_; }
  IDataBase* GetDataBase() const override { return database_; }
  UIDRef GetProfile() const override { return profile; }
  const VXString& GetOldName() const override { return old_name; }
  const VXString& GetNewName() const override { return new_name; }

  // What undoing the change amounts to.
  PreflightSettingsChangeInfo Inverse() const {
    // The copy keeps the change class, database, level and profile, so an undone record still
    // names the command that first caused it. A rename from A to B becomes a rename from B to A.
    PreflightSettingsChangeInfo inverse = *this;
    if (!old_name.IsNull() || !new_name.IsNull()) std::swap(inverse.old_name, inverse.new_name);
    inverse.kind = InverseKind(kind);
    return inverse;
  }

  // Stays kNone until a collector has chosen a case. The table of inverses does not list kNone, so
  // Inverse leaves it as it is.
  SettingsChangeKind kind = SettingsChangeKind::kNone;
  UIDRef profile;
  VXString old_name;
  VXString new_name;

 private:
  static SettingsChangeKind InverseKind(SettingsChangeKind kind) {
    using enum SettingsChangeKind;
    // The pairs cross over because undo also reverses the order. Creating a profile records
    // kProfileAdding, then kProfileAdded; read backwards and inverted, that gives
    // kProfileDeleting, then kProfileDeleted, the same sequence as a real deletion. A new kind
    // that comes as a before and after pair needs its entry here.
    static constexpr std::pair<SettingsChangeKind, SettingsChangeKind> kInverses[] = {
        {kProfileAdding, kProfileDeleted},
        {kProfileAdded, kProfileDeleting},
        {kEmbeddedProfileAdded, kEmbeddedProfileRemoved},
        {kEmbeddedProfileReplaced, kEmbeddedProfileReplacing},
    };
    // Looks in both columns, so each pair is written once and applying the inverse twice gives the
    // first kind back.
    for (const auto& [one, other] : kInverses) {
      if (kind == one) return other;
      if (kind == other) return one;
    }
    // Kinds outside the table, such as kProfileUpdated and kProfileContentsChanged, are their own
    // inverse; for a rename only the swapped names tell the direction.
    return kind;
  }

  ClassID change_;
  IDataBase* database_;
  bool application_level_;
};

// Declared ahead because the link points to both classes while each of them holds the link.
class PreflightSettingsObserver;
class PreflightSettingsInvalHandler;

// How a collector, its database's handler and the undo steps' cookies find each other. Each side outlives the others
// in some order (a document closes, the session ends), so each forgets itself here as it goes.
struct CollectorLink {
  // Neither pointer owns its object. Either can turn null while cookies still hold the link, so
  // test it before each use.
  PreflightSettingsObserver* observer = nullptr;
  PreflightSettingsInvalHandler* handler = nullptr;
};

// The records of one undo step.
class PreflightSettingsInvalCookie final : public IInvalCookie {
 public:
  explicit PreflightSettingsInvalCookie(std::shared_ptr<CollectorLink> link) : link_(std::move(link)) {}

  // Appends the later records after the present ones, which keeps them in the order they were
  // made; replay depends on that order. The cast is unchecked, so the other cookie must also be a
  // PreflightSettingsInvalCookie.
  void Merge(IInvalCookie& later) override {
    const auto& records = static_cast<PreflightSettingsInvalCookie&>(later).records_;
    records_.insert(records_.end(), records.begin(), records.end());
  }
  void Undo() override;
  void Redo() override;

  void AddRecord(const PreflightSettingsChangeInfo& record) { records_.push_back(record); }
  const std::vector<PreflightSettingsChangeInfo>& GetRecords() const { return records_; }

 private:
  // Shared ownership keeps the link itself alive for as long as a cookie exists, even after the
  // collector and the handler are gone.
  std::shared_ptr<CollectorLink> link_;
  std::vector<PreflightSettingsChangeInfo> records_;
};

class PreflightSettingsInvalHandler final : public IInvalHandler {
 public:
  PreflightSettingsInvalHandler(std::shared_ptr<CollectorLink> link, IDataBase& database)
      : link_(std::move(link)), database_(database) {
    // Goes through the member, because the parameter has already been moved from and is null here.
    link_->handler = this;
  }
  ~PreflightSettingsInvalHandler() override { link_->handler = nullptr; }

  // Closes the step and gives its cookie away. The move leaves cookie_ null and the flag is
  // cleared, so the next change starts a new cookie; without a recorded change the result is null.
  std::unique_ptr<IInvalCookie> EndCollectingInvals() override {
    if (!collecting_) return nullptr;
    collecting_ = false;
    return std::move(cookie_);
  }
  InvalHandlerID GetInvalHandlerID() const override { return kPreflightSettingsInvalHandlerID; }
  // The handler itself has nothing to replay: the records of finished steps are in their cookies.
  void UndoAll() override {}
  void RedoAll() override {}

  // The cookie of the undo step being recorded; nil outside one.
  PreflightSettingsInvalCookie* QueryCollectingCookie() {
    // Asks the host once per step, at the first change. If the host refuses, the flag stays false
    // and the next change asks again.
    if (!collecting_) collecting_ = DBUtils::StartCollectingInvals(database_, *this);
    if (collecting_ && !cookie_) cookie_ = std::make_unique<PreflightSettingsInvalCookie>(link_);
    return collecting_ ? cookie_.get() : nullptr;
  }

 private:
  std::shared_ptr<CollectorLink> link_;
  IDataBase& database_;
  std::unique_ptr<PreflightSettingsInvalCookie> cookie_;
  bool collecting_ = false;
};

// Records are broadcast on the application's global preflight subject, whichever collector made them.
void BroadcastRecord(ClassID change, const PreflightSettingsChangeInfo& record) {
  // Casts to the interface first, so that a receiver that gets the pointer untyped can cast it
  // straight back to IPreflightSettingsChangeInfo. The record is often a local or a temporary, so
  // a receiver must copy what it wants to keep.
  auto* changed_by =
      const_cast<IPreflightSettingsChangeInfo*>(static_cast<const IPreflightSettingsChangeInfo*>(&record));
  BroadcastGlobal(nullptr, change, kPreflightSettingsProtocol, changed_by);
}

// Gives an empty name when the reference has no database or leads to no profile, so callers need
// no check of their own.
VXString NameOf(const UIDRef& ref) {
  const auto profile = ref.GetDataBase() ? Query<IPreflightProfile>(ref) : nullptr;
  return profile ? profile->GetName() : VXString();
}

VXString NameOf(const InterfacePtr<IPreflightProfile>& profile) { return profile ? profile->GetName() : VXString(); }

// The base of both collectors: one watches the application's profiles, one each document's.
class PreflightSettingsObserver : public CObserver {
 public:
  // The observed database is the one that holds the collector's own object. The link exists from
  // here on, before any handler does.
  PreflightSettingsObserver(IBossIdentity* boss, VXIID observer_iid)
      : CObserver(boss, observer_iid), observed_(GetDataBase(this)), link_(std::make_shared<CollectorLink>()) {
    link_->observer = this;
  }
  ~PreflightSettingsObserver() override { link_->observer = nullptr; }

  // Changed-by is the command that announced.
  void Update(ClassID change, ISubject*, VXIID protocol, void* changed_by) override {
    // The cast from an untyped pointer is unchecked: whatever is broadcast under these two
    // protocols must pass an ICommand or null.
    auto* command = static_cast<ICommand*>(changed_by);
    if (!command) return;
    if (protocol == kPreflightProfileProtocol) OnProfileChange(change, *command);
    if (protocol == kPreflightProfileListProtocol) OnProfileListChange(change, *command);
  }

  void AutoAttach() override {
    AttachToSubjects(true);
    // A handler from an earlier attachment is still with the database, so attaching again must not
    // add a second one: both would write to the same link.
    if (link_->handler) return;
    IDataBase* database = GetObservedDataBase();
    // Without a database that supports undo there is no handler; changes are then still broadcast,
    // but not recorded for replay.
    if (database && database->SupportsUndo()) {
      DBUtils::AttachInvalHandler(*database, std::make_unique<PreflightSettingsInvalHandler>(link_, *database));
    }
  }

  // The handler stays with the database: steps recorded so far still replay while the collector lives.
  void AutoDetach() override { AttachToSubjects(false); }

  void BroadcastChanges(const PreflightSettingsInvalCookie& cookie, bool redo) const {
    const auto& records = cookie.GetRecords();
    if (redo) {
      for (const auto& record : records) BroadcastRecord(kSettingsChangeRedone, record);
    } else {
      // Last change first, each inverted. A replacement recorded as kEmbeddedProfileReplacing for
      // the old profile and kEmbeddedProfileReplaced for the new one comes back as replacing the
      // new, then replaced by the old.
      for (auto record = records.rbegin(); record != records.rend(); ++record) {
        BroadcastRecord(kSettingsChangeUndone, record->Inverse());
      }
    }
  }

 protected:
  virtual void AttachToSubjects(bool attach) = 0;
  // Chooses the database that gets the handler. The application's collector overrides it, while
  // ObservedDataBase below always gives the collector's own database.
  virtual IDataBase* GetObservedDataBase() const { return observed_; }
  virtual PreflightSettingsChangeInfo NewRecord(ClassID change) const = 0;
  // Each collector records other changes of its profile list.
  virtual void OnProfileListChange(ClassID change, ICommand& command) = 0;

  void AttachToSubject(bool attach, ISubject* subject, VXIID protocol) {
    if (!subject) return;
    // Asking first makes attaching and detaching repeatable: a second attach adds no duplicate
    // observer, and a detach without an attach does nothing.
    const bool attached = subject->HasObserver(this, protocol, ObserverIID());
    if (attach && !attached) subject->AddObserver(this, protocol, ObserverIID());
    if (!attach && attached) subject->RemoveObserver(this, protocol, ObserverIID());
  }

  void AttachToGlobalSubject(bool attach, const IDataBase* database) {
    // These are the two protocols that Update tells apart. A rule command also announces on the
    // profile itself, but the collector does not attach there, so it hears that command once.
    const auto subject = QueryOnWorkspace<ISubject>(database);
    AttachToSubject(attach, subject.get(), kPreflightProfileListProtocol);
    AttachToSubject(attach, subject.get(), kPreflightProfileProtocol);
  }

  void AddChange(const PreflightSettingsChangeInfo& record) {
    // Stores before it broadcasts, so that a change made by a receiver in response is recorded
    // after this one and undone before it.
    if (link_->handler) {
      if (PreflightSettingsInvalCookie* cookie = link_->handler->QueryCollectingCookie()) cookie->AddRecord(record);
    }
    BroadcastRecord(kSettingsChangeDone, record);
  }

  // The records of the update and rule commands, which both collectors make alike.
  void OnProfileChange(ClassID change, ICommand& command) {
    PreflightSettingsChangeInfo record = NewRecord(change);
    if (change == kUpdatePreflightProfileCmdClass) {
      const auto data = Query<IUpdatePreflightProfileCmdData>(&command);
      if (!data) return;
      record.profile = data->GetTarget();
      // One update can set both bits and then makes two records, the rename first and the contents
      // second. An update with neither bit makes none.
      const uint32_t changed = data->GetChangeFlags();
      if ((changed & ProfileChangeBits::kName) != 0) {
        record.kind = SettingsChangeKind::kProfileUpdated;
        record.old_name = NameOf(data->QueryOriginalCopy());
        record.new_name = NameOf(data->QuerySourceCopy());
        AddChange(record);
      }
      if ((changed & ProfileChangeBits::kRules) != 0) {
        record.kind = SettingsChangeKind::kProfileContentsChanged;
        AddChange(record);
      }
      return;
    }
    static constexpr ClassID kRuleCommands[] = {kChangeProfileRuleInfoCmdClass, kAddProfileRuleCmdClass,
                                                kRemoveProfileRuleCmdClass, kChangeProfileRuleDataCmdClass};
    // Any other change under this protocol is ignored; a new rule command must join the list to be
    // recorded.
    if (std::ranges::find(kRuleCommands, change) == std::end(kRuleCommands)) return;
    const auto stored = Query<IStoredRef>(&command);
    if (!stored) return;
    record.kind = SettingsChangeKind::kProfileContentsChanged;
    // The stored reference is the profile that holds the rule, the same one that the rule commands
    // work on, and not the rule.
    record.profile = stored->Value();
    AddChange(record);
  }

  IDataBase* ObservedDataBase() const { return observed_; }

 private:
  IDataBase* observed_;
  std::shared_ptr<CollectorLink> link_;
};

// Defined here because the call needs the complete collector class. Once the collector is gone,
// the step replays without any announcement.
void PreflightSettingsInvalCookie::Undo() {
  if (link_->observer) link_->observer->BroadcastChanges(*this, false);
}

void PreflightSettingsInvalCookie::Redo() {
  if (link_->observer) link_->observer->BroadcastChanges(*this, true);
}

// The application's profiles: their creation, deletion, duplication and changes.
class PreflightAppSettingsObserver final : public PreflightSettingsObserver {
 public:
  explicit PreflightAppSettingsObserver(IBossIdentity* boss)
      : PreflightSettingsObserver(boss, kPreflightAppSettingsObserverIID) {}

 protected:
  void AttachToSubjects(bool attach) override { AttachToGlobalSubject(attach, nullptr); }
  // The handler goes to the database of the application's workspace, the same workspace whose
  // subject is attached above.
  IDataBase* GetObservedDataBase() const override { return GetDataBase(WorkspaceOf(nullptr)); }
  PreflightSettingsChangeInfo NewRecord(ClassID change) const override { return {change, nullptr, true}; }

  // A profile that was never made, or an entry that names none, is no change of settings.
  void OnProfileListChange(ClassID change, ICommand& command) override {
    PreflightSettingsChangeInfo record = NewRecord(change);
    // For creation the command's own class marks the finished change, and the separate change ID
    // comes ahead of it.
    if (change == kProfileAddingChange || change == kNewPreflightProfileCmdClass) {
      const auto data = Query<INewPreflightProfileCmdData>(&command);
      if (!data || data->GetResult().GetUID() == kInvalidUID) return;
      record.kind =
          change == kProfileAddingChange ? SettingsChangeKind::kProfileAdding : SettingsChangeKind::kProfileAdded;
      record.profile = data->GetResult();
      record.new_name = data->GetName();
      AddChange(record);
    } else if (change == kDeletePreflightProfileCmdClass || change == kProfilesDeletedChange) {
      const auto data = Query<IDeletePreflightProfileCmdData>(&command);
      if (!data) return;
      // Deletion is announced the other way round: the command's class comes before the profiles
      // go, and the separate change ID after.
      const bool before = change == kDeletePreflightProfileCmdClass;
      record.kind = before ? SettingsChangeKind::kProfileDeleting : SettingsChangeKind::kProfileDeleted;
      const UIDList profiles = data->GetProfiles();
      for (int32_t index = 0; index < profiles.Count(); ++index) {
        if (profiles[index] == kInvalidUID) continue;
        record.profile = profiles.RefAt(index);
        // The name is read while the profile can still be queried. The kProfileDeleted records
        // carry no name, only the reference.
        if (before) record.old_name = NameOf(record.profile);
        AddChange(record);
      }
    } else if (change == kProfileDuplicatingChange || change == kDuplicatePreflightProfileCmdClass) {
      const auto data = Query<IDuplicatePreflightProfileCmdData>(&command);
      if (!data || data->GetResult().GetUID() == kInvalidUID) return;
      const bool before = change == kProfileDuplicatingChange;
      record.kind = before ? SettingsChangeKind::kProfileAdding : SettingsChangeKind::kProfileAdded;
      // The first record takes the source's name and the second the copy's own, so the two names
      // can differ. Both point to the copy.
      record.new_name = NameOf(before ? data->GetSource() : data->GetResult());
      record.profile = data->GetResult();
      AddChange(record);
    }
  }
};

// A document's embedded profile: its changes, its replacement and its removal.
class PreflightDocSettingsObserver final : public PreflightSettingsObserver {
 public:
  // The document responder queries this observer ID on the document, attaches the collector when
  // the document arrives and detaches it before the close, so the two places must use the same ID.
  explicit PreflightDocSettingsObserver(IBossIdentity* boss)
      : PreflightSettingsObserver(boss, kPreflightDocSettingsObserverIID) {}

 protected:
  void AttachToSubjects(bool attach) override { AttachToGlobalSubject(attach, ObservedDataBase()); }
  PreflightSettingsChangeInfo NewRecord(ClassID change) const override { return {change, ObservedDataBase(), false}; }

  void OnProfileListChange(ClassID change, ICommand& command) override {
    PreflightSettingsChangeInfo record = NewRecord(change);
    // A deletion carries different command data from an embedding, so it is handled and left
    // before the embedding data is queried.
    if (change == kDeletePreflightProfileCmdClass) {
      const auto data = Query<IDeletePreflightProfileCmdData>(&command);
      if (!data) return;
      record.kind = SettingsChangeKind::kEmbeddedProfileRemoved;
      const UIDList profiles = data->GetProfiles();
      for (int32_t index = 0; index < profiles.Count(); ++index) {
        if (profiles[index] == kInvalidUID) continue;
        record.profile = profiles.RefAt(index);
        AddChange(record);
      }
      return;
    }
    const auto data = Query<IEmbedPreflightProfileCmdData>(&command);
    if (!data) return;
    // Comes after the embedding. With no previous profile it is an addition, otherwise a
    // replacement that keeps the old name; if nothing new was embedded, no record is made here.
    if (change == kEmbedPreflightProfileCmdClass && data->GetNewEmbeddedUID() != kInvalidUID) {
      const bool replaced = data->GetPreviousEmbeddedUID() != kInvalidUID;
      record.kind = replaced ? SettingsChangeKind::kEmbeddedProfileReplaced : SettingsChangeKind::kEmbeddedProfileAdded;
      record.profile = UIDRef(ObservedDataBase(), data->GetNewEmbeddedUID());
      record.old_name = data->GetPreviousEmbeddedName();
      AddChange(record);
    } else if (change == kEmbeddedProfileChangingChange && data->GetPreviousEmbeddedUID() != kInvalidUID) {
      // Comes before the change and concerns the old profile, so a first embedding makes no record
      // here. With a profile to embed, the old one is being replaced; without one, this is a plain
      // removal.
      record.kind = data->QueryProfile() ? SettingsChangeKind::kEmbeddedProfileReplacing
                                         : SettingsChangeKind::kEmbeddedProfileRemoved;
      record.profile = UIDRef(ObservedDataBase(), data->GetPreviousEmbeddedUID());
      AddChange(record);
    }
  }
};

// Each constant pairs a collector class with its implementation ID; no other code here refers to
// them.
const Implementation<PreflightAppSettingsObserver> kAppSettingsFactory{kPreflightAppSettingsObserverImpl};
const Implementation<PreflightDocSettingsObserver> kDocSettingsFactory{kPreflightDocSettingsObserverImpl};

}  // namespace
}  // namespace profiles
