// The class tables of the host and the loaded plug-in, taken whole.
#include "host/core/boss.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using ClassesTest = HostTest;

// A class whose implementation cannot be made fails only when some rare path first asks for that interface, so
// every interface of every class is asked for here, as a caller would ask.
TEST_F(ClassesTest, EveryInterfaceOfEveryClassCanBeMade) {
  const host::ClassRegistry& registry = TheHost().Classes();
  const std::vector<ClassID> classes = registry.Classes();
  ASSERT_FALSE(classes.empty());
  for (const ClassID id : classes) {
    SCOPED_TRACE("class " + std::to_string(id.value));
    const host::BossClass& boss_class = *registry.Find(id);
    const InterfacePtr<host::Boss> boss = host::Boss::Create(boss_class);
    for (const Binding& binding : boss_class.bindings) {
      SCOPED_TRACE("interface " + std::to_string(binding.iid.value));
      if (binding.forward) continue;  // Answered by another object, which exists only beside a model.
      // An implementation present only on some objects of its class may answer nil, but is made all the same.
      boss->QueryInterface(binding.iid);
      EXPECT_NE(boss->ImplementationAt(boss_class.SlotOf(binding.iid)), nullptr);
    }
  }
}

TEST_F(ClassesTest, EveryRegisteredImplementationIsInAClass) {
  EXPECT_THAT(TheHost().Classes().UnboundImplementations(), testing::IsEmpty());
}

}  // namespace
}  // namespace test
