#include "host/layout/document_writer.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/core/plug_in_data.h"
#include "host/layout/file_names.h"

namespace host {
namespace {

using nlohmann::json;

json Margins(const VXRect& margins) {
  return {{"left", margins.left}, {"top", margins.top}, {"right", margins.right}, {"bottom", margins.bottom}};
}

}  // namespace

nlohmann::json WritePrintSettings(const PrintSettings& settings) {
  json print;
  for (const auto& [key, member] : kPrintIntegers) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintFlags) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintReals) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintTexts) print[key] = settings.*member;
  for (const auto& [key, member] : kPrintRects) {
    if (settings.*member) print[key] = Margins(*(settings.*member));
  }
  return print;
}

namespace {

class DocumentWriter {
 public:
  DocumentWriter(const Document& document, const TRFile& target)
      : document_(document), model_(document.Model()), target_(target) {}

  json Write() const {
    const DocumentSetup& setup = model_.setup;
    json file = {{"setup",
                  {{"pageWidth", setup.page_width},
                   {"pageHeight", setup.page_height},
                   {"facingPages", setup.facing_pages},
                   {"bleed", Margins(setup.bleed)},
                   {"slug", Margins(setup.slug)},
                   {"purpose", setup.purpose}}}};
    file["settings"] = Settings(model_.settings);
    for (const UID uid : model_.layers) {
      const auto& layer = Record<LayerModel>(uid);
      file["layers"].push_back({{"uid", uid.value},
                                {"name", layer.name},
                                {"visible", layer.visible},
                                {"printable", layer.printable},
                                {"locked", layer.locked}});
    }
    for (const UID uid : model_.inks) {
      const auto& ink = Record<InkModel>(uid);
      file["inks"].push_back({{"uid", uid.value},
                              {"name", ink.name},
                              {"spot", ink.is_spot},
                              {"angle", ink.angle},
                              {"frequency", ink.frequency},
                              {"prints", ink.prints},
                              {"sharesPlate", ink.shares_plate}});
      if (ink.value_a != 0) file["inks"].back()["valueA"] = ink.value_a;
      if (ink.value_b != 0) file["inks"].back()["valueB"] = ink.value_b;
      if (ink.option) file["inks"].back()["option"] = ink.option;
    }
    for (const UID uid : model_.swatches) {
      const auto& swatch = Record<SwatchModel>(uid);
      file["swatches"].push_back({{"uid", uid.value},
                                  {"name", swatch.name},
                                  {"space", JsonNameOf(swatch.space, kColorSpaceNames)},
                                  {"components", swatch.components},
                                  {"spot", swatch.is_spot},
                                  {"builtIn", swatch.is_built_in}});
      if (swatch.tint != 100) file["swatches"].back()["tint"] = swatch.tint;
      if (swatch.tint_of != kInvalidUID) file["swatches"].back()["tintOf"] = NameOfSwatch(swatch.tint_of);
      if (swatch.gradient != GradientKind::kNone) {
        json& written = file["swatches"].back();
        written["gradient"] = JsonNameOf(swatch.gradient, kGradientNames);
        if (swatch.gradient_angle != 0) written["angle"] = swatch.gradient_angle;
        if (swatch.gradient_center != VXPoint{50, 50}) {
          written["center"] = {swatch.gradient_center.x, swatch.gradient_center.y};
        }
        for (const GradientStop& stop : swatch.stops) {
          written["stops"].push_back({{"at", stop.location}, {"components", stop.components}});
        }
      }
    }
    for (const FontFace& face : model_.declared_fonts) {
      file["fonts"].push_back({{"family", face.family},
                               {"style", face.style},
                               {"fullName", face.full_name},
                               {"advance", face.declared_advance},
                               {"type", face.type_number},
                               {"technology", face.technology},
                               {"protection", face.protection}});
      json& written = file["fonts"].back();
      if (face.design_axes != 0) written["designAxes"] = face.design_axes;
      if (face.format) written["format"] = JsonNameOf(*face.format, kFontFormatNames);
      if (face.alternate_full_name != face.full_name) written["alternateFullName"] = face.alternate_full_name;
      if (face.storage_kind != 0) written["storageKind"] = face.storage_kind;
      if (!face.revision.empty()) written["revision"] = face.revision;
      for (const TRFile& listed : face.listed_files) written["files"].push_back(PathFromTarget(listed));
    }
    static constexpr const char* kStyleKeys[] = {"paragraph", "character", "object", "table", "cell"};
    for (const UID uid : model_.styles) {
      const auto& style = Record<StyleModel>(uid);
      json format = json::object();
      const json given = Format(style.format);
      for (const auto& [key, value] : given.items()) {
        if (style.defines.contains(key)) format[key] = value;
      }
      json entry = {{"uid", uid.value}, {"name", style.name}, {"format", format}};
      if (style.based_on != kInvalidUID) entry["basedOn"] = Record<StyleModel>(style.based_on).name;
      file["styles"][kStyleKeys[static_cast<int>(style.kind)]].push_back(entry);
    }
    for (const UID uid : model_.composite_fonts) {
      const auto& font = Record<CompositeFontModel>(uid);
      json entry = {{"uid", uid.value}, {"name", font.name}, {"components", json::array()}};
      for (const auto& [family, style] : font.components) {
        entry["components"].push_back({{"family", family}, {"style", style}});
      }
      file["compositeFonts"].push_back(entry);
    }
    for (const VariableModel& variable : model_.variables) {
      file["variables"].push_back({{"name", variable.name}, {"kind", variable.kind}, {"provider", variable.provider}});
    }
    for (const UID uid : model_.stories) file["stories"].push_back(Story(uid));
    for (const UID uid : model_.masters) file["masters"].push_back(Spread(uid));
    for (const UID uid : model_.spreads) file["spreads"].push_back(Spread(uid));
    file[PlugInData::kKey] = json::parse(PlugInData::ToJson(document_));
    return file;
  }

