// The public facade of live preflight. Every change runs as a command, so that it is undoable and reaches the
// settings observers; reads go to the objects themselves.
#include <filesystem>
#include <optional>

#include "api/command_data.h"
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/preflight_manager.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/results.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/files.h"
#include "host/api/layout_ids.h"
#include "host/api/package_views.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// A reference without a database gives nil before any query is made, so callers need to test only
// the returned pointer.
template <class T>
InterfacePtr<T> ReadAs(const UIDRef& ref) {
  return ref.GetDataBase() ? Query<T>(ref) : nullptr;
}

InterfacePtr<IPreflightRuleInfo> RuleAt(const UIDRef& rule) { return ReadAs<IPreflightRuleInfo>(rule); }

// The command of a rule instance's owning profile, with the rule's ID; nil when it cannot be made.
InterfacePtr<ICommand> CreateRuleCommand(ClassID command_class, const UIDRef& profile, const WideString& rule_id) {
  // Both data interfaces are fetched before either is written, so a caller gets a command with the
  // profile and the rule ID filled in, or nil. What else a command needs, such as new values or a
  // flag, the caller queries from it afterwards.
  auto command = CmdUtils::CreateCommand(command_class);
  const auto ref = Query<IStoredRef>(command);
  const auto id = Query<IStoredWideString>(command);
  if (!ref || !id) return nullptr;
  ref->Store(profile);
  id->Store(rule_id);
  return command;
}

// The rule commands find a rule by its profile and rule ID, not by the rule's own UID. A method
// that is given only a rule reference gets the profile half of that pair here.
UIDRef OwnerOf(const IPreflightRuleInfo& rule) { return GetUIDRef(rule.QueryOwnerProfile()); }

// The facade has no fields; its methods look up the services they need on each call. Option
// setters go through ChangeOptions and option getters through Read, while most profile and rule
// changes fill in the data of a command and process it.
class PreflightFacade final : public CVXUnknown<Facade::IPreflightFacade> {
 public:
  using CVXUnknown::CVXUnknown;

  // The stored option says "off", so turning preflight on passes false.
  ErrorCode TurnPreflightOn(IDataBase* database) override { return TurnPreflight(database, false); }
  ErrorCode TurnPreflightOff(IDataBase* database) override { return TurnPreflight(database, true); }
  bool IsPreflightOn(IDataBase* database) const override {
    // The reader negates the stored "off" flag, but the fallback is used as it stands: when no
    // options are found, preflight counts as off.
    return Read(
        database, [](const IPreflightOptions& options) { return !options.IsPreflightOff(); }, false);
  }

