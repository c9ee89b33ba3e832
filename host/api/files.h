// Files and folders.
#pragma once

#include <deque>
#include <set>

#include "host/api/stream.h"
#include "host/api/vx_string.h"

// Names a file or folder that need not exist; empty by default.
class TRFile {
 public:
  TRFile() = default;
  // A relative path is taken from the working directory.
  explicit TRFile(std::string_view utf8_path);

  const std::string& Path() const { return path_; }
  bool IsEmpty() const { return path_.empty(); }
  TRFile Parent() const;
  // The entry `name` of this folder. A name is one path element: none leads out of the folder.
  TRFile Child(const WideString& name) const;

  // With links and ".." resolved: equal for equal files, and so the key of an index.
  std::string CanonicalPath() const;
  bool operator==(const TRFile& other) const;
  // Whether both exist and are one file, under whatever names.
  bool IsSameFile(const TRFile& other) const;

 private:
  std::string path_;
};

namespace corvel::zfs {

using ZString = WideString;

class ZFile {
 public:
  ZFile() = default;
  ZFile(TRFile file) : file_(std::move(file)) {}
  operator const TRFile&() const { return file_; }

  void AppendName(const ZString& name) { file_ = file_.Child(name); }
  // The same for all names of one file.
  ZString GetPath() const { return ZString(file_.CanonicalPath()); }
  bool HasPath() const { return !file_.IsEmpty(); }
  bool Exists() const;
  bool IsFolder() const;
  // Follows a link; also true for an ordinary file or folder that exists.
  bool ResolveAlias();
  // Removes a file or an empty folder.
  bool Erase() const;

 private:
  TRFile file_;
};

}  // namespace corvel::zfs

// Names a linked file or a web address.
class URI {
 public:
  URI() = default;
  explicit URI(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }
  bool IsEmpty() const { return text_.empty(); }
  bool operator==(const URI&) const = default;

 private:
  std::string text_;
};

// A utility.
class IUriConversion : public IVXUnknown {
 public:
  static constexpr VXIID kIID{90628};

  // Empty for an address that names no file.
  virtual TRFile FileOf(const URI& uri) const = 0;
  virtual URI UriOf(const TRFile& file) const = 0;
};

// A utility.
class IMovedFileFinder : public IVXUnknown {
 public:
  static constexpr VXIID kIID{90629};

  // An existing file of the link's name in the document's folder, else in its "Links" subfolder.
  virtual std::optional<TRFile> FindCandidate(const TRFile& document, const TRFile& link) const = 0;
};

namespace FileUtils {

void AppendPath(TRFile& folder, const VXString& name);
// Byte for byte, with the modification time. The target is whole or as it was.
bool CopyFile(const TRFile& source, const TRFile& target);
bool DoesFileExist(const TRFile& file);
bool IsDirectory(const TRFile& file);
// A plain file: neither a folder nor a device.
bool IsRegularFile(const TRFile& file);
// Whether the name itself is a symbolic link, whatever it points at, if anything.
bool IsLink(const TRFile& file);
VXString GetFileName(const TRFile& file);
// 0 for an absent file; the largest value for one that is larger still.
uint32_t GetFileSize(const TRFile& file);
VXString TRFileToVXString(const TRFile& file);
// The folder in which the application keeps its workspace and scripts.
TRFile GetAppFolder();
// Makes no missing parents.
bool MakeFolder(const TRFile& folder);
bool IsWriteProtected(const TRFile& file);

// Where a file written under this name goes. A device or a pipe, and one of the program's own open files (which
// /dev/stdout and its kin name through links), is written where it stands. A plain file, or a name in use by nothing,
// gets a new file that takes the name once it is whole, so that a link at the name, or another name of the earlier
// file, is replaced and never written through. Refused: a folder, a link to anything else that is not a plain file,
// a file that may not be written, and a name whose folder is missing or may not be written.
enum class WritePlace { kInPlace, kNewFile, kRefused };
WritePlace WritePlaceOf(const TRFile& file);

}  // namespace FileUtils

class MFileUtility {
 public:
  struct CreatorType {
    uint32_t type = 0;
    uint32_t creator = 0;
  };

  explicit MFileUtility(TRFile file) : file_(std::move(file)) {}
  explicit MFileUtility(const VXString& path) : file_(path.Utf8()) {}

  const TRFile& GetSysFile() const { return file_; }
  // A file or a folder.
  bool FileExists() const;
  // Removes one entry: never recursive, never through a link.
  bool DeleteFile() const;
  // Changes the name to one that is not in use in its folder.
  void SetUniqueName();
  // For GlobalTime::SetTime; 0 for an absent file.
  uint32_t GetCreationDate() const;
  uint32_t GetModificationDate() const;
  // Without the dot, in lower case.
  VXString GetExtension() const;
  // Files have no such codes on this platform.
  static CreatorType GetFileCreatorType() { return {}; }

 private:
  TRFile file_;
};

// Walks the direct children of queued folders, in name order. Each folder is listed once, link cycles
// notwithstanding, and entries may be deleted during the walk.
class MDirectoryUtility {
 public:
  void AddPath(const TRFile& folder) { folders_.push_back(folder); }
  std::optional<TRFile> First() { return Next(); }
  std::optional<TRFile> Next();

 private:
  std::deque<TRFile> folders_;
  std::deque<TRFile> entries_;
  std::set<std::string> listed_;
};

namespace FileTypeRegistry {

enum class Entry { kProfileSnippet = 318 };

N4Vector<uint32_t> GetAllFileType(Entry entry);
// In lower case, without the dot.
N4Vector<VXString> GetAllFileExtension(Entry entry);

}  // namespace FileTypeRegistry

namespace StreamUtil {

// Writes where FileUtils::WritePlaceOf says: a new file takes the name at Close, once everything has been written, so
// that the name stands for the whole file or for what it stood for before. Nil when no file can be made there.
InterfacePtr<IVXStream> CreateFileStreamWrite(const TRFile& file);
// Looks at nothing until the first write.
InterfacePtr<IVXStream> CreateFileStreamWriteLazy(const TRFile& file);
// Nil when it cannot be read.
InterfacePtr<IVXStream> CreateFileStreamRead(const TRFile& file);

}  // namespace StreamUtil

// The platform's reference to a file that exists.
struct FSRef {
  TRFile file;
};

namespace corvel::zfs::MacFileUtils {

std::optional<FSRef> ZFileToFSRef(const ZFile& file);

}  // namespace corvel::zfs::MacFileUtils

// Renames within the folder. Fails, and replaces nothing, when the name is taken.
bool FSRenameUnicode(const FSRef& reference, const WideString& name);
// Opens the file with its default application; a failure is ignored.
void LSOpenFSRef(const FSRef& reference);