 private:
  // A font's name, or the name with what the file tells of the font besides.
  static json FontEntries(const PlacedFacts& facts, const std::vector<std::string>& names) {
    json entries = json::array();
    for (const std::string& name : names) {
      const auto told = facts.font_facts.find(name);
      if (told == facts.font_facts.end()) {
        entries.push_back(name);
        continue;
      }
      const PlacedFacts::FontFacts& font = told->second;
      entries.push_back(
          {{"name", name}, {"subtype", font.subtype}, {"style", font.style}, {"alternateName", font.alternate_name}});
    }
    return entries;
  }
  // A file as the written document names it: from the target's folder.
  std::string PathFromTarget(const TRFile& file) const {
    const std::filesystem::path path = std::filesystem::absolute(file.Path()).lexically_normal();
    const std::filesystem::path folder = std::filesystem::absolute(target_.Parent().Path()).lexically_normal();
    return path.lexically_relative(folder).generic_string();
  }
  template <class T>
  const T& Record(UID uid) const {
    return *model_.store.Find<T>(uid);
  }

  std::string NameOfSwatch(UID uid) const { return Record<SwatchModel>(uid).name; }

  std::string MasterName(UID uid) const {
    const auto& master = Record<SpreadModel>(uid);
    return master.prefix + "-" + master.name;
  }

  json Spread(UID uid) const {
    const auto& spread = Record<SpreadModel>(uid);
    json written = {{"uid", uid.value}, {"binding", spread.first_right_page}};
    if (spread.is_master) {
      written["prefix"] = spread.prefix;
      written["name"] = spread.name;
      if (spread.based_on != kInvalidUID) written["basedOn"] = MasterName(spread.based_on);
    }
    for (const UID page_uid : spread.pages) {
      const auto& page = Record<PageModel>(page_uid);
      json entry = {{"uid", page_uid.value}, {"width", page.width}, {"height", page.height}};
      if (!spread.is_master) {
        if (!page.name.empty()) entry["name"] = page.name;
        entry["master"] = page.master != kInvalidUID ? json(MasterName(page.master)) : json(nullptr);
        entry["overridden"] = json::array();
        for (const UID item : page.overridden) entry["overridden"].push_back(item.value);
      }
      written["pages"].push_back(entry);
    }
    written["spreadLayers"] = json::array();
    for (const UID layer_uid : spread.layers) {
      written["spreadLayers"].push_back({{"uid", layer_uid.value}});
      const auto& layer = Record<SpreadLayerModel>(layer_uid);
      for (const UID item_uid : layer.items) {
        json item = Item(item_uid);
        item["layer"] = Record<LayerModel>(layer.layer).name;
        written["items"].push_back(item);
      }
    }
    return written;
  }

