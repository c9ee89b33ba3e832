// The documents of the session: opening, listing and closing them, as the user does.
#pragma once

#include "host/layout/document.h"

namespace host {

// Opens a document file through the open command, with the changes and signals that go with it, and makes it the
// front document. Throws HostError that names the file and the place in it; nothing is then open or announced.
Document& OpenDocument(const TRFile& file);
// Makes a document without a file, named "Untitled-N", with its signals and change, and makes it the front document.
Document& NewDocument(VXReal page_width = 612, VXReal page_height = 792);
// The same from a file, as from a template: the new document holds what the file holds, and leaves the file alone.
// Throws HostError as OpenDocument does.
Document& NewDocumentFrom(const TRFile& file);
// Makes an open document the front document.
void MakeFrontDocument(Document& document);
// Closes without saving or asking, with its signal and change; the document is gone afterwards.
void CloseDocument(Document& document);

// Writes the document's file, or a new one that it then keeps, through a temporary file and a rename, with the save
// signals. Throws HostError with the system's reason; the file is then as it was.
void SaveDocument(Document& document, const TRFile& target);
// Its own file; throws HostError for a document that has none.
void SaveDocument(Document& document);
// Writes a copy; the document keeps its file, its name and its unsaved changes, and nothing is signalled.
void WriteDocumentCopy(const Document& document, const TRFile& target);

// Each replaces what was selected. False, with nothing selected, for what is not there to select: an item that is
// deleted or on no spread, a range outside one text of the story, an area outside the table.
bool SelectItems(Document& document, const std::vector<UID>& items);
bool SelectText(Document& document, UID story, int32_t start, int32_t end);
bool SelectCells(Document& document, UID table, const std::array<int32_t, 4>& cells);

// Why the open command last failed on this file, as one sentence without its full stop; empty when the file has not
// failed to open. The application would have shown it in an alert; a book run only hears that the chapter did not
// open.
std::string OpenFailure(const TRFile& file);

// In the order in which they were opened.
const std::vector<std::unique_ptr<Document>>& OpenDocumentList();
// The open document whose database this is, or nil.
Document* FindDocument(const IDataBase* database);

}  // namespace host
