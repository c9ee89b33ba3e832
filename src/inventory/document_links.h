// The links of an open document as the document holds them, for the runs that copy them: an inventory takes in only
// what lies on the pages, but whatever the document links to must go with its copy.
#pragma once

#include "api/inventory.h"

namespace inventory {

// New descriptors of every link of the document, in the document's order, with no page test: a graphic on the
// pasteboard is in. Without hidden content, those on hidden or non-printing layers and those in hidden text are left
// out. The same for a document's run and for each document of a book's.
N4Vector<InterfacePtr<ILinkDesc>> CreateLinkDescsForDocument(IHostDocument& document, bool include_hidden);

}  // namespace inventory
