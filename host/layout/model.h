// The document as plain data. The interfaces that the plug-in sees are thin views of these records; every record is
// an object of the document's database under the same UID.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/api/geometry.h"

namespace host {

// Lengths in points, as in the document setup dialog.
struct DocumentSetup {
  bool operator==(const DocumentSetup&) const = default;

  VXReal page_width = 612;
  VXReal page_height = 792;
  bool facing_pages = false;
  VXRect bleed;  // Distances left, top, right, bottom, positive outwards.
  VXRect slug;
  int32_t purpose = 0;
};

struct LayerModel {
  bool operator==(const LayerModel&) const = default;

  UID uid;
  std::string name;
  bool visible = true;
  bool printable = true;
  bool locked = false;
};

struct PageModel {
  bool operator==(const PageModel&) const = default;

  UID uid;
  UID spread;
  std::string name;  // As the file gives it; empty for a page that is numbered by its position.
  UID master;        // The master spread applied to it, if any.
  VXReal width = 0;
  VXReal height = 0;
  // The page's own coordinates run from (0, 0) to (width, height); this places them on the spread.
  VXMatrix to_spread;
};

// The part of one document layer that lies on one spread.
struct SpreadLayerModel {
  bool operator==(const SpreadLayerModel&) const = default;

  UID uid;
  UID spread;
  UID layer;
  std::vector<UID> items;  // Top-level items, back to front.
};

struct SpreadModel {
  bool operator==(const SpreadModel&) const = default;

  UID uid;
  bool is_master = false;
  std::string prefix;  // Master spreads only: "A" of "A-Master".
  std::string name;
  UID based_on;  // Master spreads only: the master whose items it shows too.
  std::vector<UID> pages;
  std::vector<UID> layers;  // One spread layer for each document layer, in the document's layer order.
  int32_t first_right_page = 0;
};

using ModelNode = std::variant<LayerModel, SpreadModel, PageModel, SpreadLayerModel>;

// The records by UID. A record stays when its object is removed from the database, so that undo can bring it back.
class ModelStore {
 public:
  template <class T>
  const T* Find(UID uid) const {
    const auto found = nodes_.find(uid);
    return found == nodes_.end() ? nullptr : std::get_if<T>(found->second.get());
  }
  template <class T>
  T* Find(UID uid) {
    return const_cast<T*>(std::as_const(*this).Find<T>(uid));
  }
  ModelNode* FindNode(UID uid) {
    const auto found = nodes_.find(uid);
    return found == nodes_.end() ? nullptr : found->second.get();
  }

  template <class T>
  T& Add(T node) {
    const UID uid = node.uid;
    return std::get<T>(Adopt(uid, std::make_unique<ModelNode>(std::move(node))));
  }
  // Keeps the record where it is, so that pointers to it stay good.
  ModelNode& Adopt(UID uid, std::unique_ptr<ModelNode> node) { return *(nodes_[uid] = std::move(node)); }

 private:
  std::unordered_map<UID, std::unique_ptr<ModelNode>> nodes_;
};

// What a document holds besides the records of its objects.
struct DocumentModel {
  DocumentSetup setup;
  std::vector<UID> layers;  // Document layers, in list order.
  std::vector<UID> spreads;
  std::vector<UID> masters;
  ModelStore store;

  // Derived from the spreads, and made again whenever pages come, go or move.
  std::vector<UID> pages;
  std::unordered_map<UID, int32_t> page_positions;
};

}  // namespace host
