// The binding to the interface broker, on a copy of its code that the test can bind and unbind at will.
#include <cstring>
#include <string>

#include "artwork/zol_binding.h"
#include "host/drawing/broker.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using ZOL_NT_MT::CZOLError;
using ZOL_NT_MT::ZOLClientInitialize;
using ZOL_NT_MT::ZOLClientTerminate;
using ZOL_NT_MT::ZOLGetProcs;

// The host's lookup, less one interface or core procedure, counting what it is asked and how often objects are asked
// for their class's procedures.
struct Hiding {
  const char* interface = "";
  const char* selector = nullptr;  // Null: the whole interface.
  int asked = 0;
  int methods_asked = 0;
  const char* method_error = nullptr;  // What objects answer when asked for their class's procedures.
};
Hiding hiding;

ZOLError* CountingGetMethod(ZOLProc* out, ZOLObject* object, ZOLAtom* selector, ZOLAtom* versioned_name,
                            bool required) {
  ++hiding.methods_asked;
  if (hiding.method_error) return host::NewBrokerError(hiding.method_error);
  const auto get_method = reinterpret_cast<decltype(ZOLContainerProcs::GetMethod)>(
      GRUser::Instance().GetBrokerLookup()("ZOLContainerInterface", "GetMethod", ""));
  return get_method(out, object, selector, versioned_name, required);
}

ZOLProc HidingLookup(const char* interface, const char* selector, const char* versioned_name) {
  ++hiding.asked;
  if (std::strcmp(interface, hiding.interface) == 0 &&
      (!hiding.selector || std::strcmp(selector, hiding.selector) == 0)) {
    return nullptr;
  }
  if (std::strcmp(interface, "ZOLContainerInterface") == 0 && std::strcmp(selector, "GetMethod") == 0) {
    return reinterpret_cast<ZOLProc>(&CountingGetMethod);
  }
  return GRUser::Instance().GetBrokerLookup()(interface, selector, versioned_name);
}

struct UnusedProcs {
  static constexpr const char* kInterface = "UnusedInterface";
  static constexpr const char* kSelectors[] = {"Nothing"};

  ZOLProc Nothing;
};

// The broker changes its unregister count.
void UnregisterAnInterface() { const host::BrokerInterface unused{UnusedProcs{host::NeverCalled}}; }

// A kind of engine object that carries its own class, like a port or a data stream.
struct MarkerProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "MarkerInterface";
  static constexpr const char* kSelectors[] = {"GetSize", "Rewind"};

  size_t (*GetSize)(ZOLObject* marker);
  ZOLProc Rewind;
};

// What a class answers that lacks "Rewind".
struct SizeOnlyProcs {
  static constexpr const char* kInterface = "MarkerInterface";
  static constexpr const char* kSelectors[] = {"GetSize"};

  size_t (*GetSize)(ZOLObject* marker);
};

constexpr size_t kMarkerSize = 7;
size_t MarkerSize(ZOLObject*) { return kMarkerSize; }

const host::EngineClass kWholeMarker("WholeMarker", {MarkerProcs{MarkerSize, host::NeverCalled}});
const host::EngineClass kSizeOnlyMarker("SizeOnlyMarker", {SizeOnlyProcs{MarkerSize}});

struct Marker final : host::EngineObject {
  explicit Marker(const host::EngineClass& marker_class) : EngineObject(marker_class) {}
};

using MarkerClient = ZOL_NT_MT::TZOLContainerBase<MarkerProcs>;

class BindingTest : public testing::Test {
 protected:
  ~BindingTest() override { ZOLClientTerminate(); }
};

TEST_F(BindingTest, BindsOnceAndAnswersTrueWhileBound) {
  hiding = {};
  EXPECT_FALSE(ZOLClientInitialize(nullptr));
  ASSERT_TRUE(ZOLClientInitialize(HidingLookup));
  hiding.asked = 0;
  EXPECT_TRUE(ZOLClientInitialize(HidingLookup));
  EXPECT_EQ(hiding.asked, 0);
  EXPECT_EQ(ZOL_NT_MT::ZOLUnregisterCount(), 1U);
}

// A binding that fails at any step is no binding: a second call must not answer true, and the core errors taken on
// the way are given back (the leak checker sees them otherwise).
TEST_F(BindingTest, AFailedBindingKeepsNothing) {
  // Nor does anything found by an earlier binding stand in for what the new lookup lacks.
  hiding = {};
  ASSERT_TRUE(ZOLClientInitialize(HidingLookup));
  ZOLClientTerminate();

  const Hiding kMissing[] = {
      {"ZOL", "ZOLIsMultiThreaded"}, {"ZOL", "ZOLGetUnregisterCountAddr"},
      {"ZOLContainerInterface"},     {"ZOLErrorInterface"},
      {"ZOLStringInterface"},        {"ZOLMemoryInterface"},
  };
  for (const Hiding& missing : kMissing) {
    SCOPED_TRACE(std::string(missing.interface) + " " + (missing.selector ? missing.selector : ""));
    hiding = missing;
    EXPECT_FALSE(ZOLClientInitialize(HidingLookup));
    EXPECT_FALSE(ZOLClientInitialize(HidingLookup));
    EXPECT_EQ(ZOL_NT_MT::ZOLUnregisterCount(), 0U);
    EXPECT_EQ(ZOLGetProcs<ZOLStringProcs>(), nullptr);
  }
  hiding = {};
  EXPECT_TRUE(ZOLClientInitialize(HidingLookup));
}

