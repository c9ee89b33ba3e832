// The views through which the plug-in reads the attributes of text and tables.
#pragma once

#include "host/layout/document.h"

namespace host {

// A strand of the story, answering the interface; nil for a class that stories do not have.
InterfacePtr<IVXUnknown> QueryStrand(Document& document, UID story, ClassID strand, VXIID iid);

}  // namespace host
