// The one interface through which the user interface, scripting and the rest of the system drive live preflight.
#pragma once

#include "api/options.h"
#include "host/api/database.h"
#include "host/api/script_data.h"

namespace Facade {

// A utility. A nil database means the application workspace, a document's database that document. Operations that
// change something run commands, so that each change is undoable and reaches every process, and answer the
// command's error code.
class IPreflightFacade : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80445};

  // The preflight switch and the options.
  virtual ErrorCode TurnPreflightOn(IDataBase* database) = 0;
  virtual ErrorCode TurnPreflightOff(IDataBase* database) = 0;
  virtual bool IsPreflightOn(IDataBase* database) const = 0;
  virtual ErrorCode SetEmbedWorkingProfile(bool embed) = 0;
  virtual bool GetEmbedWorkingProfile() const = 0;
  virtual ErrorCode SetProfileChoice(const ProfileChoice& choice) = 0;
  virtual ProfileChoice GetProfileChoice() const = 0;
  virtual ErrorCode SetLayerScope(IDataBase* database, LayerScope scope) = 0;
  virtual LayerScope GetLayerScope(IDataBase* database) const = 0;
  virtual ErrorCode SetIncludePasteboard(IDataBase* database, bool include) = 0;
  virtual bool GetIncludePasteboard(IDataBase* database) const = 0;
  virtual ErrorCode SetIncludeNonPrinting(IDataBase* database, bool include) = 0;
  virtual bool GetIncludeNonPrinting(IDataBase* database) const = 0;
  // A nil range keeps the stored one.
  virtual ErrorCode SetPageScope(IDataBase* database, const PageScope& scope, const VXString* range) = 0;
  virtual PageScope GetPageScope(IDataBase* database) const = 0;
  virtual void GetPageRange(IDataBase* database, VXString& range) const = 0;
  virtual ErrorCode SetWorkingProfile(IDataBase* database, const UIDRef& profile) = 0;
  virtual UIDRef GetCurrentProfile(IDataBase* database) const = 0;

  // Profiles.
  virtual ErrorCode CreateProfile(const VXString& name, const VXString& description, bool with_all_rules,
                                  UID* created) = 0;
  virtual ErrorCode DeleteProfiles(const UIDRef& profile) = 0;
  virtual ErrorCode DuplicateProfile(IDataBase* target, const UIDRef& source, UID* created) = 0;
  virtual ErrorCode EmbedProfile(IDataBase* document, const UIDRef& profile, UID* embedded) = 0;
  virtual ErrorCode UnembedProfile(IDataBase* document, bool keep_copy) = 0;
  // From a profile file or from a document's embedded profile, into the application workspace.
  virtual ErrorCode ImportProfile(const TRFile& file, UID* imported, bool show_alerts) = 0;
  virtual ErrorCode ExportProfile(const UIDRef& profile, const TRFile& file) = 0;
  virtual void GetWorkspaceProfiles(UIDList* profiles) const = 0;
  virtual void GetProfileName(const UIDRef& profile, VXString& name) const = 0;
  virtual ErrorCode SetProfileName(const UIDRef& profile, const VXString& name) = 0;
  virtual void GetProfileDescription(const UIDRef& profile, VXString& description) const = 0;
  virtual ErrorCode SetProfileDescription(const UIDRef& profile, const VXString& description) = 0;

  // Rules and rule data. A rule is the UIDRef of its rule instance.
  virtual UID GetRuleUID(const UIDRef& profile, const WideString& rule_id) const = 0;
  virtual UID GetRuleUIDAt(const UIDRef& profile, int16_t index) const = 0;
  virtual int32_t GetRuleCount(const UIDRef& profile) const = 0;
  virtual ErrorCode RemoveAllRules(const UIDRef& profile) = 0;
  virtual ErrorCode UpdateAllRulesData(const UIDList& profiles) = 0;
  virtual ErrorCode AddRule(const UIDRef& profile, const WideString& rule_id, UID* added) = 0;
  virtual ErrorCode RemoveRule(const UIDRef& rule) = 0;
  virtual void GetRuleCategories(N4Vector<VXString>& categories) const = 0;
  virtual void GetRuleIDsOfCategory(const VXString& category, N4Vector<WideString>& rule_ids) const = 0;
  virtual VXString GetRuleCategory(const UIDRef& rule) const = 0;
  virtual WideString GetRuleID(const UIDRef& rule) const = 0;
  virtual bool IsRuleEnabled(const UIDRef& rule) const = 0;
  virtual ErrorCode SetRuleEnabled(const UIDRef& rule, bool enabled) = 0;
  virtual VXString GetRuleDescription(const UIDRef& rule) const = 0;
  virtual ErrorCode SetRuleDataValue(const UIDRef& rule, const VXString& key, const ScriptData& value) = 0;
  virtual int32_t GetRuleDataValue(const UIDRef& rule, const VXString& key, ScriptData& value, bool* found) const = 0;

  // The document's own process.
  virtual bool IsPreflightComplete(IDataBase* document) const = 0;
  // The flattened results, as script values.
  virtual void GetDocumentResults(IDataBase* document, ScriptData::List& results) const = 0;
};

}  // namespace Facade
