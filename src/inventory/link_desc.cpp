// One link of the inventory turned into report values: its names, state, kind, colour, resolution and page. The
// values are taken once, when the descriptor is made, and do not follow later edits.
#include <climits>
#include <cmath>

#include "api/inventory.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/text_views.h"
#include "inventory/document_links.h"
#include "inventory/placement.h"

namespace {

using Kind = ILinkDesc::Kind;
using Status = ILinkDesc::Status;

// The codes are single bits: 1, 2, 4 and 8 name colour spaces, and 32 to 4096 count one to eight
// inks. Other codes, such as 0 and 16, give an empty key.
VXString ColorSpaceKey(int32_t code) {
  switch (code) {
    case 1: return "W7BW";
    case 2: return "W7RGB";
    case 4: return "W7CMYK";
    case 8: return "W7Lab";
    default: break;
  }
  static constexpr const char* kInks[] = {"W7OneInk",   "W7TwoInks", "W7ThreeInks", "W7FourInks",
                                          "W7FiveInks", "W7SixInks", "W7SevenInks", "W7EightInks"};
  for (int32_t ink = 0; ink < static_cast<int32_t>(std::size(kInks)); ++ink) {
    // Code 128 is 32 << 2, so it gives kInks[2], W7ThreeInks.
    if (code == (32 << ink)) return kInks[ink];
  }
  return {};
}

bool Holds(const VXString& text, const char* word) { return text.Holds(VXString::FromUtf8(word)); }

// The kind that the words of the format name give to a placed native document.
Kind KindOfNativeFormat(const VXString& format) {
  // The table is searched from the top and the first word found decides, so order matters: a name
  // with both "EPS" and "Image" in it becomes kEPS.
  static constexpr std::pair<const char*, Kind> kWords[] = {
      {"JPEG", Kind::kImage},  {"TIFF", Kind::kImage},      {"Encapsulated", Kind::kEPS},
      {"EPS", Kind::kEPS},     {"Portable", Kind::kPDF},    {"Trelmo", Kind::kNativeDocument},
      {"PNG", Kind::kImage},   {"GIF", Kind::kImage},       {"Bitmap", Kind::kImage},
      {"Image", Kind::kImage}, {"Macintosh", Kind::kImage}, {"Meta", Kind::kMetafile}};
  for (const auto& [word, kind] : kWords) {
    if (Holds(format, word)) return kind;
  }
  // The text words are tried after the whole table. kUnset is not final: ClassifyByKind then
  // settles the kind by whether the item is a story.
  return Holds(format, "Text") || Holds(format, "RTF") ? Kind::kText : Kind::kUnset;
}

// A link enters through InitFromLink, and a stored graphic without a link through
// InitFromEmbeddedItem, which InitFromLink also calls when the link's file is stored in the
// document. Most getters return stored fields, but IsOnVisiblePrintableLayer and HasSpecialOwner
// query the database when called and so need it still open.
class LinkDesc final : public CVXUnknown<ILinkDesc> {
 public:
  using CVXUnknown::CVXUnknown;

  bool InitFromLink(const UIDRef& link_ref) override;
  bool InitFromEmbeddedItem(const UIDRef& item) override;

