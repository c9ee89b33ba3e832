// Keeps a document's working profile valid while profiles are renamed, deleted, embedded and removed.
#include "api/engine_ids.h"
#include "api/options.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "api/settings_change.h"
#include "host/api/class_table.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// Listens on the application workspace's subject but changes only its own document's options. Each
// document's observer therefore hears of changes that concern other documents, and every case
// tests whether the change is its own before acting.
class PreflightDocObserver final : public CObserver {
 public:
  explicit PreflightDocObserver(IBossIdentity* boss) : CObserver(boss), document_(GetDataBase(this)) {}

  void AutoAttach() override {
    // The HasObserver test keeps a repeated attach from registering this observer twice.
    if (const auto subject = QueryOnWorkspace<ISubject>(nullptr);
        subject && !subject->HasObserver(this, kPreflightSettingsProtocol, kPreflightDocObserverIID)) {
      subject->AddObserver(this, kPreflightSettingsProtocol, kPreflightDocObserverIID);
    }
  }

  void AutoDetach() override {
    if (const auto subject = QueryOnWorkspace<ISubject>(nullptr)) {
      subject->RemoveObserver(this, kPreflightSettingsProtocol, kPreflightDocObserverIID);
    }
  }

  // Records of a change, of its undo and of its redo are handled alike.
  void Update(ClassID change, ISubject*, VXIID protocol, void* changed_by) override {
    if (protocol != kPreflightSettingsProtocol || !changed_by) return;
    if (change != kSettingsChangeDone && change != kSettingsChangeUndone && change != kSettingsChangeRedone) return;
    // The cast relies on the two tests above: changed_by is an untyped pointer, taken for a
    // settings record only under this protocol and these three changes.
    const auto& record = *static_cast<const IPreflightSettingsChangeInfo*>(changed_by);
    switch (record.GetKind()) {
      case SettingsChangeKind::kProfileUpdated:
        // Compares by the old name, because the document's options still hold that one until the
        // line below replaces it.
        if (UsesProfile(record.GetProfile(), record.GetOldName())) {
          if (const auto options = Options()) options->SetWorkingProfileName(record.GetNewName());
        }
        break;
      case SettingsChangeKind::kProfileDeleting:
        if (UsesProfile(record.GetProfile(), record.GetOldName())) FallBackToWorkingProfile(record.GetProfile());
        break;
      case SettingsChangeKind::kEmbeddedProfileRemoved:
        if (record.GetDataBase() != document_) break;
        if (const auto options = Options(); options && options->IsWorkingProfileEmbedded()) {
          // The empty reference excludes nothing, so the application's working profile is taken
          // whenever there is one.
          FallBackToWorkingProfile(UIDRef());
        }
        break;
      case SettingsChangeKind::kEmbeddedProfileReplaced:
        if (record.GetDataBase() == document_) UseEmbeddedProfileName();
        break;
      default: break;
    }
  }

 private:
  InterfacePtr<IPreflightOptions> Options() const { return QueryOnWorkspace<IPreflightOptions>(document_); }

  // Whether the document's working profile is that profile, by its name and by where it lives.
  bool UsesProfile(const UIDRef& profile, VXString name) const {
    const auto options = Options();
    if (!options) return false;
    IDataBase* database = profile.GetDataBase();
    const bool embedded = database == document_;
    // A profile lives either in this document or in the application's workspace; one from another
    // document is never a match, even under the same name.
    if (!embedded && database != GetDataBase(WorkspaceOf(nullptr))) return false;
    if (options->IsWorkingProfileEmbedded() != embedded) return false;
    // A record without a name leaves the profile itself to be asked. Holds comes first, since the
    // profile may no longer be in its database.
    if (name.IsNull()) {
      const auto named = database && database->Holds(profile.GetUID()) ? Query<IPreflightProfile>(profile) : nullptr;
      if (!named) return false;
      name = named->GetName();
    }
    return options->GetWorkingProfileName() == name;
  }

  // The application's working profile, or its default profile when that is the one going.
  void FallBackToWorkingProfile(const UIDRef& excluded) const {
    const auto utils = Utils();
    if (!utils) return;
    auto candidate = utils->QueryWorkingProfile();
    // While the working profile is being deleted the query can still return it, so it is compared
    // with the excluded one. If "A" is both working and going, the default profile takes its
    // place.
    if (!candidate || (excluded.GetUID() != kInvalidUID && GetUIDRef(candidate) == excluded)) {
      candidate = utils->QueryDefaultProfile();
      if (!candidate) return;
    }
    ApplyWorkingProfileName(*utils, candidate->GetName());
  }

  void UseEmbeddedProfileName() const {
    const auto utils = Utils();
    const auto first = utils ? utils->QueryFirstProfile(document_) : nullptr;
    if (first) ApplyWorkingProfileName(*utils, first->GetName());
  }

  void ApplyWorkingProfileName(IPreflightUtils& utils, const VXString& name) const {
    // Works on a copy and hands it over whole, so that the embedded flag and the name change
    // together in one call.
    const auto options = utils.CreateOptionsCopy(Options().get());
    if (!options) return;
    options->SetWorkingProfileEmbedded(false);
    options->SetWorkingProfileName(name);
    utils.SetDocumentOptions(document_, options.get());
  }

  IDataBase* document_;
};

const Implementation<PreflightDocObserver> kDocObserverFactory{kPreflightDocObserverImpl};

}  // namespace
}  // namespace profiles
