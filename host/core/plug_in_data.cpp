/*
 * Turns the plug-in's stored data from JSON into bytes and back, and passes the bytes to the
 * Database. The constructor only checks the form and decodes; damage inside the bytes shows in
 * LoadInto, which comes after ReserveUIDsIn, once the host's objects are placed. Because place_
 * points into the JsonFile, that file must live until LoadInto is done.
 */
#include "host/core/plug_in_data.h"

#include "host/core/database.h"

namespace host {

PlugInData::PlugInData(const JsonValue& value) : place_(value) {
  value.ReadObject([this](JsonObject& object) {
    const JsonValue version = object.Require("version");
    const std::vector<JsonValue> numbers = version.AsArray();
    if (numbers.size() != 2) version.Fail("expected a major and a minor number");
    version_ = {static_cast<int32_t>(numbers[0].AsInteger(0, INT32_MAX)),
                static_cast<int32_t>(numbers[1].AsInteger(0, INT32_MAX))};
    bytes_ = object.Require("bytes").AsBytes();
    if (const auto settings = object.Find(kDocumentSettingsKey)) document_settings_ = settings->AsBytes();
  });
}

std::string PlugInData::ToJson(const Database& database) {
  // Put together without escaping, which Base64 text does not need; empty settings leave their key
  // out.
  std::string json = "{\"version\": [" + std::to_string(kCurrentDataVersion.major) + ", " +
                     std::to_string(kCurrentDataVersion.minor) + R"(], "bytes": ")" +
                     ToBase64(database.SavePlugInData()) + "\"";
  if (const std::string settings = database.SaveDocumentSettings(); !settings.empty()) {
    json.append(", \"").append(kDocumentSettingsKey).append("\": \"").append(ToBase64(settings)).append("\"");
  }
  return json + "}";
}

void PlugInData::ReserveUIDsIn(Database& database) const { database.ReservePlugInUIDs(bytes_); }

void PlugInData::LoadInto(Database& database) const {
  if (!database.LoadPlugInData(bytes_)) place_.Fail("the stored preflight data is damaged");
  // Settings that were left out are no damage; they are just not loaded.
  if (document_settings_ && !database.LoadDocumentSettings(*document_settings_)) {
    place_.Fail("the stored preflight settings are damaged");
  }
}

}  // namespace host