  VXString GetName() const override { return name_; }
  VXString GetCompleteName() const override { return complete_name_; }
  VXString GetColorTypeText() const override;
  VXString GetColorSpaceText() const override {
    // Append changes the string it is called on, so it works on a copy and format_ stays as it
    // was.
    VXString text = format_;
    return text.Append(VXString(ColorSpaceKey(color_space_)).Translate());
  }
  Kind GetKind() const override { return kind_; }
  Status GetStatus() const override { return status_; }
  bool IsGraphic() const override {
    switch (kind_) {
      case Kind::kImage:
      case Kind::kEPS:
      case Kind::kEPSUnread:
      case Kind::kPDF:
      case Kind::kMetafile:
      case Kind::kNativeDocument: return true;
      default: return false;
    }
  }
  bool NeedsAttention() const override {
    // RGB colour is enough by itself, even when the link is current and its file present.
    return status_ == Status::kOutOfDate || status_ == Status::kMissing || status_ == Status::kInaccessible ||
           profile_ == ProfileStatus::kFileMissing || color_space_ == kRGBCode;
  }
  int32_t GetColorSpaceCode() const override { return color_space_; }
  ProfileStatus GetProfileStatus() const override { return profile_; }
  int32_t GetLayerOverrideCount() const override { return layer_overrides_; }
  TRTime GetLinkTime() const override { return link_time_; }
  TRTime GetFileTime() const override { return file_time_; }
  VXString GetActualPPIText() const override { return actual_ppi_; }
  VXString GetEffectivePPIText() const override { return effective_ppi_; }
  VXString GetLayerOverridesText() const override { return layer_overrides_text_; }
  UID GetPageUID() const override { return page_; }
  bool IsOnPage(const IHostDocument&) const override {
    // page_ alone is not enough: a graphic taken by InitFromEmbeddedItem without a link has an
    // empty link_ and answers false.
    return (link_.GetDataBase() || link_.GetUID() != kInvalidUID) && page_ != kInvalidUID;
  }
  bool IsOnVisiblePrintableLayer() const override {
    // Tests placed_at_, not item_, so a linked story is judged by the layer of its first frame.
    return placed_at_ != kInvalidUID && inventory::IsOnVisiblePrintableLayer(Database(), placed_at_);
  }
  // Hidden text is the one owner that makes a link special: its item lies on no page and is still content.
  bool HasSpecialOwner() const override {
    const IDataBase* database = Database();
    return database && hidden_owner_ != kInvalidUID && database->ClassOf(hidden_owner_) == kHiddenTextClass;
  }
  UIDRef GetLinkRef() const override { return link_; }
  URI GetOriginalURI() const override { return original_uri_; }
  UID GetItemUID() const override { return item_; }
  bool IsSpecialLinkType() const override { return special_link_type_; }
  UID GetTag() const override { return tag_; }
  void SetTag(UID tag) override { tag_ = tag; }

 private:
  static constexpr int32_t kRGBCode = 2;

  // The link's database, or a stored graphic's, which has no link.
  IDataBase* Database() const { return link_.GetDataBase() ? link_.GetDataBase() : item_database_; }
  // Where the item's content lies on the spread: the item, or the frame that shows the start of a linked story.
  void LocateItem(IDataBase* database);
  void InitGraphicData(IDataBase* database);
  void ApplyProfileRule(IDataBase* database, UID object);
  void ComputeImageResolution(IDataBase* database);
  void ClassifyByKind(IDataBase* database, const IFileLink& link);
  // What names a grey image's colour: its bit depth and the inks it prints in.
  void ReadGrayFacts(IDataBase* database);

