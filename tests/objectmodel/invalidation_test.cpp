/*
 * Checks which parts of a preflight process's tree go stale when the document is edited, undone or
 * redone. The fixture opens a copy of the layout, aims a process at it, attaches the content
 * observer and runs the process to completion. A test then edits through the host and asks Dropped
 * what the process has let go, which it reads from the process's tree text. Run fills the tree
 * again, so it has to stand between two checks; otherwise the second could pass on what the first
 * edit dropped.
 */
#include <sstream>

#include "api/engine_ids.h"
#include "api/objectmodel_ids.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "expansion_driver.h"
#include "host/api/documents.h"
#include "host/api/notifications.h"
#include "host/api/session.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// A document's own process, run to the end over the fixture.
class InvalidationTest : public HostTest {
 protected:
  InvalidationTest() : document_(OpenCopy()) {
    QuerySession<IPreflightObjectModel>()->Startup();
    // The rule reads this shared variable, so the types are set before the run, and the destructor
    // clears them to keep them from reaching the next test.
    visited_types = {kOTSpread, kOTPageItem};
    AimWithVisitingProfile(*process_, *OptionsForEverything(), document_);
    // The process hears of edits through this observer: once it is detached, moving an item drops
    // nothing.
    Query<IObserver>(QueryRoot<IHostDocument>(&document_), kPreflightContentObserverIID)->AutoAttach();
    Run();
  }
  ~InvalidationTest() override { visited_types.clear(); }

  host::Document& OpenCopy() const {
    CopyIn(Fixture("objectmodel/Links"), "Links");
    return host::OpenDocument(CopyIn(Fixture("objectmodel/layout.json"), "layout.json"));
  }

  // Gives the process at most 20 slices and stops as soon as its results are complete. Running out
  // of slices is not reported here; it would show in the caller's next check.
  void Run() {
    for (int slice = 0; slice < 20 && process_->GetState() != ProcessState::kResultsComplete; ++slice) {
      process_->RunForTimeSlice(nullptr, true);
    }
  }

  static host::UndoHistory& History() { return TheHost().History(); }

  host::Document& document_;
  InterfacePtr<IPreflightProcess> process_ = QuerySession<IPreflightProcessManager>()->CreateProcess();
};

// The spreads whose objects the process dropped, by their description; "Document" when it dropped everything.
std::vector<std::string> Dropped(const IPreflightProcess& process) {
  std::vector<std::string> lines;
  std::istringstream text(process.GetTreeText().Utf8());
  // Splits at line feeds and cuts a carriage return, so that the descriptions compare equal to
  // plain text.
  for (std::string line; std::getline(text, line);) lines.push_back(line.substr(0, line.find('\r')));
  const auto depth = [](const std::string& line) { return line.find_first_not_of(' '); };
  // A tree of one line has no spreads left to list, so the line itself, such as "Document", is the
  // answer.
  if (lines.size() == 1) return {lines[0]};
  std::vector<std::string> dropped;
  for (size_t index = 0; index < lines.size(); ++index) {
    // Spreads are indented by three spaces. "   Spread 2-3 (R=1)" followed by a line indented by
    // three or fewer, or by no line, has lost its objects and is returned as "Spread 2-3 (R=1)".
    const bool is_spread = depth(lines[index]) == 3;
    const bool has_children = index + 1 < lines.size() && depth(lines[index + 1]) > 3;
    if (is_spread && !has_children) dropped.push_back(lines[index].substr(3));
  }
  return dropped;
}

TEST_F(InvalidationTest, MovingAnItemInvalidatesItsSpreadAloneAndUndoAndRedoDoItAgain) {
  EXPECT_THAT(Dropped(*process_), IsEmpty());
  host::MoveItem(document_, UID(210), 10, 0);
  EXPECT_THAT(Dropped(*process_), ElementsAre("Spread 2-3 (R=1)"));
  Run();
  EXPECT_THAT(Dropped(*process_), IsEmpty());
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(Dropped(*process_), ElementsAre("Spread 2-3 (R=1)"));
  Run();
  ASSERT_TRUE(History().Redo());
  EXPECT_THAT(Dropped(*process_), ElementsAre("Spread 2-3 (R=1)"));
}

TEST_F(InvalidationTest, EditsInvalidateWhatTheyTouch) {
  // The rows share one document and build on each other, since the loop ends each with a redo:
  // item 110 is already renamed when it moves to the other spread.
  const struct {
    const char* edit;
    std::function<void(host::Document&)> apply;
    std::vector<std::string> dropped;
  } kEdits[] = {
      // An item inside a group invalidates the spread that holds the group.
      {"non-printing", [](host::Document& d) { host::SetItemNonprinting(d, UID(121), true); }, {"Spread 1 (R=1)"}},
      {"rename", [](host::Document& d) { host::RenameItem(d, UID(110), "Photo"); }, {"Spread 1 (R=1)"}},
      // The old spread is told while the item is still there, then the new one.
      {"to another spread",
       [](host::Document& d) { host::MoveItemToLayer(d, UID(110), UID(203)); },
       {"Spread 1 (R=1)", "Spread 2-3 (R=1)"}},
      {"delete", [](host::Document& d) { host::DeleteItem(d, UID(210)); }, {"Spread 2-3 (R=1)"}},
      {"layer", [](host::Document& d) { host::SetLayerVisibility(d, UID(11), false, false); }, {"Document"}},
      {"bleed",
       [](host::Document& d) {
         host::SetBleed(d, {3, 3, 3, 3});
       },
       {"Document"}},
      {"swatch",
       [](host::Document& d) {
         host::SetSwatchComponents(d, UID(20), {0, 0, 0, 90});
       },
       {"Document"}},
  };
  for (const auto& [edit, apply, dropped] : kEdits) {
    SCOPED_TRACE(edit);
    apply(document_);
    EXPECT_THAT(Dropped(*process_), ElementsAreArray(dropped));
    Run();
    // Undo has to drop the same spreads as the edit did, from a tree that Run has just filled.
    ASSERT_TRUE(History().Undo());
    EXPECT_THAT(Dropped(*process_), ElementsAreArray(dropped));
    Run();
    ASSERT_TRUE(History().Redo());
    Run();
  }
}

// An edit while no process checks the document calls none, but it is recorded: undo after preflight was switched on
// invalidates it.
TEST_F(InvalidationTest, EditsWithoutAProcessAreRecordedForUndo) {
  const uint32_t number = process_->GetTargetDocumentID();
  // With 0 as its target the process has no document while the item moves; the saved number aims
  // it at the same document again.
  process_->SetTargetDocumentID(0);
  host::MoveItem(document_, UID(131), 0, 5);
  process_->SetTargetDocumentID(number);
  Run();
  EXPECT_THAT(Dropped(*process_), IsEmpty());
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(Dropped(*process_), ElementsAre("Spread 1 (R=1)"));
}

TEST_F(InvalidationTest, AttachingAgainAttachesEachProtocolOnce) {
  const auto observer = Query<IObserver>(QueryRoot<IHostDocument>(&document_), kPreflightContentObserverIID);
  observer->AutoDetach();
  host::MoveItem(document_, UID(210), 10, 0);
  EXPECT_THAT(Dropped(*process_), IsEmpty());
  observer->AutoAttach();
  // No Run comes between the two moves. The first dropped nothing, so the spread reported below
  // comes from the move after attaching.
  observer->AutoAttach();
  host::MoveItem(document_, UID(210), 10, 0);
  EXPECT_THAT(Dropped(*process_), ElementsAre("Spread 2-3 (R=1)"));
}

}  // namespace
}  // namespace test
