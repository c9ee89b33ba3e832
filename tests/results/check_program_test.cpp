// `preflight check` and `preflight rules` as a user runs them.
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class CheckProgramTest : public FolderTest {
 protected:
  ProgramResult CheckExample(const std::string& name) {
    CopyIn(Example("Links"), "Links");
    CopyIn(Example(name), name);
    return RunProgram({"check", name});
  }
};

TEST_F(CheckProgramTest, TheBrochureNamesEachProblemWithItsPageAndFix) {
  const ProgramResult result = CheckExample("brochure.json");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.err, IsEmpty());
  EXPECT_THAT(result.out, HasSubstr("Missing links [CRVL_MissingModifiedGraphics]: 1\n"
                                    "    harbour-at-dusk.tif on page 1\n"
                                    "      Problem: The linked file cannot be found, so output would use only the "
                                    "preview kept in the document, not the file\n"
                                    "      Fix: Relink the item to its file"));
  EXPECT_THAT(result.out, HasSubstr("Overset text [CRVL_OversetText]: 1\n"
                                    "    Text frame on page 2\n"
                                    "      Problem: "));
  EXPECT_THAT(result.out, HasSubstr("      Fix: Enlarge the frame"));
  EXPECT_THAT(result.out, HasSubstr("Missing fonts [CRVL_MissingFonts]: 1\n"
                                    "    Garamond Premier Italic: 1\n"
                                    "      “Open every day from ten u…” (73 characters) on page 1\n"
                                    "        Problem: The font is not installed"));
  EXPECT_THAT(result.out, HasSubstr("Web links that cannot be reached [CRVL_InaccessibleUrlLinks]: 1\n"
                                    "    opening-times.txt on page 1\n"
                                    "      Problem: The web address"));
  EXPECT_THAT(result.out, HasSubstr("Captions that cannot be filled in [CRVL_UnresolvedCaption]: 1\n"
                                    "    No linked image: 1\n"
                                    "      Text frame on page 2\n"));
  EXPECT_THAT(result.out, HasSubstr("\n5 problems found.\n"));
}

TEST_F(CheckProgramTest, ACleanDocumentChecksWithStatusZero) {
  const ProgramResult result = CheckExample("clean.json");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("No problems found.\n"));
  EXPECT_THAT(result.out, Not(HasSubstr("Problem:")));
}

// A rule that reports on the whole document is named beside its object, since no criteria line names it; a page is
// not said to lie on itself.
TEST_F(CheckProgramTest, WholeDocumentFindingsNameTheirRuleAndAPageStandsAlone) {
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  Write("blank.json", R"({"spreads": [{"pages": [{}]}]})");
  const ProgramResult result = RunProgram({"check", "blank.json", "--profile", "strict.pfprofile"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.out, HasSubstr("  Bleed and slug [CRVL_BleedSlug]\n    Problem: Bleed size too small\n"));
  EXPECT_THAT(result.out, HasSubstr("  Blank pages [CRVL_BlankPages]: 1\n    Page 1\n"));
}

// Results read in natural order whatever order they arrive in: blank pages 2, 9, 10 and 11 of eleven, found page by
// page, are listed as numbers read, not as their texts sort.
TEST_F(CheckProgramTest, BlankPagesAreListedInTheOrderOfTheirNumbers) {
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  std::string spreads;
  for (int page = 1; page <= 11; ++page) {
    const bool blank = page == 2 || page >= 9;
    spreads += std::string(page == 1 ? "" : ", ") + R"({"pages": [{}], "items": [)" +
               (blank ? "" : R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "fill": "Black"})") + "]}";
  }
  Write("pages.json", R"({"spreads": [)" + spreads + "]}");
  const ProgramResult result = RunProgram({"check", "pages.json", "--profile", "strict.pfprofile"});
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string fix = "      Fix: Delete the page, or give it the content it was meant to have\n";
  EXPECT_THAT(result.out, HasSubstr("  Blank pages [CRVL_BlankPages]: 4\n    Page 2\n" + fix + "    Page 9\n" + fix +
                                    "    Page 10\n" + fix + "    Page 11\n" + fix));
}

