// `preflight check` of a book, as a user runs it.
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class BookCheckProgramTest : public FolderTest {
 protected:
  BookCheckProgramTest() {
    CopyIn(Example("Links"), "Links");
    CopyIn(Example("chapters"), "chapters");
    CopyIn(Example("book.json"), "book.json");
  }
};

TEST_F(BookCheckProgramTest, TheExampleBookGivesTheResultsOfEachChapterInBookOrder) {
  const auto before = Snapshot();
  const ProgramResult result = RunProgram({"check", "book.json"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.err, IsEmpty());
  const auto arrival = result.out.find("Chapter arrival.json\n  No problems found.\n");
  const auto quay = result.out.find(
      "Chapter quay.json\n"
      "  Text: 1\n"
      "    Overset text [CRVL_OversetText]: 1\n"
      "      Text frame on page 1\n");
  const auto lanterns = result.out.find("Chapter lanterns.json\n  No problems found.\n");
  ASSERT_NE(arrival, std::string::npos) << result.out;
  ASSERT_NE(quay, std::string::npos) << result.out;
  ASSERT_NE(lanterns, std::string::npos) << result.out;
  EXPECT_LT(arrival, quay);
  EXPECT_LT(quay, lanterns);
  EXPECT_THAT(result.out, HasSubstr("\n1 problem found.\n"));
  // Neither the book nor a chapter is saved, whatever the run set in them.
  EXPECT_EQ(Snapshot(), before);
}

// A chapter that cannot be checked is named, and the chapters after it still open, are checked and are closed.
TEST_F(BookCheckProgramTest, AMissingOrDamagedChapterIsNamedAndTheOthersAreStillChecked) {
  std::string damaged = Read("chapters/arrival.json");
  damaged.insert(damaged.find('{') + 1, R"("settings": {"damaged": true},)");
  Write("chapters/damaged.json", damaged);
  Write("chapters/broken.json", R"({"spreads": [)");
  Write("book.json", R"({"chapters": ["chapters/absent.json", "chapters/arrival.json", "chapters/damaged.json",
                                      "chapters/broken.json", "chapters/quay.json"]})");
  const ProgramResult result = RunProgram({"check", "book.json"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "The chapter absent.json is missing.\n"
            "The chapter damaged.json is flagged as damaged.\n"
            "The chapter broken.json cannot be opened: " +
                File("chapters/broken.json").Path() +
                " is not valid JSON at line 1, column 14: unexpected end of input; expected '[', '{', or a literal.\n");
  EXPECT_THAT(result.out, HasSubstr("Chapter arrival.json\n  No problems found.\n"));
  EXPECT_THAT(result.out, HasSubstr("Chapter quay.json\n  Text: 1\n"));
  EXPECT_THAT(result.out, Not(HasSubstr("Chapter damaged.json")));

  // Clean chapters beside one that could not be checked do not make a clean book.
  Write("book.json", R"({"chapters": ["chapters/absent.json", "chapters/arrival.json"]})");
  const ProgramResult partly = RunProgram({"check", "book.json"});
  EXPECT_EQ(partly.status, 2);
  EXPECT_THAT(partly.out, testing::EndsWith("\nNo problems found in the chapters that were checked.\n"));
}

// A profile file checks every chapter against that profile, in place of the book's.
TEST_F(BookCheckProgramTest, AProfileFileChecksEveryChapterAgainstThatProfile) {
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  const ProgramResult result = RunProgram({"check", "book.json", "--profile", "strict.pfprofile"});
  EXPECT_EQ(result.status, 1) << result.err;
  for (const char* chapter : {"arrival.json", "quay.json", "lanterns.json"}) {
    const auto at = result.out.find(std::string("Chapter ") + chapter + "\n");
    ASSERT_NE(at, std::string::npos) << chapter;
    EXPECT_NE(result.out.find("[CRVL_CMYPlates]: 1", at), std::string::npos) << chapter;
  }
}

