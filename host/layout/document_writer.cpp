#include "host/layout/document_writer.h"

#include <nlohmann/json.hpp>

#include "host/core/plug_in_data.h"
#include "host/layout/file_names.h"

namespace host {
namespace {

using nlohmann::json;

json Margins(const VXRect& margins) {
  return {{"left", margins.left}, {"top", margins.top}, {"right", margins.right}, {"bottom", margins.bottom}};
}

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
    }
    for (const UID uid : model_.swatches) {
      const auto& swatch = Record<SwatchModel>(uid);
      file["swatches"].push_back({{"uid", uid.value},
                                  {"name", swatch.name},
                                  {"space", JsonNameOf(swatch.space, kColorSpaceNames)},
                                  {"components", swatch.components},
                                  {"spot", swatch.is_spot},
                                  {"builtIn", swatch.is_built_in}});
      if (swatch.gradient != GradientKind::kNone) {
        json& written = file["swatches"].back();
        written["gradient"] = JsonNameOf(swatch.gradient, kGradientNames);
        for (const GradientStop& stop : swatch.stops) {
          written["stops"].push_back({{"at", stop.location}, {"components", stop.components}});
        }
      }
    }
    for (const UID uid : model_.masters) file["masters"].push_back(Spread(uid));
    for (const UID uid : model_.spreads) file["spreads"].push_back(Spread(uid));
    file[PlugInData::kKey] = json::parse(PlugInData::ToJson(document_));
    return file;
  }

 private:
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
    if (look.fill != kInvalidUID) written["fill"] = NameOfSwatch(look.fill);
    if (look.stroke != kInvalidUID) written["stroke"] = NameOfSwatch(look.stroke);
    if (IsPlacedGraphic(item.kind)) written["facts"] = Facts(item.facts);
    if (item.kind == ItemKind::kMedia) {
      written["mediaKind"] = item.media_kind;
      written["legacy"] = item.legacy_media;
    }
    if (item.kind == ItemKind::kEPSText) written["font"] = item.eps_font;
    if (item.link != kInvalidUID) written["link"] = Link(item.link);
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
                    {"fontsUsed", facts.fonts_used},
                    {"fontsIncluded", facts.fonts_included},
                    {"layers", json::array()}};
    for (const PlacedFacts::Layer& layer : facts.layers) {
      written["layers"].push_back(
          {{"visibleInFile", layer.visible_in_file}, {"visibleInDocument", layer.visible_in_document}});
    }
    if (!facts.palette.empty()) written["palette"] = facts.palette;
    written["opi"] = JsonNameOf(facts.opi, kOPINames);
    written["softMask"] = facts.soft_mask;
    for (const PlacedArtwork& element : facts.artwork) {
      switch (element.kind) {
        case PlacedArtwork::Kind::kBeginGroup: written["artwork"].push_back({{"begin", element.group}}); break;
        case PlacedArtwork::Kind::kEndGroup: written["artwork"].push_back({{"end", element.group}}); break;
        case PlacedArtwork::Kind::kMark:
          written["artwork"].push_back(
              {{"box", {element.box.left, element.box.top, element.box.right, element.box.bottom}},
               {"space", JsonNameOf(element.space, kColorSpaceNames)},
               {"components", element.components},
               {"overprint", element.overprint}});
      }
    }
    return written;
  }

  json Link(UID uid) const {
    const auto& link = Record<LinkModel>(uid);
    const auto& resource = Record<LinkResourceModel>(link.resource);
    json written = {{"uid", uid.value},
                    {"resourceUID", link.resource.value},
                    {"path", document_.LinkPathFrom(target_, resource)},
                    {"format", resource.format},
                    {"stored", resource.stored},
                    {"type", link.type}};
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
  return DocumentWriter(document, target).Write().dump(2) + "\n";
}

}  // namespace host
