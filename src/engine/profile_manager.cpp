// The ordered profile list of a document's or the application's workspace, which owns its profiles.
#include "api/profile_manager.h"
#include "api/engine_ids.h"
#include "api/profile.h"
#include "host/api/class_table.h"

namespace {

// A taken name that ends in a blank and a number loses them, so that "Proof 3" is numbered again from "Proof".
VXString WithoutTrailingNumber(const VXString& name) {
  if (name.GetAsNumber()) return name;
  VXString stripped = name;
  int32_t digits = 0;
  while (stripped.WCharLength() > 0 && stripped.GetWChar(stripped.WCharLength() - 1) >= U'0' &&
         stripped.GetWChar(stripped.WCharLength() - 1) <= U'9') {
    stripped.DropLast();
    ++digits;
  }
  // "Proof 3" loses its 3, now ends in a blank and becomes "Proof". "Proof3" ends in a letter
  // after the digits are gone and "2024" has nothing left, so both come back whole.
  if (digits == 0 || stripped.WCharLength() == 0 || stripped.GetWChar(stripped.WCharLength() - 1) != U' ') return name;
  stripped.StripBlanks();
  return stripped;
}

// Keeps only the UIDs of its profiles, in order, and queries a profile from the database each time
// one is asked for. Copying and deleting whole profiles is left to the profile utilities; this
// class looks after position, membership and free names.
class PreflightProfileManager final : public CVXUnknown<IPreflightProfileManager> {
 public:
  explicit PreflightProfileManager(IBossIdentity* boss) : CVXUnknown(boss), uids_(GetDataBase(this)) {}

  int32_t GetProfileCount() const override { return uids_.Count(); }

  InterfacePtr<IPreflightProfile> QueryNthProfile(int32_t index) const override {
    if (index < 0 || index >= GetProfileCount()) return nullptr;
    return Query<IPreflightProfile>(uids_.GetDataBase(), uids_[index]);
  }

  UID GetNthProfileUID(int32_t index) const override { return uids_[index]; }

  void GetProfileUIDs(UIDList* out) const override {
    if (out) *out = uids_;
  }

  int32_t GetProfileIndexOfUID(UID uid) const override { return uids_.PositionOf(uid); }

  int32_t GetProfileIndex(const IPreflightProfile* profile) const override {
    return profile ? GetProfileIndexOfUID(UIDOf(profile)) : -1;
  }

  int32_t GetProfileIndexByName(const VXString& name) const override {
    for (int32_t index = 0; index < GetProfileCount(); ++index) {
      const auto profile = QueryNthProfile(index);
      // The first profile of that name wins, and a UID that yields no profile is skipped.
      if (profile && profile->GetName() == name) return index;
    }
    return -1;
  }

  // The list names its profiles by UID, so a profile of another database or of none would be another one, or none.
  void InsertProfile(IPreflightProfile* profile, int32_t index) override {
    PreDirty(this);
    if (!profile || GetDataBase(profile) != uids_.GetDataBase()) return;
    const UID uid = UIDOf(profile);
    // A negative index and the count itself both append: with three profiles, -1 and 3 put the new
    // one last, while 1 makes it the second.
    if (index >= 0 && index != GetProfileCount()) {
      uids_.Insert(index, uid);
    } else {
      uids_.Append(uid);
    }
  }

  void InsertProfileCopy(const IPreflightProfile* source, int32_t index) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
    if (!utils) return;
    // The copy is made in the list's own database, since InsertProfile turns away a profile from
    // another one.
    if (const auto copy = utils->CreateProfileCopy(source, uids_.GetDataBase())) InsertProfile(copy.get(), index);
  }

  void RemoveProfile(int32_t index, bool delete_profile) override {
    PreDirty(this);
    if (index < 0 || index >= GetProfileCount()) return;
    if (delete_profile) {
      // The profile is deleted while its entry is still in the list, because RefAt takes the UID
      // from that entry.
      if (const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>()) utils->DeleteProfile(uids_.RefAt(index));
    }
    uids_.Remove(index);
  }

  void RemoveAllProfiles(bool delete_profiles) override {
    while (GetProfileCount() > 0) RemoveProfile(0, delete_profiles);
  }

  VXString MakeUniqueProfileName(const VXString& base) const override {
    VXString text;
    if (!base.IsNull()) {
      if (GetProfileIndexByName(base) < 0) return base;
      text = WithoutTrailingNumber(base);
    } else {
      text = VXString("kNewProfileName");
      // The text is translated once, here, and then marked so that the finished name is treated as
      // literal text.
      text.Translate().SetTranslatable(false);
    }
    // Trying as many numbers as there are profiles is enough. If "Proof 1" is the only profile and
    // is asked for again, the single candidate "Proof 1" is taken and the loop ends.
    for (int32_t number = 1; number <= GetProfileCount(); ++number) {
      VXString candidate = text;
      candidate.Append(" ").Append(NumberText(number));
      if (GetProfileIndexByName(candidate) < 0) return candidate;
    }
    // Reached only when every candidate is taken, so the numbered names use up all the profiles
    // and none is left to hold the plain text, "Proof" in that example. An empty list also ends
    // here.
    return text;
  }

  void ReadWrite(IVXStream& stream) { uids_.ReadWriteXferObject(stream); }

 private:
  UIDList uids_;
};

const Implementation<PreflightProfileManager> kProfileManagerFactory{kPreflightProfileManagerImpl};

}  // namespace
