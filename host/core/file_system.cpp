#include "host/core/file_system.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "host/api/scope_guard.h"

namespace host {
namespace {

constexpr uint64_t kLargestReadableFile = uint64_t{1} << 30;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;
// Copies under way at once in CopyAll, each holding two descriptors, and the workers that copy their contents: the
// kernel's copy of one file keeps one processor busy.
constexpr size_t kMostPendingCopies = 64;
constexpr unsigned kMostCopyWorkers = 8;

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

// Jobs run on a few threads in the order queued. A job that no worker has taken yet is run by the thread that waits
// for it, and one that is queued when the workers go is never run.
class Workers {
 public:
  using Job = std::function<void()>;

  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Grow(size_t count) {
    for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  }
  // Answers the job's number for WaitFor.
  size_t Add(Job job) {
    const std::lock_guard lock(mutex_);
    queue_.push_back({next_, std::move(job)});
    queued_.notify_one();
    return next_++;
  }
  bool IsDone(size_t job) {
    const std::lock_guard lock(mutex_);
    return done_.contains(job);
  }
  void WaitFor(size_t job) {
    std::unique_lock lock(mutex_);
    const auto waiting = std::ranges::find(queue_, job, &Queued::number);
    if (waiting != queue_.end()) {
      Job run = std::move(waiting->job);
      queue_.erase(waiting);
      lock.unlock();
      run();
      return;
    }
    finished_.wait(lock, [&] { return done_.contains(job); });
    done_.erase(job);
  }

 private:
  struct Queued {
    size_t number;
    Job job;
  };

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      Queued next = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      next.job();
      lock.lock();
      done_.insert(next.number);
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable finished_;
  std::deque<Queued> queue_;
  std::set<size_t> done_;
  size_t next_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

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
      .changed = {status.stx_ctime.tv_sec, status.stx_ctime.tv_nsec},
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

bool FileSystem::Copy(const TRFile& source, const TRFile& target) { return CopyAll({{source, target}}) == 1; }

// A copy between its two halves: the source open, the target's file made, and what the worker answers.
struct FileSystem::PendingCopy {
  explicit PendingCopy(CopyRequest request) : request(std::move(request)) {}
  PendingCopy(const PendingCopy&) = delete;
  PendingCopy& operator=(const PendingCopy&) = delete;
  ~PendingCopy() {
    if (output >= 0) close(output);
    if (input >= 0) close(input);
    if (!temporary.empty()) unlink(temporary.c_str());
  }

  // Copies the contents and the source's times, on any thread.
  void CopyContents() {
    const timespec times[] = {status.st_atim, status.st_mtim};
    worked = CopyContent(input, output, static_cast<uint64_t>(status.st_size)) && futimens(output, times) == 0;
    error = worked ? 0 : errno;
  }

