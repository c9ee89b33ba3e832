/*
 * Turns a document's model into the JSON text of a document file. WriteDocument makes one
 * DocumentWriter, whose Write walks the model's lists and looks up each UID in the model's store.
 * Its methods share one JsonTextWriter, so members appear in the order of the calls, and a Key
 * must be followed at once by the call that gives its value. The settings and print settings are
 * first built as nlohmann trees and then put in whole. Swatches, styles, layers and masters are
 * referred to by name. The paths of font files and of links that are no URLs are worked out from
 * the target file.
 */
#include "host/layout/document_writer.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "host/core/plug_in_data.h"
#include "host/layout/file_names.h"
#include "host/layout/json_text_writer.h"

namespace host {
namespace {

using nlohmann::json;

// nlohmann reads a braced list as an object when each element is a pair that starts with a string,
// so this gives one object with four members and not an array of arrays.
json Margins(const VXRect& margins) {
  return {{"left", margins.left}, {"top", margins.top}, {"right", margins.right}, {"bottom", margins.bottom}};
}

}  // namespace

// Each table pairs a JSON key with a pointer to a member of PrintSettings, so a new setting of a
// known type needs only a row in its table. The function stands outside the unnamed namespaces
// around it because it has to be callable from other files as well as from Settings below.
nlohmann::json WritePrintSettings(const PrintSettings& settings) {
  // Starts as null and becomes an object at the first assignment by key. nlohmann keeps the keys
  // sorted, so the order of the five loops does not show in the output.
  json print;
  for (const auto& [key, member] : kPrintIntegers) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintFlags) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintReals) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintTexts) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintRects) {
    // A rectangle is optional. One that is not set gets no key at all, neither null nor zeros.
    if (settings.*member) print[key] = Margins(*(settings.*member));
  }
  return print;
}

namespace {

// Good for one document and one call of Write. Methods that begin and end an object themselves,
// such as Item or Link, can stand wherever a value may. MarginsMember and NumbersMember write a
// key and its value, while Format, Text and TablePaintOf add members to an object that the caller
// has open.
class DocumentWriter {
 public:
  // Keeps references to both arguments and copies neither, so the document and the target must
  // outlive the writer.
  DocumentWriter(const Document& document, const TRFile& target)
      : document_(document), model_(document.Model()), target_(target) {}

  // Callable only on an rvalue, since the end of it moves the text out of `out_` and leaves the
  // writer spent.
  std::string Write() && {
    const DocumentSetup& setup = model_.setup;
    out_.BeginObject();
    // A list of the model that is empty gets no key here, and the same holds for the other lists
    // below. The plug-in data, the settings and the setup are written for every document.
    if (!model_.composite_fonts.empty()) {
      out_.Key("compositeFonts").BeginArray();
      for (const UID uid : model_.composite_fonts) {
        const auto& font = Record<CompositeFontModel>(uid);
        out_.BeginObject();
        out_.Key("components").BeginArray();
        for (const auto& [family, style] : font.components) {
          out_.BeginObject();
          out_.Member("family", family);
          out_.Member("style", style);
          out_.EndObject();
        }
        out_.EndArray();
        out_.Member("name", font.name);
        out_.Member("uid", uid.value);
        out_.EndObject();
      }
      out_.EndArray();
    }
    if (!model_.declared_fonts.empty()) {
      out_.Key("fonts").BeginArray();
      for (const FontFace& face : model_.declared_fonts) DeclaredFont(face);
      out_.EndArray();
    }
    if (!model_.inks.empty()) {
      out_.Key("inks").BeginArray();
      for (const UID uid : model_.inks) Ink(uid);
      out_.EndArray();
    }
    if (!model_.layers.empty()) {
      out_.Key("layers").BeginArray();
      for (const UID uid : model_.layers) {
        const auto& layer = Record<LayerModel>(uid);
        out_.BeginObject();
        out_.Member("locked", layer.locked);
        out_.Member("name", layer.name);
        out_.Member("printable", layer.printable);
        out_.Member("uid", uid.value);
        out_.Member("visible", layer.visible);
        out_.EndObject();
      }
      out_.EndArray();
    }
    if (!model_.masters.empty()) {
      out_.Key("masters").BeginArray();
      for (const UID uid : model_.masters) Spread(uid);
      out_.EndArray();
    }
    // The plug-in data comes as JSON text and is parsed so that it can be put in as a tree.
    // Malformed text would make parse throw, and then no document text is returned at all.
    out_.Key(PlugInData::kKey).Tree(json::parse(PlugInData::ToJson(document_)));
    out_.Key("settings").Tree(Settings(model_.settings));
    out_.Key("setup").BeginObject();
    MarginsMember("bleed", setup.bleed);
    out_.Member("facingPages", setup.facing_pages);
    out_.Member("pageHeight", setup.page_height);
    out_.Member("pageWidth", setup.page_width);
    out_.Member("purpose", setup.purpose);
    MarginsMember("slug", setup.slug);
    out_.EndObject();
    if (!model_.spreads.empty()) {
      out_.Key("spreads").BeginArray();
      for (const UID uid : model_.spreads) Spread(uid);
      out_.EndArray();
    }
    if (!model_.stories.empty()) {
      out_.Key("stories").BeginArray();
      for (const UID uid : model_.stories) Story(uid);
      out_.EndArray();
    }
    if (!model_.styles.empty()) Styles();
    if (!model_.swatches.empty()) {
      out_.Key("swatches").BeginArray();
      for (const UID uid : model_.swatches) Swatch(uid);
      out_.EndArray();
    }
    if (!model_.variables.empty()) {
      out_.Key("variables").BeginArray();
      for (const VariableModel& variable : model_.variables) {
        out_.BeginObject();
        out_.Member("kind", variable.kind);
        out_.Member("name", variable.name);
        out_.Member("provider", variable.provider);
        out_.EndObject();
      }
      out_.EndArray();
    }
    out_.EndObject();
    return std::move(out_).Finish();
  }

