// Views of the model for the document inventory: spreads, pages and item trees, links and placed files, swatches and
// inks. Each reads the record of its own object at every call, so it follows undo and edits.
#include <algorithm>
#include <cmath>

#include "host/api/errors.h"
#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/layout/document.h"
#include "host/layout/file_names.h"
#include "host/layout/lookups.h"
#include "host/layout/model_object.h"

namespace host {
namespace {

Document* AsDocument(const IDataBase* database) { return dynamic_cast<Document*>(const_cast<IDataBase*>(database)); }

Document* DocumentOf(const IVXUnknown* implementation) { return AsDocument(GetDataBase(implementation)); }

template <class T>
const T* RecordOf(const IVXUnknown* implementation) {
  const auto object = Query<IModelObject>(implementation);
  return object ? object->Record<T>() : nullptr;
}

int32_t CountOf(const std::vector<UID>& list) { return static_cast<int32_t>(list.size()); }

UID ElementAt(const std::vector<UID>& list, int32_t index) {
  return index >= 0 && index < CountOf(list) ? list[index] : kInvalidUID;
}

class SpreadSequence final : public CVXUnknown<ISpreadSequence> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().spreads); }
  UID At(int32_t index) const override { return ElementAt(DocumentOf(this)->Model().spreads, index); }
};

class MasterSpreads final : public CVXUnknown<IMasterSpreads> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().masters); }
  UID At(int32_t index) const override { return ElementAt(DocumentOf(this)->Model().masters, index); }
};

class PageSequence final : public CVXUnknown<IPageSequence> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().pages); }
  int32_t IndexOf(UID page) const override {
    const auto& positions = DocumentOf(this)->Model().page_positions;
    const auto found = positions.find(page);
    return found == positions.end() ? -1 : found->second;
  }
  VXString NameOf(UID page) const override {
    const Document& document = *DocumentOf(this);
    const auto* record = document.Model().store.Find<PageModel>(page);
    return record ? VXString::FromUtf8(PageName(document, *record)) : VXString();
  }
};

// The children of a spread are its spread layers; of a spread layer, its top-level items.
const std::vector<UID>* ChildrenOf(const ModelNode* node) {
  if (!node) return nullptr;
  if (const auto* spread = std::get_if<SpreadModel>(node)) return &spread->layers;
  if (const auto* layer = std::get_if<SpreadLayerModel>(node)) return &layer->items;
  if (const auto* item = std::get_if<ItemModel>(node)) return &item->children;
  return nullptr;
}

class ItemTree final : public CVXUnknown<IItemTree> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t ChildCount() const override {
    const auto* children = Children();
    return children ? CountOf(*children) : 0;
  }
  UID ChildAt(int32_t index) const override {
    const auto* children = Children();
    return children ? ElementAt(*children, index) : kInvalidUID;
  }
  UIDList CollectBelow(VXIID iid) const override {
    IDataBase* database = GetDataBase(this);
    UIDList found(database);
    Document* document = AsDocument(database);
    if (!document) return found;
    std::vector<UID> pending;
    if (const auto* children = Children()) pending.assign(children->rbegin(), children->rend());
    while (!pending.empty()) {
      const UID uid = pending.back();
      pending.pop_back();
      if (database->QueryObject(uid, iid)) found.Append(uid);
      if (const auto* children = ChildrenOf(document->Model().store.FindNode(uid))) {
        pending.insert(pending.end(), children->rbegin(), children->rend());
      }
    }
    return found;
  }

 private:
  const std::vector<UID>* Children() const {
    const auto object = Query<IModelObject>(this);
    return object ? ChildrenOf(object->Node()) : nullptr;
  }
};

// The spread layer that holds the item, or nil.
const SpreadLayerModel* SpreadLayerOf(const Document& document, UID item) {
  const ModelStore& store = document.Model().store;
  for (int depth = 0; depth < 1000; ++depth) {
    if (const auto* record = store.Find<ItemModel>(item)) {
      item = record->parent;
    } else {
      return store.Find<SpreadLayerModel>(item);
    }
  }
  return nullptr;
}

class PageLocator final : public CVXUnknown<IPageLocator> {
 public:
  using CVXUnknown::CVXUnknown;

  UID PageOf(const IDataBase& database, UID uid) const override {
    const Document* document = AsDocument(&database);
    if (!document) return kInvalidUID;
    // What lies on the pasteboard gives its spread, which is no page.
    const UID page = host::PageOf(*document, uid);
    return document->Model().store.Find<PageModel>(page) ? page : kInvalidUID;
  }

