// The composed text that a drawn mark came from, as the rules that read drawn text ask for it.
#pragma once

#include "host/api/text_views.h"

// The run that holds the start of the mark's nearest text run, or nil: for a mark drawn outside any text run, and
// where the host no longer has the run. A mark of the artwork keeps the answer for as long as it lives, since the
// text rules ask for it one after the other.
InterfacePtr<IComposedRun> QueryNearestTextRun(const IVXUnknown* mark);
