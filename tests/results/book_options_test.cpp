/*
 * Checks a book's preflight options at three levels: the bare options object, the command that
 * sets them, and the utilities that act on an open book. The first two tests need no book. The
 * last opens one and follows a single value, the pasteboard setting, through two separate copies:
 * SetBookOptions reaches the stored one and ApplyBookOptions the run copy. An observer on the
 * book's subject records what the command announces in between.
 */
#include "api/book.h"
#include "api/preflight_utils.h"
#include "api/results_ids.h"
#include "host/api/book_views.h"
#include "host/api/commands.h"
#include "host/api/notifications.h"
#include "host/layout/books.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using BookOptionsTest = HostTest;

TEST_F(BookOptionsTest, FreshOptionsHaveTheDefaultsAndACopyTakesEveryValue) {
  const auto fresh = CreateObject<IPreflightBookOptions>(kPreflightBookOptionsClass);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->GetAllDocuments());
  EXPECT_EQ(fresh->GetLayerScope(), LayerScope::kVisiblePrintableLayers);
  EXPECT_FALSE(fresh->GetIncludePasteboard());
  EXPECT_FALSE(fresh->GetIncludeNonPrinting());
  EXPECT_EQ(fresh->GetProfileChoice(), ProfileChoice::kWorkingProfile);
  EXPECT_EQ(fresh->GetProfileName(), VXString("kDefaultProfileName"));
  EXPECT_FALSE(fresh->GetFlag());

  // Every value set here differs from its default above, so a field that CopyFrom skipped would
  // fail its check below.
  const auto changed = CreateObject<IPreflightBookOptions>(kPreflightBookOptionsClass);
  changed->SetAllDocuments(false);
  changed->SetLayerScope(LayerScope::kAllLayers);
  changed->SetIncludePasteboard(true);
  changed->SetIncludeNonPrinting(true);
  changed->SetProfileChoice(ProfileChoice::kEmbeddedProfile);
  changed->SetProfileName(VXString::FromUtf8("Book"));
  changed->SetFlag(true);
  fresh->CopyFrom(changed.get());
  EXPECT_FALSE(fresh->GetAllDocuments());
  EXPECT_EQ(fresh->GetLayerScope(), LayerScope::kAllLayers);
  EXPECT_TRUE(fresh->GetIncludePasteboard());
  EXPECT_TRUE(fresh->GetIncludeNonPrinting());
  EXPECT_EQ(fresh->GetProfileChoice(), ProfileChoice::kEmbeddedProfile);
  EXPECT_EQ(fresh->GetProfileName(), VXString::FromUtf8("Book"));
  EXPECT_TRUE(fresh->GetFlag());
}

// The command names its undo step by its key, which the host translates where it shows it. Without a book behind its
// UID data it changes nothing.
TEST_F(BookOptionsTest, TheCommandNeedsABook) {
  const auto command = CmdUtils::CreateCommand(kSetPreflightBookOptionsCmdClass);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->MakeName(), VXString("kSetPreflightBookOptionsCmd"));
  // The flag is switched from its default so that the command carries a real change; having no
  // book to apply it to still counts as success.
  Query<IPreflightBookOptions>(command)->SetFlag(true);
  EXPECT_EQ(CmdUtils::ProcessCommand(*command), kSuccess);
}

// Keeps each notice in order of arrival. Both auto-attach hooks are empty, so a test has to add
// and remove the recorder itself.
class CommandRecorder final : public CStandaloneUnknown<IObserver> {
 public:
  void Update(ClassID change, ISubject*, VXIID protocol, void* changed_by) override {
    notices.push_back({change, protocol, changed_by});
  }
  void AutoAttach() override {}
  void AutoDetach() override {}

  struct Notice {
    ClassID change;
    VXIID protocol;
    // A bare pointer that keeps nothing alive: compare it, but do not follow it after Update
    // returns.
    void* changed_by;
  };
  std::vector<Notice> notices;
};

// The command changes the options stored with the book and tells the book's observers; the run copy of book
// preflight keeps its values until book preflight is given new ones.
TEST_F(BookOptionsTest, TheCommandChangesOnlyTheStoredOptionsAndTellsTheBook) {
  CopyIn(Example("chapters"), "chapters");
  host::Book& book = host::OpenBook(CopyIn(Example("book.json"), "book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  // Comes before the query below, because the run copy belongs to book preflight.
  ASSERT_TRUE(Query<IPreflightBookRef>(root)->CreateBookPreflight());
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto run_copy = utils->QueryBookOptionsOfRef(&book);
  ASSERT_TRUE(run_copy);

  CommandRecorder recorder;
  const auto subject = Query<ISubject>(root);
  subject->AddObserver(&recorder, kPreflightBookOptionsProtocol, IObserver::kIID);
  const auto wanted = utils->CreateBookOptions(nullptr);
  wanted->SetIncludePasteboard(true);
  EXPECT_EQ(utils->SetBookOptions(&book, wanted.get()), kSuccess);
  // Detached before the first ASSERT, which returns early on failure and would otherwise leave the
  // book's subject pointing at a destroyed local.
  subject->RemoveObserver(&recorder, kPreflightBookOptionsProtocol, IObserver::kIID);
  ASSERT_EQ(recorder.notices.size(), 1U);
  EXPECT_EQ(recorder.notices[0].change, kSetPreflightBookOptionsCmdClass);
  EXPECT_NE(recorder.notices[0].changed_by, nullptr);

  EXPECT_TRUE(utils->QueryBookOptions(&book)->GetIncludePasteboard());
  // The same run_copy pointer is read before and after ApplyBookOptions, false then true, so the
  // new values must be written into the existing object rather than into a replacement.
  EXPECT_FALSE(run_copy->GetIncludePasteboard());
  EXPECT_EQ(utils->ApplyBookOptions(&book, wanted.get()), kSuccess);
  EXPECT_TRUE(run_copy->GetIncludePasteboard());
}

}  // namespace
}  // namespace test
