/*
 * Exercises the host's undo history with counters and options, on the workspace and on databases
 * that live only for a scope. Changes are mostly made in scripted commands passed to Run, and the
 * tests read the results through interface pointers they already hold. Tests that count steps note
 * the count first and compare with it. A command sequence is closed by leaving its block, and only
 * then is its step counted or undone.
 */
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/core/app_workspace.h"
#include "host/core/undo_history.h"
#include "test_objects.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

constexpr auto kPingProtocol = VXIID::Named("test ping");

class UndoTest : public HostTest {
 protected:
  // Asks the host anew at each call, so it still gives the right database after a Restart.
  static IDataBase& Workspace() { return *TheHost().Workspace(); }
  static host::UndoHistory& History() { return TheHost().History(); }
  static InterfacePtr<ITestCounter> CounterOf(IDataBase& database, UID uid) {
    return Query<ITestCounter>(&database, uid);
  }
  static InterfacePtr<ITestCounter> RootCounter(IDataBase& database) { return QueryRoot<ITestCounter>(&database); }

  static ErrorCode Run(std::function<void()> execute, bool undoable = true) {
    const auto command = ScriptedCommand::Make(std::move(execute));
    command->SetUndoability(undoable);
    // The command has run when this returns, so callers can pass lambdas that capture their locals
    // by reference.
    return CmdUtils::ProcessCommand(*command);
  }
};

TEST_F(UndoTest, UndoRestoresTheSnapshotTakenBeforeTheFirstChange) {
  const auto counter = RootCounter(Workspace());
  const size_t steps = History().UndoCount();
  Run([&] {
    counter->Set(1);
    counter->Set(2);
  });
  ASSERT_EQ(History().UndoCount(), steps + 1);

  ASSERT_TRUE(History().Undo());
  // Back to 0, not 1: the second Set in the same command adds no snapshot of its own.
  EXPECT_EQ(counter->Value(), 0);
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(counter->Value(), 2);
  EXPECT_FALSE(History().Redo());

  // A command inside another makes no step of its own, and nothing is undone while a command runs.
  Run([&] {
    counter->Set(3);
    Run([&] { counter->Set(4); });
    EXPECT_FALSE(History().Undo());
  });
  EXPECT_EQ(History().UndoCount(), steps + 2);
  // One undo passes over both the inner 4 and the outer 3, back to the 2 from before the outer
  // command.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(counter->Value(), 2);
}

TEST_F(UndoTest, AChangeOutsideCommandsIsNoStepButCountsAsUnsaved) {
  host::Database other(kCounterClass);
  const auto counter = RootCounter(other);
  const size_t steps = History().UndoCount();
  {
    // Ends with its block, so the first Set goes unnoticed by the monitor and the second is
    // noticed.
    const DBChangesMonitorDisabler unmonitored(&other);
    counter->Set(1);
  }
  EXPECT_FALSE(other.HasUnsavedChanges());
  counter->Set(2);
  EXPECT_TRUE(other.HasUnsavedChanges());
  EXPECT_EQ(History().UndoCount(), steps);
  EXPECT_EQ(counter->Value(), 2);
}

TEST_F(UndoTest, UndoLeavesWhatIsNeverSnapshottedAlone) {
  const auto counter = RootCounter(Workspace());
  const auto option = QueryRoot<ITestOption>(&Workspace());
  Run([&] {
    counter->Set(1);
    option->Set(1);
  });
  // The option is all that this command changes, so it leaves no step: the one Undo below takes
  // back the counter from the command before.
  Run([&] { option->Set(2); });
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(counter->Value(), 0);
  EXPECT_EQ(option->Value(), 2);
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(counter->Value(), 1);
  EXPECT_EQ(option->Value(), 2);
}

TEST_F(UndoTest, UndoAndRedoBringBackTheSameObjectUnderTheSameUID) {
  UID added;
  Run([&] {
    added = Workspace().AddObject(kCounterClass);
    // Set in the command that adds the object, so one undo removes it and one redo brings it back
    // with the 5.
    CounterOf(Workspace(), added)->Set(5);
  });
  const auto counter = CounterOf(Workspace(), added);
  ASSERT_TRUE(counter);

  ASSERT_TRUE(History().Undo());
  EXPECT_FALSE(Workspace().Holds(added));
  EXPECT_FALSE(CounterOf(Workspace(), added));
  ASSERT_TRUE(History().Redo());
  ASSERT_TRUE(Workspace().Holds(added));
  // Compares the bosses, not the values: redo has to revive the very object that `counter` still
  // refers to, where an equal copy would fail.
  EXPECT_EQ(Query<IBossIdentity>(CounterOf(Workspace(), added)), Query<IBossIdentity>(counter));
  EXPECT_EQ(counter->Value(), 5);

  Run([&] { Workspace().RemoveObject(added); });
  EXPECT_FALSE(Workspace().Holds(added));
  EXPECT_EQ(GetUIDRef(counter), UIDRef(&Workspace(), added)) << "a reference to a removed object keeps its UIDRef";
  ASSERT_TRUE(History().Undo());
  EXPECT_TRUE(Workspace().Holds(added));
  EXPECT_EQ(CounterOf(Workspace(), added)->Value(), 5);

  UID another;
  Run([&] { another = Workspace().AddObject(kCounterClass); });
  EXPECT_NE(another, added);
  EXPECT_NE(another, kInvalidUID);
}

