// What the program tells of a chapter of a book that a run could not open.
#pragma once

#include <string>

#include "host/api/book_views.h"

namespace cli {

// Why the chapter's document did not open, as the rest of a sentence that begins with the chapter's name: its file
// is missing or is no file, the document is flagged as damaged, or the reason that opening it failed.
std::string WhyNotOpened(const IBookEntry& entry);

}  // namespace cli
