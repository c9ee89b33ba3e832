/*
 * Runs Lua scripts in two ways. Some go through the built preflight program, and there the tests
 * compare exit status, standard output, standard error and the files left behind. Others go
 * through RunScriptFile inside the test's own session, where open documents, the undo history and
 * the questions put to the user can also be read from C++. The program runs start from files that
 * a test copies or writes into its folder. The session tests keep one session across several
 * script runs, so the order of their calls matters.
 */
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/script_ids.h"
#include "host/api/scripting.h"
#include "host/api/session.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/script/lua_binding.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;

class ScriptProgramTest : public FolderTest {
 protected:
  // Puts the `script` command and the path of the fixture in front, so what the caller passes
  // reaches the script as arg[1] onward.
  ProgramResult RunScript(const std::string& script, std::vector<std::string> arguments = {}) const {
    arguments.insert(arguments.begin(), {"script", Fixture("script/" + script).Path()});
    return RunProgram(arguments);
  }

  // Runs the program in the test's folder with a terminal for its standard input, on which `typed` waits.
  ProgramResult RunAtTerminal(const std::vector<std::string>& arguments, const std::string& typed) const {
    int typing = -1;
    int terminal = -1;
    if (openpty(&typing, &terminal, nullptr, nullptr, nullptr) != 0) return {};
    // The text is written before the program starts and waits in the terminal's buffer until the
    // program reads it. In its usual mode a terminal hands over input a line at a time, so `typed`
    // has to end with a newline or the program would wait without end.
    EXPECT_EQ(write(typing, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::vector<std::string> words{Built("bin/preflight").Path()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // posix_spawn wants pointers to writable text with a null pointer after the last. The pointers
    // lead into the strings of `words`, so that vector must not be changed from here on.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions are carried out in the order in which they are added. The change of folder
    // comes first, so the "../" paths below are resolved from the test's folder; the two output
    // files thus lie beside that folder and do not show up among the files a script sees in it.
    posix_spawn_file_actions_addchdir_np(&actions, File(".").Path().c_str());
    posix_spawn_file_actions_adddup2(&actions, terminal, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "../tty-out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "../tty-err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // The -1 stays when the spawn fails. It does not decode as a normal exit, so the result then
    // has status -1 and not an exit code that the program could have given.
    int status = -1;
    // The child is awaited before the terminal is closed. Closing the typing end earlier would
    // hang up the terminal while the program may still be reading its answer.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    close(terminal);
    close(typing);
    ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("../tty-out"), Read("../tty-err")};
    // The program may have been built with sanitizers, whose reports go to standard error. Looking
    // for them here makes such a report fail the test that caused it, whatever that test goes on
    // to compare.
    EXPECT_THAT(result.err, testing::Not(testing::ContainsRegex("Sanitizer|runtime error")));
    return result;
  }
};

TEST_F(ScriptProgramTest, AScriptOpensSavesAndClosesADocumentThroughTheApplication) {
  CopyIn(Fixture("script/blank.json"), "blank.json");
  const ProgramResult result = RunScript("documents.skr", {"blank.json", "saved.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "preflight\t0\n"
            "blank.json\tfalse\t1\n"
            "true\ttrue\ttrue\n"
            "1\tdocument\tblank.json\n"
            "saved.json\ttrue\n"
            "0\tnil\n");
  // Saving under another name leaves the file that was opened exactly as it was.
  EXPECT_EQ(Read("blank.json"), "{}\n");
  // The copy is a document that opens again.
  EXPECT_EQ(RunScript("documents.skr", {"saved.json", "again.json"}).status, 0);
}

// A script makes new documents as the user does: blank, or from a file as from a template, which stays as it was.
TEST_F(ScriptProgramTest, AScriptMakesNewDocumentsBlankOrFromAFile) {
  CopyIn(Fixture("script/blank.json"), "blank.json");
  const ProgramResult result = RunScript("new_documents.skr", {"blank.json", "made.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Untitled-1\tnil\tUntitled-2\tnil\t2\nmade.json\ttrue\n");
  EXPECT_EQ(Read("blank.json"), "{}\n");
  EXPECT_NE(Read("made.json"), "");
}

// A script adds, moves and deletes spreads and pages by their positions and hides a condition, each as the panels
// do; what an edit refuses, and a position that does not exist, reach the script as failures.
TEST_F(ScriptProgramTest, AScriptEditsPagesSpreadsAndConditions) {
  CopyIn(Fixture("script/conditions.json"), "conditions.json");
  // The script prints its refused edits and saves the outcome of the accepted ones in edited.json,
  // so the two are checked separately: the first by the printed lines, the second by the saved
  // file.
  const ProgramResult result = RunScript("page_edits.skr", {"conditions.json", "edited.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "no such spread\tfalse\t30477\tThe value is not of a kind that is allowed here (spread).\n"
            "no such place\tfalse\t30477\tThe value is not of a kind that is allowed here (position).\n"
            "no such condition\tfalse\t1\tThere is no condition \"Final\".\n"
            "the last page\tfalse\t1\tThe last page of a spread goes only with its spread.\n");
  const nlohmann::json edited = nlohmann::json::parse(Read("edited.json"));
  const auto& spreads = edited["spreads"];
  // The checks below index into the list, so a wrong number of spreads has to end the test here.
  ASSERT_EQ(spreads.size(), 2U);
  EXPECT_EQ(spreads[0]["pages"].size(), 1U);
  // The order shows where the edits landed: a spread of one page stands in front of the spread
  // with uid 100, and in that spread another page stands in front of the page with uid 101.
  EXPECT_EQ(spreads[1]["uid"], 100);
  ASSERT_EQ(spreads[1]["pages"].size(), 2U);
  EXPECT_NE(spreads[1]["pages"][0]["uid"], 101);
  EXPECT_EQ(spreads[1]["pages"][1]["uid"], 101);
  EXPECT_EQ(edited["settings"]["conditions"][0]["visible"], false);
}

// Every refusal reaches the script with the code that the provider chose, the text of that code, and the member
// that the provider named as at fault.
TEST_F(ScriptProgramTest, ARefusedRequestGivesTheScriptItsCodeTextAndLine) {
  CopyIn(Fixture("script/blank.json"), "blank.json");
  const ProgramResult result = RunScript("errors.skr", {"blank.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The last column is the line of the script at which the failure was raised. A line added to or
  // removed from errors.skr therefore shifts these numbers.
  EXPECT_EQ(
      result.out,
      "wrong type\tfalse\t30477\tThe value is not of a kind that is allowed here (active_document).\t7\n"
      "read-only\tfalse\t30478\tThe property cannot be changed (name).\t8\n"
      "missing\tfalse\t30476\tA required parameter is missing (file).\t9\n"
      "not found\tfalse\t30475\tThere is no such object.\t10\n"
      "past the end\tfalse\t30475\tThere is no such object.\t11\n"
      "unknown property\tfalse\t30614\tThe document has no member colour.\t12\n"
      "unknown parameter\tfalse\t30477\tThe method save has no parameter colour.\t13\n"
      "a function\tfalse\t30477\tThe value is not of a kind that is allowed here (file).\t14\n"
      "a collection\tfalse\t30477\tA collection cannot be handed to the object model, but the list that its "
      "all() gives can.\t15\n"
      "closed\tfalse\t30614\tThis is not available on this object.\t17\n"
      "a list too deep\tfalse\t30477\tA list nested more than 100 deep cannot be handed to the object model.\t21\n");
}

// An uncaught error ends the program with status 2, prints nothing on standard output and puts one
// sentence with the script's path on standard error. A failure from the object model brings its
// number into the sentence, as with 30614, while a syntax error found by Lua has only its line.
TEST_F(ScriptProgramTest, AnErrorThatTheScriptLeavesUncaughtNamesFileAndLine) {
  const struct {
    const char* script;
    std::string message;
  } kCases[] = {
      {"unknown_name.skr", " stopped at line 2 with error 30614: The application has no member nonsense.\n"},
      {"broken.skr", " stopped at line 2: <name> expected near '='.\n"},
  };
  for (const auto& [script, message] : kCases) {
    SCOPED_TRACE(script);
    const ProgramResult result = RunScript(script);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "The script " + Fixture(std::string("script/") + script).Path() + message);
  }
  // A script file that does not exist ends the same way, with status 2, but there is no line to
  // name.
  const ProgramResult missing = RunProgram({"script", "absent.skr"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_THAT(missing.err, HasSubstr("Cannot read the script "));
}

// Plain Lua that once ended or stalled the program: an error text of any length still gives its sentence and status 2,
// the metatable of the object model's values is out of a script's reach, a list is refused before it grows beyond all
// measure, a finaliser that runs as the script ends can hold on to nothing, a precompiled chunk is never loaded, and
// no integer overflows a collection's index.
TEST_F(ScriptProgramTest, NoPlainLuaEndsTheProgram) {
  const std::string long_text(30000, 'x');
  const std::string long_argument(100000, 'y');
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string message;
  } kCases[] = {
      {"a long error", "error(string.rep('x', 30000))\n", {}, 2, "", " stopped at line 1: " + long_text + ".\n"},
      {"a long argument", "\nerror(arg[1])\n", {long_argument}, 2, "", " stopped at line 2: " + long_argument + ".\n"},
      {"a long argument without a place",
       "error(arg[1], 0)\n",
       {long_argument},
       2,
       "",
       " stopped at line 0: " + long_argument + ".\n"},
      {"the metatables",
       "print(getmetatable(app), getmetatable(app.profiles), getmetatable(enum.state_error), debug.getmetatable)\n"
       "local _, failure = pcall(function() return app.nonsense end)\n"
       "print(getmetatable(failure), pcall(setmetatable, failure, nil))\n"
       "print((pcall(function() getmetatable(app).__gc(io.stdout) end)))\n"
       "print((pcall(function() getmetatable(app).__gc(app) end)))\n"
       "print(app.profiles[1].name)\n",
       {},
       0,
       "script object\tscript collection\tscript enumeration\tnil\n"
       "script error\tfalse\tcannot change a protected metatable\n"
       "false\nfalse\n[Basic] (working)\n",
       ""},
      {"a list that holds one list over and over",
       "local list = {}\n"
       "for _ = 1, 64 do list = {list, list} end\n"
       "local ok, failure = pcall(function() app:open{file = list} end)\n"
       "print(ok, failure.code, failure.text)\n",
       {},
       0,
       "false\t30477\tA list of more than 1000000 values, its lists' values included, cannot be handed to the object "
       "model.\n",
       ""},
      {"a finaliser that reaches the object model as the script ends",
       "kept = setmetatable({}, {__gc = function()\n"
       "  for _, action in ipairs{function() return app.profiles:all() end, function() return file('x') end} do\n"
       "    local ok, failure = pcall(action)\n"
       "    print(ok, failure.code, failure.text)\n"
       "  end\n"
       "end})\n",
       {},
       0,
       "false\t30614\tThe script has ended.\nfalse\t30614\tThe script has ended.\n",
       ""},
      {"a precompiled chunk, which Lua would run unchecked",
       "local dumped = string.dump(function() return 1 end)\n"
       "print(load(dumped))\n"
       "print(load(function() local given = dumped; dumped = nil; return given end, 'pieces', 'b'))\n"
       "local out = io.open('chunk.luac', 'wb'); out:write(string.dump(function() end)); out:close()\n"
       "print(loadfile('chunk.luac', 'b'))\n"
       "print(pcall(dofile, 'chunk.luac'))\n"
       "package.path = './?.luac'\n"
       "print(pcall(require, 'chunk'))\n"
       "print(load('return x', 'source', 'b', {x = 5})(), loadfile('chunk.luac', 'bt', {}))\n",
       {},
       0,
       "nil\tattempt to load a binary chunk (mode is 't')\n"
       "nil\tattempt to load a binary chunk (mode is 't')\n"
       "nil\tattempt to load a binary chunk (mode is 't')\n"
       "false\tattempt to load a binary chunk (mode is 't')\n"
       "false\terror loading module 'chunk' from file './chunk.luac':\n\tattempt to load a binary chunk (mode is 't')\n"
       "5\tnil\tattempt to load a binary chunk (mode is 't')\n",
       ""},
      {"an index of any integer",
       "for _, at in ipairs{math.mininteger, math.mininteger + 1, -1, 0, math.maxinteger} do\n"
       "  local ok, failure = pcall(function() return app.profiles[at] end)\n"
       "  print(at, ok, failure.code, failure.text)\n"
       "end\n"
       "print(app.profiles[1].name)\n",
       {},
       0,
       "-9223372036854775808\tfalse\t30475\tThere is no such object.\n"
       "-9223372036854775807\tfalse\t30475\tThere is no such object.\n"
       "-1\tfalse\t30475\tThere is no such object.\n"
       "0\tfalse\t30475\tThere is no such object.\n"
       "9223372036854775807\tfalse\t30475\tThere is no such object.\n"
       "[Basic] (working)\n",
       ""},
  };
  // Some cases depend on when things happen. `kept` is a global, so its finaliser runs when the
  // Lua state is torn down, and by then calls into the object model must answer that the script
  // has ended. In the precompiled case the refusal holds for load, loadfile, dofile and require
  // alike, even where mode 'b' asks for binary. Source text is loaded all the same with that mode,
  // and the environment passed along still counts, which gives the 5.
  for (const auto& [name, script, arguments, status, out, message] : kCases) {
    SCOPED_TRACE(name);
    // Each case overwrites the script of the one before, so the path in the expected message is
    // the same throughout.
    Write("case.skr", script);
    std::vector<std::string> command = {"script", File("case.skr").Path()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.status, status) << result.err;
    EXPECT_EQ(result.out, out);
    // The comparison covers the whole of standard error, so a long error text has to arrive uncut,
    // all 30000 or 100000 characters of it.
    EXPECT_EQ(result.err, message.empty() ? "" : "The script " + File("case.skr").Path() + message);
  }
}

// At a terminal the script's question is asked on standard error and the answer read; through a pipe nobody is there,
// and nothing is asked.
TEST_F(ScriptProgramTest, AUserAtATerminalAnswersTheScriptsQuestions) {
  CopyIn(Fixture("script/blank.json"), "blank.json");
  // The script first brings about the situation that calls for a question: the profile is embedded
  // and then discarded from the application, so the document holds the last copy. Embedding
  // 'Press' would then lose it. The document is not saved, so blank.json stays as it is and each
  // run starts from the same state.
  Write("embed.skr",
        "local doc = app:open{file = 'blank.json'}\n"
        "local only = app.profiles:create()\n"
        "only.name = 'Only in the document'\n"
        "doc:embed_profile{source = only}\n"
        "only:discard()\n"
        "app.profiles:create().name = 'Press'\n"
        "local ok, failure = pcall(function() doc:embed_profile{source = 'Press'} end)\n"
        "print(ok, ok or failure.code, doc.profiles[1].name)\n");
  // The prompt ends in a space and not in a newline, because the answer is typed on the same line.
  const std::string question =
      "The document\u2019s embedded profile \u201cOnly in the document\u201d is not among the application\u2019s "
      "profiles, and is lost when another profile takes its place. Embed all the same? [OK/Cancel] ";
  // Case does not matter and a leading space is ignored, so " OK" counts as a yes. An empty line
  // counts as a refusal. A refusal gives the script code 2 and leaves the old profile embedded.
  const struct {
    const char* typed;
    const char* out;
  } kAnswers[] = {
      {"yes\n", "true\ttrue\tPress\n"},
      {" OK\n", "true\ttrue\tPress\n"},
      {"no\n", "false\t2\tOnly in the document\n"},
      {"\n", "false\t2\tOnly in the document\n"},
  };
  for (const auto& [typed, out] : kAnswers) {
    SCOPED_TRACE(typed);
    const ProgramResult result = RunAtTerminal({"script", File("embed.skr").Path()}, typed);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, out);
    // An exact match shows that the question was asked once and that nothing else went to standard
    // error.
    EXPECT_EQ(result.err, question);
  }
  // Run without a terminal, the same script embeds 'Press' as if the answer had been yes, and
  // prints no question.
  const ProgramResult piped = RunProgram({"script", File("embed.skr").Path()});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "true\ttrue\tPress\n");
  EXPECT_EQ(piped.err, "");
}

// An argument with a space in it has to arrive as one value: the script counts two arguments and
// gets "two words" whole.
TEST_F(ScriptProgramTest, TheScriptReadsItsArguments) {
  const ProgramResult result = RunScript("arguments.skr", {"one", "two words"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "2\tone\ttwo words\t2\n");
}

// The object model of preflight from one script: a profile is built and given rules and states, a process checks a
// document with it in the script's own call, and its findings and report are read back.
TEST_F(ScriptProgramTest, AScriptBuildsAProfileChecksADocumentAndSavesItsReport) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  // The script takes three paths: the document to check, the report to write and the folder to
  // package into. The last two are checked by what is found there afterwards.
  const ProgramResult result = RunScript(
      "check_and_report.skr", {File("brochure.json").Path(), File("report.txt").Path(), File("Package").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  // The three lines Links (1), Text (1) and Document (1) are the findings as the script reads them
  // back, and they agree with the headings of the report below. The 595.0 and 842.0 printed above
  // them come back in the report as the required page size, against the document's 420 by 595.
  EXPECT_EQ(result.out,
            "Press\tFor the printer\t3\tstate_warning\tCRVL_MissingModifiedGraphics\n"
            "type_real\t595.0\t842.0\n"
            "false\ttrue\tPress\n"
            "brochure.json\tPress\t9\n"
            "1\tLinks (1)\n"
            "1\tText (1)\n"
            "1\tDocument (1)\n"
            "true\n"
            "false\tThis is not available on this object.\n");
  // The whole report is compared, so its indentation, the counts behind the headings and the place
  // where the quoted text is shortened are all part of what is fixed here.
  EXPECT_EQ(
      Read("report.txt"),
      "Preflight report for brochure.json\n"
      "Profile: Press\n"
      "\n"
      "Links (1)\n"
      "  Missing links (1)\n"
      "    harbour-at-dusk.tif 1\n"
      "      Problem: The linked file cannot be found, so output would use only the preview kept in the document, not "
      "the file\n"
      "      Fix: Relink the item to its file, or put the file back where the link expects it\n"
      "\n"
      "Text (1)\n"
      "  Missing fonts (1)\n"
      "    Garamond Premier Italic (1)\n"
      "      \u201cOpen every day from ten u\u2026\u201d (73 characters) 1\n"
      "        Problem: The font is not installed, so the text would print in a substitute font\n"
      "        Fix: Install the font, or put it in the Document fonts folder beside the document\n"
      "\n"
      "Document (1)\n"
      "  Incorrect page size or orientation\n"
      "    Required: 595 pt by 842 pt\n"
      "    Current: 420 pt by 595 pt\n"
      "    Fix: Change the page size in the document setup\n");
  EXPECT_TRUE(Snapshot().contains("Package/Instructions.txt"));
}

// Each example script does what its first line says, run as a user would run it.
TEST_F(ScriptProgramTest, TheExampleScriptsDoWhatTheySay) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  // Runs a script from the examples folder itself and not a copy in the test folder, with the
  // given arguments behind its path.
  const auto example = [&](const std::string& script, std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), {"script", Example("scripts/" + script).Path()});
    return RunProgram(arguments);
  };
  const std::string brochure = File("brochure.json").Path();

  ProgramResult result = example("build_profile.skr", {File("press.pfprofile").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("CRVL_ImageResolution\tcolor_min_res\t300.0\n"));
  // The profile file that the example script has just written goes straight to the check command,
  // which shows that it can be read back. Status 1 means that the check ran and found problems; a
  // run that could not be carried out gives 2.
  result = RunProgram({"check", brochure, "--profile", File("press.pfprofile").Path()});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.out, testing::StartsWith("Checked brochure.json against the profile \"Press\".\n"));

  result = example("check.skr", {brochure, File("report.txt").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, testing::StartsWith("brochure.json checked against Links only\n"));
  EXPECT_THAT(Read("report.txt"), testing::StartsWith("Preflight report for brochure.json\nProfile: Links only\n"));

  result = example("package.skr", {brochure, File("Package").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  // Declining to package is a decision of the script and not an error, so the program still ends
  // with status 0. The check of the folder below makes sure that the message is true.
  EXPECT_EQ(result.out, "Not packaged: the document has problems.\n");
  EXPECT_FALSE(Snapshot().contains("Package/brochure.json"));

  result = example("register_rule.skr");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "script_instance\tHouseStyle\t1\tOTPage, OTTextFrame\n");
  // The book and its chapters are needed from here on, and the chapters go under the folder name
  // that the book has for them.
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("book.json"), "book.json");
  result = example("check_book.skr", {File("book.json").Path(), File("book report.txt").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "book.json: 3 chapters, profile_chosen, layers_visible_printable\n"
            "  arrival.json\n  quay.json\n  lanterns.json\n");
  EXPECT_THAT(Read("book report.txt"), testing::StartsWith("Preflight report for book.json\n"
                                                           "Profile: [Basic] (working)\n\n"
                                                           "Chapter arrival.json\n\n"
                                                           "Chapter quay.json (1)\n"));
}

// The check's own results go to the same report script when the user asks for a report.
TEST_F(ScriptProgramTest, CheckWritesTheReportThroughTheReportScript) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  const ProgramResult result =
      RunProgram({"check", File("brochure.json").Path(), "--report", File("report.txt").Path()});
  // The problems found decide the status here, also when the report itself was written without
  // trouble.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(Read("report.txt"), testing::StartsWith("Preflight report for brochure.json\n"
                                                      "Profile: [Basic] (working)\n\n"
                                                      "Links (2)\n"
                                                      "  Missing links (1)\n"));
  // The folder "absent" does not exist and is not created for the report. The failure to write
  // turns the status from 1 into 2, so a caller can tell it from a check that merely found
  // problems.
  const ProgramResult unwritable =
      RunProgram({"check", File("brochure.json").Path(), "--report", File("absent/report.txt").Path()});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_EQ(unwritable.err, "The report " + File("absent/report.txt").Path() + " could not be written.\n");
}

// A document is packaged from a script when nothing stands in the way; the answer says whether the package is whole.
TEST_F(ScriptProgramTest, AScriptPackagesADocumentAndIsToldWhetherThePackageIsWhole) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  // The calls differ in one respect each. The brochure has problems, so the first is refused when
  // despite_problems is false, while the second goes ahead without that argument. In the third the
  // text 'yes' is accepted for with_fonts. The fourth names a folder inside one that does not
  // exist and answers false, whereas leaving the folder out raises an error, which pcall turns
  // into the last line.
  Write("package.skr",
        "local doc = app:open{file = arg[1]}\n"
        "print(doc:make_package{folder = 'Refused', despite_problems = false})\n"
        "print(doc:make_package{folder = 'Package'})\n"
        "print(doc:make_package{folder = 'Bare', with_instructions = false, with_fonts = 'yes'})\n"
        "print(doc:make_package{folder = 'absent/Package'})\n"
        "print(pcall(function() return doc:make_package{} end))\n");
  const ProgramResult result = RunProgram({"script", File("package.skr").Path(), File("brochure.json").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "false\ntrue\ntrue\nfalse\nfalse\tA required parameter is missing (folder).\n");
  const auto listed = Snapshot();
  // A refused or failed run must not leave its folder behind, and for 'absent/Package' that
  // includes the parent folder.
  EXPECT_FALSE(listed.contains("Refused/"));
  EXPECT_FALSE(listed.contains("absent/"));
  EXPECT_TRUE(listed.contains("Package/Instructions.txt"));
  EXPECT_TRUE(listed.contains("Package/brochure.json"));
  EXPECT_TRUE(listed.contains("Bare/brochure.json"));
  // The document is in this package too, so the missing instructions come from with_instructions
  // and not from a run that stopped early.
  EXPECT_FALSE(listed.contains("Bare/Instructions.txt"));
}

// A document that the script has only just opened is packaged with the fonts of its text, also when hidden layers
// are left out: which frame shows a run, and so whether its layer is shown, is known only once the text is composed.
TEST_F(ScriptProgramTest, ADocumentJustOpenedIsPackagedWithTheFontsOfItsText) {
  // The chapter is opened by itself, without its book and without a check before the packaging, so
  // nothing else has had occasion to compose its text.
  CopyIn(Example("chapters/quay.json"), "chapters/quay.json");
  CopyIn(Example("Links"), "Links");
  Write("package.skr",
        "local doc = app:open{file = arg[1]}\n"
        "print(doc:make_package{folder = 'Package', with_hidden_layers = false})\n");
  const ProgramResult result = RunProgram({"script", File("package.skr").Path(), File("chapters/quay.json").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "true\n");
  // Both faces are expected, the bold and the regular one, since finding one font would not show
  // that the whole text was gone through.
  EXPECT_TRUE(Snapshot().contains("Package/Document fonts/DejaVuSans-Bold.ttf"));
  EXPECT_TRUE(Snapshot().contains("Package/Document fonts/DejaVuSans.ttf"));
}

// A book is packaged from a script as a document is: the answer says whether the package is whole, and a run that
// fails writes no instructions anywhere, not even over the book when the folder named is the book's own file.
TEST_F(ScriptProgramTest, AScriptPackagesABookAndIsToldWhetherThePackageIsWhole) {
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("book.json"), "book.json");
  Write("blank/blank.json", "{}\n");
  // A chapter's path is taken from the folder of its book, so "blank.json" here means the file
  // beside this book.json.
  Write("blank/book.json", "{\"chapters\": [\"blank.json\"]}\n");
  Write("package.skr",
        "local book = app:open{file = arg[1]}\n"
        "print(book:make_package{folder = 'Refused', despite_problems = false})\n"
        "print(book:make_package{folder = 'Package'})\n"
        "print(book:make_package{folder = 'Bare', with_instructions = false, with_fonts = 'yes'})\n"
        "print(book:make_package{folder = 'absent/Package'})\n"
        "print(book:make_package{folder = arg[1]})\n"
        "print(pcall(function() return book:make_package{} end))\n"
        "print(app:open{file = arg[2]}:make_package{folder = 'Blank', despite_problems = false})\n");
  // Taken once every input is in place and before the program runs, so that the loop further down
  // can compare all of them byte for byte.
  const auto originals = Snapshot();
  const ProgramResult result =
      RunProgram({"script", File("package.skr").Path(), File("book.json").Path(), File("blank/book.json").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  // The example's image is RGB, which the summary counts as a problem; the blank book has none.
  EXPECT_EQ(result.out, "false\ntrue\ntrue\nfalse\nfalse\nfalse\tA required parameter is missing (folder).\ntrue\n");
  const auto listed = Snapshot();
  for (const auto& [name, bytes] : originals) EXPECT_EQ(listed.at(name), bytes) << name;
  EXPECT_FALSE(listed.contains("Refused/"));
  EXPECT_FALSE(listed.contains("absent/"));
  // The chapters lie side by side with the book in the package and no longer in a "chapters"
  // folder, so the names here have no such prefix.
  for (const std::string name : {"book.json", "arrival.json", "quay.json", "lanterns.json", "Links/quay.ppm",
                                 "Document fonts/DejaVuSans.ttf", "Instructions.txt"}) {
    EXPECT_TRUE(listed.contains("Package/" + name)) << name;
  }
  // The instructions end their lines with a carriage return and a line feed, which is why the
  // expected text has both.
  EXPECT_THAT(listed.at("Package/Instructions.txt"), HasSubstr("Documents in the book: 3\r\n"));
  EXPECT_TRUE(listed.contains("Bare/Document fonts/DejaVuSans.ttf"));
  EXPECT_TRUE(listed.contains("Bare/quay.json"));
  EXPECT_FALSE(listed.contains("Bare/Instructions.txt"));
  // With despite_problems set to false, this package can come about only because the blank book
  // has no problems.
  EXPECT_TRUE(listed.contains("Blank/blank.json"));
  EXPECT_TRUE(listed.contains("Blank/Instructions.txt"));
}

// A report from a script never replaces what it is made from, under whatever name or link it is given: the document
// checked, a profile file that a script read, the book or any of its chapters. Each refusal leaves every file as it
// was, and a report beside them is written.
TEST_F(ScriptProgramTest, AScriptsReportNeverReplacesTheFilesItIsMadeFrom) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("book.json"), "book.json");
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  // The first link is another name for the document itself. The second stands for a folder, so
  // "chapter link/quay.json" reaches a chapter by a path that contains no link in its last part.
  // Comparing the paths as text would miss both.
  std::filesystem::create_symlink(File("brochure.json").Path(), File("brochure link.json").Path());
  std::filesystem::create_symlink(File("chapters").Path(), File("chapter link").Path());
  // Each group of names ends with a file that nothing is made from, to show that the refusals
  // before it did not block reports altogether. The profile file is tried with the book as well as
  // with the process. The last call starts from a chapter's entry and aims at the book that holds
  // it.
  Write("report.skr",
        "local profile = app:read_profile_file{file = 'strict.pfprofile'}\n"
        "local doc = app:open{file = 'brochure.json'}\n"
        "local process = app.processes:create{checked_document = doc, profile = profile}\n"
        "process:run_now()\n"
        "local book = app:open{file = 'book.json'}\n"
        "local function attempt(what, action)\n"
        "  local ok, failure = pcall(action)\n"
        "  print(what, ok, not ok and failure.code or '', not ok and failure.text or '')\n"
        "end\n"
        "for _, file in ipairs{'brochure.json', 'brochure link.json', 'strict.pfprofile', 'report.txt'} do\n"
        "  attempt(file, function() process:write_report{file = file} end)\n"
        "end\n"
        "for _, file in ipairs{'book.json', 'chapter link/quay.json', 'strict.pfprofile', 'book report.txt'} do\n"
        "  attempt(file, function() book:check_and_report{file = file} end)\n"
        "end\n"
        "attempt('a chapter from its entry', function() book.chapters[1]:check_and_report{file = 'book.json'} end)\n");
  // Taken after the links are made and before the run, so it holds the inputs as the script finds
  // them.
  const auto originals = Snapshot();
  const ProgramResult result = RunProgram({"script", File("report.skr").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto refused = [](const std::string& what) {
    return what + "\tfalse\t80403\tThe report would replace a file that it is made from.\n";
  };
  EXPECT_EQ(result.out, refused("brochure.json") + refused("brochure link.json") + refused("strict.pfprofile") +
                            "report.txt\ttrue\t\t\n" + refused("book.json") + refused("chapter link/quay.json") +
                            refused("strict.pfprofile") + "book report.txt\ttrue\t\t\n" +
                            refused("a chapter from its entry"));
  const auto after = Snapshot();
  // at() throws when a name is gone, so a deleted input fails the test just as a changed one does.
  for (const auto& [name, bytes] : originals) EXPECT_EQ(after.at(name), bytes) << name;
  EXPECT_THAT(after.at("report.txt"), testing::StartsWith("Preflight report for brochure.json\n"));
  EXPECT_THAT(after.at("book report.txt"), testing::StartsWith("Preflight report for book.json\n"));
}

// A script opens a book, changes its check settings, checks the whole book or one chapter in its call and writes
// the report of each; the book's settings are kept in its file.
TEST_F(ScriptProgramTest, AScriptChecksABookWithItsOwnSettingsAndWritesItsReport) {
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("book.json"), "book.json");
  // The arguments are the book, the report of the whole book, the report of one chapter and a copy
  // of the book; the last three are written by the script.
  const ProgramResult result = RunScript("book.skr", {File("book.json").Path(), File("book report.txt").Path(),
                                                      File("chapter report.txt").Path(), File("copy.json").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "book.json\t1\ttrue\ttrue\ttrue\n"
            "1\tbook_entry\tarrival.json\n"
            "2\tbook_entry\tquay.json\n"
            "3\tbook_entry\tlanterns.json\n"
            "book_check_settings\tevery_document\tlayers_visible_printable\tprofile_chosen\t[Basic] (working)\tfalse"
            "\tfalse\n"
            "selected_documents\tlayers_all\tNew Profile\ttrue\n"
            "every_document\tlayers_visible_printable\tprofile_embedded\t[Basic] (working)\n"
            "checking_off\t30615\n"
            "checking_off written\t30615\n"
            "embed_in_new_documents\t30614\n"
            "a page scope\t30477\n"
            "no profile\t30477\n"
            "not a layer scope\t30477\n"
            "every_document\tlayers_visible_printable\n"
            "true\n"
            "true\ttrue\n"
            "nil\n"
            "nil\n"
            "not a file\t30477\n"
            "0\n"
            "a closed book\t30614\n"
            "a chapter of a closed book\t30614\n");
  const std::string book_report = Read("book report.txt");
  // The profile in the heading is empty because no single profile holds for the whole book.
  EXPECT_THAT(book_report, testing::StartsWith("Preflight report for book.json\nProfile: \n"));
  const auto arrival = book_report.find("\nChapter arrival.json\n");
  // Each chapter brings its own profile, so each says which one checked it.
  const auto quay = book_report.find(
      "\nChapter quay.json (1)\n"
      "  Profile: [Basic] (working) (the application\u2019s)\n"
      "  Text (1)\n"
      "    Overset text (1)\n");
  const auto lanterns = book_report.find("\nChapter lanterns.json\n");
  // Stops the test when the section of the second chapter is missing, since the order checks would
  // say nothing without it. A missing first chapter needs no check of its own: npos is the largest
  // value, so it fails the comparison below.
  ASSERT_NE(quay, std::string::npos) << book_report;
  EXPECT_LT(arrival, quay);
  EXPECT_LT(quay, lanterns);
  // This check is needed because npos, being larger than any position, would pass the comparison
  // above it.
  EXPECT_NE(lanterns, std::string::npos);
  const std::string chapter_report = Read("chapter report.txt");
  EXPECT_THAT(chapter_report, HasSubstr("\nChapter quay.json (1)\n"));
  // The report of one chapter must leave the others out, even though its heading belongs to the
  // same book.
  EXPECT_THAT(chapter_report, testing::Not(HasSubstr("arrival.json")));
  // Closing the book kept the settings that the script left, and the book and its copy open again with them.
  Write("reopen.skr",
        "local settings = app:open{file = arg[1]}.book_settings\n"
        "print(tostring(settings.profile_choice), settings.check_pasteboard, settings.check_non_printing)\n");
  // The original and the copy are opened in fresh program runs, so what they answer can only come
  // from the files.
  for (const char* book : {"book.json", "copy.json"}) {
    const ProgramResult reopened = RunProgram({"script", File("reopen.skr").Path(), File(book).Path()});
    EXPECT_EQ(reopened.out, "profile_embedded\ttrue\ttrue\n") << book << ": " << reopened.err;
  }
}

// What a script could do to a profile's rules, the registry of script rules and the processes, and must not.
TEST_F(ScriptProgramTest, AScriptCannotConfuseRulesProfilesOrProcesses) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  const ProgramResult result = RunScript("mends.skr", {File("brochure.json").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  // Giving a rule the id that another rule has, and giving it the id of the first rule of the
  // catalogue, are both refused with 80387, while a rule may be given its own id again. The report
  // and the findings of a process that is still running are both refused with 80399, the code that
  // a process without results gives elsewhere.
  EXPECT_EQ(result.out,
            "an id another rule has\tfalse\t80387\n"
            "its own id\ttrue\t\n"
            "an empty id\ttrue\t\n"
            "discard by the empty id\tfalse\t80388\n"
            "rules left\t2\n"
            "the id of the first rule of the catalogue\tfalse\t80387\n"
            "both kept\ttrue\ttrue\n"
            "discard a renamed script rule\ttrue\t\n"
            "script rules left\t0\n"
            "before the first\tnil\n"
            "the process before the first\tfalse\t30614\n"
            "from the default\tMends\ttrue\n"
            "from a namesake\tMends\n"
            "report while running\tfalse\t80399\n"
            "findings while running\tfalse\t80399\n"
            "own process runs\tfalse\ttrue\ttrue\n");
}

// The scripts of the script-rule folder, which lies in the workspace's scripts folder beside the report scripts, run
// once, on the first look-up of a rule, below subfolders too; a link that leads back into the folder runs nothing
// twice.
TEST_F(ScriptProgramTest, TheScriptRuleFolderRegistersItsRulesOnceOnFirstUse) {
  // The rule is given one type it can visit and two entries that are none, 'nonsense' and the
  // number 3. The listing below shows just OTPage, so the others are dropped without stopping the
  // script.
  Write("ws/scripts/Preflight Rules/house.skr",
        "app.script_rules:create{id = 'HouseStyle'}.visited_types = {'OTPage', 'nonsense', 3}\n"
        "print('ran house')\n");
  Write("ws/scripts/Preflight Rules/more/second.skr",
        "app.script_rules:create{id = 'AlsoHouse'}\nprint('ran second')\n");
  // The target ".." is resolved from the folder that holds the link, so `loop` leads back to
  // "Preflight Rules" itself. Following it without keeping track of what was visited would run
  // house.skr again, or go round without end.
  std::filesystem::create_directory_symlink("..", File("ws/scripts/Preflight Rules/more/loop").Path());
  // The first line shows the moment of loading: the count is 0, reading the instances of a profile
  // looks up a rule, and after that the count is 2. The 'ran' lines come before it because print
  // is called once its arguments are worked out. After the script rule is discarded, the instance
  // made from it is still in the profile, but it now shows as builtin_instance.
  Write("list.skr",
        "print(#app.script_rules, #app.profiles[1].instances > 0, #app.script_rules)\n"
        "for _, rule in ipairs(app.script_rules:all()) do print(rule.id, table.concat(rule.visited_types, ',')) end\n"
        "local profile = app.profiles:create()\n"
        "print(tostring(profile.instances:create{id = 'HouseStyle'}), #profile.script_instances)\n"
        "app.script_rules['HouseStyle']:discard()\n"
        "print(tostring(profile.instances['HouseStyle']), #app.script_rules)\n");
  const ProgramResult result = RunProgram({"--workspace", File("ws").Path(), "script", File("list.skr").Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "ran house\nran second\n"
            "0\ttrue\t2\n"
            "AlsoHouse\t\n"
            "HouseStyle\tOTPage\n"
            "script_instance\t1\n"
            "builtin_instance\t1\n");
}

using ScriptSessionTest = HostTest;

// The binding reaches the documents that the session has open, and what a script opens stays open for the session.
TEST_F(ScriptSessionTest, AScriptWorksOnTheSessionsOwnDocuments) {
  CopyIn(Fixture("script/blank.json"), "first.json");
  CopyIn(Fixture("script/blank.json"), "second.json");
  // The first document is opened from C++ before the script runs, so the script's own assertions
  // can hold only if it sees the documents of this session.
  host::OpenDocument(File("first.json"));
  Write("open.skr",
        "assert(#app.documents == 1 and app.documents[1].name == 'first.json')\n"
        "app:open{file = arg[1]}\n"
        "app.active_document = app.documents['first.json']\n");
  const auto failure = host::script::RunScriptFile(File("open.skr"), {File("second.json").Path()});
  ASSERT_FALSE(failure) << failure->Sentence();
  ASSERT_EQ(host::OpenDocumentList().size(), 2U);
  EXPECT_EQ(host::OpenDocumentList()[1]->Name(), "second.json");
  // The second document was opened last, yet the first one is in front, because the script made it
  // the active document.
  EXPECT_EQ(GetExecutionContextSession()->FrontContext()->FrontDocument()->Name(), "first.json");
  const auto services = UtilsBoss::QueryUtils<IScriptServices>();
  const auto application = services->QueryApplicationObject();
  EXPECT_EQ(application->GetObjectType(ScriptInfo::RequestContext()), kApplicationScriptType);
  // The application stands above the documents, so asking for the document it belongs to gives
  // nothing.
  EXPECT_FALSE(services->QueryOwningDocument(*application));
}

// A book whose check the user cancels has only part of its inventory: it is not packaged, although the script asked
// to package it despite problems, and the chapters that the check opened are closed again.
TEST_F(ScriptSessionTest, ABookWhoseCheckIsCancelledIsNotPackaged) {
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("book.json"), "book.json");
  Write("package.skr",
        "local book = app:open{file = arg[1]}\n"
        "assert(book:make_package{folder = arg[2], despite_problems = true} == false)\n");
  // The cancellation has to be arranged before the script runs, since the check takes place inside
  // make_package.
  ui_.cancel_at_check = 1;
  const auto failure = host::script::RunScriptFile(File("package.skr"), {File("book.json").Path(), "Package"});
  ASSERT_FALSE(failure) << failure->Sentence();
  // Shows that the check did ask whether to stop. Without this, the false that the script receives
  // could have some other cause.
  EXPECT_GE(ui_.cancel_checks, 1);
  EXPECT_FALSE(std::filesystem::exists(File("Package").Path()));
  EXPECT_TRUE(host::OpenDocumentList().empty());
  // The book was opened by the script, not by the check, and it too must no longer be the target
  // when the run is over.
  EXPECT_FALSE(QueryApplication<IBookTarget>()->Book());
}

// A change to the profile that a document is checked with starts its check again.
TEST_F(ScriptSessionTest, AChangeToTheProfileRestartsTheChecksThatUseIt) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  // The chosen profile is set before the document is opened, and the script first asserts that the
  // background process uses it. run_now completes the check within the call, so findings can be
  // read right after it. Changing the rule's state makes the finished results unavailable with
  // 80399 until the check has run again. The assertions are inside the script, so one that fails
  // comes back as the failure below.
  Write("restart.skr",
        "local profile = app.profiles:create()\n"
        "local rule = profile.instances:create{id = 'CRVL_MissingModifiedGraphics'}\n"
        "rule.state = enum.state_error\n"
        "app.settings.chosen_profile = profile\n"
        "app.settings.profile_choice = enum.profile_chosen\n"
        "local doc = app:open{file = arg[1]}\n"
        "local process = doc.background_process\n"
        "assert(process.profile == profile)\n"
        "process:run_now()\n"
        "assert(#process.findings[3] > 0)\n"
        "rule.state = enum.state_warning\n"
        "local ok, failure = pcall(function() return process.findings end)\n"
        "assert(not ok and failure.code == 80399, 'the check did not start again')\n"
        "process:run_now()\n"
        "assert(#process.findings[3] > 0)\n");
  const auto failure = host::script::RunScriptFile(File("restart.skr"), {File("brochure.json").Path()});
  EXPECT_FALSE(failure) << failure->Sentence();
}

// Each change a script makes is a command of its own, and undoing them all leaves the application as it was.
TEST_F(ScriptSessionTest, TheChangesOfAScriptAreUndoneStepByStep) {
  Write("profile.skr",
        "local profile = app.profiles:create()\n"
        "profile.name = 'Undone'\n"
        "local rule = profile.instances:create{id = 'CRVL_MissingFonts'}\n"
        "rule.state = enum.state_warning\n");
  host::UndoHistory& history = TheHost().History();
  const size_t steps_before = history.UndoCount();
  const auto failure = host::script::RunScriptFile(File("profile.skr"), {});
  ASSERT_FALSE(failure) << failure->Sentence();
  // The four steps are the new profile, its name, the new rule and the rule's state.
  EXPECT_EQ(history.UndoCount(), steps_before + 4);
  Write("names.skr",
        "local names = {}\n"
        "for _, profile in ipairs(app.profiles:all()) do names[#names + 1] = profile.name end\n"
        "return names\n");
  // Reads the names by way of another script, so the effect of undoing is seen through the object
  // model that made the changes.
  const auto names = [&] {
    ScriptData returned;
    VXString error;
    UtilsBoss::QueryUtils<IScriptServices>()->RunFileWithArguments(File("names.skr"), {}, returned, error);
    return returned.GetValueAsString().Utf8();
  };
  EXPECT_THAT(names(), HasSubstr("Undone"));
  while (history.UndoCount() > steps_before) ASSERT_TRUE(history.Undo());
  EXPECT_THAT(names(), testing::Not(HasSubstr("Undone")));
  // The profile was created as 'New Profile' and renamed afterwards. The absence of that name too
  // shows that the creation was undone and not just the renaming.
  EXPECT_THAT(names(), testing::Not(HasSubstr("New Profile")));
}

// With a user present, embedding over a profile that only the document has, and unembedding one that the application
// has a namesake of, ask first; any answer but OK gives 2 and changes nothing. Unattended, nobody is asked.
TEST_F(ScriptSessionTest, EmbeddingThatWouldLoseAProfileAsksAUserWhoIsThere) {
  CopyIn(Fixture("script/blank.json"), "blank.json");
  // The method is picked by name, and since pcall calls it as a plain function, the document has
  // to be passed as its first argument. The answer joins the outcome, true or the code, with the
  // names still embedded: "2 Only in the document" means refused and unchanged, "true " means done
  // with no profile left.
  Write("attempt.skr",
        "local doc = app.documents[1]\n"
        "local ok, failure = pcall(doc[arg[1]], doc, {source = arg[2]})\n"
        "local names = {}\n"
        "for _, profile in ipairs(doc.profiles:all()) do names[#names + 1] = profile.name end\n"
        "return tostring(ok or failure.code) .. ' ' .. table.concat(names, ',')\n");
  const auto attempt = [&](const std::string& method, const std::string& source = "") {
    ScriptData returned;
    const auto failure = host::script::RunScriptFile(File("attempt.skr"), {method, source}, {}, &returned);
    EXPECT_FALSE(failure) << failure->Sentence();
    VXString text;
    returned.GetVXString(text);
    return text.Utf8();
  };
  Write("setup.skr",
        "local doc = app:open{file = arg[1]}\n"
        "local only = app.profiles:create()\n"
        "only.name = 'Only in the document'\n"
        "doc:embed_profile{source = only}\n"
        "only:discard()\n"
        "app.profiles:create().name = 'Press'\n");
  // The user counts as present even during the setup, which asks nothing: the document has no
  // embedded profile yet, so embedding the first one loses none.
  ui_.interactive = true;
  const auto failure = host::script::RunScriptFile(File("setup.skr"), {File("blank.json").Path()});
  ASSERT_FALSE(failure) << failure->Sentence();
  EXPECT_THAT(ui_.questions, testing::IsEmpty());

  const std::string lost =
      "The document\u2019s embedded profile \u201cOnly in the document\u201d is not among the application\u2019s "
      "profiles, and is lost when another profile takes its place. Embed all the same?";
  const std::string no_copy =
      "The application already has a profile of the embedded profile\u2019s name, so no copy of the embedded profile "
      "is kept when it leaves the document. Unembed it all the same?";
  // The answer has to be set before the call, because the question is asked and answered while the
  // script is running.
  ui_.answer = CAlert::Button::kCancel;
  EXPECT_EQ(attempt("embed_profile", "Press"), "2 Only in the document");
  EXPECT_EQ(ui_.questions, std::vector<std::string>{lost});
  // The user's own profile of the name keeps nothing for the document's.
  Write("namesake.skr", "app.profiles:create().name = 'Only in the document'\n");
  // From now on the application has a profile with the name of the embedded one, which is the
  // situation in which unembedding has to ask.
  ASSERT_FALSE(host::script::RunScriptFile(File("namesake.skr"), {}));
  EXPECT_EQ(attempt("unembed_profile"), "2 Only in the document");
  EXPECT_EQ(ui_.questions, (std::vector<std::string>{lost, no_copy}));

  ui_.answer = CAlert::Button::kOK;
  ui_.questions.clear();
  EXPECT_EQ(attempt("embed_profile", "Press"), "true Press");
  EXPECT_EQ(attempt("unembed_profile"), "true ");
  // Embedding 'Press' asks nothing this time, because the application now has a profile named like
  // the one being replaced. Unembedding 'Press' does ask, since the application has its own
  // profile of that name.
  EXPECT_EQ(ui_.questions, std::vector<std::string>{no_copy});

  // The same two calls with nobody present have the same outcome as with the answer OK, and the
  // list of questions stays empty. The unembedding before this left the document without a
  // profile, so here it is the second call that would have asked.
  ui_.interactive = false;
  ui_.questions.clear();
  EXPECT_EQ(attempt("embed_profile", "Press"), "true Press");
  EXPECT_EQ(attempt("unembed_profile"), "true ");
  EXPECT_THAT(ui_.questions, testing::IsEmpty());
}

}  // namespace
}  // namespace test
