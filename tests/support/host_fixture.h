// The base of tests that run the real host with the plug-in loaded.
#pragma once

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/api/database.h"
#include "host/api/script_data.h"
#include "host/core/file_system.h"
#include "host/core/host.h"

// So that failures show texts and numbers, not bytes.
void PrintTo(const VXString& text, std::ostream* out);
void PrintTo(const WideString& text, std::ostream* out);
void PrintTo(const TRFile& file, std::ostream* out);

template <class Tag>
void PrintTo(IDType<Tag> id, std::ostream* out) {
  *out << id.value;
}

namespace host {
class Document;
}

namespace test {

// The user at the screen.
class RecordingUI final : public host::UserInterface {
 public:
  bool AllowsInteraction() const override { return interactive; }
  CAlert::Button Ask(const std::string& question) override {
    questions.push_back(question);
    return answer;
  }
  void Alert(const std::string& message) override { alerts.push_back(message); }
  bool CancelRequested() override { return ++cancel_checks == cancel_at_check; }
  void OpenFile(const TRFile& file) override { opened.push_back(file); }

  bool interactive = false;  // Whether scripts may ask.
  CAlert::Button answer = CAlert::Button::kCancel;
  int cancel_at_check = 0;  // Cancel is pressed when it is asked for this many times; 0: never.
  int cancel_checks = 0;
  std::vector<std::string> questions;
  std::vector<std::string> alerts;
  std::vector<TRFile> opened;
};

// Runs `run` once of the loops that fail every file operation and cancel at every check of a run in turn: the
// `step`th file operation fails, or, past the first `operations`, Cancel is pressed at check `step - operations`.
// Both are lifted again before the result comes back.
template <typename Run>
auto RunFailingStep(int step, int operations, RecordingUI& ui, Run&& run) {
  const bool fail_file = step <= operations;
  int seen = 0;
  host::Host::Current().Files().SetFault(
      [&](host::FileOperation, const TRFile&) { return fail_file && ++seen == step; });
  ui.cancel_checks = 0;
  ui.cancel_at_check = fail_file ? 0 : step - operations;
  auto result = run();
  host::Host::Current().Files().SetFault({});
  ui.cancel_at_check = 0;
  return result;
}

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Gives a test an empty folder, and the `preflight` program. Names are paths from that folder.
class FolderTest : public testing::Test {
 protected:
  FolderTest();
  ~FolderTest() override;

  TRFile File(const std::string& name) const { return TRFile((folder_ / name).native()); }
  // Makes the folders on the way.
  TRFile Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  // Every file below a folder with its bytes, by its path from there; folders end in "/".
  std::map<std::string, std::string> Snapshot(const std::string& name = ".") const;

  // Under examples/ and tests/fixtures/. A test that changes them works on a copy.
  static TRFile Example(const std::string& name);
  static TRFile Fixture(const std::string& name);
  TRFile CopyIn(const TRFile& file_or_folder, const std::string& name) const;

  // Runs in the test's folder.
  ProgramResult RunProgram(const std::vector<std::string>& arguments,
                           const TRFile& program = Built("bin/preflight")) const;
  // The same, with Ctrl-C pressed once, as soon as the program listens for it.
  ProgramResult RunProgramInterrupted(const std::vector<std::string>& arguments) const;
  static TRFile Built(const std::string& name);

 private:
  ProgramResult Spawn(const std::vector<std::string>& arguments, const TRFile& program, bool interrupted) const;

  std::filesystem::path folder_;
};

// Also runs a session, on a simulated clock and in UTC, with its workspace in the subfolder "workspace". Interfaces
// must be released before the session ends: hold them in the test's body or in a derived fixture.
class HostTest : public FolderTest {
 protected:
  HostTest() { Start(); }

  static host::Host& TheHost() { return host::Host::Current(); }
  // Quits, which saves the workspace, and starts again; `between` runs while there is no session.
  void Restart(const std::function<void()>& between = {});

  // Makes a new profile that holds only the rule, switched on with these values, the working profile.
  void UseRule(const char* rule_id, const std::vector<std::pair<std::string, ScriptData>>& params = {});
  // Lets live preflight of the document finish, as the idle loop does while the user waits; false when it did not
  // within `limit` of the simulated clock.
  static bool Settle(host::Document& document, std::chrono::seconds limit = std::chrono::seconds(30));

  RecordingUI ui_;

 private:
  void Start();

  std::unique_ptr<host::Host> host_;
  int profiles_ = 0;
};

}  // namespace test
