// A report that the report script cannot write whole, as `preflight check --report` and a script's `write_report`
// meet it.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <filesystem>

#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// What the user reads when the program could not do its work.
MATCHER(IsOneSentence, "is one sentence on one line") {
  return !arg.empty() && arg.find('\n') == arg.size() - 1 && arg.ends_with(".\n");
}

// The numbers of the system's device that refuses every write as a full disk does; the test makes one in its folder.
constexpr unsigned kFullDeviceMajor = 1;
constexpr unsigned kFullDeviceMinor = 7;

// While it lives, no file may grow beyond `bytes`: a write beyond fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signal_before_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_before_);
  }

 private:
  rlimit before_{};
  void (*signal_before_)(int) = nullptr;
};

class ReportExportTest : public FolderTest {
 protected:
  ReportExportTest() {
    CopyIn(Example("Links"), "Links");
    CopyIn(Example("brochure.json"), "brochure.json");
  }

  // Out of the whole report, the program's own words before it fails are far fewer.
  static constexpr rlim_t kRoomForAPart = 512;
};

TEST_F(ReportExportTest, AReportCutShortLeavesTheNameAsItWasAndTheCheckSaysSoWithStatusTwo) {
  Write("earlier report.txt", "an earlier report");
  for (const std::string report : {"new report.txt", "earlier report.txt"}) {
    SCOPED_TRACE(report);
    ProgramResult result;
    {
      const FileSizeLimit limit(kRoomForAPart);
      result = RunProgram({"check", "brochure.json", "--report", report});
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, IsOneSentence());
    EXPECT_THAT(result.err, HasSubstr("could not be written"));
    if (report == "earlier report.txt") {
      EXPECT_EQ(Read(report), "an earlier report");
    } else {
      EXPECT_FALSE(fs::exists(File(report).Path()));
    }
  }
  // Nor is the file that the script was writing left behind.
  for (const auto& entry : fs::directory_iterator(File(".").Path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
  // With room, the same report is written whole.
  const ProgramResult whole = RunProgram({"check", "brochure.json", "--report", "new report.txt"});
  EXPECT_EQ(whole.status, 1) << whole.err;
  EXPECT_GT(fs::file_size(File("new report.txt").Path()), kRoomForAPart);
}

// The report script writes a new file that takes the name once whole: a link at the name, symbolic or hard, is
// replaced and what it leads to stays as it was. A file that may not be written is refused before the script runs.
TEST_F(ReportExportTest, AReportNeverWritesThroughALinkAtItsName) {
  Write("outside.txt", "outside");
  fs::create_symlink(File("outside.txt").Path(), File("linked.txt").Path());
  fs::create_hard_link(File("outside.txt").Path(), File("named.txt").Path());
  for (const std::string report : {"linked.txt", "named.txt"}) {
    SCOPED_TRACE(report);
    const ProgramResult result = RunProgram({"check", "brochure.json", "--report", report});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_FALSE(fs::is_symlink(File(report).Path()));
    EXPECT_THAT(Read(report), testing::StartsWith("Preflight report for brochure.json"));
    EXPECT_EQ(Read("outside.txt"), "outside");
  }
  Write("kept.txt", "kept");
  fs::permissions(File("kept.txt").Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const ProgramResult refused = RunProgram({"check", "brochure.json", "--report", "kept.txt"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.err, IsOneSentence());
  EXPECT_EQ(Read("kept.txt"), "kept");
  // The program's own standard error, named through a link as /dev/stderr is, takes the report where it stands.
  fs::create_symlink("/proc/self/fd/2", File("stderr").Path());
  const ProgramResult shown = RunProgram({"check", "brochure.json", "--report", "stderr"});
  EXPECT_EQ(shown.status, 1) << shown.err;
  EXPECT_THAT(shown.err, testing::StartsWith("Preflight report for brochure.json"));
  EXPECT_TRUE(fs::is_symlink(File("stderr").Path()));
}

TEST_F(ReportExportTest, ADeviceThatRefusesEveryWriteFailsTheReportAndStays) {
  ASSERT_EQ(mknod(File("full").Path().c_str(), S_IFCHR | 0600, makedev(kFullDeviceMajor, kFullDeviceMinor)), 0)
      << "needs leave to make a device";
  const ProgramResult checked = RunProgram({"check", "brochure.json", "--report", "full"});
  EXPECT_EQ(checked.status, 2);
  EXPECT_THAT(checked.err, IsOneSentence());
  EXPECT_THAT(checked.err, HasSubstr("could not be written"));

  Write("report.skr",
        "local doc = app:open{file = arg[1]}\n"
        "local process = doc.background_process\n"
        "process:run_now{}\n"
        "print(pcall(function() return process:write_report{file = arg[2]} end))\n");
  const ProgramResult scripted = RunProgram({"script", "report.skr", "brochure.json", "full"});
  EXPECT_EQ(scripted.status, 0) << scripted.err;
  EXPECT_THAT(scripted.out, testing::StartsWith("false\t"));
  EXPECT_TRUE(fs::is_character_file(File("full").Path()));
}

}  // namespace
}  // namespace test
