// Puts the links of an open document back to the files they named before a package run relinked them.
#pragma once

#include "api/inventory.h"

namespace package {

// Repoints every linked graphic and text link of the list, that is neither missing nor stored, to its original file,
// and brings those that were current up to date again. Answers false when any of them does not name its original
// file afterwards, so that a caller never reports success while the document still points into a package.
// `only_text` restricts it to text links.
bool RestoreLinks(const N4Vector<InterfacePtr<ILinkDesc>>& links, bool only_text = false);

}  // namespace package
