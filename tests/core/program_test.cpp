/*
 * Runs the built program as a separate process and judges it by its exit status, its output and
 * the files it leaves. Good workspaces must give status 0 and keep their contents from run to run.
 * Damaged, unwritable or incomplete setups must give status 2 and a single sentence on the error
 * stream. Those failing runs, apart from the one for a wrong setting, go through RunKeeping, which
 * also demands that nothing in the test's folder has changed.
 */
#include <filesystem>

#include "host/core/file_system.h"
#include "host/core/json.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public FolderTest {
 protected:
  // Replaces the whole mode, so bits that are not named are taken away. Root is not bound by such
  // modes, so the write-protected cases need an ordinary user.
  void SetMode(const std::string& name, fs::perms mode) const { fs::permissions(File(name).Path(), mode); }

  // Runs the program with --workspace DIR; the test's folder must be the same before and after.
  ProgramResult RunKeeping(const std::string& workspace, const TRFile& program = Built("bin/preflight")) const {
    const auto before = Snapshot();
    ProgramResult result = RunProgram({"--workspace", File(workspace).Path()}, program);
    EXPECT_EQ(Snapshot(), before);
    return result;
  }
};

// What the user reads when the program could not start.
MATCHER(IsOneSentence, "is one sentence on one line") {
  // The first newline must also be the last character, and a full stop must come before it:
  // "Stop.\n" matches, "Stop\n" and "One.\nTwo.\n" do not.
  return !arg.empty() && arg.back() == '\n' && arg.find('\n') == arg.size() - 1 && arg.ends_with(".\n");
}

TEST_F(ProgramTest, KeepsItsWorkspaceInTheFolderItIsGiven) {
  EXPECT_EQ(RunProgram({"--workspace", "kept"}).status, 0);
  const auto first = Snapshot("kept");
  ASSERT_TRUE(first.contains("workspace.json"));
  const ProgramResult again = RunProgram({"--workspace", "kept"});
  EXPECT_EQ(again.status, 0) << again.err;
  // The second run reads what the first one saved and must leave the same files with the same
  // contents.
  EXPECT_EQ(Snapshot("kept"), first);
}

// Which pending input stops a drawing is the application's preference, read with the others.
TEST_F(ProgramTest, TheSettingsSayWhichInputInterruptsADrawing) {
  Write("ws/settings.json", R"({"interruptsDrawing": {"commandPeriod": false, "mouseDown": false}})");
  const ProgramResult read = RunProgram({"--workspace", "ws"});
  EXPECT_EQ(read.status, 0) << read.err;
  // A string where a boolean belongs. The message must name the file and the dotted path to the
  // setting.
  Write("ws/settings.json", R"({"interruptsDrawing": {"mouseDown": "no"}})");
  const ProgramResult wrong = RunProgram({"--workspace", "ws"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_THAT(wrong.err, testing::EndsWith("settings.json, at interruptsDrawing.mouseDown: expected true or false.\n"));
}

TEST_F(ProgramTest, AWorkspaceThatIsDamagedOrCannotBeWrittenStopsTheProgram) {
  // Encoded properly, so the JSON and the Base64 are sound and only the data inside them ends too
  // early.
  const std::string truncated = host::ToBase64(std::string_view("\x01\0\0\0\x05\0", 6));
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string workspace = "ws";
  };
  const Case kCases[] = {
      {"not JSON", [&] { Write("ws/workspace.json", "{\"plugInData\": "); }},
      {"truncated plug-in data",
       [&] { Write("ws/workspace.json", R"({"plugInData": {"version": [8, 15], "bytes": ")" + truncated + "\"}}"); }},
      {"an unknown key",
       [&] { Write("ws/workspace.json", R"({"plugInData": {"version": [8, 15], "bytes": ""}, "x": 1})"); }},
      {"damaged settings", [&] { Write("ws/settings.json", R"({"localeFeatures": "many"})"); }},
      {"a write-protected data file",
       [&] {
         // The content is the valid form used by the other cases, so only the missing write
         // permission can stop the program.
         Write("ws/workspace.json", R"({"plugInData": {"version": [8, 15], "bytes": ""}})");
         SetMode("ws/workspace.json", fs::perms::owner_read);
       }},
      {"a write-protected folder",
       [&] {
         Write("ws/notes", "mine");
         // Execute permission stays, since without it the snapshots could not read the files
         // inside the folder.
         SetMode("ws", fs::perms::owner_read | fs::perms::owner_exec);
       }},
      {"a missing folder in a write-protected one",
       [&] {
         fs::create_directory(File("locked").Path());
         SetMode("locked", fs::perms::owner_read | fs::perms::owner_exec);
       },
       "locked/ws"},
      {"a file in place of the folder", [&] { Write("ws", "not a folder"); }},
  };
  for (const Case& c : kCases) {
    // Cases share the name "ws", so each starts without what the last one left there.
    fs::remove_all(File("ws").Path());
    c.prepare();
    const ProgramResult result = RunKeeping(c.workspace);
    EXPECT_EQ(result.status, 2) << c.what;
    EXPECT_THAT(result.err, IsOneSentence()) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    // Gives write permission back so that the folder can be removed before the next case. The case
    // in "locked" has no folder of its own to change, hence the check.
    if (host::FileSystem::IsTaken(File(c.workspace))) SetMode(c.workspace, fs::perms::owner_all);
  }
}

TEST_F(ProgramTest, AMissingOrBrokenPlugInStopsTheProgram) {
  // A copy of the program whose plug-in may be missing: it looks for it beside itself.
  const TRFile program = CopyIn(Built("bin/preflight"), "app/bin/preflight");
  // The host library comes along so that the plug-in is the one piece missing.
  CopyIn(Built("lib/libpreflight_host.so"), "app/lib/libpreflight_host.so");
  // The order counts, as the bad file stays once written: first there is no plug-in at all, then
  // one that cannot be loaded. In both rounds "ws" does not exist and must not be created.
  for (const bool present : {false, true}) {
    if (present) Write("app/lib/preflight-plugin.so", "not a library");
    const ProgramResult result = RunKeeping("ws", program);
    EXPECT_EQ(result.status, 2) << present;
    EXPECT_THAT(result.err, IsOneSentence()) << present;
    EXPECT_THAT(result.err, testing::HasSubstr("plug-in")) << present;
  }
}

}  // namespace
}  // namespace test
