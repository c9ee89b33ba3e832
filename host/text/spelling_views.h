// The views through which the plug-in reads what the application's spelling checker found.
#pragma once

#include "host/layout/document.h"

namespace host {

// The story's spelling strand, answering the interface; nil when the story is gone.
InterfacePtr<IVXUnknown> QuerySpellingStrand(const Document& document, UID story, VXIID iid);

}  // namespace host
