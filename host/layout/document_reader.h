// Reads a document file into a document's model and database. docs/documents.md describes the format.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "host/core/json.h"
#include "host/layout/document.h"

namespace host {

// The most spreads, and pages on one spread, that a file may hold; no edit goes beyond them.
inline constexpr int64_t kMostSpreads = 10000;
inline constexpr int64_t kMostPagesOnSpread = 100;

// The print settings of a document or a book, over the defaults that `print` holds.
void ReadPrintSettings(const JsonValue& value, PrintSettings& print);

class DocumentReader {
 public:
  DocumentReader(Document& document, const JsonValue& root);

  // Throws HostError that names the file and the place.
  void Read();

 private:
  // A record whose UID may not be known yet. References between records are links, made once all UIDs are.
  template <class T>
  T* Stage(T node) {
    staged_.push_back(std::make_unique<ModelNode>(std::move(node)));
    return RecordIn<T>(staged_.back().get());
  }
  // The UID that the file gives an object, or kInvalidUID.
  UID ReadUID(JsonObject& object, const char* key = "uid");

  void ReadSetup(const JsonValue& value);
  void ReadSettings(const JsonValue& value);
  void ReadLayer(const JsonValue& value);
  void ReadSpread(const JsonValue& value, bool is_master);
  void ReadMasterNames(JsonObject& object, SpreadModel& master);
  void ReadPage(const JsonValue& value, SpreadModel& spread);
  std::vector<SpreadLayerModel*> ReadSpreadLayers(JsonObject& object, SpreadModel& spread);
  void ReadInk(const JsonValue& value);
  void ReadSwatch(const JsonValue& value);
  void AddBuiltInColors();
  void ResolveTints();
  void AddSwatchInks();
  InkModel* AddInk(InkModel ink);
  // What an item goes into: a spread layer that the item names among `layers`, or else `uid` and its `children`.
  struct Holder {
    UID* uid = nullptr;
    std::vector<UID>* children = nullptr;
    const std::vector<SpreadLayerModel*>* layers = nullptr;
  };
  ItemModel* ReadItem(const JsonValue& value, Holder holder, int depth);
  void ReadTextFrame(JsonObject& object, ItemModel& frame);
  void ReadAppearance(JsonObject& object, ItemModel& item);
  void ReadFacts(const JsonValue& value, PlacedFacts& facts);
  void ReadArtwork(const JsonValue& value, std::vector<PlacedArtwork>& artwork, int depth = 0);
  PlacedText ReadPlacedText(const JsonValue& value);
  static PlacedPixels ReadPixels(const JsonValue& value);
  static std::pair<VXReal, VXReal> ReadResolution(const JsonValue& value);
  // A graphic, media item or story: its UID, and where it keeps its link.
  struct LinkOwner {
    UID* uid = nullptr;
    UID* link = nullptr;
  };
  LinkModel* ReadLink(const JsonValue& value, LinkOwner owner, LinkModel* outer, int depth);
  SwatchModel* FindSwatch(const JsonValue& name) const;

  void ReadStyle(const JsonValue& value, StyleKind kind);
  void ReadStory(const JsonValue& value);
  // Appends a range of nested or main text, with its closing character and formats; answers its start.
  int32_t ReadText(JsonObject& object, StoryModel& story, int32_t most);
  void ReadTablePaint(JsonObject& object, TablePaint& paint);
  void ReadFormat(JsonObject& object, StoryModel& story, size_t run);
  // `target` finds the format again when the links are made, since lists of formats may move until then.
  void ReadFormat(JsonObject& object, const std::function<CharacterFormat&()>& target);
  // The main-text index of an anchored object, which must stand on an anchor character that nothing else claims.
  int32_t ReadAnchor(JsonObject& object, StoryModel& story, int32_t main_length, std::set<int32_t>& claimed);
  void ResolveFrames();
  void ReadFont(const JsonValue& value);
  void ReadCompositeFont(const JsonValue& value);
  void CheckCompositeFonts() const;

  static std::string MasterName(const SpreadModel& master);
  SpreadModel* FindMaster(const JsonValue& name) const;
  void ResolveMasters();
  void Enter();
  void LayOutPages();

  Document& document_;
  const JsonValue& root_;
  std::vector<std::unique_ptr<ModelNode>> staged_;
  std::vector<std::function<void()>> links_;
  std::set<UID> given_uids_;

  std::vector<LayerModel*> layers_;
  std::vector<std::pair<SpreadModel*, std::optional<int32_t>>> spreads_;  // With the binding that the file gives.
  std::map<std::string, SpreadModel*> masters_by_name_;
  SpreadModel* first_master_ = nullptr;
  std::vector<std::pair<SpreadModel*, JsonValue>> bases_;
  std::vector<std::pair<PageModel*, std::optional<JsonValue>>> applied_;  // None: the first master.
  std::vector<std::pair<PageModel*, JsonValue>> overridden_;
  std::set<std::string> page_names_;
  std::vector<std::pair<PageModel*, JsonValue>> named_pages_;
  std::map<std::string, SwatchModel*> swatches_by_name_;
  std::vector<std::pair<SwatchModel*, JsonValue>> tints_;  // Tint swatches and the names of their bases.
  std::map<std::string, InkModel*> inks_by_name_;
  size_t item_count_ = 0;
  std::map<std::string, StyleModel*> styles_by_name_;
  std::map<UID, ItemModel*> items_by_uid_;
  std::map<std::string, std::pair<CompositeFontModel*, std::vector<JsonValue>>> composite_fonts_;
  std::vector<std::pair<StoryModel*, std::vector<std::pair<UID, JsonValue>>>> story_frames_;
  std::deque<std::vector<UID>> inline_items_;
};

// Places the pages of every spread side by side, the binding at 0, and numbers the document's pages.
void LayOutSpreadPages(Document& document);

}  // namespace host
