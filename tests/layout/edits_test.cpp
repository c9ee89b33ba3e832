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
  void Update(ClassID, ISubject* subject, VXIID protocol, void* changed_by) override {
    const UIDList* items = static_cast<ICommand*>(changed_by)->GetItemList();
    std::string entry = std::to_string(protocol.value);
    for (const UID uid : *items) {
      entry += " " + std::to_string(uid.value) + "@" + std::to_string(host::HoldingSpread(*document, uid).value);
    }
    if (const auto origin = Query<host::IModelObject>(subject); origin && UIDOf(origin) != document->RootObject()) {
      entry += " from " + std::to_string(UIDOf(origin).value);
    }
    log.push_back(entry);
  }
  void AutoAttach() override {}
  void AutoDetach() override {}

  host::Document* document = nullptr;
  std::vector<std::string> log;
};

class EditsTest : public HostTest {
 protected:
  static constexpr VXIID kWatched[] = {
      kItemTransformProtocol,  kItemLeavingProtocol,  kItemArrivedProtocol,   kItemPropertiesProtocol,
      kItemVisibilityProtocol, kLayersProtocol,       kDocumentSetupProtocol, kPagesProtocol,
      kAppliedMasterProtocol,  kLinkResourceProtocol, kLinkProtocol};

  EditsTest() : document_(host::OpenDocument(CopyIn(Fixture("layout/two_spreads.json"), "two.json"))) {
    observer_.document = &document_;
    for (const VXIID protocol : kWatched) {
      for (const UID subject : {document_.RootObject(), host::Document::kWorkspaceUID}) {
        Query<ISubject>(&document_, subject)->AddObserver(&observer_, protocol, IObserver::kIID);
      }
    }
  }
  ~EditsTest() override {
    for (const VXIID protocol : kWatched) {
      for (const UID subject : {document_.RootObject(), host::Document::kWorkspaceUID}) {
        Query<ISubject>(&document_, subject)->RemoveObserver(&observer_, protocol, IObserver::kIID);
      }
    }
  }

  const host::ItemModel& Item(uint32_t uid) const { return *document_.Model().store.Find<host::ItemModel>(UID(uid)); }
  const std::vector<UID>& LayerItems(uint32_t uid) const {
    return document_.Model().store.Find<host::SpreadLayerModel>(UID(uid))->items;
  }
  static host::UndoHistory& History() { return TheHost().History(); }

  host::Document& document_;
  EditObserver observer_;
};

TEST_F(EditsTest, AMoveTellsItsSpreadAndUndoAndRedoRestoreItSilently) {
  host::MoveItem(document_, UID(21), 7, 3);
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(22, 13));
  EXPECT_TRUE(document_.HasUnsavedChanges());
  EXPECT_THAT(observer_.log, ElementsAre("11301 21@10"));

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(15, 10));
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(host::ToSpread(document_, UID(21)), VXMatrix::Translation(22, 13));
  EXPECT_THAT(observer_.log, ElementsAre("11301 21@10"));
}

TEST_F(EditsTest, ADeletedItemTellsItsSpreadWhileItIsStillThere) {
  host::DeleteItem(document_, UID(20));
  EXPECT_THAT(observer_.log, ElementsAre("11296 20@10"));
  EXPECT_FALSE(document_.Holds(UID(20)));
  EXPECT_FALSE(document_.Holds(UID(21)));
  EXPECT_THAT(LayerItems(11), ElementsAre(UID(22), UID(23)));

  ASSERT_TRUE(History().Undo());
  EXPECT_TRUE(document_.Holds(UID(20)));
  EXPECT_TRUE(document_.Holds(UID(21)));
  EXPECT_THAT(LayerItems(11), ElementsAre(UID(20), UID(22), UID(23)));
}

TEST_F(EditsTest, ANewItemArrivesOnItsSpreadAndUndoTakesItAway) {
  const UID added = host::AddItem(document_, UID(31), {.kind = host::ItemKind::kGraphicFrame, .bounds = {0, 0, 5, 5}});
  EXPECT_THAT(observer_.log, ElementsAre("11295 " + std::to_string(added.value) + "@30"));
  EXPECT_EQ(document_.ClassOf(added), kGraphicFrameClass);
  EXPECT_THAT(LayerItems(31), ElementsAre(added));
  ASSERT_TRUE(History().Undo());
  EXPECT_FALSE(document_.Holds(added));
  EXPECT_THAT(LayerItems(31), ElementsAre());
  ASSERT_TRUE(History().Redo());
  EXPECT_TRUE(document_.Holds(added));
  EXPECT_THAT(LayerItems(31), ElementsAre(added));
  EXPECT_THROW(host::AddItem(document_, UID(22), {.kind = host::ItemKind::kTextFrame}), host::HostError);
}

TEST_F(EditsTest, AnItemMovedToAnotherSpreadTellsTheOldOneFirstAndUndoesInOneStep) {
  const size_t steps = History().UndoCount();
  host::MoveItemToLayer(document_, UID(21), UID(32));
  EXPECT_THAT(observer_.log, ElementsAre("11296 21@10", "11295 21@30"));
  EXPECT_EQ(Item(21).parent, UID(32));
  EXPECT_EQ(Item(21).to_parent, VXMatrix::Translation(15, 10));
  EXPECT_THAT(Item(20).children, ElementsAre());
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
  EXPECT_THAT(observer_.log, ElementsAre("4108 22@10 from 22", "132399 22@10", "769", "1301"));
  EXPECT_EQ(Item(22).name, "Mark");
  EXPECT_TRUE(Item(22).hidden);
  EXPECT_EQ(document_.Model().setup.bleed, (VXRect{3, 3, 3, 3}));

  for (int step = 0; step < 4; ++step) ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Item(22).name, "Logo");
  EXPECT_FALSE(Item(22).hidden);
  EXPECT_TRUE(document_.Model().store.Find<host::LayerModel>(document_.Model().layers[1])->visible);
  EXPECT_EQ(document_.Model().setup.bleed, VXRect());
}

