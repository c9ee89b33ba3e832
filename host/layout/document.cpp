#include "host/layout/document.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/api/host_ids.h"
#include "host/api/scope_guard.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/json.h"
#include "host/core/undo_history.h"
#include "host/layout/document_reader.h"
#include "host/layout/spelling_views.h"

namespace host {

Document::Document() : Database(kDocumentClass) { PlaceObject(kWorkspaceUID, kDocWorkspaceClass); }

Document::~Document() { Close(); }

std::unique_ptr<Document> Document::Load(const TRFile& file) {
  std::unique_ptr<Document> document(new Document());
  document->SetFile(file);
  const JsonFile json(file);
  document->BeginLoadFixUp();
  const ScopeGuard loaded([&document] { document->EndLoadFixUp(); });
  document->text_.fonts.AddFolder(file.Parent().Child("Document fonts"));
  DocumentReader(*document, json.Root()).Read();
  document->MarkSaved();
  return document;
}

std::unique_ptr<Document> Document::Create(VXReal page_width, VXReal page_height, std::string name) {
  std::unique_ptr<Document> document(new Document());
  document->untitled_name_ = std::move(name);
  // A fresh document is what an almost empty file describes.
  const nlohmann::json fresh = {{"setup", {{"pageWidth", page_width}, {"pageHeight", page_height}}},
                                {"spreads", {{{"pages", {nlohmann::json::object()}}}}}};
  const TRFile nowhere;
  document->BeginLoadFixUp();
  const ScopeGuard made([&document] { document->EndLoadFixUp(); });
  DocumentReader(*document, JsonValue(fresh, nowhere, "")).Read();
  return document;
}

void Document::Enter(UID uid, ClassID boss_class) {
  if (!PlaceObject(uid, boss_class)) throw HostError("The UID " + std::to_string(uid.value) + " is taken.");
}

VXString Document::Name() const {
  const auto file = File();
  return file ? VXString::FromUtf8(file->Path().substr(file->Path().find_last_of('/') + 1))
              : VXString::FromUtf8(untitled_name_);
}

void Document::KeepForUndo(ModelNode& node) {
  MarkChanged();
  UndoHistory& history = Host::Current().History();
  if (!RecordsUndo() || !history.IsFirstChange(*this, &node)) return;
  history.Record(*this, [this, &node, kept = node]() mutable {
    std::swap(node, kept);
    // Undo takes back what the user chose for a link, never what its file is now: that is read again.
    if (auto* resource = RecordIn<LinkResourceModel>(&node)) Recheck(*resource);
    // Text that comes back unchecked is read again.
    if (const auto* story = RecordIn<StoryModel>(&node); story && !story->unchecked.empty()) AwaitSpellingCheck();
    Reindex();
  });
}

DocumentModel& Document::ChangeLists() {
  static constexpr std::vector<UID> DocumentModel::*kLists[] = {
      &DocumentModel::layers,   &DocumentModel::spreads,   &DocumentModel::masters,
      &DocumentModel::links,    &DocumentModel::resources, &DocumentModel::inks,
      &DocumentModel::swatches, &DocumentModel::styles,    &DocumentModel::stories};
  MarkChanged();
  UndoHistory& history = Host::Current().History();
  if (RecordsUndo() && history.IsFirstChange(*this, &model_.layers)) {
    // Everything but the records, which are kept one by one.
    auto kept = std::make_shared<DocumentModel>();
    kept->setup = model_.setup;
    kept->settings = model_.settings;
    for (const auto list : kLists) (*kept).*list = model_.*list;
    history.Record(*this, [this, kept] {
      std::swap(model_.setup, kept->setup);
      std::swap(model_.settings, kept->settings);
      for (const auto list : kLists) std::swap(model_.*list, (*kept).*list);
      Reindex();
    });
  }
  return model_;
}

// Whatever undo restored may change what the text shows.
void Document::Reindex() {
  LayOutSpreadPages(*this);
  MarkAllPending(*this);
}

TRFile Document::LinkedFile(const LinkResourceModel& resource) const {
  if (resource.path.starts_with('/') || !File()) return TRFile(resource.path);
  return TRFile(File()->Parent().Path() + "/" + resource.path);
}

namespace {

// Whether a whole path, as a TRFile keeps it, is already in its lexically normal form: it holds no "..", which is all
// that a TRFile leaves for the standard library to resolve.
bool IsNormal(std::string_view path) {
  if (!path.starts_with('/')) return false;
  for (size_t at = path.find("/.."); at != std::string_view::npos; at = path.find("/..", at + 1)) {
    if (at + 3 == path.size() || path[at + 3] == '/') return false;
  }
  return true;
}

std::string NormalPath(const std::string& path) {
  return IsNormal(path) ? path : std::filesystem::absolute(path).lexically_normal().generic_string();
}

// The path of `file` from `folder`, as the standard library gives it for their normal forms; a file within the
// folder, the usual case, is told without it.
std::string RelativePath(const std::string& file, const std::string& folder) {
  if (IsNormal(file) && IsNormal(folder)) {
    const size_t skipped = folder == "/" ? 1 : folder.size() + 1;
    if (file.size() > skipped && file.starts_with(folder) && file[skipped - 1] == '/') return file.substr(skipped);
  }
  const std::filesystem::path normal = std::filesystem::absolute(file).lexically_normal();
  return normal.lexically_relative(std::filesystem::absolute(folder).lexically_normal()).generic_string();
}

}  // namespace

std::string Document::LinkPathFrom(const TRFile& target, const LinkResourceModel& resource) const {
  // A web address is no path, and folders do not change it.
  if (resource.url || resource.path.starts_with('/')) return resource.path;
  return RelativePath(LinkedFile(resource).Path(), target.Parent().Path());
}

std::string Document::PathToFile(const TRFile& file) const {
  if (!File()) return NormalPath(file.Path());
  return RelativePath(file.Path(), File()->Parent().Path());
}

void Document::RebaseLinks(const TRFile& target) {
  for (const UID uid : model_.resources) {
    LinkResourceModel& resource = *model_.store.Find<LinkResourceModel>(uid);
    resource.path = LinkPathFrom(target, resource);
  }
}

void Document::BecomeUntitled(std::string name) {
  std::vector<std::pair<LinkResourceModel*, TRFile>> linked;
  for (const UID uid : model_.resources) {
    LinkResourceModel& resource = *model_.store.Find<LinkResourceModel>(uid);
    if (!resource.url) linked.emplace_back(&resource, LinkedFile(resource));
  }
  ForgetFile();
  // Without a folder of its own, a document names its files in full.
  for (auto& [resource, file] : linked) resource->path = PathToFile(file);
  untitled_name_ = std::move(name);
}

bool Document::Recheck(LinkResourceModel& resource) {
  const LinkResourceModel before = resource;
  if (resource.url) {
    resource.missing = resource.modified = false;
    return !(resource == before);
  }
  const std::optional<FileFacts> facts = resource.stored ? std::nullopt : FileSystem::Inspect(LinkedFile(resource));
  resource.missing = !resource.stored && (!facts || !facts->is_regular);
  resource.modified =
      !resource.missing && facts &&
      ((resource.size && *resource.size != facts->size) || (resource.time && *resource.time != facts->modified));
  return !(resource == before);
}

UID HoldingSpread(const Document& document, UID uid) {
  const ModelStore& store = document.Model().store;
  // Items nest at most so deep, which keeps a damaged model from looping.
  for (int depth = 0; depth < 1000; ++depth) {
    if (const auto* item = store.Find<ItemModel>(uid)) {
      uid = item->parent;
    } else if (const auto* layer = store.Find<SpreadLayerModel>(uid)) {
      return layer->spread;
    } else if (const auto* page = store.Find<PageModel>(uid)) {
      return page->spread;
    } else if (const auto* anchored = store.Find<AnchoredModel>(uid)) {
      // An inline lies where the frame that shows its anchor does.
      const auto* story = store.Find<StoryModel>(anchored->story);
      uid = story ? FrameAt(document, *story, anchored->index) : kInvalidUID;
    } else {
      return store.Find<SpreadModel>(uid) ? uid : kInvalidUID;
    }
  }
  return kInvalidUID;
}

VXMatrix ToSpread(const Document& document, UID item) {
  VXMatrix matrix;
  const ModelStore& store = document.Model().store;
  for (const ItemModel* step = store.Find<ItemModel>(item); step; step = store.Find<ItemModel>(step->parent)) {
    matrix.PostConcat(step->to_parent);
  }
  return matrix;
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
