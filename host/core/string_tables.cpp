/*
 * Loads the text tables from the resources, looks texts up in them and holds the standing error
 * code. Strings of all files share one map, while error texts are kept by table name and code, so
 * two tables may use the same code. ErrorText asks the registered error string services first,
 * then the host's own table, and ends with a general message.
 */
#include "host/core/string_tables.h"

#include "host/api/host_ids.h"
#include "host/core/file_system.h"
#include "host/core/host.h"

namespace host {
namespace {

constexpr std::string_view kEnding = ".json";

std::vector<TRFile> TablesIn(const TRFile& folder) {
  FileSystem& files = Host::Current().Files();
  auto tables = files.List(folder);
  if (!tables) throw HostError("Cannot read the resources in " + folder.Path() + ": " + files.LastFailure() + ".");
  std::erase_if(*tables, [](const TRFile& file) { return !file.Path().ends_with(kEnding); });
  // The move is needed: the dereferenced result is no local variable, so a plain return would copy
  // the list.
  return std::move(*tables);
}

class ErrorStringProvider final : public CServiceProvider {
 public:
  explicit ErrorStringProvider(IBossIdentity* boss) : CServiceProvider(boss, "ErrorStrings", kErrorStringService) {}
};

const Implementation<ErrorStringProvider> kErrorStringProviderFactory{kErrorStringProviderImpl};

// One code for the whole program, not one for each Host. It stands until it is set again; reading
// it does not clear it.
ErrorCode standing_code = kSuccess;

}  // namespace

void StringTables::Load(const TRFile& resources) {
  for (const TRFile& file : TablesIn(resources.Child("strings"))) {
    const JsonFile table(file);
    for (const auto& [key, value] : table.Root().AsMap()) {
      const WideString text(value.AsString());
      // When the key exists, emplace keeps the earlier text and returns its entry, so the
      // comparison passes for a repeated equal text and fails for a different one.
      if (texts_.emplace(WideString(key), text).first->second != text) value.Fail("another table has another text");
    }
  }
  for (const TRFile& file : TablesIn(resources.Child("errors"))) {
    std::string name = FileUtils::GetFileName(file).Utf8();
    // "host.json" becomes "host". The subtraction cannot underflow, as TablesIn keeps only files
    // with this ending.
    name.resize(name.size() - kEnding.size());
    const JsonFile table(file);
    for (const auto& [code, value] : table.Root().AsMap()) {
      // The code stays the text of the JSON key, and FindError looks for std::to_string of the
      // number. A key therefore has to be in plain decimal form: "7" is found for 7, "07" is not.
      ErrorTexts& texts = errors_[{name, code}];
      value.ReadObject([&texts](JsonObject& object) {
        texts.text = WideString(object.Require("text").AsString());
        if (const auto found = object.Find("description")) texts.description = WideString(found->AsString());
      });
    }
  }
}

// The pointer leads into the map and stays valid as entries are added; null means an unknown key.
const WideString* StringTables::Find(const WideString& key) const {
  const auto found = texts_.find(key);
  return found == texts_.end() ? nullptr : &found->second;
}

StringTables::ErrorTexts StringTables::FindError(const std::string& table, ErrorCode code) const {
  const auto found = errors_.find({table, std::to_string(code)});
  return found == errors_.end() ? ErrorTexts() : found->second;
}

std::string ErrorText(ErrorCode code) {
  for (const auto& service : QueryProviders<IErrorStringService>(kErrorStringService)) {
    // The first service that knows the code decides, even if others know it too.
    if (service->HasUserErrorString(code)) return service->GetUserErrorString(code).Utf8();
  }
  const WideString text = Host::Current().Strings().FindError("host", code).text;
  return text.empty() ? Translated("kUnknownErrorCode", {NumberText(code)}).Utf8() : text.Utf8();
}

}  // namespace host

void ErrorUtils::VXSetGlobalErrorCode(ErrorCode code) { host::standing_code = code; }

ErrorCode ErrorUtils::StandingCode() { return host::standing_code; }

// Plug-in 12 with table 3 reads the texts of errors/12-3.json.
CErrorStringService::CErrorStringService(IBossIdentity* boss, PluginID plug_in, int32_t table)
    : CVXUnknown(boss), table_(std::to_string(plug_in.value) + "-" + std::to_string(table)) {}

VXString CErrorStringService::GetUserErrorString(ErrorCode code) const {
  return VXString(host::Host::Current().Strings().FindError(table_, code).text);
}

VXString CErrorStringService::GetUserErrorDescription(ErrorCode code) const {
  return VXString(host::Host::Current().Strings().FindError(table_, code).description);
}
