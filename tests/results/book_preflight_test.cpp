// Book preflight in the running host: the run over a book's chapters, its records, and what keeps them true.
#include "api/book.h"
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/results.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/core/idle_loop.h"
#include "host/layout/books.h"
#include "host/layout/documents.h"
#include "host/layout/text_edits.h"
#include "host/script/lua_binding.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// Short enough that a chapter takes several steps on the test's clock.
constexpr double kShortSlice = 0.002;
constexpr int kMostSteps = 10000;

class BookPreflightTest : public HostTest {
 protected:
  BookPreflightTest() {
    CopyIn(Example("Links"), "Links");
    CopyIn(Example("chapters"), "chapters");
    book_ = &host::OpenBook(CopyIn(Example("book.json"), "book.json"));
  }

  InterfacePtr<IHostBook> Book() const { return QueryRoot<IHostBook>(book_); }
  static InterfacePtr<IPreflightBookUtils> Books() { return UtilsBoss::QueryUtils<IPreflightBookUtils>(); }
  static InterfacePtr<IPreflightUtils> Utils() { return UtilsBoss::QueryUtils<IPreflightUtils>(); }

  UIDList Chapters() const {
    const auto entries = Query<IBookEntries>(Book());
    UIDList chapters(book_);
    for (int32_t index = 0; index < entries->Count(); ++index) chapters.Append(entries->At(index));
    return chapters;
  }

  // With the options stored with the book, changed as the test needs.
  InterfacePtr<IPreflightBookData> Run(const std::function<void(IPreflightBookOptions&)>& change = {}) {
    const auto options = Utils()->CreateBookOptions(Utils()->QueryBookOptions(book_).get());
    if (change) change(*options);
    const UIDList chapters = Chapters();
    RangeProgressBar bar(VXString("kPreflightBookProgress"));
    return Books()->RunBookPreflight(Book(), &chapters, options.get(), &bar);
  }

  std::vector<BookContentStatus> Statuses(const IPreflightBookData& run) const {
    std::vector<BookContentStatus> statuses;
    for (const UID chapter : Chapters()) statuses.push_back(run.QueryContentData(chapter)->GetStatus());
    return statuses;
  }

  host::Book* book_ = nullptr;
};

using Status = BookContentStatus;