 private:
  // Writes the same four members as Margins, but straight to the output, in the sorted order that
  // a nlohmann object would give them.
  void MarginsMember(std::string_view key, const VXRect& margins) {
    out_.Key(key).BeginObject();
    out_.Member("bottom", margins.bottom);
    out_.Member("left", margins.left);
    out_.Member("right", margins.right);
    out_.Member("top", margins.top);
    out_.EndObject();
  }

  // Folds over the comma operator, which runs the Value calls from left to right, so the array
  // keeps the order of the arguments: the numbers 300 and 150 become [300, 150].
  template <class... T>
  void NumbersMember(std::string_view key, const T&... numbers) {
    out_.Key(key).BeginArray();
    (out_.Value(numbers), ...);
    out_.EndArray();
  }

  void Ink(UID uid) {
    const auto& ink = Record<InkModel>(uid);
    out_.BeginObject();
    out_.Member("angle", ink.angle);
    out_.Member("frequency", ink.frequency);
    out_.Member("name", ink.name);
    if (ink.option) out_.Member("option", ink.option);
    out_.Member("prints", ink.prints);
    out_.Member("sharesPlate", ink.shares_plate);
    out_.Member("spot", ink.is_spot);
    out_.Member("uid", uid.value);
    if (ink.value_a != 0) out_.Member("valueA", ink.value_a);
    if (ink.value_b != 0) out_.Member("valueB", ink.value_b);
    out_.EndObject();
  }

  void Swatch(UID uid) {
    const auto& swatch = Record<SwatchModel>(uid);
    // The angle, center, kind and stops are written for gradients only. In a plain swatch, values
    // left in those fields do not reach the file.
    const bool gradient = swatch.gradient != GradientKind::kNone;
    out_.BeginObject();
    if (gradient && swatch.gradient_angle != 0) out_.Member("angle", swatch.gradient_angle);
    out_.Member("builtIn", swatch.is_built_in);
    // The middle of the area, 50 and 50, is the default, so a missing center stands for it. In the
    // same way a missing angle means 0 and a missing tint means 100.
    if (gradient && swatch.gradient_center != VXPoint{50, 50}) {
      NumbersMember("center", swatch.gradient_center.x, swatch.gradient_center.y);
    }
    out_.Member("components", swatch.components);
    if (gradient) out_.Member("gradient", JsonNameOf(swatch.gradient, kGradientNames));
    out_.Member("name", swatch.name);
    out_.Member("space", JsonNameOf(swatch.space, kColorSpaceNames));
    out_.Member("spot", swatch.is_spot);
    if (gradient && !swatch.stops.empty()) {
      out_.Key("stops").BeginArray();
      for (const GradientStop& stop : swatch.stops) {
        out_.BeginObject();
        out_.Member("at", stop.location);
        out_.Member("components", stop.components);
        out_.EndObject();
      }
      out_.EndArray();
    }
    if (swatch.tint != 100) out_.Member("tint", swatch.tint);
    // A tint names its base swatch and does not give its UID. The base may stand later in the
    // list, so a reader can look the name up only once it has all swatches.
    if (swatch.tint_of != kInvalidUID) out_.Member("tintOf", NameOfSwatch(swatch.tint_of));
    out_.Member("uid", uid.value);
    out_.EndObject();
  }

  void DeclaredFont(const FontFace& face) {
    out_.BeginObject();
    out_.Member("advance", face.declared_advance);
    // Written only where it differs from the full name, so a missing key means that both names are
    // the same.
    if (face.alternate_full_name != face.full_name) out_.Member("alternateFullName", face.alternate_full_name);
    if (face.design_axes != 0) out_.Member("designAxes", face.design_axes);
    out_.Member("family", face.family);
    if (!face.listed_files.empty()) {
      out_.Key("files").BeginArray();
      for (const TRFile& listed : face.listed_files) out_.String(PathFromTarget(listed));
      out_.EndArray();
    }
    if (face.format) out_.Member("format", JsonNameOf(*face.format, kFontFormatNames));
    out_.Member("fullName", face.full_name);
    out_.Member("protection", face.protection);
    if (!face.revision.empty()) out_.Member("revision", face.revision);
    if (face.storage_kind != 0) out_.Member("storageKind", face.storage_kind);
    out_.Member("style", face.style);
    out_.Member("technology", face.technology);
    out_.Member("type", face.type_number);
    out_.EndObject();
  }

