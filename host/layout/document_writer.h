// Writes a document in the format that DocumentReader reads.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "host/layout/document.h"

namespace host {

// The print settings of a document or a book, as ReadPrintSettings reads them.
nlohmann::json WritePrintSettings(const PrintSettings& settings);

// The whole file, for a document that is to stand at `target`: relative link paths are written from there.
std::string WriteDocument(const Document& document, const TRFile& target);

}  // namespace host
