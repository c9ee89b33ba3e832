// `preflight summary` of a book, as a user runs it: one report over all chapters.
#include <filesystem>

#include "api/inventory.h"
#include "api/package.h"
#include "api/reports.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/session.h"
#include "host/core/file_system.h"
#include "host/layout/books.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class BookSummaryProgramTest : public FolderTest {
 protected:
  BookSummaryProgramTest() {
    CopyIn(Example("Links"), "Links");
    CopyIn(Example("chapters"), "chapters");
    CopyIn(Example("book.json"), "book.json");
  }
};

// The three chapters share two faces and one image: each is listed once, and the first chapter stands for it.
TEST_F(BookSummaryProgramTest, SharedFontsAndImagesAreListedOnceForTheWholeBook) {
  const auto before = Snapshot();
  const ProgramResult result = RunProgram({"summary", "book.json", "report.txt"});
  // The image is RGB.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.err, IsEmpty());
  const std::string report = Read("report.txt");
  EXPECT_THAT(report, HasSubstr("Publication: book.json\r\n"));
  EXPECT_THAT(report, HasSubstr("Documents in the book: 3\r\n"));
  EXPECT_EQ(Occurrences(report, "Fonts: 2 used; 0 missing"), 1u) << report;
  EXPECT_EQ(Occurrences(report, "- Name: DejaVu Sans Bold;"), 1u) << report;
  EXPECT_EQ(Occurrences(report, "- Name: DejaVu Sans Book;"), 1u) << report;
  EXPECT_EQ(Occurrences(report, "First used in: arrival.json\r\n"), 2u) << report;
  EXPECT_EQ(Occurrences(report, "Links and images: 1 found;"), 2u) << report;
  EXPECT_EQ(Occurrences(report, "- Name: quay.ppm;"), 1u) << report;
  // A book's link block names the colour space and no page.
  EXPECT_THAT(report, Not(HasSubstr("on page")));
  EXPECT_THAT(report, HasSubstr("Non-opaque objects: none\r\n"));
  EXPECT_THAT(report, HasSubstr("- Ink: Process Cyan;"));
  // The chapters were opened and closed again, and nothing was saved.
  std::filesystem::remove(File("report.txt").Path());
  EXPECT_EQ(Snapshot(), before);
}

// A book's copy of a font record keeps no components of a composite font, so the book's list names the composite alone.
TEST_F(BookSummaryProgramTest, ACompositeFontOfAChapterIsListedWithoutItsComponents) {
  Write("chapters/mixed.json", R"({
    "compositeFonts": [{"name": "Mixed", "components": [{"family": "DejaVu Sans", "style": "Book"}]}],
    "stories": [{"frames": [10], "text": "shown", "runs": [{"length": 6, "font": "Mixed", "fontStyle": "Regular"}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 100]}]}]})");
  Write("book.json", R"({"chapters": ["chapters/mixed.json"]})");
  const ProgramResult result = RunProgram({"summary", "book.json", "report.txt"});
  EXPECT_THAT(result.err, IsEmpty());
  const std::string report = Read("report.txt");
  EXPECT_THAT(report, HasSubstr("Full name: Mixed\r\n")) << report;
  EXPECT_THAT(report, Not(HasSubstr("Components:"))) << report;
}

// A chapter counts once however many non-opaque objects it has; an opacity a hair below 100 is opaque.
TEST_F(BookSummaryProgramTest, EachChapterWithNonOpaqueObjectsIsCountedOnce) {
  Write("chapters/faint.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "bounds": [10, 0, 20, 10], "opacity": 99.99},
    {"kind": "graphicFrame", "bounds": [30, 0, 40, 10], "opacity": 99.99}]}]})");
  Write("chapters/solid.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "bounds": [10, 0, 20, 10], "opacity": 99.999999995}]}]})");
  Write("book.json", R"({"chapters": ["chapters/faint.json", "chapters/solid.json"]})");
  const ProgramResult result = RunProgram({"summary", "book.json", "report.txt"});
  EXPECT_THAT(result.err, IsEmpty());
  const std::string report = Read("report.txt");
  EXPECT_THAT(report, HasSubstr("Non-opaque objects: in 1 documents\r\n")) << report;
}

