// What the rules that read drawn text share: the composed run that a text mark was drawn from.
#pragma once

#include "host/api/text_views.h"

// The run that holds the start of the mark's nearest text run, or nil: for a mark drawn outside any text run, such as
// the text of a placed file, and where the host no longer has the run.
InterfacePtr<IComposedRun> QueryMarkWaxRun(const IVXUnknown* mark);

// The run's font is missing; the missing fonts rule reports such text, so the rules that read glyphs leave it alone.
bool IsRunFontMissing(const IComposedRun* run);
