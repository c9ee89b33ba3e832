/*
 * Gives the plug-in its view of files: path text becomes a normalized TRFile, and the small
 * utilities, URI conversion and link search build on that. Questions about a file go through the
 * static FileSystem::Inspect or IsTaken and need no session, while copying, renaming, removing,
 * listing and making folders go through the running host's FileSystem. An empty TRFile stands for
 * no file; Parent, Child and CanonicalPath pass it on as empty instead of failing. A missing file
 * mostly shows as false, zero or none, not as an error.
 */
#include "host/api/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

#include "host/api/host_ids.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/core/host.h"

namespace {

namespace fs = std::filesystem;
using host::FileSystem;

// Needs a running Host, since Current() dereferences a pointer that is null outside a session.
FileSystem& Files() { return host::Host::Current().Files(); }

// "/a/b.txt" gives "b.txt", and the root gives an empty name.
std::string NameOf(const TRFile& file) { return file.Path().substr(file.Path().rfind('/') + 1); }

// Whether the link leads, by way of any number of links, to a file that the program holds open, as /dev/stdout leads
// to its standard output: the system names those in its process file system.
bool LeadsToOpenFile(const TRFile& link) {
  // Links that lead in a circle would keep the loop going for ever; after this many the answer is
  // no.
  constexpr int kMostLinksFollowed = 40;
  std::error_code error;
  fs::path path = link.Path();
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    if (!fs::is_symlink(fs::symlink_status(path, error))) return false;
    // Only the folder is resolved, never the last element: resolving /dev/stdout whole would step
    // past the entry looked for. It links to /proc/self/fd/1, whose folder resolves to something
    // like /proc/1234/fd, and "/proc/1234/fd/1" then matches on the second pass.
    const fs::path folder = fs::canonical(fs::absolute(path, error).parent_path(), error);
    if (error) return false;
    const std::string where = (folder / path.filename()).string();
    if (where.starts_with("/proc/") && where.find("/fd/") != std::string::npos) return true;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return false;
    // A relative target counts from the folder that holds the link, not from the working
    // directory.
    path = target.is_absolute() ? target : folder / target;
  }
  return false;
}

// Out-of-range values stick to the nearest end instead of wrapping: a time before 1970 becomes 0,
// and a size of 4 GiB or more becomes 4294967295.
uint32_t Clamped(int64_t value) { return std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()); }

class UriConversion final : public CVXUnknown<IUriConversion> {
 public:
  using CVXUnknown::CVXUnknown;

  // A URI of another scheme gives an empty file. So does one with "%00" in it, because the TRFile
  // constructor refuses a NUL.
  TRFile FileOf(const URI& uri) const override {
    const std::string& text = uri.Text();
    if (!text.starts_with(kScheme)) return {};
    std::string path;
    for (size_t i = kScheme.size(); i < text.size(); ++i) {
      uint8_t escaped = 0;
      const char* digits = text.data() + i + 1;
      // An escape counts only when both characters after the percent sign exist and are
      // hexadecimal, which the end pointer proves. "%20" becomes a space, while "%2G" or a "%" at
      // the very end stays as written.
      if (text[i] == '%' && i + 2 < text.size() && std::from_chars(digits, digits + 2, escaped, 16).ptr == digits + 2) {
        path += static_cast<char>(escaped);
        i += 2;
      } else {
        path += text[i];
      }
    }
    return TRFile(path);
  }

  URI UriOf(const TRFile& file) const override {
    if (file.IsEmpty()) return {};
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text(kScheme);
    for (const unsigned char c : file.Path()) {
      // The test against 0x80 sends every byte of a multi-byte UTF-8 character to the escapes,
      // whatever the locale calls a letter: "é" is C3 A9 and becomes "%C3%A9".
      if ((c < 0x80 && std::isalnum(c)) || c == '/' || c == '.' || c == '-' || c == '_') {
        text += static_cast<char>(c);
      } else {
        text += {'%', kDigits[c >> 4], kDigits[c & 0xF]};
      }
    }
    return URI(text);
  }

 private:
  static constexpr std::string_view kScheme = "file://";
};

class MovedFileFinder final : public CVXUnknown<IMovedFileFinder> {
 public:
  using CVXUnknown::CVXUnknown;

  // Searches by name alone, first beside the document and then in its "Links" folder. For the
  // document /new/doc and the link /old/pic.tif it tries /new/pic.tif, then /new/Links/pic.tif. A
  // folder of that name is passed over.
  std::optional<TRFile> FindCandidate(const TRFile& document, const TRFile& link) const override {
    if (document.IsEmpty() || link.IsEmpty()) return std::nullopt;
    for (const TRFile& folder : {document.Parent(), document.Parent().Child("Links")}) {
      TRFile candidate(folder.Path() + "/" + NameOf(link));
      if (const auto facts = FileSystem::Inspect(candidate); facts && facts->is_regular) return candidate;
    }
    return std::nullopt;
  }
};

