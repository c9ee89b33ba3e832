/*
 * Makes edits on a small document of two spreads and checks three results of each: the change sent
 * to observers, the state of the model, and what undo and redo do with it. The fixture opens the
 * document and attaches one observer for the watched protocols to both the document's root and its
 * workspace. The observer writes down where the listed items are while it is being told, so the
 * log shows whether a change went out before or after the model changed. Two tests at the end use
 * the plain host fixture with other documents. Items, layers and pages are named by the UIDs given
 * in the fixture files.
 */
#include "host/layout/edits.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/session.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/model_object.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;

// Notes each protocol that reaches it, with the spreads of the listed items as they were at that moment.
class EditObserver final : public CStandaloneUnknown<IObserver> {
 public:
  // Gives entries such as "11296 21@10": the protocol, then each listed item with the spread that
  // holds it at this moment. What is on no spread, such as a link resource, shows as "@0", and a
  // command with an empty list gives the protocol alone, as in "1301".
  void Update(ClassID, ISubject* subject, VXIID protocol, void* changed_by) override {
    const UIDList* items = static_cast<ICommand*>(changed_by)->GetItemList();
    std::string entry = std::to_string(protocol.value);
    for (const UID uid : *items) {
      entry += " " + std::to_string(uid.value) + "@" + std::to_string(host::HoldingSpread(*document, uid).value);
    }
    // A change that starts on an item's own subject still reaches the observer attached to the
    // root. The subject passed in is then the item, and the entry says so, as in "4108 22@10 from
    // 22".
    if (const auto origin = Query<host::IModelObject>(subject); origin && UIDOf(origin) != document->RootObject()) {
      entry += " from " + std::to_string(UIDOf(origin).value);
    }
    log.push_back(entry);
  }
  void AutoAttach() override {}
  void AutoDetach() override {}

  // Not owned. Update follows it unchecked, so the fixture sets it before attaching the observer.
  host::Document* document = nullptr;
  std::vector<std::string> log;
};

class EditsTest : public HostTest {
 protected:
  // The thirteen protocols the log can contain. An edit sent under another one leaves no entry, so
  // a new kind of edit needs its protocol added here before a test can see it.
  static constexpr VXIID kWatched[] = {kItemTransformProtocol,  kItemLeavingProtocol,    kItemArrivedProtocol,
                                       kItemPropertiesProtocol, kItemVisibilityProtocol, kLayersProtocol,
                                       kDocumentSetupProtocol,  kPagesProtocol,          kAppliedMasterProtocol,
                                       kLinkResourceProtocol,   kLinkProtocol,           kSpreadsProtocol,
                                       kItemHierarchyProtocol};

  // The document is a copy in the test's own folder, so files that a test writes there are found
  // by the document's links.
  EditsTest() : document_(host::OpenDocument(CopyIn(Fixture("layout/two_spreads.json"), "two.json"))) {
    observer_.document = &document_;
    for (const VXIID protocol : kWatched) {
      // Some changes are sent on the document's root and others on its workspace; watching both
      // catches either.
      for (const UID subject : {document_.RootObject(), host::Document::kWorkspaceUID}) {
        Query<ISubject>(&document_, subject)->AddObserver(&observer_, protocol, IObserver::kIID);
      }
    }
  }
  // Detaches the same pairs of protocol and subject that the constructor attached, while the
  // observer still exists.
  ~EditsTest() override {
    for (const VXIID protocol : kWatched) {
      for (const UID subject : {document_.RootObject(), host::Document::kWorkspaceUID}) {
        Query<ISubject>(&document_, subject)->RemoveObserver(&observer_, protocol, IObserver::kIID);
      }
    }
  }

  // The UID must be in the store, for the result is followed without a check. The reference leads
  // into the model, so the tests fetch the item afresh after an edit and do not keep it.
  const host::ItemModel& Item(uint32_t uid) const { return *document_.Model().store.Find<host::ItemModel>(UID(uid)); }
  // Takes the UID of a spread's own layer object, such as 11 or 31, not that of a document layer.
  // The items come in stacking order.
  const std::vector<UID>& LayerItems(uint32_t uid) const {
    return document_.Model().store.Find<host::SpreadLayerModel>(UID(uid))->items;
  }
  static host::UndoHistory& History() { return TheHost().History(); }

  host::Document& document_;
  EditObserver observer_;
};

