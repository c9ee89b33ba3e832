#include "api/engine_ids.h"
#include "api/objectmodel_ids.h"
#include "engine_stand_in.h"
#include "host/api/documents.h"
#include "host/api/notifications.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

PreflightObjectID ID(ObjectTypeID type, uint32_t uid) { return PreflightObjectID::Of(type, 1, uid); }

const PreflightObjectID kFirstSpread = ID(kOTSpread, 100);
const PreflightObjectID kSecondSpread = ID(kOTSpread, 200);
const PreflightObjectID kDocument = ID(kOTDocument, 1);

class InvalidationTest : public HostTest {
 protected:
  InvalidationTest() : document_(OpenCopy()) {
    Invalidations() = {};
    // The document's number comes first, as when its process is set up.
    UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()->MakeDocumentID(QueryRoot<IHostDocument>(&document_));
    Query<IObserver>(QueryRoot<IHostDocument>(&document_), kPreflightContentObserverIID)->AutoAttach();
  }

  host::Document& OpenCopy() const {
    CopyIn(Fixture("objectmodel/Links"), "Links");
    return host::OpenDocument(CopyIn(Fixture("objectmodel/layout.json"), "layout.json"));
  }

  // What was invalidated since the last call.
  std::vector<PreflightObjectID> Taken() { return std::exchange(Invalidations().ids, {}); }

  static host::UndoHistory& History() { return TheHost().History(); }

  host::Document& document_;
};

TEST_F(InvalidationTest, MovingAnItemInvalidatesItsSpreadAloneAndUndoAndRedoDoItAgain) {
  host::MoveItem(document_, UID(210), 10, 0);
  EXPECT_THAT(Taken(), ElementsAre(kSecondSpread));
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(Taken(), ElementsAre(kSecondSpread));
  ASSERT_TRUE(History().Redo());
  EXPECT_THAT(Taken(), ElementsAre(kSecondSpread));
}

TEST_F(InvalidationTest, EditsInvalidateWhatTheyTouch) {
  // An item inside a group invalidates the spread that holds the group.
  host::SetItemNonprinting(document_, UID(121), true);
  EXPECT_THAT(Taken(), ElementsAre(kFirstSpread));
  host::RenameItem(document_, UID(110), "Photo");
  EXPECT_THAT(Taken(), ElementsAre(kFirstSpread));
  // It tells its old spread while it is still there, then its new one.
  host::MoveItemToLayer(document_, UID(110), UID(203));
  EXPECT_THAT(Taken(), ElementsAre(kFirstSpread, kSecondSpread));
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(Taken(), ElementsAre(kFirstSpread, kSecondSpread));
  host::DeleteItem(document_, UID(210));
  EXPECT_THAT(Taken(), ElementsAre(kSecondSpread));
  host::SetLayerVisibility(document_, UID(11), false, false);
  EXPECT_THAT(Taken(), ElementsAre(kDocument));
  host::SetBleed(document_, {3, 3, 3, 3});
  EXPECT_THAT(Taken(), ElementsAre(kDocument));
  // A whole-document step replays as the whole document.
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(Taken(), ElementsAre(kDocument));
}

// An edit while no process checks the document calls none, but is recorded: undo after preflight was switched on
// invalidates it.
TEST_F(InvalidationTest, EditsWithoutPreflightAreRecordedForUndo) {
  Invalidations().preflight_on = false;
  host::MoveItem(document_, UID(131), 0, 5);
  EXPECT_THAT(Taken(), IsEmpty());
  Invalidations().preflight_on = true;
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(Taken(), ElementsAre(kFirstSpread));
}

TEST_F(InvalidationTest, AttachingAgainAttachesEachProtocolOnce) {
  const auto observer = Query<IObserver>(QueryRoot<IHostDocument>(&document_), kPreflightContentObserverIID);
  observer->AutoDetach();
  host::MoveItem(document_, UID(210), 10, 0);
  EXPECT_THAT(Taken(), IsEmpty());
  observer->AutoAttach();
  observer->AutoAttach();
  host::MoveItem(document_, UID(210), 10, 0);
  EXPECT_THAT(Taken(), ElementsAre(kSecondSpread));
}

}  // namespace
}  // namespace test
