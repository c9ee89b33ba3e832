// The layout of a package folder, and the folders that one run prepares and cleans up again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/api/files.h"
#include "host/api/vx_string.h"

// The names of a package folder's subfolders, which the library exports under the names of the two package runs for
// other plug-ins to find: translatable texts, made when the library loads. The runs derive from these.
class CW7SPPackage {
 public:
  static const VXString k_LinkSubfolder;
  static const VXString k_FontSubfolder;
  static const VXString k_ProfileSubfolder;

 protected:
  ~CW7SPPackage() = default;
};

class CW7SPPackageBook {
 public:
  static const VXString k_LinkSubfolder;
  static const VXString k_FontSubfolder;
  static const VXString k_ProfileSubfolder;

 protected:
  ~CW7SPPackageBook() = default;
};

namespace package {

enum class Subfolder { kFonts, kLinks, kProfiles };

// The translated name of a subfolder of the package folder.
WideString SubfolderName(Subfolder subfolder);

// The name under which the instructions file stands in the package folder. Of the recorded name only the last path
// element counts, and the default name stands for an empty one, "." or "..". A name equal to the document's or
// book's own name loses its extension and gets ".txt". One that would still take the name of a file that the
// package holds (`taken`: the document or book copy and, for a book, its document copies) becomes
// "Instruction.txt".
VXString SettleInstructionsFileName(const VXString& recorded, const VXString& own_name,
                                    const std::vector<VXString>& taken);

// Copies the file into the folder under a temporary name and then renames it, so that the name stands only for a
// whole copy; a name that is taken fails the copy. No temporary file is left behind.
bool CopyFileViaTempName(const TRFile& source, const TRFile& folder, const VXString& name);

// Prepares the package folder and its subfolders for one run, and removes afterwards only what the run itself made:
// a folder that existed before keeps its files, whatever happens to the run.
class PackageFolders {
 public:
  PackageFolders(TRFile folder, bool with_fonts) : folder_(std::move(folder)), with_fonts_(with_fonts) {}

  // False when a folder cannot be made or is read-only, and when its path or a subfolder's names something that is
  // not a folder of its own: a file, a device or a link, even to a folder. Nothing of that is deleted or followed.
  bool Prepare();
  // None when the subfolder is absent, read-only or a link.
  std::optional<TRFile> UsableSubfolder(Subfolder subfolder) const;
  // After a failed run every folder that the run made is gone with its contents; after a successful one only the
  // empty subfolders that it made.
  void Cleanup(bool failed);

 private:
  bool PrepareSubfolder(Subfolder subfolder, bool& created);

  TRFile folder_;
  bool with_fonts_;
  bool created_folder_ = false;
  bool created_links_ = false;
  bool created_fonts_ = false;
};

}  // namespace package
