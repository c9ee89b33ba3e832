/*
 * Checks renaming, deleting, copying and streaming of files in the test's own folder, mostly by
 * looking at what is left on disk afterwards. Failures that are hard to provoke come from a fault
 * function set on the host's Files(), which is asked about each operation and makes it fail by
 * returning true. That function stays in force until it is replaced, so tests that go on to work
 * that must succeed clear it first. Stream errors are read through Failed(), after Close as well
 * as before.
 */
#include <filesystem>

#include "host/core/file_system.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;

class FileTest : public HostTest {
 protected:
  // The target is stored as given and need not exist. A relative one is resolved from the link's
  // own folder, so "folder/kept" works for links at the top of the test's folder.
  void Link(const std::string& name, const std::string& target) const { fs::create_symlink(target, File(name).Path()); }
  bool IsTaken(const std::string& name) const { return host::FileSystem::IsTaken(File(name)); }
  // Also false when the file gives no reference, so a test that expects a refusal should check the
  // files' contents too.
  static bool Rename(const TRFile& file, const char* name) {
    const auto reference = corvel::zfs::MacFileUtils::ZFileToFSRef(file);
    return reference && FSRenameUnicode(*reference, WideString(name));
  }
};

TEST_F(FileTest, RenameRefusesANameThatIsTaken) {
  const TRFile one = Write("one", "1");
  Write("two", "2");
  // A check that follows links would find nothing behind this one and take the name for free.
  Link("dangling", "nowhere");

  EXPECT_FALSE(Rename(one, "two"));
  EXPECT_FALSE(Rename(one, "dangling"));
  EXPECT_EQ(Read("one"), "1");
  EXPECT_EQ(Read("two"), "2");
  EXPECT_EQ(fs::read_symlink(File("dangling").Path()), "nowhere");

  EXPECT_TRUE(Rename(one, "three"));
  EXPECT_EQ(Read("three"), "1");
  EXPECT_FALSE(IsTaken("one"));
}

TEST_F(FileTest, DeletingRemovesOneEntryAndNeverFollowsALink) {
  Write("folder/kept", "k");
  Link("to-folder", "folder");
  Link("to-file", "folder/kept");

  EXPECT_TRUE(MFileUtility(File("to-folder")).DeleteFile());
  EXPECT_TRUE(MFileUtility(File("to-file")).DeleteFile());
  EXPECT_FALSE(IsTaken("to-folder"));
  EXPECT_FALSE(IsTaken("to-file"));
  EXPECT_EQ(Read("folder/kept"), "k");

  // The folder still holds a file here. Erase succeeds below because the file goes first and
  // leaves the folder empty.
  EXPECT_FALSE(MFileUtility(File("folder")).DeleteFile()) << "never recursive";
  EXPECT_EQ(Read("folder/kept"), "k");
  EXPECT_TRUE(corvel::zfs::ZFile(File("folder/kept")).Erase());
  EXPECT_TRUE(corvel::zfs::ZFile(File("folder")).Erase());
  EXPECT_FALSE(IsTaken("folder"));
}

// A copy stands under its name whole, with the source's times, or not at all; a name in use ends up with the copy
// or as it was.
TEST_F(FileTest, ACopyIsWholeOrAbsent) {
  const TRFile source = Write("from/photo.tif", "pixels");
  // Two days back, so that a copy stamped with the current time cannot pass for one that kept the
  // source's.
  fs::last_write_time(source.Path(), fs::file_time_type::clock::now() - std::chrono::hours(48));
  struct Case {
    const char* what;
    const char* before;  // What the target holds first; null when it does not exist.
    std::optional<host::FileOperation> fault;
  };
  const Case kCases[] = {
      {"a new name", nullptr, std::nullopt},
      {"a name in use", "old", std::nullopt},
      {"a failing write", nullptr, host::FileOperation::kWrite},
      {"a failing naming", nullptr, host::FileOperation::kRename},
      {"a failing close", nullptr, host::FileOperation::kClose},
      {"a failing naming of a name in use", "old", host::FileOperation::kRename},
  };
  for (const Case& c : kCases) {
    fs::remove_all(File("to").Path());
    fs::create_directories(File("to").Path());
    if (c.before) Write("to/photo.tif", c.before);
    // An empty optional equals no operation, so the cases without a fault let everything through.
    TheHost().Files().SetFault([&](host::FileOperation operation, const TRFile&) { return operation == c.fault; });
    const bool copied = TheHost().Files().Copy(source, File("to/photo.tif"));
    TheHost().Files().SetFault({});
    EXPECT_EQ(copied, !c.fault) << c.what;
    // Empty stands for "no file": the snapshot must then be empty too, which also catches a
    // partial copy left under another name. With "old" in place and a failing naming, photo.tif
    // must still hold "old".
    const std::string expected = c.fault ? (c.before ? c.before : "") : "pixels";
    EXPECT_EQ(Snapshot("to"), (expected.empty() ? std::map<std::string, std::string>{}
                                                : std::map<std::string, std::string>{{"photo.tif", expected}}))
        << c.what;
    if (copied) {
      EXPECT_EQ(fs::last_write_time(File("to/photo.tif").Path()), fs::last_write_time(source.Path())) << c.what;
    }
  }
}

