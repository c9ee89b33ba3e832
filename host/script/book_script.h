// The script objects of open books, which the application's `open` hands out for a book file.
#pragma once

#include "host/api/scripting.h"

namespace host {
class Book;
}

namespace host::script {

// A new script object for the book; it reports itself deleted once the book is closed.
InterfacePtr<IScript> ScriptOfBook(Book& book);

}  // namespace host::script
