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

// The host's lookup, less one interface or core procedure, counting what it is asked.
struct Hiding {
  const char* interface = "";
  const char* selector = nullptr;  // Null: the whole interface.
  int asked = 0;
};
Hiding hiding;

ZOLProc HidingLookup(const char* interface, const char* selector, const char* versioned_name) {
  ++hiding.asked;
  if (std::strcmp(interface, hiding.interface) == 0 &&
      (!hiding.selector || std::strcmp(selector, hiding.selector) == 0)) {
    return nullptr;
  }
  return GRUser::Instance().GetBrokerLookup()(interface, selector, versioned_name);
}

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
    EXPECT_EQ(ZOL_NT_MT::ZOLGetProcs<ZOLStringProcs>(), nullptr);
  }
  hiding = {};
  EXPECT_TRUE(ZOLClientInitialize(HidingLookup));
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