  bool IsOnVisiblePrintableLayer(const IDataBase& database, UID uid) const override {
    const Document* document = AsDocument(&database);
    if (!document) return false;
    const ModelStore& store = document->Model().store;
    for (const auto* item = store.Find<ItemModel>(uid); item; item = store.Find<ItemModel>(item->parent)) {
      if (item->hidden || item->appearance.nonprinting) return false;
    }
    const SpreadLayerModel* spread_layer = SpreadLayerOf(*document, uid);
    const LayerModel* layer = spread_layer ? store.Find<LayerModel>(spread_layer->layer) : nullptr;
    return layer && layer->visible && layer->printable;
  }

  bool HasHiddenOrNonPrintingLayers(const IDataBase& database) const override {
    const Document* document = AsDocument(&database);
    if (!document) return false;
    const DocumentModel& model = document->Model();
    return std::ranges::any_of(model.layers, [&model](UID uid) {
      const auto* layer = model.store.Find<LayerModel>(uid);
      return layer && (!layer->visible || !layer->printable);
    });
  }
};

const LinkResourceModel* ResourceOf(const Document& document, UID link_uid) {
  const auto* link = document.Model().store.Find<LinkModel>(link_uid);
  return link ? document.Model().store.Find<LinkResourceModel>(link->resource) : nullptr;
}

class FileLink final : public CVXUnknown<IFileLink> {
 public:
  using CVXUnknown::CVXUnknown;

  UID ResourceUID() const override { return Link().resource; }
  UID OwnerUID() const override { return Link().owner; }
  UID OutermostLinkUID() const override { return Link().outer; }
  int32_t IsCurrent() const override {
    const LinkResourceModel* resource = ResourceOf(*DocumentOf(this), UIDOf(this));
    return resource && resource->modified ? 0 : 1;
  }
  int32_t Type() const override { return Link().type; }
  TRTime Time() const override {
    const LinkResourceModel* resource = ResourceOf(*DocumentOf(this), UIDOf(this));
    return resource && resource->time ? TRTime(*resource->time) : TRTime();
  }

 private:
  const LinkModel& Link() const {
    static const LinkModel kNone;
    const auto* link = RecordOf<LinkModel>(this);
    return link ? *link : kNone;
  }
};

class LinkedFile final : public CVXUnknown<ILinkedFile> {
 public:
  using CVXUnknown::CVXUnknown;

  WideString Name() const override {
    const auto* resource = RecordOf<LinkResourceModel>(this);
    return resource ? WideString(FileUtils::GetFileName(TRFile(resource->path)).Wide()) : WideString();
  }
  WideString FullPath() const override {
    const auto* resource = RecordOf<LinkResourceModel>(this);
    return resource ? WideString(DocumentOf(this)->LinkedFile(*resource).Path()) : WideString();
  }
  VXString FormatName() const override {
    const auto* resource = RecordOf<LinkResourceModel>(this);
    return resource ? VXString::FromUtf8(resource->format) : VXString();
  }
  int32_t Availability() const override {
    const auto* resource = RecordOf<LinkResourceModel>(this);
    return resource && resource->missing ? 1 : 0;
  }
  int32_t Storage() const override {
    const auto* resource = RecordOf<LinkResourceModel>(this);
    return resource && resource->stored ? 2 : 0;
  }
};

class DocumentLinks final : public CVXUnknown<IDocumentLinks> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<UID> AllLinks() const override {
    const DocumentModel& model = DocumentOf(this)->Model();
    N4Vector<UID> all;
    const auto add = [&](const auto& self, UID uid) -> void {
      all.push_back(uid);
      if (const auto* link = model.store.Find<LinkModel>(uid)) {
        for (const UID inner : link->inner) self(self, inner);
      }
    };
    for (const UID uid : model.links) add(add, uid);
    return all;
  }

  N4Vector<UID> LinksOfItem(UID item) const override { return LinksOf(*DocumentOf(this), item); }

  void Recheck(UID resource_uid) override {
    Document& document = *DocumentOf(this);
    if (auto* resource = document.Model().store.Find<LinkResourceModel>(resource_uid)) document.Recheck(*resource);
  }
};