  json Item(UID uid) const {
    const auto& item = Record<ItemModel>(uid);
    const Appearance& look = item.appearance;
    const VXMatrix& m = item.to_parent;
    json written = {{"uid", uid.value},
                    {"kind", JsonNameOf(item.kind, kItemKindNames)},
                    {"name", item.name},
                    {"hidden", item.hidden},
                    {"locked", item.locked},
                    {"bounds", {item.bounds.left, item.bounds.top, item.bounds.right, item.bounds.bottom}},
                    {"transform", {m.a, m.b, m.c, m.d, m.tx, m.ty}},
                    {"strokeWeight", look.stroke_weight},
                    {"opacity", look.opacity},
                    {"blendMode", look.blend_mode},
                    {"effects", look.has_effects},
                    {"overprintFill", look.overprints_fill},
                    {"overprintStroke", look.overprints_stroke},
                    {"overprintGap", look.overprints_gap},
                    {"nonprinting", look.nonprinting},
                    {"animated", item.animated}};
    if (item.shape != ItemShape::kRectangle) written["shape"] = JsonNameOf(item.shape, kItemShapeNames);
    if (item.shape == ItemShape::kPolygon) {
      json corners = json::array();
      for (size_t i = 0; i + 1 < item.points.size(); i += 2) corners.push_back({item.points[i], item.points[i + 1]});
      written["points"] = corners;
    }
    if (look.fill != kInvalidUID) written["fill"] = NameOfSwatch(look.fill);
    if (look.stroke != kInvalidUID) written["stroke"] = NameOfSwatch(look.stroke);
    if (IsPlacedGraphic(item.kind)) written["facts"] = Facts(item.facts);
    if (item.kind == ItemKind::kMedia) {
      written["mediaKind"] = item.media_kind;
      written["legacy"] = item.legacy_media;
    }
    if (item.kind == ItemKind::kEPSText) written["font"] = item.eps_font;
    if (item.has_states) written["multiState"] = true;
    if (item.link != kInvalidUID) written["link"] = Link(item.link);
    if (item.path_text != kInvalidUID) written["pathText"] = Item(item.path_text);
    if (item.kind == ItemKind::kTextFrame) {
      written["columns"] = item.columns;
      written["gutter"] = item.gutter;
      for (const UID child : item.children) {
        const auto& content = Record<ItemModel>(child);
        written["contentUID"] = child.value;
        for (const UID parcel : content.children) written["parcels"].push_back({{"uid", parcel.value}});
      }
      return written;
    }
    for (const UID child : item.children) written["items"].push_back(Item(child));
    return written;
  }

