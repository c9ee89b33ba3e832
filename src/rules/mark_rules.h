// What the rules that read drawn marks share: which marks they leave out, and how they list the page items whose
// marks broke them.
#pragma once

#include "api/artwork.h"
#include "api/object_model.h"
#include "rules/rule_frame.h"

// How far from full white, in each ink, a colour may be and still count as white.
inline constexpr double kWhiteTolerance = 0.001;

// Whether the mark was drawn as the stand-in of a graphic, such as the preview of a missing link: what it shows is
// not what will print.
inline bool IsGraphicProxyMark(const IPreflightObject* mark) {
  const auto context = Query<IPreflightArtworkContext>(mark);
  return context && context->CountShapeContexts(Subpart::kGraphicProxy, false) > 0;
}

// The colour space that the paint of the visited mark prints in, an indexed space read as its base; none for the
// stand-in of a graphic or a mark without paint.
inline InterfacePtr<IPreflightArtworkCSInfo> PrintedSpaceOf(IPreflightVisitInfo& visit) {
  const auto object = visit.QueryObject();
  if (IsGraphicProxyMark(object.get())) return nullptr;
  const auto mark = Query<IPreflightArtworkMarkInfo>(object);
  const auto paint = mark ? mark->GetColorPaint() : nullptr;
  auto space = paint ? paint->GetColorSpaceInfo() : nullptr;
  if (space && space->GetFamily() == IPreflightArtworkCSInfo::kIndexed) space = space->GetBaseColorSpace();
  return space;
}

// The fix of an object: one for content placed from another file, one for content made here.
struct ContentFix {
  const char* placed;
  const char* native;
};

// One object node for each object of the records: a problem for each of its records, then the requirement when
// there is one, then the fix.
template <class ProblemOf>
void AddObjectProblems(RuleResults& results, uint32_t criteria, const RuleResults::Records& records,
                       ProblemOf problem_of, const ContentFix& fix, const VXString& required = {}) {
  const auto& utils = results.Utils();
  N4Vector<RuleResults::Records> objects;
  utils.PartitionByObject(records.get(), objects);
  for (const auto& object : objects) {
    const auto first = object->QueryNth(0);
    results.AddObject(criteria, *first, [&](IPreflightResultNodeData& details) {
      ForEachRecord(object.get(), [&](const IPreflightResultRecord& record) {
        details.AddDetail(ResultDetailKind::kProblem, problem_of(record));
      });
      if (!required.IsNull()) details.AddDetail(ResultDetailKind::kRequired, required);
      details.AddDetail(ResultDetailKind::kFix, utils.TestObjectPageItem(first.get()) ? fix.placed : fix.native);
    });
  }
}

// The problem text of a key with one parameter, which names the subparts where the record's problem was drawn.
inline auto SubpartProblem(const RuleResults& results, const char* key) {
  return [&results, key](const IPreflightResultRecord& record) {
    return Translated(key, {results.Utils().JoinNames(&record, true)});
  };
}
