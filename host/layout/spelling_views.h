// The views through which the plug-in reads what the application's spelling checker found.
#pragma once

#include "host/layout/document.h"

namespace host {

// The story's spelling strand, answering the interface; nil when the story is gone.
InterfacePtr<IVXUnknown> QuerySpellingStrand(const Document& document, UID story, VXIID iid);

// The application's spelling checker reads what was typed once the user pauses; until then that text is unchecked.
// Each call moves the checker's next run to a pause from now.
void AwaitSpellingCheck();

}  // namespace host
