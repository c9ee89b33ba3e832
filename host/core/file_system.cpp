#include "host/core/file_system.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "host/api/scope_guard.h"

namespace host {
namespace {

constexpr uint64_t kLargestReadableFile = uint64_t{1} << 30;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;

// Without waiting, should it be a pipe.
int OpenForReading(const TRFile& file) { return open(file.Path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

// Copies the whole input from its start within the kernel, as copy_file_range lets the disk do it (by sharing blocks
// where it can); sendfile where the two disks cannot copy between them, or where a file system answers that a file
// which is not empty has nothing in it. Leaves the reason in errno when it fails.
bool CopyContent(int input, int output, uint64_t size) {
  loff_t copied_from_input = 0;
  bool ranged = true;
  for (;;) {
    ssize_t copied = 0;
    if (ranged) {
      copied = copy_file_range(input, &copied_from_input, output, nullptr, kLargestReadableFile, 0);
      const bool unsupported =
          copied < 0 && (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS);
      if (copied_from_input == 0 && (unsupported || (copied == 0 && size > 0))) {
        ranged = false;
        continue;
      }
    } else {
      off_t offset = copied_from_input;
      copied = sendfile(output, input, &offset, kLargestReadableFile);
      copied_from_input = offset;
    }
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) return copied == 0;
  }
}

}  // namespace

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool OutputFile::Write(std::string_view bytes) {
  if (!files_.Allow(FileOperation::kWrite, file_)) return false;
  while (!bytes.empty()) {
    const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor_, bytes.data(), bytes.size()));
    if (!files_.Check(written > 0)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool OutputFile::Close() {
  return files_.Check(close(std::exchange(descriptor_, -1)) == 0) && files_.Allow(FileOperation::kClose, file_);
}

std::string FileSystem::LastFailure() const { return std::strerror(last_error_); }

bool FileSystem::Fail(int error) {
  last_error_ = error;
  return false;
}

bool FileSystem::Check(bool worked) { return worked || Fail(errno); }

bool FileSystem::Allow(FileOperation operation, const TRFile& file) {
  return !(fault_ && fault_(operation, file)) || Fail(EIO);
}

bool FileSystem::MayWrite(const TRFile& file) {
  const auto facts = Inspect(file);
  return !(facts && facts->is_write_protected) || Fail(EACCES);
}

std::optional<FileFacts> FileSystem::Inspect(const TRFile& file) {
  struct statx status {};
  if (statx(AT_FDCWD, file.Path().c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return std::nullopt;
  return FileFacts{
      .is_folder = S_ISDIR(status.stx_mode),
      .is_regular = S_ISREG(status.stx_mode),
      .is_write_protected = (status.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0,
      .size = status.stx_size,
      .created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_mtime.tv_sec,
      .modified = status.stx_mtime.tv_sec,
      .identity = {makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino},
  };
}

bool FileSystem::IsTaken(const TRFile& file) {
  struct stat status {};
  return lstat(file.Path().c_str(), &status) == 0;
}

std::optional<std::string> FileSystem::Read(const TRFile& file) {
  if (!Allow(FileOperation::kRead, file)) return std::nullopt;
  const int descriptor = OpenForReading(file);
  if (!Check(descriptor >= 0)) return std::nullopt;
  const ScopeGuard closer([descriptor] { close(descriptor); });

  struct stat status {};
  if (!Check(fstat(descriptor, &status) == 0)) return std::nullopt;
  if (!S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) > kLargestReadableFile) {
    Fail(S_ISDIR(status.st_mode) ? EISDIR : S_ISREG(status.st_mode) ? EFBIG : EINVAL);
    return std::nullopt;
  }
  std::string bytes(status.st_size, '\0');
  for (size_t filled = 0; filled < bytes.size();) {
    const ssize_t count = TEMP_FAILURE_RETRY(read(descriptor, bytes.data() + filled, bytes.size() - filled));
    if (!Check(count >= 0)) return std::nullopt;
    if (count == 0) bytes.resize(filled);
    filled += count;
  }
  return bytes;
}

std::optional<std::vector<TRFile>> FileSystem::List(const TRFile& folder) {
  if (!Allow(FileOperation::kList, folder)) return std::nullopt;
  std::vector<TRFile> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.Path(), error), end; !error && entry != end;
       entry.increment(error)) {
    entries.emplace_back(entry->path().native());
  }
  if (error) {
    Fail(error.value());
    return std::nullopt;
  }
  std::ranges::sort(entries, {}, &TRFile::Path);
  return entries;
}

std::unique_ptr<OutputFile> FileSystem::Create(const TRFile& file) {
  if (!Allow(FileOperation::kCreate, file) || !MayWrite(IsTaken(file) ? file : file.Parent())) return nullptr;
  const int descriptor = open(file.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  return Check(descriptor >= 0) ? std::make_unique<OutputFile>(*this, file, descriptor) : nullptr;
}

bool FileSystem::WriteThroughTemporary(const TRFile& target, const std::function<bool(OutputFile&)>& fill) {
  if (target.IsEmpty()) return Fail(ENOENT);
  const TRFile folder = target.Parent();
  if (!Allow(FileOperation::kCreate, target) || !MayWrite(target) || !MayWrite(folder)) return false;

  if (!IsTaken(target)) {
    if (const std::optional<bool> written = WriteUnnamed(target, fill)) return *written;
  }
  std::string temporary;
  int descriptor = -1;
  do {
    temporary = folder.Path() + "/." + std::to_string(getpid()) + "-" + std::to_string(++temporary_count_) + ".tmp";
    descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  } while (descriptor < 0 && errno == EEXIST);
  if (!Check(descriptor >= 0)) return false;

  ScopeGuard discard([&temporary] { unlink(temporary.c_str()); });
  OutputFile file(*this, target, descriptor);
  if (!fill(file) || !file.Close() || !Allow(FileOperation::kRename, target)) return false;
  if (!Check(rename(temporary.c_str(), target.Path().c_str()) == 0)) return false;
  discard.Dismiss();
  return true;
}

std::optional<bool> FileSystem::WriteUnnamed(const TRFile& target, const std::function<bool(OutputFile&)>& fill) {
  const int descriptor = open(target.Parent().Path().c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, kNewFileMode);
  if (descriptor < 0) return std::nullopt;
  OutputFile file(*this, target, descriptor);
  // Closing the file before it has a name discards it.
  if (!fill(file) || !Allow(FileOperation::kRename, target)) return false;
  // Through the process's own view of the descriptor, which needs no privilege; a name taken meanwhile is replaced
  // the usual way.
  const std::string unnamed = "/proc/self/fd/" + std::to_string(descriptor);
  if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, target.Path().c_str(), AT_SYMLINK_FOLLOW) != 0) return std::nullopt;
  if (!file.Close()) {
    unlink(target.Path().c_str());
    return false;
  }
  return true;
}

bool FileSystem::Replace(const TRFile& target, std::string_view bytes) {
  return WriteThroughTemporary(target, [bytes](OutputFile& file) { return file.Write(bytes); });
}

bool FileSystem::Copy(const TRFile& source, const TRFile& target) {
  if (!Allow(FileOperation::kRead, source)) return false;
  const int input = OpenForReading(source);
  if (!Check(input >= 0)) return false;
  const ScopeGuard closer([input] { close(input); });
  struct stat status {};
  if (!Check(fstat(input, &status) == 0)) return false;
  if (!S_ISREG(status.st_mode)) return Fail(EINVAL);

  return WriteThroughTemporary(target, [&](OutputFile& file) {
    if (!Allow(FileOperation::kWrite, target)) return false;
    if (!Check(CopyContent(input, file.descriptor_, static_cast<uint64_t>(status.st_size)))) return false;
    const timespec times[] = {status.st_atim, status.st_mtim};
    return Check(futimens(file.descriptor_, times) == 0);
  });
}

bool FileSystem::Rename(const TRFile& from, const TRFile& to) {
  if (!Allow(FileOperation::kRename, to) || !MayWrite(to.Parent())) return false;
  if (renameat2(AT_FDCWD, from.Path().c_str(), AT_FDCWD, to.Path().c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return Fail(errno);
  // This disk cannot refuse by itself.
  return IsTaken(to) ? Fail(EEXIST) : Check(rename(from.Path().c_str(), to.Path().c_str()) == 0);
}

bool FileSystem::Remove(const TRFile& file) {
  return Allow(FileOperation::kRemove, file) && MayWrite(file.Parent()) && Check(remove(file.Path().c_str()) == 0);
}

bool FileSystem::MakeFolder(const TRFile& folder) {
  return Allow(FileOperation::kMakeFolder, folder) && MayWrite(folder.Parent()) &&
         Check(mkdir(folder.Path().c_str(), kNewFolderMode) == 0);
}

}  // namespace host