// A chapter that cannot be inventoried is named; a failed open does not keep the chapters after it out.
TEST_F(BookSummaryProgramTest, AMissingOrDamagedChapterIsNamedAndTheOthersAreStillInTheReport) {
  std::string damaged = Read("chapters/arrival.json");
  damaged.insert(damaged.find('{') + 1, R"("settings": {"damaged": true},)");
  Write("chapters/damaged.json", damaged);
  Write("chapters/broken.json", R"({"spreads": [)");
  Write("book.json", R"({"chapters": ["chapters/absent.json", "chapters/damaged.json", "chapters/broken.json",
                                      "chapters/quay.json"]})");
  const ProgramResult result = RunProgram({"summary", "book.json", "report.txt"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "The chapter absent.json is missing.\n"
            "The chapter damaged.json is flagged as damaged.\n"
            "The chapter broken.json cannot be opened: " +
                File("chapters/broken.json").Path() +
                " is not valid JSON at line 1, column 14: unexpected end of input; expected '[', '{', or a literal.\n");
  const std::string report = Read("report.txt");
  EXPECT_THAT(report, HasSubstr("First used in: quay.json\r\n"));
  EXPECT_THAT(report, HasSubstr("- Name: quay.ppm;"));
  EXPECT_THAT(report, Not(HasSubstr("damaged.json")));
}