  ErrorCode SetEmbedWorkingProfile(bool embed) override {
    // The setter and its getter both pass a null database. They must keep using the same one, or a
    // value that was set would not be read back.
    return ChangeOptions(nullptr, [embed](IPreflightOptions& options) { options.SetEmbedWorkingProfile(embed); });
  }
  bool GetEmbedWorkingProfile() const override {
    return Read(
        nullptr, [](const IPreflightOptions& options) { return options.GetEmbedWorkingProfile(); }, false);
  }
  ErrorCode SetProfileChoice(const ProfileChoice& choice) override {
    return ChangeOptions(nullptr, [choice](IPreflightOptions& options) { options.SetProfileSource(choice); });
  }
  ProfileChoice GetProfileChoice() const override {
    // Without options the answer is kEmbeddedProfile, so a caller cannot tell this fallback from a
    // stored choice of the same value.
    return Read(
        nullptr, [](const IPreflightOptions& options) { return options.GetProfileSource(); },
        ProfileChoice::kEmbeddedProfile);
  }
  ErrorCode SetLayerScope(IDataBase* database, LayerScope scope) override {
    return ChangeOptions(database, [scope](IPreflightOptions& options) { options.SetLayerScope(scope); });
  }
  LayerScope GetLayerScope(IDataBase* database) const override {
    return Read(
        database, [](const IPreflightOptions& options) { return options.GetLayerScope(); },
        LayerScope::kVisiblePrintableLayers);
  }
  ErrorCode SetIncludePasteboard(IDataBase* database, bool include) override {
    return ChangeOptions(database, [include](IPreflightOptions& options) { options.SetIncludePasteboard(include); });
  }
  bool GetIncludePasteboard(IDataBase* database) const override {
    return Read(
        database, [](const IPreflightOptions& options) { return options.GetIncludePasteboard(); }, false);
  }
  ErrorCode SetIncludeNonPrinting(IDataBase* database, bool include) override {
    return ChangeOptions(database, [include](IPreflightOptions& options) { options.SetIncludeNonPrinting(include); });
  }
  bool GetIncludeNonPrinting(IDataBase* database) const override {
    return Read(
        database, [](const IPreflightOptions& options) { return options.GetIncludeNonPrinting(); }, false);
  }
  ErrorCode SetPageScope(IDataBase* database, const PageScope& scope, const VXString* range) override {
    // Scope and range go into the same copy and reach the options in one SetOptions call. A null
    // range leaves the page range as the copy had it. Capturing by reference works because
    // ChangeOptions runs the lambda before it returns.
    return ChangeOptions(database, [&](IPreflightOptions& options) {
      options.SetPageScope(scope);
      if (range) options.SetPageRange(*range);
    });
  }
  PageScope GetPageScope(IDataBase* database) const override {
    return Read(
        database, [](const IPreflightOptions& options) { return options.GetPageScope(); }, PageScope::kAllPages);
  }
  void GetPageRange(IDataBase* database, VXString& range) const override {
    // The range is overwritten in every case and becomes an empty string when there are no
    // options.
    range = Read(
        database, [](const IPreflightOptions& options) { return options.GetPageRange(); }, VXString());
  }

  // A document's own profile is its embedded one; any other is named in the application's list.
  ErrorCode SetWorkingProfile(IDataBase* database, const UIDRef& profile) override {
    // The profile must be readable, because its name is stored even when it is the embedded one.
    const auto named = ReadAs<IPreflightProfile>(profile);
    if (!named) return kFailure;
    // Both conditions count. A profile that lies in document D and is set for D gives true; one
    // from the application's list set for D gives false, and then only its name leads back to it.
    const bool embedded = IsHostDocument(database) && profile.GetDataBase() == database;
    return ChangeOptions(database, [&](IPreflightOptions& options) {
      options.SetWorkingProfileEmbedded(embedded);
      options.SetWorkingProfileName(named->GetName());
    });
  }

  UIDRef GetCurrentProfile(IDataBase* database) const override {
    const auto utils = Utils();
    const auto options = utils ? utils->QueryDataBaseOptions(database) : nullptr;
    if (!options) return {};
    // The embedded flag counts only for a host document. For any other database the search goes on
    // by name, even if the flag is set.
    if (IsHostDocument(database) && options->IsWorkingProfileEmbedded()) {
      const auto list = utils->QueryProfileManagerOfDataBase(database);
      // The embedded profile is entry 0 of the document's list. Without a list the result still
      // carries the database but an invalid UID, so callers have to check the UID and not just the
      // database.
      return {database, list ? list->GetNthProfileUID(0) : kInvalidUID};
    }
    const auto list = utils->QueryProfileManagerOfDataBase(nullptr);
    if (!list || list->GetProfileCount() == 0) return {};
    const int32_t index = list->GetProfileIndexByName(options->GetWorkingProfileName());
    // A name that is not in the list falls back to the first profile: with three profiles and an
    // unknown name the index is negative and entry 0 is taken. The test for an empty list above
    // makes entry 0 exist.
    return GetUIDRef(list->QueryNthProfile(index >= 0 ? index : 0));
  }

