// The host's books: reading and writing book files, their entries, and what the application tells of a chapter.
#include <filesystem>
#include <map>

#include "api/book.h"
#include "api/preflight_utils.h"
#include "host/api/book_views.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/notifications.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/layout/books.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// The example folders are copied in afresh for each test, so that a test may remove or change a
// chapter's file, and the relative paths in the book texts lead to files that exist.
class BooksTest : public HostTest {
 protected:
  BooksTest() {
    CopyIn(Example("Links"), "Links");
    CopyIn(Example("chapters"), "chapters");
  }

  // The name is the same at each call, so a test that needs a second book writes it under another
  // name, as the one with other.json does.
  host::Book& Open(const std::string& text) { return host::OpenBook(Write("book.json", text)); }

  // The UIDs come in the order of the entries, so comparing two of these lists checks the order of
  // the chapters as well as their identity.
  static std::vector<UID> UIDsOf(const host::Book& book) {
    std::vector<UID> uids;
    for (const auto& entry : book.Entries()) uids.push_back(entry.uid);
    return uids;
  }
};

// A copy of a book keeps its chapters' UIDs, its designated chapter and its preflight options, which nothing marks
// as changed; its paths lead from its own folder to the same documents.
TEST_F(BooksTest, ASavedCopyKeepsTheChaptersTheirUIDsAndThePreflightOptions) {
  // Only the second chapter brings a UID; the first gets one when the book opens. The designated
  // chapter is named by that UID, 40, and pagination 2 is read back below as kEvenPage.
  host::Book& book = Open(R"({"chapters": ["chapters/arrival.json", {"file": "chapters/quay.json", "uid": 40}],
                              "designated": 40, "pagination": 2, "print": {"copies": 3}})");
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto wanted = utils->CreateBookOptions(nullptr);
  wanted->SetProfileChoice(ProfileChoice::kEmbeddedProfile);
  wanted->SetProfileName(VXString::FromUtf8("Press"));
  wanted->SetFlag(true);
  ASSERT_EQ(utils->SetBookOptions(&book, wanted.get()), kSuccess);
  EXPECT_FALSE(book.HasUnsavedChanges());

  // Taken by value while the book is open, because the comparison with the copy comes after
  // CloseBook.
  const std::vector<UID> uids = UIDsOf(book);
  ASSERT_EQ(uids.size(), 2U);
  EXPECT_EQ(uids[1], UID(40));
  std::filesystem::create_directory(File("copy").Path());
  // The options must reach the copy although the book reports no unsaved changes, so saving may
  // not depend on that flag.
  host::SaveBook(book, File("copy/book.json"));
  host::CloseBook(book);
  // The copy lies one folder deeper than the original, so chapters/quay.json has to be written
  // with a step up before it.
  EXPECT_THAT(Read("copy/book.json"), testing::HasSubstr(R"("../chapters/quay.json")"));

  host::Book& copy = host::OpenBook(File("copy/book.json"));
  EXPECT_EQ(UIDsOf(copy), uids);
  EXPECT_EQ(copy.Entries()[1].file, File("chapters/quay.json"));
  EXPECT_EQ(QueryRoot<IHostBook>(&copy)->DesignatedEntry(), UID(40));
  EXPECT_EQ(QueryRoot<IBookPagination>(&copy)->Mode(), IBookPagination::kEvenPage);
  EXPECT_EQ(QueryRoot<IPrintJobSettings>(&copy)->Copies(), 3);
  const auto stored = utils->QueryBookOptions(&copy);
  EXPECT_EQ(stored->GetProfileChoice(), ProfileChoice::kEmbeddedProfile);
  EXPECT_EQ(stored->GetProfileName(), VXString::FromUtf8("Press"));
  EXPECT_TRUE(stored->GetFlag());
}

