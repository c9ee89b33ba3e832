#include <optional>
#include <sstream>

#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/process_manager.h"
#include "api/profile_manager.h"
#include "api/results.h"
#include "engine/engine_clock.h"
#include "engine_fixture.h"
#include "host/api/documents.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "test_rules.h"

namespace test {
namespace {

class ProcessTest : public EngineTest {
 protected:
  InterfacePtr<IPreflightProcessManager> processes_ = QuerySession<IPreflightProcessManager>();
};

using testing::_;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// A process whose document cannot be found has no target: it starts its run and finds nothing to do.
void StartWithoutTarget(IPreflightProcess& process) { process.SetTargetDocumentID(7); }

TEST_F(ProcessTest, ProcessesGetTheNextNumberAndTheListAnnouncesEachChange) {
  ProcessAnnouncements announcements;
  const auto first = processes_->CreateProcess();
  const auto second = processes_->CreateProcess();
  EXPECT_EQ(first->GetProcessID(), 1U);
  EXPECT_EQ(second->GetProcessID(), 2U);
  EXPECT_EQ(processes_->GetProcessIndex(second.get()), 1);
  EXPECT_EQ(processes_->QueryProcessByID(2), second);
  EXPECT_FALSE(processes_->QueryProcessByID(3));
  processes_->RemoveProcess(0);
  const auto third = processes_->CreateProcess();
  EXPECT_EQ(third->GetProcessID(), 3U);
  EXPECT_EQ(processes_->GetProcessIndexByID(1), -1);
  const Announcement list_change{kProcessListChange, nullptr};
  EXPECT_THAT(announcements.Take(), ElementsAre(list_change, list_change, list_change, list_change));
  EXPECT_EQ(processes_->NextSerialNumber(), 10000U);
  EXPECT_EQ(processes_->NextSerialNumber(), 10001U);
}

TEST_F(ProcessTest, AProcessWithoutTargetHasNothingToDoAfterOneSlice) {
  const auto process = processes_->CreateProcess();
  ProcessAnnouncements announcements;
  StartWithoutTarget(*process);
  StartWithoutTarget(*process);
  EXPECT_EQ(process->GetState(), ProcessState::kInitializing);
  EXPECT_EQ(processes_->GetActiveProcessCount(), 1);
  const FixedTimer timer(100);
  process->RunForTimeSlice(&timer, false);
  EXPECT_EQ(process->GetState(), ProcessState::kNothingToDo);
  const Announcement state_change{kProcessStateChange, process.get()};
  EXPECT_THAT(announcements.Take(), ElementsAre(state_change, state_change));
  EXPECT_EQ(process->GetChangeCount(), 2U);
  EXPECT_EQ(processes_->GetActiveProcessCount(), 0);

  EXPECT_EQ(process->GetTargetNode(), 0U);
  EXPECT_TRUE(process->GetResultsText().IsNull());
  EXPECT_TRUE(process->GetTreeText().IsNull());
  // The root and the five lists, and the first growth of each store.
  const std::string status = process->GetStatusText().Utf8();
  EXPECT_TRUE(status.starts_with("State: Nothing to do\r\nDatabase: 6 nodes; 5 links; " +
                                 std::to_string(4096 * 8 + 65536 + 16384 * 4 + 72 + 4096 * 28) + " bytes\r\n"))
      << status;
  EXPECT_THAT(status, HasSubstr("\r\nPerformance: \r\n"));
  EXPECT_TRUE(status.ends_with(" ms total (includes misc). \r\n\r\n")) << status;
}

TEST_F(ProcessTest, PausingTwiceAnnouncesOnceAndStopsTheRun) {
  const auto process = processes_->CreateProcess();
  StartWithoutTarget(*process);
  ProcessAnnouncements announcements;
  process->SetPaused(1);
  process->SetPaused(1);
  EXPECT_FALSE(process->IsRunning());
  EXPECT_EQ(process->GetWorkStatus(), ProcessWorkStatus::kIdle);
  process->RunForTimeSlice(nullptr, true);
  EXPECT_EQ(process->GetState(), ProcessState::kInitializing);
  process->SetPaused(0);
  EXPECT_THAT(announcements.Take(), ElementsAre(Announcement{kProcessStateChange, process.get()},
                                                Announcement{kProcessStateChange, process.get()}));
}

TEST_F(ProcessTest, AHoldBackOfAllProcessesDelaysTheSliceUnlessItIsForced) {
  const auto process = processes_->CreateProcess();
  StartWithoutTarget(*process);
  processes_->ThrottleProcesses(nullptr, 2.0);
  processes_->ThrottleProcesses(nullptr, 0.3);
  const FixedTimer timer(100);
  uint32_t next = 0;
  processes_->RunProcessesForTimeSlice(&timer, false, &next);
  EXPECT_NEAR(next, 2000, 5);
  EXPECT_EQ(process->GetState(), ProcessState::kInitializing);

  processes_->RunProcessesForTimeSlice(&timer, true, &next);
  EXPECT_EQ(process->GetState(), ProcessState::kNothingToDo);
  EXPECT_EQ(next, 500U);

  StartWithoutTarget(*process);
  processes_->RunProcessesForTimeSlice(nullptr, false, nullptr);
  EXPECT_EQ(process->GetState(), ProcessState::kNothingToDo);
}

TEST_F(ProcessTest, ABusyProcessThatGotNoTimeAsksForTheNextSliceAtOnce) {
  const auto process = processes_->CreateProcess();
  StartWithoutTarget(*process);
  const FixedTimer no_time(0);
  uint32_t next = 0;
  processes_->RunProcessesForTimeSlice(&no_time, false, &next);
  EXPECT_EQ(next, 1U);
  EXPECT_EQ(process->GetState(), ProcessState::kInitializing);
}

TEST_F(ProcessTest, TheIdleTaskRunsTheProcessesUntilTheyAreShutDown) {
  processes_->Startup();
  processes_->Startup();
  auto process = processes_->CreateProcess();
  StartWithoutTarget(*process);
  EXPECT_TRUE(TheHost().Idle().RunUntil([&] { return process->GetState() == ProcessState::kNothingToDo; },
                                        std::chrono::seconds(1)));
  processes_->Shutdown();
  EXPECT_EQ(processes_->GetProcessCount(), 0);
  process = processes_->CreateProcess();
  StartWithoutTarget(*process);
  TheHost().Idle().RunFor(std::chrono::seconds(1));
  EXPECT_EQ(process->GetState(), ProcessState::kInitializing);
}

// A document that opens gets its own process, which waits out the pause after the opening and then checks the document
// in idle slices; an edit holds every process back for at least half a second before the edited part is checked again.
TEST_F(ProcessTest, AnOpenedDocumentIsCheckedInIdleTimeAfterItsPause) {
  ProcessAnnouncements announcements;
  host::Document& document = host::OpenDocument(Write("doc.json", R"({"stories": [{"frames": [10], "text": "Words"}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 100, 50]}]}]})"));
  const double opened = GetCurrentSeconds();
  const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
  ASSERT_TRUE(process);
  const auto complete = [&] { return process->GetState() == ProcessState::kResultsComplete; };
  TheHost().Idle().RunFor(std::chrono::milliseconds(1900));
  EXPECT_EQ(process->GetState(), ProcessState::kInitializing);
  ASSERT_TRUE(TheHost().Idle().RunUntil(complete, std::chrono::seconds(5)));
  EXPECT_GE(GetCurrentSeconds() - opened, 2.0);

  const std::vector<Announcement> seen = announcements.Take();
  ASSERT_GE(seen.size(), 6U);
  EXPECT_EQ(seen.front(), (Announcement{kProcessListChange, nullptr}));
  // Initializing, waiting for composition, expanding, visiting, complete: each is announced, the last twice.
  const Announcement state_change{kProcessStateChange, process.get()};
  const Announcement results_change{kProcessResultsChange, process.get()};
  EXPECT_EQ(std::ranges::count(seen, state_change), static_cast<int64_t>(process->GetChangeCount()));
  EXPECT_GE(std::ranges::count(seen, state_change), 5);
  EXPECT_EQ(std::ranges::count(seen, results_change), 1);
  EXPECT_THAT(std::vector(seen.end() - 2, seen.end()), ElementsAre(state_change, results_change));

  host::MoveItem(document, UID(10), 5, 0);
  EXPECT_EQ(process->GetState(), ProcessState::kWaitingForComposition);
  EXPECT_THAT(announcements.Take(), ElementsAre(state_change, results_change, state_change));
  TheHost().Idle().RunFor(std::chrono::milliseconds(400));
  EXPECT_EQ(process->GetState(), ProcessState::kWaitingForComposition);
  // The idle task may come back only after another idle wait once the hold-back is over.
  EXPECT_TRUE(TheHost().Idle().RunUntil(complete, std::chrono::milliseconds(700)));
}

// A process of the test's own over a small document of two spreads, the first with a text frame, checked with one
// test rule that visits what the test names.
class RunTest : public EngineTest {
 protected:
  RunTest() {
    const auto rules = Query<IPreflightProfileRules>(profile_);
    const auto rule = MakeTestRule("TEST_Alpha");
    rule->SetRuleState(RuleState::kError);
    rules->AddRule(rule.get());
  }
  ~RunTest() override {
    test_rule_interest.clear();
    visit_with_test_rule = nullptr;
  }

