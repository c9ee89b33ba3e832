#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "api/object_model.h"
#include "engine/engine_clock.h"
#include "engine/process_database.h"
#include "engine_fixture.h"

namespace test {
namespace {

using DatabaseTest = EngineTest;

PreflightObjectID Mark(uint32_t instance) { return PreflightObjectID::Of(kTestMark, 1, instance); }

constexpr uint32_t kBuckets = 16384;

// A limit of any size gives an answer within 0 .. INT32_MAX; one that is no number leaves no time.
TEST_F(DatabaseTest, ATimerAnswersWithinItsRangeAndStaysRunOut) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    double seconds;
    int32_t left;
  } kLimits[] = {
      {1e12, INT32_MAX}, {kInfinity, INT32_MAX}, {std::nan(""), 0}, {-1.0, 0}, {-kInfinity, 0},
  };
  for (const auto& [seconds, left] : kLimits) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(CountdownTimer(seconds).GetMillisecondsLeft(), left);
  }

  const CountdownTimer timer(0.1);
  EXPECT_NEAR(timer.GetMillisecondsLeft(), 100, 1);
  TheHost().GetClock().Advance(std::chrono::milliseconds(150));
  EXPECT_EQ(timer.GetMillisecondsLeft(), 0);
  EXPECT_EQ(timer.GetMillisecondsLeft(), 0);
}

// A node that cannot be made leaves its bucket as it was, so the objects that share the bucket are still found.
TEST_F(DatabaseTest, AFailedNodeLeavesNoTraceAndObjectsOfOneBucketAreToldApartByTheirBytes) {
  ProcessDatabase database;
  const PreflightObjectID first = Mark(0);
  const uint32_t bucket = first.Hash() & (kBuckets - 1);
  PreflightObjectID second;
  for (uint32_t instance = 1; second.IsNil(); ++instance) {
    if ((Mark(instance).Hash() & (kBuckets - 1)) == bucket) second = Mark(instance);
  }
  const ProcessNode first_node = database.FindOrCreateObjectNode(first);
  const uint32_t nodes = database.GetNodeCount();
  const uint32_t bytes = database.DatabaseByteSize();
  EXPECT_EQ(database.AllocDatabaseNode(DatabaseNodeKind::kObject, bucket, UINT32_MAX - 64, nullptr), 0U);
  EXPECT_EQ(database.GetNodeCount(), nodes);
  EXPECT_EQ(database.DatabaseByteSize(), bytes);

  EXPECT_EQ(database.FindObjectNode(second), 0U);
  const ProcessNode second_node = database.FindOrCreateObjectNode(second);
  EXPECT_EQ(second_node, first_node + 1);
  EXPECT_EQ(database.FindObjectNode(first), first_node);
  EXPECT_EQ(database.FindObjectNode(second), second_node);
  database.FreeDatabaseNode(second_node);
  EXPECT_EQ(database.FindObjectNode(first), first_node);
  EXPECT_EQ(database.FindOrCreateObjectNode(second), second_node);
}

// Discarding nodes leaves garbage in the heap; once it is more than 128 KB and more than what lives, compacting moves
// the rest down, and every node keeps its index and its bytes.
TEST_F(DatabaseTest, CompactingKeepsEveryLiveNodeAtItsIndex) {
  ProcessDatabase database;
  const ProcessNode list = database.AddListNode(DatabaseNodeKind::kVisitQueue);
  std::vector<std::pair<ProcessLink, ProcessNode>> made;
  for (uint32_t instance = 0; instance < 4000; ++instance) {
    const ProcessNode node = database.FindOrCreateObjectNode(Mark(instance));
    made.emplace_back(database.AddDatabaseLink(list, node, ProcessLinkKind::kOwning), node);
  }
  const uint32_t bytes = database.DatabaseByteSize();
  for (uint32_t instance = 0; instance < 3000; ++instance) database.RemoveDatabaseLink(made[instance].first, true);
  EXPECT_EQ(database.FindObjectNode(Mark(1)), 0U);
  EXPECT_EQ(database.FindObjectNode(Mark(2999)), 0U);
  database.CompactDatabase();
  EXPECT_EQ(database.DatabaseByteSize(), bytes);
  for (uint32_t instance = 3000; instance < 4000; ++instance) {
    const ProcessNode node = made[instance].second;
    ASSERT_EQ(database.FindObjectNode(Mark(instance)), node);
    PreflightObjectID id;
    database.ReadObjectID(node, id);
    ASSERT_EQ(id, Mark(instance));
    ASSERT_EQ(database.GetLinkParent(database.GetFirstParentLink(node)), list);
  }
  // New nodes take the indexes freed last first, and the room that compacting made.
  EXPECT_EQ(database.FindOrCreateObjectNode(Mark(5000)), made[2999].second);
  for (uint32_t instance = 5001; instance < 8000; ++instance) database.FindOrCreateObjectNode(Mark(instance));
  EXPECT_EQ(database.DatabaseByteSize(), bytes);
}

