// The files that a command reads, which none of the files that it writes may replace.
#pragma once

#include <string>

#include "host/api/files.h"

namespace host {
class Book;
}

namespace cli {

// Throws HostError when writing `output` would replace `input`, named by `what` ("the document brochure.json"), under
// whatever name or link it is given.
void RefuseToReplace(const TRFile& output, const TRFile& input, const std::string& what);
// The same for the book file and the file of each of its chapters.
void RefuseToReplace(const TRFile& output, const host::Book& book);

}  // namespace cli
