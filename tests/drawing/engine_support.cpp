/*
 * Gives the engine tests two readings made through the broker's tables: a walk over a graphic
 * group and the family of a colour space.
 */
#include "engine_support.h"

namespace test {
namespace {

struct WalkState {
  std::vector<Visited> visited;
  RNDIterateAnswer answer;
};

}  // namespace

std::vector<Visited> Walk(ZOLObject* group, RNDIterateAnswer answer) {
  using ZOL_NT_MT::ZOLCheck;
  WalkState state{{}, answer};
  ZOLObject* iterator = nullptr;
  ZOLCheck(Procedures<RNDNewGraphicIteratorProcs>().NewRNDGraphicIterator(&iterator, group, 0, 0));
  const Held held_iterator = Adopt(iterator);
  ZOLCheck(Procedures<RNDGraphicGroupProcs>().IterateGraphics(
      group, iterator,
      [](int32_t type, ZOLObject* graphic, void* data) {
        auto& walk = *static_cast<WalkState*>(data);
        walk.visited.push_back({type, graphic});
        // The first report is the group itself, so it is answered with kDescend whatever the
        // caller chose; otherwise nothing inside it would be reported.
        return static_cast<int32_t>(walk.visited.size() == 1 ? RNDIterateAnswer::kDescend : walk.answer);
      },
      &state));
  return state.visited;
}

int32_t FamilyOf(ZOLObject* space) {
  int32_t family = -1;
  ZOL_NT_MT::ZOLCheck(Procedures<RNDColorSpaceProcs>().GetFamily(space, &family));
  return family;
}

}  // namespace test
