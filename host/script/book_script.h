// The script objects of open books, which the application's `open` hands out for a book file.
#pragma once

#include "host/api/scripting.h"

namespace host {
class Book;
class Document;
}  // namespace host

namespace host::script {

// A new script object for the book; it reports itself deleted once the book is closed.
InterfacePtr<IScript> ScriptOfBook(Book& book);
// The script object of an open document, which a chapter's `open` hands out as the application's `open` does.
InterfacePtr<IScript> ScriptOf(Document& document);

}  // namespace host::script
