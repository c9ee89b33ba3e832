/*
 * Builds a Document from its JSON form in two phases, because objects may refer to others that
 * come later in the file or have no UID yet. The reading functions check values and stage nodes,
 * keep plain pointers between them, and put off whatever needs a UID as closures in links_. Once
 * UIDs are settled, Read runs those closures in the order they were added, and Enter hands the
 * staged nodes to the model's store. Page geometry and numbering follow, since they look nodes up
 * in that store. Bad input is reported through Fail on the JSON value at fault, and the code after
 * such a call relies on Fail not returning.
 */
#include "host/layout/document_reader.h"

#include <algorithm>
#include <set>

#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/core/plug_in_data.h"
#include "host/layout/file_names.h"

namespace host {
namespace {

constexpr int64_t kMostLayers = 1000;
constexpr VXReal kLargestPage = 15552;  // 216 inches.
// That is 432: a page limit of 15552 for 216 inches makes 72 units to the inch, so a margin may be
// 6 inches at most.
constexpr VXReal kLargestMargin = 6 * 72;
// Caps a single list of items and also, through item_count_, the items of the whole document,
// nested ones included. Text contents and parcels, which ReadTextFrame stages itself, are not
// counted.
constexpr int64_t kMostItems = 1000000;
constexpr size_t kMostPolygonPoints = 10000;
// Besides inks and swatches, this limits the styles of one kind, fonts, composite fonts, variables
// and recorded plug-ins.
constexpr int64_t kMostColors = 10000;
// The outermost item has depth 0, so depths 0 to 30 pass and 31 fails. Links nested in links have
// the same limit. Since ReadItem and ReadLink call themselves, it also bounds the stack that a
// file can use up.
constexpr int kDeepestItem = 30;
constexpr VXReal kLargestCoordinate = 1e6;

// The order matters: AddSwatchInks uses an index here as the channel number of a CMYK colour, so
// Magenta, at 1, goes with components[1].
constexpr const char* kProcessInkNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// Picks the class under which Enter registers a text holder. The switch has no default, which lets
// a compiler warn when a new kind has no case; a value outside the enum gives kInvalidClass.
ClassID HolderClass(HolderKind kind) {
  switch (kind) {
    case HolderKind::kMainText: return kMainChainClass;
    case HolderKind::kFootnote: return kFootnoteClass;
    case HolderKind::kCell: return kCellContentClass;
    case HolderKind::kHiddenText: return kHiddenTextClass;
  }
  return kInvalidClass;
}

// Does for anchored objects what HolderClass does for holders: a new kind needs a case here before
// Enter can give it a valid class.
ClassID AnchoredClass(AnchorKind kind) {
  switch (kind) {
    case AnchorKind::kInline: return kInlineClass;
    case AnchorKind::kTable: return kTableClass;
    case AnchorKind::kVariable: return kVariableInstanceClass;
  }
  return kInvalidClass;
}

// Treats a missing key as an empty list, so callers can loop over the result without a check. The
// limit itself is allowed: with most at 16, 16 entries pass and 17 fail. The elements are returned
// by value and outlive the lookup, so a range-for may call this directly in its head.
std::vector<JsonValue> ListOfAtMost(JsonObject& object, const char* key, int64_t most) {
  const auto value = object.Find(key);
  if (!value) return {};
  std::vector<JsonValue> elements = value->AsArray();
  if (static_cast<int64_t>(elements.size()) > most) {
    value->Fail("more than " + std::to_string(most) + " entries");
  }
  return elements;
}

// Shared by ReadFont and ReadPlacedText, so that a declared font and placed text accept the same
// range.
constexpr int64_t kMostDesignAxes = 16;

// The codes of a font's licence.
std::vector<int32_t> ReadProtection(JsonObject& object) {
  constexpr int64_t kMostCodes = 16;
  constexpr int64_t kLargestCode = 255;
  std::vector<int32_t> codes;
  for (const JsonValue& code : ListOfAtMost(object, "protection", kMostCodes)) {
    codes.push_back(static_cast<int32_t>(code.AsInteger(0, kLargestCode)));
  }
  return codes;
}

// Four distances, or one for all four sides.
VXRect ReadMargins(const JsonValue& value) {
  // A bare 9 gives 9 on all four sides. An object that holds just "left" sets that side and leaves
  // the others as VXRect starts them. Both forms refuse negative distances and those above
  // kLargestMargin.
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

// Of a placed image's pixels.
size_t ComponentCount(ColorSpace space) {
  // ReadFacts uses this as the length that a palette entry must have: 4 bytes for CMYK, 3 for RGB
  // and Lab, and 1 for whatever else the colour space may be.
  switch (space) {
    case ColorSpace::kCMYK: return 4;
    case ColorSpace::kRGB:
    case ColorSpace::kLab: return 3;
    default: return 1;
  }
}

// Four sides, each any length.
VXRect ReadRect(const JsonValue& value) {
  VXRect rect;
  value.ReadObject([&](JsonObject& object) {
    for (auto [key, side] : {std::pair("left", &rect.left), std::pair("top", &rect.top),
                             std::pair("right", &rect.right), std::pair("bottom", &rect.bottom)}) {
      // Unlike a margin, a side may be negative, down to -1000000.
      if (const auto length = object.Find(key)) *side = length->AsReal(-kLargestCoordinate, kLargestCoordinate);
    }
  });
  return rect;
}

}  // namespace

// Driven by tables that pair a JSON key with a pointer to a member of PrintSettings, one table for
// each type of value. A new setting of one of these types needs only a row in its table. The range
// from -1000 to 1000000 applies to all the integers alike.
void ReadPrintSettings(const JsonValue& value, PrintSettings& print) {
  value.ReadObject([&](JsonObject& fields) {
    for (const auto& [key, member] : kPrintIntegers) fields.Read(key, print.*member, -1000, 1000000);
    for (const auto& [key, member] : kPrintFlags) fields.Read(key, print.*member);
    for (const auto& [key, member] : kPrintReals) fields.Read(key, print.*member);
    for (const auto& [key, member] : kPrintTexts) fields.Read(key, print.*member);
    for (const auto& [key, member] : kPrintRects) {
      if (const auto rect = fields.Find(key)) print.*member = ReadRect(*rect);
    }
  });
}

DocumentReader::DocumentReader(Document& document, const JsonValue& root) : document_(document), root_(root) {}

// The steps depend on one another: setup gives pages their starting size, layers must exist before
// the spreads that hold one spread layer for each, and swatches before the items that name them.
// After parsing, UIDs are settled, then the closures in links_ copy them to where they are needed,
// then Enter fills the store, and only then can a node be found by its UID.
void DocumentReader::Read() {
  // Parsed along with the root object but kept aside, because it is loaded only after the nodes
  // are in the store.
  std::optional<PlugInData> plug_in_data;
  root_.ReadObject([&](JsonObject& object) {
    if (const auto setup = object.Find("setup")) ReadSetup(*setup);
    if (const auto settings = object.Find("settings")) ReadSettings(*settings);
    for (const JsonValue& layer : ListOfAtMost(object, "layers", kMostLayers)) ReadLayer(layer);
    // There has to be at least one layer: ReadItem takes the front of the spread's layer list for
    // an item that names no layer, and an empty list has no front.
    if (layers_.empty()) layers_.push_back(Stage(LayerModel{.name = "Layer 1"}));
    // These five steps have a fixed order. Listed inks come first, so that a swatch finds its spot
    // ink instead of adding it again. The built-in colours precede ResolveTints, so that a tint
    // may be based on Black. AddSwatchInks comes last because it looks at the colours that tints
    // have copied from their bases.
    for (const JsonValue& ink : ListOfAtMost(object, "inks", kMostColors)) ReadInk(ink);
    for (const JsonValue& swatch : ListOfAtMost(object, "swatches", kMostColors)) ReadSwatch(swatch);
    AddBuiltInColors();
    ResolveTints();
    AddSwatchInks();
    if (const auto styles = object.Find("styles")) {
      styles->ReadObject([&](JsonObject& kinds) {
        for (auto [key, kind] : {std::pair("paragraph", StyleKind::kParagraph),
                                 std::pair("character", StyleKind::kCharacter), std::pair("object", StyleKind::kObject),
                                 std::pair("table", StyleKind::kTable), std::pair("cell", StyleKind::kCell)}) {
          for (const JsonValue& style : ListOfAtMost(kinds, key, kMostColors)) ReadStyle(style, kind);
        }
      });
    }
    for (const JsonValue& font : ListOfAtMost(object, "fonts", kMostColors)) ReadFont(font);
    for (const JsonValue& font : ListOfAtMost(object, "compositeFonts", kMostColors)) ReadCompositeFont(font);
    // Waits until the whole list is read, since a component may name a composite font that is
    // listed after it.
    CheckCompositeFonts();
    for (const JsonValue& variable : ListOfAtMost(object, "variables", kMostColors)) {
      VariableModel& read = document_.model_.variables.emplace_back();
      variable.ReadObject([&](JsonObject& fields) {
        read.name = fields.Require("name").AsString();
        fields.Read("kind", read.kind);
        fields.Read("provider", read.provider);
      });
    }
    for (const JsonValue& story : ListOfAtMost(object, "stories", kMostSpreads)) ReadStory(story);
    for (const JsonValue& master : ListOfAtMost(object, "masters", kMostSpreads)) ReadSpread(master, true);
    for (const JsonValue& spread : ListOfAtMost(object, "spreads", kMostSpreads)) ReadSpread(spread, false);
    if (const auto data = object.Find(PlugInData::kKey)) plug_in_data.emplace(*data);
  });
  // Names of masters are looked up only now, because a master may be based on one listed later.
  // This adds more closures to links_, so it has to come before that list is run.
  ResolveMasters();
  ResolveFrames();

  // Unstyled text is in the root paragraph style and in a character style that sets nothing. No file lists them, so
  // their UIDs lie above those that a file may give.
  Stage(StyleModel{
      .uid = Document::kRootParagraphStyleUID, .kind = StyleKind::kParagraph, .name = "[No Paragraph Style]"});
  Stage(StyleModel{.uid = Document::kNoCharacterStyleUID, .kind = StyleKind::kCharacter, .name = "[None]"});
  document_.model_.root_paragraph_style = Document::kRootParagraphStyleUID;
  document_.model_.no_character_style = Document::kNoCharacterStyleUID;
  // Comes before the loop that hands out new UIDs, so that those the plug-in data needs are
  // already taken by then.
  if (plug_in_data) plug_in_data->ReserveUIDsIn(document_);
  // A node that came with a UID keeps it, and the rest get a new one. By now ReadUID has reserved
  // the UIDs that the file gives, so that a new one does not fall on any of them.
  for (auto& staged : staged_) {
    std::visit(
        [&](auto& stored) {
          auto& node = Unboxed(stored);
          node.uid = node.uid == kInvalidUID ? document_.NewUID() : node.uid;
        },
        *staged);
  }
  // From here on the uid of a staged node is final and can be copied. The closures run in the
  // order of reading, which gives lists such as the pages of a spread the order of the file.
  for (const auto& link : links_) link();
  Enter();
  LayOutPages();
  // Has to follow Enter, because the store cannot find a resource before the staged nodes are
  // moved into it.
  for (const UID uid : document_.model_.resources) {
    document_.Recheck(*document_.model_.store.Find<LinkResourceModel>(uid));
  }

  // Done last, when nodes are stored, pages are laid out and link resources are rechecked.
  if (plug_in_data) {
    plug_in_data->LoadInto(document_);
    document_.stored_version_ = plug_in_data->Version();
  }
}

// Returns kInvalidUID when the key is absent, which Read later takes as a request for a new UID. A
// given UID must lie between kFirstFileUID and kLargestStoredUID. It may occur once among the
// objects read through here, whatever their kind, since they all share given_uids_.
UID DocumentReader::ReadUID(JsonObject& object, const char* key) {
  const auto value = object.Find(key);
  if (!value) return kInvalidUID;
  const UID uid(
      static_cast<uint32_t>(value->AsInteger(Document::kFirstFileUID.value, Database::kLargestStoredUID.value)));
  if (!given_uids_.insert(uid).second) value->Fail("the UID " + std::to_string(uid.value) + " is given twice");
  document_.ReserveUID(uid);
  return uid;
}

// Fills the model directly, without staging, as these values have no UID. It must run before the
// first spread is read, because ReadPage copies page_width and page_height as the starting size of
// a page.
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

// Like the setup, the settings go straight into the model. In the loops, the reference to a new
// list entry is used only until the next entry is added, so it does no harm if the list then
// reallocates.
void DocumentReader::ReadSettings(const JsonValue& value) {
  DocumentSettings& settings = document_.model_.settings;
  value.ReadObject([&](JsonObject& object) {
    object.Read("blendSpace", settings.blend_space, 2, 3);
    for (const JsonValue& condition : ListOfAtMost(object, "conditions", 1000)) {
      ConditionModel& read = settings.conditions.emplace_back();
      condition.ReadObject([&](JsonObject& fields) {
        read.name = fields.Require("name").AsString();
        fields.Read("visible", read.visible);
      });
    }
    object.Read("conditionIndicators", settings.condition_indicators, 0, 2);
    object.Read("damaged", settings.damaged);
    if (const auto saved_copy = object.Find("savedCopy")) {
      saved_copy->ReadObject([&](JsonObject& fields) {
        fields.Read("value", settings.saved_copy_value, INT32_MIN, INT32_MAX);
        fields.Read("flag", settings.saved_copy_flag);
      });
    }
    // The application walks its record from one plug-in to the next by ID, so an ID given twice would hide the rest.
    std::set<uint32_t> plug_in_ids;
    for (const JsonValue& plug_in : ListOfAtMost(object, "plugIns", kMostColors)) {
      auto& [id, name] = settings.recorded_plug_ins.emplace_back();
      plug_in.ReadObject([&](JsonObject& fields) {
        // Held as a value of its own so that a repeated ID is reported at the id field and not at
        // the whole entry. The range refuses an ID of zero.
        const JsonValue given = fields.Require("id");
        id = static_cast<uint32_t>(given.AsInteger(1, UINT32_MAX));
        if (!plug_in_ids.insert(id).second) given.Fail("the plug-in " + std::to_string(id) + " is recorded twice");
        fields.Read("name", name);
      });
    }
    object.Read("spotDefinition", settings.spot_definition, 0, 1);
    for (auto [key, profile] :
         {std::pair("rgbProfile", &settings.rgb_profile), std::pair("cmykProfile", &settings.cmyk_profile)}) {
      const auto given = object.Find(key);
      if (!given) continue;
      // The profile is created before its fields are read, so the optional is set whenever the key
      // is present, and an empty optional means that the file names no profile.
      ColorProfileModel& read = profile->emplace();
      given->ReadObject([&](JsonObject& fields) {
        read.name = fields.Require("name").AsString();
        fields.Read("kind", read.kind, 0, 8);
        fields.Read("path", read.path);
      });
    }
    if (const auto print = object.Find("print")) ReadPrintSettings(*print, settings.print);
    if (const auto units = object.Find("units")) settings.units.emplace().Read(*units);
  });
}

// The layer is filled as a local and staged only once its name is known to be unique, which lets
// ReadItem find a layer by name alone. Its place in layers_ matters too, because spread layers are
// matched to it by index.
void DocumentReader::ReadLayer(const JsonValue& value) {
  LayerModel layer;
  value.ReadObject([&](JsonObject& object) {
    layer.uid = ReadUID(object);
    // The default counts the layers read so far, so an unnamed third layer becomes "Layer 3". It
    // is set before Read, which is counted on to leave it alone when no name is given. If an
    // earlier layer was itself named "Layer 3", the check below fails.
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

// The spread is staged first, because closures for its pages and layers keep its address. Pages
// are read before the binding, whose upper limit is their number, and spread layers before the
// items, which are put on them.
void DocumentReader::ReadSpread(const JsonValue& value, bool is_master) {
  SpreadModel* spread = Stage(SpreadModel{.is_master = is_master});
  std::optional<int32_t> binding;
  value.ReadObject([&](JsonObject& object) {
    spread->uid = ReadUID(object);
    if (is_master) ReadMasterNames(object, *spread);
    // Remembered for document pages that do not mention a master: ResolveMasters applies this one
    // to them.
    if (is_master && !first_master_) first_master_ = spread;

    const JsonValue pages = object.Require("pages");
    std::vector<JsonValue> listed;
    if (is_master && pages.IsNumber()) {
      // A count of 2 becomes two copies of the number itself. ReadPage sees a number where an
      // object could be and leaves the page at the size from the setup.
      listed.assign(pages.AsInteger(1, kMostPagesOnSpread), JsonValue(pages));
    } else {
      listed = pages.AsArray();
      if (listed.empty() || static_cast<int64_t>(listed.size()) > kMostPagesOnSpread) {
        pages.Fail("expected from 1 to " + std::to_string(kMostPagesOnSpread) + " pages");
      }
    }
    for (const JsonValue& page : listed) ReadPage(page, *spread);

    if (const auto value = object.Find("binding")) {
      // For two pages the upper limit is 2. The value is only kept here; if it is absent, binding
      // stays empty and LayOutPages decides what to do.
      binding = static_cast<int32_t>(value->AsInteger(ISpreadBinding::kAfterLastPage, std::ssize(listed)));
    }
    const std::vector<SpreadLayerModel*> layers = ReadSpreadLayers(object, *spread);
    for (const JsonValue& item : ListOfAtMost(object, "items", kMostItems)) ReadItem(item, {.layers = &layers}, 0);
  });
  spreads_.push_back({spread, binding});
}

// The defaults run A-Master, B-Master and so on: the letter comes from the number of masters so
// far and starts again at A after 26. Pages and other masters refer to this one by prefix and name
// together, so it is the combination that has to be unique, and A-Cover and B-Cover may both
// exist.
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
  // Kept as a JSON value and looked up in ResolveMasters, since the base may come later in the
  // file. The value also marks the place for an error message.
  if (const auto based_on = object.Find("basedOn")) bases_.emplace_back(&master, *based_on);
}

// The page starts at the setup's size, which its object may override. Named pages, applied masters
// and overridden items are gathered in lists of the reader, because they have to be checked
// against masters, items and page numbers that are known only later.
void DocumentReader::ReadPage(const JsonValue& value, SpreadModel& spread) {
  PageModel* page =
      Stage(PageModel{.width = document_.model_.setup.page_width, .height = document_.model_.setup.page_height});
  const auto read = [&](JsonObject& object) {
    page->uid = ReadUID(object);
    if (const auto width = object.Find("width")) page->width = width->AsReal(1, kLargestPage);
    if (const auto height = object.Find("height")) page->height = height->AsReal(1, kLargestPage);
    // The rest concerns document pages alone: for a master's page no name, applied master or
    // overridden items are read.
    if (spread.is_master) return;
    object.Read("name", page->name);
    if (!page->name.empty()) named_pages_.emplace_back(page, object.Whole());
    if (!page->name.empty() && !page_names_.insert(page->name).second) {
      object.Fail("another page is named " + Quoted(page->name));
    }
    // Comma and hyphen are kept for writing page ranges: with a page called "2-4", a range could
    // not be told from a name.
    if (page->name.find_first_of(",-") != std::string::npos) object.Fail("a page's name holds neither , nor -");
    // There are three cases. A name applies that master, null applies none, and a missing key
    // stores nullopt, for which ResolveMasters takes the first master.
    if (const auto master = object.Find("master")) {
      if (!master->IsNull()) applied_.emplace_back(page, *master);
    } else {
      applied_.emplace_back(page, std::nullopt);
    }
    for (const JsonValue& item : ListOfAtMost(object, "overridden", kMostItems)) {
      overridden_.emplace_back(page, item);
    }
  };
  // A master's pages may be given as a count.
  if (!value.IsNumber()) value.ReadObject(read);
  // Put off because neither UID is final yet. The pointer and the reference count on staged nodes
  // keeping their address while others are added.
  links_.push_back([page, &spread] {
    page->spread = spread.uid;
    spread.pages.push_back(page->uid);
  });
}

// Makes one spread layer for each document layer, even when the file lists none. The result must
// keep the order of layers_, because ReadItem uses a layer's index there to pick the spread layer.
// The optional list only supplies UIDs, and its length has to match: three layers need three
// entries.
std::vector<SpreadLayerModel*> DocumentReader::ReadSpreadLayers(JsonObject& object, SpreadModel& spread) {
  std::vector<SpreadLayerModel*> staged;
  const auto value = object.Find("spreadLayers");
  std::vector<JsonValue> listed = value ? value->AsArray() : std::vector<JsonValue>();
  if (value && listed.size() != layers_.size()) value->Fail("expected the UID of one spread layer for each layer");
  for (size_t index = 0; index < layers_.size(); ++index) {
    SpreadLayerModel* layer = Stage(SpreadLayerModel{});
    staged.push_back(layer);
    if (value) {
      listed[index].ReadObject([&](JsonObject& entry) { layer->uid = ReadUID(entry); });
    }
    links_.push_back([layer, &spread, document_layer = layers_[index]] {
      layer->spread = spread.uid;
      layer->layer = document_layer->uid;
      spread.layers.push_back(layer->uid);
    });
  }
  return staged;
}

std::string DocumentReader::MasterName(const SpreadModel& master) { return master.prefix + "-" + master.name; }

// Takes the JSON value rather than a string so that an unknown name is reported where it was
// written. Callers must wait until all masters are read.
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
    // When a page names no master and the document has none, first_master_ is null and the page
    // goes without one.
    SpreadModel* master = name ? FindMaster(*name) : first_master_;
    if (master) links_.push_back([page, master] { page->master = master->uid; });
  }
  // Master items are named by the UIDs that the file gives them.
  for (const auto& [page, place] : overridden_) {
    const UID uid(
        static_cast<uint32_t>(place.AsInteger(Document::kFirstFileUID.value, Database::kLargestStoredUID.value)));
    // Only items with a UID in the file are in items_by_uid_, so an override cannot name an item
    // whose UID is generated.
    if (!items_by_uid_.contains(uid)) place.Fail("no item has the UID " + std::to_string(uid.value));
    links_.push_back([page, uid] { page->overridden.push_back(uid); });
  }
}

// Registers each staged node in the document under its UID and class, then moves it into the
// store. The UIDs must be final, as they become the keys of the store. LayOutPages still follows
// the pointers kept in spreads_ and named_pages_ afterwards, so adoption has to leave the nodes at
// their addresses.
void DocumentReader::Enter() {
  DocumentModel& model = document_.model_;
  for (const LayerModel* layer : layers_) model.layers.push_back(layer->uid);
  // Masters and document spreads share spreads_; here they part into two lists, both in file
  // order.
  for (const auto& [spread, binding] : spreads_)
    (spread->is_master ? model.masters : model.spreads).push_back(spread->uid);
  for (auto& staged : staged_) {
    const UID uid = std::visit(
        [&](auto& stored) {
          auto& node = Unboxed(stored);
          using Node = std::decay_t<decltype(node)>;
          // Only the line for the node's own type takes effect. A type that is newly staged needs
          // a line here too, or it would be entered with no class chosen for it.
          ClassID boss_class;
          if constexpr (std::is_same_v<Node, LayerModel>) boss_class = kDocumentLayerClass;
          if constexpr (std::is_same_v<Node, SpreadModel>)
            boss_class = node.is_master ? kMasterSpreadClass : kSpreadClass;
          if constexpr (std::is_same_v<Node, PageModel>) boss_class = kPageClass;
          if constexpr (std::is_same_v<Node, SpreadLayerModel>) boss_class = kSpreadLayerClass;
          if constexpr (std::is_same_v<Node, ItemModel>) boss_class = ClassOfKind(node.kind);
          if constexpr (std::is_same_v<Node, LinkModel>) boss_class = kLinkClass;
          if constexpr (std::is_same_v<Node, LinkResourceModel>) boss_class = kLinkResourceClass;
          if constexpr (std::is_same_v<Node, InkModel>) boss_class = kInkClass;
          if constexpr (std::is_same_v<Node, SwatchModel>) boss_class = kSwatchClass;
          if constexpr (std::is_same_v<Node, StyleModel>) boss_class = kStyleClass;
          if constexpr (std::is_same_v<Node, StoryModel>) boss_class = kStoryClass;
          if constexpr (std::is_same_v<Node, HolderModel>) boss_class = HolderClass(node.kind);
          if constexpr (std::is_same_v<Node, AnchoredModel>) boss_class = AnchoredClass(node.kind);
          if constexpr (std::is_same_v<Node, CrossRefSourceModel>) boss_class = kCrossRefSourceClass;
          if constexpr (std::is_same_v<Node, CrossRefModel>) boss_class = kCrossRefClass;
          if constexpr (std::is_same_v<Node, CompositeFontModel>) boss_class = kCompositeFontClass;
          document_.Enter(node.uid, boss_class);
          return node.uid;
        },
        *staged);
    // The visit has returned the UID by now, so it need not be read from a node that is being
    // moved away.
    model.store.Adopt(uid, std::move(staged));
  }
  staged_.clear();
}

void DocumentReader::ReadInk(const JsonValue& value) {
  InkModel ink;
  value.ReadObject([&](JsonObject& object) {
    ink.uid = ReadUID(object);
    ink.name = object.Require("name").AsString();
    object.Read("spot", ink.is_spot);
    if (const auto angle = object.Find("angle")) ink.angle = angle->AsReal(0, 360);
    if (const auto frequency = object.Find("frequency")) ink.frequency = frequency->AsReal(1, 1000);
    object.Read("prints", ink.prints);
    object.Read("sharesPlate", ink.shares_plate);
    if (const auto value = object.Find("valueA")) ink.value_a = value->AsReal(-1e6, 1e6);
    if (const auto value = object.Find("valueB")) ink.value_b = value->AsReal(-1e6, 1e6);
    object.Read("option", ink.option);
  });
  if (inks_by_name_.contains(ink.name)) value.Fail("another ink is named " + Quoted(ink.name));
  AddInk(std::move(ink));
}

// Serves the inks that the file lists, process inks that it leaves out, and spot inks that only a
// swatch calls for. Callers check first that the name is free, because the assignment would
// replace an older ink in the map while that ink stayed staged.
InkModel* DocumentReader::AddInk(InkModel ink) {
  InkModel* staged = Stage(std::move(ink));
  inks_by_name_[staged->name] = staged;
  links_.push_back([this, staged] { document_.model_.inks.push_back(staged->uid); });
  return staged;
}

// Unlike an ink, a swatch is staged at once, because tints_ keeps its address together with the
// JSON value that names its base. The base is only noted here, as it may be listed later or be one
// of the built-in colours.
void DocumentReader::ReadSwatch(const JsonValue& value) {
  SwatchModel* swatch = Stage(SwatchModel{});
  value.ReadObject([&](JsonObject& object) {
    swatch->uid = ReadUID(object);
    swatch->name = object.Require("name").AsString();
    object.Read("space", swatch->space, kColorSpaceNames);
    for (const JsonValue& component : ListOfAtMost(object, "components", 16)) {
      swatch->components.push_back(component.AsReal(-128, 255));
    }
    object.Read("spot", swatch->is_spot);
    object.Read("builtIn", swatch->is_built_in);
    if (const auto tint = object.Find("tint")) swatch->tint = tint->AsReal(0, 100);
    if (const auto base = object.Find("tintOf")) tints_.emplace_back(swatch, *base);
    object.Read("gradient", swatch->gradient, kGradientNames);
    if (const auto angle = object.Find("angle")) swatch->gradient_angle = angle->AsReal(-360, 360);
    if (const auto center = object.Find("center")) {
      const std::vector<JsonValue> point = center->AsArray();
      if (point.size() != 2) center->Fail("expected x and y");
      swatch->gradient_center = {point[0].AsReal(0, 100), point[1].AsReal(0, 100)};
    }
    for (const JsonValue& stop : ListOfAtMost(object, "stops", 64)) {
      stop.ReadObject([&](JsonObject& fields) {
        GradientStop& entry = swatch->stops.emplace_back();
        entry.location = fields.Require("at").AsReal(0, 100);
        for (const JsonValue& component : ListOfAtMost(fields, "components", 16)) {
          entry.components.push_back(component.AsReal(-128, 255));
        }
      });
    }
    // Applies only when a gradient kind is set; for other swatches the number of stops does not
    // matter.
    if (swatch->gradient != GradientKind::kNone && swatch->stops.size() < 2) {
      value.Fail("a gradient needs two stops or more");
    }
  });
  if (!swatches_by_name_.emplace(swatch->name, swatch).second) {
    value.Fail("another swatch is named " + Quoted(swatch->name));
  }
  links_.push_back([this, swatch] { document_.model_.swatches.push_back(swatch->uid); });
}

// A tint swatch takes its colour from its base and prints on the base's inks.
void DocumentReader::ResolveTints() {
  for (const auto& [swatch, name] : tints_) {
    SwatchModel* base = FindSwatch(name);
    // Because a base is not itself a tint, one pass over tints_ is enough and its order is of no
    // account: no base is still waiting for colours of its own.
    if (base == swatch || std::ranges::any_of(tints_, [base](const auto& tint) { return tint.first == base; })) {
      name.Fail("the base of a tint swatch is a colour, not a tint of one");
    }
    swatch->space = base->space;
    swatch->components = base->components;
    swatch->is_spot = base->is_spot;
    swatch->gradient = base->gradient;
    swatch->stops = base->stops;
    links_.push_back([swatch, base] { swatch->tint_of = base->uid; });
  }
}

// The process inks and the colours that every document has.
void DocumentReader::AddBuiltInColors() {
  for (const char* name : kProcessInkNames) {
    // An ink that the file lists under a process name is kept with its own angle and frequency.
    // After this loop all four names are in inks_by_name_, which AddSwatchInks counts on when it
    // calls at().
    if (!inks_by_name_.contains(name)) AddInk({.name = name, .angle = 45, .frequency = 150});
  }
  for (auto [name, components] :
       {std::pair("Registration", std::vector<VXReal>{100, 100, 100, 100}),
        std::pair("Paper", std::vector<VXReal>{0, 0, 0, 0}), std::pair("Black", std::vector<VXReal>{0, 0, 0, 100})}) {
    // The file's own swatch of this name wins over the built-in one.
    if (swatches_by_name_.contains(name)) continue;
    SwatchModel* swatch = Stage(SwatchModel{.name = name, .components = components, .is_built_in = true});
    swatches_by_name_[name] = swatch;
    links_.push_back([this, swatch] { document_.model_.swatches.push_back(swatch->uid); });
  }
}

// Each swatch prints on the inks of its colour, once tints have taken their bases' colours.
void DocumentReader::AddSwatchInks() {
  std::vector<InkModel*> process;
  for (const char* name : kProcessInkNames) process.push_back(inks_by_name_.at(name));
  for (const auto& [name, swatch] : swatches_by_name_) {
    std::vector<InkModel*> inks;
    // A spot swatch prints on the ink of its own name, and a tint of it on the ink named after the
    // base. With a spot swatch Coral and a tint of it called Coral 40, both get the ink Coral. If
    // the file lists no such ink, whichever swatch comes first adds it and the other finds it.
    if (swatch->is_spot) {
      const auto base = std::ranges::find_if(tints_, [swatch](const auto& tint) { return tint.first == swatch; });
      const std::string& ink_name = base == tints_.end() ? name : base->second.AsString();
      InkModel* ink =
          inks_by_name_.contains(ink_name) ? inks_by_name_.at(ink_name) : AddInk({.name = ink_name, .is_spot = true});
      inks.push_back(ink);
    } else if (name == "Registration") {
      // Chosen by name, before the colour is looked at, so that Registration is on all four
      // process inks.
      inks = process;
    } else if (swatch->space == ColorSpace::kCMYK) {
      // A channel counts when it is above zero in the swatch or in one of its gradient stops.
      // Components 0, 60, 100, 0 give Magenta and Yellow, and all zeros without stops give no ink.
      // Components that are missing count as zero.
      for (size_t channel = 0; channel < 4; ++channel) {
        bool used = channel < swatch->components.size() && swatch->components[channel] > 0;
        for (const GradientStop& stop : swatch->stops) {
          used = used || (channel < stop.components.size() && stop.components[channel] > 0);
        }
        if (used) inks.push_back(process[channel]);
      }
    } else if (swatch->space != ColorSpace::kNone) {
      // The channels of other colour spaces do not match single inks, so such a swatch gets all
      // four process inks.
      inks = process;
    }
    // The list is captured by copy, as the local one is gone by the time the closure runs.
    links_.push_back([swatch, inks] {
      for (const InkModel* ink : inks) swatch->inks.push_back(ink->uid);
    });
  }
}

// Used after AddBuiltInColors, so Paper or Black can be named even if the file does not list them.
SwatchModel* DocumentReader::FindSwatch(const JsonValue& name) const {
  const auto found = swatches_by_name_.find(name.AsString());
  if (found == swatches_by_name_.end()) name.Fail("no swatch is named " + Quoted(name.AsString()));
  return found->second;
}

// Reads an item and, by calling itself, what it contains. The holder says where the item belongs:
// at the top level it carries the spread's layers, of which the item picks one, and further down
// it carries the UID and child list of the parent. Siblings are joined to their parent in file
// order, because each adds its closure when its own reading ends.
ItemModel* DocumentReader::ReadItem(const JsonValue& value, Holder holder, int depth) {
  if (depth > kDeepestItem) value.Fail("items are nested more than " + std::to_string(kDeepestItem) + " deep");
  if (++item_count_ > kMostItems) value.Fail("more than " + std::to_string(kMostItems) + " items");
  ItemModel* item = Stage(ItemModel{});
  value.ReadObject([&](JsonObject& object) {
    if (holder.layers) {
      SpreadLayerModel* layer = holder.layers->front();
      if (const auto name = object.Find("layer")) {
        const auto found = std::ranges::find(layers_, name->AsString(), &LayerModel::name);
        if (found == layers_.end()) name->Fail("no layer is named " + Quoted(name->AsString()));
        // The spread's layers run parallel to layers_, so the position found by name in the one
        // picks the entry in the other.
        layer = (*holder.layers)[found - layers_.begin()];
      }
      // From here on a top-level item is treated like a nested one, with a parent UID and a child
      // list to join.
      holder = {.uid = &layer->uid, .children = &layer->items};
    }
    item->uid = ReadUID(object);
    item->kind = object.Require("kind").AsEnum(kItemKindNames);
    if (item->uid != kInvalidUID) items_by_uid_[item->uid] = item;
    object.Read("name", item->name);
    object.Read("hidden", item->hidden);
    object.Read("locked", item->locked);
    if (const auto bounds = object.Find("bounds")) {
      const std::vector<JsonValue> sides = bounds->AsArray();
      if (sides.size() != 4) bounds->Fail("expected left, top, right and bottom");
      item->bounds = {sides[0].AsReal(-kLargestCoordinate, kLargestCoordinate),
                      sides[1].AsReal(-kLargestCoordinate, kLargestCoordinate),
                      sides[2].AsReal(-kLargestCoordinate, kLargestCoordinate),
                      sides[3].AsReal(-kLargestCoordinate, kLargestCoordinate)};
      // Equal sides pass, so an item may have no width or no height.
      if (item->bounds.right < item->bounds.left || item->bounds.bottom < item->bounds.top) {
        bounds->Fail("the right and bottom lie before the left and top");
      }
    }
    if (const auto shape = object.Find("shape")) item->shape = shape->AsEnum(kItemShapeNames);
    if (const auto points = object.Find("points")) {
      // The shape has to be read before the points for this check to work. Coordinates are stored
      // flat: the corners [0, 0] and [10, 5] become 0, 0, 10, 5.
      if (item->shape != ItemShape::kPolygon) points->Fail("only a polygon has points");
      const std::vector<JsonValue> corners = points->AsArray();
      if (corners.size() < 2 || corners.size() > kMostPolygonPoints)
        points->Fail("expected 2 to " + std::to_string(kMostPolygonPoints) + " points");
      for (const JsonValue& corner : corners) {
        const std::vector<JsonValue> xy = corner.AsArray();
        if (xy.size() != 2) corner.Fail("expected x and y");
        for (const JsonValue& value : xy) item->points.push_back(value.AsReal(-kLargestCoordinate, kLargestCoordinate));
      }
    } else if (item->shape == ItemShape::kPolygon) {
      // Called only so that it fails when a polygon comes without points.
      object.Require("points");
    }
    if (const auto transform = object.Find("transform")) {
      const std::vector<JsonValue> values = transform->AsArray();
      if (values.size() != 6) transform->Fail("expected the six numbers a, b, c, d, tx, ty");
      VXReal m[6];
      for (size_t i = 0; i < 6; ++i) m[i] = values[i].AsReal(-kLargestCoordinate, kLargestCoordinate);
      item->to_parent = VXMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    ReadAppearance(object, *item);
    if (IsPlacedGraphic(item->kind)) {
      if (const auto facts = object.Find("facts")) ReadFacts(*facts, item->facts.Edit());
    }
    if (item->kind == ItemKind::kMedia) {
      object.Read("mediaKind", item->media_kind, 0, 100);
      object.Read("legacy", item->legacy_media);
    }
    object.Read("animated", item->animated);
    if (item->kind == ItemKind::kButton) object.Read("multiState", item->has_states);
    if (item->kind == ItemKind::kEPSText) object.Read("font", item->eps_font);
    if (const auto link = object.Find("link")) ReadLink(*link, {&item->uid, &item->link}, nullptr, 0);
    // Must come after the bounds are read, because the columns are measured from them.
    if (item->kind == ItemKind::kTextFrame) ReadTextFrame(object, *item);
    if (const auto path_text = IsShapeFrame(item->kind) ? object.Find("pathText") : std::nullopt) {
      // The text frame on a path is read like a child but collected in a list of its own, so it is
      // not among the item's children. The reference has to stay good while more lists are added
      // to inline_items_ and until the closures run.
      std::vector<UID>& carried = inline_items_.emplace_back();
      const ItemModel* frame = ReadItem(*path_text, {.uid = &item->uid, .children = &carried}, depth + 1);
      if (frame->kind != ItemKind::kTextFrame) path_text->Fail("text on a path is a text frame");
      // Runs after the closure that ReadItem added for the text frame, so carried already holds
      // its UID and front() has something to return.
      links_.push_back([item, &carried] { item->path_text = carried.front(); });
    }
    const bool holds_items = item->kind == ItemKind::kGroup || IsShapeFrame(item->kind);
    if (holds_items) {
      for (const JsonValue& child : ListOfAtMost(object, "items", kMostItems)) {
        ReadItem(child, {.uid = &item->uid, .children = &item->children}, depth + 1);
      }
    }
  });
  // The pointers in the holder are followed only when this runs, because the parent's UID may not
  // be settled before.
  links_.push_back([item, holder] {
    item->parent = *holder.uid;
    holder.children->push_back(item->uid);
  });
  return item;
}

// A text frame holds its text content, which holds one parcel box for each column.
void DocumentReader::ReadTextFrame(JsonObject& object, ItemModel& frame) {
  // The content has no object of its own in the file, which is why its UID comes from a second key
  // of the frame. Its box is that of the frame.
  ItemModel* content = Stage(ItemModel{.kind = ItemKind::kTextContent, .bounds = frame.bounds});
  content->uid = ReadUID(object, "contentUID");
  object.Read("columns", frame.columns, 1, 40);
  if (const auto value = object.Find("gutter")) frame.gutter = value->AsReal(0, kLargestCoordinate);
  const int32_t columns = frame.columns;
  const VXReal gutter = frame.gutter;
  const auto parcel_uids = object.Find("parcels");
  std::vector<JsonValue> listed = parcel_uids ? parcel_uids->AsArray() : std::vector<JsonValue>();
  if (parcel_uids && static_cast<int32_t>(listed.size()) != columns) {
    parcel_uids->Fail("expected one parcel box for each column");
  }
  // A frame 300 wide with 3 columns and a gutter of 12 has columns of (300 - 24) / 3 = 92. Their
  // left sides lie 0, 104 and 208 from the frame's left, and the last one ends at 300.
  const VXReal width = (frame.bounds.Width() - gutter * (columns - 1)) / columns;
  for (int32_t column = 0; column < columns; ++column) {
    const VXReal left = frame.bounds.left + column * (width + gutter);
    // Gutters may take more than the whole width: 3 columns with a gutter of 12 in a frame 20 wide
    // give (20 - 24) / 3, which is below zero. Such a parcel gets a width of zero, as its right
    // side would otherwise lie before its left.
    ItemModel* parcel =
        Stage(ItemModel{.kind = ItemKind::kParcel,
                        .bounds = {left, frame.bounds.top, left + std::max<VXReal>(width, 0), frame.bounds.bottom}});
    if (parcel_uids) listed[column].ReadObject([&](JsonObject& entry) { parcel->uid = ReadUID(entry); });
    links_.push_back([parcel, content] {
      parcel->parent = content->uid;
      content->children.push_back(parcel->uid);
    });
  }
  links_.push_back([content, &frame] {
    content->parent = frame.uid;
    frame.children.push_back(content->uid);
  });
}

void DocumentReader::ReadAppearance(JsonObject& object, ItemModel& item) {
  Appearance& appearance = item.appearance;
  // The target points into the staged item, and the swatch's UID is written there once it is
  // final. An unknown swatch name fails at once, in FindSwatch.
  for (auto [key, target] : {std::pair("fill", &appearance.fill), std::pair("stroke", &appearance.stroke)}) {
    if (const auto name = object.Find(key)) {
      SwatchModel* swatch = FindSwatch(*name);
      links_.push_back([swatch, target] { *target = swatch->uid; });
    }
  }
  if (const auto weight = object.Find("strokeWeight")) appearance.stroke_weight = weight->AsReal(0, 1000);
  if (const auto opacity = object.Find("opacity")) appearance.opacity = opacity->AsReal(0, 100);
  object.Read("blendMode", appearance.blend_mode);
  object.Read("effects", appearance.has_effects);
  object.Read("overprintFill", appearance.overprints_fill);
  object.Read("overprintStroke", appearance.overprints_stroke);
  object.Read("overprintGap", appearance.overprints_gap);
  object.Read("nonprinting", appearance.nonprinting);
}

void DocumentReader::ReadFacts(const JsonValue& value, PlacedFacts& facts) {
  value.ReadObject([&](JsonObject& object) {
    // The colour space has to be read before the palette further down, whose entries are measured
    // against it.
    object.Read("colorSpace", facts.color_space, kColorSpaceNames);
    object.Read("spotChannels", facts.spot_channels, 0, 8);
    for (const JsonValue& name : ListOfAtMost(object, "spotNames", 8)) facts.spot_names.push_back(name.AsString());
    object.Read("bitsPerChannel", facts.bits_per_channel, 1, 32);
    if (const auto ppi = object.Find("ppi")) std::tie(facts.ppi_x, facts.ppi_y) = ReadResolution(*ppi);
    object.Read("profile", facts.profile);
    object.Read("profileUsage", facts.profile_usage, 0, 3);
    object.Read("ownProfile", facts.has_own_profile);
    if (const auto assigned = object.Find("assignedProfile")) {
      ColorProfileModel& read = facts.assigned_profile.emplace();
      assigned->ReadObject([&](JsonObject& fields) {
        read.name = fields.Require("name").AsString();
        fields.Read("kind", read.kind, 0, 8);
        fields.Read("path", read.path);
      });
    }
    object.Read("ignoresCMYKProfiles", facts.ignores_cmyk_profiles);
    object.Read("transparency", facts.has_transparency);
    object.Read("toneInks", facts.tone_inks, 0, 4);
    for (const JsonValue& layer : ListOfAtMost(object, "layers", 1000)) {
      PlacedFacts::Layer& entry = facts.layers.emplace_back();
      layer.ReadObject([&](JsonObject& fields) {
        fields.Read("visibleInFile", entry.visible_in_file);
        fields.Read("visibleInDocument", entry.visible_in_document);
      });
    }
    for (auto [key, names] :
         {std::pair("fontsUsed", &facts.fonts_used), std::pair("fontsIncluded", &facts.fonts_included)}) {
      for (const JsonValue& entry : ListOfAtMost(object, key, 10000)) {
        // A font is given by name alone or as an object with more facts. Both forms add to the
        // list of names, but only an object fills font_facts. The two lists share that map, so a
        // font described in both keeps the facts from fontsIncluded, which is read second.
        if (!entry.IsObject()) {
          names->push_back(entry.AsString());
          continue;
        }
        PlacedFacts::FontFacts font;
        std::string name;
        entry.ReadObject([&](JsonObject& fields) {
          name = fields.Require("name").AsString();
          fields.Read("subtype", font.subtype);
          fields.Read("style", font.style);
          fields.Read("alternateName", font.alternate_name);
        });
        names->push_back(name);
        facts.font_facts[name] = std::move(font);
      }
    }
    for (const JsonValue& entry : ListOfAtMost(object, "palette", 256)) {
      std::vector<uint8_t>& bytes = facts.palette.emplace_back();
      for (const JsonValue& byte : entry.AsArray()) bytes.push_back(static_cast<uint8_t>(byte.AsInteger(0, 255)));
      // For a CMYK image an entry such as [0, 0, 0, 255] has the 4 bytes wanted; for an RGB image,
      // which wants 3, it fails.
      if (bytes.size() != ComponentCount(facts.color_space)) {
        entry.Fail("expected one byte for each component of the colour space");
      }
    }
    object.Read("opi", facts.opi, kOPINames);
    object.Read("softMask", facts.soft_mask);
    for (const JsonValue& element : ListOfAtMost(object, "artwork", 100000)) ReadArtwork(element, facts.artwork);
  });
}

// A placed file may record what it likes, so boxes are read far beyond what a page could hold.
void DocumentReader::ReadArtwork(const JsonValue& value, std::vector<PlacedArtwork>& artwork, int depth) {
  constexpr double kFarthest = 1e15;
  constexpr int kDeepestPattern = 8;
  if (depth > kDeepestPattern) value.Fail("patterns are nested more than " + std::to_string(kDeepestPattern) + " deep");
  value.ReadObject([&](JsonObject& object) {
    // The element is added before its fields are read. The reference stays good through the
    // recursion below, since nested tiles go into element.pattern and not into the list that holds
    // the element.
    PlacedArtwork& element = artwork.emplace_back();
    // An entry is the start of a group, the end of one, or artwork with a box, and "begin" wins if
    // both markers are given. Groups are kept as markers in a flat list, so the order of the
    // entries must be preserved.
    if (const auto begin = object.Find("begin")) {
      element.kind = PlacedArtwork::Kind::kBeginGroup;
      element.group = begin->AsString();
    } else if (const auto end = object.Find("end")) {
      element.kind = PlacedArtwork::Kind::kEndGroup;
      element.group = end->AsString();
    } else {
      const std::vector<JsonValue> box = object.Require("box").AsArray();
      if (box.size() != 4) value.Fail("expected left, top, right and bottom");
      element.box = {box[0].AsReal(-kFarthest, kFarthest), box[1].AsReal(-kFarthest, kFarthest),
                     box[2].AsReal(-kFarthest, kFarthest), box[3].AsReal(-kFarthest, kFarthest)};
      object.Read("space", element.space, kColorSpaceNames);
      for (const JsonValue& component : ListOfAtMost(object, "components", 16)) {
        element.components.push_back(component.AsReal(-128, 255));
      }
      object.Read("colorant", element.colorant);
      object.Read("overprint", element.overprint);
      if (const auto weight = object.Find("strokeWeight")) element.stroke_weight = weight->AsReal(0, 1000);
      if (const auto text = object.Find("text")) element.text = ReadPlacedText(*text);
      for (const JsonValue& tile : ListOfAtMost(object, "pattern", 10000))
        ReadArtwork(tile, element.pattern, depth + 1);
      object.Read("recordedPattern", element.recorded_pattern);
      for (auto [key, member] :
           {std::pair("image", &PlacedArtwork::image), std::pair("softMask", &PlacedArtwork::soft_mask)}) {
        if (const auto pixels = object.Find(key)) element.*member = ReadPixels(*pixels);
      }
    }
  });
}

// Gives the horizontal value first, so [300, 150] sets ppi_x to 300 and ppi_y to 150 in ReadFacts
// and ReadPixels.
std::pair<VXReal, VXReal> DocumentReader::ReadResolution(const JsonValue& value) {
  constexpr double kFinest = 100000;
  const std::vector<JsonValue> both = value.AsArray();
  if (both.size() != 2) value.Fail("expected the horizontal and the vertical resolution");
  return {both[0].AsReal(0, kFinest), both[1].AsReal(0, kFinest)};
}

PlacedPixels DocumentReader::ReadPixels(const JsonValue& value) {
  PlacedPixels pixels;
  value.ReadObject([&](JsonObject& object) {
    if (const auto ppi = object.Find("ppi")) std::tie(pixels.ppi_x, pixels.ppi_y) = ReadResolution(*ppi);
    object.Read("bitsPerChannel", pixels.bits_per_channel, 1, 32);
  });
  return pixels;
}

PlacedText DocumentReader::ReadPlacedText(const JsonValue& value) {
  PlacedText text;
  value.ReadObject([&](JsonObject& object) {
    text.characters = object.Require("characters").AsString();
    text.font = object.Require("font").AsString();
    object.Read("type", text.type_number, 0, 8);
    if (const auto size = object.Find("size")) text.size = size->AsReal(0.1, 1296);
    if (const auto scale = object.Find("horizontalScale")) text.horizontal_scale = scale->AsReal(1, 1000);
    object.Read("lacks", text.lacks);
    object.Read("fullName", text.full_name);
    object.Read("substitute", text.substitute);
    text.protection = ReadProtection(object);
    object.Read("designAxes", text.design_axes, 0, kMostDesignAxes);
    if (const auto format = object.Find("format")) text.format = format->AsEnum(kFontFormatNames);
  });
  return text;
}

// Stages two nodes: the link, and the resource that holds its path and the facts of its file. An
// item's link comes with an owner, into whose link field the new UID is written back. A link
// inside another one comes with an empty owner and a pointer to the outer link instead.
LinkModel* DocumentReader::ReadLink(const JsonValue& value, LinkOwner owner, LinkModel* outer, int depth) {
  if (depth > kDeepestItem) value.Fail("links are nested more than " + std::to_string(kDeepestItem) + " deep");
  LinkModel* link = Stage(LinkModel{});
  LinkResourceModel* resource = Stage(LinkResourceModel{});
  value.ReadObject([&](JsonObject& object) {
    link->uid = ReadUID(object);
    resource->uid = ReadUID(object, "resourceUID");
    resource->path = object.Require("path").AsString();
    if (resource->path.empty()) object.Fail("a link's path is empty");
    object.Read("format", resource->format);
    object.Read("stored", resource->stored);
    object.Read("url", resource->url);
    object.Read("reachable", resource->reachable);
    object.Read("type", link->type, 0, 100);
    object.Read("sharedContent", link->shared_content);
    if (const auto size = object.Find("size")) resource->size = static_cast<uint64_t>(size->AsInteger(0, INT64_MAX));
    if (const auto time = object.Find("time")) resource->time = time->AsInteger(0, INT64_MAX);
    for (const JsonValue& inner : ListOfAtMost(object, "inner", 10000)) ReadLink(inner, {}, link, depth + 1);
  });
  links_.push_back([this, link, resource, owner, outer] {
    link->resource = resource->uid;
    document_.model_.resources.push_back(resource->uid);
    // Only a link with an owner is listed among the model's links. An inner link is reached
    // through the link around it, but its resource is listed like the others, so Read rechecks
    // that as well.
    if (owner.uid) {
      link->owner = *owner.uid;
      *owner.link = link->uid;
      document_.model_.links.push_back(link->uid);
    }
    if (outer) {
      link->outer = outer->outer != kInvalidUID ? outer->outer : outer->uid;
      outer->inner.push_back(link->uid);
    }
  });
  return link;
}

// The facts of a font that has no free sample: it composes with one advance for every character.
void DocumentReader::ReadFont(const JsonValue& value) {
  FontFace face;
  value.ReadObject([&](JsonObject& object) {
    face.family = object.Require("family").AsString();
    // The defaults build on one another, so the order of reading counts. Family Sample with style
    // Bold gives the full name Sample Bold, and the alternate full name further down starts from
    // whatever the full name is after the file could replace it.
    face.style = "Regular";
    object.Read("style", face.style);
    face.full_name = face.family + " " + face.style;
    object.Read("fullName", face.full_name);
    if (const auto advance = object.Find("advance")) face.declared_advance = advance->AsReal(0, 10);
    object.Read("type", face.type_number, 0, 8);
    object.Read("technology", face.technology, 0, 2);
    object.Read("designAxes", face.design_axes, 0, kMostDesignAxes);
    face.protection = ReadProtection(object);
    if (const auto format = object.Find("format")) face.format = format->AsEnum(kFontFormatNames);
    for (const JsonValue& listed : ListOfAtMost(object, "files", 16)) {
      const std::string path = listed.AsString();
      const std::optional<TRFile> file = document_.File();
      // A relative path is joined to the folder of the document's own file: for a document in
      // /work, fonts/a.otf becomes /work/fonts/a.otf. Absolute paths stay as they are, and so do
      // relative ones when the document has no file.
      face.listed_files.emplace_back(path.starts_with('/') || !file ? path : file->Parent().Path() + "/" + path);
    }
    face.alternate_full_name = face.full_name;
    object.Read("alternateFullName", face.alternate_full_name);
    object.Read("storageKind", face.storage_kind, 0, 255);
    object.Read("revision", face.revision);
  });
  // The copy has to be made first, because the next line moves face away.
  document_.model_.declared_fonts.push_back(face);
  document_.text_.fonts.Declare(std::move(face));
}

void DocumentReader::ReadCompositeFont(const JsonValue& value) {
  CompositeFontModel* font = Stage(CompositeFontModel{});
  // Runs parallel to the font's components, so that CheckCompositeFonts can report a circle at the
  // very component that closes it.
  std::vector<JsonValue> places;
  value.ReadObject([&](JsonObject& object) {
    font->uid = ReadUID(object);
    font->name = object.Require("name").AsString();
    for (const JsonValue& component : ListOfAtMost(object, "components", 1000)) {
      auto& [family, style] = font->components.emplace_back();
      component.ReadObject([&](JsonObject& fields) {
        family = fields.Require("family").AsString();
        style = "Regular";
        fields.Read("style", style);
      });
      places.push_back(component);
    }
  });
  if (!composite_fonts_.emplace(font->name, std::pair(font, places)).second) {
    value.Fail("another composite font is named " + Quoted(font->name));
  }
  links_.push_back([this, font] { document_.model_.composite_fonts.push_back(font->uid); });
}

// A component may itself be a composite font, but none may contain itself.
void DocumentReader::CheckCompositeFonts() const {
  for (const auto& [name, entry] : composite_fonts_) {
    // A walk in depth with a stack of its own instead of recursion. An entry of path is a font and
    // the index of the component to look at next, and on_path holds the same fonts for quick
    // lookup.
    std::vector<std::pair<const CompositeFontModel*, size_t>> path{{entry.first, 0}};
    std::set<const CompositeFontModel*> on_path{entry.first};
    while (!path.empty()) {
      // Both names refer into path and are good only until it grows or shrinks. So the font is
      // erased from on_path before the pop, and next is advanced before another font is pushed.
      auto& [font, next] = path.back();
      if (next == font->components.size()) {
        on_path.erase(font);
        path.pop_back();
        continue;
      }
      const auto inner = composite_fonts_.find(font->components[next].first);
      const JsonValue& place = composite_fonts_.at(font->name).second[next];
      ++next;
      // A family that is not the name of a composite font is an ordinary font, with nothing
      // further to follow.
      if (inner == composite_fonts_.end()) continue;
      // Only fonts on the current path count. If A uses B and C, and both use D, then D is left
      // and entered again, which is allowed. If A uses B and B uses A, this fails at the component
      // of B.
      if (on_path.contains(inner->second.first)) place.Fail("the composite fonts contain each other in a circle");
      on_path.insert(inner->second.first);
      path.emplace_back(inner->second.first, 0);
    }
  }
}

// Works on the store, so it must follow Enter. It settles how the pages of each spread lie about
// the binding, has them placed, and then checks page names against the numbers that result.
void DocumentReader::LayOutPages() {
  DocumentModel& model = document_.model_;
  // Counts the document pages before the current spread. With facing pages and spreads of 1, 2 and
  // 2 pages it is 0, 1 and 3, so first_right_page becomes 0, 1 and 1: a single right-hand page,
  // then pairs about the binding. Masters do not advance it.
  int32_t position = 0;
  for (const auto& [staged, binding] : spreads_) {
    SpreadModel& spread = *model.store.Find<SpreadModel>(staged->uid);
    const auto page_count = static_cast<int32_t>(spread.pages.size());
    if (binding) {
      spread.first_right_page = *binding;
    } else if (model.setup.facing_pages) {
      // Odd positions are right-hand pages; a master spread starts on a left-hand page.
      spread.first_right_page = spread.is_master ? std::min(1, page_count - 1) : (position % 2 == 0 ? 0 : 1);
      // Keeps the value from passing the number of pages that the spread has.
      spread.first_right_page = std::min(spread.first_right_page, page_count);
    }
    if (!spread.is_master) position += page_count;
  }
  LayOutSpreadPages(document_);
  // A name of its own must not be the number of another page, or page ranges would be ambiguous.
  std::set<std::string> numbers;
  // Possible only after the layout, which fills model.pages. Pages without a name supply the
  // numbers, so a page named "3" fails if an unnamed page is numbered 3.
  for (const UID uid : model.pages) {
    if (const auto* page = model.store.Find<PageModel>(uid); page->name.empty())
      numbers.insert(PageName(document_, *page));
  }
  for (const auto& [page, place] : named_pages_) {
    if (numbers.contains(page->name)) place.Fail("another page is numbered " + Quoted(page->name));
  }
}

// Rebuilds the page lists from nothing, so that calling it again leaves no old entries behind. It
// needs the spreads and their pages to be in the store.
void LayOutSpreadPages(Document& document) {
  DocumentModel& model = document.Model();
  model.pages.clear();
  model.page_positions.clear();
  model.page_names.clear();
  for (const std::vector<UID>* spreads : {&model.masters, &model.spreads}) {
    for (const UID uid : *spreads) {
      SpreadModel& spread = *model.store.Find<SpreadModel>(uid);
      // The binding lies at x = 0, so the start is moved left by the widths of the pages before
      // it. With two pages 612 wide and a BindingIndex of 1, they start at -612 and 0. Pages are
      // centred on y = 0: one 792 high has its top at -396.
      VXReal x = 0;
      for (int32_t index = 0; index < spread.BindingIndex(); ++index) {
        x -= model.store.Find<PageModel>(spread.pages[index])->width;
      }
      for (const UID page_uid : spread.pages) {
        PageModel& page = *model.store.Find<PageModel>(page_uid);
        page.to_spread = VXMatrix::Translation(x, -page.height / 2);
        x += page.width;
        // A master's pages are placed like the others but are not pages of the document, so they
        // get no position, name entry or place in model.pages. Positions therefore count from 0 at
        // the first document page.
        if (spread.is_master) continue;
        model.page_positions[page_uid] = static_cast<int32_t>(model.pages.size());
        model.pages.push_back(page_uid);
        model.page_names.emplace(PageName(document, page), page_uid);
      }
    }
  }
}

}  // namespace host
