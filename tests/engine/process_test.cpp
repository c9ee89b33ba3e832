#include "api/engine_ids.h"
#include "api/process_manager.h"
#include "engine_fixture.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"

namespace test {
namespace {

class ProcessTest : public EngineTest {
 protected:
  InterfacePtr<IPreflightProcessManager> processes_ = QuerySession<IPreflightProcessManager>();
};

using testing::ElementsAre;
using testing::HasSubstr;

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

}  // namespace
}  // namespace test
