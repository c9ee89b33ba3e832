// The views through which the plug-in reads conditional text.
#pragma once

#include "host/layout/document.h"

namespace host {

// The applied-conditions attribute of text in that format, answering the interface.
InterfacePtr<IVXUnknown> QueryConditionsAttribute(const Document& document, const CharacterFormat& format, VXIID iid);

}  // namespace host
