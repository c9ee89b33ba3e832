#include "host/layout/document_reader.h"

#include <algorithm>
#include <set>

#include "host/api/layout_ids.h"
#include "host/core/plug_in_data.h"

namespace host {
namespace {

constexpr int64_t kMostLayers = 1000;
constexpr int64_t kMostSpreads = 10000;
constexpr int64_t kMostPagesOnSpread = 100;
constexpr VXReal kLargestPage = 15552;  // 216 inches.
constexpr VXReal kLargestMargin = 6 * 72;

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::vector<JsonValue> ListOfAtMost(JsonObject& object, const char* key, int64_t most) {
  const auto value = object.Find(key);
  if (!value) return {};
  std::vector<JsonValue> elements = value->AsArray();
  if (static_cast<int64_t>(elements.size()) > most) {
    value->Fail("more than " + std::to_string(most) + " entries");
  }
  return elements;
}

// Four distances, or one for all four sides.
VXRect ReadMargins(const JsonValue& value) {
  if (value.IsNumber()) {
    const VXReal all = value.AsReal(0, kLargestMargin);
    return {all, all, all, all};
  }
  VXRect margins;
  value.ReadObject([&](JsonObject& object) {
    for (auto [key, side] : {std::pair("left", &margins.left), std::pair("top", &margins.top),
                             std::pair("right", &margins.right), std::pair("bottom", &margins.bottom)}) {
      if (const auto distance = object.Find(key)) *side = distance->AsReal(0, kLargestMargin);
    }
  });
  return margins;
}

}  // namespace

DocumentReader::DocumentReader(Document& document, const JsonValue& root) : document_(document), root_(root) {}

void DocumentReader::Read() {
  std::optional<PlugInData> plug_in_data;
  root_.ReadObject([&](JsonObject& object) {
    if (const auto setup = object.Find("setup")) ReadSetup(*setup);
    for (const JsonValue& layer : ListOfAtMost(object, "layers", kMostLayers)) ReadLayer(layer);
    if (layers_.empty()) layers_.push_back(Stage(LayerModel{.name = "Layer 1"}));
    for (const JsonValue& master : ListOfAtMost(object, "masters", kMostSpreads)) ReadSpread(master, true);
    for (const JsonValue& spread : ListOfAtMost(object, "spreads", kMostSpreads)) ReadSpread(spread, false);
    if (const auto data = object.Find(PlugInData::kKey)) plug_in_data.emplace(*data);
  });
  ResolveMasters();

  if (plug_in_data) plug_in_data->ReserveUIDsIn(document_);
  for (auto& staged : staged_) {
    std::visit([&](auto& node) { node.uid = node.uid == kInvalidUID ? document_.NewUID() : node.uid; }, *staged);
  }
  for (const auto& link : links_) link();
  Enter();
  LayOutPages();

  if (plug_in_data) {
    plug_in_data->LoadInto(document_);
    document_.stored_version_ = plug_in_data->Version();
  }
}

template <class T>
T* DocumentReader::Stage(T node) {
  staged_.push_back(std::make_unique<ModelNode>(std::move(node)));
  return &std::get<T>(*staged_.back());
}

UID DocumentReader::ReadUID(JsonObject& object) {
  const auto value = object.Find("uid");
  if (!value) return kInvalidUID;
  const UID uid(
      static_cast<uint32_t>(value->AsInteger(Document::kFirstFileUID.value, Database::kLargestStoredUID.value)));
  if (!given_uids_.insert(uid).second) value->Fail("the UID " + std::to_string(uid.value) + " is given twice");
  document_.ReserveUID(uid);
  return uid;
}

void DocumentReader::ReadSetup(const JsonValue& value) {
  DocumentSetup& setup = document_.model_.setup;
  value.ReadObject([&](JsonObject& object) {
    if (const auto width = object.Find("pageWidth")) setup.page_width = width->AsReal(1, kLargestPage);
    if (const auto height = object.Find("pageHeight")) setup.page_height = height->AsReal(1, kLargestPage);
    object.Read("facingPages", setup.facing_pages);
    if (const auto bleed = object.Find("bleed")) setup.bleed = ReadMargins(*bleed);
    if (const auto slug = object.Find("slug")) setup.slug = ReadMargins(*slug);
    object.Read("purpose", setup.purpose, 0, 2);
  });
}

void DocumentReader::ReadLayer(const JsonValue& value) {
  LayerModel layer;
  value.ReadObject([&](JsonObject& object) {
    layer.uid = ReadUID(object);
    layer.name = "Layer " + std::to_string(layers_.size() + 1);
    object.Read("name", layer.name);
    object.Read("visible", layer.visible);
    object.Read("printable", layer.printable);
    object.Read("locked", layer.locked);
  });
  for (const LayerModel* other : layers_) {
    if (other->name == layer.name) value.Fail("another layer is named " + Quoted(layer.name));
  }
  layers_.push_back(Stage(std::move(layer)));
}

void DocumentReader::ReadSpread(const JsonValue& value, bool is_master) {
  SpreadModel* spread = Stage(SpreadModel{.is_master = is_master});
  std::optional<int32_t> binding;
  value.ReadObject([&](JsonObject& object) {
    spread->uid = ReadUID(object);
    if (is_master) ReadMasterNames(object, *spread);
    if (is_master && !first_master_) first_master_ = spread;

    const JsonValue pages = object.Require("pages");
    std::vector<JsonValue> listed;
    if (is_master && pages.IsNumber()) {
      listed.assign(pages.AsInteger(1, kMostPagesOnSpread), JsonValue(pages));
    } else {
      listed = pages.AsArray();
      if (listed.empty() || static_cast<int64_t>(listed.size()) > kMostPagesOnSpread) {
        pages.Fail("expected from 1 to " + std::to_string(kMostPagesOnSpread) + " pages");
      }
    }
    for (const JsonValue& page : listed) ReadPage(page, *spread);

    if (const auto value = object.Find("binding")) {
      binding = static_cast<int32_t>(value->AsInteger(0, static_cast<int64_t>(listed.size())));
    }
    ReadSpreadLayers(object, *spread);
  });
  spreads_.push_back({spread, binding});
}

void DocumentReader::ReadMasterNames(JsonObject& object, SpreadModel& master) {
  master.prefix = std::string(1, static_cast<char>('A' + masters_by_name_.size() % 26));
  master.name = "Master";
  object.Read("prefix", master.prefix);
  object.Read("name", master.name);
  const JsonValue& place = object.Whole();
  if (master.prefix.empty() || master.prefix.size() > 4) place.Fail("a master's prefix has from 1 to 4 characters");
  if (!masters_by_name_.emplace(MasterName(master), &master).second) {
    place.Fail("another master spread is named " + Quoted(MasterName(master)));
  }
  if (const auto based_on = object.Find("basedOn")) bases_.emplace_back(&master, *based_on);
}

void DocumentReader::ReadPage(const JsonValue& value, SpreadModel& spread) {
  PageModel* page =
      Stage(PageModel{.width = document_.model_.setup.page_width, .height = document_.model_.setup.page_height});
  const auto read = [&](JsonObject& object) {
    page->uid = ReadUID(object);
    if (const auto width = object.Find("width")) page->width = width->AsReal(1, kLargestPage);
    if (const auto height = object.Find("height")) page->height = height->AsReal(1, kLargestPage);
    if (spread.is_master) return;
    object.Read("name", page->name);
    if (!page->name.empty() && !page_names_.insert(page->name).second) {
      object.Fail("another page is named " + Quoted(page->name));
    }
    if (page->name.find_first_of(",-") != std::string::npos) object.Fail("a page's name holds neither , nor -");
    if (const auto master = object.Find("master")) {
      if (!master->IsNull()) applied_.emplace_back(page, *master);
    } else {
      applied_.emplace_back(page, std::nullopt);
    }
  };
  // A master's pages may be given as a count.
  if (!value.IsNumber()) value.ReadObject(read);
  links_.push_back([page, &spread] {
    page->spread = spread.uid;
    spread.pages.push_back(page->uid);
  });
}

void DocumentReader::ReadSpreadLayers(JsonObject& object, SpreadModel& spread) {
  const auto value = object.Find("spreadLayers");
  std::vector<JsonValue> listed = value ? value->AsArray() : std::vector<JsonValue>();
  if (value && listed.size() != layers_.size()) value->Fail("expected the UID of one spread layer for each layer");
  for (size_t index = 0; index < layers_.size(); ++index) {
    SpreadLayerModel* layer = Stage(SpreadLayerModel{});
    if (value) {
      listed[index].ReadObject([&](JsonObject& entry) { layer->uid = ReadUID(entry); });
    }
    links_.push_back([layer, &spread, document_layer = layers_[index]] {
      layer->spread = spread.uid;
      layer->layer = document_layer->uid;
      spread.layers.push_back(layer->uid);
    });
  }
}

std::string DocumentReader::MasterName(const SpreadModel& master) { return master.prefix + "-" + master.name; }

SpreadModel* DocumentReader::FindMaster(const JsonValue& name) const {
  const auto found = masters_by_name_.find(name.AsString());
  if (found == masters_by_name_.end()) name.Fail("no master spread is named " + Quoted(name.AsString()));
  return found->second;
}

void DocumentReader::ResolveMasters() {
  for (const auto& [master, name] : bases_) {
    SpreadModel* base = FindMaster(name);
    // The chain from the base must not come back: a master shows the items of its base, and they of theirs.
    for (const SpreadModel* step = base; step;) {
      if (step == master) name.Fail("the master spreads are based on each other in a circle");
      const auto next = std::ranges::find(bases_, step, [](const auto& entry) { return entry.first; });
      step = next == bases_.end() ? nullptr : FindMaster(next->second);
    }
    links_.push_back([master, base] { master->based_on = base->uid; });
  }
  for (const auto& [page, name] : applied_) {
    SpreadModel* master = name ? FindMaster(*name) : first_master_;
    if (master) links_.push_back([page, master] { page->master = master->uid; });
  }
}

void DocumentReader::Enter() {
  DocumentModel& model = document_.model_;
  for (const LayerModel* layer : layers_) model.layers.push_back(layer->uid);
  for (const auto& [spread, binding] : spreads_)
    (spread->is_master ? model.masters : model.spreads).push_back(spread->uid);
  for (auto& staged : staged_) {
    const UID uid = std::visit(
        [&](auto& node) {
          using Node = std::decay_t<decltype(node)>;
          ClassID boss_class;
          if constexpr (std::is_same_v<Node, LayerModel>) boss_class = kDocumentLayerClass;
          if constexpr (std::is_same_v<Node, SpreadModel>)
            boss_class = node.is_master ? kMasterSpreadClass : kSpreadClass;
          if constexpr (std::is_same_v<Node, PageModel>) boss_class = kPageClass;
          if constexpr (std::is_same_v<Node, SpreadLayerModel>) boss_class = kSpreadLayerClass;
          document_.Enter(node.uid, boss_class);
          return node.uid;
        },
        *staged);
    model.store.Adopt(uid, std::move(staged));
  }
  staged_.clear();
}

void DocumentReader::LayOutPages() {
  DocumentModel& model = document_.model_;
  int32_t position = 0;
  for (const auto& [staged, binding] : spreads_) {
    SpreadModel& spread = *model.store.Find<SpreadModel>(staged->uid);
    const auto page_count = static_cast<int32_t>(spread.pages.size());
    if (binding) {
      spread.first_right_page = *binding;
    } else if (model.setup.facing_pages) {
      // Odd positions are right-hand pages; a master spread starts on a left-hand page.
      spread.first_right_page = spread.is_master ? std::min(1, page_count - 1) : (position % 2 == 0 ? 0 : 1);
      spread.first_right_page = std::min(spread.first_right_page, page_count);
    }
    if (!spread.is_master) position += page_count;
  }
  LayOutSpreadPages(document_);
}

void LayOutSpreadPages(Document& document) {
  DocumentModel& model = document.Model();
  model.pages.clear();
  model.page_positions.clear();
  for (const std::vector<UID>* spreads : {&model.masters, &model.spreads}) {
    for (const UID uid : *spreads) {
      SpreadModel& spread = *model.store.Find<SpreadModel>(uid);
      VXReal x = 0;
      for (int32_t index = 0; index < spread.first_right_page; ++index) {
        x -= model.store.Find<PageModel>(spread.pages[index])->width;
      }
      for (const UID page_uid : spread.pages) {
        PageModel& page = *model.store.Find<PageModel>(page_uid);
        page.to_spread = VXMatrix::Translation(x, -page.height / 2);
        x += page.width;
        if (spread.is_master) continue;
        model.page_positions[page_uid] = static_cast<int32_t>(model.pages.size());
        model.pages.push_back(page_uid);
      }
    }
  }
}

}  // namespace host
