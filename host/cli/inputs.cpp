/*
 * Compares an output with a command's input files and throws HostError on a match. The book
 * overload puts the book's own file, then each chapter's, through the single-file check.
 */
#include "host/cli/inputs.h"

#include <filesystem>

#include "host/core/host_error.h"
#include "host/layout/books.h"

namespace cli {
namespace {

std::string FileName(const TRFile& file) { return std::filesystem::path(file.Path()).filename().string(); }

}  // namespace

void RefuseToReplace(const TRFile& output, const TRFile& input, const std::string& what) {
  if (output == input || output.IsSameFile(input)) {
    throw host::HostError("The report " + output.Path() + " would replace " + what + "; name another file for it.");
  }
}

void RefuseToReplace(const TRFile& output, const host::Book& book) {
  // A book without a file skips this check; its chapters are still compared.
  if (const auto file = book.File()) RefuseToReplace(output, *file, "the book " + FileName(*file));
  for (const host::BookEntryModel& entry : book.Entries()) {
    RefuseToReplace(output, entry.file, "the chapter " + FileName(entry.file));
  }
}

}  // namespace cli