  ErrorCode CreateProfile(const VXString& name, const VXString& description, bool with_all_rules,
                          UID* created) override {
    const auto utils = Utils();
    if (!utils) return kFailure;
    // The new profile goes to the database of the list found for a null database, which is the
    // application's list and never a document's.
    const auto list = utils->QueryProfileManagerOfDataBase(nullptr);
    return utils->CreateProfile(GetDataBase(list), name, description, with_all_rules, created);
  }

  ErrorCode DeleteProfiles(const UIDRef& profile) override {
    const auto made = CreateCommandWith<IDeletePreflightProfileCmdData>(kDeletePreflightProfileCmdClass);
    if (!made) return kFailure;
    // The command takes a list, so the single reference is wrapped as a list of one.
    made.data->SetProfiles(UIDList(profile));
    return CmdUtils::ProcessCommand(*made.command);
  }

  ErrorCode DuplicateProfile(IDataBase* target, const UIDRef& source, UID* created) override {
    const auto made = CreateCommandWith<IDuplicatePreflightProfileCmdData>(kDuplicatePreflightProfileCmdClass);
    if (!made) return kFailure;
    made.data->SetTargetDataBase(target);
    made.data->SetSource(source);
    const ErrorCode result = CmdUtils::ProcessCommand(*made.command);
    // The UID comes from the command's own data, so it can be read only after processing, and it
    // is read whatever the result code is. When the command could not be made, the method has
    // returned already and the caller's variable keeps its old value.
    if (created) *created = made.data->GetResult().GetUID();
    return result;
  }

  // A reference without a UID embeds nothing, which removes the document's embedded profile.
  ErrorCode EmbedProfile(IDataBase* document, const UIDRef& profile, UID* embedded) override {
    const auto made = CreateCommandWith<IEmbedPreflightProfileCmdData>(kEmbedPreflightProfileCmdClass);
    if (!made) return kFailure;
    made.data->SetDocument(document);
    // Leaving the profile unset is how the command is told to remove: it then makes no copy and
    // only clears the document's list.
    if (profile.GetUID() != kInvalidUID) made.data->SetProfile(ReadAs<IPreflightProfile>(profile).get());
    const ErrorCode result = CmdUtils::ProcessCommand(*made.command);
    // The command writes this UID into its data while it runs, after making the copy, so the data
    // must be read after processing and not before.
    if (embedded) *embedded = made.data->GetNewEmbeddedUID();
    return result;
  }

  // Keeps a copy only when the application has no profile of that name; the copy and the removal are one undo step,
  // and a copy that fails leaves the document its profile.
  ErrorCode UnembedProfile(IDataBase* document, bool keep_copy) override {
    ErrorCode result = kSuccess;
    // A sequence is opened only when a copy is to be made as well. A plain removal is a single
    // command and needs no grouping.
    std::optional<CommandSequence> sequence;
    const auto utils = Utils();
    if (keep_copy && utils) {
      const auto embedded_list = utils->QueryProfileManagerOfDataBase(document);
      const auto embedded = embedded_list ? embedded_list->QueryNthProfile(0) : nullptr;
      const auto application_list = utils->QueryProfileManagerOfDataBase(nullptr);
      // Only names are compared. If the application already has a profile called "Print", an
      // embedded "Print" is removed without being copied, even if its rules differ. A negative
      // index means that the name is free.
      if (embedded && application_list && application_list->GetProfileIndexByName(embedded->GetName()) < 0) {
        sequence.emplace(VXString("kUnembedPreflightProfileCmd"));
        result = DuplicateProfile(GetDataBase(application_list), GetUIDRef(embedded), nullptr);
      }
    }
    // The removal runs only if the copy succeeded or none was asked for; otherwise the embedded
    // profile would be lost without a copy.
    if (result == kSuccess) result = EmbedProfile(document, UIDRef(), nullptr);
    // A sequence that was opened must be ended on the failure path too, so this is not tied to the
    // result. The code of the ended sequence replaces the earlier one.
    if (sequence) result = CmdUtils::EndCommandSequence(*sequence);
    return result;
  }