  void Styles() {
    // Indexed by the number of the StyleKind, so the order here must follow that enumeration. A
    // kind added there without a key here would never match in the loop, and its styles would be
    // left out of the file.
    static constexpr const char* kStyleKeys[] = {"paragraph", "character", "object", "table", "cell"};
    out_.Key("styles").BeginObject();
    for (size_t kind = 0; kind < std::size(kStyleKeys); ++kind) {
      bool any = false;
      // Goes through all styles once for each kind, which groups them by kind while those of one
      // kind keep their order in the model.
      for (const UID uid : model_.styles) {
        const auto& style = Record<StyleModel>(uid);
        if (static_cast<size_t>(style.kind) != kind) continue;
        // The array is opened at the first style of the kind and closed only if it was opened, so
        // a kind without styles leaves no empty array behind. Story, Anchored and Tables use the
        // same `any` flag.
        if (!any) out_.Key(kStyleKeys[kind]).BeginArray();
        any = true;
        out_.BeginObject();
        if (style.based_on != kInvalidUID) out_.Member("basedOn", Record<StyleModel>(style.based_on).name);
        out_.Key("format").BeginObject();
        // Passing the set of defined attributes makes Format leave out those that the style does
        // not define itself. Without it, the file would present such values as the style's own.
        Format(style.format, &style.defines);
        out_.EndObject();
        out_.Member("name", style.name);
        out_.Member("uid", uid.value);
        out_.EndObject();
      }
      if (any) out_.EndArray();
    }
    out_.EndObject();
  }

  // A font's name, or the name with what the file tells of the font besides.
  void FontEntries(std::string_view key, const PlacedFacts& facts, const std::vector<std::string>& names) {
    out_.Key(key).BeginArray();
    for (const std::string& name : names) {
      // The facts are keyed by font name and serve both lists of a graphic, the fonts included and
      // the fonts used. A font in both is written twice with the same facts, and one array may mix
      // plain strings with objects.
      const auto told = facts.font_facts.find(name);
      if (told == facts.font_facts.end()) {
        out_.String(name);
        continue;
      }
      const PlacedFacts::FontFacts& font = told->second;
      out_.BeginObject();
      out_.Member("alternateName", font.alternate_name);
      out_.Member("name", name);
      out_.Member("style", font.style);
      out_.Member("subtype", font.subtype);
      out_.EndObject();
    }
    out_.EndArray();
  }
  // A file as the written document names it: from the target's folder.
  std::string PathFromTarget(const TRFile& file) const {
    // Both paths are made absolute and normalized before they are compared, because
    // lexically_relative matches them part by part and does not resolve ".." or a differing start.
    // It works on the names alone, so the files need not exist. With a target in /work/out, the
    // file /work/fonts/a.ttf becomes ../fonts/a.ttf.
    const std::filesystem::path path = std::filesystem::absolute(file.Path()).lexically_normal();
    const std::filesystem::path folder = std::filesystem::absolute(target_.Parent().Path()).lexically_normal();
    // generic_string gives forward slashes on each platform, so the written path does not depend
    // on the system that wrote it.
    return path.lexically_relative(folder).generic_string();
  }
  // The result of the lookup is dereferenced at once, so the UID must belong to a stored record of
  // exactly this type. References that may be unset are compared with kInvalidUID before they come
  // here.
  template <class T>
  const T& Record(UID uid) const {
    return *model_.store.Find<T>(uid);
  }

  // References to swatches go into the file by name, so a name has to identify one swatch within
  // the document.
  const std::string& NameOfSwatch(UID uid) const { return Record<SwatchModel>(uid).name; }

  // The form in which pages and other masters refer to a master: the prefix "A" and the name
  // "Cover" give "A-Cover". The master's own entry keeps the two parts apart, and DocumentReader
  // has a function of the same name, so the form has to stay the same on both sides.
  std::string MasterName(UID uid) const {
    const auto& master = Record<SpreadModel>(uid);
    return master.prefix + "-" + master.name;
  }

  // Serves masters and ordinary spreads alike. Only a master gets a name, a prefix and a base.
  void Spread(UID uid) {
    const auto& spread = Record<SpreadModel>(uid);
    out_.BeginObject();
    if (spread.is_master && spread.based_on != kInvalidUID) out_.Member("basedOn", MasterName(spread.based_on));
    out_.Member("binding", spread.first_right_page);
    // Spread layers are records that exist even when they hold nothing, so the list of layers
    // being filled does not show whether there are items.
    const bool has_items = std::any_of(spread.layers.begin(), spread.layers.end(),
                                       [this](UID layer) { return !Record<SpreadLayerModel>(layer).items.empty(); });
    if (has_items) {
      out_.Key("items").BeginArray();
      for (const UID layer_uid : spread.layers) {
        const auto& layer = Record<SpreadLayerModel>(layer_uid);
        // The items of all the spread's layers go into one array, layer after layer, each with the
        // name of its document layer. That name is what sorts them back into layers, and their
        // order within a layer is kept.
        for (const UID item_uid : layer.items) Item(item_uid, &Record<LayerModel>(layer.layer).name);
      }
      out_.EndArray();
    }
    if (spread.is_master) out_.Member("name", spread.name);
    if (!spread.pages.empty()) {
      out_.Key("pages").BeginArray();
      for (const UID page_uid : spread.pages) Page(spread, page_uid);
      out_.EndArray();
    }
    if (spread.is_master) out_.Member("prefix", spread.prefix);
    // The entries hold nothing but a UID, so their order alone tells which spread layer each
    // belongs to. They must be written in the order of `spread.layers`, empty layers included.
    out_.Key("spreadLayers").BeginArray();
    for (const UID layer_uid : spread.layers) {
      out_.BeginObject();
      out_.Member("uid", layer_uid.value);
      out_.EndObject();
    }
    out_.EndArray();
    out_.Member("uid", uid.value);
    out_.EndObject();
  }