TEST_F(EditsTest, AMoveTellsItsSpreadAndUndoAndRedoRestoreItSilently) {
  host::MoveItem(document_, UID(21), 7, 3);
  // The item started at (15, 10); moved by 7 and 3 it stands at (22, 13).
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(22, 13));
  EXPECT_TRUE(document_.HasUnsavedChanges());
  EXPECT_THAT(observer_.log, ElementsAre("11301 21@10"));

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(15, 10));
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(22, 13));
  // Still the one entry from the move itself: undo and redo put the model back without sending the
  // change again.
  EXPECT_THAT(observer_.log, ElementsAre("11301 21@10"));
}

TEST_F(EditsTest, ADeletedItemTellsItsSpreadWhileItIsStillThere) {
  host::DeleteItem(document_, UID(20));
  // Only the deleted group is listed, not its child 21. It still has spread 10, so the change was
  // sent before the item was taken out.
  EXPECT_THAT(observer_.log, ElementsAre("11296 20@10"));
  EXPECT_FALSE(document_.Holds(UID(20)));
  EXPECT_FALSE(document_.Holds(UID(21)));
  EXPECT_THAT(LayerItems(11), ElementsAre(UID(22), UID(23)));

  ASSERT_TRUE(History().Undo());
  EXPECT_TRUE(document_.Holds(UID(20)));
  EXPECT_TRUE(document_.Holds(UID(21)));
  // The group returns to the front of the list, where it was, and not to the end.
  EXPECT_THAT(LayerItems(11), ElementsAre(UID(20), UID(22), UID(23)));
}

TEST_F(EditsTest, ANewItemArrivesOnItsSpreadAndUndoTakesItAway) {
  const UID added = host::AddItem(document_, UID(31), {.kind = host::ItemKind::kGraphicFrame, .bounds = {0, 0, 5, 5}});
  // The new item already has a spread here, so arrival is sent after the item is in place, the
  // reverse of a deletion.
  EXPECT_THAT(observer_.log, ElementsAre("11295 " + std::to_string(added.value) + "@30"));
  EXPECT_EQ(document_.ClassOf(added), kGraphicFrameClass);
  EXPECT_THAT(LayerItems(31), ElementsAre(added));
  ASSERT_TRUE(History().Undo());
  EXPECT_FALSE(document_.Holds(added));
  EXPECT_THAT(LayerItems(31), ElementsAre());
  ASSERT_TRUE(History().Redo());
  // Redo brings the item back under the UID it had, so what refers to it stays valid.
  EXPECT_TRUE(document_.Holds(added));
  EXPECT_THAT(LayerItems(31), ElementsAre(added));
  // Item 22 is a frame, which cannot take a text frame as a child the way a layer can.
  EXPECT_THROW(host::AddItem(document_, UID(22), {.kind = host::ItemKind::kTextFrame}), host::HostError);
}

TEST_F(EditsTest, AnItemMovedToAnotherSpreadTellsTheOldOneFirstAndUndoesInOneStep) {
  const size_t steps = History().UndoCount();
  host::MoveItemToLayer(document_, UID(21), UID(32));
  // The old spread is told while the item is still on it and the new one once it has arrived,
  // which is why the same item shows @10 and then @30.
  EXPECT_THAT(observer_.log, ElementsAre("11296 21@10", "11295 21@30"));
  EXPECT_EQ(Item(21).parent, UID(32));
  // The item leaves a group for a layer, so its own matrix now has to hold its whole place on the
  // spread, the (15, 10) that the group and item gave together.
  EXPECT_EQ(Item(21).to_parent, VXMatrix::Translation(15, 10));
  EXPECT_THAT(Item(20).children, ElementsAre());
  // Two changes were sent but they are one step, so a single undo has to restore parent, children
  // and layer.
  EXPECT_EQ(History().UndoCount(), steps + 1);

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Item(21).parent, UID(20));
  EXPECT_THAT(Item(20).children, ElementsAre(UID(21)));
  EXPECT_THAT(LayerItems(32), ElementsAre());
}

TEST_F(EditsTest, EachEditGoesOutUnderItsProtocolOnItsSubject) {
  host::RenameItem(document_, UID(22), "Mark");
  host::SetItemHidden(document_, UID(22), true);
  host::SetLayerVisibility(document_, document_.Model().layers[1], false, true);
  host::SetBleed(document_, {3, 3, 3, 3});
  // Only the rename starts on the item itself. The layer and bleed changes list no items, so their
  // entries are bare numbers.
  EXPECT_THAT(observer_.log, ElementsAre("4108 22@10 from 22", "132399 22@10", "769", "1301"));
  EXPECT_EQ(Item(22).name, "Mark");
  EXPECT_TRUE(Item(22).hidden);
  EXPECT_EQ(document_.Model().setup.bleed, (VXRect{3, 3, 3, 3}));

  // Four edits, four steps; an edit that recorded none or two would leave one of the old values
  // below unrestored.
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Item(22).name, "Logo");
  EXPECT_FALSE(Item(22).hidden);
  EXPECT_TRUE(document_.Model().store.Find<host::LayerModel>(document_.Model().layers[1])->visible);
  EXPECT_EQ(document_.Model().setup.bleed, VXRect());
}

