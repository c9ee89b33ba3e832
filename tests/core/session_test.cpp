/*
 * Checks what the host does over a session: the locale it reports, its idle loop, its broker and
 * the saving of its workspace at shutdown. Idle tasks run inside RunFor, on a clock the loop moves
 * forward itself, so minutes pass in little real time and calls can be checked to the second. The
 * broker's unregister count is shared by the whole process, so tests compare it with an earlier
 * reading. The saving tests inject file faults and compare the workspace folder before and after.
 */
#include <chrono>

#include "host/api/characters.h"
#include "host/api/clock.h"
#include "host/core/app_workspace.h"
#include "host/core/file_system.h"
#include "host/core/idle_loop.h"
#include "host/drawing/broker.h"
#include "test_objects.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using std::chrono::seconds;
using SessionTest = HostTest;

// The lookup gives an untyped address, cast here to a function that returns where the count is
// kept. The caller gets that place and not a copy, so reading through it again shows later
// changes. Null when the lookup finds nothing.
const uint64_t* UnregisterCount() {
  const auto address = reinterpret_cast<const uint64_t* (*)()>(
      GRUser::Instance().GetBrokerLookup()("ZOL", "ZOLGetUnregisterCountAddr", "ZOLGetUnregisterCountAddr"));
  return address ? address() : nullptr;
}

// Read before any test has run.
const uint64_t kUnregisterCountAtStart = UnregisterCount() ? *UnregisterCount() : 0;

// kInterface and kSelectors hold the names by which the lookup finds the procs; the one selector
// stands for the one field.
struct TestProcs {
  static constexpr const char* kInterface = "TestInterface";
  static constexpr const char* kSelectors[] = {"Nothing"};
  ZOLProc Nothing;
};

TEST_F(SessionTest, TheLocaleIsOneForWhichPreflightStarts) {
  // The product is the high byte: features of 0x0412 would give 0x04 and fail.
  const uint16_t product = MLocaleSetting::GetLocale().Features() >> 8;
  EXPECT_NE(product, 0x02);
  EXPECT_NE(product, 0x04);
  EXPECT_NE(product, 0xFF);
}

TEST_F(SessionTest, WithNothingDueTheIdleLoopMovesTheClockInsteadOfSleeping) {
  const auto started = std::chrono::steady_clock::now();
  const uint64_t start = Microseconds();
  std::vector<uint64_t> calls;
  const auto task = CallbackIdleTask::Make([&] {
    calls.push_back(Microseconds() - start);
    // The return value is the delay until the next call, in milliseconds like the one given to
    // InstallTask.
    return 30'000;
  });
  task->InstallTask(5'000);
  TheHost().Idle().RunFor(std::chrono::minutes(2));
  task->UninstallTask();

  // Due at 5, 35, 65 and 95 seconds.
  ASSERT_EQ(calls.size(), 4U);
  // Each call has a window of one second: for i = 1 it must come from 35 up to, but not including,
  // 36 seconds.
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_GE(calls[i], std::chrono::microseconds(seconds(5 + 30 * i)).count()) << i;
    EXPECT_LT(calls[i], std::chrono::microseconds(seconds(6 + 30 * i)).count()) << i;
  }
  EXPECT_GE(Microseconds() - start, std::chrono::microseconds(std::chrono::minutes(2)).count());
  // Measured on the real clock, unlike the two minutes above.
  EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(5)) << "it slept";
}

// A task installed twice keeps its first call, and is called again only after it was installed anew.
TEST_F(SessionTest, ATaskIsInstalledOnce) {
  const uint64_t start = Microseconds();
  std::vector<uint64_t> calls;
  const auto task = CallbackIdleTask::Make([&] {
    calls.push_back(Microseconds() - start);
    return 60'000;
  });
  task->InstallTask(5'000);
  // Has no effect while the task is installed; otherwise the first call would come at once and not
  // after 5 seconds.
  task->InstallTask(0);
  TheHost().Idle().RunFor(seconds(10));
  task->UninstallTask();
  task->UninstallTask();
  // The call at 5 seconds asked for another at 65, which falls within these two minutes and must
  // not come after the task was uninstalled.
  TheHost().Idle().RunFor(std::chrono::minutes(2));
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_GE(calls[0], std::chrono::microseconds(seconds(5)).count());

  task->InstallTask(0);
  TheHost().Idle().RunFor(seconds(1));
  task->UninstallTask();
  EXPECT_EQ(calls.size(), 2U);
}

TEST_F(SessionTest, AnExceptionFromATaskLeavesTheLoopAndTheTaskRunsAgainLater) {
  int runs = 0;
  const auto task = CallbackIdleTask::Make([&]() -> int32_t {
    if (++runs == 1) throw std::runtime_error("the engine gave up");
    return 10'000;
  });
  task->InstallTask(0);
  // The loop passes the failure on as a HostError that keeps the original message.
  EXPECT_THAT([&] { TheHost().Idle().RunFor(seconds(1)); },
              testing::ThrowsMessage<host::HostError>(testing::HasSubstr("the engine gave up")));
  // The throwing run returned no delay, yet the task must come up again within two seconds. That
  // run asks for 10 seconds, so there is no third.
  TheHost().Idle().RunFor(seconds(2));
  task->UninstallTask();
  EXPECT_EQ(runs, 2);
}

TEST_F(SessionTest, TheBrokersUnregisterCountStartsAtOneAndChangesWithEachUnregistration) {
  // The fallback of 0 makes a failed lookup at the start show up here too.
  EXPECT_EQ(kUnregisterCountAtStart, 1U);
  const uint64_t* count = UnregisterCount();
  ASSERT_TRUE(count);
  const uint64_t before = *count;
  const ZOLLookupProc lookup = GRUser::Instance().GetBrokerLookup();
  {
    // Offered for as long as this object lives; the end of the block unregisters it and raises the
    // count by one.
    const host::BrokerInterface offered{TestProcs{.Nothing = host::NeverCalled}};
    EXPECT_TRUE(lookup("TestInterface", "Nothing", "Nothing"));
  }
  EXPECT_FALSE(lookup("TestInterface", "Nothing", "Nothing"));
  EXPECT_EQ(UnregisterCount(), count) << "a stable address";
  EXPECT_EQ(*count, before + 1);
}

TEST_F(SessionTest, AWorkspaceThatCannotBeSavedStaysAsItWas) {
  // Leaves a saved workspace on disk to compare with. The counter is changed afterwards so that
  // the failing save has something new to write.
  Restart();
  const auto before = Snapshot("workspace");
  ASSERT_TRUE(before.contains("workspace.json"));
  QueryRoot<ITestCounter>(TheHost().Workspace())->Set(42);
  TheHost().Files().SetFault(
      [](host::FileOperation operation, const TRFile&) { return operation == host::FileOperation::kRename; });
  EXPECT_THROW(TheHost().Shutdown(), host::HostError);
  EXPECT_EQ(Snapshot("workspace"), before);
}

TEST_F(SessionTest, ANewWorkspaceThatCannotBeSavedLeavesNoFolder) {
  // Nothing has been saved yet, so a folder found after the failed shutdown could only come from
  // that attempt.
  ASSERT_FALSE(host::FileSystem::IsTaken(File("workspace")));
  TheHost().Files().SetFault(
      [](host::FileOperation operation, const TRFile&) { return operation == host::FileOperation::kWrite; });
  EXPECT_THROW(TheHost().Shutdown(), host::HostError);
  EXPECT_FALSE(host::FileSystem::IsTaken(File("workspace")));
}

}  // namespace
}  // namespace test