  void Page(const SpreadModel& spread, UID page_uid) {
    const auto& page = Record<PageModel>(page_uid);
    out_.BeginObject();
    out_.Member("height", page.height);
    // The pages of a master have no applied master, no name and no overridden items in the file,
    // just a size and a UID.
    if (!spread.is_master) {
      out_.Key("master");
      if (page.master != kInvalidUID) {
        out_.String(MasterName(page.master));
      } else {
        // An explicit null says that the page has no master. Leaving the key out would mean
        // something else, since DocumentReader takes a page without one to use the first master.
        out_.Null();
      }
      if (!page.name.empty()) out_.Member("name", page.name);
      out_.Key("overridden").BeginArray();
      for (const UID item : page.overridden) out_.Value(item.value);
      out_.EndArray();
    }
    out_.Member("uid", page_uid.value);
    out_.Member("width", page.width);
    out_.EndObject();
  }

  // A page item, and the name of its layer for one that a spread layer holds.
  void Item(UID uid, const std::string* layer = nullptr) {
    const auto& item = Record<ItemModel>(uid);
    const Appearance& look = item.appearance;
    const VXMatrix& m = item.to_parent;
    // The members below go out in alphabetical order, so the fields of a text frame are spread
    // over several tests of this flag and do not stand together.
    const bool text_frame = item.kind == ItemKind::kTextFrame;
    out_.BeginObject();
    out_.Member("animated", item.animated);
    out_.Member("blendMode", look.blend_mode);
    NumbersMember("bounds", item.bounds.left, item.bounds.top, item.bounds.right, item.bounds.bottom);
    if (text_frame) {
      out_.Member("columns", item.columns);
      // The children of a text frame are not written as items. The last child gives the content
      // UID, and the children's own children are written by Parcels, so the UIDs survive without
      // the records being spelled out.
      if (!item.children.empty()) out_.Member("contentUID", item.children.back().value);
    }
    out_.Member("effects", look.has_effects);
    if (IsPlacedGraphic(item.kind)) {
      out_.Key("facts");
      // A placed graphic must have its facts, for they are dereferenced without a test.
      Facts(*item.facts);
    }
    if (look.fill != kInvalidUID) out_.Member("fill", NameOfSwatch(look.fill));
    if (item.kind == ItemKind::kEPSText) out_.Member("font", item.eps_font);
    if (text_frame) out_.Member("gutter", item.gutter);
    out_.Member("hidden", item.hidden);
    if (!text_frame && !item.children.empty()) {
      out_.Key("items").BeginArray();
      // Nested items are written without a layer name, as they belong to their parent and not
      // directly to a spread layer.
      for (const UID child : item.children) Item(child);
      out_.EndArray();
    }
    out_.Member("kind", JsonNameOf(item.kind, kItemKindNames));
    if (layer) out_.Member("layer", *layer);
    if (item.kind == ItemKind::kMedia) out_.Member("legacy", item.legacy_media);
    if (item.link != kInvalidUID) {
      out_.Key("link");
      Link(item.link);
    }
    out_.Member("locked", item.locked);
    if (item.kind == ItemKind::kMedia) out_.Member("mediaKind", item.media_kind);
    if (item.has_states) out_.Member("multiState", true);
    out_.Member("name", item.name);
    out_.Member("nonprinting", look.nonprinting);
    out_.Member("opacity", look.opacity);
    out_.Member("overprintFill", look.overprints_fill);
    out_.Member("overprintGap", look.overprints_gap);
    out_.Member("overprintStroke", look.overprints_stroke);
    if (text_frame) Parcels(item);
    if (item.path_text != kInvalidUID) {
      out_.Key("pathText");
      Item(item.path_text);
    }
    if (item.shape == ItemShape::kPolygon) {
      out_.Key("points").BeginArray();
      // The points are a flat list of x and y in turn, written as pairs: 0, 0, 10, 5 becomes [[0,
      // 0], [10, 5]]. The test on i + 1 keeps the read of y inside the list if its length is odd,
      // and a number without a partner is dropped.
      for (size_t i = 0; i + 1 < item.points.size(); i += 2) {
        out_.BeginArray();
        out_.Value(item.points[i]);
        out_.Value(item.points[i + 1]);
        out_.EndArray();
      }
      out_.EndArray();
    }
    // A missing shape stands for a rectangle.
    if (item.shape != ItemShape::kRectangle) out_.Member("shape", JsonNameOf(item.shape, kItemShapeNames));
    if (look.stroke != kInvalidUID) out_.Member("stroke", NameOfSwatch(look.stroke));
    out_.Member("strokeWeight", look.stroke_weight);
    NumbersMember("transform", m.a, m.b, m.c, m.d, m.tx, m.ty);
    out_.Member("uid", uid.value);
    out_.EndObject();
  }