TEST_F(EditsTest, PagesMastersAndLinksTellTheWholeDocument) {
  host::SetPageSize(document_, UID(33), 300, 400);
  // A page is centred on its spread's origin from top to bottom: a height of 400 puts its top at
  // -200, as the old height of 792 had it at -396. Resizing must therefore move the page too.
  EXPECT_EQ(document_.Model().store.Find<host::PageModel>(UID(33))->to_spread, VXMatrix::Translation(0, -200));
  host::ApplyMaster(document_, UID(33), kInvalidUID);
  host::RecheckLink(document_, UID(26));  // Still missing: nothing changed.
  Write("art.tif", "pixels");
  host::RecheckLink(document_, UID(26));
  // Three entries for four calls, since the first check of the link found nothing new. The link
  // resource is on no spread, hence "@0".
  EXPECT_THAT(observer_.log, ElementsAre("1324", "5124", "35901 26@0"));
  EXPECT_FALSE(document_.Model().store.Find<host::LinkResourceModel>(UID(26))->missing);

  // The file is there whatever the user takes back: a link that found it is no step to undo.
  for (int step = 0; step < 2; ++step) ASSERT_TRUE(History().Undo());
  // The two steps were the page size and the master. Nothing is left, so the link that was found
  // recorded no step.
  EXPECT_FALSE(History().Undo());
  const auto& page = *document_.Model().store.Find<host::PageModel>(UID(33));
  EXPECT_EQ(page.height, 792);
  EXPECT_EQ(page.to_spread, VXMatrix::Translation(0, -396));
  EXPECT_EQ(page.master, UID(5));
  EXPECT_FALSE(document_.Model().store.Find<host::LinkResourceModel>(UID(26))->missing);
}

TEST_F(EditsTest, ALinkRepointedKeepsWhatWasRecordedUntilItIsUpdated) {
  // Returns a copy of the resource, read anew at each call, so an expectation sees the state after
  // the latest edit.
  const auto resource = [this] { return *document_.Model().store.Find<host::LinkResourceModel>(UID(26)); };
  Write("art.tif", "pixels");
  host::UpdateLink(document_, UID(26));
  // "pixels" is six bytes long.
  EXPECT_EQ(resource().size, 6U);
  Write("elsewhere/art.tif", "other pixels");
  host::RepointLink(document_, UID(26), File("elsewhere/art.tif"));
  EXPECT_EQ(resource().path, "elsewhere/art.tif");
  // The record still describes the old file of 6 bytes while the link leads to one of 12, so it
  // counts as modified until UpdateLink records the new one.
  EXPECT_TRUE(resource().modified);
  host::UpdateLink(document_, UID(26));
  EXPECT_FALSE(resource().modified);
  EXPECT_THAT(observer_.log, ElementsAre("35900 26@0", "35901 26@0", "35900 26@0"));
  ASSERT_TRUE(History().Undo());
  // Takes back the second update only: the link still leads to the new file, but the old record is
  // in force again.
  EXPECT_TRUE(resource().modified);
}

TEST_F(EditsTest, TheDocumentKeepsWhatIsSelectedAndRefusesWhatIsGone) {
  EXPECT_TRUE(host::SelectItems(document_, {UID(21), UID(22)}));
  EXPECT_THAT(document_.Selected().items, ElementsAre(UID(21), UID(22)));
  // Item 21 lies inside group 20 and goes with it.
  host::DeleteItem(document_, UID(20));
  EXPECT_FALSE(host::SelectItems(document_, {UID(21)}));
  // Nothing is selected any more, not even item 22, which is still in the document.
  EXPECT_EQ(document_.Selected(), host::Selection());
  EXPECT_FALSE(host::SelectText(document_, UID(22), 0, 0));
}

TEST_F(EditsTest, AnEditOfWhatIsNotThereChangesNothing) {
  EXPECT_THROW(host::MoveItem(document_, UID(999), 1, 1), host::HostError);
  EXPECT_THAT(observer_.log, ElementsAre());
  EXPECT_FALSE(document_.HasUnsavedChanges());
}