const ClassTable kFileClasses{{kUtilsClass, {host::Bind<UriConversion>(), host::Bind<MovedFileFinder>()}}};

}  // namespace

// Path() is either empty or absolute, with no doubled slash, no "." element and no slash at the
// end except for the root: "/a//b/./c/" becomes "/a/b/c". Other methods lean on this when they
// search for the last slash.
TRFile::TRFile(std::string_view utf8_path) {
  // The system would cut the path at a NUL, and so reach another file than the one named.
  if (utf8_path.empty() || utf8_path.find('\0') != std::string_view::npos) return;
  std::error_code ignored;
  const std::string whole =
      utf8_path.starts_with('/') ? std::string(utf8_path) : fs::absolute(utf8_path, ignored).native();
  // ".." stays, since behind a link it does not mean the element before it.
  for (size_t start = 0; start < whole.size();) {
    // The last element has no slash after it; find then answers npos, which min turns into the end
    // of the text.
    const size_t end = std::min(whole.find('/', start), whole.size());
    const std::string_view element(whole.data() + start, end - start);
    if (!element.empty() && element != ".") (path_ += '/') += element;
    start = end + 1;
  }
  if (path_.empty()) path_ = "/";
}

TRFile TRFile::Parent() const {
  if (IsEmpty()) return {};
  // Cutting "/a/.." at its last slash would give "/a", which is not its parent, so another ".." is
  // added instead. The root is its own parent. The slash left at the end of "/a/" is dropped by
  // the constructor.
  return TRFile(path_.ends_with("/..") ? path_ + "/.." : path_.substr(0, path_.rfind('/') + 1));
}

// The name becomes exactly one element, so the result cannot lie outside the folder: "a/b" turns
// into "a_b" and ".." into "__". An empty name gives the folder itself.
TRFile TRFile::Child(const WideString& name) const {
  if (IsEmpty()) return {};
  std::string element = name.Utf8();
  std::ranges::replace_if(
      element, [](char c) { return c == '/' || c == '\0'; }, '_');
  if (element == "." || element == "..") std::ranges::fill(element, '_');
  return TRFile(path_ + "/" + element);
}

// Works for a file that does not exist yet: links are resolved in the part that exists and the
// rest is appended. On an error the path is answered unresolved.
std::string TRFile::CanonicalPath() const {
  if (IsEmpty()) return {};
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(path_, error);
  return error ? path_ : TRFile(canonical.native()).path_;
}

bool TRFile::operator==(const TRFile& other) const {
  // Equal text settles it without touching the disk. Otherwise links are resolved, so the answer
  // can change when the disk does.
  return path_ == other.path_ || CanonicalPath() == other.CanonicalPath();
}

// Compares what is on disk instead of paths. Both must exist, so a missing file is not the same
// even as itself.
bool TRFile::IsSameFile(const TRFile& other) const {
  const auto mine = FileSystem::Inspect(*this);
  const auto theirs = FileSystem::Inspect(other);
  return mine && theirs && mine->identity == theirs->identity;
}

namespace corvel::zfs {

bool ZFile::Exists() const { return FileUtils::DoesFileExist(file_); }

bool ZFile::IsFolder() const { return FileUtils::IsDirectory(file_); }

// On failure file_ stays as it was.
bool ZFile::ResolveAlias() {
  if (!Exists()) return false;
  file_ = TRFile(file_.CanonicalPath());
  return true;
}

bool ZFile::Erase() const { return Files().Remove(file_); }

std::optional<FSRef> MacFileUtils::ZFileToFSRef(const ZFile& file) {
  if (!file.Exists()) return std::nullopt;
  return FSRef{file};
}

}  // namespace corvel::zfs