// A check against a profile file leaves a kept workspace as it found it: no copy of the file's profile stays behind,
// and the next check runs the working profile again.
TEST_F(CheckProgramTest, AProfileFileIsUsedForOneCheckOnly) {
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  Write("blank.json", R"({"spreads": [{"pages": [{}]}]})");
  const std::string workspace = File("ws").Path();
  std::filesystem::create_directory(workspace);
  for (int run = 0; run < 2; ++run) {
    const ProgramResult result =
        RunProgram({"--workspace", workspace, "check", "blank.json", "--profile", "strict.pfprofile"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_THAT(result.out, testing::StartsWith("Checked blank.json against the profile \"Strict\".\n"));
  }
  const ProgramResult plain = RunProgram({"--workspace", workspace, "check", "blank.json"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_THAT(plain.out, testing::StartsWith("Checked blank.json against the profile \"[Basic] (working)\".\n"));
}

// The strict profile switches on every rule of the catalogue, and the example that breaks them all shows each of them.
TEST_F(CheckProgramTest, EveryRuleOfTheCatalogueFindsItsProblemInTheExampleThatBreaksThemAll) {
  const ProgramResult rules = RunProgram({"rules"});
  ASSERT_EQ(rules.status, 0) << rules.err;
  std::set<std::string> catalogue;
  const std::regex rule_id("CRVL_[A-Za-z]+");
  for (auto it = std::sregex_iterator(rules.out.begin(), rules.out.end(), rule_id); it != std::sregex_iterator(); ++it)
    catalogue.insert(it->str());
  EXPECT_EQ(catalogue.size(), 37U);
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("everything.json"), "everything.json");
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  const ProgramResult result = RunProgram({"check", "everything.json", "--profile", "strict.pfprofile"});
  EXPECT_EQ(result.status, 1) << result.err;
  for (const std::string& id : catalogue) EXPECT_THAT(result.out, HasSubstr("[" + id + "]"));
}

// Text is named by the page of the frame that shows it, though its story, cell or footnote begins elsewhere.
TEST_F(CheckProgramTest, TextIsNamedByThePageOfTheFrameThatShowsIt) {
  // Frames of one line on pages 1 and 2 leave "Three" and the note to the third page; the table does not fit below
  // "Intro" on page 1 and starts the frame on page 2.
  Write("pages.json", R"({
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 20]},
                                          {"kind": "textFrame", "uid": 20, "bounds": [300, 0, 500, 20]}]},
                {"pages": [{}], "items": [{"kind": "textFrame", "uid": 11, "bounds": [0, 0, 200, 20]},
                                          {"kind": "textFrame", "uid": 21, "bounds": [300, 0, 500, 300]}]},
                {"pages": [{}], "items": [{"kind": "textFrame", "uid": 12, "bounds": [0, 0, 200, 300]}]}],
    "stories": [
      {"frames": [10, 11, 12], "text": "One\rTwo\rThree\ufffc",
       "runs": [{"length": 8}, {"length": 6, "font": "Garamond Premier", "fontStyle": "Italic"}],
       "footnotes": [{"at": 13, "text": "A note", "runs": [{"length": 7, "font": "Kestrel Text", "fontStyle": "Regular"}]}]},
      {"frames": [20, 21], "text": "Intro\r\ufffc",
       "tables": [{"at": 6, "rows": 1, "columns": 1, "cells": [
         {"row": 0, "column": 0, "text": "Cell", "runs": [{"length": 5, "font": "Ödön Serif", "fontStyle": "Italic"}]}]}]}]})");
  const ProgramResult result = RunProgram({"check", "pages.json"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.out, HasSubstr("    Garamond Premier Italic: 1\n      “Three ” (7 characters) on page 3\n"));
  EXPECT_THAT(result.out, HasSubstr("    Kestrel Text Regular: 1\n      “A note ” (7 characters) on page 3\n"));
  EXPECT_THAT(result.out, HasSubstr("    Ödön Serif Italic: 1\n      “Cell ” (5 characters) on page 2\n"));
}

// What cannot be checked is said in one sentence, and is never a clean result.
TEST_F(CheckProgramTest, AFileThatIsAbsentOrNoDocumentFailsInOneSentence) {
  Write("notes.txt", "Call the printer on Monday.");
  Write("book.json", R"({"documents": 3})");
  for (const char* file : {"absent.json", "notes.txt", "book.json"}) {
    SCOPED_TRACE(file);
    const ProgramResult result = RunProgram({"check", file});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_THAT(result.err, HasSubstr(file));
  }
}

