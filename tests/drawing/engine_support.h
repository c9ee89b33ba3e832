// Reads the graphics engine through the broker's procedure tables, as the plug-in does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artwork/zol_binding.h"
#include "host/api/broker.h"

namespace test {

// Binds the test's own copy of the binding for the test's length.
class EngineBinding {
 public:
  EngineBinding() { bound = ZOL_NT_MT::ZOLClientInitialize(GRUser::Instance().GetBrokerLookup()); }
  ~EngineBinding() { ZOL_NT_MT::ZOLClientTerminate(); }
  EngineBinding(const EngineBinding&) = delete;
  EngineBinding& operator=(const EngineBinding&) = delete;

  bool bound = false;
};

// The procedures of an interface; fails the test when they are not all there.
template <class Procs>
const Procs& Procedures() {
  const Procs* procs = ZOL_NT_MT::ZOLGetProcs<Procs>();
  if (!procs) throw std::runtime_error(std::string("no procedures for ") + Procs::kInterface);
  return *procs;
}

template <class Procs>
const Procs& MethodsOf(ZOLObject* object) {
  const Procs* procs = ZOL_NT_MT::ZOLVTabListLookup<Procs>(object);
  if (!procs) throw std::runtime_error(std::string("no methods for ") + Procs::kInterface);
  return *procs;
}

// One engine object, held.
using Held = ZOL_NT_MT::ZOLContainerBaseGeneric;

inline Held Adopt(ZOLObject* created) { return Held(created, ZOL_NT_MT::Ownership::kAdopt); }

// What IterateGraphics reports, in order: the type and the graphic.
struct Visited {
  int32_t type;
  ZOLObject* graphic;
};

// Walks a group with one IterateGraphics, answering `answer` for every graphic but the walked group.
std::vector<Visited> Walk(ZOLObject* group, RNDIterateAnswer answer = RNDIterateAnswer::kSkipChildren);

int32_t FamilyOf(ZOLObject* space);

}  // namespace test
