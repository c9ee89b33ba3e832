// Where an item lies, as the inventory and its descriptors ask it: its page, its layer, its stored content.
#pragma once

#include "host/api/database.h"
#include "host/api/files.h"
#include "host/api/inventory_views.h"

class IHostBook;

namespace inventory {

// kInvalidUID on the pasteboard and off the spreads. A master spread's page counts as a page.
UID GetPageOfItem(const IDataBase* database, UID item);
bool IsOnPage(const IDataBase* database, UID item);
// The hidden text in which the item's parent is anchored, else kInvalidUID. Hidden text is never laid out, so such an
// item lies on no page and is still the document's content.
UID HiddenTextOwnerOf(const IDataBase* database, UID item);
// On a page, or anchored in hidden text: what the inventory takes in.
bool IsOnPageOrInHiddenText(const IDataBase* database, UID item);
// Shown and printing, on a shown and printing layer.
bool IsOnVisiblePrintableLayer(const IDataBase* database, UID item);
bool DocumentHasHiddenOrNonPrintingLayers(const IDataBase* database);
// Whether the item's content is stored in the document rather than linked.
bool IsItemLinkEmbedded(const UIDRef& item);
// The file of a profile read from a file, when that file exists.
std::optional<TRFile> GetProfileFile(const IWorkspaceProfiles::Profile& profile);
// The name of the first link's file of the item; none when it has no link.
std::optional<VXString> FirstLinkedFileName(const IDataBase* database, UID item);

// The book's entries whose document file is there, in book order.
N4Vector<UID> GetBookDocumentFiles(const IHostBook& book);
// The entries that a run over the book walks: the application's listing of them, or, with the book's own list or
// where the application lists none, those of GetBookDocumentFiles.
N4Vector<UID> BookDocuments(const IHostBook& book, bool own_list);

}  // namespace inventory
