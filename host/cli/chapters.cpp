/*
 * Works out after a run why a chapter stayed closed, by testing its file again. The tests go from
 * a missing name to the damage flag inside the document, and the first that applies supplies the
 * wording.
 */
#include "host/cli/chapters.h"

#include "host/core/file_system.h"
#include "host/core/host_error.h"
#include "host/core/json.h"
#include "host/layout/documents.h"

namespace cli {
namespace {

// A book run opens a document that the application flagged as damaged, and closes it again unused.
bool IsFlaggedAsDamaged(const TRFile& file) {
  // A HostError while reading counts as not flagged, so the caller falls back on its general
  // wording.
  try {
    const host::JsonFile json(file);
    for (const auto& [key, settings] : json.Root().AsMap()) {
      if (key != "settings") continue;
      for (const auto& [name, value] : settings.AsMap()) {
        if (name == "damaged") return value.AsBool();
      }
    }
  } catch (const host::HostError&) {
  }
  return false;
}

}  // namespace

std::string WhyNotOpened(const IBookEntry& entry) {
  TRFile file;
  if (!entry.DocumentFile(file)) return "names no file";
  const auto facts = host::FileSystem::Inspect(file);
  if (!facts) return "is missing";
  if (!facts->is_regular) return "is not a file";
  if (const std::string failure = host::OpenFailure(file); !failure.empty()) return "cannot be opened: " + failure;
  // Reached only when OpenFailure gave no reason, as a flagged document can still open.
  if (IsFlaggedAsDamaged(file)) return "is flagged as damaged";
  return "is missing, damaged or cannot be opened";
}

}  // namespace cli
