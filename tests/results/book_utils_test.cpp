// When a document's options agree with a book's, the options a book run gives a document, and how the records of a
// book follow the documents' own processes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/book.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/core/idle_loop.h"
#include "host/layout/books.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

class BookUtilsTest : public HostTest {
 protected:
  static InterfacePtr<IPreflightBookUtils> Books() { return UtilsBoss::QueryUtils<IPreflightBookUtils>(); }
  static InterfacePtr<IPreflightUtils> Utils() { return UtilsBoss::QueryUtils<IPreflightUtils>(); }
  // The application's options, as a document that follows them has them.
  static InterfacePtr<IPreflightOptions> DocumentOptions() {
    return Utils()->CreateOptionsCopy(Utils()->QueryOptions(nullptr).get());
  }
};

TEST_F(BookUtilsTest, ADocumentAgreesWithTheBookOnlyOnAllPagesTheSameScopesAndTheChosenProfile) {
  using Change = std::function<void(IPreflightBookOptions&, IPreflightOptions&)>;
  const VXString press = VXString::FromUtf8("Press");
  const struct {
    const char* what;
    Change change;
    bool agrees;
  } kCases[] = {
      {"the application's options and fresh book options", [](auto&, auto&) {}, true},
      {"a page range", [](auto&, auto& document) { document.SetPageScope(PageScope::kPageRange); }, false},
      {"other layers", [](auto&, auto& document) { document.SetLayerScope(LayerScope::kAllLayers); }, false},
      {"the pasteboard too", [](auto&, auto& document) { document.SetIncludePasteboard(true); }, false},
      {"non-printing objects too", [](auto&, auto& document) { document.SetIncludeNonPrinting(true); }, false},
      {"another book profile", [&](auto& book, auto&) { book.SetProfileName(press); }, false},
      {"the book profile, but embedded", [](auto&, auto& document) { document.SetWorkingProfileEmbedded(true); },
       false},
      {"embedded profiles, and the document runs its own",
       [](auto& book, auto& document) {
         book.SetProfileChoice(ProfileChoice::kEmbeddedProfile);
         document.SetWorkingProfileEmbedded(true);
       },
       true},
      {"embedded profiles, and the document runs the application's",
       [](auto& book, auto&) { book.SetProfileChoice(ProfileChoice::kEmbeddedProfile); }, true},
      {"embedded profiles, and the document runs another",
       [&](auto& book, auto& document) {
         book.SetProfileChoice(ProfileChoice::kEmbeddedProfile);
         document.SetWorkingProfileName(press);
       },
       false},
  };
  for (const auto& [what, change, agrees] : kCases) {
    SCOPED_TRACE(what);
    const auto book = Utils()->CreateBookOptions(nullptr);
    const auto document = DocumentOptions();
    change(*book, *document);
    EXPECT_EQ(Books()->DocumentMatchesBookOptions(book.get(), document.get(), nullptr), agrees);
  }
}

// Whatever the document had, a book run checks all its pages with the book's scopes and profile.
TEST_F(BookUtilsTest, TheOptionsOfABookRunAreOnForAllPagesWithTheBooksScopesAndProfile) {
  host::Document& document = host::OpenDocument(CopyIn(Example("clean.json"), "clean.json"));
  const auto book = Utils()->CreateBookOptions(nullptr);
  book->SetLayerScope(LayerScope::kVisibleLayers);
  book->SetIncludePasteboard(true);
  book->SetProfileName(VXString::FromUtf8("Press"));
  const auto changed = DocumentOptions();
  changed->SetPreflightOff(true);
  changed->SetPageScope(PageScope::kPageRange);
  changed->SetWorkingProfileEmbedded(true);
  Utils()->SetDocumentOptions(&document, changed.get());

  const auto made = Books()->MakeDocumentOptions(book.get(), &document);
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->IsPreflightOff());
  EXPECT_EQ(made->GetPageScope(), PageScope::kAllPages);
  EXPECT_EQ(made->GetLayerScope(), LayerScope::kVisibleLayers);
  EXPECT_TRUE(made->GetIncludePasteboard());
  EXPECT_FALSE(made->GetIncludeNonPrinting());
  EXPECT_FALSE(made->IsWorkingProfileEmbedded());
  EXPECT_EQ(made->GetWorkingProfileName(), VXString::FromUtf8("Press"));
  EXPECT_TRUE(Books()->DocumentMatchesBookOptions(book.get(), made.get(), &document));

  // Each document with its embedded profile, and this one has none: the application's working profile.
  book->SetProfileChoice(ProfileChoice::kEmbeddedProfile);
  const auto own = Books()->MakeDocumentOptions(book.get(), &document);
  EXPECT_FALSE(own->IsWorkingProfileEmbedded());
  EXPECT_EQ(own->GetWorkingProfileName(), Utils()->QueryOptions(nullptr)->GetWorkingProfileName());
}

