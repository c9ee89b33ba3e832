// What the rules that read drawn text share.
#pragma once

#include "host/api/text_views.h"

// The run's font is missing; the missing fonts rule reports such text, so the rules that read glyphs leave it alone.
bool IsRunFontMissing(const IComposedRun* run);