TEST_F(EditsTest, PagesMastersAndLinksTellTheWholeDocument) {
  host::SetPageSize(document_, UID(33), 300, 400);
  EXPECT_EQ(document_.Model().store.Find<host::PageModel>(UID(33))->to_spread, VXMatrix::Translation(0, -200));
  host::ApplyMaster(document_, UID(33), kInvalidUID);
  host::RecheckLink(document_, UID(26));  // Still missing: nothing changed.
  Write("art.tif", "pixels");
  host::RecheckLink(document_, UID(26));
  EXPECT_THAT(observer_.log, ElementsAre("1324", "5124", "35901 26@0"));
  EXPECT_FALSE(document_.Model().store.Find<host::LinkResourceModel>(UID(26))->missing);

  // The file is there whatever the user takes back: a link that found it is no step to undo.
  for (int step = 0; step < 2; ++step) ASSERT_TRUE(History().Undo());
  EXPECT_FALSE(History().Undo());
  const auto& page = *document_.Model().store.Find<host::PageModel>(UID(33));
  EXPECT_EQ(page.height, 792);
  EXPECT_EQ(page.to_spread, VXMatrix::Translation(0, -396));
  EXPECT_EQ(page.master, UID(5));
  EXPECT_FALSE(document_.Model().store.Find<host::LinkResourceModel>(UID(26))->missing);
}

TEST_F(EditsTest, ALinkRepointedKeepsWhatWasRecordedUntilItIsUpdated) {
  const auto resource = [this] { return *document_.Model().store.Find<host::LinkResourceModel>(UID(26)); };
  Write("art.tif", "pixels");
  host::UpdateLink(document_, UID(26));
  EXPECT_EQ(resource().size, 6U);
  Write("elsewhere/art.tif", "other pixels");
  host::RepointLink(document_, UID(26), File("elsewhere/art.tif"));
  EXPECT_EQ(resource().path, "elsewhere/art.tif");
  EXPECT_TRUE(resource().modified);
  host::UpdateLink(document_, UID(26));
  EXPECT_FALSE(resource().modified);
  EXPECT_THAT(observer_.log, ElementsAre("35900 26@0", "35901 26@0", "35900 26@0"));
  ASSERT_TRUE(History().Undo());
  EXPECT_TRUE(resource().modified);
}

TEST_F(EditsTest, TheDocumentKeepsWhatIsSelectedAndRefusesWhatIsGone) {
  EXPECT_TRUE(host::SelectItems(document_, {UID(21), UID(22)}));
  EXPECT_THAT(document_.Selected().items, ElementsAre(UID(21), UID(22)));
  host::DeleteItem(document_, UID(20));
  EXPECT_FALSE(host::SelectItems(document_, {UID(21)}));
  EXPECT_EQ(document_.Selected(), host::Selection());
  EXPECT_FALSE(host::SelectText(document_, UID(22), 0, 0));
}

TEST_F(EditsTest, AnEditOfWhatIsNotThereChangesNothing) {
  EXPECT_THROW(host::MoveItem(document_, UID(999), 1, 1), host::HostError);
  EXPECT_THAT(observer_.log, ElementsAre());
  EXPECT_FALSE(document_.HasUnsavedChanges());
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// An inline stands on its anchor, which no edit of the text takes away: it can be neither deleted nor moved out.
TEST_F(HostTest, AnInlineStaysInItsText) {
  host::Document& document = host::OpenDocument(Fixture("layout/places.json"));
  const UID layer = document.Model().store.Find<host::SpreadModel>(document.Model().spreads[0])->layers[0];
  EXPECT_THROW(host::DeleteItem(document, UID(72)), host::HostError);
  EXPECT_THROW(host::MoveItemToLayer(document, UID(72), layer), host::HostError);
  EXPECT_TRUE(document.Holds(UID(72)));
  EXPECT_FALSE(document.HasUnsavedChanges());
  EXPECT_EQ(TheHost().History().UndoCount(), 0U);
  // What lies inside the inline is no inline itself.
  host::DeleteItem(document, UID(87));
  EXPECT_FALSE(document.Holds(UID(87)));
}

// A deleted frame stays in its story's thread so that undo can bring it back; a saved copy must not name it.
TEST_F(HostTest, ACopySavedAfterFramesWereDeletedOpensAgain) {
  CopyIn(Fixture("documents/Links"), "Links");
  host::Document& document = host::OpenDocument(CopyIn(Fixture("documents/every_kind.json"), "every_kind.json"));
  host::DeleteItem(document, UID(110));  // The first frame of a thread of two.
  host::DeleteItem(document, UID(150));  // A shape with text on its path.
  host::WriteDocumentCopy(document, File("copy.json"));
  host::Document& copy = host::OpenDocument(File("copy.json"));
  EXPECT_FALSE(copy.Holds(UID(110)));
  EXPECT_FALSE(copy.Holds(UID(151)));
  EXPECT_THAT(copy.Model().store.Find<host::StoryModel>(UID(2000))->frames, testing::ElementsAre(UID(111)));
  EXPECT_THAT(copy.Model().store.Find<host::StoryModel>(UID(2200))->frames, testing::IsEmpty());
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_TRUE(document.Holds(UID(151)));
}

}  // namespace
}  // namespace test