// An open chapter whose own process agrees with the book stands for the chapter: done, by that process. Once its
// file changes on disk, to another size or rewritten at its size later, the next user event makes the record out of
// date.
TEST_F(BookUtilsTest, AnOpenChapterThatAgreesIsDoneByItsOwnProcessUntilItsFileChanges) {
  const struct {
    const char* folder;
    std::function<void(const TRFile&)> change;
  } kChanges[] = {
      {"longer", [](const TRFile& file) { std::ofstream(file.Path(), std::ios::app) << "\n"; }},
      {"rewritten later",
       [](const TRFile& file) {
         namespace fs = std::filesystem;
         const auto written = fs::last_write_time(file.Path());
         std::stringstream bytes;
         bytes << std::ifstream(file.Path(), std::ios::binary).rdbuf();
         std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << bytes.str();
         fs::last_write_time(file.Path(), written + std::chrono::seconds(60));
       }},
  };
  for (const auto& [folder, change] : kChanges) {
    SCOPED_TRACE(folder);
    const std::string at = std::string(folder) + "/";
    CopyIn(Example("Links"), at + "Links");
    CopyIn(Example("chapters"), at + "chapters");
    host::Book& book = host::OpenBook(CopyIn(Example("book.json"), at + "book.json"));
    const auto data = Query<IPreflightBookRef>(QueryRoot<IHostBook>(&book))->CreateBookPreflight();
    ASSERT_TRUE(data);
    host::Document& quay = host::OpenDocument(File(at + "chapters/quay.json"));
    const auto process = Utils()->QueryDocumentProcess(&quay);
    ASSERT_TRUE(process);
    const UID chapter = QueryRoot<IBookEntries>(&book)->At(1);
    EXPECT_EQ(Books()->GetContentUIDOfDocument(QueryRoot<IHostBook>(&book), &quay), chapter);

    const auto record = data->QueryContentData(chapter);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetStatus(), BookContentStatus::kDone);
    EXPECT_EQ(record->GetProcessID(), process->GetProcessID());
    EXPECT_TRUE(process->GetFlagA());
    EXPECT_EQ(data->FindContentByProcessID(process->GetProcessID()), chapter);

    // A user event with every file as it was changes nothing.
    TheHost().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kKeyDown));
    TheHost().Idle().RunFor(std::chrono::milliseconds(10));
    EXPECT_EQ(record->GetStatus(), BookContentStatus::kDone);

    change(File(at + "chapters/quay.json"));
    TheHost().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kKeyDown));
    TheHost().Idle().RunFor(std::chrono::milliseconds(10));
    EXPECT_EQ(record->GetStatus(), BookContentStatus::kOutOfDate);
    EXPECT_EQ(record->GetProcessID(), 0U);
    EXPECT_EQ(data->FindContentByProcessID(process->GetProcessID()), kInvalidUID);
  }
}

// The records are found by the process they name now: the first content by UID, and none once a record names
// another process, is replaced or goes.
TEST_F(BookUtilsTest, AContentIsFoundByTheProcessThatItsRecordNamesNow) {
  host::Book& book = host::OpenBook(CopyIn(Example("book.json"), "book.json"));
  const auto data = Query<IPreflightBookRef>(QueryRoot<IHostBook>(&book))->CreateBookPreflight();
  ASSERT_TRUE(data);
  const UID low{901};
  const UID high{902};
  const auto first = data->CreateContentData(high);
  const auto second = data->CreateContentData(low);
  first->SetProcessID(7);
  EXPECT_EQ(data->FindContentByProcessID(7), high);
  second->SetProcessID(7);
  EXPECT_EQ(data->FindContentByProcessID(7), low);
  second->SetProcessID(8);
  EXPECT_EQ(data->FindContentByProcessID(7), high);
  EXPECT_EQ(data->FindContentByProcessID(8), low);

  data->SetContentData(high, second.get());
  EXPECT_EQ(data->FindContentByProcessID(7), kInvalidUID);
  data->SetContentData(low, nullptr);
  EXPECT_EQ(data->FindContentByProcessID(8), high);
  second->SetProcessID(9);
  EXPECT_EQ(data->FindContentByProcessID(8), kInvalidUID);
  EXPECT_EQ(data->FindContentByProcessID(9), high);
  first->SetProcessID(9);
  EXPECT_EQ(data->FindContentByProcessID(9), high);
  data->Clear();
  EXPECT_EQ(data->FindContentByProcessID(9), kInvalidUID);
}

}  // namespace
}  // namespace test
