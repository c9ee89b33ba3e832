/*
 * Gives each test its own temporary folder, runs built programs in it and, for host tests, keeps a
 * host session alive in the test's own process. Tests write input into the folder; Spawn starts a
 * program there, waits for it to end and hands back the exit status with both outputs, which it
 * reads from files beside the folder. A host session keeps its workspace inside the same folder,
 * so the folder has to exist before the session starts and outlast it, which the order of base and
 * derived class ensures.
 */
#include "tests/support/host_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "api/facade.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/layout/document.h"

void PrintTo(const VXString& text, std::ostream* out) { PrintTo(text.Wide(), out); }

void PrintTo(const WideString& text, std::ostream* out) { *out << '"' << text.Utf8() << '"'; }

void PrintTo(const TRFile& file, std::ostream* out) { *out << file.Path(); }

namespace test {

namespace fs = std::filesystem;

FolderTest::FolderTest() {
  std::string pattern = fs::temp_directory_path() / "preflight-test-XXXXXX";
  // The test works in a child of the unique folder, so that captured outputs can lie beside it,
  // outside what Snapshot lists by default.
  folder_ = fs::canonical(mkdtemp(pattern.data())) / "test";
  fs::create_directory(folder_);
}

FolderTest::~FolderTest() {
  // Removing the parent takes the captured outputs along. The overload with an error code keeps a
  // failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(folder_.parent_path(), ignored);
}

TRFile FolderTest::Write(const std::string& name, std::string_view bytes) const {
  fs::create_directories((folder_ / name).parent_path());
  std::ofstream(folder_ / name, std::ios::binary) << bytes;
  return File(name);
}

std::string FolderTest::Read(const std::string& name) const {
  std::ostringstream bytes;
  // A file that cannot be opened reads as an empty string, just like an empty file.
  bytes << std::ifstream(folder_ / name, std::ios::binary).rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> FolderTest::Snapshot(const std::string& name) const {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_ / name)) {
    const std::string path = entry.path().lexically_relative(folder_ / name);
    // Read joins its argument to folder_, and joining an absolute path yields that path alone, so
    // the entry's full path works here.
    entries[entry.is_directory() ? path + "/" : path] = entry.is_regular_file() ? Read(entry.path()) : "";
  }
  return entries;
}

TRFile FolderTest::Built(const std::string& name) {
  return TRFile(host::HostOptions::BesideProgram().resources.Parent().Path() + "/" + name);
}

TRFile FolderTest::Example(const std::string& name) { return TRFile(Built("examples/" + name).CanonicalPath()); }

TRFile FolderTest::Fixture(const std::string& name) { return TRFile(Built("fixtures/" + name).CanonicalPath()); }

TRFile FolderTest::CopyIn(const TRFile& file_or_folder, const std::string& name) const {
  fs::create_directories((folder_ / name).parent_path());
  fs::copy(file_or_folder.Path(), folder_ / name, fs::copy_options::recursive);
  return File(name);
}

ProgramResult FolderTest::RunProgram(const std::vector<std::string>& arguments, const TRFile& program) const {
  return Spawn(arguments, program, false);
}

ProgramResult FolderTest::RunProgramInterrupted(const std::vector<std::string>& arguments) const {
  return Spawn(arguments, Built("bin/preflight"), true);
}

namespace {

// Whether the process has a handler of its own for the signal, as /proc tells.
bool Catches(pid_t process, int signal) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The mask is hexadecimal, with signal n at bit n - 1: SIGINT is 2, so a mask of 2 shifted
    // right by 1 leaves 1.
    if (line.starts_with("SigCgt:"))
      return ((std::stoull(line.substr(line.find_first_not_of(" \t", 7)), nullptr, 16) >> (signal - 1)) & 1U) != 0;
  }
  return false;
}

}  // namespace

ProgramResult FolderTest::Spawn(const std::vector<std::string>& arguments, const TRFile& program,
                                bool interrupted) const {
  std::vector<std::string> words{program.Path()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Actions run in the order they are added: only after the change of folder does "../stdout" mean
  // the file beside the test's folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "../stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "../stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  // This value does not read as a normal exit, so a failed spawn is reported as status -1, as is
  // death by a signal.
  int status = -1;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    bool ended = false;
    // Before its handler is in place, the signal would end the program rather than reach it.
    while (interrupted && !ended && !Catches(child, SIGINT)) {
      // This also stops the wait when the program ends without a handler. It has then been reaped,
      // so `ended` must keep the later kill and waitpid away from its process id.
      ended = waitpid(child, &status, WNOHANG) == child;
      std::this_thread::yield();
    }
    if (interrupted && !ended) kill(child, SIGINT);
    if (!ended) waitpid(child, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);

  ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("../stdout"), Read("../stderr")};
  // A sanitizer exits with 1, which would pass for "problems found".
  EXPECT_THAT(result.err, testing::Not(testing::ContainsRegex("Sanitizer|runtime error")));
  return result;
}

void HostTest::Start() {
  host::HostOptions options = host::HostOptions::BesideProgram();
  options.workspace = File("workspace");
  options.ui = &ui_;
  host_ = std::make_unique<host::Host>(options);
  host_->GetClock().Simulate(std::chrono::microseconds(10));
  // An offset that the settings already hold is kept; only an unset one becomes 0.
  host_->GetSettings().utc_offset_minutes = host_->GetSettings().utc_offset_minutes.value_or(0);
}

void HostTest::Restart(const std::function<void()>& between) {
  host_->Shutdown();
  host_.reset();
  if (between) between();
  Start();
}

// A failed ASSERT leaves only this function, and the test's body goes on. The counter belongs to
// the fixture, not the session, so after a Restart the names continue with "Check 2" rather than
// repeat "Check 1".
void HostTest::UseRule(const char* rule_id, const std::vector<std::pair<std::string, ScriptData>>& params) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  IDataBase* workspace = GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
  UID created;
  ASSERT_EQ(
      facade->CreateProfile(VXString::FromUtf8("Check " + std::to_string(++profiles_)), VXString(), false, &created),
      kSuccess);
  const UIDRef profile(workspace, created);
  UID added;
  ASSERT_EQ(facade->AddRule(profile, WideString(rule_id), &added), kSuccess);
  const UIDRef rule(workspace, added);
  ASSERT_EQ(facade->SetRuleEnabled(rule, true), kSuccess);
  for (const auto& [key, value] : params)
    ASSERT_EQ(facade->SetRuleDataValue(rule, VXString::FromUtf8(key), value), kSuccess) << key;
  ASSERT_EQ(facade->SetWorkingProfile(nullptr, profile), kSuccess);
}

bool HostTest::Settle(host::Document& document, std::chrono::seconds limit) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  return TheHost().Idle().RunUntil([&] { return facade->IsPreflightComplete(&document); }, limit);
}

}  // namespace test