  json Story(UID uid) const {
    const auto& story = Record<StoryModel>(uid);
    const auto& main = Record<HolderModel>(story.holders.front());
    json written = {{"uid", uid.value}, {"mainChainUID", main.uid.value}, {"frames", json::array()}};
    Text(written, story, main);
    if (story.link != kInvalidUID) written["link"] = Link(story.link);
    for (auto [key, stretches] :
         {std::pair("misspellings", &story.misspellings), std::pair("trackedChanges", &story.tracked_changes)}) {
      written[key] = json::array();
      for (const auto& [start, length] : *stretches) written[key].push_back({{"start", start}, {"length", length}});
    }
    // A deleted frame keeps its place in the story for undo, but the file has no such frame any more.
    for (const UID frame : story.frames) {
      if (document_.Holds(frame)) written["frames"].push_back(frame.value);
    }
    static constexpr const char* kNestedKeys[] = {"", "footnotes", "", "hidden"};
    for (const UID holder_uid : story.holders) {
      const auto& holder = Record<HolderModel>(holder_uid);
      if (holder.kind != HolderKind::kFootnote && holder.kind != HolderKind::kHiddenText) continue;
      json entry = {{"uid", holder_uid.value}, {"at", holder.anchor}};
      Text(entry, story, holder);
      written[kNestedKeys[static_cast<int>(holder.kind)]].push_back(entry);
    }
    for (const UID anchored_uid : story.anchored) {
      const auto& anchored = Record<AnchoredModel>(anchored_uid);
      json entry = {{"uid", anchored_uid.value}, {"at", anchored.index}};
      if (anchored.kind == AnchorKind::kInline) {
        entry["item"] = Item(anchored.item);
        written["inlines"].push_back(entry);
      } else if (anchored.kind == AnchorKind::kVariable) {
        entry["name"] = anchored.variable;
        entry["value"] = anchored.value;
        written["variables"].push_back(entry);
      } else {
        entry["rows"] = anchored.rows;
        entry["columns"] = anchored.columns;
        if (anchored.row_height > 0) entry["rowHeight"] = anchored.row_height;
        entry["on"] = anchored.on;
        TablePaintOf(entry, anchored.paint);
        for (const UID cell_uid : anchored.cells) {
          const auto& cell = Record<HolderModel>(cell_uid);
          json cell_entry = {{"uid", cell_uid.value},          {"row", cell.row},
                             {"column", cell.column},          {"rowSpan", cell.row_span},
                             {"columnSpan", cell.column_span}, {"on", cell.on}};
          TablePaintOf(cell_entry, cell.paint);
          Text(cell_entry, story, cell);
          entry["cells"].push_back(cell_entry);
        }
        written["tables"].push_back(entry);
      }
    }
    for (const UID source_uid : story.sources) {
      const auto& source = Record<CrossRefSourceModel>(source_uid);
      const auto& reference = Record<CrossRefModel>(source.reference);
      written["crossReferences"].push_back({{"uid", source_uid.value},
                                            {"start", source.start},
                                            {"length", source.length},
                                            {"reference",
                                             {{"uid", reference.uid.value},
                                              {"name", reference.name},
                                              {"targetGone", reference.target_gone},
                                              {"targetDocumentGone", reference.target_document_gone},
                                              {"outdated", reference.outdated}}}});
    }
    return written;
  }

  // The holder's text without its closing character, and the runs of formats over it.
  void Text(json& written, const StoryModel& story, const HolderModel& holder) const {
    const int32_t end = holder.start + holder.length;
    std::string utf8;
    for (int32_t index = holder.start; index + 1 < end; ++index) {
      AppendUtf8(utf8, story.text[index]);
    }
    written["text"] = utf8;
    written["runs"] = json::array();
    for (size_t run = 0; run < story.formats.size(); ++run) {
      const FormatRun& format = story.formats[run];
      if (format.start < holder.start || format.start >= end) continue;
      const int32_t next = run + 1 < story.formats.size() ? std::min(story.formats[run + 1].start, end) : end;
      json entry = Format(format.format);
      entry["length"] = next - format.start;
      written["runs"].push_back(entry);
    }
  }

  void TablePaintOf(json& written, const TablePaint& paint) const {
    if (paint.fill != kInvalidUID) written["fill"] = NameOfSwatch(paint.fill);
    if (paint.stroke != kInvalidUID) written["stroke"] = NameOfSwatch(paint.stroke);
    if (paint.stroke_weight != 0) written["strokeWeight"] = paint.stroke_weight;
    if (paint.fill_tint != 100) written["fillTint"] = paint.fill_tint;
    if (paint.stroke_tint != 100) written["strokeTint"] = paint.stroke_tint;
  }