// The run opens each chapter that is not open, checks it and closes it again; a chapter the user has open stays
// open. Each record holds its chapter's results.
TEST_F(BookPreflightTest, EachChapterIsCheckedAndOnlyWhatTheRunOpenedIsClosed) {
  host::Document& open = host::OpenDocument(File("chapters/quay.json"));
  const auto run = Run();
  ASSERT_TRUE(run);
  EXPECT_EQ(Statuses(*run), (std::vector{Status::kDone, Status::kDone, Status::kDone}));
  ASSERT_EQ(host::OpenDocumentList().size(), 1U);
  EXPECT_EQ(host::OpenDocumentList()[0].get(), &open);

  const UIDList chapters = Chapters();
  for (const UID chapter : chapters) {
    const auto record = run->QueryContentData(chapter);
    EXPECT_FALSE(record->GetNeedsRun());
    ASSERT_TRUE(record->QueryResults());
  }
  const auto quay = run->QueryContentData(chapters[1])->QueryResults();
  EXPECT_EQ(quay->CountDescendants(quay->GetRootNode(), static_cast<int32_t>(ResultNodeKind::kObject), true, nullptr),
            1);

  // The book's tree has one node for each chapter, in book order, with the chapter's results below it.
  const auto tree = run->BuildResults(nullptr);
  ASSERT_TRUE(tree);
  std::vector<std::string> shown;
  for (uint32_t node = tree->GetFirstChild(tree->GetRootNode()); node != 0; node = tree->GetNextSibling(node)) {
    shown.push_back(
        tree->QueryNode(node)->GetText().Utf8() + ": " +
        std::to_string(tree->CountDescendants(node, static_cast<int32_t>(ResultNodeKind::kObject), true, nullptr)));
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Chapter arrival.json: 0", "Chapter quay.json: 1", "Chapter lanterns.json: 0"}));
}

// When each chapter brings its own profile, the book's tree says which profile checked each chapter.
TEST_F(BookPreflightTest, WithTheirOwnProfilesTheChaptersSayWhichProfileCheckedThem) {
  const auto run =
      Run([](IPreflightBookOptions& options) { options.SetProfileChoice(ProfileChoice::kEmbeddedProfile); });
  ASSERT_TRUE(run);
  EXPECT_EQ(Statuses(*run), (std::vector{Status::kDone, Status::kDone, Status::kDone}));
  const auto tree = run->BuildResults(nullptr);
  VXString expected("kDefaultProfileName");
  expected.Translate().Append(VXString("kPreflightBookDocProfileWorkingSuffix").Translate());
  int chapters = 0;
  for (uint32_t node = tree->GetFirstChild(tree->GetRootNode()); node != 0; node = tree->GetNextSibling(node)) {
    ++chapters;
    N4Vector<ResultDetail> details;
    tree->QueryNode(node)->GetDetail(details);
    ASSERT_EQ(details.size(), 1U);
    EXPECT_EQ(details[0].label, VXString("kPreflightBookDocProfile"));
    EXPECT_EQ(details[0].text, expected);
  }
  EXPECT_EQ(chapters, 3);
}

// A book profile that no longer exists leaves each document running whatever profile it fell back on; that is no
// check by the book's profile, and no chapter may count as done and clean.
TEST_F(BookPreflightTest, ABookProfileThatIsGoneChecksNoChapter) {
  const auto run = Run([](IPreflightBookOptions& options) { options.SetProfileName(VXString::FromUtf8("Gone")); });
  ASSERT_TRUE(run);
  EXPECT_EQ(Statuses(*run),
            (std::vector{Status::kCancelledOrFailed, Status::kCancelledOrFailed, Status::kCancelledOrFailed}));
  for (const UID chapter : Chapters()) EXPECT_FALSE(run->QueryContentData(chapter)->QueryResults());
  EXPECT_TRUE(host::OpenDocumentList().empty());
}

// An open chapter that runs its own embedded profile under the name of a book profile that is gone runs no book
// profile either: a name alone does not make two profiles one.
TEST_F(BookPreflightTest, AnEmbeddedProfileOfTheGoneBookProfilesNameChecksNoChapter) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  IDataBase* workspace = GetDataBase(Utils()->QueryProfileManagerOfDataBase(nullptr));
  UID created = kInvalidUID;
  ASSERT_EQ(Utils()->CreateProfile(workspace, VXString::FromUtf8("Gone"), VXString(), false, &created), kSuccess);
  host::Document& quay = host::OpenDocument(File("chapters/quay.json"));
  UID embedded = kInvalidUID;
  ASSERT_EQ(facade->EmbedProfile(&quay, UIDRef(workspace, created), &embedded), kSuccess);
  ASSERT_EQ(facade->SetWorkingProfile(&quay, UIDRef(&quay, embedded)), kSuccess);
  ASSERT_EQ(facade->DeleteProfiles(UIDRef(workspace, created)), kSuccess);
  ASSERT_EQ(Utils()->QueryProfileManagerOfDataBase(nullptr)->GetProfileIndexByName(VXString::FromUtf8("Gone")), -1);

  const auto run = Run([](IPreflightBookOptions& options) {
    options.SetProfileChoice(ProfileChoice::kWorkingProfile);
    options.SetProfileName(VXString::FromUtf8("Gone"));
  });
  ASSERT_TRUE(run);
  EXPECT_EQ(Statuses(*run),
            (std::vector{Status::kCancelledOrFailed, Status::kCancelledOrFailed, Status::kCancelledOrFailed}));
  for (const UID chapter : Chapters()) EXPECT_FALSE(run->QueryContentData(chapter)->QueryResults());

  // Asked for, the embedded profile checks its chapter.
  const auto own =
      Run([](IPreflightBookOptions& options) { options.SetProfileChoice(ProfileChoice::kEmbeddedProfile); });
  ASSERT_TRUE(own);
  EXPECT_EQ(Statuses(*own), (std::vector{Status::kDone, Status::kDone, Status::kDone}));
}

// Cancelled before it starts, the run walks past every chapter without opening one; the records keep their statuses.
TEST_F(BookPreflightTest, ACancelledRunOpensNothingAndKeepsTheStatuses) {
  ui_.cancel_at_check = 1;
  const auto run = Run();
  ASSERT_TRUE(run);
  EXPECT_EQ(Statuses(*run), (std::vector{Status::kNotPreflighted, Status::kNotPreflighted, Status::kNotPreflighted}));
  for (const UID chapter : Chapters()) EXPECT_FALSE(run->QueryContentData(chapter)->GetNeedsRun());
  EXPECT_TRUE(host::OpenDocumentList().empty());
  const auto controller = Query<IPreflightBookController>(run);
  double progress = 0;
  VXString status;
  EXPECT_TRUE(controller->GetStatus(progress, status));
  EXPECT_EQ(progress, 1.0);
  EXPECT_EQ(status, VXString("PreflightStatusComplete"));
}

