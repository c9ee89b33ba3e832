// The layout of a package folder, and the folders that one run prepares and cleans up again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/api/files.h"

namespace package {

enum class Subfolder { kFonts, kLinks, kProfiles };

// The translated name of a subfolder of the package folder.
WideString SubfolderName(Subfolder subfolder);

// The name under which the instructions file stands in the package folder: only the last path element of the
// recorded name, the default name when that is empty, "." or "..", and "Instruction.txt" when it would take the
// name of a file that the package holds already.
std::string SettleInstructionsFileName(const std::string& recorded, const std::vector<std::string>& taken);

// Prepares the package folder and its subfolders for one run, and removes afterwards only what the run itself made:
// a folder that existed before keeps its files, whatever happens to the run.
class PackageFolders {
 public:
  // `protected_files` are never deleted to make room for the folder: the document or book being packaged.
  PackageFolders(TRFile folder, bool with_fonts, std::vector<TRFile> protected_files)
      : folder_(std::move(folder)), with_fonts_(with_fonts), protected_files_(std::move(protected_files)) {}

  // False when a folder cannot be made or is read-only.
  bool Prepare();
  // None when the subfolder is absent or read-only.
  std::optional<TRFile> UsableSubfolder(Subfolder subfolder) const;
  // After a failed run every folder that the run made is gone with its contents; after a successful one only the
  // empty subfolders that it made.
  void Cleanup(bool failed);

 private:
  bool PrepareSubfolder(Subfolder subfolder, bool& created);

  TRFile folder_;
  bool with_fonts_;
  std::vector<TRFile> protected_files_;
  bool created_folder_ = false;
  bool created_links_ = false;
  bool created_fonts_ = false;
};

}  // namespace package