class LinkLookup final : public CVXUnknown<ILinkLookup> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsStored(const UIDRef& item) const override {
    const Document* document = AsDocument(item.GetDataBase());
    if (!document || !item.GetDataBase()->Holds(item.GetUID())) return false;
    const auto* record = document->Model().store.Find<ItemModel>(item.GetUID());
    if (!record) return false;
    UID link = record->link;
    // A frame answers for its placed content.
    if (link == kInvalidUID && record->children.size() == 1) {
      if (const auto* content = document->Model().store.Find<ItemModel>(record->children.front())) {
        link = content->link;
      }
    }
    const LinkResourceModel* resource = link == kInvalidUID ? nullptr : ResourceOf(*document, link);
    return resource && resource->stored;
  }
};

class PlacedGraphic final : public CVXUnknown<IPlacedGraphic> {
 public:
  using CVXUnknown::CVXUnknown;

  bool HasOwnProfile() const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item && item->facts.has_own_profile;
  }
};

class ImageMeasures final : public CVXUnknown<IImageMeasures> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t ReadResolution(const UIDRef& image, int32_t& horizontal, int32_t& vertical) const override {
    const Document* document = AsDocument(image.GetDataBase());
    const auto* item = document ? document->Model().store.Find<ItemModel>(image.GetUID()) : nullptr;
    if (!item || item->kind != ItemKind::kImage) return kFailure;
    constexpr VXReal kFixedOne = 65536;
    constexpr VXReal kLargest = static_cast<VXReal>(INT32_MAX);
    const auto fixed = [](VXReal ppi) {
      const VXReal value = std::floor(ppi * kFixedOne + 0.5);
      return std::isfinite(value) && value >= 0 && value <= kLargest ? static_cast<int32_t>(value) : 0;
    };
    horizontal = fixed(item->facts.ppi_x);
    vertical = fixed(item->facts.ppi_y);
    return kSuccess;
  }
};

class PlacedPageMarker final : public CVXUnknown<IPlacedPageMarker> {
 public:
  using CVXUnknown::CVXUnknown;
};

int32_t ColorSpaceCode(const PlacedFacts& facts) {
  if (facts.tone_inks > 0) return 32 << (facts.tone_inks - 1);
  switch (facts.color_space) {
    case ColorSpace::kGray: return 1;
    case ColorSpace::kRGB: return 2;
    case ColorSpace::kCMYK: return 4;
    case ColorSpace::kLab: return 8;
    case ColorSpace::kNone:
    case ColorSpace::kSpot: break;
  }
  return 0;
}

class BitmapFacts final : public CVXUnknown<IBitmapFacts> {
 public:
  using CVXUnknown::CVXUnknown;

  std::optional<int32_t> Read(Attribute attribute) const override {
    const auto* item = RecordOf<ItemModel>(this);
    if (!item) return std::nullopt;
    switch (attribute) {
      case Attribute::kBitsPerChannel: return item->facts.bits_per_channel;
      case Attribute::kColorSpace: return ColorSpaceCode(item->facts);
    }
    return std::nullopt;
  }
};

bool NameAt(const std::vector<std::string>& names, int32_t index, VXString& name) {
  if (index < 0 || index >= static_cast<int32_t>(names.size())) return false;
  name = VXString::FromUtf8(names[index]);
  return true;
}

class EPSFontNames final : public CVXUnknown<IEPSFontNames> {
 public:
  using CVXUnknown::CVXUnknown;

  bool UsedAt(int32_t index, VXString& name) const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item && NameAt(item->facts.fonts_used, index, name);
  }
  bool IncludedAt(int32_t index, VXString& name) const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item && NameAt(item->facts.fonts_included, index, name);
  }
};

class EPSText final : public CVXUnknown<IEPSText> {
 public:
  using CVXUnknown::CVXUnknown;

  std::optional<VXString> FontRecord() const override {
    const auto* item = RecordOf<ItemModel>(this);
    if (!item || item->eps_font.empty()) return std::nullopt;
    return VXString::FromUtf8(item->eps_font);
  }
};

class PlacedFontNames final : public CVXUnknown<IPlacedFontNames> {
 public:
  using CVXUnknown::CVXUnknown;

  void ListFonts(N4Vector<VXString>& needed, N4Vector<VXString>& included) const override {
    needed.clear();
    included.clear();
    const auto* item = RecordOf<ItemModel>(this);
    if (!item) return;
    if (!item->eps_font.empty()) needed.push_back(VXString::FromUtf8(item->eps_font));
    // Fonts that the file includes are not needed from the system.
    for (const std::string& name : item->facts.fonts_used) {
      if (std::ranges::find(item->facts.fonts_included, name) == item->facts.fonts_included.end()) {
        needed.push_back(VXString::FromUtf8(name));
      }
    }
    for (const std::string& name : item->facts.fonts_included) included.push_back(VXString::FromUtf8(name));
  }
};

