// The commands that create, delete, duplicate and update whole profiles. Undo is the host's: the profile list and the
// profiles keep their own state before each change.
#include "api/command_data.h"
#include "api/engine_ids.h"
#include "api/options.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// Runs whole-profile changes in three phases: ChooseTarget names the database to change, Execute
// changes the profiles and their list, and Notify tells the listeners. Four of the commands take
// their arguments from a data interface on their own object and query it again in each phase; the
// one that refreshes rules uses the item list and the UID data instead. The profile list is found
// on the workspace of the database concerned. Options refer to the working profile by name, so
// deleting or renaming a profile may also have to change the options. Creating and duplicating
// report kFailure when no profile results, while the other commands just return.
const VXString kDefaultProfileName(kDefaultProfileNameKey);

InterfacePtr<IPreflightProfileUtils> ProfileUtils() { return UtilsBoss::QueryUtils<IPreflightProfileUtils>(); }

// A null database stands for the application workspace, as it does for the options.
InterfacePtr<IPreflightProfileManager> ProfileListOf(IDataBase* database) {
  return QueryOnWorkspace<IPreflightProfileManager>(database);
}

// Nil for a reference without a database or one that names no profile.
InterfacePtr<IPreflightProfile> ProfileAt(const UIDRef& ref) {
  return ref.GetDataBase() ? Query<IPreflightProfile>(ref) : nullptr;
}

// A key's text for a name the user sees and may change, so no longer a key.
VXString TranslatedText(const char* key) {
  VXString text(key, VXString::kTranslateDuringCall);
  // The text is already translated at this point. With the flag cleared, it is treated as ordinary
  // text from here on, like a name the user typed.
  text.SetTranslatable(false);
  return text;
}

// Makes the profile object first, then names it, and only then puts it in the list, so that the
// list never shows it without its name.
class NewPreflightProfileCmd final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(Data() ? Data()->GetDataBase() : nullptr); }

  // A profile that cannot be made is a failure, so that callers do not take the missing profile for a new one.
  void Execute() override {
    const auto data = Data();
    const auto utils = ProfileUtils();
    if (!data || !utils) {
      SetError(kFailure);
      return;
    }
    IDataBase* database = data->GetDataBase();
    const auto profile =
        data->GetWithAllRules() ? utils->CreateProfileWithAllRules(database) : utils->CreateProfileObject(database);
    if (!profile) {
      SetError(kFailure);
      return;
    }
    profile->SetName(data->GetName());
    profile->SetDescription(data->GetDescription());
    // The default profile asks for the first place in the list; any other passes -1, as a
    // duplicate does. The name is read back from the profile, so the test sees what was really
    // stored.
    const int32_t index = profile->GetName() == kDefaultProfileName ? 0 : -1;
    // Set before the broadcast, so that listeners can find the new profile through the command's
    // data although the list does not hold it yet.
    data->SetResult(GetUIDRef(profile));
    // Listeners hear of the profile twice: here, before it enters the list, and again from Notify
    // under the command's own class.
    BroadcastProfileChange(kProfileAddingChange);
    if (const auto list = ProfileListOf(database)) list->InsertProfile(profile.get(), index);
  }

  void Notify() override { BroadcastProfileChange(kNewPreflightProfileCmdClass); }

  VXString MakeName() const override { return CommandName("kNewPreflightProfileCmd"); }

 private:
  InterfacePtr<INewPreflightProfileCmdData> Data() const { return Query<INewPreflightProfileCmdData>(this); }

  void BroadcastProfileChange(ClassID change) {
    const auto data = Data();
    BroadcastGlobal(data ? data->GetDataBase() : nullptr, change, kPreflightProfileListProtocol, this);
  }
};

