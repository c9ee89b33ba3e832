/*
 * Opens one JSON document together with its linked files, composes it, and checks the object model
 * built from it: the classes a UID walk reaches, the state of links, the page of nested content,
 * and a save and reopen. GoogleTest builds the fixture anew for each test, so each one starts from
 * its own opened document. The tests address objects by fixed UIDs, so renumbering objects in the
 * JSON breaks them.
 */
#include "host/api/layout_ids.h"
#include "host/layout/documents.h"
#include "host/layout/lookups.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// The fixture that holds each kind of content that documents have, for the object model's tests to expand.
class EveryKindTest : public HostTest {
 protected:
  EveryKindTest() : document_(Open()) { host::ComposeNow(document_); }

  // Runs while document_ is still being initialised, so it may use the base class but not that
  // member.
  host::Document& Open() const {
    CopyIn(Fixture("documents/Links"), "Links");
    return host::OpenDocument(CopyIn(Fixture("documents/every_kind.json"), "every_kind.json"));
  }
  // Follows item to link to resource by UID. Each result is dereferenced at once, so the item must
  // exist and have a link.
  const host::LinkResourceModel& ResourceOf(uint32_t item) const {
    const auto& store = document_.Model().store;
    return *store.Find<host::LinkResourceModel>(
        store.Find<host::LinkModel>(store.Find<host::ItemModel>(UID(item))->link)->resource);
  }

  host::Document& document_;
};

TEST_F(EveryKindTest, ItHoldsAnObjectOfEveryClass) {
  std::set<ClassID> classes;
  const auto walk = document_.CreateUIDWalk();
  for (UID uid = walk->Next(); uid != kInvalidUID; uid = walk->Next()) classes.insert(document_.ClassOf(uid));
  const ClassID kExpected[] = {
      kDocumentLayerClass, kSpreadClass,        kMasterSpreadClass,     kPageClass,        kSpreadLayerClass,
      kGroupClass,         kGraphicFrameClass,  kTextFrameClass,        kButtonClass,      kMultiStateClass,
      kFormFieldClass,     kImageClass,         kPlacedPDFClass,        kPlacedEPSClass,   kPlacedNativeDocumentClass,
      kOtherGraphicClass,  kMediaClass,         kEPSTextClass,          kTextContentClass, kParcelClass,
      kInlineClass,        kLinkClass,          kLinkResourceClass,     kSwatchClass,      kInkClass,
      kStoryClass,         kMainChainClass,     kFootnoteClass,         kCellContentClass, kHiddenTextClass,
      kTableClass,         kTableFrameClass,    kVariableInstanceClass, kStyleClass,       kCrossRefSourceClass,
      kCrossRefClass,      kCompositeFontClass,
  };
  // The check goes one way: further classes in the document do not fail it.
  for (const ClassID expected : kExpected) EXPECT_TRUE(classes.contains(expected)) << expected.value;
}

TEST_F(EveryKindTest, ItsLinksAreCurrentModifiedMissingAndStoredAsTheirFilesAre) {
  EXPECT_FALSE(ResourceOf(101).missing);
  EXPECT_FALSE(ResourceOf(101).modified);
  EXPECT_TRUE(ResourceOf(147).missing);
  EXPECT_FALSE(ResourceOf(181).modified);  // No size was recorded.
  const auto& store = document_.Model().store;
  const auto* pdf = store.Find<host::LinkModel>(store.Find<host::ItemModel>(UID(141))->link);
  // The modified file is the one behind the first link inside the PDF, not the PDF's own.
  EXPECT_TRUE(store.Find<host::LinkResourceModel>(store.Find<host::LinkModel>(pdf->inner[0])->resource)->modified);
  EXPECT_FALSE(host::LinksOf(document_, UID(160)).empty());
}

TEST_F(EveryKindTest, AnImageInlineInATableCellInsideAGroupLiesOnThePageOfItsFrame) {
  EXPECT_EQ(host::PlacedItemFor(document_, UID(2122)), UID(130));
  EXPECT_EQ(host::PageOf(document_, UID(2122)), host::PageOf(document_, UID(130)));
  const auto* spread = document_.Model().store.Find<host::SpreadModel>(document_.Model().spreads[1]);
  // Takes the page from the second spread itself, since the comparison above would also hold if
  // both lookups gave the same wrong page.
  EXPECT_EQ(host::PageOf(document_, UID(130)), spread->pages[0]);
  // The table goes on in the next frame.
  EXPECT_EQ(document_.Text().stories.at(UID(2100)).table_frames.size(), 2U);
}

TEST_F(EveryKindTest, SavingAndOpeningAgainGivesTheSameDocument) {
  host::SaveDocument(document_, File("saved.json"));
  host::Document& again = host::OpenDocument(File("saved.json"));
  // The reopened document is not passed to ComposeNow, so equality also shows that the model holds
  // nothing that only that call adds.
  EXPECT_EQ(again.Model(), document_.Model());
}

}  // namespace
}  // namespace test