TEST_F(BooksTest, AChapterIsFoundByItsFileUnderAnyNameOfIt) {
  const host::Book& book = Open(R"({"chapters": ["chapters/arrival.json", "./chapters/quay.json"]})");
  const auto entries = QueryRoot<IBookEntries>(&book);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->Count(), 2);
  const UID quay = entries->At(1);
  // The book lists this chapter with a leading "./" and the question takes a detour through "..",
  // yet both mean one file, so the comparison cannot be one of the texts as written.
  EXPECT_EQ(entries->FindByFile(File("chapters/../chapters/quay.json")), quay);
  // This file exists in the folder but is no chapter of the book: being on disk is not enough to
  // be found.
  EXPECT_EQ(entries->FindByFile(File("chapters/lanterns.json")), kInvalidUID);
  EXPECT_EQ(entries->IndexOf(quay), 1);
  // An unknown UID gives a negative index; which negative number it is does not matter here.
  EXPECT_LT(entries->IndexOf(UID(999)), 0);
  EXPECT_EQ(Query<IBookEntry>(&book, quay)->DisplayName(), WideString("quay.json"));
}

// A chapter whose file went missing or changed makes its record out of date, and one that is no file cannot be read;
// opening its document makes the change current again, or every user event would throw fresh results away.
TEST_F(BooksTest, AChapterIsInOrderMissingOrChangedUntilItsDocumentOpens) {
  const host::Book& book =
      Open(R"({"chapters": ["chapters/arrival.json", "chapters/quay.json", "chapters/lanterns.json"]})");
  const auto entries = QueryRoot<IBookEntries>(&book);
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  // The entry is queried and its state asked for anew at each call, so each answer reflects what
  // was done to the files just before it.
  const auto state = [&](int32_t index) { return access->EntryState(*Query<IBookEntry>(&book, entries->At(index))); };
  EXPECT_EQ(state(0), BookEntryState::kInOrder);

  std::filesystem::remove(File("chapters/arrival.json").Path());
  // One more newline changes the file but leaves it valid JSON, so that the document can still be
  // opened below.
  Write("chapters/lanterns.json", Read("chapters/lanterns.json") + "\n");
  EXPECT_EQ(state(0), BookEntryState::kMissing);
  EXPECT_EQ(state(1), BookEntryState::kInOrder);
  EXPECT_EQ(state(2), BookEntryState::kChanged);
  // A folder now stands under the chapter's name, so the path exists again but cannot be read as a
  // file: the state moves from missing to unreadable. The file had to be removed first, as a
  // folder cannot be created over it.
  std::filesystem::create_directory(File("chapters/arrival.json").Path());
  EXPECT_EQ(state(0), BookEntryState::kUnreadable);

  host::Document& lanterns = host::OpenDocument(File("chapters/lanterns.json"));
  EXPECT_EQ(state(2), BookEntryState::kInOrder);
  TRFile file;
  // Starts as true so that the check below fails unless the call itself sets it to false.
  bool unusable = true;
  EXPECT_EQ(access->FindOpenDocument(const_cast<host::Book*>(&book), entries->At(2), file, unusable),
            QueryRoot<IHostDocument>(&lanterns).get());
  EXPECT_FALSE(unusable);
  // A chapter whose document is not open gives null, but its file is still filled in.
  EXPECT_FALSE(access->FindOpenDocument(const_cast<host::Book*>(&book), entries->At(1), file, unusable));
  EXPECT_EQ(file, File("chapters/quay.json"));
}