  const CopyRequest request;
  bool unnamed = false;  // Whether the target's file may be made without a name: its name is free.
  int input = -1;
  int output = -1;
  std::string temporary;  // Empty while the file has no name.
  struct stat status {};
  bool worked = false;
  int error = 0;
};

// The operations that the fault seam hears stay on the caller's thread, in order; the files are opened by the
// worker that copies them, and a failure there is the copy's, as FinishCopy finds it.
bool FileSystem::StartCopy(PendingCopy& copy) {
  const TRFile& target = copy.request.target;
  if (!Allow(FileOperation::kRead, copy.request.source)) return false;
  if (target.IsEmpty()) return Fail(ENOENT);
  if (!Allow(FileOperation::kCreate, target)) return false;
  // A name that is free is no file to protect: only one that is taken is looked at again.
  const bool taken = IsTaken(target);
  if ((taken && !MayWrite(target)) || !MayWrite(target.Parent())) return false;
  copy.unnamed = !taken;
  return Allow(FileOperation::kWrite, target);
}

bool FileSystem::OpenCopy(PendingCopy& copy) {
  const auto failed = [&copy](int error) {
    copy.error = error;
    return false;
  };
  copy.input = OpenForReading(copy.request.source);
  if (copy.input < 0 || fstat(copy.input, &copy.status) != 0) return failed(errno);
  if (!S_ISREG(copy.status.st_mode)) return failed(EINVAL);
  const TRFile folder = copy.request.target.Parent();
  if (copy.unnamed) copy.output = open(folder.Path().c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, kNewFileMode);
  if (copy.output < 0) {
    do {
      copy.temporary =
          folder.Path() + "/." + std::to_string(getpid()) + "-" + std::to_string(++temporary_count_) + ".tmp";
      copy.output = open(copy.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    } while (copy.output < 0 && errno == EEXIST);
    if (copy.output < 0) {
      const int error = errno;
      copy.temporary.clear();
      return failed(error);
    }
  }
  return true;
}

bool FileSystem::FinishCopy(PendingCopy& copy) {
  const TRFile& target = copy.request.target;
  if (!copy.worked) return Fail(copy.error);
  const int output = std::exchange(copy.output, -1);
  if (!copy.temporary.empty()) {
    if (!Check(close(output) == 0) || !Allow(FileOperation::kClose, target) || !Allow(FileOperation::kRename, target)) {
      return false;
    }
    if (!Check(rename(copy.temporary.c_str(), target.Path().c_str()) == 0)) return false;
    copy.temporary.clear();
    return true;
  }
  // Closing the file before it has a name discards it.
  ScopeGuard closer([output] { close(output); });
  if (!Allow(FileOperation::kRename, target)) return false;
  // Through the process's own view of the descriptor, which needs no privilege; a name taken meanwhile is replaced
  // the usual way, through a named temporary.
  const std::string unnamed = "/proc/self/fd/" + std::to_string(output);
  if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, target.Path().c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return Check(lseek(copy.input, 0, SEEK_SET) == 0) && WriteThroughTemporary(target, [&](OutputFile& file) {
             if (!Allow(FileOperation::kWrite, target)) return false;
             copy.output = file.descriptor_;
             copy.CopyContents();
             copy.output = -1;
             return copy.worked || Fail(copy.error);
           });
  }
  closer.Dismiss();
  if (!Check(close(output) == 0) || !Allow(FileOperation::kClose, target)) {
    unlink(target.Path().c_str());
    return false;
  }
  return true;
}

size_t FileSystem::CopyAll(const std::vector<CopyRequest>& copies) {
  CopyBatch batch(*this);
  for (const CopyRequest& copy : copies) {
    if (!batch.Add(copy)) break;
  }
  batch.Finish();
  return batch.Made();
}

// The copies under way, oldest first, and the workers, which start once a second copy comes; declared so that the
// workers go first and no job outlives its copy.
struct FileSystem::CopyBatch::State {
  std::deque<std::unique_ptr<PendingCopy>> pending;
  std::deque<size_t> jobs;
  Workers workers;
  size_t added = 0;
};

FileSystem::CopyBatch::CopyBatch(FileSystem& files) : files_(files), state_(std::make_unique<State>()) {}

FileSystem::CopyBatch::~CopyBatch() = default;

bool FileSystem::CopyBatch::FinishOldest() {
  State& state = *state_;
  state.workers.WaitFor(state.jobs.front());
  state.jobs.pop_front();
  const bool finished = files_.FinishCopy(*state.pending.front());
  state.pending.pop_front();
  made_ += finished ? 1 : 0;
  failed_ = !finished;
  return finished;
}

bool FileSystem::CopyBatch::Add(CopyRequest request) {
  if (failed_) return false;
  State& state = *state_;
  // A single copy is made on this thread alone.
  if (++state.added == 2)
    state.workers.Grow(std::min(std::max(1U, std::thread::hardware_concurrency()), kMostCopyWorkers));
  auto& copy = *state.pending.emplace_back(std::make_unique<PendingCopy>(std::move(request)));
  if (!files_.StartCopy(copy)) {
    failed_ = true;
    return false;
  }
  state.jobs.push_back(state.workers.Add([this, &copy] {
    if (files_.OpenCopy(copy)) copy.CopyContents();
  }));
  while (!state.pending.empty() &&
         (state.pending.size() >= kMostPendingCopies || state.workers.IsDone(state.jobs.front()))) {
    if (!FinishOldest()) return false;
  }
  return true;
}

void FileSystem::CopyBatch::Discard() {
  state_ = std::make_unique<State>();
  failed_ = true;
}

bool FileSystem::CopyBatch::Finish() {
  while (!failed_ && !state_->jobs.empty()) FinishOldest();
  return !failed_;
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