  UIDRef link_;
  // Set only when link_ has no database, so that Database() still has one to answer with.
  IDataBase* item_database_ = nullptr;
  URI original_uri_;
  UID item_;
  UID placed_at_;
  UID page_;
  UID hidden_owner_;  // The hidden text in which the item is anchored.
  UID tag_;
  VXString name_;
  VXString complete_name_;
  VXString format_;
  Kind kind_ = Kind::kUnset;
  Status status_ = Status::kLinked;
  int32_t color_space_ = 0;
  // Changes only the wording of GetColorTypeText, which picks the key with spots when this is not
  // 0.
  int32_t spot_channels_ = 0;
  ProfileStatus profile_ = ProfileStatus::kNone;
  int32_t layer_overrides_ = 0;
  bool special_link_type_ = false;
  bool one_bit_ = false;
  int32_t tone_inks_ = 0;
  TRTime link_time_;
  TRTime file_time_;
  VXString actual_ppi_;
  VXString effective_ppi_;
  VXString layer_overrides_text_;
};

// Fails only when the reference is no link. A link whose file record is missing still succeeds,
// with empty names and a status that rests on IsCurrent alone. The steps depend on order: the item
// must be found before its graphic data is read, and ClassifyByKind needs the format, the status
// and the kind set so far.
bool LinkDesc::InitFromLink(const UIDRef& link_ref) {
  IDataBase* database = link_ref.GetDataBase();
  const auto link = Query<IFileLink>(link_ref);
  if (!link) return false;
  const auto file = Query<ILinkedFile>(database, link->ResourceUID());
  const auto links = QueryRoot<IDocumentLinks>(database);
  // Set before the calls below: InitFromEmbeddedItem looks at link_ to decide whether to record a
  // database of its own, and ClassifyByKind queries it.
  link_ = link_ref;
  if (file) {
    complete_name_ = VXString(file->FullPath());
    if (const auto conversion = UtilsBoss::QueryUtils<IUriConversion>()) {
      original_uri_ = conversion->UriOf(TRFile(complete_name_.Utf8()));
    }
    name_ = VXString(file->Name());
    format_ = file->FormatName().SetTranslatable(false);
  }
  link_time_ = link->Time();

  constexpr int32_t kNeedsCheck = 2;
  // The recheck must precede the read of resource_state, which asks for the availability again and
  // so sees the fresh answer.
  if (file && links && file->Availability() == kNeedsCheck) links->Recheck(link->ResourceUID());
  const int32_t resource_state = file ? file->Availability() : 0;
  const bool current = link->IsCurrent() != 0;
  // State 0 leaves the choice to the link's own currency, 1 and 3 mean missing, and 4
  // inaccessible. If the state is still 2 after the recheck, no branch applies and status_ keeps
  // its initial kLinked.
  if (resource_state == 0) {
    status_ = current ? Status::kLinked : Status::kOutOfDate;
  } else if (resource_state == 1 || resource_state == 3) {
    status_ = Status::kMissing;
  } else if (resource_state == 4) {
    status_ = Status::kInaccessible;
  }

  item_ = link->OwnerUID();
  // A link without an owner of its own takes that of its outermost link. If that has none either,
  // item_ stays invalid.
  if (item_ == kInvalidUID && link->OutermostLinkUID() != kInvalidUID) {
    const auto outer = Query<IFileLink>(database, link->OutermostLinkUID());
    item_ = outer ? outer->OwnerUID() : kInvalidUID;
  }
  LocateItem(database);

  constexpr int32_t kStoredInDocument = 2;
  const bool stored = file && file->Storage() == kStoredInDocument;
  if (stored) {
    // This replaces the names and the status set above and clears format_, so a stored link
    // reports kEmbedded whatever its file's state. original_uri_ and link_time_ survive, and
    // file_time_ is not filled.
    InitFromEmbeddedItem(UIDRef(database, item_));
  } else {
    InitGraphicData(database);
    // The file's own time, so that the report shows when the file last changed.
    if (file && resource_state == 0) {
      // A time of 0 is what an absent file answers, and seldom what a file has: only then is the file looked for.
      const MFileUtility on_disk{TRFile(complete_name_.Utf8())};
      const uint32_t modified = on_disk.GetModificationDate();
      if (modified != 0 || on_disk.FileExists()) file_time_ = TRTime(modified);
    }
  }
  ClassifyByKind(database, *link);
  ReadGrayFacts(Database());
  if (const auto kinds = UtilsBoss::QueryUtils<ILinkKindTest>()) special_link_type_ = kinds->IsSharedContentLink(*link);
  return true;
}

// Refines the kind that the graphic data or the embedded item left behind. The EPS test runs
// first, so a page marker or a format word found after it can replace its answer; the tests for a
// missing file and for a story fill in only a kind that is still kUnset.
void LinkDesc::ClassifyByKind(IDataBase* database, const IFileLink& link) {
  constexpr int32_t kUnreadEPS = 3;
  if (Query<IEPSFontNames>(database, item_)) {
    if (link.Type() == kUnreadEPS) {
      kind_ = Kind::kEPSUnread;
      // The colour of an EPS whose contents were never read is asked of the link itself, which knows none.
      if (const auto image = Query<IBitmapFacts>(link_)) {
        // Replaces the code that InitGraphicData took from the item; an attribute that cannot be
        // read becomes 0.
        color_space_ = image->Read(IBitmapFacts::Attribute::kColorSpace).value_or(0);
        ApplyProfileRule(database, link_.GetUID());
      }
    } else if (kind_ != Kind::kEmbeddedEPS) {
      // An EPS already marked as embedded keeps that kind, so the report can tell it from a linked
      // one. The PDF branch below does the same.
      kind_ = Kind::kEPS;
    }
  }
  const auto lookup = UtilsBoss::QueryUtils<ILinkLookup>();
  const bool foreign = lookup && lookup->IsForeignFormat(link_);
  if (Query<IPlacedPageMarker>(database, item_)) {
    if (database->ClassOf(item_) == kPlacedNativeDocumentClass) {
      // A foreign format is named by its words: "TIFF" gives kImage. Words that match nothing
      // reset the kind to kUnset, which the end of this method resolves.
      kind_ = foreign ? KindOfNativeFormat(format_) : Kind::kNativeDocument;
    } else if (kind_ != Kind::kEmbeddedPDF) {
      kind_ = Kind::kPDF;
    }
  } else if (Holds(format_, "Meta")) {
    // Format words are asked only of items without a page marker, and here they override a kind
    // set earlier.
    kind_ = Kind::kMetafile;
  } else if (Holds(format_, "Macintosh")) {
    kind_ = Kind::kImage;
  }
  // With the file missing the item may reveal no kind, so the format name is the last hint before
  // the story test. "Encapsulated" is tried before "Image", so a name with both becomes kEPS.
  if (status_ == Status::kMissing && kind_ == Kind::kUnset) {
    if (Holds(format_, "Bitmap") || Holds(format_, "Macintosh") || Holds(format_, "JPEG") || Holds(format_, "GIF")) {
      kind_ = Kind::kImage;
    } else if (Holds(format_, "Encapsulated")) {
      kind_ = Kind::kEPS;
    } else if (Holds(format_, "Image")) {
      kind_ = Kind::kImage;
    }
  }
  // A story placed from a text file is a text link.
  if (kind_ == Kind::kUnset) kind_ = Query<IStoryFormatting>(database, item_) ? Kind::kText : Kind::kImage;
}

void LinkDesc::LocateItem(IDataBase* database) {
  placed_at_ = item_;
  // An item that is a story has no place of its own, so its first frame stands in for it. The page
  // follows from placed_at_, while the hidden owner is sought from the item itself.
  if (const auto story = Query<IStoryFormatting>(database, item_)) placed_at_ = story->FrameUIDAt(0);
  page_ = inventory::GetPageOfItem(database, placed_at_);
  hidden_owner_ = inventory::HiddenTextOwnerOf(database, item_);
}

// Succeeds even for a null database, leaving kind kEmbedded and no page, colour or layer text.
// When InitFromLink calls it, link_ is already set and the link's identity is kept.
bool LinkDesc::InitFromEmbeddedItem(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  if (!link_.GetDataBase()) item_database_ = database;
  item_ = item.GetUID();
  const ClassID item_class = database ? database->ClassOf(item_) : kInvalidClass;
  // Set before InitGraphicData, which turns only a kUnset kind into kImage and so leaves these
  // embedded kinds alone.
  kind_ = item_class == kPlacedPDFClass      ? Kind::kEmbeddedPDF
          : item_class == kPlacedEPSClass    ? Kind::kEmbeddedEPS
          : item_class == kOtherGraphicClass ? Kind::kEmbeddedOther
                                             : Kind::kEmbedded;
  complete_name_ = Translated("W7NotAvail");
  name_ = VXString::FromUtf8("(").Append(Translated("W7Embedded")).Append(")");
  status_ = Status::kEmbedded;
  // GetColorTypeText and GetColorSpaceText put format_ in front of the colour, so an embedded
  // graphic shows the colour by itself.
  format_.clear();
  if (database) {
    LocateItem(database);
    InitGraphicData(database);
  }
  ReadGrayFacts(Database());
  return true;
}

// Read now: a book keeps the descriptor after its document has closed.
void LinkDesc::ReadGrayFacts(IDataBase* database) {
  const auto image = database ? Query<IBitmapFacts>(database, item_) : nullptr;
  const auto tones = database ? Query<IToneInks>(database, item_) : nullptr;
  // A depth that cannot be read counts as 0, so the image is not taken for black and white.
  one_bit_ = image && image->Read(IBitmapFacts::Attribute::kBitsPerChannel).value_or(0) == 1;
  tone_inks_ = tones ? tones->InkCount() : 0;
}

// An image that carries its own profile, or one tagged with a profile whose file is there or gone, or built in.
void LinkDesc::ApplyProfileRule(IDataBase* database, UID object) {
  // The graphic's own profile wins: the assigned one is then not looked at, and a missing file for
  // it is not reported.
  if (const auto graphic = Query<IPlacedGraphic>(database, object); graphic && graphic->HasOwnProfile()) {
    profile_ = ProfileStatus::kBuiltIn;
    return;
  }
  const auto assigned = Query<IAssignedProfile>(database, object);
  const std::optional<IWorkspaceProfiles::Profile> profile = assigned ? assigned->AssignedProfile() : std::nullopt;
  constexpr int32_t kFromFile = 1;
  constexpr int32_t kLastBuiltIn = 8;
  if (profile && profile->kind == kFromFile) {
    // kFileMissing also makes NeedsAttention true.
    profile_ = inventory::GetProfileFile(*profile) ? ProfileStatus::kFilePresent : ProfileStatus::kFileMissing;
  } else if (profile && profile->kind > kFromFile && profile->kind <= kLastBuiltIn) {
    profile_ = ProfileStatus::kBuiltIn;
  }
}

void LinkDesc::InitGraphicData(IDataBase* database) {
  // Bitmap facts take precedence; the vector colour is asked only of an item without them. Its
  // colour code is not read here but in ComputeImageResolution, so color_space_ of a vector
  // graphic is settled after that call.
  if (const auto image = Query<IBitmapFacts>(database, item_)) {
    if (kind_ == Kind::kUnset) kind_ = Kind::kImage;
    color_space_ = image->Read(IBitmapFacts::Attribute::kColorSpace).value_or(0);
    ApplyProfileRule(database, item_);
  } else if (const auto vector = Query<IVectorGraphicColor>(database, item_); vector && vector->HasOwnProfile()) {
    profile_ = ProfileStatus::kBuiltIn;
  }
  ComputeImageResolution(database);
  layer_overrides_ = 0;
  // Stands for graphics that are not layered, so that they differ from a layered one without
  // overrides, which gets W7No.
  layer_overrides_text_ = Translated("W7NA");
  const auto layers = Query<IPlacedLayers>(database, item_);
  const auto image_kind = Query<IImageKind>(database, item_);
  const bool layered =
      (image_kind && image_kind->KindClass() == IImageKind::kLayeredImage) || Query<IPlacedPageMarker>(database, item_);
  if (!layers || !layered) return;
  for (int32_t i = 0; layers->HasLayers() && i < layers->Count(); ++i) {
    // An override is a layer shown in the document but hidden in the file, or the reverse. With
    // five layers of which two differ, the count is 2 and the text is the W7Yes word followed by "
    // (2)".
    if (layers->VisibilityInFile(i) != layers->VisibilityInDocument(i)) ++layer_overrides_;
  }
  layer_overrides_text_ = layer_overrides_ == 0
                              ? Translated("W7No")
                              : Translated("W7Yes").Append(" (").AppendNumber(layer_overrides_).Append(")");
}

// Fills the two resolution texts, and for a vector graphic the colour code and spot count too.
// Resolutions are held as fixed-point numbers with 65536 for one, so 300 ppi is 19660800. An early
// return leaves the texts not yet written empty.
void LinkDesc::ComputeImageResolution(IDataBase* database) {
  if (!database) return;
  int32_t horizontal = 0;
  int32_t vertical = 0;
  constexpr VXReal kFixedOne = 65536;
  if (Query<IBitmapFacts>(database, item_)) {
    const auto measures = UtilsBoss::QueryUtils<IImageMeasures>();
    if (!measures) return;
    if (measures->ReadResolution({database, item_}, horizontal, vertical) != 0) {
      measures->ReadChannels({database, item_}, spot_channels_);
      return;
    }
  } else if (const auto vector = Query<IVectorGraphicColor>(database, item_)) {
    int32_t spots = 0;
    const int32_t code = vector->ColorSpaceCode(spots);
    // Without a colour code the method stops before it touches color_space_, and no resolution is
    // given.
    if (code == 0) return;
    color_space_ = code;
    spot_channels_ = spots;
    VXReal x = 0;
    VXReal y = 0;
    if (vector->Resolution(x, y)) {
      constexpr VXReal kLargest = static_cast<VXReal>(INT32_MAX);
      const auto fixed = [](VXReal ppi) {
        const VXReal value = std::floor(ppi * kFixedOne + 0.5);
        // The range is checked before the cast, because converting a double that does not fit an
        // int32_t is undefined. Values of 32768 ppi and more, and those that are not finite,
        // become 0 and so count as no resolution.
        return std::isfinite(value) && std::abs(value) <= kLargest ? static_cast<int32_t>(value) : 0;
      };
      horizontal = fixed(x);
      vertical = fixed(y);
    }
  }
  if (horizontal == 0 || vertical == 0) return;
  // Rounds to whole ppi: 72.6 becomes 73. The effective figure below is worked out from this
  // rounded value.
  const VXReal actual_x = std::floor(horizontal / kFixedOne + 0.5);
  const VXReal actual_y = std::floor(vertical / kFixedOne + 0.5);
  actual_ppi_ = NumberText(static_cast<int64_t>(actual_x));
  actual_ppi_.Append("x").AppendNumber(static_cast<int64_t>(actual_y));
  const VXMatrix matrix = InnerToPasteboardMatrix({database, item_});
  const VXReal scale_x = matrix.GetXScale();
  const VXReal scale_y = matrix.GetYScale();
  // A graphic scaled to nothing has no effective resolution.
  constexpr VXReal kSmallestScale = 1e-8;
  // actual_ppi_ is already written at this point and stays; the check also keeps the divisions
  // below from a zero scale.
  if (std::abs(scale_x) < kSmallestScale || std::abs(scale_y) < kSmallestScale) return;
  // Shrinking raises the resolution: 300 ppi at a scale of 0.5 gives 600. A mirrored graphic has a
  // negative scale, and -0.5 gives -600 before abs, so it reports 600 as well.
  effective_ppi_ = NumberText(static_cast<int64_t>(std::abs(std::floor(actual_x / scale_x + 0.5))));
  effective_ppi_.Append("x").AppendNumber(static_cast<int64_t>(std::abs(std::floor(actual_y / scale_y + 0.5))));
}

// Gives the format followed by the colour name, worked out at each call from fields stored
// earlier, so it needs no open database.
VXString LinkDesc::GetColorTypeText() const {
  // Process channels with spot channels besides are named as such.
  const auto with_spots = [this](const char* plain, const char* spotted) {
    return VXString(spot_channels_ != 0 ? spotted : plain);
  };
  VXString key;
  switch (color_space_) {
    case 1: {
      static constexpr const char* kToneKeys[] = {"W7Monotone", "W7Duotone", "W7Tritone", "W7Quadtone"};
      // One-bit depth is tested before the tone inks, so such an image is named black and white
      // whatever inks it prints in.
      if (one_bit_) {
        key = "W7BlackAndWhite";
      } else if (tone_inks_ >= 1 && tone_inks_ <= static_cast<int32_t>(std::size(kToneKeys))) {
        // Two inks give kToneKeys[1], W7Duotone. Counts outside 1 to 4 fall through to grey, which
        // also covers an image without tone inks.
        key = kToneKeys[tone_inks_ - 1];
      } else {
        key = with_spots("W7Gray", "W7GrayWithSpot");
      }
      break;
    }
    case 2: key = with_spots("W7RGB", "W7RGBWithSpot"); break;
    case 4: key = with_spots("W7CMYK", "W7CMYKWithSpot"); break;
    case 8: key = with_spots("W7Lab", "W7LABWithSpot"); break;
    // Ink-count codes such as 64 get their key here, and their names do not mention spot channels.
    default: key = ColorSpaceKey(color_space_); break;
  }
  VXString text = format_;
  // A code without a name leaves the format alone, with nothing appended.
  return key.IsNull() ? text : text.Append(key.Translate());
}

const Implementation<LinkDesc> kLinkDescFactory{kLinkDescImpl};

}  // namespace

namespace inventory {

// Makes fresh descriptors in the order of AllLinks. A document without a link list gives an empty
// result, and a link that cannot be read is skipped, so the list may be shorter than the
// document's.
N4Vector<InterfacePtr<ILinkDesc>> CreateLinkDescsForDocument(IHostDocument& document, bool include_hidden) {
  N4Vector<InterfacePtr<ILinkDesc>> list;
  IDataBase* database = GetDataBase(&document);
  const auto links = QueryRoot<IDocumentLinks>(database);
  if (!links) return list;
  for (const UID uid : links->AllLinks()) {
    auto link = CreateObject<ILinkDesc>(kLinkDescClass);
    if (!link || !link->InitFromLink(UIDRef(database, uid))) continue;
    // Without include_hidden, links on hidden or non-printing layers and those in hidden text are
    // left out. So is a link whose item has no place, since IsOnVisiblePrintableLayer is false for
    // it.
    if (!include_hidden && (!link->IsOnVisiblePrintableLayer() || link->HasSpecialOwner())) continue;
    list.push_back(std::move(link));
  }
  return list;
}

}  // namespace inventory
