// Packaging a book through the real host and the `preflight` program.
#include <gmock/gmock.h>

#include <filesystem>
#include <tuple>

#include "api/inventory.h"
#include "api/package.h"
#include "api/reports.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/package_views.h"
#include "host/api/session.h"
#include "host/core/file_system.h"
#include "host/layout/books.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

class BookPackageTest : public HostTest {
 protected:
  BookPackageTest() {
    CopyIn(Example("book.json"), "work/book.json");
    CopyIn(Example("chapters"), "work/chapters");
    CopyIn(Example("Links"), "work/Links");
  }

  // The files that an open document's links name now.
  static std::vector<std::string> LinkedFiles(host::Document& document) {
    std::vector<std::string> files;
    const auto links = QueryRoot<IDocumentLinks>(&document);
    for (const UID uid : links->AllLinks()) {
      const auto link = Query<IFileLink>(&document, uid);
      const auto file = Query<ILinkedFile>(&document, link->ResourceUID());
      files.push_back(fs::weakly_canonical(VXString(file->FullPath()).Utf8()).native());
    }
    return files;
  }

  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
  }
};

// The three chapters share a font and an image: the package holds each once, and the moved package finds all its
// chapters, their links and fonts without the originals.
TEST_F(BookPackageTest, AMovedBookPackageFindsAllItsChaptersLinksAndFonts) {
  const auto originals = Snapshot("work");
  const ProgramResult packaged = RunProgram({"package", "work/book.json", "out"});
  ASSERT_EQ(packaged.status, 0) << packaged.out << packaged.err;
  EXPECT_EQ(Count(packaged.out, "Copied link Links/quay.ppm\n"), 1) << packaged.out;
  EXPECT_EQ(Count(packaged.out, "Copied font Document fonts/DejaVuSans.ttf\n"), 1) << packaged.out;
  for (const std::string chapter : {"arrival.json", "quay.json", "lanterns.json"}) {
    EXPECT_THAT(packaged.out, HasSubstr("Copied chapter " + chapter + "\n"));
  }
  EXPECT_EQ(Snapshot("work"), originals);
  // The instructions file names the book first, then its chapter copies, then the font files, each once.
  const std::string instructions = Read("out/Instructions.txt");
  EXPECT_THAT(instructions, HasSubstr("Documents in the book: 3\r\n"));
  EXPECT_THAT(instructions, HasSubstr("Fonts in the package:\r\n- Name: DejaVu Sans"));
  EXPECT_THAT(instructions, HasSubstr("\r\n1. book.json; type: document; "));
  EXPECT_THAT(instructions, HasSubstr("\r\n2. arrival.json; 8K\r\n3. quay.json; 8K\r\n4. lanterns.json; 8K\r\n"));
  EXPECT_EQ(Count(instructions, "DejaVuSans.ttf; type: font"), 1);

  fs::rename(File("out").Path(), File("moved").Path());
  fs::remove_all(File("work").Path());
  host::Book& book = host::OpenBook(File("moved/book.json"));
  ASSERT_EQ(book.Entries().size(), 3U);
  for (const auto& entry : book.Entries()) {
    EXPECT_EQ(entry.file.Parent(), File("moved")) << entry.file.Path();
    EXPECT_TRUE(fs::exists(entry.file.Path())) << entry.file.Path();
    host::Document& chapter = host::OpenDocument(entry.file);
    for (const std::string& file : LinkedFiles(chapter)) {
      EXPECT_TRUE(file.starts_with(fs::weakly_canonical(File("moved/Links").Path()).native())) << file;
      EXPECT_TRUE(fs::exists(file)) << file;
    }
    host::CloseDocument(chapter);
  }
  host::CloseBook(book);

  const ProgramResult again = RunProgram({"package", "moved/book.json", "again"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_THAT(again.out, Not(HasSubstr("Not copied")));
  EXPECT_EQ(Read("again/Document fonts/DejaVuSans.ttf"), Read("moved/Document fonts/DejaVuSans.ttf"));
  EXPECT_EQ(Read("again/Links/quay.ppm"), Read("moved/Links/quay.ppm"));
}

// A chapter's image on the pasteboard still goes to print with the chapter: the package copies it and the moved
// book, checked with the pasteboard, finds every link.
TEST_F(BookPackageTest, AnImageOnThePasteboardIsPackagedWithItsChapter) {
  Write("side/chapters/side.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "bounds": [2000, 0, 2100, 100], "items": [
      {"kind": "image", "bounds": [2000, 0, 2100, 100],
       "link": {"path": "../Links/quay.ppm", "format": "PPM", "size": 57}}]}]}]})");
  CopyIn(Example("Links/quay.ppm"), "side/Links/quay.ppm");
  Write("side/book.json", R"({"chapters": ["chapters/side.json"]})");
  Write("pasteboard.skr",
        "local book = app:open{file = arg[1]}\n"
        "book.book_settings.check_pasteboard = true\n"
        "book:save{}\n");
  ASSERT_EQ(RunProgram({"script", "pasteboard.skr", "side/book.json"}).status, 0);
  const ProgramResult packaged = RunProgram({"package", "side/book.json", "out"});
  ASSERT_EQ(packaged.status, 0) << packaged.out << packaged.err;
  EXPECT_THAT(packaged.out, HasSubstr("Copied link Links/quay.ppm\n"));

  fs::rename(File("out").Path(), File("moved").Path());
  fs::remove_all(File("side").Path());
  const ProgramResult checked = RunProgram({"check", "moved/book.json"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_THAT(checked.out, Not(HasSubstr("Missing links")));
}

// Packaged alone or as a book's chapter, a document goes with its image on the pasteboard: the copy points into the
// package, and one whose file is gone is named as not copied.
TEST_F(BookPackageTest, APasteboardImageIsCopiedOrNamedWhetherTheDocumentIsPackagedAloneOrInABook) {
  const auto pasteboard_image = [](int top, const std::string& name) {
    return R"({"kind": "graphicFrame", "bounds": [2000, )" + std::to_string(top) + ", 2100, " +
           std::to_string(top + 100) + R"(], "items": [{"kind": "image", "bounds": [2000, )" + std::to_string(top) +
           ", 2100, " + std::to_string(top + 100) + R"(], "link": {"path": "../Links/)" + name +
           R"(", "format": "PPM", "size": 57}}]})";
  };
  Write("side/chapters/side.json", R"({"spreads": [{"pages": [{}], "items": [)" + pasteboard_image(0, "quay.ppm") +
                                       ", " + pasteboard_image(200, "gone.ppm") + "]}]}");
  CopyIn(Example("Links/quay.ppm"), "side/Links/quay.ppm");
  Write("side/book.json", R"({"chapters": ["chapters/side.json"]})");
  // A document names its links from its own folder, a book from the book's.
  const std::string gone_path = fs::weakly_canonical(File("side/Links/gone.ppm").Path()).native();
  for (const auto& [packaged_file, copy, gone] :
       {std::tuple{"side/chapters/side.json", "side.json", "Not copied: link " + gone_path},
        std::tuple{"side/book.json", "side.json", std::string("Not copied: link Links/gone.ppm")}}) {
    SCOPED_TRACE(packaged_file);
    fs::remove_all(File("out").Path());
    const ProgramResult packaged = RunProgram({"package", packaged_file, "out"});
    EXPECT_EQ(packaged.status, 1) << packaged.out << packaged.err;
    EXPECT_THAT(packaged.out, HasSubstr("Copied link Links/quay.ppm\n"));
    EXPECT_THAT(packaged.out, HasSubstr(gone + " is missing\n"));
    EXPECT_THAT(Read(std::string("out/") + copy), HasSubstr(R"("path": "Links/quay.ppm")"));
  }
}

