// The documents of the session: opening, listing and closing them, as the user does.
#pragma once

#include "host/layout/document.h"

namespace host {

// Opens a document file through the open command, with the changes and signals that go with it, and makes it the
// front document. Throws HostError that names the file and the place in it; nothing is then open or announced.
Document& OpenDocument(const TRFile& file);
// Closes without saving or asking, with its signal and change; the document is gone afterwards.
void CloseDocument(Document& document);

// In the order in which they were opened.
const std::vector<std::unique_ptr<Document>>& OpenDocumentList();
// The open document whose database this is, or nil.
Document* FindDocument(const IDataBase* database);

}  // namespace host