  json Format(const CharacterFormat& format) const {
    json entry = {{"font", format.font},
                  {"fontStyle", format.font_style},
                  {"size", format.size},
                  {"tracking", format.tracking},
                  {"overprintFill", format.overprints_fill},
                  {"overprintStroke", format.overprints_stroke},
                  {"language", format.language},
                  {"on", format.on},
                  {"columnSetting", format.column_setting},
                  {"conditions", format.conditions},
                  {"kentenKind", format.kenten_kind},
                  {"listKind", format.list_kind}};
    if (!format.set_by_application.empty()) entry["setByApplication"] = format.set_by_application;
    if (format.kerning != 0) entry["kerning"] = format.kerning;
    if (format.kerning_method != "metrics") entry["kerningMethod"] = format.kerning_method;
    if (format.horizontal_scale != 100) entry["horizontalScale"] = format.horizontal_scale;
    if (format.justification_scale != 100) entry["justificationScale"] = format.justification_scale;
    if (format.ligatures) entry["ligatures"] = true;
    if (format.fill != kInvalidUID) entry["fill"] = NameOfSwatch(format.fill);
    if (format.stroke != kInvalidUID) entry["stroke"] = NameOfSwatch(format.stroke);
    if (format.stroke_weight != 0) entry["strokeWeight"] = format.stroke_weight;
    for (auto [prefix, line] : {std::pair(std::string("underline"), &format.underline),
                                std::pair(std::string("strikethrough"), &format.strikethrough),
                                std::pair(std::string("ruleAbove"), &format.rule_above),
                                std::pair(std::string("ruleBelow"), &format.rule_below)}) {
      if (line->weight) entry[prefix + "Weight"] = *line->weight;
      if (line->offset) entry[prefix + "Offset"] = *line->offset;
      if (line->color != kInvalidUID) entry[prefix + "Color"] = NameOfSwatch(line->color);
      if (line->gap_color != kInvalidUID) entry[prefix + "GapColor"] = NameOfSwatch(line->gap_color);
    }
    if (format.character_style != kInvalidUID)
      entry["characterStyle"] = Record<StyleModel>(format.character_style).name;
    if (format.paragraph_style != kInvalidUID)
      entry["paragraphStyle"] = Record<StyleModel>(format.paragraph_style).name;
    for (auto [key, font] :
         {std::pair("kentenFont", &format.kenten_font), std::pair("rubyFont", &format.ruby_font),
          std::pair("bulletFont", &format.bullet_font), std::pair("numberFont", &format.number_font)}) {
      if (*font) entry[key] = {{"family", (*font)->first}, {"style", (*font)->second}};
    }
    return entry;
  }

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
    written["plugIns"] = json::array();
    for (const auto& [id, name] : settings.recorded_plug_ins)
      written["plugIns"].push_back({{"id", id}, {"name", name}});
    for (auto [key, profile] :
         {std::pair("rgbProfile", &settings.rgb_profile), std::pair("cmykProfile", &settings.cmyk_profile)}) {
      if (*profile) written[key] = {{"name", (*profile)->name}, {"kind", (*profile)->kind}, {"path", (*profile)->path}};
    }
    written["print"] = WritePrintSettings(settings.print);
    if (const auto& units = settings.units) {
      written["units"] = {{"page", JsonNameOf(units->page, kUnitNames)},
                          {"typeSize", JsonNameOf(units->type_size, kUnitNames)},
                          {"stroke", JsonNameOf(units->stroke, kUnitNames)}};
    }
    return written;
  }

