/*
 * Exercises the preflight utilities inside a test host: a document's own process as its options
 * change, the creation and editing of profiles, the names of pages and spreads, and which items
 * are open to the host. Option changes go through one helper that copies, edits and submits, so
 * the tests see the effect of the command and not of a direct edit. The document tests work on a
 * copy of a fixture.
 */
#include "api/options.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "host/api/layout_views.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

class UtilsTest : public HostTest {
 protected:
  static InterfacePtr<IPreflightUtils> Utils() { return UtilsBoss::QueryUtils<IPreflightUtils>(); }

  // The document's options with one change, through the document options command.
  static void ChangeOptions(IDataBase* document, const std::function<void(IPreflightOptions&)>& change) {
    // The change is made on a copy and reaches the document only through SetDocumentOptions.
    // Starting from the current options carries earlier settings along: the name "Nope" set below
    // is still there after preflight is switched off and on.
    const auto options = Utils()->CreateOptionsCopy(Utils()->QueryOptions(document).get());
    change(*options);
    EXPECT_EQ(Utils()->SetDocumentOptions(document, options.get()), kSuccess);
  }
};

TEST_F(UtilsTest, TheDocumentOptionsCreateReProfileAndRemoveTheDocumentsOwnProcess) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "doc.json"));
  const auto utils = Utils();
  const auto process = utils->QueryDocumentProcess(&document);
  ASSERT_TRUE(process);
  EXPECT_EQ(process->QueryProfile(), utils->QueryWorkingProfile());

  // A name that no list holds leaves the running profile as it is.
  ChangeOptions(&document,
                [](IPreflightOptions& options) { options.SetWorkingProfileName(VXString::FromUtf8("Nope")); });
  // Equal pointers show that the process was kept and not rebuilt, although the options did store
  // the unknown name.
  EXPECT_EQ(utils->QueryDocumentProcess(&document), process);
  EXPECT_EQ(process->QueryProfile(), utils->QueryWorkingProfile());
  EXPECT_EQ(utils->QueryOptions(&document)->GetWorkingProfileName(), VXString::FromUtf8("Nope"));

  ChangeOptions(&document, [](IPreflightOptions& options) { options.SetPreflightOff(true); });
  EXPECT_FALSE(utils->QueryDocumentProcess(&document));
  EXPECT_TRUE(utils->QueryOptions(&document)->IsPreflightOff());

  // Switched on again under a name that no list holds, the new process has no profile.
  ChangeOptions(&document, [](IPreflightOptions& options) { options.SetPreflightOff(false); });
  // The process was gone while preflight was off, so it has to be queried anew; the earlier
  // pointer says nothing about the document's present one.
  const auto renewed = utils->QueryDocumentProcess(&document);
  ASSERT_TRUE(renewed);
  EXPECT_FALSE(renewed->QueryProfile());

  // The process is not queried again after this change: the one that had no profile must take up
  // the default profile itself.
  ChangeOptions(&document,
                [](IPreflightOptions& options) { options.SetWorkingProfileName(VXString("kDefaultProfileName")); });
  EXPECT_EQ(renewed->QueryProfile(), utils->QueryDefaultProfile());
}

TEST_F(UtilsTest, ANewProfileGetsAFreeNameAndItsUIDAndChangesOfNameAndDescriptionAreOneCommand) {
  const auto utils = Utils();
  // Both UIDs below belong to this database and mean nothing without it, so each lookup pairs the
  // two.
  IDataBase* workspace = GetDataBase(utils->QueryProfileManagerOfDataBase(nullptr));
  UID first = kInvalidUID;
  UID second = kInvalidUID;
  ASSERT_EQ(
      utils->CreateProfile(workspace, VXString::FromUtf8("Proof"), VXString::FromUtf8("For proofs"), false, &first),
      kSuccess);
  // The name is already taken by the first profile. The call still succeeds, and the new profile
  // becomes "Proof 1".
  ASSERT_EQ(utils->CreateProfile(workspace, VXString::FromUtf8("Proof"), VXString(), false, &second), kSuccess);
  const auto profile = Query<IPreflightProfile>(workspace, second);
  ASSERT_TRUE(profile);
  EXPECT_EQ(Query<IPreflightProfile>(workspace, first)->GetDescription(), VXString::FromUtf8("For proofs"));
  EXPECT_EQ(profile->GetName(), VXString::FromUtf8("Proof 1"));

  const UIDRef ref(workspace, second);
  // Each flag decides whether the string after it is applied: false leaves "Proof 1" in place of
  // "Ignored", true replaces the empty description.
  EXPECT_EQ(utils->SetProfileNameAndDescription(ref, false, VXString::FromUtf8("Ignored"), true,
                                                VXString::FromUtf8("Second")),
            kSuccess);
  EXPECT_EQ(profile->GetName(), VXString::FromUtf8("Proof 1"));
  EXPECT_EQ(profile->GetDescription(), VXString::FromUtf8("Second"));
  // With both flags false the call succeeds and the empty strings do not clear anything.
  EXPECT_EQ(utils->SetProfileNameAndDescription(ref, false, {}, false, {}), kSuccess);
  EXPECT_EQ(profile->GetDescription(), VXString::FromUtf8("Second"));
}

// Object descriptions name a page as the user has chosen to see pages, and a spread by the range of its pages.
TEST_F(UtilsTest, PagesAreNamedAsTheUserChoseAndASpreadByTheRangeOfItsPages) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "doc.json"));
  const auto pages = QueryRoot<IPageSequence>(&document);
  const auto spreads = QueryRoot<ISpreadSequence>(&document);
  ASSERT_TRUE(pages && spreads);
  // The second spread holds the second page and the third, which is named "iv".
  const auto second = Query<ILayoutItem>(&document, pages->At(1));
  // Positions count from zero, so At(2) is the third page.
  const auto named = Query<ILayoutItem>(&document, pages->At(2));
  const auto spread = Query<IPageSpread>(&document, spreads->At(1));
  ASSERT_TRUE(second && named && spread);
  const auto utils = Utils();
  EXPECT_EQ(utils->GetPageName(named), VXString::FromUtf8("iv"));
  // The expected range is built from the name the utility itself gives the second page, so only
  // the joining with "-iv" is tested here.
  VXString range = utils->GetPageName(second);
  range.Append("-iv");
  EXPECT_EQ(utils->GetPageRangeString(spread), range);

  TheHost().GetSettings().pages_count_from_start = true;
  // The name follows the setting at the time of the call: the same page, third in the document,
  // turns from "iv" into "3".
  EXPECT_EQ(utils->GetPageName(named), VXString::FromUtf8("3"));
  TheHost().GetSettings().pages_count_from_start = false;

  EXPECT_TRUE(utils->GetPageName(nullptr).IsNull());
  EXPECT_TRUE(utils->GetPageRangeString(nullptr).IsNull());
  host::CloseDocument(document);
}

// Only an item that the user can be shown is open to the host.
TEST_F(UtilsTest, AnItemOnASpreadIsOpenToTheHostAndOneThatIsGoneIsNot) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/content.json"), "doc.json"));
  const auto utils = Utils();
  // The two references differ only in their UID: 101 is an item of the fixture, while 99999 stands
  // for one that no longer exists.
  EXPECT_TRUE(utils->IsNotExcludedByHost(UIDRef(&document, UID(101))));
  EXPECT_FALSE(utils->IsNotExcludedByHost(UIDRef(&document, UID(99999))));
  host::CloseDocument(document);
}

}  // namespace
}  // namespace test
