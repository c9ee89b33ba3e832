/*
 * Keeps the workspace database as JSON in one file of a folder and reads it back. Load tests that
 * the folder could be saved to before it reads anything; Save makes the folder if needed and
 * replaces the file, and both report failure as HostError.
 */
#include "host/core/app_workspace.h"

#include <unistd.h>

#include "host/api/host_ids.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/plug_in_data.h"

namespace host {
namespace {

TRFile DataFile(const TRFile& folder) { return folder.Child("workspace.json"); }

[[noreturn]] void FailToKeep(const TRFile& folder, const std::string& reason) {
  throw HostError("Cannot keep the workspace in " + folder.Path() + ": " + reason + ".");
}

// Asks for the process's own right to write as well as for the protection of the file.
bool IsWritable(const TRFile& file) {
  return !FileUtils::IsWriteProtected(file) && access(file.Path().c_str(), W_OK) == 0;
}

// Found out before the work is done, not when it is too late to keep it.
void RequireWritable(const TRFile& folder) {
  // For a folder that does not exist yet the parent must be writable, since Save will make the
  // folder in it.
  const TRFile existing = FileSystem::IsTaken(folder) ? folder : folder.Parent();
  if (!FileUtils::IsDirectory(existing)) FailToKeep(folder, existing.Path() + " is not a folder");
  for (const TRFile& file : {existing, DataFile(folder)}) {
    if (FileSystem::IsTaken(file) && !IsWritable(file)) FailToKeep(folder, file.Path() + " is write-protected");
  }
}

}  // namespace

AppWorkspace::AppWorkspace() : Database(kAppWorkspaceClass) {}

std::optional<DataVersion> AppWorkspace::Load(const TRFile& folder) {
  if (folder.IsEmpty()) return std::nullopt;
  RequireWritable(folder);
  // A folder without the file counts as fresh, not as damaged.
  if (!FileSystem::IsTaken(DataFile(folder))) return std::nullopt;

  std::optional<DataVersion> version;
  JsonFile(DataFile(folder)).Root().ReadObject([&](JsonObject& object) {
    const PlugInData data(object.Require(PlugInData::kKey));
    data.LoadInto(*this);
    version = data.Version();
  });
  return version;
}

void AppWorkspace::Save(const TRFile& folder) {
  FileSystem& files = Host::Current().Files();
  // Noted before the folder is made, so that a failed save removes only a folder that this call
  // made.
  const bool is_new = !FileSystem::IsTaken(folder);
  if (is_new && !files.MakeFolder(folder)) FailToKeep(folder, files.LastFailure());
  // Written under the same key that Load requires.
  const std::string text = std::string("{\"") + PlugInData::kKey + "\": " + PlugInData::ToJson(*this) + "}\n";
  if (files.Replace(DataFile(folder), text)) return;
  // Taken before Remove, which could leave a failure of its own.
  const std::string reason = files.LastFailure();
  if (is_new) files.Remove(folder);
  FailToKeep(folder, reason);
}

}  // namespace host