  void Parcels(const ItemModel& frame) {
    const bool any = std::any_of(frame.children.begin(), frame.children.end(),
                                 [this](UID child) { return !Record<ItemModel>(child).children.empty(); });
    if (!any) return;
    out_.Key("parcels").BeginArray();
    for (const UID child : frame.children) {
      // The parcels of all children are joined into one flat list, in the order of the children.
      // The file does not record which child a parcel came from.
      for (const UID parcel : Record<ItemModel>(child).children) {
        out_.BeginObject();
        out_.Member("uid", parcel.value);
        out_.EndObject();
      }
    }
    out_.EndArray();
  }

  void Story(UID uid) {
    const auto& story = Record<StoryModel>(uid);
    // The first holder is the main text, so a story must have at least one. Its text and runs are
    // written straight into the story's object, and its UID becomes mainChainUID.
    const auto& main = Record<HolderModel>(story.holders.front());
    out_.BeginObject();
    if (!story.sources.empty()) CrossReferences(story);
    // Indexed by the number of the HolderKind. The empty strings only keep the other two in their
    // places, as the loop asks for no other kinds.
    static constexpr const char* kNestedKeys[] = {"", "footnotes", "", "hidden"};
    for (const HolderKind kind : {HolderKind::kFootnote, HolderKind::kHiddenText}) {
      bool any = false;
      for (const UID holder_uid : story.holders) {
        const auto& holder = Record<HolderModel>(holder_uid);
        if (holder.kind != kind) continue;
        if (!any) out_.Key(kNestedKeys[static_cast<int>(kind)]).BeginArray();
        any = true;
        out_.BeginObject();
        out_.Member("at", holder.anchor);
        Text(story, holder);
        out_.Member("uid", holder_uid.value);
        out_.EndObject();
      }
      if (any) out_.EndArray();
    }
    out_.Key("frames").BeginArray();
    // A deleted frame keeps its place in the story for undo, but the file has no such frame any more.
    for (const UID frame : story.frames) {
      if (document_.Holds(frame)) out_.Value(frame.value);
    }
    out_.EndArray();
    for (const AnchorKind kind : {AnchorKind::kInline, AnchorKind::kVariable}) Anchored(story, kind);
    Tables(story);
    if (story.link != kInvalidUID) {
      out_.Key("link");
      Link(story.link);
    }
    out_.Member("mainChainUID", main.uid.value);
    // Pairs a key with a pointer to the list, so that no list is copied. Both arrays are written
    // even when they are empty, unlike the footnotes, hidden texts and tables.
    for (auto [key, stretches] :
         {std::pair("misspellings", &story.misspellings), std::pair("trackedChanges", &story.tracked_changes)}) {
      out_.Key(key).BeginArray();
      for (const auto& [start, length] : *stretches) {
        out_.BeginObject();
        out_.Member("length", length);
        out_.Member("start", start);
        out_.EndObject();
      }
      out_.EndArray();
    }
    Text(story, main);
    out_.Member("uid", uid.value);
    out_.EndObject();
  }

  // The inline items or the variables anchored in a story.
  void Anchored(const StoryModel& story, AnchorKind kind) {
    bool any = false;
    for (const UID anchored_uid : story.anchored) {
      const auto& anchored = Record<AnchoredModel>(anchored_uid);
      // The story keeps all its anchored objects in one list. Each call picks out one kind, and
      // Tables takes whatever is neither an inline item nor a variable.
      if (anchored.kind != kind) continue;
      if (!any) out_.Key(kind == AnchorKind::kInline ? "inlines" : "variables").BeginArray();
      any = true;
      out_.BeginObject();
      out_.Member("at", anchored.index);
      if (kind == AnchorKind::kInline) {
        out_.Key("item");
        Item(anchored.item);
      } else {
        out_.Member("name", anchored.variable);
      }
      out_.Member("uid", anchored_uid.value);
      if (kind == AnchorKind::kVariable) out_.Member("value", anchored.value);
      out_.EndObject();
    }
    if (any) out_.EndArray();
  }

  void Tables(const StoryModel& story) {
    bool any = false;
    for (const UID anchored_uid : story.anchored) {
      const auto& anchored = Record<AnchoredModel>(anchored_uid);
      // An anchor kind added later would be written as a table unless it is excluded here too.
      if (anchored.kind == AnchorKind::kInline || anchored.kind == AnchorKind::kVariable) continue;
      if (!any) out_.Key("tables").BeginArray();
      any = true;
      out_.BeginObject();
      out_.Member("at", anchored.index);
      if (!anchored.cells.empty()) {
        out_.Key("cells").BeginArray();
        for (const UID cell_uid : anchored.cells) {
          const auto& cell = Record<HolderModel>(cell_uid);
          out_.BeginObject();
          out_.Member("column", cell.column);
          out_.Member("columnSpan", cell.column_span);
          out_.Member("on", cell.on);
          out_.Member("row", cell.row);
          out_.Member("rowSpan", cell.row_span);
          // The paint and the text add their members directly to the cell's object, beside its row
          // and column, so their keys must not clash with the cell's own.
          TablePaintOf(cell.paint);
          Text(story, cell);
          out_.Member("uid", cell_uid.value);
          out_.EndObject();
        }
        out_.EndArray();
      }
      out_.Member("columns", anchored.columns);
      out_.Member("on", anchored.on);
      if (anchored.row_height > 0) out_.Member("rowHeight", anchored.row_height);
      out_.Member("rows", anchored.rows);
      TablePaintOf(anchored.paint);
      out_.Member("uid", anchored_uid.value);
      out_.EndObject();
    }
    if (any) out_.EndArray();
  }

