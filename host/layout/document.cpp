#include "host/layout/document.h"

#include "host/api/host_ids.h"
#include "host/api/scope_guard.h"
#include "host/core/host_error.h"
#include "host/core/json.h"
#include "host/layout/document_reader.h"

namespace host {

Document::Document() : Database(kDocumentClass) { PlaceObject(kWorkspaceUID, kDocWorkspaceClass); }

Document::~Document() { Close(); }

std::unique_ptr<Document> Document::Load(const TRFile& file) {
  std::unique_ptr<Document> document(new Document());
  document->SetFile(file);
  const JsonFile json(file);
  document->BeginLoadFixUp();
  const ScopeGuard loaded([&document] { document->EndLoadFixUp(); });
  DocumentReader(*document, json.Root()).Read();
  document->MarkSaved();
  return document;
}

void Document::Enter(UID uid, ClassID boss_class) {
  if (!PlaceObject(uid, boss_class)) throw HostError("The UID " + std::to_string(uid.value) + " is taken.");
}

VXString Document::Name() const {
  const auto file = File();
  return file ? VXString::FromUtf8(file->Path().substr(file->Path().find_last_of('/') + 1)) : VXString("Untitled");
}

std::string PageName(const Document& document, const PageModel& page) {
  const DocumentModel& model = document.Model();
  if (const auto* spread = model.store.Find<SpreadModel>(page.spread); spread && spread->is_master) {
    return spread->prefix;
  }
  if (!page.name.empty()) return page.name;
  const auto position = model.page_positions.find(page.uid);
  return position == model.page_positions.end() ? std::string() : std::to_string(position->second + 1);
}

}  // namespace host
