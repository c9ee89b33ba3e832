/*
 * Implements the file streams and the transfer functions that all streams share. One transfer call
 * serves both directions, with IsLoading deciding whether the value is written out or overwritten.
 * A file to be read is taken into memory whole, while written bytes gather in a buffer that goes
 * to the file piece by piece or replaces it at Close. Failure lasts: after it a write stream
 * accepts no more bytes.
 */
#include <algorithm>
#include <bit>

#include "host/api/files.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/memory_stream.h"

namespace {

static_assert(std::endian::native == std::endian::little, "stored data is little-endian");

// Copies the value's bytes as they lie in memory, so T has to be a plain number. A short read
// gives 0, never a mixture of old and new bytes.
template <class T>
void TransferRaw(IVXStream& stream, T& value) {
  constexpr auto kSize = static_cast<int32_t>(sizeof value);
  if (!stream.IsLoading()) {
    stream.WriteBytes(&value, kSize);
  } else if (stream.ReadBytes(&value, kSize) != kSize) {
    value = 0;
  }
}

using FileReadStream = host::BasicMemoryStream<CVXUnknown<IVXStream>>;

// Written where FileUtils::WritePlaceOf says: in place, or into a new file that takes the name at Close.
class FileWriteStream final : public CVXUnknown<IVXStream> {
 public:
  using CVXUnknown::CVXUnknown;
  // A stream that is dropped without Close still finishes its file. Whoever needs to know the
  // outcome calls Close and then Failed.
  ~FileWriteStream() override { Close(); }

  void SetFile(const TRFile& file) { target_ = file; }

  bool Open() {
    // The work is done once; later calls only report how it went. WriteBytes calls this each time,
    // which is how a lazy stream gets opened.
    if (failed_ || opened_) return !failed_;
    opened_ = true;
    const FileUtils::WritePlace place = FileUtils::WritePlaceOf(target_);
    in_place_ = place == FileUtils::WritePlace::kInPlace;
    if (in_place_) {
      file_ = host::Host::Current().Files().Create(target_);
      failed_ = !file_;
    } else {
      failed_ = place == FileUtils::WritePlace::kRefused;
    }
    return !failed_;
  }

  int32_t WriteBytes(const void* bytes, int32_t count) override {
    // Marked before Open is called, since Open then returns false and nothing is buffered.
    failed_ |= closed_ || count < 0;
    if (!Open()) return 0;
    buffer_.append(static_cast<const char*>(bytes), count);
    // Only a file written in place can be flushed early; a replacement needs all its bytes
    // together at Close.
    if (in_place_ && buffer_.size() >= kBufferSize) Flush();
    return failed_ ? 0 : count;
  }

  void Flush() override {
    if (!in_place_) return;
    if (file_ && !failed_ && !buffer_.empty()) failed_ = !file_->Write(buffer_);
    // Cleared after a failed write too, so the buffer does not go on growing.
    buffer_.clear();
  }

  void Close() override {
    if (closed_) return;
    // Set first, so that the destructor does not repeat the work after an explicit Close.
    closed_ = true;
    if (in_place_) {
      Flush();
      if (file_) failed_ |= !file_->Close();
      file_.reset();
      return;
    }
    // A lazy stream that was never written to is not open, so its target stays as it was, as it
    // does after a failure. A stream that was opened but got no bytes leaves an empty file.
    if (opened_ && !failed_) failed_ = !host::Host::Current().Files().Replace(target_, buffer_);
    buffer_.clear();
  }

  bool IsLoading() const override { return false; }
  // This stream only writes, so reading or rewinding fails it for good.
  int32_t ReadBytes(void*, int32_t) override {
    failed_ = true;
    return 0;
  }
  size_t BytesLeft() const override { return 0; }
  void Rewind() override { failed_ = true; }
  bool Failed() const override { return failed_; }
  void MarkFailed() override { failed_ = true; }

 private:
  static constexpr size_t kBufferSize = 65536;

  TRFile target_;
  std::unique_ptr<host::OutputFile> file_;
  std::string buffer_;
  bool opened_ = false;
  bool in_place_ = false;
  bool failed_ = false;
  bool closed_ = false;
};

constexpr auto kFileReadStreamClass = ClassID::Named("file read stream");
constexpr auto kFileWriteStreamClass = ClassID::Named("file write stream");

const ClassTable kStreamClasses{
    {kFileReadStreamClass, {host::Bind<FileReadStream>()}},
    {kFileWriteStreamClass, {host::Bind<FileWriteStream>()}},
};

InterfacePtr<FileWriteStream> NewWriteStream(const TRFile& file) {
  auto stream = CreateObject<FileWriteStream>(kFileWriteStreamClass);
  stream->SetFile(file);
  return stream;
}

}  // namespace

void IVXStream::TransferBool16(bool& value) {
  // While loading, the caller's value is not looked at, as it may not be set yet. Any stored
  // number but 0 reads as true.
  uint16_t number = !IsLoading() && value ? 1 : 0;
  TransferRaw(*this, number);
  value = number != 0;
}

void IVXStream::TransferInt32(int32_t& value) { TransferRaw(*this, value); }

void IVXStream::TransferReal(VXReal& value) { TransferRaw(*this, value); }

void IVXStream::TransferUID(UID& uid) { TransferRaw(*this, uid.value); }

// On loading, a count above the number of bytes left is refused, on the footing that each element
// takes at least one byte: with 10 bytes left, 11 fails. Callers can thus size a container by the
// result, and after a failure they get 0.
size_t IVXStream::TransferCount(size_t count) {
  auto number = static_cast<int32_t>(count);
  TransferInt32(number);
  if (!IsLoading()) return count;
  if (number < 0 || static_cast<size_t>(number) > BytesLeft()) MarkFailed();
  return Failed() ? 0 : number;
}

void host::TransferBytes(IVXStream& stream, std::string& bytes) {
  // On saving, the count comes back unchanged and the resize does nothing.
  bytes.resize(stream.TransferCount(bytes.size()));
  const auto count = static_cast<int32_t>(bytes.size());
  stream.IsLoading() ? stream.ReadBytes(bytes.data(), count) : stream.WriteBytes(bytes.data(), count);
}

// Opens at once, so a target that cannot be written gives null here. The lazy variant below
// returns a stream regardless and shows the failure at its first write.
InterfacePtr<IVXStream> StreamUtil::CreateFileStreamWrite(const TRFile& file) {
  auto stream = NewWriteStream(file);
  return stream->Open() ? stream : nullptr;
}

InterfacePtr<IVXStream> StreamUtil::CreateFileStreamWriteLazy(const TRFile& file) { return NewWriteStream(file); }

InterfacePtr<IVXStream> StreamUtil::CreateFileStreamRead(const TRFile& file) {
  auto bytes = host::Host::Current().Files().Read(file);
  if (!bytes) return nullptr;
  auto stream = CreateObject<FileReadStream>(kFileReadStreamClass);
  stream->ReadFrom(std::move(*bytes));
  return stream;
}
