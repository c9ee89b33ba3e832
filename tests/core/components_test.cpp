/*
 * Checks how objects, their interfaces and the numbers naming them behave, with the host's
 * workspace as the database. Objects from CreateObject stand alone, while those added or placed in
 * the workspace are reached through a UID; both kinds are queried for interfaces. The first test
 * counts constructor calls in the counters of LazyConstructions, which are shared and so are set
 * to zero before anything is made. The others cover null values, UIDs with wide gaps, and
 * interface numbers used as class numbers.
 */
#include <algorithm>
#include <type_traits>
#include <vector>

#include "host/core/app_workspace.h"
#include "host/core/memory_stream.h"
#include "test_objects.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using ComponentTest = HostTest;

TEST_F(ComponentTest, ImplementationsAreConstructedOnFirstUse) {
  LazyConstructions::first = LazyConstructions::second = 0;
  // Asking for ILazyFirst constructs that implementation alone, so the second counter is still 0
  // below.
  const auto first = CreateObject<ILazyFirst>(kLazyPairClass);
  ASSERT_TRUE(first);
  EXPECT_EQ(LazyConstructions::second, 0);
  // Set after the object was made, and still seen by the other implementation's constructor.
  first->SetNumber(42);
  const auto second = Query<ILazySecond>(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->NumberSeenAtConstruction(), 42);
  // A repeated query must give the same pointer, and both counts stay at 1.
  EXPECT_EQ(Query<ILazySecond>(first), second);
  EXPECT_EQ(LazyConstructions::first, 1);
  EXPECT_EQ(LazyConstructions::second, 1);

  IDataBase& workspace = *TheHost().Workspace();
  const UID stored = workspace.AddObject(kLazyPairClass);
  // The class lacks this interface, which must be found out without constructing anything: the
  // count stays at 1 for the new object and rises to 2 only with the query for ILazyFirst.
  EXPECT_FALSE(workspace.QueryObject(stored, ITestCounter::kIID)) << "a type test";
  EXPECT_EQ(LazyConstructions::first, 1);
  EXPECT_TRUE(Query<ILazyFirst>(&workspace, stored));
  EXPECT_EQ(LazyConstructions::first, 2);
  EXPECT_EQ(LazyConstructions::second, 1);
}

// The same number in two spaces names two unrelated things.
static_assert(!std::is_convertible_v<VXIID, ClassID> && !std::is_convertible_v<ClassID, ImplementationID> &&
              !std::is_convertible_v<ServiceID, ClassID> && !std::is_convertible_v<ObjectTypeID, ClassID> &&
              !std::is_convertible_v<uint32_t, UID>);
static_assert(kInvalidUID.value == 0 && kInvalidClass.value == 0 && kInvalidObjectType.value == 0);

TEST_F(ComponentTest, NoObjectAndNoClassAreZero) {
  IDataBase& workspace = *TheHost().Workspace();
  EXPECT_FALSE(workspace.Holds(kInvalidUID));
  EXPECT_FALSE(workspace.QueryObject(kInvalidUID, IBossIdentity::kIID));
  EXPECT_EQ(workspace.ClassOf(kInvalidUID), kInvalidClass);
  // A UID that is merely unused gets the same answer as the null one.
  EXPECT_EQ(workspace.ClassOf(UID(0x3FFFFFFF)), kInvalidClass);
  EXPECT_EQ(GetClass(nullptr), kInvalidClass);
  EXPECT_EQ(UIDRef::gNull, UIDRef(nullptr, kInvalidUID));
  EXPECT_EQ(UIDOf(CreateObject<ITestCounter>(kCounterClass)), kInvalidUID) << "an object without a database";

  // Records keep "none" as four zero bytes.
  host::MemoryStream stream;
  UID none = kInvalidUID;
  stream.TransferUID(none);
  EXPECT_EQ(stream.TakeBytes(), std::string(4, '\0'));
}

// A file may name UIDs far apart; objects far above the others, and those that come between later, are all found, and
// a walk still gives every UID in order.
TEST_F(ComponentTest, ObjectsAreFoundWhateverTheGapsBetweenTheirUIDs) {
  host::Database& workspace = *TheHost().Workspace();
  // The order matters: 1000 goes below the first UID, 2900 between two that are already there, and
  // the last far above them all.
  const std::vector<UID> placed = {UID(3000), UID(1000), UID(2900), UID(0x3FFFFFF0)};
  for (const UID uid : placed) {
    ASSERT_TRUE(workspace.PlaceObject(uid, kCounterClass)) << uid.value;
    EXPECT_FALSE(workspace.PlaceObject(uid, kCounterClass)) << "taken: " << uid.value;
  }
  for (const UID uid : placed) {
    EXPECT_EQ(workspace.ClassOf(uid), kCounterClass) << uid.value;
    EXPECT_TRUE(Query<ITestCounter>(&workspace, uid)) << uid.value;
  }
  // Each of these is next to a placed UID, so a lookup that settles for the nearest entry would
  // fail here.
  for (const UID absent : {UID(999), UID(2999), UID(3001), UID(0x3FFFFFEF)}) EXPECT_FALSE(workspace.Holds(absent));

  workspace.UnplaceObject(UID(3000));
  EXPECT_FALSE(workspace.Holds(UID(3000)));
  std::vector<UID> walked;
  const auto walk = workspace.CreateUIDWalk();
  // Next gives kInvalidUID at the end, which no object can have. The workspace may hold other
  // objects too, so the test counts its own UIDs instead of comparing the whole list.
  for (UID uid = walk->Next(); uid != kInvalidUID; uid = walk->Next()) walked.push_back(uid);
  EXPECT_TRUE(std::ranges::is_sorted(walked));
  EXPECT_EQ(std::ranges::count(walked, UID(3000)), 0);
  for (const UID uid : {UID(1000), UID(2900), UID(0x3FFFFFF0)}) EXPECT_EQ(std::ranges::count(walked, uid), 1);
}

TEST_F(ComponentTest, AnInterfaceNumberNamesNoClassAndAClassNumberNoInterface) {
  const auto counter = CreateObject<ITestCounter>(kCounterClass);
  // The number is in use, but as an interface; the explicit ClassID is needed because the number
  // spaces do not convert into each other.
  EXPECT_FALSE(CreateObject(ClassID(ITestCounter::kIID.value), ITestCounter::kIID));
  EXPECT_FALSE(Query<IVXUnknown>(counter, VXIID(kCounterClass.value)));
  EXPECT_FALSE(CmdUtils::CreateCommand(ClassID(ICommand::kIID.value)));
  EXPECT_EQ(GetClass(counter), kCounterClass);
}

}  // namespace
}  // namespace test