// The controller reports its progress as a fraction that only grows, and the status of the step it is in.
TEST_F(BookPreflightTest, ProgressGrowsStepByStepToComplete) {
  const auto run = Books()->RunBookPreflight(Book(), nullptr, Utils()->QueryBookOptions(book_).get(), nullptr);
  const auto controller = Query<IPreflightBookController>(run);
  ASSERT_TRUE(controller);
  controller->Init(Chapters());
  double progress = 0;
  VXString status;
  EXPECT_FALSE(controller->GetStatus(progress, status));
  EXPECT_EQ(progress, 0.0);
  EXPECT_EQ(status, VXString("PreflightStatusOpening"));
  std::vector<VXString> seen;
  double last = 0;
  for (int steps = 0; !controller->GetStatus(progress, status); ++steps) {
    ASSERT_LT(steps, kMostSteps);
    EXPECT_GE(progress, last);
    EXPECT_LE(progress, 1.0);
    last = progress;
    if (seen.empty() || seen.back() != status) seen.push_back(status);
    controller->Step(kShortSlice);
  }
  controller->Finish();
  EXPECT_EQ(seen[0], VXString("PreflightStatusOpening"));
  EXPECT_NE(std::ranges::find(seen, VXString("PreflightStatusPreflighting")), seen.end());
  EXPECT_EQ(progress, 1.0);
  EXPECT_EQ(status, VXString("PreflightStatusComplete"));
  EXPECT_TRUE(host::OpenDocumentList().empty());
}

// Stopped in the middle of a chapter, the run still closes the document it opened.
TEST_F(BookPreflightTest, FinishingEarlyClosesTheDocumentTheRunOpened) {
  const auto run = Books()->RunBookPreflight(Book(), nullptr, Utils()->QueryBookOptions(book_).get(), nullptr);
  const auto controller = Query<IPreflightBookController>(run);
  controller->Init(Chapters());
  double progress = 0;
  VXString status;
  for (int steps = 0; controller->GetStatus(progress, status), status != VXString("PreflightStatusPreflighting");
       ++steps) {
    ASSERT_LT(steps, kMostSteps);
    controller->Step(kShortSlice);
  }
  EXPECT_EQ(host::OpenDocumentList().size(), 1U);
  controller->Finish();
  EXPECT_TRUE(host::OpenDocumentList().empty());
  EXPECT_TRUE(controller->GetStatus(progress, status));
}

// Once the book is gone, the processes that waited for it go too, and nothing of its preflight may hear of later
// profile changes or of the user's work.
TEST_F(BookPreflightTest, AfterTheBookClosesProfileChangesAndUserEventsReachNothingOfIt) {
  ASSERT_TRUE(Run());
  const auto processes = Utils()->QueryProcessManager();
  EXPECT_EQ(processes->GetProcessCount(), 3);
  host::CloseBook(*book_);
  book_ = nullptr;
  EXPECT_EQ(processes->GetProcessCount(), 0);
  const auto working = Utils()->QueryWorkingProfile();
  ASSERT_TRUE(working);
  UID created = kInvalidUID;
  IDataBase* workspace = GetDataBase(Utils()->QueryProfileManagerOfDataBase(nullptr));
  ASSERT_EQ(Utils()->CreateProfile(workspace, VXString::FromUtf8("Proof"), VXString(), false, &created), kSuccess);
  EXPECT_EQ(
      Utils()->SetProfileNameAndDescription(UIDRef(workspace, created), true, VXString::FromUtf8("Press"), false, {}),
      kSuccess);
  TheHost().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kKeyDown));
  TheHost().Idle().RunFor(std::chrono::milliseconds(10));
}

// After the run the closed chapters' processes wait, paused, for the book; options that no longer agree with theirs
// make the records out of date and the processes go.
TEST_F(BookPreflightTest, NewBookOptionsThatDisagreeDropTheProcessesOfClosedChapters) {
  const auto run = Run();
  ASSERT_TRUE(run);
  const auto processes = Utils()->QueryProcessManager();
  std::vector<uint32_t> kept;
  for (const UID chapter : Chapters()) {
    const uint32_t process_id = run->QueryContentData(chapter)->GetProcessID();
    ASSERT_NE(process_id, 0U);
    ASSERT_GE(processes->GetProcessIndexByID(process_id), 0);
    EXPECT_EQ(processes->QueryProcessByID(process_id)->IsPaused(), 1U);
    kept.push_back(process_id);
  }

  const auto wider = Utils()->CreateBookOptions(Utils()->QueryBookOptionsOfRef(book_).get());
  wider->SetIncludePasteboard(true);
  ASSERT_EQ(Utils()->ApplyBookOptions(book_, wider.get()), kSuccess);
  EXPECT_EQ(Statuses(*run), (std::vector{Status::kOutOfDate, Status::kOutOfDate, Status::kOutOfDate}));
  for (const uint32_t process_id : kept) EXPECT_LT(processes->GetProcessIndexByID(process_id), 0);
}