  static json Artwork(const PlacedArtwork& element) {
    switch (element.kind) {
      case PlacedArtwork::Kind::kBeginGroup: return {{"begin", element.group}};
      case PlacedArtwork::Kind::kEndGroup: return {{"end", element.group}};
      case PlacedArtwork::Kind::kMark: break;
    }
    json written = {{"box", {element.box.left, element.box.top, element.box.right, element.box.bottom}},
                    {"space", JsonNameOf(element.space, kColorSpaceNames)},
                    {"components", element.components},
                    {"overprint", element.overprint}};
    if (element.space == ColorSpace::kSpot) written["colorant"] = element.colorant;
    for (const PlacedArtwork& tile : element.pattern) written["pattern"].push_back(Artwork(tile));
    if (element.stroke_weight > 0) written["strokeWeight"] = element.stroke_weight;
    if (element.recorded_pattern) written["recordedPattern"] = true;
    for (auto [key, pixels] : {std::pair("image", &element.image), std::pair("softMask", &element.soft_mask)}) {
      if (*pixels) {
        written[key] = {{"ppi", {(*pixels)->ppi_x, (*pixels)->ppi_y}}, {"bitsPerChannel", (*pixels)->bits_per_channel}};
      }
    }
    if (const auto& text = element.text) {
      written["text"] = {{"characters", text->characters},
                         {"font", text->font},
                         {"type", text->type_number},
                         {"size", text->size},
                         {"horizontalScale", text->horizontal_scale},
                         {"lacks", text->lacks}};
      if (!text->full_name.empty()) written["text"]["fullName"] = text->full_name;
      if (!text->substitute.empty()) written["text"]["substitute"] = text->substitute;
      if (!text->protection.empty()) written["text"]["protection"] = text->protection;
      if (text->format) written["text"]["format"] = JsonNameOf(*text->format, kFontFormatNames);
      if (text->design_axes != 0) written["text"]["designAxes"] = text->design_axes;
    }
    return written;
  }

  static json Facts(const PlacedFacts& facts) {
    json written = {{"colorSpace", JsonNameOf(facts.color_space, kColorSpaceNames)},
                    {"spotChannels", facts.spot_channels},
                    {"spotNames", facts.spot_names},
                    {"bitsPerChannel", facts.bits_per_channel},
                    {"ppi", {facts.ppi_x, facts.ppi_y}},
                    {"profile", facts.profile},
                    {"profileUsage", facts.profile_usage},
                    {"ownProfile", facts.has_own_profile},
                    {"ignoresCMYKProfiles", facts.ignores_cmyk_profiles},
                    {"transparency", facts.has_transparency},
                    {"toneInks", facts.tone_inks},
                    {"fontsUsed", FontEntries(facts, facts.fonts_used)},
                    {"fontsIncluded", FontEntries(facts, facts.fonts_included)},
                    {"layers", json::array()}};
    for (const PlacedFacts::Layer& layer : facts.layers) {
      written["layers"].push_back(
          {{"visibleInFile", layer.visible_in_file}, {"visibleInDocument", layer.visible_in_document}});
    }
    if (!facts.palette.empty()) written["palette"] = facts.palette;
    if (const auto& profile = facts.assigned_profile) {
      written["assignedProfile"] = {{"name", profile->name}, {"kind", profile->kind}, {"path", profile->path}};
    }
    written["opi"] = JsonNameOf(facts.opi, kOPINames);
    written["softMask"] = facts.soft_mask;
    for (const PlacedArtwork& element : facts.artwork) written["artwork"].push_back(Artwork(element));
    return written;
  }

  json Link(UID uid) const {
    const auto& link = Record<LinkModel>(uid);
    const auto& resource = Record<LinkResourceModel>(link.resource);
    json written = {{"uid", uid.value},
                    {"resourceUID", link.resource.value},
                    {"path", resource.url ? resource.path : document_.LinkPathFrom(target_, resource)},
                    {"format", resource.format},
                    {"stored", resource.stored},
                    {"type", link.type},
                    {"sharedContent", link.shared_content}};
    if (resource.url) {
      written["url"] = true;
      written["reachable"] = resource.reachable;
    }
    if (resource.size) written["size"] = *resource.size;
    if (resource.time) written["time"] = *resource.time;
    for (const UID inner : link.inner) written["inner"].push_back(Link(inner));
    return written;
  }

  const Document& document_;
  const DocumentModel& model_;
  const TRFile& target_;
};

}  // namespace

std::string WriteDocument(const Document& document, const TRFile& target) {
  // Names that the system gives, such as fonts', may be no UTF-8; they are written with replacement characters.
  return DocumentWriter(document, target).Write().dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace host