TEST_F(UndoTest, OneStepSpansTwoDatabasesAndOutlivesOneOfThem) {
  const auto in_workspace = RootCounter(Workspace());
  const size_t steps = History().UndoCount();
  // Declared outside the block so that this reference outlives the database.
  InterfacePtr<ITestCounter> in_other;
  {
    host::Database other(kCounterClass);
    in_other = RootCounter(other);
    {
      // The sequence ends with this block, and the step of both commands, with the sequence's
      // name, exists only from then on.
      CommandSequence both = CmdUtils::BeginCommandSequence("kTestBoth");
      Run([&] { in_workspace->Set(1); });
      Run([&] { in_other->Set(2); });
    }
    ASSERT_EQ(History().UndoCount(), steps + 1);
    EXPECT_EQ(History().UndoName(), VXString("kTestBoth"));

    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(in_workspace->Value(), 0);
    EXPECT_EQ(in_other->Value(), 0);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(in_workspace->Value(), 1);
    EXPECT_EQ(in_other->Value(), 2);
  }
  // The other database has closed; the workspace's changes in the step remain, and what is still held of the other's
  // objects is safe to use and to release.
  EXPECT_EQ(GetUIDRef(in_other), UIDRef::gNull);
  // Changes an object that belongs to no database any more. It works, but adds no step, as the
  // count below shows.
  Run([&] { in_other->Set(3); });
  in_other.reset();
  ASSERT_EQ(History().UndoCount(), steps + 1);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(in_workspace->Value(), 0);
}

TEST_F(UndoTest, CookiesReplayAfterTheStateIsRestored) {
  const auto counter = RootCounter(Workspace());
  const auto log = std::make_shared<ReplayLog>();
  RecordingInvalHandler& handler = RecordingInvalHandler::AttachTo(Workspace(), log, [&] { return counter->Value(); });
  EXPECT_FALSE(handler.Note(Workspace(), "outside")) << "no undo step is open";

  {
    CommandSequence sequence = CmdUtils::BeginCommandSequence("kTestTwoEdits");
    Run([&] {
      counter->Set(5);
      EXPECT_TRUE(handler.Note(Workspace(), "first"));
    });
    Run([&] {
      counter->Set(6);
      EXPECT_TRUE(handler.Note(Workspace(), "second"));
    });
  }
  ASSERT_TRUE(History().Undo());
  ASSERT_TRUE(History().Redo());
  // The later cookie was merged into the earlier one; "prepare" comes before the state is restored.
  EXPECT_THAT(*log, testing::ElementsAre("prepare undo first second saw 6", "undo first second saw 0",
                                         "prepare redo first second saw 0", "redo first second saw 6"));
}