// A chapter that leaves the book takes its record with it; chapters that join it start as not preflighted.
TEST_F(BookPreflightTest, ChaptersThatLeaveOrJoinTheBookLoseOrGetTheirRecords) {
  const auto run = Run();
  ASSERT_TRUE(run);
  const UIDList chapters = Chapters();
  host::RemoveChapter(*book_, chapters[2]);
  EXPECT_FALSE(run->QueryContentData(chapters[2]));
  EXPECT_EQ(run->QueryContentData(chapters[0])->GetStatus(), Status::kDone);

  Write("chapters/extra.json", Read("chapters/arrival.json"));
  Write("chapters/more.json", Read("chapters/arrival.json"));
  const std::vector<UID> added = host::AddChapters(*book_, {File("chapters/extra.json"), File("chapters/more.json")});
  ASSERT_EQ(added.size(), 2U);
  for (const UID chapter : added) {
    const auto record = run->QueryContentData(chapter);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetStatus(), Status::kNotPreflighted);
  }
  EXPECT_EQ(Chapters().Count(), 4);
  EXPECT_THROW(host::AddChapters(*book_, {File("chapters/quay.json")}), host::HostError);
}

// A script drives the book as the book panel does: a chapter whose file is replaced loses what its record held, one
// that is added starts as not preflighted, and one that is removed takes its record with it.
TEST_F(BookPreflightTest, ChaptersThatAScriptReplacesAddsOrRemovesChangeTheirRecords) {
  const auto run = Run();
  ASSERT_TRUE(run);
  const UIDList chapters = Chapters();
  const uint32_t replaced_process = run->QueryContentData(chapters[1])->GetProcessID();
  ASSERT_NE(replaced_process, 0U);
  Write("chapters/extra.json", Read("chapters/arrival.json"));
  Write("chapters/quay-revised.json", Read("chapters/quay.json"));
  Write("panel.skr", R"(local book = app:open{file = arg[1]}
book.chapters["quay.json"]:replace{file = arg[2]}
local added = book.chapters:create{file = arg[3]}
book.chapters["lanterns.json"]:remove()
print(#book.chapters, added.name, book.chapters[2].name, book.modified)
print(pcall(function() book.chapters[1]:replace{file = arg[3]} end))
)");
  const auto failure = host::script::RunScriptFile(
      File("panel.skr"),
      {File("book.json").Path(), File("chapters/quay-revised.json").Path(), File("chapters/extra.json").Path()});
  ASSERT_FALSE(failure) << failure->Sentence();

  const UIDList now = Chapters();
  ASSERT_EQ(now.Count(), 3);
  EXPECT_EQ(now[1], chapters[1]);
  EXPECT_EQ(book_->Entry(now[1])->file, File("chapters/quay-revised.json"));
  // A file that is another chapter already is refused.
  EXPECT_EQ(book_->Entry(now[0])->file, File("chapters/arrival.json"));
  const auto replaced = run->QueryContentData(chapters[1]);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->GetStatus(), Status::kOutOfDate);
  EXPECT_EQ(replaced->GetProcessID(), 0U);
  // No open book refers to the process that checked the old file any more.
  EXPECT_LT(Utils()->QueryProcessManager()->GetProcessIndexByID(replaced_process), 0);
  EXPECT_EQ(run->QueryContentData(chapters[0])->GetStatus(), Status::kDone);
  EXPECT_EQ(run->QueryContentData(now[2])->GetStatus(), Status::kNotPreflighted);
  EXPECT_FALSE(run->QueryContentData(chapters[2]));
  EXPECT_TRUE(book_->NeedsSaving());
}

