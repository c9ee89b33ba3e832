/*
 * Asks a composed run's font interface whether the font is missing.
 */
#include "rules/text_marks.h"

bool IsRunFontMissing(const IComposedRun* run) {
  const auto font = Query<IRunFont>(run);
  // A run without that interface counts as not missing.
  return font && font->IsFontMissing() != 0;
}