TEST_F(UndoTest, HistorySurvivesUnrecordedCommandsOfObserversInsideCommandsAndUndo) {
  const auto counter = RootCounter(Workspace());
  host::Database other(kCounterClass);
  const auto side = RootCounter(other);
  const auto subject = QueryRoot<ISubject>(&other);

  // An observer that records something of its own, outside the history, whenever it is told.
  int pings = 0;
  // Each ping runs an unrecorded command and sets the next multiple of 100, so `side` tells how
  // often the observer was called.
  const auto observer = CallbackObserver::Make([&] { Run([&] { side->Set(100 * ++pings); }, false); });
  subject->AddObserver(observer.get(), kPingProtocol, IObserver::kIID);
  // Declared after the observer and the subject and so run before they are destroyed. The
  // arguments must match those of AddObserver.
  const ScopeGuard detach([&] { subject->RemoveObserver(observer.get(), kPingProtocol, IObserver::kIID); });
  const auto log = std::make_shared<ReplayLog>();
  RecordingInvalHandler& handler = RecordingInvalHandler::AttachTo(Workspace(), log, [&] { return counter->Value(); });
  // Makes the observer's command run in the middle of an undo, while the history is replaying a
  // step.
  handler.on_undo = [&] { subject->Announce(ClassID(), kPingProtocol, nullptr); };

  const size_t steps = History().UndoCount();
  // Notes no record and so has no cookie; undoing this step does not ping.
  Run([&] { counter->Set(1); });
  Run([&] {
    counter->Set(2);
    handler.Note(Workspace(), "edit");
    subject->Announce(ClassID(), kPingProtocol, nullptr);
  });
  EXPECT_EQ(side->Value(), 100);
  ASSERT_EQ(History().UndoCount(), steps + 2);

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(counter->Value(), 1);
  EXPECT_EQ(side->Value(), 200) << "the observer ran during undo";
  EXPECT_EQ(History().UndoCount(), steps + 1);
  // The command that ran during the undo has neither added a step nor discarded the redo.
  EXPECT_EQ(History().RedoCount(), 1U);

  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(counter->Value(), 2);
  ASSERT_TRUE(History().Undo());
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(counter->Value(), 0);
  // Pinged three times: by the second command and by the two undos of it. Redo has no callback,
  // and the last undo reaches the step without a cookie.
  EXPECT_EQ(side->Value(), 300) << "unrecorded changes are never taken back";
}

TEST_F(UndoTest, AutoUndoSequencesMakeOneStepOfDirectChanges) {
  const auto counter = RootCounter(Workspace());
  host::Database other(kCounterClass);
  const auto side = RootCounter(other);
  const size_t steps = History().UndoCount();
  {
    CommandSequence outer = CmdUtils::BeginAutoUndoSequence();
    counter->Set(1);
    {
      // Closing the inner sequence makes no step; its changes, in both databases, join the outer
      // one's.
      CommandSequence inner = CmdUtils::BeginAutoUndoSequence();
      side->Set(2);
      counter->Set(3);
    }
  }
  ASSERT_EQ(History().UndoCount(), steps + 1);
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(counter->Value(), 0);
  EXPECT_EQ(side->Value(), 0);

  { CommandSequence empty = CmdUtils::BeginAutoUndoSequence(); }
  EXPECT_EQ(History().UndoCount(), steps);
  EXPECT_EQ(History().RedoCount(), 1U) << "an empty sequence leaves the redo alone";
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(counter->Value(), 3);
  EXPECT_EQ(side->Value(), 2);
}

TEST_F(UndoTest, ProcessCommandRunsWhateverCodeStandsAndAnswersTheCodeAfterwards) {
  struct Case {
    ErrorCode standing;
    std::optional<ErrorCode> set_by_command;
    ErrorCode answered;
  };
  // A code that already stands does not keep the command from running. It is answered again if the
  // command sets none, as in the second case, and replaced if the command sets one.
  const Case kCases[] = {{kSuccess, std::nullopt, kSuccess},
                         {kCancel, std::nullopt, kCancel},
                         {kSuccess, kFailure, kFailure},
                         {kCancel, kFailure, kFailure}};
  for (const Case& c : kCases) {
    ErrorUtils::VXSetGlobalErrorCode(c.standing);
    std::vector<std::string> calls;
    const auto command = ScriptedCommand::Make(
        [&] {
          calls.push_back("execute");
          if (c.set_by_command) ErrorUtils::VXSetGlobalErrorCode(*c.set_by_command);
        },
        [&] { calls.push_back("notify"); });
    EXPECT_EQ(CmdUtils::ProcessCommand(*command), c.answered) << c.standing;
    EXPECT_EQ(ErrorUtils::StandingCode(), c.answered);
    EXPECT_THAT(calls, testing::ElementsAre("execute", "notify")) << c.standing;
  }

  ErrorUtils::VXSetGlobalErrorCode(kCancel);
  CommandSequence sequence = CmdUtils::BeginCommandSequence("kTestSequence");
  EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kCancel);
  // The code is global and would otherwise stand in whatever runs next.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
}

TEST_F(UndoTest, TheWorkspaceKeepsItsDataFromOneSessionToTheNext) {
  RootCounter(Workspace())->Set(42);
  QueryRoot<ITestOption>(&Workspace())->Set(7);
  // No interface pointer is kept across the restart; the values are queried again from the new
  // session's workspace.
  Restart();
  EXPECT_EQ(RootCounter(Workspace())->Value(), 42);
  EXPECT_EQ(QueryRoot<ITestOption>(&Workspace())->Value(), 7);
}

}  // namespace
}  // namespace test
