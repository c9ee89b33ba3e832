// The arguments and results of the profile commands, on each command's own object.
#include "api/command_data.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"

namespace profiles {
namespace {

// Name and description of `source`, and its rules unless `properties_only`, into `copy`, which is made when missing.
void FillCopy(InterfacePtr<IPreflightProfile>& copy, const IPreflightProfile* source, bool properties_only) {
  // The copy is made once and then reused, so a later call overwrites the object that earlier
  // callers of the query methods may still hold.
  if (!copy) copy = CreateObject<IPreflightProfile>(kInMemoryProfileClass);
  // A null source does not clear anything: a first call leaves a newly made copy, and a later one
  // leaves the contents of the call before.
  if (!copy || !source) return;
  copy->CopyFrom(source);
  if (properties_only) return;
  // The rules are an interface of their own on the profile object, so they are copied in a second
  // step, and only when both sides have them.
  const auto rules = Query<IPreflightProfileRules>(copy);
  const auto source_rules = Query<IPreflightProfileRules>(source);
  if (rules && source_rules) rules->CopyRulesFrom(source_rules.get());
}

// The caller fills in the database, name, description and choice of rules before the command runs.
// Execute writes the result, which stays an empty reference if the profile could not be made.
class NewPreflightProfileCmdData final : public CVXUnknown<INewPreflightProfileCmdData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetDataBase(IDataBase* database) override { database_ = database; }
  IDataBase* GetDataBase() const override { return database_; }
  void SetWithAllRules(bool with_all_rules) override { with_all_rules_ = with_all_rules; }
  bool GetWithAllRules() const override { return with_all_rules_; }
  void SetName(const VXString& name) override { name_ = name; }
  VXString GetName() const override { return name_; }
  void SetDescription(const VXString& description) override { description_ = description; }
  VXString GetDescription() const override { return description_; }
  void SetResult(const UIDRef& profile) override { result_ = profile; }
  UIDRef GetResult() const override { return result_; }

 private:
  // A plain pointer that holds no reference, so the database has to stay open for as long as the
  // command uses it.
  IDataBase* database_ = nullptr;
  bool with_all_rules_ = false;
  VXString name_;
  VXString description_;
  UIDRef result_;
};

// One list carries one database for all its profiles. The command reads it again in each phase, so
// it must stay unchanged from the choice of target until the notification.
class DeletePreflightProfileCmdData final : public CVXUnknown<IDeletePreflightProfileCmdData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetProfiles(const UIDList& profiles) override { profiles_ = profiles; }
  UIDList GetProfiles() const override { return profiles_; }

 private:
  UIDList profiles_;
};

// The source reference brings its own database, so a profile can be copied from one database into
// another. The result is set only once the copy exists.
class DuplicatePreflightProfileCmdData final : public CVXUnknown<IDuplicatePreflightProfileCmdData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetTargetDataBase(IDataBase* database) override { database_ = database; }
  IDataBase* GetTargetDataBase() const override { return database_; }
  void SetSource(const UIDRef& profile) override { source_ = profile; }
  UIDRef GetSource() const override { return source_; }
  void SetResult(const UIDRef& profile) override { result_ = profile; }
  UIDRef GetResult() const override { return result_; }

 private:
  IDataBase* database_ = nullptr;
  UIDRef source_;
  UIDRef result_;
};

// Works on scratch copies, so that the command sees the contents as they were when the caller set them.
class UpdatePreflightProfileCmdData final : public CVXUnknown<IUpdatePreflightProfileCmdData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetTarget(const UIDRef& profile) override {
    target_ = profile;
    // The command's item list is kept in step with the target, so that code which looks only at
    // the item list finds the same profile.
    if (const auto command = Query<ICommand>(this)) command->SetItemList(UIDList(profile));
  }
  UIDRef GetTarget() const override { return target_; }
  void SetSource(const IPreflightProfile* source, bool properties_only) override {
    // Stored because SetOriginal reads it later: the source has to be set before the original, or
    // the original is copied with a stale choice. With properties only, neither call copies rules.
    properties_only_ = properties_only;
    FillCopy(source_copy_, source, properties_only);
  }
  bool IsPropertiesOnly() const override { return properties_only_; }
  InterfacePtr<IPreflightProfile> QuerySourceCopy() const override { return source_copy_; }
  void SetOriginal(const IPreflightProfile* original) override { FillCopy(original_copy_, original, properties_only_); }
  InterfacePtr<IPreflightProfile> QueryOriginalCopy() const override { return original_copy_; }
  // Holds ProfileChangeBits as reported by the copying of the contents. It stays 0 when the update
  // stops before changing anything.
  void SetChangeFlags(uint32_t changed) override { changed_ = changed; }
  uint32_t GetChangeFlags() const override { return changed_; }

 private:
  bool properties_only_ = false;
  UIDRef target_;
  uint32_t changed_ = 0;
  InterfacePtr<IPreflightProfile> source_copy_;
  InterfacePtr<IPreflightProfile> original_copy_;
};

// Holds the document and the profile to embed, together with the UID and name of the profile
// embedded before and the UID of the new one. The UIDs and the name are plain values and keep no
// profile alive.
class EmbedPreflightProfileCmdData final : public CVXUnknown<IEmbedPreflightProfileCmdData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetDocument(IDataBase* document) override { document_ = document; }
  IDataBase* GetDocument() const override { return document_; }
  void SetProfile(const IPreflightProfile* profile) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
    // The copy is made without a database, so later edits to the caller's profile do not reach it.
    // Unlike the update data, a null profile here drops the copy held before, and so does a
    // missing utility interface.
    profile_ = profile && utils ? utils->CreateProfileCopy(profile, nullptr) : nullptr;
  }
  InterfacePtr<IPreflightProfile> QueryProfile() const override { return profile_; }
  void SetPreviousEmbeddedUID(const UID& uid) override { previous_uid_ = uid; }
  UID GetPreviousEmbeddedUID() const override { return previous_uid_; }
  void SetPreviousEmbeddedName(const VXString& name) override { previous_name_ = name; }
  VXString GetPreviousEmbeddedName() const override { return previous_name_; }
  void SetNewEmbeddedUID(const UID& uid) override { new_uid_ = uid; }
  UID GetNewEmbeddedUID() const override { return new_uid_; }

 private:
  IDataBase* document_ = nullptr;
  InterfacePtr<IPreflightProfile> profile_;
  UID previous_uid_;
  UID new_uid_;
  VXString previous_name_;
};

// Each implementation ID must be the one that the class table lists beside the matching command;
// otherwise the command's query for its data finds nothing.
const Implementation<NewPreflightProfileCmdData> kNewDataFactory{kNewPreflightProfileCmdDataImpl};
const Implementation<DeletePreflightProfileCmdData> kDeleteDataFactory{kDeletePreflightProfileCmdDataImpl};
const Implementation<DuplicatePreflightProfileCmdData> kDuplicateDataFactory{kDuplicatePreflightProfileCmdDataImpl};
const Implementation<UpdatePreflightProfileCmdData> kUpdateDataFactory{kUpdatePreflightProfileCmdDataImpl};
const Implementation<EmbedPreflightProfileCmdData> kEmbedDataFactory{kEmbedPreflightProfileCmdDataImpl};

}  // namespace
}  // namespace profiles
