#include <type_traits>

#include "host/core/app_workspace.h"
#include "host/core/memory_stream.h"
#include "test_objects.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using ComponentTest = HostTest;

TEST_F(ComponentTest, ImplementationsAreConstructedOnFirstUse) {
  LazyConstructions::first = LazyConstructions::second = 0;
  const auto first = CreateObject<ILazyFirst>(kLazyPairClass);
  ASSERT_TRUE(first);
  EXPECT_EQ(LazyConstructions::second, 0);
  // Set after the object was made, and still seen by the other implementation's constructor.
  first->SetNumber(42);
  const auto second = Query<ILazySecond>(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->NumberSeenAtConstruction(), 42);
  EXPECT_EQ(Query<ILazySecond>(first), second);
  EXPECT_EQ(LazyConstructions::first, 1);
  EXPECT_EQ(LazyConstructions::second, 1);

  IDataBase& workspace = *TheHost().Workspace();
  const UID stored = workspace.AddObject(kLazyPairClass);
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

TEST_F(ComponentTest, AnInterfaceNumberNamesNoClassAndAClassNumberNoInterface) {
  const auto counter = CreateObject<ITestCounter>(kCounterClass);
  EXPECT_FALSE(CreateObject(ClassID(ITestCounter::kIID.value), ITestCounter::kIID));
  EXPECT_FALSE(Query<IVXUnknown>(counter, VXIID(kCounterClass.value)));
  EXPECT_FALSE(CmdUtils::CreateCommand(ClassID(ICommand::kIID.value)));
  EXPECT_EQ(GetClass(counter), kCounterClass);
}

}  // namespace
}  // namespace test