// Telling whether a file is a book reads it, and what opens it next takes that reading, or what was wrong with it;
// a file that changed in between is read again.
TEST_F(BooksTest, AFileToldForABookOrADocumentIsReadOnceToOpenIt) {
  const TRFile book_file = Write("book.json", R"({"chapters": ["chapters/quay.json"]})");
  const TRFile chapter = File("chapters/lanterns.json");
  const TRFile broken = Write("broken.json", R"({"pages": )");
  const TRFile changing = Write("changing.json", R"({"pages": []})");
  std::map<std::string, int> reads;
  // The fault hook serves as a counter: it returns false each time, so no operation fails, and it
  // counts reads alone, by path.
  TheHost().Files().SetFault([&reads](host::FileOperation operation, const TRFile& file) {
    if (operation == host::FileOperation::kRead) ++reads[file.Path()];
    return false;
  });
  EXPECT_TRUE(host::IsBookFile(book_file));
  EXPECT_EQ(QueryRoot<IBookEntries>(&host::OpenBook(book_file))->Count(), 1);
  EXPECT_FALSE(host::IsBookFile(chapter));
  EXPECT_FALSE(host::IsBookFile(chapter));
  host::OpenDocument(chapter);
  EXPECT_FALSE(host::IsBookFile(broken));
  // The error must name the file and the line although the text was read only once, by IsBookFile;
  // the count for this file stays at 1.
  try {
    host::OpenDocument(broken);
    ADD_FAILURE() << "a file that is no JSON opened";
  } catch (const host::HostError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("broken.json is not valid JSON at line 1"));
  }
  EXPECT_FALSE(host::IsBookFile(changing));
  // The first reading held a document without chapters. Two entries after opening can only come
  // from the new text, which makes the second read counted below.
  Write("changing.json", R"({"chapters": ["chapters/quay.json", "chapters/arrival.json"]})");
  EXPECT_EQ(QueryRoot<IBookEntries>(&host::OpenBook(changing))->Count(), 2);
  // The hook holds a reference to `reads`, so it is taken out before that map goes out of scope.
  TheHost().Files().SetFault({});
  EXPECT_EQ(reads[book_file.Path()], 1);
  EXPECT_EQ(reads[chapter.Path()], 1);
  EXPECT_EQ(reads[broken.Path()], 1);
  EXPECT_EQ(reads[changing.Path()], 2);
}

// Whether a book is still listed can only be seen during the notification, so the answer is
// recorded there and checked after the book has closed.
class ClosingRecorder final : public CStandaloneUnknown<IObserver> {
 public:
  void Update(ClassID change, ISubject*, VXIID, void* changed_by) override {
    // The untyped pointer is taken to be the command that made the change, which holds for the
    // protocol this observer is attached to; attaching it to another needs a look at what is
    // passed there.
    const UIDList* items = static_cast<ICommand*>(changed_by)->GetItemList();
    closing.push_back({change, items->First(), host::FindBook(items->GetDataBase()) != nullptr});
  }
  // The test attaches and detaches the recorder by hand, so these do nothing.
  void AutoAttach() override {}
  void AutoDetach() override {}

  struct Closing {
    ClassID change;
    UID book;
    bool listed;
  };
  std::vector<Closing> closing;
};

// The first book to open is the current one. A closing book is announced while it is still listed, then it is gone.
TEST_F(BooksTest, AClosingBookIsAnnouncedWhileListedAndTheCurrentBookFollows) {
  host::Book& first = Open(R"({"chapters": ["chapters/arrival.json"]})");
  host::Book& second = host::OpenBook(Write("other.json", R"({"chapters": ["chapters/quay.json"]})"));
  const auto open = QuerySession<IOpenBooks>();
  ASSERT_EQ(open->Count(), 2);
  EXPECT_EQ(open->Current(), QueryRoot<IHostBook>(&first).get());
  EXPECT_EQ(open->FindByFile(File("other.json")), QueryRoot<IHostBook>(&second).get());

  ClosingRecorder recorder;
  const auto subject = QuerySession<ISubject>();
  subject->AddObserver(&recorder, kBookListProtocol, IObserver::kIID);
  host::CloseBook(first);
  // Detached before the first assertion, because a failing ASSERT leaves the test at once and the
  // subject would keep a pointer to a recorder that is gone.
  subject->RemoveObserver(&recorder, kBookListProtocol, IObserver::kIID);
  ASSERT_EQ(recorder.closing.size(), 1U);
  EXPECT_EQ(recorder.closing[0].change, kBookClosingChange);
  EXPECT_EQ(recorder.closing[0].book, UID(1));
  EXPECT_TRUE(recorder.closing[0].listed);
  EXPECT_EQ(open->Count(), 1);
  // No other book takes the place of a closed current one, even though the second is still open.
  EXPECT_EQ(open->Current(), nullptr);
  EXPECT_EQ(open->At(0), QueryRoot<IHostBook>(&second).get());
}

