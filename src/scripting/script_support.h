// What the script providers of preflight share: the host's scripting services, the reports of faulty parameters, and
// how names are shown.
#pragma once

#include <algorithm>

#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/profile.h"
#include "host/api/scripting.h"
#include "host/api/services.h"
#include "scripting/scripting_ids.h"

namespace scripting {

using Kind = ScriptRoute::Kind;

inline InterfacePtr<IScriptErrorReporter> Reporter() { return UtilsBoss::QueryUtils<IScriptErrorReporter>(); }
inline InterfacePtr<IScriptServices> Services() { return UtilsBoss::QueryUtils<IScriptServices>(); }
inline InterfacePtr<IPreflightUtils> Utils() { return UtilsBoss::QueryUtils<IPreflightUtils>(); }
inline InterfacePtr<Facade::IPreflightFacade> PreflightFacade() {
  return UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
}
inline InterfacePtr<IScript> ApplicationObject() {
  const auto services = Services();
  return services ? services->QueryApplicationObject() : nullptr;
}

// While a profile is written to or read from a snippet, names and descriptions stay the stored keys.
inline bool IsTransferRunning() {
  const auto tools = UtilsBoss::QueryUtils<IInterchangeTools>();
  return tools && tools->IsTransferRunning();
}

// The default profile's stored name, which is shown translated.
inline const VXString& DefaultProfileKey() {
  static const VXString kKey(kDefaultProfileNameKey);
  return kKey;
}
inline bool IsDefaultProfile(const IPreflightProfile* profile) {
  return profile && profile->GetName() == DefaultProfileKey();
}

// A stored text as a script reads it: translated and marked as not translatable again.
inline VXString Shown(VXString text) {
  text.Translate();
  text.SetTranslatable(false);
  return text;
}

// The result of reading a parameter that a write or method needs; the missing-parameter report when it is absent.
inline ErrorCode ReadRequired(IScriptRequestData& request, ScriptID code, ScriptData& value) {
  if (request.ReadParameter(code, value) != kSuccess) return Reporter()->ReportMissingParameter(request, code);
  return kSuccess;
}

// The 'kfil' parameter as a file: missing-parameter and invalid-parameter reports as the host names them.
inline ErrorCode ReadFileParameter(IScriptRequestData& request, TRFile& file) {
  ScriptData value;
  if (const ErrorCode code = ReadRequired(request, ScriptCode("kfil"), value); code != kSuccess) return code;
  if (const ErrorCode code = value.GetFile(file); code != kSuccess || file.IsEmpty()) {
    return Reporter()->ReportInvalidParameter(request, ScriptCode("kfil"),
                                              code != kSuccess ? code : kScriptInvalidParameterError);
  }
  return kSuccess;
}

// A boolean parameter, or `fallback` when it is absent or no boolean.
inline bool ReadFlag(const IScriptRequestData& request, ScriptID code, bool fallback) {
  ScriptData value;
  bool flag = fallback;
  if (request.ReadParameter(code, value) == kSuccess && value.GetBoolean(flag) != kSuccess) flag = fallback;
  return flag;
}

inline InterfacePtr<IScript> ScriptOf(AnyInterface object) { return Query<IScript>(object); }

// On the session: the files that scripts read profiles from, which no report of theirs may replace.
class IScriptProfileFiles : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptProfileFiles");

  virtual void Add(const TRFile& file) = 0;
  virtual N4Vector<TRFile> All() const = 0;
};

// Whether writing `report` would replace one of the files, under the same path or through another name or link.
inline bool ReplacesAny(const TRFile& report, const N4Vector<TRFile>& inputs) {
  return std::ranges::any_of(
      inputs, [&](const TRFile& input) { return !input.IsEmpty() && (report == input || report.IsSameFile(input)); });
}

// The object a script gave, asked for an interface of its component object.
template <class T>
InterfacePtr<T> QueryGiven(const ScriptData& value) {
  const auto script = value.QueryObject();
  return script ? Query<T>(script) : nullptr;
}

}  // namespace scripting
