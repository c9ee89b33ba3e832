// The host's side of the scripting object model: the dictionary of script names, requests, and the routing of a
// member to the provider that serves it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "host/api/scripting.h"

namespace host::script {

// The names that scripts write for codes, from resources/scripting/*.json. One name may stand for several codes,
// each owned by another type: the route decides which one a target has.
class Dictionary {
 public:
  enum class Section { kObjects, kCollections, kProperties, kMethods, kParameters, kEnumerations };

  // Of the running session; loaded on first use. Throws HostError that names a faulty file and the place in it.
  static const Dictionary& Current();
  void Load(const TRFile& folder);

  // Empty for a name that the section lacks.
  const std::set<ScriptID>& Codes(Section section, const std::string& name) const;
  // The name of a code in a section; the code's characters when it has none.
  std::string NameOf(Section section, ScriptID code) const;

 private:
  std::map<std::pair<Section, std::string>, std::set<ScriptID>> codes_;
  std::map<std::pair<Section, ScriptID>, std::string> names_;
};

std::string CodeText(ScriptID code);

// The session's reporter of script errors.
InterfacePtr<IScriptErrorReporter> Reporter();

// The file that the request's file parameter names. kScriptMissingParameterError when the request names none, which
// the caller reports or passes over; a value that is no file is reported here.
ErrorCode ReadFileParameter(IScriptRequestData& request, TRFile& file);

// The provider that serves the member on the owner type, or nil.
InterfacePtr<IScriptProvider> FindProvider(ScriptID owner, ScriptID member, ScriptRoute::Kind kind);

// One request, made by the binding and handed to a provider.
class ScriptRequest final : public CStandaloneUnknown<IScriptRequestData> {
 public:
  enum class Access { kNone, kRead, kWrite };

  explicit ScriptRequest(ScriptID member, Access access = Access::kNone, ScriptInfo::RequestContext context = {});

  void SetParameter(ScriptID code, ScriptData value) { parameters_[code] = std::move(value); }
  void SetRequestedType(ScriptID type) { requested_type_ = type; }
  void SetLookupKey(ScriptData key) { lookup_key_ = std::move(key); }
  const N4Vector<ScriptData>& Results() const { return results_; }

  ErrorCode ReadParameter(ScriptID code, ScriptData& out) const override;
  void AddResult(const IScript*, ScriptID, ScriptData value) override { results_.push_back(std::move(value)); }
  ScriptID GetRequestedType() const override { return requested_type_; }
  ScriptMemberRecord GetElementRecord() const override { return {member_}; }
  bool IsRead() const override { return access_ == Access::kRead; }
  bool IsWrite() const override { return access_ == Access::kWrite; }
  ScriptData GetLookupKey() const override { return lookup_key_; }
  const ScriptInfo::RequestContext& GetContext() const override { return context_; }
  void NoteFaultyMember(ScriptID code) override { faulty_ = code; }
  std::optional<ScriptID> GetFaultyMember() const override { return faulty_; }

 private:
  ScriptID member_;
  Access access_;
  ScriptID requested_type_;
  ScriptData lookup_key_;
  std::map<ScriptID, ScriptData> parameters_;
  N4Vector<ScriptData> results_;
  ScriptInfo::RequestContext context_;
  std::optional<ScriptID> faulty_;
};

}  // namespace host::script
