#include "package/folders.h"

#include <algorithm>

const VXString CW7SPPackage::k_LinkSubfolder("Links");
const VXString CW7SPPackage::k_FontSubfolder("Document fonts");
const VXString CW7SPPackage::k_ProfileSubfolder("Output Profiles");
const VXString CW7SPPackageBook::k_LinkSubfolder("Links");
const VXString CW7SPPackageBook::k_FontSubfolder("Document fonts");
const VXString CW7SPPackageBook::k_ProfileSubfolder("Output Profiles");

namespace package {
namespace {

TRFile ChildOf(const TRFile& folder, const WideString& name) {
  TRFile child = folder;
  FileUtils::AppendPath(child, VXString(name));
  return child;
}

// Empties the folder, subfolders included, and removes it; without contents only an empty folder goes.
void DeleteFolder(const TRFile& folder, bool with_contents) {
  if (with_contents) {
    MDirectoryUtility walk;
    walk.AddPath(folder);
    std::vector<TRFile> entries;
    for (auto entry = walk.First(); entry; entry = walk.Next()) entries.push_back(*entry);
    for (const TRFile& entry : entries) {
      if (FileUtils::IsDirectory(entry) && !FileUtils::IsLink(entry)) {
        DeleteFolder(entry, true);
      } else {
        MFileUtility(entry).DeleteFile();
      }
    }
  }
  MFileUtility(folder).DeleteFile();
}

}  // namespace

WideString SubfolderName(Subfolder subfolder) {
  static const auto kNames = [] {
    std::array<WideString, 3> names;
    names[0] = VXString(CW7SPPackage::k_FontSubfolder).Translate().Wide();
    names[1] = VXString(CW7SPPackage::k_LinkSubfolder).Translate().Wide();
    names[2] = VXString(CW7SPPackage::k_ProfileSubfolder).Translate().Wide();
    return names;
  }();
  return kNames[static_cast<size_t>(subfolder)];
}

VXString SettleInstructionsFileName(const VXString& recorded, const VXString& own_name,
                                    const std::vector<VXString>& taken) {
  constexpr int32_t kLongestName = 1023;
  VXString name = recorded;
  name.SetTranslatable(false);
  // A recorded name is a name, never a path: none leads out of the package folder or replaces a file elsewhere.
  for (int32_t i = name.WCharLength() - 1; i >= 0; --i) {
    if (name.GetWChar(i) == U'/') {
      name.EraseAt(0, i + 1);
      break;
    }
  }
  if (name.IsNull() || name == VXString::FromUtf8(".") || name == VXString::FromUtf8("..")) {
    name = VXString("Instructions.txt").Translate();
  }
  if (name.Compare(own_name) == 0) {
    if (const int32_t dot = name.Find('.'); dot >= 0) name.EraseAt(dot, name.WCharLength() - dot);
    name = name.WCharLength() + 7 > kLongestName ? VXString::FromUtf8("Instruction.txt") : name.Append(".txt");
  }
  if (std::find(taken.begin(), taken.end(), name) != taken.end()) name = VXString::FromUtf8("Instruction.txt");
  return name;
}

bool CopyFileViaTempName(const TRFile& source, const TRFile& folder, const VXString& name) {
  if (!FileUtils::DoesFileExist(source)) return false;
  MFileUtility temporary(ChildOf(folder, WideString("tmp")));
  temporary.SetUniqueName();
  if (!FileUtils::CopyFile(source, temporary.GetSysFile())) return false;
  const auto reference = corvel::zfs::MacFileUtils::ZFileToFSRef(temporary.GetSysFile());
  if (reference && FSRenameUnicode(*reference, name.Wide())) return true;
  temporary.DeleteFile();
  return false;
}

namespace {

// A link is never a folder here, so that nothing is copied, written or cleaned up through it.
bool IsOtherThanFolder(const TRFile& path) {
  return FileUtils::IsLink(path) || (FileUtils::DoesFileExist(path) && !FileUtils::IsDirectory(path));
}

}  // namespace

bool PackageFolders::Prepare() {
  // What stands at the path is the user's, even a plain file: the user names another folder, as after the
  // application's question answered Cancel.
  if (IsOtherThanFolder(folder_)) return false;
  if (!FileUtils::DoesFileExist(folder_)) {
    if (!FileUtils::MakeFolder(folder_)) return false;
    created_folder_ = true;
  } else if (FileUtils::IsWriteProtected(folder_)) {
    return false;
  }
  if (!PrepareSubfolder(Subfolder::kLinks, created_links_)) return false;
  return !with_fonts_ || PrepareSubfolder(Subfolder::kFonts, created_fonts_);
}

bool PackageFolders::PrepareSubfolder(Subfolder subfolder, bool& created) {
  const TRFile folder = ChildOf(folder_, SubfolderName(subfolder));
  if (FileUtils::IsLink(folder)) return false;
  if (!FileUtils::DoesFileExist(folder)) {
    if (!FileUtils::MakeFolder(folder)) return false;
    created = true;
  }
  // A plain file of that name is left alone; copying into it fails later.
  return !FileUtils::IsWriteProtected(folder);
}

std::optional<TRFile> PackageFolders::UsableSubfolder(Subfolder subfolder) const {
  TRFile folder = ChildOf(folder_, SubfolderName(subfolder));
  if (FileUtils::IsLink(folder) || !FileUtils::DoesFileExist(folder) || FileUtils::IsWriteProtected(folder)) {
    return std::nullopt;
  }
  return folder;
}

void PackageFolders::Cleanup(bool failed) {
  if (created_links_) DeleteFolder(ChildOf(folder_, SubfolderName(Subfolder::kLinks)), failed);
  if (created_fonts_) DeleteFolder(ChildOf(folder_, SubfolderName(Subfolder::kFonts)), failed);
  if (failed && created_folder_) DeleteFolder(folder_, true);
  created_folder_ = created_links_ = created_fonts_ = false;
}

}  // namespace package
