/*
 * Translates between the names that scripts write and four-character codes, finds the provider
 * that serves a member, and hands back a request's parameters. The dictionary lives in the host's
 * state and is filled from JSON on first use, while provider routes are searched afresh on every
 * lookup. Error reports note the faulty member on the request and return the matching code, so a
 * caller can return the report itself. The last part gives script objects their type, locator and
 * deletion test, and builds counting, indexing and position lookup on a provider's
 * AppendAllObjects alone.
 */
#include "host/script/framework.h"

#include "host/api/host_ids.h"
#include "host/api/script_ids.h"
#include "host/api/services.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/json.h"

namespace host::script {
namespace {

constexpr std::pair<const char*, Dictionary::Section> kSections[] = {
    {"objects", Dictionary::Section::kObjects},       {"collections", Dictionary::Section::kCollections},
    {"properties", Dictionary::Section::kProperties}, {"methods", Dictionary::Section::kMethods},
    {"parameters", Dictionary::Section::kParameters}, {"enumerations", Dictionary::Section::kEnumerations},
};

ScriptID ParseCode(const JsonValue& value) {
  const std::string& text = value.AsString();
  if (text.size() != 4) value.Fail("expected a code of four characters");
  uint32_t number = 0;
  // The first character ends up in the highest byte, so "pnam" becomes 0x706E616D. The cast to an
  // unsigned byte keeps a character above 0x7F from being sign-extended over the bytes already
  // packed.
  for (const char c : text) number = number << 8 | static_cast<uint8_t>(c);
  return ScriptID(number);
}

class ScriptErrorReporter final : public CVXUnknown<IScriptErrorReporter> {
 public:
  using CVXUnknown::CVXUnknown;

  ErrorCode ReportMissingParameter(IScriptRequestData& request, ScriptID parameter) const override {
    request.NoteFaultyMember(parameter);
    return kScriptMissingParameterError;
  }
  ErrorCode ReportInvalidParameter(IScriptRequestData& request, ScriptID parameter, ErrorCode) const override {
    request.NoteFaultyMember(parameter);
    return kScriptInvalidParameterError;
  }
  ErrorCode ReportReadOnly(IScriptRequestData& request, ScriptID property) const override {
    request.NoteFaultyMember(property);
    return kScriptReadOnlyError;
  }
};

// Bound to the utils class, which is where Reporter() queries for it.
const ClassTable kErrorReporterClasses{{kUtilsClass, {Bind<ScriptErrorReporter>()}}};

struct LoadedDictionary {
  Dictionary dictionary;
  bool loaded = false;
};

}  // namespace

std::string CodeText(ScriptID code) {
  std::string text(4, ' ');
  // Undoes ParseCode: i = 0 shifts by 24 and takes the highest byte, i = 3 shifts by 0 and takes
  // the lowest.
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>(code.value >> (8 * (3 - i)) & 0xFF);
  return "'" + text + "'";
}

const Dictionary& Dictionary::Current() {
  auto& state = Host::Current().State<LoadedDictionary>();
  if (!state.loaded) {
    state.dictionary.Load(Host::Current().Options().resources.Child("scripting"));
    // Set only after Load returns. When Load throws, the flag stays false and the next call reads
    // the folder again.
    state.loaded = true;
  }
  return state.dictionary;
}

void Dictionary::Load(const TRFile& folder) {
  FileSystem& files = Host::Current().Files();
  const auto tables = files.List(folder);
  if (!tables)
    throw HostError("Cannot read the scripting dictionary in " + folder.Path() + ": " + files.LastFailure() + ".");
  for (const TRFile& file : *tables) {
    if (!file.Path().ends_with(".json")) continue;
    const JsonFile table(file);
    table.Root().ReadObject([this](JsonObject& object) {
      for (const auto& [key, section] : kSections) {
        const auto entries = object.Find(key);
        if (!entries) continue;
        for (const auto& [name, value] : entries->AsMap()) {
          const ScriptID code = ParseCode(value);
          // The same name in several tables adds to one set, whereas the reverse map below keeps
          // the first name it meets for a code and ignores later ones.
          codes_[{section, name}].insert(code);
          names_.emplace(std::pair(section, code), name);
        }
      }
    });
  }
}

const std::set<ScriptID>& Dictionary::Codes(Section section, const std::string& name) const {
  // Outlives the call, so a reference can be returned for an unknown name.
  static const std::set<ScriptID> kNone;
  const auto found = codes_.find({section, name});
  return found == codes_.end() ? kNone : found->second;
}

std::string Dictionary::NameOf(Section section, ScriptID code) const {
  const auto found = names_.find({section, code});
  return found == names_.end() ? CodeText(code) : found->second;
}

InterfacePtr<IScriptProvider> FindProvider(ScriptID owner, ScriptID member, ScriptRoute::Kind kind) {
  for (auto& provider : QueryProviders<IScriptProvider>(kScriptProviderService)) {
    for (const ScriptRoute& route : provider->GetRoutes()) {
      // Owner, member and kind must all match exactly, and the first provider with such a route
      // wins.
      if (route.owner == owner && route.member == member && route.kind == kind) return provider;
    }
  }
  return nullptr;
}

ScriptRequest::ScriptRequest(ScriptID member, Access access, ScriptInfo::RequestContext context)
    : member_(member), access_(access), context_(std::move(context)) {}

ErrorCode ScriptRequest::ReadParameter(ScriptID code, ScriptData& out) const {
  const auto found = parameters_.find(code);
  // A missing parameter leaves `out` untouched.
  if (found == parameters_.end()) return kScriptMissingParameterError;
  out = found->second;
  return kSuccess;
}

InterfacePtr<IScriptErrorReporter> Reporter() { return UtilsBoss::QueryUtils<IScriptErrorReporter>(); }

ErrorCode ReadFileParameter(IScriptRequestData& request, TRFile& file) {
  ScriptData value;
  if (const ErrorCode code = request.ReadParameter(kFileProperty, value); code != kSuccess) return code;
  // An empty file is refused even when GetFile succeeds. `code` is kSuccess then, but the reporter
  // ignores it and returns kScriptInvalidParameterError.
  if (const ErrorCode code = value.GetFile(file); code != kSuccess || file.IsEmpty()) {
    return Reporter()->ReportInvalidParameter(request, kFileProperty, code);
  }
  return kSuccess;
}

}  // namespace host::script

