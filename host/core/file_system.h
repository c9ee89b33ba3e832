// The one way to the disk.
#pragma once

#include <atomic>

#include <functional>
#include <memory>
#include <vector>

#include "host/api/files.h"

namespace host {

class FileSystem;

enum class FileOperation { kRead, kList, kCreate, kWrite, kClose, kRename, kRemove, kMakeFolder };

struct FileFacts {
  bool is_folder = false;
  bool is_regular = false;
  bool is_write_protected = false;  // By its permission bits, which the administrator is held to as well.
  uint64_t size = 0;
  int64_t created = 0;  // Seconds since 1970; the modification time where the disk keeps no birth time.
  int64_t modified = 0;
  std::pair<uint64_t, uint64_t> identity;
  // When the file last changed in any way, to the nanosecond: its contents, name or facts. No one can set it back.
  std::pair<int64_t, uint32_t> changed;
};

class OutputFile {
 public:
  OutputFile(FileSystem& files, TRFile file, int descriptor)
      : files_(files), file_(std::move(file)), descriptor_(descriptor) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool Write(std::string_view bytes);
  bool Close();

 private:
  friend class FileSystem;

  FileSystem& files_;
  TRFile file_;
  int descriptor_;
};

// Every operation answers whether it worked, and leaves the reason in LastFailure when it did not.
class FileSystem {
 public:
  // Asked before each operation; true makes that one fail.
  using Fault = std::function<bool(FileOperation operation, const TRFile& file)>;

  void SetFault(Fault fault) { fault_ = std::move(fault); }
  // In the system's words, such as "No space left on device".
  std::string LastFailure() const;

  // Follows links. None when nothing is there.
  static std::optional<FileFacts> Inspect(const TRFile& file);
  // Whether the name is in use, if only by a dangling link.
  static bool IsTaken(const TRFile& file);

  // A regular file, whole.
  std::optional<std::string> Read(const TRFile& file);
  // In name order.
  std::optional<std::vector<TRFile>> List(const TRFile& folder);

  // Empties a file that exists.
  std::unique_ptr<OutputFile> Create(const TRFile& file);
  // These two go through a temporary file: the target ends up whole, or as it was.
  bool Replace(const TRFile& target, std::string_view bytes);
  bool Copy(const TRFile& source, const TRFile& target);
  // Copies each source to its target as Copy does, with the same operations for each: every copy is allowed and
  // named in the order given, while workers open the files and copy the contents side by side, so a few copies may
  // be open before the first of them is named. Stops at the first copy that fails and answers how many were made
  // before it; those stay, and nothing of the one that failed or of any after it is left.
  struct CopyRequest {
    TRFile source;
    TRFile target;
  };
  size_t CopyAll(const std::vector<CopyRequest>& copies);
  // The same for copies that the caller finds one by one, which start while it looks for the next.
  class CopyBatch {
   public:
    explicit CopyBatch(FileSystem& files);
    CopyBatch(const CopyBatch&) = delete;
    CopyBatch& operator=(const CopyBatch&) = delete;
    // Whatever is not finished is discarded.
    ~CopyBatch();

    // False once a copy has failed, and no more is taken.
    bool Add(CopyRequest copy);
    // Waits for the copies added; false when one failed.
    bool Finish();
    // Ends the batch at once; the copies not yet made leave nothing.
    void Discard();
    // The copies made so far, which stay, in order.
    size_t Made() const { return made_; }

   private:
    struct State;
    bool FinishOldest();

    FileSystem& files_;
    std::unique_ptr<State> state_;
    size_t made_ = 0;
    bool failed_ = false;
  };

  // Refuses a name that is taken.
  bool Rename(const TRFile& from, const TRFile& to);
  // A file, a link itself, or an empty folder.
  bool Remove(const TRFile& file);
  bool MakeFolder(const TRFile& folder);

 private:
  friend class OutputFile;
  struct PendingCopy;

  bool Allow(FileOperation operation, const TRFile& file);
  bool MayWrite(const TRFile& file);
  bool Check(bool worked);
  bool Fail(int error);
  bool WriteThroughTemporary(const TRFile& target, const std::function<bool(OutputFile&)>& fill);
  // A new file written without a name and named when it is whole: none when the disk or the system cannot do
  // that, and the named temporary serves instead.
  std::optional<bool> WriteUnnamed(const TRFile& target, const std::function<bool(OutputFile&)>& fill);
  // The two halves of a copy beside its contents, taken in the caller's order.
  bool StartCopy(PendingCopy& copy);
  bool FinishCopy(PendingCopy& copy);
  // Opens the source and makes the target's file, on any thread; what fails is left in the copy.
  bool OpenCopy(PendingCopy& copy);

  Fault fault_;
  int last_error_ = 0;
  // Counted by the workers too.
  std::atomic<unsigned> temporary_count_ = 0;
};

}  // namespace host