// What the application refuses to do to pages, items and settings is refused before anything changes.
TEST_F(EditsTest, AnEditThatCannotBeDoneIsRefusedAndChangesNothing) {
  // The document has two spreads, at 0 and 1. Moving one to 2 is therefore past the end, while
  // adding one at 2 would put it last, so the refused place for adding is 3.
  const struct {
    const char* what;
    std::function<void(host::Document&)> edit;
  } kRefused[] = {
      {"the last page of a spread", [](host::Document& d) { host::DeletePage(d, UID(33)); }},
      {"a spread moved past the end", [](host::Document& d) { host::MoveSpread(d, UID(10), 2); }},
      {"a spread added past the end", [](host::Document& d) { host::AddSpread(d, 3, 1); }},
      {"a spread without pages", [](host::Document& d) { host::AddSpread(d, 0, 0); }},
      {"a page added to a master", [](host::Document& d) { host::AddPage(d, UID(5), 0); }},
      {"the only page of a spread moved away", [](host::Document& d) { host::MovePage(d, UID(33), UID(10), 0); }},
      {"items of two parents",
       [](host::Document& d) {
         host::GroupItems(d, {UID(21), UID(22)});
       }},
      {"nothing to group", [](host::Document& d) { host::GroupItems(d, {}); }},
      {"a frame taken for a group", [](host::Document& d) { host::Ungroup(d, UID(22)); }},
      {"a master based on itself", [](host::Document& d) { host::SetMasterBasedOn(d, UID(5), UID(5)); }},
      {"a condition that is not there", [](host::Document& d) { host::SetConditionVisible(d, "Draft", false); }},
      {"no way to show conditions", [](host::Document& d) { host::SetConditionIndicators(d, 3); }},
      {"no way to print spots", [](host::Document& d) { host::SetSpotDefinition(d, 2); }},
      {"an ink that is not there", [](host::Document& d) { host::ChangeInk(d, UID(999), [](host::InkModel&) {}); }},
      {"a cross-reference that is not there", [](host::Document& d) { host::UpdateCrossReference(d, UID(22)); }},
  };
  // The cases share one document, which works only because a refused edit leaves it as it was; the
  // trace names the case when one fails.
  for (const auto& [what, edit] : kRefused) {
    SCOPED_TRACE(what);
    EXPECT_THROW(edit(document_), host::HostError);
    EXPECT_EQ(History().UndoCount(), 0U);
  }
  EXPECT_THAT(observer_.log, ElementsAre());
  EXPECT_FALSE(document_.HasUnsavedChanges());
}

// Spreads and pages come, go and move as one step each, which undo takes back; the pages are numbered anew.
TEST_F(EditsTest, SpreadsAndPagesComeGoAndMoveAndUndoTakesThemBack) {
  // A copy, not a reference, since the edits below change the model's own list.
  const std::vector<UID> pages = document_.Model().pages;
  const UID added = host::AddSpread(document_, 1, 2);
  const auto* spread = document_.Model().store.Find<host::SpreadModel>(added);
  ASSERT_TRUE(spread);
  EXPECT_THAT(document_.Model().spreads, ElementsAre(UID(10), added, UID(30)));
  EXPECT_EQ(spread->layers.size(), 2U);
  EXPECT_EQ(document_.Model().pages.size(), 4U);
  const UID page = spread->pages.back();
  // The new spread stands second, after a spread of one page, so its pages are 2 and 3 and the
  // last of them is "3".
  EXPECT_EQ(host::PageName(document_, *document_.Model().store.Find<host::PageModel>(page)), "3");
  host::MovePage(document_, page, UID(10), 0);
  EXPECT_EQ(host::PageName(document_, *document_.Model().store.Find<host::PageModel>(page)), "1");
  host::DeletePage(document_, page);
  host::MoveSpread(document_, UID(30), 0);
  // Spread 30 now comes first, so its page is counted first.
  EXPECT_EQ(host::PageName(document_, *document_.Model().store.Find<host::PageModel>(UID(33))), "1");
  host::DeleteSpread(document_, UID(10));
  EXPECT_FALSE(document_.Holds(UID(21)) || document_.Holds(UID(24)) || document_.Holds(page));
  // Adding, moving or deleting a spread sends two changes, 1281 and then 1324; moving or deleting
  // a page sends 1324 alone. That makes 2 + 1 + 1 + 2 + 2 entries.
  EXPECT_THAT(observer_.log, ElementsAre("1281", "1324", "1324", "1324", "1281", "1324", "1281", "1324"));
  // Eight entries but five edits, and so five steps.
  for (int step = 0; step < 5; ++step) ASSERT_TRUE(History().Undo());
  EXPECT_THAT(document_.Model().spreads, ElementsAre(UID(10), UID(30)));
  EXPECT_EQ(document_.Model().pages, pages);
  EXPECT_EQ(document_.Model().store.Find<host::SpreadModel>(UID(10))->pages.size(), 1U);
  EXPECT_TRUE(document_.Holds(UID(21)));
  EXPECT_FALSE(document_.Holds(added));
}