  void CrossReferences(const StoryModel& story) {
    out_.Key("crossReferences").BeginArray();
    for (const UID source_uid : story.sources) {
      const auto& source = Record<CrossRefSourceModel>(source_uid);
      // The reference is a record of its own with its own UID, nested here in the source that
      // points at it.
      const auto& reference = Record<CrossRefModel>(source.reference);
      out_.BeginObject();
      out_.Member("length", source.length);
      out_.Key("reference").BeginObject();
      out_.Member("name", reference.name);
      out_.Member("outdated", reference.outdated);
      out_.Member("targetDocumentGone", reference.target_document_gone);
      out_.Member("targetGone", reference.target_gone);
      out_.Member("uid", reference.uid.value);
      out_.EndObject();
      out_.Member("start", source.start);
      out_.Member("uid", source_uid.value);
      out_.EndObject();
    }
    out_.EndArray();
  }

  // The holder's text without its closing character, and the runs of formats over it.
  void Text(const StoryModel& story, const HolderModel& holder) {
    // The holder's length counts its closing character, so `end` lies just past that character. A
    // start of 10 and a length of 4 give an end of 14.
    const int32_t end = holder.start + holder.length;
    out_.Key("runs").BeginArray();
    for (size_t run = 0; run < story.formats.size(); ++run) {
      const FormatRun& format = story.formats[run];
      // Only runs that start inside the holder are taken. This relies on a run starting exactly
      // where each holder starts, because one that reached in from earlier text would be skipped.
      if (format.start < holder.start || format.start >= end) continue;
      // A run lasts until the next one starts, but no further than the holder's end. This needs
      // the runs to be sorted by start.
      const int32_t next = run + 1 < story.formats.size() ? std::min(story.formats[run + 1].start, end) : end;
      out_.BeginObject();
      Format(format.format);
      // The lengths count the closing character as well. For a holder of length 4 they add up to
      // 4, although the text below has 3 characters.
      out_.Member("length", next - format.start);
      out_.EndObject();
    }
    out_.EndArray();
    // The buffer is kept between calls so that its memory is used again, and must therefore be
    // emptied first.
    utf8_.clear();
    // Stops one short of the end to leave out the closing character: with a start of 10 and an end
    // of 14, the characters 10 to 12 are written.
    for (int32_t index = holder.start; index + 1 < end; ++index) AppendUtf8(utf8_, story.text[index]);
    out_.Member("text", utf8_);
  }

  // Shared by tables and cells. A missing tint stands for 100 and a missing stroke weight for 0.
  void TablePaintOf(const TablePaint& paint) {
    if (paint.fill != kInvalidUID) out_.Member("fill", NameOfSwatch(paint.fill));
    if (paint.fill_tint != 100) out_.Member("fillTint", paint.fill_tint);
    if (paint.stroke != kInvalidUID) out_.Member("stroke", NameOfSwatch(paint.stroke));
    if (paint.stroke_tint != 100) out_.Member("strokeTint", paint.stroke_tint);
    if (paint.stroke_weight != 0) out_.Member("strokeWeight", paint.stroke_weight);
  }

  // A character format; a style writes only the attributes that it defines.
  void Format(const CharacterFormat& format, const std::set<std::string>* defined = nullptr) {
    // Without a set, as for a run of text, each key passes. For a style, the keys in `defines`
    // must be spelled exactly as they are here, or the attribute is left out.
    const auto put = [&](std::string_view key, const auto& value) {
      if (!defined || defined->contains(std::string(key))) out_.Member(key, value);
    };
    const auto font_pair = [&](std::string_view key, const std::optional<std::pair<std::string, std::string>>& font) {
      if (font) put(key, json{{"family", font->first}, {"style", font->second}});
    };
    font_pair("bulletFont", format.bullet_font);
    if (format.character_style != kInvalidUID) put("characterStyle", Record<StyleModel>(format.character_style).name);
    put("columnSetting", format.column_setting);
    put("conditions", format.conditions);
    if (format.fill != kInvalidUID) put("fill", NameOfSwatch(format.fill));
    put("font", format.font);
    put("fontStyle", format.font_style);
    if (format.horizontal_scale != 100) put("horizontalScale", format.horizontal_scale);
    if (format.justification_scale != 100) put("justificationScale", format.justification_scale);
    font_pair("kentenFont", format.kenten_font);
    put("kentenKind", format.kenten_kind);
    if (format.kerning != 0) put("kerning", format.kerning);
    if (format.kerning_method != "metrics") put("kerningMethod", format.kerning_method);
    put("language", format.language);
    if (format.ligatures) put("ligatures", true);
    put("listKind", format.list_kind);
    font_pair("numberFont", format.number_font);
    put("on", format.on);
    put("overprintFill", format.overprints_fill);
    put("overprintStroke", format.overprints_stroke);
    if (format.paragraph_style != kInvalidUID) put("paragraphStyle", Record<StyleModel>(format.paragraph_style).name);
    font_pair("rubyFont", format.ruby_font);
    if (!format.set_by_application.empty()) put("setByApplication", format.set_by_application);
    put("size", format.size);
    if (format.stroke != kInvalidUID) put("stroke", NameOfSwatch(format.stroke));
    if (format.stroke_weight != 0) put("strokeWeight", format.stroke_weight);
    put("tracking", format.tracking);
    // The four kinds of line have the same fields, and their keys differ only in the prefix:
    // "underline" and "Weight" give "underlineWeight". That joined key is also the one looked up
    // among a style's defined attributes.
    for (auto [prefix, line] : {std::pair(std::string_view("underline"), &format.underline),
                                std::pair(std::string_view("strikethrough"), &format.strikethrough),
                                std::pair(std::string_view("ruleAbove"), &format.rule_above),
                                std::pair(std::string_view("ruleBelow"), &format.rule_below)}) {
      // The capture copies `prefix` because some compilers do not let a lambda capture a
      // structured binding directly. The string it returns lives until the call of `put` that uses
      // it is over.
      const auto key = [&, prefix = prefix](std::string_view suffix) { return std::string(prefix).append(suffix); };
      // Tests whether a weight is set, not whether it differs from 0, so a weight of 0 that was
      // set is still written.
      if (line->weight) put(key("Weight"), *line->weight);
      if (line->offset) put(key("Offset"), *line->offset);
      if (line->color != kInvalidUID) put(key("Color"), NameOfSwatch(line->color));
      if (line->gap_color != kInvalidUID) put(key("GapColor"), NameOfSwatch(line->gap_color));
    }
  }