// Works in a fixed order: announce the deletion, move the application's options off a doomed
// working profile, remove the profiles, and report from Notify that they are gone.
class DeletePreflightProfileCmd final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(Profiles().GetDataBase()); }

  void Execute() override {
    const UIDList profiles = Profiles();
    // Must come before any removal, because the broadcast queries each profile's object, which has
    // to exist still.
    NotifyProfilesWillBeDeleted(profiles);
    IDataBase* database = profiles.GetDataBase();
    if (!database) return;

    // Only the application's options name an application profile as the working profile.
    const auto utils = Utils();
    // Both database and UID are compared, since a UID is unique only within its database: profile
    // 300 of a document is not profile 300 of the application.
    if (const auto working = utils ? utils->QueryWorkingProfile() : nullptr;
        working && GetDataBase(working) == database && profiles.Holds(UIDOf(working))) {
      if (const auto options = QueryOnWorkspace<IPreflightOptions>(nullptr)) {
        // The options fall back to the default profile's name before the profile goes, so they are
        // not left naming a deleted one.
        options->SetWorkingProfileName(kDefaultProfileName);
      }
    }

    const auto list = ProfileListOf(database);
    const auto profile_utils = ProfileUtils();
    for (const UID uid : profiles) {
      if (uid == kInvalidUID) continue;
      // The index is looked up anew for each UID because a removal can shift the entries behind
      // it. Deleting the profiles at 1 and 2 removes index 1 first; the other may then be at 1
      // itself, and a remembered 2 would miss it.
      if (const int32_t index = list ? list->GetProfileIndexOfUID(uid) : -1; index >= 0) {
        list->RemoveProfile(index, true);
      } else if (profile_utils) {
        // Reached when the database has no profile list or the list does not hold this UID, so
        // that an unlisted profile is deleted as well.
        profile_utils->DeleteProfile(UIDRef(database, uid));
      }
    }
  }

  void Notify() override {
    // Only the global broadcast remains, as the profiles' own subjects are gone. The change
    // differs from the one sent beforehand: here the command's class means that profiles are about
    // to go, whereas the other commands send theirs from Notify.
    BroadcastGlobal(Profiles().GetDataBase(), kProfilesDeletedChange, kPreflightProfileListProtocol, this);
  }

  VXString MakeName() const override { return CommandName("kDeletePreflightProfileCmd"); }

 private:
  // Without data this gives an empty list, so the three phases need no check of their own.
  UIDList Profiles() const {
    const auto data = Query<IDeletePreflightProfileCmdData>(this);
    return data ? data->GetProfiles() : UIDList();
  }

  void NotifyProfilesWillBeDeleted(const UIDList& profiles) {
    for (int32_t index = 0; index < profiles.Count(); ++index) {
      const UIDRef ref = profiles.RefAt(index);
      if (ref.GetDataBase()) {
        // Sent on each profile's own subject for those who watch a single profile; the global
        // broadcast after the loop reaches those who watch the list.
        BroadcastOn(Query<IVXUnknown>(ref, IBossIdentity::kIID), kDeletePreflightProfileCmdClass,
                    kPreflightProfileProtocol, this);
      }
    }
    BroadcastGlobal(profiles.GetDataBase(), kDeletePreflightProfileCmdClass, kPreflightProfileListProtocol, this);
  }
};