// Grouping and ungrouping keep every item where it is on its spread.
TEST_F(EditsTest, GroupingAndUngroupingKeepItemsInPlace) {
  const UID group = host::GroupItems(document_, {UID(23), UID(22)});
  EXPECT_THAT(LayerItems(11), ElementsAre(UID(20), group));
  // The items were given as 23 and 22, but the group keeps them in the stacking order they had on
  // the layer.
  EXPECT_THAT(Item(group.value).children, ElementsAre(UID(22), UID(23)));
  EXPECT_EQ(Item(22).parent, group);
  host::Ungroup(document_, UID(20));
  // The freed item takes the place of its group at the front of the layer, so the stacking order
  // does not change.
  EXPECT_THAT(LayerItems(11), ElementsAre(UID(21), group));
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(15, 10));
  EXPECT_FALSE(document_.Holds(UID(20)));
  // The entries list the items that changed parent, not the group that was made or taken apart.
  EXPECT_THAT(observer_.log, ElementsAre("11306 22@10 23@10", "11306 21@10"));
  ASSERT_TRUE(History().Undo());
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(LayerItems(11), ElementsAre(UID(20), UID(22), UID(23)));
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(15, 10));
  EXPECT_FALSE(document_.Holds(group));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// An inline stands on its anchor, which no edit of the text takes away: it can be neither deleted nor moved out.
TEST_F(HostTest, AnInlineStaysInItsText) {
  host::Document& document = host::OpenDocument(Fixture("layout/places.json"));
  // A layer that really exists, so the refused move below is due to the item and not to its
  // destination.
  const UID layer = document.Model().store.Find<host::SpreadModel>(document.Model().spreads[0])->layers[0];
  EXPECT_THROW(host::DeleteItem(document, UID(72)), host::HostError);
  EXPECT_THROW(host::MoveItemToLayer(document, UID(72), layer), host::HostError);
  EXPECT_TRUE(document.Holds(UID(72)));
  EXPECT_FALSE(document.HasUnsavedChanges());
  // A refused edit must not leave an empty step behind that the user would then have to undo.
  EXPECT_EQ(TheHost().History().UndoCount(), 0U);
  // What lies inside the inline is no inline itself.
  host::DeleteItem(document, UID(87));
  EXPECT_FALSE(document.Holds(UID(87)));
}

// A deleted frame stays in its story's thread so that undo can bring it back; a saved copy must not name it.
TEST_F(HostTest, ACopySavedAfterFramesWereDeletedOpensAgain) {
  // The linked files go beside the copied document, where its links look for them.
  CopyIn(Fixture("documents/Links"), "Links");
  host::Document& document = host::OpenDocument(CopyIn(Fixture("documents/every_kind.json"), "every_kind.json"));
  host::DeleteItem(document, UID(110));  // The first frame of a thread of two.
  host::DeleteItem(document, UID(150));  // A shape with text on its path.
  host::WriteDocumentCopy(document, File("copy.json"));
  // Opening the copy is the real check: a thread that named a frame not in the file would be
  // refused.
  host::Document& copy = host::OpenDocument(File("copy.json"));
  EXPECT_FALSE(copy.Holds(UID(110)));
  EXPECT_FALSE(copy.Holds(UID(151)));
  EXPECT_THAT(copy.Model().store.Find<host::StoryModel>(UID(2000))->frames, testing::ElementsAre(UID(111)));
  // The story is kept although its only frame is gone.
  EXPECT_THAT(copy.Model().store.Find<host::StoryModel>(UID(2200))->frames, testing::IsEmpty());
  // Writing and opening the copy added no step, so undo takes back the latest deletion, that of
  // shape 150, and its text path 151 returns with it.
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_TRUE(document.Holds(UID(151)));
}

}  // namespace
}  // namespace test
