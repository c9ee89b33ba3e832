// Operations on whole profiles: making, copying, comparing, deleting, and their interchange with files.
#include "api/engine_ids.h"
#include "api/preflight_manager.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/interchange.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"

namespace {

// Creates, copies, compares and deletes profiles as wholes, and writes them to or reads them from
// snippet files. Copying compares the name, the description and the rule list one by one and can
// report which of them changed. Deleting removes the rules before the profile that lists them.
// Import and export gather their services and policies first and pass the work to the interchange
// service. Import also leaves its result in the global error code, besides returning the profile.
class PreflightProfileUtils final : public CVXUnknown<IPreflightProfileUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IPreflightProfile> CreateProfileCopy(const IPreflightProfile* source,
                                                    IDataBase* database) const override {
    auto copy = CreateProfileObject(database);
    // No change bits are asked for, so the rules are copied without being compared with those of
    // the new profile.
    if (copy && source) CopyProfileContents(source, copy.get(), false, nullptr);
    return copy;
  }

  void CopyProfileContents(const IPreflightProfile* source, IPreflightProfile* target, bool without_rules,
                           uint32_t* changed) const override {
    if (!source || !target) return;
    uint32_t bits = 0;
    if (target->GetName() != source->GetName()) {
      target->SetName(source->GetName());
      bits |= ProfileChangeBits::kName;
    }
    if (target->GetDescription() != source->GetDescription()) {
      target->SetDescription(source->GetDescription());
      bits |= ProfileChangeBits::kDescription;
    }
    if (!without_rules) {
      const auto source_rules = Query<IPreflightProfileRules>(source);
      const auto target_rules = Query<IPreflightProfileRules>(target);
      // The lists are compared only for a caller that wants to know the changes. Equal lists then
      // keep their rule objects, which CopyRulesFrom would otherwise delete and replace with
      // clones.
      const bool unchanged = changed && target_rules && target_rules->IsEqual(source_rules.get());
      if (target_rules && source_rules && !unchanged) {
        target_rules->CopyRulesFrom(source_rules.get());
        bits |= ProfileChangeBits::kRules;
      }
    }
    // Zero tells the caller that nothing differed. When the source or the target is null the
    // method has returned earlier and the caller's value is as it was.
    if (changed) *changed = bits;
  }

  InterfacePtr<IPreflightProfile> CreateProfileObject(IDataBase* database) const override {
    return CreateObject<IPreflightProfile>(database, kPreflightProfileClass);
  }

  InterfacePtr<IPreflightProfile> CreateProfileWithAllRules(IDataBase* database) const override {
    auto profile = CreateProfileObject(database);
    const auto rules = Query<IPreflightProfileRules>(profile);
    if (!rules) return nullptr;
    const auto manager = QuerySession<IPreflightManager>();
    const auto catalogue = manager ? manager->QueryRuleManager() : nullptr;
    // Without a rule manager the caller still gets a profile, only with no rules in it.
    if (!catalogue) return profile;
    for (const auto& rule_id : catalogue->GetAllRuleIDs()) {
      // A rule that cannot be created is skipped, and the rest are still added.
      if (const auto rule = catalogue->CreateRule(rule_id, database)) rules->AddRule(rule.get());
    }
    return profile;
  }

  void DeleteProfile(const UIDRef& profile) const override {
    IDataBase* database = profile.GetDataBase();
    if (!database) return;
    // The rules are objects of their own in the database, which removing the profile alone would
    // leave behind. The reference to the list ends with this statement, before the profile is
    // removed.
    if (const auto rules = Query<IPreflightProfileRules>(profile)) rules->RemoveAllRules(true);
    if (database->Holds(profile.GetUID())) database->RemoveObject(profile.GetUID());
  }

  ErrorCode ExportProfiles(const IPreflightProfile* profile, const TRFile& file) const override {
    const auto service = QuerySession<IInterchangeService>();
    const auto policy = CreateObject<ISnippetExportPolicy>(kPreflightProfileExportPolicyClass);
    const auto element = Query<ISnippetElement>(profile);
    // Checked before the stream is created, so that a missing service or policy fails without
    // opening the file for writing.
    if (!service || !policy || !element) return kFailure;
    const auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return kFailure;
    const ErrorCode result = service->WriteSnippet({element}, *policy, *stream);
    // The stream is closed whether or not the writing succeeded.
    stream->Close();
    return result;
  }

  // A nil answer never leaves the global error code at success, or the caller would report an import that did not
  // happen. A file that the validation refuses is read no further.
  InterfacePtr<IPreflightProfile> ImportProfiles(const TRFile& file) const override {
    const auto stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream) {
      ErrorUtils::VXSetGlobalErrorCode(kProfileNotImportedError);
      return nullptr;
    }
    const auto service = QuerySession<IInterchangeService>();
    const auto validation = CreateObject<ISnippetValidation>(kPreflightProfileImportValidationClass);
    const auto policy = CreateObject<ISnippetImportPolicy>(kPreflightProfileImportPolicyClass);
    const IHostSession* session = GetExecutionContextSession();
    const auto root = session ? Query<ISnippetElement>(session->QueryAppWorkspace()) : nullptr;
    // All four parts are needed; if one is missing, nothing is read and the result is already the
    // import error.
    ErrorCode result = service && validation && policy && root ? service->CheckSnippet(*stream, *validation)
                                                               : kProfileNotImportedError;
    if (result == kSuccess) result = service->ReadSnippet(*stream, *policy, *root);
    stream->Close();
    // The policy object also carries the reference to the imported profile, so it is asked after
    // the reading is done.
    const auto recorded = Query<IStoredRef>(policy);
    auto imported =
        result == kSuccess && recorded && recorded->DataBase() ? Query<IPreflightProfile>(recorded->Value()) : nullptr;
    // A read that succeeded but recorded no usable profile is turned into a failure here.
    if (!imported && result == kSuccess) result = kProfileNotImportedError;
    // Set on success as well, so that the code always tells of this import and not of an earlier
    // failure.
    ErrorUtils::VXSetGlobalErrorCode(result);
    return imported;
  }
};

const Implementation<PreflightProfileUtils> kProfileUtilsFactory{kPreflightProfileUtilsImpl};

}  // namespace