namespace FileUtils {

void AppendPath(TRFile& folder, const VXString& name) { folder = folder.Child(name.Wide()); }

bool CopyFile(const TRFile& source, const TRFile& target) { return Files().Copy(source, target); }

bool DoesFileExist(const TRFile& file) { return FileSystem::Inspect(file).has_value(); }

bool IsDirectory(const TRFile& file) { return FileSystem::Inspect(file).value_or(host::FileFacts()).is_folder; }

bool IsRegularFile(const TRFile& file) { return FileSystem::Inspect(file).value_or(host::FileFacts()).is_regular; }

// Looks at the name itself with lstat, where Inspect would follow the link. A dangling link is
// therefore a link here although DoesFileExist denies it.
bool IsLink(const TRFile& file) {
  struct stat status {};
  return lstat(file.Path().c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

VXString GetFileName(const TRFile& file) { return VXString::FromUtf8(NameOf(file)); }

uint32_t GetFileSize(const TRFile& file) {
  return Clamped(static_cast<int64_t>(FileSystem::Inspect(file).value_or(host::FileFacts()).size));
}

VXString TRFileToVXString(const TRFile& file) { return VXString::FromUtf8(file.Path()); }

TRFile GetAppFolder() {
  const host::HostOptions& options = host::Host::Current().Options();
  return options.workspace.IsEmpty() ? options.resources : options.workspace;
}

bool MakeFolder(const TRFile& folder) { return Files().MakeFolder(folder); }

bool IsWriteProtected(const TRFile& file) {
  return FileSystem::Inspect(file).value_or(host::FileFacts()).is_write_protected;
}

// A device, a pipe or a link to a file the program holds open is written in place. That link is
// tested before regularity, because standard output may well be redirected to a regular file.
// Everything else needs a folder that exists and is not write-protected, and a target that is
// either missing or a regular file without protection. A folder, or a link to a device, is
// refused.
WritePlace WritePlaceOf(const TRFile& file) {
  const auto facts = FileSystem::Inspect(file);
  if (facts && !facts->is_folder && (IsLink(file) ? LeadsToOpenFile(file) : !facts->is_regular)) {
    return WritePlace::kInPlace;
  }
  const auto folder = FileSystem::Inspect(file.Parent());
  if ((facts && (!facts->is_regular || facts->is_write_protected)) || !folder || !folder->is_folder ||
      folder->is_write_protected) {
    return WritePlace::kRefused;
  }
  return WritePlace::kNewFile;
}

}  // namespace FileUtils

bool MFileUtility::FileExists() const { return FileUtils::DoesFileExist(file_); }

bool MFileUtility::DeleteFile() const { return Files().Remove(file_); }

// The number goes after the whole path, extension included, and replaces the previous try:
// "a.txt", "a.txt1", "a.txt2". IsTaken also counts dangling links. Nothing is created to hold the
// name.
void MFileUtility::SetUniqueName() {
  const std::string stem = file_.Path();
  for (int number = 1; FileSystem::IsTaken(file_); ++number) file_ = TRFile(stem + std::to_string(number));
}

uint32_t MFileUtility::GetCreationDate() const {
  return Clamped(FileSystem::Inspect(file_).value_or(host::FileFacts()).created);
}

uint32_t MFileUtility::GetModificationDate() const {
  return Clamped(FileSystem::Inspect(file_).value_or(host::FileFacts()).modified);
}

// Answers without the dot and in lower case: "a.tar.GZ" gives "gz", and a name without a dot gives
// an empty string.
VXString MFileUtility::GetExtension() const {
  const std::string name = NameOf(file_);
  const size_t dot = name.rfind('.');
  VXString extension = VXString::FromUtf8(dot == std::string::npos ? "" : name.substr(dot + 1));
  extension.ToLower();
  return extension;
}

// Lists the next folder only when the entries of the last one are used up. The loop goes on past
// folders that are empty or cannot be listed.
std::optional<TRFile> MDirectoryUtility::Next() {
  while (entries_.empty() && !folders_.empty()) {
    const TRFile folder = std::move(folders_.front());
    folders_.pop_front();
    // The canonical path identifies a folder, so one that is queued twice or reached through a
    // link is listed once, and circular links cannot repeat it.
    if (!listed_.insert(folder.CanonicalPath()).second) continue;
    if (const auto entries = Files().List(folder)) entries_.assign(entries->begin(), entries->end());
  }
  if (entries_.empty()) return std::nullopt;
  TRFile entry = std::move(entries_.front());
  entries_.pop_front();
  return entry;
}

N4Vector<uint32_t> FileTypeRegistry::GetAllFileType(Entry) { return {}; }

N4Vector<VXString> FileTypeRegistry::GetAllFileExtension(Entry) { return {VXString::FromUtf8("pfprofile")}; }

// The file stays in its folder, since Child turns any slash in the name into "_". The reference
// keeps the old path afterwards.
bool FSRenameUnicode(const FSRef& reference, const WideString& name) {
  return Files().Rename(reference.file, reference.file.Parent().Child(name));
}

void LSOpenFSRef(const FSRef& reference) { host::Host::Current().UI().OpenFile(reference.file); }