// The book is named from the working folder and the package folder some other way: the copy must still reach every
// chapter, or the package goes out without them and answers done.
TEST_F(BookPackageTest, ABookNamedByARelativePathIsPackagedWithAllItsChapters) {
  for (const auto& [folder, made] : {std::pair{File("absolute").Path(), std::string("absolute")},
                                     std::pair{std::string("work/../dotted"), std::string("dotted")}}) {
    const ProgramResult packaged = RunProgram({"package", "work/book.json", folder});
    ASSERT_EQ(packaged.status, 0) << folder << packaged.out << packaged.err;
    EXPECT_THAT(packaged.out, HasSubstr("Copied link Links/quay.ppm\n")) << folder;
    for (const std::string chapter : {"arrival.json", "quay.json", "lanterns.json"}) {
      EXPECT_THAT(packaged.out, HasSubstr("Copied chapter " + chapter + "\n")) << folder;
      EXPECT_TRUE(fs::exists(File(made + "/" + chapter).Path())) << folder << " " << chapter;
    }
  }
}

// A book's instructions take the printing instructions that the program is given, as a document's do.
TEST_F(BookPackageTest, ABooksInstructionsCarryThePrintingInstructionsGiven) {
  Write("ticket.json", R"({"fileName": "Press.txt", "company": "Harbour Press", "instructions": ["Bind left"]})");
  const ProgramResult packaged = RunProgram({"package", "work/book.json", "out", "--instructions", "ticket.json"});
  ASSERT_EQ(packaged.status, 0) << packaged.err;
  const std::string instructions = Read("out/Press.txt");
  EXPECT_THAT(instructions, HasSubstr("\r\nCompany: Harbour Press\r\n"));
  EXPECT_THAT(instructions, HasSubstr("\r\nINSTRUCTIONS\r\n\r\nBind left\r\n\r\n\r\n\r\n\r\n"));
}