  // Appends one code point as one to four bytes: the first byte tells how many there are, and each
  // further byte carries six bits. U+20AC lies below 0x10000 and so gives the three bytes E2 82
  // AC.
  static void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  // Builds a tree and does not write to the output, so members can be set in any order: nlohmann
  // sorts the keys.
  static json Settings(const DocumentSettings& settings) {
    json written = {{"blendSpace", settings.blend_space},
                    {"spotDefinition", settings.spot_definition},
                    {"conditionIndicators", settings.condition_indicators},
                    {"conditions", json::array()}};
    for (const ConditionModel& condition : settings.conditions) {
      written["conditions"].push_back({{"name", condition.name}, {"visible", condition.visible}});
    }
    written["savedCopy"] = {{"value", settings.saved_copy_value}, {"flag", settings.saved_copy_flag}};
    if (settings.damaged) written["damaged"] = true;
    // Set before the loop so that a document with no recorded plug-ins still gets an empty array.
    // The conditions are prepared in the same way above.
    written["plugIns"] = json::array();
    for (const auto& [id, name] : settings.recorded_plug_ins)
      written["plugIns"].push_back({{"id", id}, {"name", name}});
    for (auto [key, profile] :
         {std::pair("rgbProfile", &settings.rgb_profile), std::pair("cmykProfile", &settings.cmyk_profile)}) {
      // `profile` points to an optional value, so the first star reaches the optional and the
      // arrow its content. A profile that is not set gets no key.
      if (*profile) written[key] = {{"name", (*profile)->name}, {"kind", (*profile)->kind}, {"path", (*profile)->path}};
    }
    written["print"] = WritePrintSettings(settings.print);
    // The three units are set together or not at all.
    if (const auto& units = settings.units) {
      written["units"] = {{"page", JsonNameOf(units->page, kUnitNames)},
                          {"typeSize", JsonNameOf(units->type_size, kUnitNames)},
                          {"stroke", JsonNameOf(units->stroke, kUnitNames)}};
    }
    return written;
  }

  // Groups are not nested in the file. A group is a begin marker, its elements and an end marker,
  // all in one flat list, so the order of the elements must be kept to tell what belongs to which
  // group.
  void Artwork(const PlacedArtwork& element) {
    out_.BeginObject();
    switch (element.kind) {
      case PlacedArtwork::Kind::kBeginGroup:
        out_.Member("begin", element.group);
        // A marker has no other members, so its object is closed here before the early return.
        // Leaving it open would put the next element inside it.
        out_.EndObject();
        return;
      case PlacedArtwork::Kind::kEndGroup:
        out_.Member("end", element.group);
        out_.EndObject();
        return;
      case PlacedArtwork::Kind::kMark: break;
    }
    NumbersMember("box", element.box.left, element.box.top, element.box.right, element.box.bottom);
    // Only a spot color has a colorant to name. For other spaces the components say it all.
    if (element.space == ColorSpace::kSpot) out_.Member("colorant", element.colorant);
    out_.Member("components", element.components);
    out_.Member("overprint", element.overprint);
    if (!element.pattern.empty()) {
      out_.Key("pattern").BeginArray();
      // The tiles of a pattern are artwork themselves and may hold patterns in turn, so this
      // recurses as deep as they are nested.
      for (const PlacedArtwork& tile : element.pattern) Artwork(tile);
      out_.EndArray();
    }
    if (element.recorded_pattern) out_.Member("recordedPattern", true);
    for (auto [key, pixels] : {std::pair("image", &element.image), std::pair("softMask", &element.soft_mask)}) {
      if (*pixels) {
        out_.Key(key).BeginObject();
        out_.Member("bitsPerChannel", (*pixels)->bits_per_channel);
        NumbersMember("ppi", (*pixels)->ppi_x, (*pixels)->ppi_y);
        out_.EndObject();
      }
    }
    out_.Member("space", JsonNameOf(element.space, kColorSpaceNames));
    if (element.stroke_weight > 0) out_.Member("strokeWeight", element.stroke_weight);
    if (const auto& text = element.text) {
      out_.Key("text").BeginObject();
      out_.Member("characters", text->characters);
      if (text->design_axes != 0) out_.Member("designAxes", text->design_axes);
      out_.Member("font", text->font);
      if (text->format) out_.Member("format", JsonNameOf(*text->format, kFontFormatNames));
      if (!text->full_name.empty()) out_.Member("fullName", text->full_name);
      out_.Member("horizontalScale", text->horizontal_scale);
      out_.Member("lacks", text->lacks);
      if (!text->protection.empty()) out_.Member("protection", text->protection);
      out_.Member("size", text->size);
      if (!text->substitute.empty()) out_.Member("substitute", text->substitute);
      out_.Member("type", text->type_number);
      out_.EndObject();
    }
    out_.EndObject();
  }

