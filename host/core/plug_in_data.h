#pragma once

#include <optional>
#include <string>

#include "host/api/notifications.h"
#include "host/core/json.h"

namespace host {

class Database;

inline constexpr DataVersion kCurrentDataVersion{8, 15};

// The plug-in's persistent data as it stands in a workspace, document or book file:
//   "plugInData": {"version": [8, 15], "bytes": "<Base64>", "documentSettings": "<Base64>"}
// A document's settings are kept apart from the objects' state, and only where some implementation keeps them.
class PlugInData {
 public:
  static constexpr const char* kKey = "plugInData";
  static constexpr const char* kDocumentSettingsKey = "documentSettings";

  explicit PlugInData(const JsonValue& value);
  // The value under kKey, as JSON text.
  static std::string ToJson(const Database& database);

  DataVersion Version() const { return version_; }
  // Before the host's objects without a stored UID get theirs.
  void ReserveUIDsIn(Database& database) const;
  // After the host's objects were placed. Throws HostError for damaged data.
  void LoadInto(Database& database) const;

 private:
  JsonValue place_;
  DataVersion version_ = kCurrentDataVersion;
  std::string bytes_;
  std::optional<std::string> document_settings_;
};

}  // namespace host