UIDRef RefInWorkspace(const IVXUnknown* workspace, const std::vector<UID>& list, int32_t index) {
  const UID uid = ElementAt(list, index);
  return uid == kInvalidUID ? UIDRef() : UIDRef(GetDataBase(workspace), uid);
}

class SwatchTable final : public CVXUnknown<ISwatchTable> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().swatches); }
  UIDRef At(int32_t index) const override { return RefInWorkspace(this, DocumentOf(this)->Model().swatches, index); }
};

class InkTable final : public CVXUnknown<IInkTable> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  int32_t Count() const override { return CountOf(DocumentOf(this)->Model().inks); }
  UIDRef At(int32_t index) const override { return RefInWorkspace(this, DocumentOf(this)->Model().inks, index); }
};

class TransparencyTest final : public CVXUnknown<ITransparencyTest> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  bool UsesTransparency(UID uid) const override {
    const auto* item = DocumentOf(this)->Model().store.Find<ItemModel>(uid);
    if (!item) return false;
    constexpr VXReal kOpaque = 100 - 1e-8;
    const Appearance& look = item->appearance;
    return look.opacity < kOpaque || look.blend_mode != "normal" || look.has_effects ||
           (IsPlacedGraphic(item->kind) && item->facts.has_transparency);
  }
};

class PrintJobSettings final : public CVXUnknown<IPrintJobSettings> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) { return DocumentOf(&boss) != nullptr; }

  VXString PrinterName() const override { return VXString::FromUtf8(Print().printer); }
  VXString PPDName() const override { return VXString::FromUtf8(Print().ppd); }
  int32_t PrintingTo() const override { return Print().destination; }
  int32_t PrinterKind() const override { return Print().printer_kind; }
  int32_t Copies() const override { return Print().copies; }
  bool ReaderSpreads() const override { return Print().reader_spreads; }
  int32_t EvenOdd() const override { return Print().even_odd; }
  int32_t PageRangeCode() const override { return Print().range_mode; }
  VXString PageRange() const override { return VXString::FromUtf8(Print().range_text); }
  int32_t ImageData() const override { return Print().image_data; }
  int32_t Tiling() const override { return Print().tiling; }
  int32_t TilingMode() const override { return Print().tiling_mode; }
  VXReal TilingOverlap() const override { return Print().tiling_overlap; }
  int32_t ScaleCode() const override { return Print().scale_mode; }
  VXReal HorizontalScale() const override { return Print().scale_x; }
  VXReal VerticalScale() const override { return Print().scale_y; }
  int32_t PagePosition() const override { return Print().page_position; }
  int32_t PrintLayers() const override { return Print().layers; }
  bool CropMarks() const override { return Print().crop_marks; }
  bool BleedMarks() const override { return Print().bleed_marks; }
  bool PageInformation() const override { return Print().page_information; }
  bool RegistrationMarks() const override { return Print().registration_marks; }
  bool ColorBars() const override { return Print().color_bars; }
  VXRect Bleed() const override { return Print().bleed.value_or(Setup().bleed); }
  int32_t ColorOutput() const override { return Print().color_output; }
  int32_t Trapping() const override { return Print().trapping; }
  bool OPIReplacement() const override { return Print().replaces_opi_images; }
  VXRect Paper() const override { return Print().paper.value_or(VXRect{0, 0, PageWidth(), PageHeight()}); }
  int32_t Orientation() const override { return Print().orientation; }
  bool Negative() const override { return Print().negative; }
  int32_t Flip() const override { return Print().flip; }
  VXReal PageWidth() const override { return Setup().page_width; }
  VXReal PageHeight() const override { return Setup().page_height; }

 private:
  const PrintSettings& Print() const { return DocumentOf(this)->Model().settings.print; }
  const DocumentSetup& Setup() const { return DocumentOf(this)->Model().setup; }
};

class SwatchLabel final : public CVXUnknown<ISwatchLabel> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString Name() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? VXString::FromUtf8(swatch->name) : VXString();
  }
};

class SwatchColor final : public CVXUnknown<ISwatchColor> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Space() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? static_cast<int32_t>(swatch->space) : 0;
  }
  N4Vector<VXReal> Components() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? swatch->components : N4Vector<VXReal>{};
  }
};