// A chapter that the user has open is checked by its own process, which the book keeps and which outlives the
// document. When the user edits the chapter and closes it without saving, the file still holds what was there before
// the edit: the process no longer offers the edit's results as done, and the next run reports the overset text of the
// file, not the fitting text of the edit.
TEST_F(BookPreflightTest, AChapterEditedAndClosedWithoutSavingIsCheckedAsItsFileHasIt) {
  const auto objects = [](IPreflightAggregatedResults* results) {
    return results ? results->CountDescendants(results->GetRootNode(), static_cast<int32_t>(ResultNodeKind::kObject),
                                               true, nullptr)
                   : -1;
  };
  const UID quay = Chapters()[1];
  host::Document& document = host::OpenDocument(File("chapters/quay.json"));
  const auto first = Run();
  ASSERT_TRUE(first);
  const auto own = Utils()->QueryDocumentProcess(&document);
  ASSERT_TRUE(own);
  EXPECT_EQ(first->QueryContentData(quay)->GetProcessID(), own->GetProcessID());
  EXPECT_EQ(objects(first->QueryContentData(quay)->QueryResults().get()), 1);

  // The second story fits once most of its text is gone.
  host::DeleteText(document, UID(310), 20, 300);
  ASSERT_TRUE(Settle(document));
  EXPECT_EQ(objects(own->GatherResults().get()), 0);
  host::CloseDocument(document);
  // What the kept process found in the edited document no longer stands as a finished check.
  EXPECT_NE(own->GetState(), ProcessState::kResultsComplete);

  const auto second = Run();
  ASSERT_TRUE(second);
  EXPECT_EQ(Statuses(*second), (std::vector{Status::kDone, Status::kDone, Status::kDone}));
  EXPECT_EQ(objects(second->QueryContentData(quay)->QueryResults().get()), 1);
}

// A chapter that a script opens from the book, as the book panel does, takes the book's options when its own disagree
// with them; its record then names the document's own process, as one checked with those options.
TEST_F(BookPreflightTest, AChapterOpenedFromTheBookTakesTheBookOptions) {
  Write("open.skr", R"(local book = app:open{file = arg[1]}
app.profiles:create().name = "Press"
book.book_settings.chosen_profile = "Press"
book.book_settings.profile_choice = enum.profile_chosen
book:check_and_report{}
print(book.chapters["quay.json"]:open().name, #app.documents)
)");
  const auto failure = host::script::RunScriptFile(File("open.skr"), {File("book.json").Path()});
  ASSERT_FALSE(failure) << failure->Sentence();

  ASSERT_EQ(host::OpenDocumentList().size(), 1U);
  host::Document& document = *host::OpenDocumentList()[0];
  EXPECT_EQ(document.File(), File("chapters/quay.json"));
  const auto process = Utils()->QueryDocumentProcess(&document);
  ASSERT_TRUE(process);
  EXPECT_EQ(process->QueryProfile()->GetName(), VXString::FromUtf8("Press"));
  EXPECT_EQ(process->QueryOptions()->GetPageScope(), PageScope::kAllPages);
  const auto run = Books()->QueryBookPreflight(Book());
  ASSERT_TRUE(run);
  const auto record = run->QueryContentData(Chapters()[1]);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GetProcessID(), process->GetProcessID());
  EXPECT_EQ(record->GetStatus(), Status::kDone);
  EXPECT_TRUE(process->GetFlagA());
}

// Renames of the book profile, and their undo, are followed by the run copy of the options; the options stored with
// the book stay as they are.
TEST_F(BookPreflightTest, TheRunCopyFollowsRenamesOfTheBookProfile) {
  IDataBase* workspace = GetDataBase(Utils()->QueryProfileManagerOfDataBase(nullptr));
  UID created = kInvalidUID;
  ASSERT_EQ(Utils()->CreateProfile(workspace, VXString::FromUtf8("Proof"), VXString(), false, &created), kSuccess);
  ASSERT_TRUE(Run([](IPreflightBookOptions& options) { options.SetProfileName(VXString::FromUtf8("Proof")); }));
  const auto run_copy = Utils()->QueryBookOptionsOfRef(book_);
  ASSERT_TRUE(run_copy);
  EXPECT_EQ(run_copy->GetProfileName(), VXString::FromUtf8("Proof"));

  ASSERT_EQ(
      Utils()->SetProfileNameAndDescription(UIDRef(workspace, created), true, VXString::FromUtf8("Press"), false, {}),
      kSuccess);
  EXPECT_EQ(run_copy->GetProfileName(), VXString::FromUtf8("Press"));
  EXPECT_EQ(Utils()->QueryBookOptions(book_)->GetProfileName(), VXString("kDefaultProfileName"));

  // Deleted, the book profile gives way to the working profile.
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  ASSERT_EQ(facade->DeleteProfiles(UIDRef(workspace, created)), kSuccess);
  EXPECT_EQ(run_copy->GetProfileName(), Utils()->QueryWorkingProfile()->GetName());
}

}  // namespace
}  // namespace test
