#include "package/folders.h"

#include <algorithm>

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
      if (FileUtils::IsDirectory(entry)) {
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
    names[0] = WideString(VXString("Document fonts").Translate().Utf8());
    names[1] = WideString(VXString("Links").Translate().Utf8());
    names[2] = WideString(VXString("Output Profiles").Translate().Utf8());
    return names;
  }();
  return kNames[static_cast<size_t>(subfolder)];
}

std::string SettleInstructionsFileName(const std::string& recorded, const std::vector<std::string>& taken) {
  constexpr std::string_view kDefault = "Instructions.txt";
  constexpr std::string_view kFallback = "Instruction.txt";
  const size_t slash = recorded.find_last_of('/');
  std::string name = slash == std::string::npos ? recorded : recorded.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") name = kDefault;
  if (std::find(taken.begin(), taken.end(), name) != taken.end()) name = kFallback;
  return name;
}

bool PackageFolders::Prepare() {
  if (FileUtils::DoesFileExist(folder_) && !FileUtils::IsDirectory(folder_)) {
    const bool is_protected = std::any_of(protected_files_.begin(), protected_files_.end(),
                                          [&](const TRFile& file) { return folder_.IsSameFile(file); });
    if (is_protected || !MFileUtility(folder_).DeleteFile() || FileUtils::DoesFileExist(folder_)) return false;
  }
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
  if (!FileUtils::DoesFileExist(folder)) {
    if (!FileUtils::MakeFolder(folder)) return false;
    created = true;
  }
  // A plain file of that name is left alone; copying into it fails later.
  return !FileUtils::IsWriteProtected(folder);
}

std::optional<TRFile> PackageFolders::UsableSubfolder(Subfolder subfolder) const {
  TRFile folder = ChildOf(folder_, SubfolderName(subfolder));
  if (!FileUtils::DoesFileExist(folder) || FileUtils::IsWriteProtected(folder)) return std::nullopt;
  return folder;
}

void PackageFolders::Cleanup(bool failed) {
  if (created_links_) DeleteFolder(ChildOf(folder_, SubfolderName(Subfolder::kLinks)), failed);
  if (created_fonts_) DeleteFolder(ChildOf(folder_, SubfolderName(Subfolder::kFonts)), failed);
  if (failed && created_folder_) DeleteFolder(folder_, true);
  created_folder_ = created_links_ = created_fonts_ = false;
}

}  // namespace package