// With less garbage than what lives the heap still packs itself, but the status text counts no compaction: its bytes
// stay those of a database that never compacted, while every node keeps its index and its bytes.
TEST_F(DatabaseTest, TheHeapPacksItselfSoonerThanTheStatusTextCounts) {
  ProcessDatabase packed;
  ProcessDatabase unpacked;
  std::vector<std::pair<ProcessLink, ProcessNode>> made;
  for (ProcessDatabase* database : {&packed, &unpacked}) {
    const ProcessNode list = database->AddListNode(DatabaseNodeKind::kVisitQueue);
    made.clear();
    for (uint32_t instance = 0; instance < 12000; ++instance) {
      const ProcessNode node = database->FindOrCreateObjectNode(Mark(instance));
      made.emplace_back(database->AddDatabaseLink(list, node, ProcessLinkKind::kOwning), node);
    }
    for (uint32_t instance = 0; instance < 12000; instance += 2)
      database->RemoveDatabaseLink(made[instance].first, true);
  }
  packed.CompactDatabase();
  for (ProcessDatabase* database : {&packed, &unpacked}) {
    for (uint32_t instance = 12000; instance < 20000; ++instance) database->FindOrCreateObjectNode(Mark(instance));
  }
  EXPECT_EQ(packed.DatabaseByteSize(), unpacked.DatabaseByteSize());
  for (uint32_t instance = 1; instance < 20000; instance += instance < 12000 ? 2 : 1) {
    const ProcessNode node = packed.FindObjectNode(Mark(instance));
    ASSERT_NE(node, 0U) << instance;
    ASSERT_EQ(node, unpacked.FindObjectNode(Mark(instance))) << instance;
    PreflightObjectID id;
    packed.ReadObjectID(node, id);
    ASSERT_EQ(id, Mark(instance)) << instance;
  }
}

// Objects come and go in any order, as edits make and discard them: every lookup answers the node that holds the
// identifier, or none once it is gone, and making an identifier that has a node answers that node.
TEST_F(DatabaseTest, LookupsFollowObjectsThatComeAndGoInAnyOrder) {
  constexpr uint32_t kInstances = 3000;
  ProcessDatabase database;
  std::map<uint32_t, ProcessNode> live;
  std::mt19937 random(12);
  const auto expect_all = [&] {
    for (uint32_t instance = 0; instance < kInstances; ++instance) {
      const auto found = live.find(instance);
      ASSERT_EQ(database.FindObjectNode(Mark(instance)), found == live.end() ? 0U : found->second) << instance;
    }
  };
  for (int step = 1; step <= 30000; ++step) {
    const uint32_t instance = random() % kInstances;
    const auto found = live.find(instance);
    if (found == live.end()) {
      live[instance] = database.FindOrCreateObjectNode(Mark(instance));
    } else if (random() % 2 == 0) {
      database.FreeDatabaseNode(found->second);
      live.erase(found);
    } else {
      ASSERT_EQ(database.FindOrCreateObjectNode(Mark(instance)), found->second);
    }
    if (step % 5000 == 0) expect_all();
  }
  EXPECT_EQ(database.GetNodeCount(), live.size() + 1);

  database.ClearDatabase();
  live.clear();
  expect_all();
}

// Nodes and links take the indexes given back last first, then those never used in order; the size that the status
// text states grows in steps of 4096 indexes, 4096 links and 64 KB of heap, however little of them is in use.
TEST_F(DatabaseTest, IndexesAreReusedLastFirstAndTheStatedSizeGrowsInItsSteps) {
  constexpr uint32_t kStep = 4096;
  constexpr uint32_t kIndexBytes = 8;
  constexpr uint32_t kLinkBytes = 28;
  constexpr uint32_t kHeapStep = 65536;
  constexpr uint32_t kFixedBytes = 72;
  const auto stated = [&](uint32_t index_steps, uint32_t link_steps, uint32_t heap_steps) {
    return index_steps * kStep * kIndexBytes + link_steps * kStep * kLinkBytes + heap_steps * kHeapStep + kBuckets * 4 +
           kFixedBytes;
  };
  ProcessDatabase database;
  EXPECT_EQ(database.DatabaseByteSize(), stated(1, 0, 1));
  const ProcessNode list = database.AddListNode(DatabaseNodeKind::kVisitQueue);
  const auto new_node = [&database] {
    return database.AllocDatabaseNode(DatabaseNodeKind::kVisitQueue, 0, 0, nullptr);
  };

  // Nodes of 36 bytes each, one link to each.
  std::vector<ProcessNode> nodes;
  std::vector<ProcessLink> links;
  for (uint32_t made = 0; made < kStep; ++made) {
    nodes.push_back(new_node());
    links.push_back(database.AddDatabaseLink(list, nodes.back(), ProcessLinkKind::kOwning));
    ASSERT_EQ(nodes.back(), list + 1 + made);
    ASSERT_EQ(links.back(), links.front() + made);
  }
  EXPECT_EQ(database.DatabaseByteSize(), stated(2, 2, 3));

  database.RemoveDatabaseLink(links[10], true);
  database.RemoveDatabaseLink(links[20], true);
  EXPECT_FALSE(database.IsNodeLive(nodes[10]));
  EXPECT_EQ(new_node(), nodes[20]);
  EXPECT_EQ(new_node(), nodes[10]);
  EXPECT_EQ(new_node(), nodes.back() + 1);
  EXPECT_EQ(database.AddDatabaseLink(list, nodes[20], ProcessLinkKind::kOwning), links[20]);
  EXPECT_EQ(database.AddDatabaseLink(list, nodes[10], ProcessLinkKind::kOwning), links[10]);
  EXPECT_EQ(database.AddDatabaseLink(list, nodes.back() + 1, ProcessLinkKind::kOwning), links.back() + 1);
  EXPECT_EQ(database.DatabaseByteSize(), stated(2, 2, 3));

  database.ClearDatabase();
  EXPECT_EQ(database.DatabaseByteSize(), stated(1, 0, 1));
}

}  // namespace
}  // namespace test