TEST_F(BindingTest, TablesAreLookedUpAgainOnlyAfterAnUnregister) {
  hiding = {};
  ASSERT_TRUE(ZOLClientInitialize(HidingLookup));
  hiding.asked = 0;
  ASSERT_NE(ZOLGetProcs<ZOLStringProcs>(), nullptr);
  EXPECT_EQ(hiding.asked, 0);

  UnregisterAnInterface();
  ASSERT_NE(ZOLGetProcs<ZOLStringProcs>(), nullptr);
  EXPECT_EQ(hiding.asked, std::ssize(ZOLStringProcs::kSelectors));
  ASSERT_NE(ZOLGetProcs<ZOLStringProcs>(), nullptr);
  EXPECT_EQ(hiding.asked, std::ssize(ZOLStringProcs::kSelectors));
}

// One missing procedure makes the whole interface unavailable, and each access asks again.
TEST_F(BindingTest, AnInterfaceThatLacksAProcedureIsNotThere) {
  hiding = {"ZOLProgressInterface", "Update"};
  ASSERT_TRUE(ZOLClientInitialize(HidingLookup));
  for (int access = 0; access < 2; ++access) {
    hiding.asked = 0;
    EXPECT_EQ(ZOLGetProcs<ZOLProgressProcs>(), nullptr);
    EXPECT_GT(hiding.asked, 0);
  }
  EXPECT_FALSE(ZOL_NT_MT::ZOLCreate<ZOL_NT_MT::CZOLProgress>(&ZOLProgressProcs::NewNullProgress));

  hiding = {};
  const auto progress = ZOL_NT_MT::ZOLCreate<ZOL_NT_MT::CZOLProgress>(&ZOLProgressProcs::NewNullProgress);
  EXPECT_TRUE(progress);
  EXPECT_TRUE(ZOL_NT_MT::CZOLProgress(progress));
}

// Objects of one class share one table; a class that lacks a procedure gets none, and is not asked again until the
// broker has unregistered an interface. The leak checker sees a wrapper that keeps what it could not bind.
TEST_F(BindingTest, ObjectsOfOneClassShareTheirProcedures) {
  hiding = {};
  ASSERT_TRUE(ZOLClientInitialize(HidingLookup));
  const auto first = host::EngineRef<Marker>::Make(kWholeMarker);
  const auto second = host::EngineRef<Marker>::Make(kWholeMarker);
  const auto lacking = host::EngineRef<Marker>::Make(kSizeOnlyMarker);
  const auto also_lacking = host::EngineRef<Marker>::Make(kSizeOnlyMarker);

  const MarkerClient client(first.get());
  ASSERT_TRUE(client);
  EXPECT_EQ(client->GetSize(client.get()), kMarkerSize);
  EXPECT_EQ(hiding.methods_asked, 2);
  EXPECT_TRUE(MarkerClient(second.get()));
  EXPECT_EQ(hiding.methods_asked, 2);

  EXPECT_FALSE(MarkerClient(lacking.get()));
  EXPECT_EQ(hiding.methods_asked, 4);
  EXPECT_FALSE(MarkerClient(also_lacking.get()));
  EXPECT_EQ(hiding.methods_asked, 4);

  UnregisterAnInterface();
  EXPECT_TRUE(MarkerClient(second.get()));
  EXPECT_FALSE(MarkerClient(lacking.get()));
  EXPECT_EQ(hiding.methods_asked, 8);
  EXPECT_EQ(MarkerClient(first.get())->GetSize(first.get()), kMarkerSize);
  EXPECT_EQ(hiding.methods_asked, 8);
}

// The error passes on to the host; the class is not remembered as one that lacks procedures.
TEST_F(BindingTest, ABrokerErrorWhileFillingATableLeavesNothingBehind) {
  hiding = {};
  ASSERT_TRUE(ZOLClientInitialize(HidingLookup));
  const auto marker = host::EngineRef<Marker>::Make(kWholeMarker);
  hiding.method_error = "the class is being replaced";
  try {
    const MarkerClient client(marker.get());
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "the class is being replaced");
  }
  hiding.method_error = nullptr;
  hiding.methods_asked = 0;
  EXPECT_TRUE(MarkerClient(marker.get()));
  EXPECT_EQ(hiding.methods_asked, 2);
}

TEST_F(BindingTest, AnErrorTellsItsMessage) {
  hiding = {};
  EXPECT_STREQ(CZOLError().what(), "Invalid CZOLError");
  ASSERT_TRUE(ZOLClientInitialize(HidingLookup));
  EXPECT_STREQ(CZOLError().what(), "Invalid CZOLError");
  EXPECT_STREQ(CZOLError(host::NewBrokerError(nullptr)).what(), "");

  const CZOLError error(host::NewBrokerError("the port is gone"));
  const CZOLError copy = error;
  EXPECT_STREQ(copy.what(), "the port is gone");
  EXPECT_STREQ(error.what(), "the port is gone");
  try {
    ZOL_NT_MT::ZOLThrowError(host::NewBrokerError("thrown"));
  } catch (const std::exception& thrown) {
    EXPECT_STREQ(thrown.what(), "thrown");
  }
}

TEST_F(BindingTest, TerminatingWithoutABindingDoesNothing) {
  ZOLClientTerminate();
  EXPECT_EQ(ZOL_NT_MT::ZOLUnregisterCount(), 0U);
  EXPECT_STREQ(CZOLError().what(), "Invalid CZOLError");
}

}  // namespace
}  // namespace test