  // From a profile file, or from the embedded profile of a document other than the active one; the whole import is
  // one undo step.
  ErrorCode ImportProfile(const TRFile& file, UID* imported, bool show_alerts) override {
    auto sequence = CmdUtils::BeginCommandSequence(VXString("kImportPreflightProfileCmdSequence"));
    InterfacePtr<IPreflightProfile> result;
    if (IsProfileFile(file)) {
      const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
      result = utils ? utils->ImportProfiles(file) : nullptr;
      if (!utils) SetError(kProfileNotImportedError);
    } else {
      // The outcome is put into the error state while the sequence is still open, success
      // included. The code that the caller gets is the one that ending the sequence returns.
      SetError(ImportFromDocument(file, show_alerts, result));
    }
    const ErrorCode code = CmdUtils::EndCommandSequence(sequence);
    // With alerts on, these four codes are cleared from the error state, but the caller still
    // receives them, because the code was saved before. Other codes stay in the error state.
    if (show_alerts && (code == kProfileNotImportedError || code == kImportFromActiveDocumentError ||
                        code == kEmbeddedProfileNotCopiedError || code == kNoEmbeddedProfileError)) {
      SetError(kSuccess);
    }
    // This is written on every path, so after a failed import the caller finds an invalid UID and
    // not a leftover value.
    if (imported) *imported = result ? UIDOf(result) : kInvalidUID;
    return code;
  }