// Differs from creation in that the list is needed before anything is made: it also supplies the
// unique name.
class DuplicatePreflightProfileCmd final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(Data() ? Data()->GetTargetDataBase() : nullptr); }

  // Nothing is made without a list to take the copy or a profile to copy; that is a failure, as it is when the copy
  // cannot be made.
  void Execute() override {
    const auto data = Data();
    IDataBase* database = data ? data->GetTargetDataBase() : nullptr;
    const auto list = data ? ProfileListOf(database) : nullptr;
    const auto source = data ? ProfileAt(data->GetSource()) : nullptr;
    const auto utils = ProfileUtils();
    const auto copy = list && source && utils ? utils->CreateProfileCopy(source.get(), database) : nullptr;
    if (!copy) {
      SetError(kFailure);
      return;
    }
    // The default profile is recognised by its name key. A copy that kept this key would pass for
    // the default, so it starts from a translated name for new profiles; other copies start from
    // the source's name.
    const VXString base = copy->GetName() == kDefaultProfileName ? TranslatedText("kNewProfileName") : copy->GetName();
    // Done while the copy is still outside the list, so that its own name does not count as taken.
    copy->SetName(list->MakeUniqueProfileName(base));
    // The default description is a key too, and the copy gets plain text in its place. A
    // description that the user wrote is kept as it was copied.
    if (copy->GetDescription() == VXString(kDefaultProfileDescriptionKey)) {
      copy->SetDescription(TranslatedText("kDefaultProfileDescriptionCopy"));
    }
    // As with a new profile, the result is in place before listeners hear of the copy, and the
    // copy enters the list last.
    data->SetResult(GetUIDRef(copy));
    BroadcastProfileChange(kProfileDuplicatingChange);
    list->InsertProfile(copy.get(), -1);
  }

  void Notify() override { BroadcastProfileChange(kDuplicatePreflightProfileCmdClass); }

  VXString MakeName() const override { return CommandName("kDuplicatePreflightProfileCmd"); }

 private:
  InterfacePtr<IDuplicatePreflightProfileCmdData> Data() const {
    return Query<IDuplicatePreflightProfileCmdData>(this);
  }

  void BroadcastProfileChange(ClassID change) {
    const auto data = Data();
    BroadcastGlobal(data ? data->GetTargetDataBase() : nullptr, change, kPreflightProfileListProtocol, this);
  }
};

// A document's profile of the same name as the target, which the document's options may name as embedded.
struct NamesakeInDocument {
  // An empty reference means that nothing was found. It cannot equal the target of an update,
  // which always has a database by the time the two are compared.
  UIDRef ref;
  VXString name;
};

// Looks the profile up by its present name, so it has to run before a rename. If the target is UID
// 20 but the list finds UID 15 under that name, the result is 15, and the caller's comparison with
// the target fails.
NamesakeInDocument FindProfileByRef(const UIDRef& target, const IPreflightProfile& profile) {
  // Only a database whose root is a document can have an embedded working profile to follow;
  // others give an empty result.
  if (!QueryRoot<IHostDocument>(target.GetDataBase())) return {};
  const auto list = ProfileListOf(target.GetDataBase());
  if (!list) return {};
  const VXString name = profile.GetName();
  const int32_t index = list->GetProfileIndexByName(name);
  if (index < 0) return {};
  return {UIDRef(target.GetDataBase(), list->GetNthProfileUID(index)), name};
}