// A missing link is named from the book's folder, as the user finds it, whatever chapter's folder leads to it.
TEST_F(BookPackageTest, AMissingChapterOrLinkIsNamedTheOthersArePackagedAndTheStatusIsNotZero) {
  fs::remove(File("work/chapters/quay.json").Path());
  fs::remove(File("work/Links/quay.ppm").Path());
  const ProgramResult packaged = RunProgram({"package", "work/book.json", "out"});
  EXPECT_EQ(packaged.status, 2) << packaged.out;
  EXPECT_EQ(packaged.err, "The chapter quay.json is not in the package, since it is missing.\n");
  EXPECT_THAT(packaged.out, HasSubstr("Not copied: link Links/quay.ppm is missing\n"));
  // The closing line does not call the package whole.
  EXPECT_THAT(packaged.out, HasSubstr("The book is packaged without the chapters that could not be opened.\n"));
  EXPECT_THAT(packaged.out, Not(HasSubstr("The book is packaged.")));
  EXPECT_TRUE(fs::exists(File("out/arrival.json").Path()));
  EXPECT_TRUE(fs::exists(File("out/lanterns.json").Path()));
  EXPECT_FALSE(fs::exists(File("out/quay.json").Path()));
}

// A script is told that a book without one of its chapters is no whole package, and one that refuses problems does not
// package it, as the program's status says.
TEST_F(BookPackageTest, AScriptIsToldThatABookWithoutAChapterIsNotPackagedWhole) {
  Write("clean/first.json", "{}\n");
  Write("clean/book.json", R"({"chapters": ["first.json", "second.json"]})");
  Write("package.skr",
        "local book = app:open{file = arg[1]}\n"
        "print(book:make_package{folder = 'refused', despite_problems = false})\n"
        "print(book:make_package{folder = 'partial'})\n");
  const ProgramResult result = RunProgram({"script", "package.skr", "clean/book.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "false\nfalse\n");
  EXPECT_FALSE(fs::exists(File("refused").Path()));
  EXPECT_TRUE(fs::exists(File("partial/first.json").Path()));
  EXPECT_EQ(RunProgram({"package", "clean/book.json", "program"}).status, 2);

  // With every chapter there, the same book is whole.
  Write("clean/second.json", "{}\n");
  const ProgramResult whole = RunProgram({"script", "package.skr", "clean/book.json"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.out, "true\ntrue\n");
}

// Whatever step fails or is cancelled, the run never answers done with a file missing, the originals stay as they
// are, a chapter that was open keeps its links and stays open, and nothing else is left open.
TEST_F(BookPackageTest, AFailedOrCancelledRunLeavesNothingOpenAndNeverAnswersDoneWithAFileMissing) {
  host::Book& book = host::OpenBook(File("work/book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  host::Document& open = host::OpenDocument(File("work/chapters/quay.json"));
  host::ComposeNow(open);
  const auto links = LinkedFiles(open);
  const auto originals = Snapshot("work");
  const auto target = QueryApplication<IBookTarget>();
  target->SetTarget(root.get());
  std::map<PackageResultCode, int> outcomes;
  InterfacePtr<IW7SPPackageBook> package;
  bool written = false;
  // As the application does, the book is inventoried just before it is packaged, which gives the run its fonts, and
  // the instructions are written after it.
  const auto run = [&] {
    const auto inventory = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    inventory->SetBook(root.get());
    inventory->Preflight();
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    package = CreateObject<IW7SPPackageBook>(kW7SPPackageBookClass);
    package->SetBook(root.get());
    package->SetPackageFolder(File("out"));
    const PackageResultCode result = package->PackageBook();
    const auto report = CreateObject<IPackageReport>(kPackageReportClass);
    written = result == PackageResultCode::kDone && report->WriteBookReport(*package, nullptr, false);
    return result;
  };
  // Into a folder that the run makes, and into an earlier package whose files are links, symbolic and hard, to the
  // book, to a linked image, to a file outside and to each other, none of which a run may write through.
  Write("outside.txt", "outside");
  for (const bool of_links : {false, true}) {
    SCOPED_TRACE(of_links ? "into an earlier package of links" : "into a new folder");
    const auto set_up = [&] {
      fs::remove_all(File("out").Path());
      if (!of_links) return;
      fs::create_directories(File("out/Links").Path());
      fs::create_hard_link(File("work/book.json").Path(), File("out/book.json").Path());
      fs::create_symlink(File("work/book.json").Path(), File("out/Instructions.txt").Path());
      fs::create_symlink(File("work/Links/quay.ppm").Path(), File("out/Links/quay.ppm").Path());
      fs::create_hard_link(File("outside.txt").Path(), File("out/notes.txt").Path());
      fs::create_symlink(File("out/notes.txt").Path(), File("out/more notes.txt").Path());
    };
    set_up();
    // Beside the earlier package's files, under free names.
    const std::vector<std::string> made =
        of_links ? std::vector<std::string>{"book.json1",      "arrival.json",     "quay.json",
                                            "lanterns.json",   "Links/quay-2.ppm", "Document fonts/DejaVuSans.ttf",
                                            "Instructions.txt"}
                 : std::vector<std::string>{"book.json",       "arrival.json",   "quay.json",
                                            "lanterns.json",   "Links/quay.ppm", "Document fonts/DejaVuSans.ttf",
                                            "Instructions.txt"};

    int operations = 0;
    TheHost().Files().SetFault([&](host::FileOperation, const TRFile&) {
      ++operations;
      return false;
    });
    ui_.cancel_checks = 0;
    ASSERT_EQ(run(), PackageResultCode::kDone);
    EXPECT_TRUE(written);
    for (const auto& name : made) EXPECT_TRUE(fs::exists(File("out/" + name).Path())) << name;
    const int cancel_tests = ui_.cancel_checks;
    ASSERT_GT(operations, 5);
    ASSERT_GT(cancel_tests, 2);
    set_up();

    for (int step = 1; step <= operations + cancel_tests; ++step) {
      SCOPED_TRACE(step);
      const PackageResultCode result = RunFailingStep(step, operations, ui_, run);

      if (result == PackageResultCode::kDone) {
        // A chapter that will not open is left out without failing the run; what the run says it wrote is there.
        EXPECT_TRUE(fs::exists(File("out/book.json").Path()));
        for (const auto& copies : {package->GetPackagedDocumentFiles(), package->GetPackagedFontFiles()}) {
          for (const TRFile& copy : copies) EXPECT_TRUE(fs::exists(copy.Path())) << copy.Path();
        }
        EXPECT_EQ(package->GetPackagedDocumentSizes().size(), package->GetPackagedDocumentFiles().size());
        EXPECT_TRUE(!written || !fs::is_symlink(File("out/Instructions.txt").Path()));
      } else if (!of_links && fs::exists(File("out").Path())) {
        // Only a run whose copies were all saved keeps the folder that it made.
        EXPECT_TRUE(result == PackageResultCode::kCancelled || result == PackageResultCode::kLinksFailed ||
                    result == PackageResultCode::kRestoreLinksFailed)
            << static_cast<int>(result);
        EXPECT_TRUE(fs::exists(File("out/book.json").Path()));
      }
      EXPECT_EQ(Snapshot("work"), originals);
      EXPECT_EQ(Read("outside.txt"), "outside");
      EXPECT_EQ(LinkedFiles(open), links);
      EXPECT_EQ(host::OpenDocumentList().size(), 1U);
      EXPECT_EQ(host::OpenBookList().size(), 1U);
      set_up();
      ++outcomes[result];
    }
  }
  fs::remove_all(File("out").Path());
  target->SetTarget(nullptr);
  for (const PackageResultCode code : {PackageResultCode::kCancelled, PackageResultCode::kFoldersFailed,
                                       PackageResultCode::kFontsFailed, PackageResultCode::kSaveFailed}) {
    EXPECT_GT(outcomes[code], 0) << static_cast<int>(code);
  }
}

// Neither the book's own file, nor a chapter, nor any other file is deleted to make room for the package folder, and a
// code that the caller left standing neither fails the run nor is lost.
TEST_F(BookPackageTest, NoFileIsEverDeletedForTheFolderAndAStandingCodeIsKept) {
  host::Book& book = host::OpenBook(File("work/book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto originals = Snapshot("work");
  const auto package = CreateObject<IW7SPPackageBook>(kW7SPPackageBookClass);
  package->SetBook(root.get());
  for (const std::string own : {"work/book.json", "work/chapters/quay.json"}) {
    SCOPED_TRACE(own);
    package->SetPackageFolder(File(own));
    EXPECT_EQ(package->PackageBook(), PackageResultCode::kFoldersFailed);
    EXPECT_EQ(Snapshot("work"), originals);
  }
  // Nor is any other file, nor a link to a folder, which is not followed.
  Write("elsewhere", "an unrelated file");
  fs::create_directory_symlink(File("work/chapters").Path(), File("linked").Path());
  for (const std::string other : {"elsewhere", "linked"}) {
    SCOPED_TRACE(other);
    package->SetPackageFolder(File(other));
    EXPECT_EQ(package->PackageBook(), PackageResultCode::kFoldersFailed);
    EXPECT_EQ(Snapshot("work"), originals);
  }
  EXPECT_EQ(Read("elsewhere"), "an unrelated file");
  package->SetPackageFolder(File("elsewhere-package"));
  ErrorUtils::VXSetGlobalErrorCode(kFailure);
  EXPECT_EQ(package->PackageBook(), PackageResultCode::kDone);
  EXPECT_EQ(ErrorUtils::StandingCode(), kFailure);
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  EXPECT_TRUE(fs::is_directory(File("elsewhere-package").Path()));
  EXPECT_EQ(package->GetPackagedDocumentFiles().size(), 3U);
  EXPECT_TRUE(host::OpenDocumentList().empty());
}

// The instructions file never takes the name of the book's copy or of a chapter copy, whatever the printing
// instructions name, and one that cannot be written whole is no instructions file.
TEST_F(BookPackageTest, TheInstructionsFileNeverReplacesACopyAndAFailedWriteLeavesNoFile) {
  host::Book& book = host::OpenBook(File("work/book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto package = CreateObject<IW7SPPackageBook>(kW7SPPackageBookClass);
  package->SetBook(root.get());
  package->SetPackageFolder(File("out"));
  ASSERT_EQ(package->PackageBook(), PackageResultCode::kDone);
  const std::string quay = Read("out/quay.json");
  const auto report = CreateObject<IPackageReport>(kPackageReportClass);
  const auto ticket = GetExecutionContextSession()->QueryOnAppWorkspace<IJobTicket>();

  ticket->Set(IJobTicket::Field::kFileName, VXString::FromUtf8("../quay.json"));
  ASSERT_TRUE(report->WriteBookReport(*package, nullptr, false));
  EXPECT_EQ(Read("out/quay.json"), quay);
  EXPECT_TRUE(fs::exists(File("out/Instruction.txt").Path()));
  EXPECT_FALSE(fs::exists(File("quay.json").Path()));

  // With no file name the book's instructions take the default one, and the printing instructions keep it.
  ticket->Set(IJobTicket::Field::kFileName, VXString());
  ASSERT_TRUE(report->WriteBookReport(*package, nullptr, false));
  EXPECT_TRUE(fs::exists(File("out/Instructions.txt").Path()));
  EXPECT_EQ(ticket->Get(IJobTicket::Field::kFileName), VXString::FromUtf8("Instructions.txt"));

  ticket->Set(IJobTicket::Field::kFileName, VXString::FromUtf8("notes.txt"));
  TheHost().Files().SetFault(
      [](host::FileOperation operation, const TRFile&) { return operation == host::FileOperation::kWrite; });
  EXPECT_FALSE(report->WriteBookReport(*package, nullptr, false));
  TheHost().Files().SetFault({});
  EXPECT_FALSE(fs::exists(File("out/notes.txt").Path()));
}

// The book's instructions tell how its chapters paginate, between its name and its number of documents.
TEST_F(BookPackageTest, TheInstructionsTellTheBooksPagination) {
  Write("work/book.json", R"({"chapters": ["chapters/arrival.json", "chapters/quay.json"], "pagination": 2})");
  const ProgramResult result = RunProgram({"package", File("work/book.json").Path(), File("out").Path()});
  ASSERT_NE(result.status, 2) << result.err;
  EXPECT_THAT(Read("out/Instructions.txt"), HasSubstr("Publication: book.json\r\n"
                                                      "Pagination: each chapter starts on an even page\r\n\r\n"
                                                      "Documents in the book: 2\r\n"));
}

// The instructions are written after the run has closed the chapters again, so a missing grey image is named by
// the depth and inks that its chapter told while it was open.
TEST_F(BookPackageTest, TheInstructionsNameAMissingGreyImageOfAClosedChapterByItsDepthAndInks) {
  std::string items;
  for (const auto& [name, facts] :
       {std::pair{"grey", ""}, std::pair{"line", R"(, "bitsPerChannel": 1)"}, std::pair{"two", R"(, "toneInks": 2)"}}) {
    if (!items.empty()) items += ", ";
    items += R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [{"kind": "image",
      "bounds": [0, 0, 100, 100], "link": {"path": "Links/)" +
             std::string(name) + R"(.tif", "format": "TIFF"}, "facts": {"colorSpace": "gray")" + facts + "}}]}";
  }
  Write("grey/chapter.json", R"({"spreads": [{"pages": [{}], "items": [)" + items + "]}]}");
  Write("grey/book.json", R"({"chapters": ["chapter.json"]})");
  const ProgramResult packaged = RunProgram({"package", File("grey/book.json").Path(), File("out").Path()});
  ASSERT_EQ(packaged.status, 1) << packaged.out << packaged.err;
  const std::string instructions = Read("out/Instructions.txt");
  EXPECT_THAT(instructions, HasSubstr("- Name: grey.tif; Type: TIFFgreyscale; Status: missing\r\n"));
  EXPECT_THAT(instructions, HasSubstr("- Name: line.tif; Type: TIFFblack and white; Status: missing\r\n"));
  EXPECT_THAT(instructions, HasSubstr("- Name: two.tif; Type: TIFFduotone; Status: missing\r\n"));
}

// Both chapters lack the same plug-in: the book's instructions name it once, and its name is followed directly by
// the non-opaque objects.
TEST_F(BookPackageTest, APlugInThatTwoChaptersLackIsNamedOnce) {
  CopyIn(Fixture("package/plug_ins.json"), "plug/first.json");
  CopyIn(Fixture("package/plug_ins.json"), "plug/second.json");
  Write("plug/book.json", R"({"chapters": ["first.json", "second.json"]})");
  const ProgramResult packaged = RunProgram({"package", File("plug/book.json").Path(), File("out").Path()});
  ASSERT_EQ(packaged.status, 0) << packaged.err;
  EXPECT_THAT(Read("out/Instructions.txt"),
              HasSubstr("\r\nMissing plug-ins: 1\r\n\r\nFootnote Tools\r\nNon-opaque objects: none\r\n"));
}

// A book whose file name ends in ".txt" keeps its packaged copy when the instructions would take that name.
TEST_F(BookPackageTest, TheInstructionsNeverReplaceTheBooksOwnCopy) {
  fs::copy_file(File("work/book.json").Path(), File("work/programme.txt").Path());
  host::Book& book = host::OpenBook(File("work/programme.txt"));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto package = CreateObject<IW7SPPackageBook>(kW7SPPackageBookClass);
  package->SetBook(root.get());
  package->SetPackageFolder(File("out"));
  ASSERT_EQ(package->PackageBook(), PackageResultCode::kDone);
  const std::string copy = Read("out/programme.txt");
  const auto ticket = GetExecutionContextSession()->QueryOnAppWorkspace<IJobTicket>();
  ticket->Set(IJobTicket::Field::kFileName, VXString::FromUtf8("programme.txt"));
  const auto report = CreateObject<IPackageReport>(kPackageReportClass);
  ASSERT_TRUE(report->WriteBookReport(*package, nullptr, false));
  EXPECT_EQ(Read("out/programme.txt"), copy);
  EXPECT_TRUE(fs::exists(File("out/Instruction.txt").Path()));
}

}  // namespace
}  // namespace test