  void Facts(const PlacedFacts& facts) {
    out_.BeginObject();
    if (!facts.artwork.empty()) {
      out_.Key("artwork").BeginArray();
      for (const PlacedArtwork& element : facts.artwork) Artwork(element);
      out_.EndArray();
    }
    if (const auto& profile = facts.assigned_profile) {
      out_.Key("assignedProfile").BeginObject();
      out_.Member("kind", profile->kind);
      out_.Member("name", profile->name);
      out_.Member("path", profile->path);
      out_.EndObject();
    }
    out_.Member("bitsPerChannel", facts.bits_per_channel);
    out_.Member("colorSpace", JsonNameOf(facts.color_space, kColorSpaceNames));
    FontEntries("fontsIncluded", facts, facts.fonts_included);
    FontEntries("fontsUsed", facts, facts.fonts_used);
    out_.Member("ignoresCMYKProfiles", facts.ignores_cmyk_profiles);
    out_.Key("layers").BeginArray();
    for (const PlacedFacts::Layer& layer : facts.layers) {
      out_.BeginObject();
      out_.Member("visibleInDocument", layer.visible_in_document);
      out_.Member("visibleInFile", layer.visible_in_file);
      out_.EndObject();
    }
    out_.EndArray();
    out_.Member("opi", JsonNameOf(facts.opi, kOPINames));
    out_.Member("ownProfile", facts.has_own_profile);
    // Left out when empty, while the other lists of names and numbers below are written even when
    // they hold nothing.
    if (!facts.palette.empty()) out_.Member("palette", facts.palette);
    NumbersMember("ppi", facts.ppi_x, facts.ppi_y);
    out_.Member("profile", facts.profile);
    out_.Member("profileUsage", facts.profile_usage);
    out_.Member("softMask", facts.soft_mask);
    out_.Member("spotChannels", facts.spot_channels);
    out_.Member("spotNames", facts.spot_names);
    out_.Member("toneInks", facts.tone_inks);
    out_.Member("transparency", facts.has_transparency);
    out_.EndObject();
  }

  void Link(UID uid) {
    const auto& link = Record<LinkModel>(uid);
    // A link and its resource are two records, but the file folds the resource's fields into the
    // link's object. `resourceUID` keeps the identity of the resource.
    const auto& resource = Record<LinkResourceModel>(link.resource);
    out_.BeginObject();
    out_.Member("format", resource.format);
    if (!link.inner.empty()) {
      out_.Key("inner").BeginArray();
      // Links inside the linked file are written in full within this one, to any depth.
      for (const UID inner : link.inner) Link(inner);
      out_.EndArray();
    }
    // A URL is written as it stands, with a note of whether it could be reached. For a file, the
    // path depends on the target, so the same document saved elsewhere may get other paths.
    if (resource.url) {
      out_.Member("path", resource.path);
      out_.Member("reachable", resource.reachable);
    } else {
      out_.Member("path", document_.LinkPathFrom(target_, resource));
    }
    out_.Member("resourceUID", link.resource.value);
    out_.Member("sharedContent", link.shared_content);
    // Size and time are optional values: a size of 0 that is known is written, while an unknown
    // one gets no key.
    if (resource.size) out_.Member("size", *resource.size);
    out_.Member("stored", resource.stored);
    if (resource.time) out_.Member("time", *resource.time);
    out_.Member("type", link.type);
    out_.Member("uid", uid.value);
    if (resource.url) out_.Member("url", true);
    out_.EndObject();
  }

  const Document& document_;
  const DocumentModel& model_;
  // Where the text is meant to be stored, which need not be where the document was read from. It
  // serves only to work out paths.
  const TRFile& target_;
  JsonTextWriter out_;
  std::string utf8_;
};

}  // namespace

// Returns the text and leaves it to the caller to store it at `target`. The writer is a temporary
// that is gone when the statement ends, so its references to the arguments stay valid for as long
// as it needs them.
std::string WriteDocument(const Document& document, const TRFile& target) {
  // Names that the system gives, such as fonts', may be no UTF-8; they are written with replacement characters.
  return DocumentWriter(document, target).Write();
}

}  // namespace host