// A book whose book profile the application's profiles do not hold says which profile is missing, for each chapter.
TEST_F(BookCheckProgramTest, ABookProfileThatIsNotInTheWorkspaceIsNamed) {
  Write("choose.skr", R"(local book = app:open{file = arg[1]}
book.book_settings.chosen_profile = "Press"
book.book_settings.profile_choice = enum.profile_chosen
book:close())");
  ASSERT_EQ(RunProgram({"script", "choose.skr", "book.json"}).status, 0);
  // Each run has a fresh workspace, which has no profile "Press".
  const ProgramResult result = RunProgram({"check", "book.json"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "Checked the book book.json.\n\nNo chapter could be checked.\n");
  for (const char* chapter : {"arrival.json", "quay.json", "lanterns.json"}) {
    EXPECT_THAT(result.err, HasSubstr(std::string("The chapter ") + chapter +
                                      " could not be checked: the book profile \u201CPress\u201D is not among the "
                                      "application's profiles.\n"));
  }
}

// The report of a book has every chapter in book order, with its results below it, and names the book profile.
TEST_F(BookCheckProgramTest, TheReportOfABookHasEveryChapter) {
  const ProgramResult result = RunProgram({"check", "book.json", "--report", "report.txt"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(Read("report.txt"),
            "Preflight report for book.json\n"
            "Profile: [Basic] (working)\n"
            "\n"
            "Chapter arrival.json\n"
            "\n"
            "Chapter quay.json (1)\n"
            "  Text (1)\n"
            "    Overset text (1)\n"
            "      Text frame 1\n"
            "        Problem: 157 characters of text do not fit and will not print\n"
            "        Fix: Enlarge the frame, thread it on to another frame, or cut the copy until it fits\n"
            "\n"
            "Chapter lanterns.json\n");
  // A chapter that was not checked says so, rather than reading as one without problems.
  Write("book.json", R"({"chapters": ["chapters/absent.json", "chapters/arrival.json"]})");
  EXPECT_EQ(RunProgram({"check", "book.json", "--report", "missing.txt"}).status, 2);
  EXPECT_EQ(Read("missing.txt"),
            "Preflight report for book.json\n"
            "Profile: [Basic] (working)\n"
            "\n"
            "Chapter absent.json\n"
            "  Not checked: the document is missing, damaged or cannot be opened\n"
            "\n"
            "Chapter arrival.json\n");
  const ProgramResult unwritable = RunProgram({"check", "book.json", "--report", "absent/report.txt"});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_THAT(unwritable.err, HasSubstr("could not be written"));
}

// What is wrong with a book file is said in one sentence that names the file and the place in it.
TEST_F(BookCheckProgramTest, ABookFileThatIsWrongFailsInOneSentenceWithItsPlace) {
  const struct {
    const char* book;
    const char* said;
  } kCases[] = {
      {R"({"chapters": ["chapters/quay.json", "chapters/../chapters/quay.json"]})",
       "at chapters[1]: this file is already a chapter"},
      {R"({"chapters": [{"file": "chapters/quay.json", "uid": 7}, {"file": "chapters/arrival.json", "uid": 7}]})",
       "at chapters[1].uid: the UID 7 is given twice"},
      {R"({"chapters": [{"file": ""}]})", "at chapters[0].file: expected the path of a document file"},
      {R"({"chapters": ["chapters/quay.json"], "designated": 99})", "at designated: no chapter has the UID 99"},
      {R"({"chapters": ["chapters/quay.json"], "pages": 3})", "pages"},
  };
  for (const auto& [book, said] : kCases) {
    SCOPED_TRACE(book);
    Write("wrong.json", book);
    const ProgramResult result = RunProgram({"check", "wrong.json"});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_THAT(result.err, HasSubstr("wrong.json"));
    EXPECT_THAT(result.err, HasSubstr(said));
  }
}

}  // namespace
}  // namespace test
