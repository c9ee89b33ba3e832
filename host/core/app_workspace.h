#pragma once

#include "host/api/notifications.h"
#include "host/core/database.h"

namespace host {

// The database of the application's workspace, kept as workspace.json in a folder.
class AppWorkspace final : public Database {
 public:
  AppWorkspace();

  UID WorkspaceUID() const override { return kRootUID; }

  // The version of what was stored there; none for a fresh workspace, as for an empty `folder`. Throws HostError for a
  // folder that is damaged or could not be saved to.
  std::optional<DataVersion> Load(const TRFile& folder);
  void Save(const TRFile& folder);
};

}  // namespace host