  ErrorCode ExportProfile(const UIDRef& profile, const TRFile& file) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
    return utils ? utils->ExportProfiles(ReadAs<IPreflightProfile>(profile).get(), file) : kFailure;
  }

  void GetWorkspaceProfiles(UIDList* profiles) const override {
    const auto utils = Utils();
    // The list of the caller is left as it was when there are no utilities or no application list;
    // a null argument is accepted and does nothing.
    const auto list = utils && profiles ? utils->QueryProfileManagerOfDataBase(nullptr) : nullptr;
    if (list) list->GetProfileUIDs(profiles);
  }

  void GetProfileName(const UIDRef& profile, VXString& name) const override {
    // An unreadable profile leaves the caller's string unchanged, so a caller that reuses a string
    // should clear it first.
    if (const auto read = ReadAs<IPreflightProfile>(profile)) name = read->GetName();
  }
  ErrorCode SetProfileName(const UIDRef& profile, const VXString& name) override {
    const auto utils = Utils();
    // Each text comes with a flag that says whether to apply it. The empty description goes with
    // false, so renaming does not wipe the description; SetProfileDescription does the reverse.
    return utils ? utils->SetProfileNameAndDescription(profile, true, name, false, VXString()) : kFailure;
  }
  void GetProfileDescription(const UIDRef& profile, VXString& description) const override {
    if (const auto read = ReadAs<IPreflightProfile>(profile)) description = read->GetDescription();
  }
  ErrorCode SetProfileDescription(const UIDRef& profile, const VXString& description) override {
    const auto utils = Utils();
    return utils ? utils->SetProfileNameAndDescription(profile, false, VXString(), true, description) : kFailure;
  }

  UID GetRuleUID(const UIDRef& profile, const WideString& rule_id) const override {
    const auto rules = ReadAs<IPreflightProfileRules>(profile);
    // Profiles without a rules interface and rules that are not found both end as a negative
    // index, so the line below has one test for the two cases.
    const int32_t index = rules ? rules->GetRuleIndexByID(rule_id) : -1;
    return index >= 0 ? UIDOf(rules->QueryNthRule(index)) : kInvalidUID;
  }
  UID GetRuleUIDAt(const UIDRef& profile, int16_t index) const override {
    const auto rules = ReadAs<IPreflightProfileRules>(profile);
    return rules ? UIDOf(rules->QueryNthRule(index)) : kInvalidUID;
  }
  int32_t GetRuleCount(const UIDRef& profile) const override {
    const auto rules = ReadAs<IPreflightProfileRules>(profile);
    return rules ? rules->GetRuleCount() : 0;
  }

  // The command changes nothing when it lacks what it needs, so a command that cannot be made is a failure.
  ErrorCode RemoveAllRules(const UIDRef& profile) override {
    const auto command = CreateRuleCommand(kRemoveProfileRuleCmdClass, profile, WideString());
    // The flag belongs to the same command that RemoveRule uses. Here it is set in addition to the
    // empty rule ID; RemoveRule leaves it as the command was created.
    const auto delete_rules = Query<IStoredFlag>(command);
    if (!delete_rules) return kFailure;
    delete_rules->Store(true);
    return CmdUtils::ProcessCommand(*command);
  }

  ErrorCode UpdateAllRulesData(const UIDList& profiles) override {
    const auto command = CmdUtils::CreateCommand(kUpdatePreflightProfileAllRulesDataCmdClass);
    const auto listener = Query<IStoredRef>(command);
    const auto utils = Utils();
    if (!listener || !utils) return kFailure;
    command->SetItemList(profiles);
    // The update is not undoable, so it adds no undo step for the user. This has to be set before
    // the command is processed.
    command->SetUndoability(false);
    // The command is also given the profile manager of the database in which the listed profiles
    // lie. A UID list belongs to one database, so one manager covers all of them.
    listener->StoreObject(utils->QueryProfileManagerOfDataBase(profiles.GetDataBase()));
    return CmdUtils::ProcessCommand(*command);
  }

  ErrorCode AddRule(const UIDRef& profile, const WideString& rule_id, UID* added) override {
    const auto command = CreateRuleCommand(kAddProfileRuleCmdClass, profile, rule_id);
    if (!command) return kFailure;
    const ErrorCode result = CmdUtils::ProcessCommand(*command);
    // The UID of the new rule is the first item of the processed command. On failure, or without
    // an item list, the caller's variable is not touched.
    if (result == kSuccess && added && command->GetItemList()) *added = command->GetItemList()->First();
    return result;
  }

  // The command reads an empty rule ID as every rule of the profile, which is not what removing one rule means.
  ErrorCode RemoveRule(const UIDRef& rule) override {
    const auto info = RuleAt(rule);
    if (!info) return kFailure;
    const WideString rule_id = info->GetRuleID();
    if (rule_id.empty()) return kRuleNotInProfileError;
    const auto command = CreateRuleCommand(kRemoveProfileRuleCmdClass, OwnerOf(*info), rule_id);
    return command ? CmdUtils::ProcessCommand(*command) : kFailure;
  }

  void GetRuleCategories(N4Vector<VXString>& categories) const override {
    // Without a catalogue the caller's vector is left as it is, and no error is reported.
    if (const auto catalogue = Catalogue()) catalogue->GetCategories(categories);
  }
  void GetRuleIDsOfCategory(const VXString& category, N4Vector<WideString>& rule_ids) const override {
    if (const auto catalogue = Catalogue()) catalogue->GetRuleIDsOfCategory(category, rule_ids);
  }
  VXString GetRuleCategory(const UIDRef& rule) const override {
    const auto info = RuleAt(rule);
    const auto catalogue = Catalogue();
    return info && catalogue ? catalogue->GetRuleCategory(info->GetRuleID()) : VXString();
  }
  WideString GetRuleID(const UIDRef& rule) const override {
    const auto info = RuleAt(rule);
    return info ? info->GetRuleID() : WideString();
  }
  bool IsRuleEnabled(const UIDRef& rule) const override {
    const auto info = RuleAt(rule);
    // Every state other than disabled counts as enabled, not just the error state that
    // SetRuleEnabled gives. A rule that cannot be read counts as not enabled.
    return info && info->GetRuleState() != RuleState::kDisabled;
  }
  VXString GetRuleDescription(const UIDRef& rule) const override {
    const auto info = RuleAt(rule);
    return info ? info->GetDescription() : VXString();
  }

  // Enabling always gives the error state, whatever the rule's state was before it was disabled.
  ErrorCode SetRuleEnabled(const UIDRef& rule, bool enabled) override {
    const auto info = RuleAt(rule);
    if (!info) return kFailure;
    const auto command = CreateRuleCommand(kChangeProfileRuleInfoCmdClass, OwnerOf(*info), info->GetRuleID());
    // The command carries the same interface as the rule itself; on the command it holds the
    // values that the rule is to get.
    const auto values = Query<IPreflightRuleInfo>(command);
    if (!values) return kFailure;
    // The copy comes first and the new state second. In the reverse order the copied state would
    // overwrite the one asked for. The copy also carries over the values that are not meant to
    // change.
    values->CopyFrom(info.get());
    values->SetRuleState(enabled ? RuleState::kError : RuleState::kDisabled);
    return CmdUtils::ProcessCommand(*command);
  }

  ErrorCode SetRuleDataValue(const UIDRef& rule, const VXString& key, const ScriptData& value) override {
    const auto info = RuleAt(rule);
    const auto data = Query<IPreflightRuleData>(info);
    if (!data) return kFailure;
    const auto command = CreateRuleCommand(kChangeProfileRuleDataCmdClass, OwnerOf(*info), info->GetRuleID());
    const auto values = Query<IPreflightRuleData>(command);
    if (!values) return kFailure;
    // All present values are copied before the one key is set, so the command holds the full data
    // of the rule and the other keys keep their values.
    values->CopyFrom(data.get());
    values->SetValue(key, value);
    return CmdUtils::ProcessCommand(*command);
  }

  int32_t GetRuleDataValue(const UIDRef& rule, const VXString& key, ScriptData& value, bool* found) const override {
    const auto data = ReadAs<IPreflightRuleData>(rule);
    bool has_key = false;
    // An empty value is passed as the default for a key that is missing. A readable rule without
    // the key still returns success, and only the found flag tells that case from a stored value.
    if (data) data->GetValue(key, ScriptData(), value, &has_key);
    if (found) *found = has_key;
    return data ? kSuccess : kFailure;
  }

  bool IsPreflightComplete(IDataBase* document) const override {
    const auto process = DocumentProcess(document);
    // False covers both a process that is not finished and a document that has no process at all.
    return process && process->GetState() == ProcessState::kResultsComplete;
  }

  void GetDocumentResults(IDataBase* document, ScriptData::List& results) const override {
    const auto process = DocumentProcess(document);
    // Results are gathered only from a finished process, so partial results are not handed out. In
    // the other cases the caller's list stays as it was.
    if (!process || process->GetState() != ProcessState::kResultsComplete) return;
    const auto tree = process->GatherResults();
    const auto export_data = Query<IPreflightAggregatedResultsExport>(tree);
    const auto profile = process->QueryProfile();
    if (!export_data) return;
    // The document query needs no test: DocumentProcess returns a process only if the database has
    // a host document as its root. The profile may be missing, and then its name is passed as
    // empty.
    export_data->GetResultsData(QueryRoot<IHostDocument>(document)->Name(), profile ? profile->GetName() : VXString(),
                                results);
  }

 private:
  static bool IsHostDocument(const IDataBase* database) { return QueryRoot<IHostDocument>(database) != nullptr; }

  static bool IsProfileFile(const TRFile& file) {
    // The extension from the standard library includes its dot: "House.ABC" gives ".ABC", which
    // becomes "ABC" after the erase and "abc" in lower case. Only this side is lowered, so a
    // registered extension matches if it is in lower case without a dot.
    VXString extension = VXString::FromUtf8(std::filesystem::path(file.Path()).extension().string());
    if (extension.IsNull()) return false;
    extension.EraseAt(0, 1);
    extension.ToLower();
    for (const VXString& registered : FileTypeRegistry::GetAllFileExtension(FileTypeRegistry::Entry::kProfileSnippet)) {
      if (registered == extension) return true;
    }
    return false;
  }

  // The embedded profile of a document other than the active one. A document that is not open is opened for the
  // import and closed again, whatever the outcome.
  ErrorCode ImportFromDocument(const TRFile& file, bool show_alerts, InterfacePtr<IPreflightProfile>& result) {
    // Taken first: the document that the import opens becomes the front one.
    const IHostSession* session = GetExecutionContextSession();
    const IHostDocument* front =
        session && session->FrontContext() ? session->FrontContext()->FrontDocument() : nullptr;
    IDataBase* active = GetDataBase(front);
    IDataBase* source = FindOpenDocument(file);
    // This stays empty when the file is already open. It is therefore also the record of whether
    // the import opened the document itself.
    UIDRef opened;
    if (!source) {
      opened = OpenForImport(file, show_alerts);
      source = opened.GetDataBase();
    }
    const ErrorCode error =
        source ? CopyEmbeddedProfile(*source, active, show_alerts, result) : kProfileNotImportedError;
    // Closing comes after the copy, which reads from the source database. Only a document opened
    // here is closed; one that the user had open is left alone.
    if (opened.GetDataBase()) CloseWithoutSaving(opened);
    return error;
  }

  static IDataBase* FindOpenDocument(const TRFile& file) {
    const auto application = QueryApplication<IHostApplication>();
    const auto open = application ? application->QueryOpenDocuments() : nullptr;
    const auto utils = Utils();
    const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
    for (int32_t index = 0; open && manager && index < open->Count(); ++index) {
      IDataBase* database = GetDataBase(open->At(index));
      // Documents are matched by the file that the preflight manager knows for their ID, not by
      // their title.
      if (manager->GetDocumentFile(manager->GetDocumentID(database)) == file) return database;
    }
    return nullptr;
  }

  // The opened document, or none when the file does not open as one; a cancelled open needs no alert.
  static UIDRef OpenForImport(const TRFile& file, bool show_alerts) {
    const auto command = CmdUtils::CreateCommand(kOpenDocumentCmdClass);
    const auto request = Query<IOpenDocumentData>(command);
    if (!request) return {};
    request->SetFile(file);
    // The command answers whatever code stands, so an earlier failure would pass for this one.
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    const ErrorCode code = CmdUtils::ProcessCommand(*command);
    const UIDList* items = command->GetItemList();
    // The item list is read whatever the code is, since a document may be there even though the
    // command reported an error.
    const UIDRef first = items && !items->IsEmpty() ? items->RefAt(0) : UIDRef();
    if (code == kSuccess && first.GetDataBase() && Query<IHostDocument>(first)) return first;
    // The error state is cleared before the close that may follow, while the local code keeps the
    // reason for the alert below.
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    // A document that came up in spite of an error is closed here, because the caller gets an
    // empty reference and could not close it.
    if (first.GetDataBase() && Query<IHostDocument>(first)) CloseWithoutSaving(first);
    if (show_alerts && code != kCancel) CAlert::WarningAlert(VXString("kLoadProfileOpenDocError"), code);
    return {};
  }

  ErrorCode CopyEmbeddedProfile(IDataBase& source, const IDataBase* active, bool show_alerts,
                                InterfacePtr<IPreflightProfile>& result) {
    // The two are compared as databases, and before anything is read, so the active document is
    // refused even if it has no embedded profile.
    if (active == &source) {
      if (show_alerts) CAlert::WarningAlert(VXString("kLoadProfileActiveDocError"));
      return kImportFromActiveDocumentError;
    }
    const auto utils = Utils();
    const auto embedded = utils ? utils->QueryProfileManagerOfDataBase(&source) : nullptr;
    if (!embedded || embedded->GetProfileCount() == 0) {
      if (show_alerts) CAlert::WarningAlert(VXString("kLoadProfileNoEmbeddedProfileError"));
      return kNoEmbeddedProfileError;
    }
    const auto application_list = utils->QueryProfileManagerOfDataBase(nullptr);
    UID created = kInvalidUID;
    // The returned code is not used; the UID decides. It has to start as invalid, since
    // DuplicateProfile leaves it alone when its command cannot be made.
    DuplicateProfile(GetDataBase(application_list), GetUIDRef(embedded->QueryNthProfile(0)), &created);
    if (created == kInvalidUID) return kEmbeddedProfileNotCopiedError;
    result = Query<IPreflightProfile>(GetDataBase(application_list), created);
    return kSuccess;
  }

  static InterfacePtr<IPreflightRuleManager> Catalogue() {
    const auto utils = Utils();
    return utils ? utils->QueryRuleManager() : nullptr;
  }

  static InterfacePtr<IPreflightProcess> DocumentProcess(IDataBase* document) {
    const auto host_document = QueryRoot<IHostDocument>(document);
    const auto utils = Utils();
    if (!host_document || !utils) return nullptr;
    const auto manager = utils->QueryPreflightManager();
    const auto processes = utils->QueryProcessManager();
    if (!manager || !processes) return nullptr;
    // A process is found by its class together with the document's ID, so processes of another
    // class for the same document are not returned.
    const int32_t index = processes->FindProcess(kDocumentProcessClass, manager->GetDocumentIDOfObject(host_document));
    return index >= 0 ? processes->QueryNthProcess(index) : nullptr;
  }

  // T is deduced from the fallback alone, and the reader's answer is converted to it. A fallback
  // of another type than the option would silently change the type that the getter works with.
  template <class Reader, class T>
  static T Read(IDataBase* database, Reader read, T fallback) {
    const auto utils = Utils();
    const auto options = utils ? utils->QueryDataBaseOptions(database) : nullptr;
    return options ? read(*options) : fallback;
  }

  // Options change as a whole, through a copy and the options command.
  template <class Change>
  static ErrorCode ChangeOptions(IDataBase* database, Change change) {
    const auto utils = Utils();
    const auto copy = utils ? utils->CreateOptionsCopy(utils->QueryDataBaseOptions(database).get()) : nullptr;
    if (!copy) return kFailure;
    // Only the copy is changed here. The options in use stay as they are until SetOptions gets the
    // copy, so several setters in one change take effect together. A copy exists only if the
    // utilities do, so they need no second test.
    change(*copy);
    return utils->SetOptions(database, copy.get());
  }

  // The application's switch also reaches every open document that is not yet where it goes.
  static ErrorCode TurnPreflight(IDataBase* database, bool off) {
    const auto utils = Utils();
    const auto copy = utils ? utils->CreateOptionsCopy(utils->QueryDataBaseOptions(database).get()) : nullptr;
    if (!copy) return kFailure;
    copy->SetPreflightOff(off);
    // For a document the switch ends here; the loop over the open documents is only for the
    // application's own switch.
    if (IsDocument(database)) return utils->SetDocumentOptions(database, copy.get());
    const ErrorCode result = utils->SetOptions(database, copy.get());
    const auto application = QueryApplication<IHostApplication>();
    const auto open = application ? application->QueryOpenDocuments() : nullptr;
    for (int32_t index = 0; open && index < open->Count(); ++index) {
      IDataBase* document = GetDataBase(open->At(index));
      const auto options = utils->QueryDataBaseOptions(document);
      // With off set to true, a document that is already off is skipped and gets no options
      // change, while one that is on is switched.
      if (!options || options->IsPreflightOff() == off) continue;
      const auto switched = utils->CreateOptionsCopy(options.get());
      // A document whose options cannot be copied is passed over, and the rest are still switched.
      if (!switched) continue;
      switched->SetPreflightOff(off);
      utils->SetDocumentOptions(document, switched.get());
    }
    // The code is that of the application's own change; the outcomes of the single documents are
    // not part of it.
    return result;
  }
};

const Implementation<PreflightFacade> kFacadeFactory{kPreflightFacadeImpl};

}  // namespace
}  // namespace profiles