// A plug-in that chapters record and the host lacks is named once for the book, in the order first met; the
// book's pagination is told before its number of documents.
TEST_F(BookSummaryProgramTest, MissingPlugInsAreNamedOnceAndThePaginationIsTold) {
  const auto record = [this](const std::string& chapter, const std::string& plug_ins) {
    std::string text = Read(chapter);
    text.insert(text.find('{') + 1, R"("settings": {"plugIns": )" + plug_ins + "},");
    Write(chapter, text);
  };
  record("chapters/arrival.json", R"([{"id": 80385, "name": "Preflight"}, {"id": 9001, "name": "Hyphenation Pro"}])");
  record("chapters/quay.json", R"([{"id": 9002, "name": "Table Tools"}, {"id": 9001, "name": "Hyphenation Pro"}])");
  Write("book.json", R"({"chapters": ["chapters/arrival.json", "chapters/quay.json", "chapters/lanterns.json"],
                         "pagination": 1})");
  const ProgramResult result = RunProgram({"summary", "book.json", "report.txt"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(Read("report.txt"), HasSubstr("Missing plug-ins: 2\r\n\r\nHyphenation Pro\r\nTable Tools\r\n\r\n\r\n\r\n"
                                            "Non-opaque objects: none\r\n\r\n\r\n"
                                            "Pagination: each chapter starts on an odd page\r\n\r\n"
                                            "Documents in the book: 3\r\n"));

  Write("book.json", R"({"chapters": ["chapters/lanterns.json"], "pagination": 3})");
  const ProgramResult absurd = RunProgram({"summary", "book.json", "report.txt"});
  EXPECT_EQ(absurd.status, 2);
  EXPECT_THAT(absurd.err, HasSubstr("pagination"));
}

class BookSummaryTest : public HostTest {
 protected:
  BookSummaryTest() {
    CopyIn(Example("Links"), "Links");
    CopyIn(Example("chapters"), "chapters");
    CopyIn(Example("book.json"), "book.json");
  }

  static size_t OpenDocumentCount() { return host::OpenDocumentList().size(); }
};

// A chapter that the user has open stays open, and its own inventory is left as the book run made it: the book's
// summaries must not pass it off as complete, or packaging that chapter afterwards would find nothing to copy.
TEST_F(BookSummaryTest, AChapterOpenBeforeTheRunStaysOpenAndStillPackagesItsFilesAfterTheSummaries) {
  host::Document& quay = host::OpenDocument(File("chapters/quay.json"));
  host::ComposeNow(quay);
  host::Book& book = host::OpenBook(File("book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto target = QueryApplication<IBookTarget>();
  target->SetTarget(root.get());
  const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
  preflight->SetBook(root.get());
  preflight->Preflight();
  EXPECT_EQ(ErrorUtils::StandingCode(), kSuccess);
  ASSERT_TRUE(preflight->IsPreflighted());
  // The two chapters that the run opened are closed again.
  EXPECT_EQ(OpenDocumentCount(), 1u);
  // As a reset through another book that holds the chapter leaves it.
  QueryRoot<IPreflightData>(&quay)->ResetPreflightData();

  const auto fonts = preflight->GetFontSummary();
  const auto links = preflight->GetLinkSummary();
  ASSERT_TRUE(fonts && links);
  EXPECT_EQ(fonts->fonts, 2);
  EXPECT_EQ(links->links, 1);
  EXPECT_EQ(links->rgb_images, 1);
  EXPECT_FALSE(links->all_ok);
  EXPECT_EQ(preflight->GetInkDescs().size(), 4u);
  target->SetTarget(nullptr);

  const auto package = CreateObject<IW7SPPackage>(kW7SPPackageClass);
  package->SetDocument(QueryRoot<IHostDocument>(&quay).get());
  package->SetPackageFolder(File("out"));
  EXPECT_EQ(package->Package(), PackageResultCode::kDone);
  EXPECT_FALSE(package->GetPackagedFontFiles().empty());
  EXPECT_EQ(Read("out/Links/quay.ppm"), Read("Links/quay.ppm"));
  host::CloseBook(book);
}

// The report for a book is written with the chapter that stands for the book open: the book's report while the
// application's book target names the book, else that chapter's own; nothing at all while the chapter is closed.
TEST_F(BookSummaryTest, TheReportForABookIsWrittenOnlyWithItsDesignatedChapterOpen) {
  host::Book& book = host::OpenBook(File("book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  const auto target = QueryApplication<IBookTarget>();
  target->SetTarget(root.get());
  EXPECT_FALSE(report->WriteReportForObject(File("closed.txt"), *root, true));
  EXPECT_FALSE(std::filesystem::exists(File("closed.txt").Path()));
  EXPECT_TRUE(ui_.alerts.empty());
  EXPECT_EQ(OpenDocumentCount(), 0u);

  host::Document& arrival = host::OpenDocument(File("chapters/arrival.json"));
  ASSERT_TRUE(report->WriteReportForObject(File("book.txt"), *root, false));
  EXPECT_THAT(Read("book.txt"), HasSubstr("\r\nDocuments in the book: 3\r\n"));
  target->SetTarget(nullptr);
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  preflight->SetDocument(QueryRoot<IHostDocument>(&arrival).get());
  preflight->Preflight();
  ASSERT_TRUE(report->WriteReportForObject(File("chapter.txt"), *root, false));
  EXPECT_THAT(Read("chapter.txt"), HasSubstr("\r\nPublication: arrival.json\r\n"));
  EXPECT_THAT(Read("chapter.txt"), Not(HasSubstr("Documents in the book")));
  host::CloseDocument(arrival);
  host::CloseBook(book);
}

// A book's report gives the book's own print settings, read with the chapter that stands for the book in hand. A book
// without print settings gets the heading alone.
TEST_F(BookSummaryTest, TheReportGivesTheBooksOwnPrintSettings) {
  std::string chapter = Read("chapters/quay.json");
  chapter.insert(chapter.find('{') + 1, R"("settings": {"print": {"copies": 5}},)");
  Write("chapters/quay.json", chapter);
  Write("book.json", R"({"chapters": ["chapters/arrival.json", {"file": "chapters/quay.json", "uid": 7}],
                         "designated": 7, "print": {"copies": 3, "destination": 2, "paper": {"right": 600,
                         "bottom": 800}}})");
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  const auto target = QueryApplication<IBookTarget>();
  const auto write = [&](const char* name, const char* designated) {
    host::Book& book = host::OpenBook(File("book.json"));
    const auto root = QueryRoot<IHostBook>(&book);
    target->SetTarget(root.get());
    const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    preflight->SetBook(root.get());
    preflight->Preflight();
    host::Document& chapter = host::OpenDocument(File(designated));
    EXPECT_TRUE(report->WriteReportForObject(File(name), *root, false));
    EXPECT_EQ(OpenDocumentCount(), 1u);
    host::CloseDocument(chapter);
    target->SetTarget(nullptr);
    host::CloseBook(book);
    const std::string text = Read(name);
    return text.substr(text.find("PRINT SETTINGS\r\n"));
  };
  const std::string with_print = write("with.txt", "chapters/quay.json");
  EXPECT_THAT(with_print, HasSubstr("\r\nPrinting to: prepress file\r\nCopies: 3\r\n"));
  // The page size is the chapter's, the paper the book's.
  EXPECT_THAT(with_print, HasSubstr("\r\nPage size: custom, 420 pt by 595 pt\r\nPaper: 600 pt by 800 pt\r\n"));
  EXPECT_TRUE(with_print.ends_with("\r\nFlip: off\r\n")) << with_print;

  Write("book.json", R"({"chapters": ["chapters/arrival.json", "chapters/quay.json"]})");
  EXPECT_EQ(write("without.txt", "chapters/arrival.json"), "PRINT SETTINGS\r\n\r\n");
}

// Wherever the user cancels, the run says so, closes what it opened and keeps only documents merged whole; the next
// run starts afresh.
TEST_F(BookSummaryTest, ACancelAnywhereIsReportedAndLeavesNoChapterOpen) {
  host::Book& book = host::OpenBook(File("book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto target = QueryApplication<IBookTarget>();
  target->SetTarget(root.get());
  const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
  preflight->SetBook(root.get());

  ui_.cancel_checks = 0;
  preflight->Preflight();
  ASSERT_EQ(ErrorUtils::StandingCode(), kSuccess);
  const int cancel_tests = ui_.cancel_checks;
  ASSERT_GT(cancel_tests, 6);
  for (int step = 1; step <= cancel_tests; ++step) {
    SCOPED_TRACE(step);
    ui_.cancel_checks = 0;
    ui_.cancel_at_check = step;
    preflight->Preflight();
    ui_.cancel_at_check = 0;
    EXPECT_EQ(ErrorUtils::StandingCode(), kCancel);
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(OpenDocumentCount(), 0u);
    // Whatever was merged is whole: a font is never listed without its files.
    for (const FontDesc* font : preflight->GetFontRecords()) EXPECT_FALSE(font->stored_files.empty()) << step;
  }
  preflight->Preflight();
  EXPECT_EQ(ErrorUtils::StandingCode(), kSuccess);
  EXPECT_EQ(preflight->GetFontRecords().size(), 2u);
  target->SetTarget(nullptr);
  host::CloseBook(book);
}

// As for a document's report: a write that fails leaves no cut-off report behind.
TEST_F(BookSummaryTest, AReportThatCouldNotBeWrittenWholeLeavesNoFileBehind) {
  host::Book& book = host::OpenBook(File("book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  const auto target = QueryApplication<IBookTarget>();
  target->SetTarget(root.get());
  host::Document& designated = host::OpenDocument(File("chapters/arrival.json"));
  for (const host::FileOperation failing : {host::FileOperation::kWrite, host::FileOperation::kClose}) {
    SCOPED_TRACE(static_cast<int>(failing));
    TheHost().Files().SetFault([failing](host::FileOperation operation, const TRFile& file) {
      return operation == failing && file.Path().ends_with("report.txt");
    });
    EXPECT_FALSE(report->WriteReportForObject(File("report.txt"), *root, false));
    TheHost().Files().SetFault({});
    EXPECT_FALSE(std::filesystem::exists(File("report.txt").Path()));
  }
  EXPECT_TRUE(report->WriteReportForObject(File("report.txt"), *root, false));
  EXPECT_TRUE(std::filesystem::exists(File("report.txt").Path()));
  host::CloseDocument(designated);
  target->SetTarget(nullptr);
  host::CloseBook(book);
}

}  // namespace
}  // namespace test