void CScript::SetObjectType(ScriptID type, const ScriptInfo::RequestContext&) {
  PreDirty(this);
  type_ = type;
}

ScriptLocator CScript::GetScriptObject(const ScriptInfo::RequestContext& context) const {
  return {ScriptData(static_cast<int32_t>(UIDOf(this).value)), GetObjectType(context), kFormID};
}

bool CScript::HasBeenDeleted(const ScriptInfo::RequestContext&) const {
  const UIDRef ref = GetUIDRef(this);
  // An object without a valid reference counts as not deleted; otherwise it is deleted once its
  // database no longer holds its UID.
  return ref.IsValid() && !ref.GetDataBase()->Holds(ref.GetUID());
}

void CScript::ReadWrite(IVXStream& stream) {
  auto type = static_cast<int32_t>(type_.value);
  stream.TransferInt32(type);
  type_ = ScriptID(static_cast<uint32_t>(type));
}

int32_t RepresentScriptProvider::GetNumObjects(IScriptRequestData& request, IScript& parent) {
  ScriptList all;
  // A failed listing counts as 0, so callers cannot tell it from an empty collection.
  return AppendAllObjects(request, parent, all) == kSuccess ? static_cast<int32_t>(all.size()) : 0;
}

ErrorCode RepresentScriptProvider::AppendNthObject(IScriptRequestData& request, IScript& parent, int32_t n,
                                                   ScriptList& out) {
  ScriptList all;
  if (const ErrorCode code = AppendAllObjects(request, parent, all); code != kSuccess) return code;
  // Counts from zero, and negative numbers do not count from the end. `out` gains nothing on
  // failure.
  if (n < 0 || n >= static_cast<int32_t>(all.size())) return kScriptNotFoundError;
  out.push_back(all[n]);
  return kSuccess;
}

int32_t RepresentScriptProvider::GetObjectIndex(IScriptRequestData& request, IScript& parent, const IScript& object) {
  ScriptList all;
  if (AppendAllObjects(request, parent, all) != kSuccess) return -1;
  const ScriptLocator wanted = object.GetScriptObject(request.GetContext());
  for (size_t i = 0; i < all.size(); ++i) {
    // Compares locators, not pointers, so two script objects for the same thing match. Nil entries
    // are skipped but still take up an index.
    if (all[i] && all[i]->GetScriptObject(request.GetContext()) == wanted) return static_cast<int32_t>(i);
  }
  return -1;
}