class SwatchInks final : public CVXUnknown<ISwatchInks> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Kind() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch && swatch->is_spot ? 1 : 0;
  }
  N4Vector<UID> Inks() const override {
    const auto* swatch = RecordOf<SwatchModel>(this);
    return swatch ? swatch->inks : N4Vector<UID>{};
  }
};

class PrintingInk final : public CVXUnknown<IPrintingInk> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString Name() const override { return VXString::FromUtf8(Ink().name); }
  VXReal ScreenAngle() const override { return Ink().angle; }
  VXReal ScreenFrequency() const override { return Ink().frequency; }
  bool Prints() const override { return Ink().prints; }
  bool SharesPlate() const override { return Ink().shares_plate; }

 private:
  const InkModel& Ink() const {
    static const InkModel kNone;
    const auto* ink = RecordOf<InkModel>(this);
    return ink ? *ink : kNone;
  }
};

class SwatchQueries final : public CVXUnknown<ISwatchQueries> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<ISwatchTable> QuerySwatches(const IDataBase& database) const override {
    const Document* document = AsDocument(&database);
    return document ? Query<ISwatchTable>(&database, document->WorkspaceUID()) : nullptr;
  }
  bool IsSpot(const UIDRef& swatch) const override {
    const SwatchModel* record = Record(swatch);
    return record && record->is_spot;
  }
  bool IsBuiltIn(const UIDRef& swatch) const override {
    const SwatchModel* record = Record(swatch);
    return record && record->is_built_in;
  }

 private:
  static const SwatchModel* Record(const UIDRef& swatch) {
    const Document* document = AsDocument(swatch.GetDataBase());
    return document ? document->Model().store.Find<SwatchModel>(swatch.GetUID()) : nullptr;
  }
};

class ColorManagementSwitch final : public CVXUnknown<IColorManagementSwitch> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsOff() const override { return !Host::Current().GetSettings().color_management; }
};

}  // namespace
}  // namespace host

VXMatrix InnerToPasteboardMatrix(const UIDRef& object) {
  const host::Document* document = host::AsDocument(object.GetDataBase());
  return document ? host::ToSpread(*document, object.GetUID()) : VXMatrix();
}

namespace host {
namespace {

std::vector<ClassTable::Row> ItemRows() {
  std::vector<ClassTable::Row> rows{
      {kSpreadClass, {Bind<ItemTree>()}},
      {kMasterSpreadClass, {Bind<ItemTree>()}},
      {kSpreadLayerClass, {Bind<ItemTree>()}},
      {kImageClass, {Bind<PlacedGraphic>(), Bind<BitmapFacts>()}},
      {kPlacedPDFClass, {Bind<PlacedGraphic>(), Bind<PlacedPageMarker>(), Bind<PlacedFontNames>()}},
      {kPlacedNativeDocumentClass, {Bind<PlacedGraphic>(), Bind<PlacedPageMarker>(), Bind<PlacedFontNames>()}},
      {kPlacedEPSClass, {Bind<PlacedGraphic>(), Bind<EPSFontNames>(), Bind<PlacedFontNames>()}},
      {kOtherGraphicClass, {Bind<PlacedGraphic>()}},
      {kEPSTextClass, {Bind<EPSText>(), Bind<PlacedFontNames>()}},
  };
  for (int kind = 0; kind <= static_cast<int>(ItemKind::kParcel); ++kind) {
    rows.push_back({ClassOfKind(static_cast<ItemKind>(kind)), {Bind<ItemTree>()}});
  }
  return rows;
}

const ClassTable kInventoryViewClasses{
    {kDocumentClass, {Bind<SpreadSequence>(), Bind<MasterSpreads>(), Bind<PageSequence>(), Bind<DocumentLinks>()}},
    {kDocWorkspaceClass, {Bind<SwatchTable>(), Bind<InkTable>(), Bind<TransparencyTest>(), Bind<PrintJobSettings>()}},
    {kLinkClass, {Bind<FileLink>()}},
    {kLinkResourceClass, {Bind<LinkedFile>()}},
    {kSwatchClass, {Bind<SwatchLabel>(), Bind<SwatchColor>(), Bind<SwatchInks>()}},
    {kInkClass, {Bind<PrintingInk>()}},
    {kUtilsClass,
     {Bind<PageLocator>(), Bind<LinkLookup>(), Bind<ImageMeasures>(), Bind<SwatchQueries>(),
      Bind<ColorManagementSwitch>()}},
};

const ClassTable kInventoryItemClasses(ItemRows());

}  // namespace
}  // namespace host