TEST_F(FileTest, AWriteErrorIsStillReportedAfterClose) {
  struct Case {
    const char* what;
    TRFile file;
    std::optional<host::FileOperation> fault;
  };
  const Case kCases[] = {
      {"a full disk", TRFile("/dev/full"), std::nullopt},
      {"a failing write", File("written"), host::FileOperation::kWrite},
      {"a failing close", File("closed"), host::FileOperation::kClose},
  };
  for (const Case& c : kCases) {
    TheHost().Files().SetFault([&](host::FileOperation operation, const TRFile&) { return operation == c.fault; });
    const InterfacePtr<IVXStream> stream = StreamUtil::CreateFileStreamWrite(c.file);
    ASSERT_TRUE(stream) << c.what;
    stream->WriteBytes("abc", 3);
    stream->Flush();
    stream->Close();
    EXPECT_TRUE(stream->Failed()) << c.what;
  }
  // The last case leaves closing at fault, which would make the sound stream at the end fail as
  // well.
  TheHost().Files().SetFault({});

  // The folder does not exist, yet a lazy stream is still handed out; the error shows once
  // something has been written and the stream closed.
  const InterfacePtr<IVXStream> lazy = StreamUtil::CreateFileStreamWriteLazy(File("missing/file"));
  ASSERT_TRUE(lazy);
  EXPECT_FALSE(lazy->Failed()) << "nothing was tried yet";
  lazy->WriteBytes("abc", 3);
  lazy->Close();
  EXPECT_TRUE(lazy->Failed());

  const InterfacePtr<IVXStream> sound = StreamUtil::CreateFileStreamWrite(File("sound"));
  sound->WriteBytes("abc", 3);
  sound->Flush();
  sound->Close();
  EXPECT_FALSE(sound->Failed());
  EXPECT_EQ(Read("sound"), "abc");
}

TEST_F(FileTest, AReadPastTheEndFailsTheStream) {
  // The length is given because the literal holds zero bytes and would otherwise end after the
  // first byte. The lowest byte comes first, so 2A 00 00 00 reads as 42.
  const InterfacePtr<IVXStream> exact =
      StreamUtil::CreateFileStreamRead(Write("four", std::string_view("\x2A\0\0\0", 4)));
  int32_t number = 0;
  exact->TransferInt32(number);
  EXPECT_EQ(number, 42);
  EXPECT_FALSE(exact->Failed());

  const InterfacePtr<IVXStream> cut = StreamUtil::CreateFileStreamRead(Write("three", std::string_view("\x2A\0\0", 3)));
  cut->TransferInt32(number);
  // The number held 42 from the read before, so 0 shows that a short read clears it instead of
  // leaving the old value.
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(cut->Failed());
  char byte = 0;
  // After rewinding, three bytes lie ahead again, but a failed stream gives none of them.
  cut->Rewind();
  EXPECT_EQ(cut->ReadBytes(&byte, 1), 0) << "the failure sticks";
  cut->Close();
  EXPECT_TRUE(cut->Failed());

  EXPECT_FALSE(StreamUtil::CreateFileStreamRead(File("absent")));
}

}  // namespace
}  // namespace test