// What a package run does with a book through the commands alone: writes a copy elsewhere, opens it, points an entry
// of the copy at another file, and closes the copy, which writes the repointed entry down and leaves the original as
// it was.
TEST_F(BooksTest, ACopyOfABookIsWrittenOpenedRepointedAndClosedByCommands) {
  host::Book& book = Open(R"({"chapters": ["chapters/arrival.json", {"file": "chapters/quay.json", "uid": 40}]})");
  // Kept to compare the whole text at the end, when the copy has been repointed and closed.
  const std::string original = Read("book.json");
  std::filesystem::create_directory(File("copy").Path());
  const TRFile target = File("copy/book.json");

  const auto write = CmdUtils::CreateCommand(kWriteBookCopyCmdClass);
  // The item list names the book to copy, and the stored file says where the copy goes. The open
  // book stays with its own file.
  write->SetItemList(UIDList(UIDRef(&book, book.RootObject())));
  Query<IStoredFile>(write)->Store(target);
  ASSERT_EQ(CmdUtils::ProcessCommand(*write), kSuccess);
  EXPECT_EQ(*book.File(), File("book.json"));

  const auto open = CmdUtils::CreateCommand(kOpenBookCmdClass);
  Query<IOpenBookRequest>(open)->Describe(target);
  ASSERT_EQ(CmdUtils::ProcessCommand(*open), kSuccess);
  const auto books = QuerySession<IOpenBooks>();
  IHostBook* copy = books->FindByFile(target);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(books->Count(), 2);
  EXPECT_EQ(UIDsOf(*host::FindBook(GetDataBase(copy))), UIDsOf(book));

  CopyIn(File("chapters/quay.json"), "copy/quay.json");
  const auto repoint = CmdUtils::CreateCommand(kRepointBookEntryCmdClass);
  // UID 40 exists in both books, so it is the database in the reference that picks the entry of
  // the copy.
  Query<IStoredRef>(repoint)->Store(UIDRef(GetDataBase(copy), UID(40)));
  Query<IStoredFile>(repoint)->Store(File("copy/quay.json"));
  Query<IStoredString>(repoint)->SetText(VXString::FromUtf8(target.Path()));
  ASSERT_EQ(CmdUtils::ProcessCommand(*repoint), kSuccess);
  // The entry keeps its UID and changes only its file.
  EXPECT_EQ(Query<IBookEntries>(copy)->FindByFile(File("copy/quay.json")), UID(40));

  const auto close = CmdUtils::CreateCommand(kCloseBookCmdClass);
  close->SetItemList(UIDList(UIDRef(GetDataBase(copy), host::Database::kRootUID)));
  Query<ICloseBookRequest>(close)->SetAskUser(false);
  ASSERT_EQ(CmdUtils::ProcessCommand(*close), kSuccess);
  EXPECT_EQ(books->FindByFile(target), nullptr);
  EXPECT_EQ(books->Count(), 1);
  // The new file lies beside the copy, so its path is written without a folder.
  EXPECT_THAT(Read("copy/book.json"), testing::HasSubstr(R"("file": "quay.json")"));
  EXPECT_THAT(Read("copy/book.json"), testing::HasSubstr(R"("uid": 40)"));
  EXPECT_EQ(Read("book.json"), original);

  const auto missing = CmdUtils::CreateCommand(kOpenBookCmdClass);
  Query<IOpenBookRequest>(missing)->Describe(File("copy/none.json"));
  EXPECT_NE(CmdUtils::ProcessCommand(*missing), kSuccess);
  // The failure was expected, so the global error code is put back rather than left for what runs
  // next.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(books->Count(), 1);
}

}  // namespace
}  // namespace test