// Ctrl-C stops a check, which then prints no results and is never called done.
TEST_F(CheckProgramTest, ACheckThatCtrlCStopsSaysSoAndFails) {
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("book.json"), "book.json");
  CopyIn(Example("chapters"), "chapters");
  const std::pair<const char*, const char*> kCases[] = {
      {"brochure.json", "The check of brochure.json was cancelled.\n"},
      {"book.json", "The check of book.json was cancelled.\n"},
  };
  for (const auto& [file, sentence] : kCases) {
    SCOPED_TRACE(file);
    const ProgramResult result = RunProgramInterrupted({"check", file});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(result.err, sentence);
  }
}

// Runs the program in the folder with standard error on a terminal of its own; answers all that the terminal showed.
std::string ErrorsOnATerminal(const std::filesystem::path& folder, std::vector<std::string> words) {
  int terminal = -1;
  int far_end = -1;
  if (openpty(&terminal, &far_end, nullptr, nullptr, nullptr) != 0) return "no terminal";
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, far_end, STDERR_FILENO);
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(far_end);
  std::string shown;
  char buffer[4096];
  // Once the program has ended and nothing holds the terminal's far end, reading fails.
  for (ssize_t got = 0; spawned && (got = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
  close(terminal);
  int status = 0;
  if (spawned) waitpid(child, &status, 0);
  return shown;
}

// On a terminal the check shows what the process is doing while it runs and clears its line at the end; elsewhere
// standard error stays empty.
TEST_F(CheckProgramTest, ACheckShowsItsProgressOnlyOnATerminal) {
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("brochure.json"), "brochure.json");
  const std::string shown =
      ErrorsOnATerminal(File(".").Path(), {Built("bin/preflight").Path(), "check", "brochure.json"});
  EXPECT_THAT(shown, HasSubstr("] Checking brochure.json: setting up"));
  EXPECT_THAT(shown, HasSubstr("] Checking brochure.json: checking objects"));
  EXPECT_THAT(shown, testing::EndsWith("\r\033[K"));
  EXPECT_THAT(RunProgram({"check", "brochure.json"}).err, IsEmpty());
}

// A report named like a file that the command reads would destroy it: the command refuses, and every file stays.
TEST_F(CheckProgramTest, AReportIsNeverWrittenOverAFileThatTheCommandReads) {
  CopyIn(Example("Links"), "Links");
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("book.json"), "book.json");
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  const auto before = Snapshot();
  const struct {
    std::vector<std::string> arguments;
    std::string replaced;
  } kCases[] = {
      {{"check", "brochure.json", "--report", "brochure.json"}, "the document brochure.json"},
      {{"check", "brochure.json", "--report", "./Links/../brochure.json"}, "the document brochure.json"},
      {{"check", "brochure.json", "--profile", "strict.pfprofile", "--report", "strict.pfprofile"},
       "the profile file strict.pfprofile"},
      {{"check", "book.json", "--report", "chapters/quay.json"}, "the chapter quay.json"},
      {{"summary", "brochure.json", "brochure.json"}, "the document brochure.json"},
      {{"summary", "book.json", "book.json"}, "the book book.json"},
      {{"summary", "book.json", "chapters/arrival.json"}, "the chapter arrival.json"},
  };
  for (const auto& [arguments, replaced] : kCases) {
    SCOPED_TRACE(arguments.back());
    const ProgramResult result = RunProgram(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "The report " + File(arguments.back()).Path() + " would replace " + replaced +
                              "; name another file for it.\n");
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(CheckProgramTest, TheRulesAreListedByCategoryWithTheirDescriptions) {
  const ProgramResult result = RunProgram({"rules"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Links\n"
                                    "  CRVL_MissingModifiedGraphics  Linked graphics that are missing or modified\n"
                                    "  CRVL_InaccessibleUrlLinks  Web links that cannot be reached\n"));
  EXPECT_THAT(result.out, HasSubstr("Text\n  CRVL_OversetText  Overset text\n"));
  EXPECT_THAT(result.out, HasSubstr("\n  CRVL_MissingFonts  Missing fonts\n"));
}

}  // namespace
}  // namespace test
