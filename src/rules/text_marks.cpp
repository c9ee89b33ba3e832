#include "rules/text_marks.h"

#include "api/artwork.h"
#include "objectmodel/wax_run_lookup.h"

InterfacePtr<IComposedRun> QueryMarkWaxRun(const IVXUnknown* mark) {
  const auto contexts = Query<IPreflightArtworkContext>(mark);
  const auto text = contexts ? contexts->GetNthTextContext(0) : nullptr;
  if (!text) return nullptr;
  const UIDRef story = text->GetStoryRef();
  WaxRunLookup lookup{nullptr, story.GetDataBase(), story.GetUID(), text->GetTextIndex()};
  return QueryWaxRun(lookup);
}

bool IsRunFontMissing(const IComposedRun* run) {
  const auto font = Query<IRunFont>(run);
  return font && font->IsFontMissing() != 0;
}