// Overwrites the target with the scratch copy that the caller set, and lets the options follow if
// the working profile is renamed.
class UpdatePreflightProfileCmd final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(TargetRef().GetDataBase()); }

  void Execute() override {
    const auto data = Data();
    const auto source = data ? data->QuerySourceCopy() : nullptr;
    const UIDRef target_ref = TargetRef();
    const auto target = ProfileAt(target_ref);
    const auto utils = Utils();
    const auto profile_utils = ProfileUtils();
    if (!source || !target || !profile_utils) return;

    // Keeps the old contents before they are overwritten, so that listeners can compare both
    // states. How much is kept follows the properties-only choice made with the source.
    data->SetOriginal(target.get());
    // The working profile and the namesake are both found before the copying. Afterwards the
    // target bears its new name while the options still hold the old one, and a search by name
    // would no longer connect them.
    const auto working = utils ? utils->QueryWorkingProfile() : nullptr;
    const NamesakeInDocument namesake = FindProfileByRef(target_ref, *target);
    uint32_t changed = 0;
    profile_utils->CopyProfileContents(source.get(), target.get(), data->IsPropertiesOnly(), &changed);
    if ((changed & ProfileChangeBits::kName) != 0) {
      if (const auto options = QueryOnWorkspace<IPreflightOptions>(target_ref.GetDataBase())) {
        const bool renames_working = working && GetUIDRef(working) == target_ref;
        // Say a document's options name "Print" as embedded and its profile "Print" becomes
        // "Press": the reference, the old name and the embedded flag all match, so the options
        // change to "Press". If the flag is off, the name does not mean this document's profile
        // and stays.
        const bool renames_embedded = !renames_working && target_ref == namesake.ref &&
                                      options->GetWorkingProfileName() == namesake.name &&
                                      options->IsWorkingProfileEmbedded();
        if (renames_working || renames_embedded) options->SetWorkingProfileName(source->GetName());
      }
    }
    // Stored for Notify, whose listeners can read from the command's data what has changed.
    data->SetChangeFlags(changed);
  }

  void Notify() override {
    const UIDRef target = TargetRef();
    if (target.GetDataBase()) {
      // Goes to the profile's own subject first and then to global listeners. Both use the profile
      // protocol, not the list protocol that creation, deletion and duplication use.
      BroadcastOn(Query<IVXUnknown>(target, IBossIdentity::kIID), kUpdatePreflightProfileCmdClass,
                  kPreflightProfileProtocol, this);
    }
    BroadcastGlobal(target.GetDataBase(), kUpdatePreflightProfileCmdClass, kPreflightProfileProtocol, this);
  }

  VXString MakeName() const override { return CommandName("kUpdatePreflightProfileCmd"); }

 private:
  InterfacePtr<IUpdatePreflightProfileCmdData> Data() const { return Query<IUpdatePreflightProfileCmdData>(this); }
  UIDRef TargetRef() const {
    const auto data = Data();
    return data ? data->GetTarget() : UIDRef();
  }
};

// The item list names the profiles; the UID data names the object whose subject hears of it, their profile list.
class UpdatePreflightProfileAllRulesDataCmd final : public Command {
 public:
  using Command::Command;

  // The target comes from the UID data, but Execute works on the database of the item list, so
  // callers must name the same database in both.
  void ChooseTarget() override { SetTarget(StoredRefOf(*this).GetDataBase()); }

  void Execute() override {
    const UIDList* profiles = GetItemList();
    if (!profiles || !profiles->GetDataBase()) return;
    for (int32_t index = 0; index < profiles->Count(); ++index) {
      // A listed object that has no rules interface is passed over, and the rest are still
      // updated.
      if (const auto rules = Query<IPreflightProfileRules>(profiles->RefAt(index))) rules->UpdateAllRulesData();
    }
  }

  void Notify() override {
    // One broadcast covers the whole batch, however many profiles it held. Without a listener in
    // the UID data nothing is sent.
    const UIDRef listener = StoredRefOf(*this);
    if (listener.GetDataBase()) {
      BroadcastOn(Query<IVXUnknown>(listener, IBossIdentity::kIID), kUpdatePreflightProfileAllRulesDataCmdClass,
                  kPreflightProfileProtocol, this);
    }
  }

  VXString MakeName() const override { return CommandName("kUpdatePreflightProfileAllRulesDataCmd"); }
};

// A new command needs an entry here and one in the class table under the same implementation ID.
const Implementation<NewPreflightProfileCmd> kNewFactory{kNewPreflightProfileCmdImpl};
const Implementation<DeletePreflightProfileCmd> kDeleteFactory{kDeletePreflightProfileCmdImpl};
const Implementation<DuplicatePreflightProfileCmd> kDuplicateFactory{kDuplicatePreflightProfileCmdImpl};
const Implementation<UpdatePreflightProfileCmd> kUpdateFactory{kUpdatePreflightProfileCmdImpl};
const Implementation<UpdatePreflightProfileAllRulesDataCmd> kUpdateAllFactory{
    kUpdatePreflightProfileAllRulesDataCmdImpl};

}  // namespace
}  // namespace profiles