  // Visits of the given types start with the next run.
  void Start(N4Vector<ObjectTypeID> visited) {
    test_rule_interest = std::move(visited);
    process_->SetProfile(profile_.get());
    process_->SetTargetDocumentID(DocumentNumber());
  }
  uint32_t DocumentNumber() const {
    return UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()
        ->MakeDocumentID(QueryRoot<IHostDocument>(&document_))
        .DocumentNumber();
  }
  // Forced slices until the process completes; how many it took, or -1.
  int RunToCompletion() {
    for (int slice = 1; slice <= 20; ++slice) {
      process_->RunForTimeSlice(nullptr, true);
      if (process_->GetState() == ProcessState::kResultsComplete) return slice;
    }
    return -1;
  }
  static std::string Describe(const PreflightObjectID& id) {
    VXString description = QuerySession<IPreflightObjectModel>()->GetObjectDescription(id);
    return description.Translate().Utf8();
  }
  // The tree as the diagnostic text shows it, one line each, without the line ends.
  std::vector<std::string> TreeLines() const {
    std::vector<std::string> lines;
    std::istringstream text(process_->GetTreeText().Utf8());
    for (std::string line; std::getline(text, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }
  // The stored records of each result node, by the description of the object that owns the node.
  std::vector<std::pair<std::string, uint32_t>> StoredRecords() const {
    std::vector<std::pair<std::string, uint32_t>> stored;
    N4Vector<ProcessNode> results;
    process_->GetResultNodes(results);
    for (const ProcessNode result : results) {
      const auto records = process_->QueryResultRecords(result);
      for (int32_t i = 0; records && i < records->GetCount(); ++i) {
        const auto record = records->QueryNth(i);
        stored.emplace_back(Describe(record->GetObjectID()), static_cast<uint32_t>(record->GetKind()));
      }
    }
    std::ranges::sort(stored);
    return stored;
  }

  // The test's process is the only one: the document gets none of its own.
  const bool preflight_off_ = UtilsBoss::QueryUtils<Facade::IPreflightFacade>()->TurnPreflightOff(nullptr) == kSuccess;
  host::Document& document_ = host::OpenDocument(Write("doc.json", R"({"stories": [{"frames": [10], "text": "Words"}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 100, 50]}]},
                {"pages": [{}]}]})"));
  InterfacePtr<IPreflightProcessManager> processes_ = QuerySession<IPreflightProcessManager>();
  InterfacePtr<IPreflightProcess> process_ = processes_->CreateProcess();
  InterfacePtr<IPreflightProfile> profile_ =
      UtilsBoss::QueryUtils<IPreflightProfileUtils>()->CreateProfileObject(nullptr);
};

TEST_F(RunTest, AnIdleSliceWaitsForTheTextToBeComposedAndAForcedOneComposesIt) {
  Start({kOTSpread});
  ASSERT_TRUE(host::HasPendingComposition(document_));
  const FixedTimer timer(100000);
  process_->RunForTimeSlice(&timer, false);
  EXPECT_EQ(process_->GetState(), ProcessState::kWaitingForComposition);
  EXPECT_EQ(process_->GetWorkStatus(), ProcessWorkStatus::kWaiting);
  uint32_t next = 0;
  processes_->RunProcessesForTimeSlice(&timer, false, &next);
  EXPECT_EQ(next, 250U);

  process_->RunForTimeSlice(nullptr, true);
  EXPECT_FALSE(host::HasPendingComposition(document_));
  EXPECT_EQ(process_->GetState(), ProcessState::kResultsComplete);
  EXPECT_THAT(process_->GetResultsText().Utf8(), HasSubstr("None"));
}

// A rule may cause an invalidation while it visits. The slice then stops at once; what the visit recorded on an
// object that went back to the queues is dropped, and the object is visited again once it has been expanded again.
TEST_F(RunTest, AVisitThatInvalidatesEndsTheSliceAndItsObjectIsVisitedAgain) {
  const struct {
    const char* invalidated;
    std::map<std::string, int> visits;
  } kCases[] = {
      {"the visited spread", {{"Spread 1", 2}, {"Spread 2", 1}}},
      {"the other spread", {{"Spread 1", 1}, {"Spread 2", 1}}},
  };
  for (const auto& [invalidated, expected_visits] : kCases) {
    SCOPED_TRACE(invalidated);
    std::map<std::string, int> visits;
    std::optional<PreflightObjectID> other;
    bool invalidating = true;
    visit_with_test_rule = [&](IPreflightVisitInfo& visit) {
      const int visit_number = ++visits[Describe(visit.GetObjectID())];
      visit.NewResultRecord()->SetKind(static_cast<RecordKind>(visit_number));
      if (!std::exchange(invalidating, false)) return;
      PreflightObjectID target = visit.GetObjectID();
      if (std::string(invalidated) == "the other spread") {
        // The second spread: the first one's neighbour in the tree.
        N4Vector<ProcessNode> spreads;
        process_->GetChildNodes(process_->GetTargetNode(), spreads);
        for (const ProcessNode spread : spreads) {
          PreflightObjectID id;
          process_->GetNodeObjectID(spread, id);
          if (id != visit.GetObjectID()) target = id;
        }
      }
      processes_->InvalidateObject(target);
    };
    Start({kOTSpread});
    process_->RunForTimeSlice(nullptr, true);
    const int visits_in_first_slice = visits["Spread 1"] + visits["Spread 2"];
    EXPECT_EQ(visits_in_first_slice, 1);
    EXPECT_EQ(process_->GetState(), ProcessState::kWaitingForComposition);
    EXPECT_GT(RunToCompletion(), 0);
    EXPECT_EQ(visits, expected_visits);
    // Only the last visit of each spread is stored, under the spread.
    std::vector<std::pair<std::string, uint32_t>> expected_records;
    for (const auto& [spread, count] : expected_visits) expected_records.emplace_back(spread, count);
    EXPECT_EQ(StoredRecords(), expected_records);
    EXPECT_THAT(TreeLines(), ElementsAre(_, "   Spread 1 (R=1)", "      ", "   Spread 2 (R=1)", "      "));
  }
}

// An invalidation during an expansion may discard the very node being expanded; what the expansion adds after that
// is refused, and the tree is rebuilt whole from the invalidated object.
TEST_F(RunTest, AnExpansionWhoseNodeWasDiscardedAddsNothing) {
  std::vector<uint32_t> refused;
  bool invalidating = true;
  expand_spread_with_probe_service = [&](IPreflightExpansionHelper& helper, IPreflightObjectModelService&) {
    const PreflightObjectID probe =
        PreflightObjectID::Of(kTestProbe, helper.GetObjectID().DocumentNumber(), helper.GetObjectID().Hash());
    if (std::exchange(invalidating, false)) {
      processes_->InvalidateObject(
          UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()->MakeDocumentID(QueryRoot<IHostDocument>(&document_)));
      bool still_there = true;
      EXPECT_TRUE(helper.IsCancelled(still_there));
      EXPECT_FALSE(still_there);
      refused.push_back(helper.AddChildObject(probe, false));
      refused.push_back(helper.AddFallbackChildObject(probe));
      return;
    }
    EXPECT_EQ(helper.AddChildObject(probe, false),
              ExpansionResult::kNewNode | ExpansionResult::kQueuedForVisit | ExpansionResult::kLinked);
  };
  Start({kTestProbe});
  EXPECT_GT(RunToCompletion(), 0);
  EXPECT_THAT(refused, ElementsAre(ExpansionResult::kNotCreated, ExpansionResult::kNotCreated));
  const std::vector<std::string> lines = TreeLines();
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_THAT(lines[1], StartsWith("   Spread 1"));
  EXPECT_THAT(lines[2], StartsWith("      Probe "));
  EXPECT_THAT(lines[3], StartsWith("   Spread 2"));
  EXPECT_THAT(lines[4], StartsWith("      Probe "));
  EXPECT_NE(lines[2], lines[4]);
}

// A spread's probes, as the third service adds them: owned, first as a fallback and then owned, and without owner.
TEST_F(RunTest, ChildrenAreLinkedOnceAndAChildWithoutOwnerGoesWithItsResults) {
  std::vector<uint32_t> added;
  expand_spread_with_probe_service = [&](IPreflightExpansionHelper& helper, IPreflightObjectModelService&) {
    if (!added.empty()) return;
    const auto probe = [&](uint32_t instance) {
      return PreflightObjectID::Of(kTestProbe, helper.GetObjectID().DocumentNumber(), instance);
    };
    added = {helper.AddChildObject(probe(1), false),
             helper.AddChildObject(probe(1), false),
             helper.AddFallbackChildObject(probe(2)),
             helper.AddFallbackChildObject(probe(2)),
             helper.AddChildObject(probe(2), false),
             helper.AddChildObject(probe(3), true),
             helper.AddChildObject(PreflightObjectID::Of(kTestMark, 1, 1), false)};
  };
  visit_with_test_rule = [](IPreflightVisitInfo& visit) { visit.NewResultRecord()->SetKind(RecordKind{7}); };
  Start({kTestProbe});
  EXPECT_GT(RunToCompletion(), 0);
  using namespace ExpansionResult;
  EXPECT_THAT(added,
              ElementsAre(kNewNode | kQueuedForVisit | kLinked, kAlreadyLinked, kNewNode | kQueuedForVisit | kLinked, 0,
                          kLinked | kFallbackReplaced, kNewNode | kQueuedForVisit, kNotRelevant));
  // The probe that nobody owned was visited, and went with its result once it left the visit queue.
  const std::vector<std::string> lines = TreeLines();
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_THAT(lines[2], StartsWith("      Probe "));
  EXPECT_EQ(lines[3], "         ");
  EXPECT_THAT(lines[4], StartsWith("      Probe "));
  EXPECT_EQ(lines[5], "         ");
  EXPECT_THAT(lines[6], StartsWith("   Spread 2"));
  EXPECT_EQ(StoredRecords().size(), 2U);
}

// A service may put off a spread's expansion. An idle slice then waits until it is due, while a forced one takes it at
// once; postponing in a forced run leaves the spread as it is.
TEST_F(RunTest, APostponedExpansionWaitsUntilItIsDueUnlessTheRunIsForced) {
  enum class Run { kIdleSlices, kForcedLater, kForced };
  int expansions = 0;
  expand_spread_with_probe_service = [&](IPreflightExpansionHelper& helper, IPreflightObjectModelService& service) {
    if (++expansions == 1) {
      helper.PostponeExpansion(&service, 1000);
    } else {
      helper.AddChildObject(PreflightObjectID::Of(kTestProbe, 1, static_cast<uint32_t>(expansions)), false);
    }
  };
  const auto probes = [&] {
    return std::ranges::count_if(TreeLines(), [](const auto& line) { return line.starts_with("      Probe "); });
  };
  host::ComposeNow(document_);
  const struct {
    Run run;
    int expansions;
    int64_t probes;
  } kCases[] = {{Run::kIdleSlices, 3, 2}, {Run::kForcedLater, 3, 2}, {Run::kForced, 2, 1}};
  for (const auto& [run, expected_expansions, expected_probes] : kCases) {
    SCOPED_TRACE(static_cast<int>(run));
    expansions = 0;
    Start({kTestProbe});
    const FixedTimer timer(100000);
    if (run != Run::kForced) {
      process_->RunForTimeSlice(&timer, false);
      EXPECT_EQ(process_->GetState(), ProcessState::kExpanding);
      EXPECT_EQ(process_->GetWorkStatus(), ProcessWorkStatus::kWaiting);
    }
    if (run == Run::kIdleSlices) {
      TheHost().GetClock().Advance(std::chrono::milliseconds(500));
      process_->RunForTimeSlice(&timer, false);
      EXPECT_EQ(process_->GetState(), ProcessState::kExpanding);
      TheHost().GetClock().Advance(std::chrono::milliseconds(600));
      process_->RunForTimeSlice(&timer, false);
    } else {
      process_->RunForTimeSlice(nullptr, true);
    }
    EXPECT_EQ(process_->GetState(), ProcessState::kResultsComplete);
    EXPECT_EQ(expansions, expected_expansions);
    EXPECT_EQ(probes(), expected_probes);
  }
}

// Deleting the profile that a process runs gives it the working profile; with no profile left it runs none, and the
// name that it had stays.
TEST_F(RunTest, WhenItsProfileIsDeletedWithNoneLeftTheProcessHasNothingToDo) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto profiles = utils->QueryProfileManagerOfDataBase(nullptr);
  ASSERT_EQ(profiles->GetProfileCount(), 1);
  const auto only = profiles->QueryNthProfile(0);
  const auto options = utils->CreateOptionsCopy(utils->QueryOptions(nullptr).get());
  options->SetWorkingProfileName(VXString::FromUtf8("Proof"));
  options->SetWorkingProfileEmbedded(true);
  process_->SetOptions(options.get());
  process_->SetProfile(only.get());
  process_->SetTargetDocumentID(DocumentNumber());
  process_->RunForTimeSlice(nullptr, true);
  ASSERT_EQ(process_->GetState(), ProcessState::kResultsComplete);

  ASSERT_EQ(UtilsBoss::QueryUtils<Facade::IPreflightFacade>()->DeleteProfiles(GetUIDRef(only)), kSuccess);
  EXPECT_FALSE(utils->QueryWorkingProfile());
  EXPECT_FALSE(process_->QueryProfile());
  EXPECT_EQ(process_->GetState(), ProcessState::kInitializing);
  EXPECT_EQ(process_->QueryOptions()->GetWorkingProfileName(), VXString::FromUtf8("Proof"));
  EXPECT_FALSE(process_->QueryOptions()->IsWorkingProfileEmbedded());
  process_->RunForTimeSlice(nullptr, true);
  EXPECT_EQ(process_->GetState(), ProcessState::kNothingToDo);
}

}  // namespace
}  // namespace test
