// The inventory of one document and the pass that fills it: spreads and their placed graphics, links, the fonts that
// placed graphics and EPS text name, and the document's spot swatches.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "api/inventory.h"
#include "host/api/alerts.h"
#include "host/api/characters.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/text_views.h"
#include "inventory/font_record.h"
#include "inventory/placement.h"

namespace {

// A list of UIDs in the order found, with an index for the membership tests that the pass makes per item.
class UIDIndex {
 public:
  // Replaces the list but leaves the index alone, so it belongs before the first Append, as in the
  // constructor of PreflightData.
  void Bind(IDataBase* database) { list_ = UIDList(database); }
  bool Holds(UID uid) const { return index_.contains(uid); }
  // Adds without looking for a duplicate. A caller that needs each UID once asks Holds first, as
  // AddLink and CollectInks do.
  void Append(UID uid) {
    list_.Append(uid);
    index_.insert(uid);
  }
  void Clear() {
    list_.Clear();
    index_.clear();
  }
  const UIDList& List() const { return list_; }

 private:
  UIDList list_;
  std::unordered_set<UID> index_;
};

// Holds the result of one pass over a document. PreflightDocument resets everything and then runs
// the traversals, which add font records, links and inks, raise the counts and clear the three OK
// flags; no traversal sets a flag back to true. The getters only read what the last pass left.
// Font records are owned by fonts_, while the two maps hold plain pointers into them for fast
// searches, so records and maps must be cleared together.
class PreflightData final : public CVXUnknown<IPreflightData> {
 public:
  explicit PreflightData(IBossIdentity* boss) : CVXUnknown(boss) {
    IDataBase* database = GetDataBase(this);
    links_.Bind(database);
    stored_items_.Bind(database);
    inks_.Bind(database);
  }

  // The OK flags start as true because the traversals can only clear them. cancelled_ is not
  // touched here; PreflightDocument resets it itself before a pass.
  void ResetPreflightData() override {
    preflighted_ = false;
    fonts_.clear();
    ClearFontIndex();
    font_counts_ = {};
    links_.Clear();
    stored_items_.Clear();
    inks_.Clear();
    ink_use_.clear();
    fonts_ok_ = links_ok_ = colors_ok_ = true;
    links_missing_ = links_out_of_date_ = links_inaccessible_ = 0;
    duplicate_spots_ = 0;
    source_profiles_ = SourceProfiles::kPresent;
  }

  // Drops the records alone: font_counts_ and fonts_ok_ keep their values, so the totals can still
  // be read when GetFontCount has gone to 0. The index goes with the records, since its pointers
  // would otherwise dangle.
  void ClearFontRecords() override {
    fonts_.clear();
    ClearFontIndex();
  }

  void PreflightDocument() override;

  bool IsPreflighted() const override { return preflighted_; }
  void MarkPreflighted() override { preflighted_ = true; }
  bool AreFontsOK() const override { return fonts_ok_; }
  bool AreLinksOK() const override { return links_ok_; }
  bool AreColorsOK() const override { return colors_ok_; }
  const FontCounts& GetFontCounts() const override { return font_counts_; }

  int32_t GetFontCount() const override { return static_cast<int32_t>(fonts_.size()); }
  // The pointer belongs to this object and is good until the records are cleared by a reset, a new
  // pass or ClearFontRecords. An index out of range gives null.
  const FontDesc* GetFontRecord(int32_t index) const override {
    return index >= 0 && index < GetFontCount() ? fonts_[index].get() : nullptr;
  }
  int32_t GetLinkCount() const override { return links_.List().Count(); }
  UIDRef GetLinkUIDRef(int32_t index) const override { return RefAt(links_.List(), index); }
  int32_t GetInkCount() const override { return inks_.List().Count(); }
  UIDRef GetInkUIDRef(int32_t index) const override { return RefAt(inks_.List(), index); }
  // 1 is an ink that is also drawn by visible content, 0 one that only the full drawing finds, and
  // 2 the answer for an index out of range.
  int32_t GetInkUsage(int32_t index) const override {
    return index >= 0 && index < static_cast<int32_t>(ink_use_.size()) ? ink_use_[index] : 2;
  }
  int32_t GetDuplicateSpotCount() const override { return duplicate_spots_; }
  SourceProfiles GetSourceProfileState() const override { return source_profiles_; }

 private:
  static UIDRef RefAt(const UIDList& list, int32_t index) {
    return index >= 0 && index < list.Count() ? list.RefAt(index) : UIDRef();
  }

  IDataBase* Database() const { return GetDataBase(this); }
  VXString DocumentName() const {
    const auto document = Query<IHostDocument>(this);
    return document ? document->Name() : VXString();
  }

  // Each record has its own allocation, so the reference returned stays good when fonts_ grows.
  // AddFontUse relies on this: it keeps a composite's record in hand while its components are
  // added. The caller must fill the record before the next search, because that search indexes it
  // by its name and family.
  FontDesc& NewFontRecord(UID item) {
    auto& record = *fonts_.emplace_back(std::make_unique<FontDesc>());
    record.first_use_item = item;
    record.first_use_document_name = DocumentName();
    return record;
  }
  // A later use on a visible, printing layer becomes the record's first use, so that a font used there is kept
  // when hidden content is left out.
  void MoveFirstUseIfVisible(FontDesc& record, UID item) const {
    // Once the first use is visible it stays where it is, so the record ends up with the earliest
    // visible use found, or with the very first use when none is visible.
    if (!record.IsFirstUseVisible() && inventory::IsOnVisiblePrintableLayer(Database(), item)) {
      record.first_use_item = item;
    }
  }
  // The first record, in the order made, of that name and matching status.
  FontDesc* FindByName(const VXString& name, FontStatus status) {
    CatchUpFontIndex();
    const auto found = by_name_.find(name);
    if (found == by_name_.end()) return nullptr;
    // One name can have several records that differ in status, for instance one missing and one
    // included in a placed PDF, so the status has to be compared too.
    for (FontDesc* record : found->second) {
      if (record->MatchesNameAndStatus(name, status)) return record;
    }
    return nullptr;
  }
  FontDesc* FindByFamilyAndStyle(const VXString& family, const VXString& style) {
    CatchUpFontIndex();
    // Two plain style names name one style, so records are found by the family and told apart by the style.
    const auto found = by_family_.find(family);
    if (found == by_family_.end()) return nullptr;
    for (FontDesc* record : found->second) {
      if (record->MatchesFamilyAndStyle(family, style)) return record;
    }
    return nullptr;
  }
  // Records are filled right after they are made, so the index takes them in at the next search.
  void CatchUpFontIndex() {
    // With five records and indexed_fonts_ at 3, this takes in records 3 and 4 and stops at 5. A
    // record is entered once, under the name and family it has at that moment; changing either
    // later would make it impossible to find. A record without a family goes into the name map
    // only.
    for (; indexed_fonts_ < fonts_.size(); ++indexed_fonts_) {
      FontDesc* record = fonts_[indexed_fonts_].get();
      by_name_[record->name].push_back(record);
      if (!record->family_name.IsNull()) {
        by_family_[record->family_name].push_back(record);
      }
    }
  }
  void ClearFontIndex() {
    by_name_.clear();
    by_family_.clear();
    // Must return to 0 with the maps, or the records made next would be taken as indexed already
    // and never be found.
    indexed_fonts_ = 0;
  }

  void AddFontUse(const VXString& family, const VXString& style, UID item);
  void AddCompositeComponents(FontDesc& composite, UID item);
  void MoveComponentsIfVisible(const FontDesc& composite, UID item);
  void AddNamedFont(const VXString& name, UID item, bool availability_test);
  void AddEmbeddedFontName(const VXString& name, UID item);

  // A cancel is remembered: once one bar reports it, every later call answers true, whichever bar
  // it is given. This is how a cancel seen in an inner loop with its own bar also stops the outer
  // steps.
  bool Cancelled(const ProgressBar& bar) {
    cancelled_ = cancelled_ || bar.CancelRequested();
    return cancelled_;
  }

  void TraverseSpreads(const IHostDocument& document, const ProgressBar& parent);
  void TraverseSpread(UID spread);
  void InventoryGraphicItem(UID item);
  void InventoryStoredPlacedFile(UID item, ClassID item_class);
  void InventoryFontNameItem(UID item);
  void TraverseLinks(const ProgressBar& parent);
  void AddLink(IDocumentLinks& links, UID link_uid);
  void CheckLinkProfile(UID item);
  void PreflightEPSFonts(UID item);
  void PreflightPlacedFileFontLists(UID item);
  void PreflightPDFFonts(UID item);
  void AddPDFFont(const IPDFFontAccess& access, UID item, int32_t font);
  void CollectStoredLinkItems();
  void TraverseStoryFonts();
  void TraverseStoryOwnedItems(const UIDRef& story);
  void TraverseStoryRuns(const UIDRef& story);
  void AddRunFonts(const UIDRef& story, int32_t index, const IStoryFormatting::TextChunk& chunk);
  void PreflightColorManagement();
  void CollectInks();
  void CollectSwatches();
  void CheckSourceProfiles();

  bool preflighted_ = false;
  bool cancelled_ = false;
  bool fonts_ok_ = true;
  bool links_ok_ = true;
  bool colors_ok_ = true;
  std::vector<std::unique_ptr<FontDesc>> fonts_;
  std::unordered_map<VXString, std::vector<FontDesc*>> by_name_;
  std::unordered_map<VXString, std::vector<FontDesc*>> by_family_;
  size_t indexed_fonts_ = 0;
  FontCounts font_counts_;
  UIDIndex links_;
  int32_t links_missing_ = 0;
  int32_t links_out_of_date_ = 0;
  int32_t links_inaccessible_ = 0;
  UIDIndex stored_items_;
  UIDIndex inks_;
  // Runs in step with inks_: entry i tells the use of ink i, so the two must be added to together.
  std::vector<int32_t> ink_use_;
  int32_t duplicate_spots_ = 0;
  SourceProfiles source_profiles_ = SourceProfiles::kPresent;
};

// The common way in for a font known by family and style, whether it comes from text, a table, a
// placed file or a composite font. A font met before adds no record and no count; only its first
// use may move. A new one is filled from the host and then counted once, by its status and
// properties. A null family is ignored, since such a record could not be found again by family.
void PreflightData::AddFontUse(const VXString& family, const VXString& style, UID item) {
  if (family.IsNull()) return;
  if (FontDesc* record = FindByFamilyAndStyle(family, style)) {
    MoveFirstUseIfVisible(*record, item);
    // The components were recorded with the composite font's first use, so they move with it.
    if (record->type == FontType::kComposite) MoveComponentsIfVisible(*record, item);
    return;
  }
  FontDesc& record = NewFontRecord(item);
  inventory::FillFromFont(record, UIDRef(Database(), kInvalidUID), family, style);
  ++font_counts_.total;
  if (record.IsMissing()) {
    ++font_counts_.missing;
    fonts_ok_ = false;
  }
  if (record.status == FontStatus::kIncomplete) {
    ++font_counts_.incomplete;
    fonts_ok_ = false;
  }
  // Missing files and a font that may not be embedded are counted but leave fonts_ok_ as it is;
  // only a missing or incomplete font clears it.
  if (record.has_missing_files) ++font_counts_.with_missing_files;
  if (!record.embeddable) ++font_counts_.protected_fonts;
  // Comes last, when the record is filled and counted, so the components follow their composite
  // font in the list and a search during the expansion already finds it.
  if (record.type == FontType::kComposite) AddCompositeComponents(record, item);
}

// Repeats for a later use what AddCompositeComponents did for the first. It creates nothing:
// components are looked up, and one without a record is passed over. Each component is judged on
// its own, because it may have got a visible first use from other text already.
void PreflightData::MoveComponentsIfVisible(const FontDesc& composite, UID item) {
  const auto document = Query<IHostDocument>(this);
  if (!document) return;
  for (const auto& font : inventory::CompositeFontsNamed(*document, composite.name)) {
    for (int32_t i = 0; i < font->ComponentCount(); ++i) {
      const IFontMix::Component component = font->ComponentAt(i);
      FontDesc* part = FindByFamilyAndStyle(component.family, component.style);
      if (!part) continue;
      MoveFirstUseIfVisible(*part, item);
      if (part->type == FontType::kComposite) MoveComponentsIfVisible(*part, item);
    }
  }
}

// Records the components of a composite font after it, with its first use; a component that is itself composite is
// expanded in turn.
void PreflightData::AddCompositeComponents(FontDesc& composite, UID item) {
  const auto document = Query<IHostDocument>(this);
  if (!document) return;
  const VXString name = composite.name;
  for (const auto& font : inventory::CompositeFontsNamed(*document, name)) {
    VXString text;
    for (int32_t i = 0; i < font->ComponentCount(); ++i) {
      const IFontMix::Component component = font->ComponentAt(i);
      // Two components, Alpha Regular and Beta Bold, give "Alpha Regular,Beta Bold". If several
      // composite fonts answer to the name, the text of the last one stays, while the components
      // of all are recorded.
      text.Append(component.family).Append(" ").Append(component.style);
      if (i + 1 < font->ComponentCount()) text.Append(",");
      AddFontUse(component.family, component.style, item);
    }
    composite.components_text = text;
  }
}

// Takes a font known only by name, from a placed file or from EPS text. With availability_test, a
// font that the host does not have is missing at once. Otherwise a known family sends it to
// AddFontUse, and only a name without a family is searched for and recorded here by name.
void PreflightData::AddNamedFont(const VXString& name, UID item, bool availability_test) {
  const inventory::HostFontFacts font = inventory::LookUpFont(Database(), name);
  const bool missing = availability_test && !font.available;
  // A font of a known family is a use like any in the text, so that both come to one record.
  if (!missing && !font.family.IsNull()) {
    AddFontUse(font.family, font.style, item);
    return;
  }
  const FontStatus searched = missing ? FontStatus::kMissing : FontStatus::kOK;
  // The host may know the font under a name of its own; a record made under that name must be found again.
  FontDesc* found = FindByName(name, searched);
  // The second search is made only when the host's name is there and differs, as the first has
  // already covered the same name.
  if (!found && !font.name.IsNull() && font.name != name) found = FindByName(font.name, searched);
  if (found) {
    MoveFirstUseIfVisible(*found, item);
    return;
  }
  FontDesc& record = NewFontRecord(item);
  inventory::FillFromFontName(record, UIDRef(Database(), kInvalidUID), name);
  ++font_counts_.total;
  // A font named without the availability test is still missing when the host has no such font; the count must say
  // what the list shows.
  if (missing || record.IsMissing()) {
    ++font_counts_.missing;
    fonts_ok_ = false;
    return;
  }
  if (record.status == FontStatus::kIncomplete) {
    ++font_counts_.incomplete;
    fonts_ok_ = false;
  }
  if (record.has_missing_files) ++font_counts_.with_missing_files;
}

// A font that a placed file carries with it is recorded once per name, whether an EPS or a PDF
// brought it first. It is counted as embedded and leaves fonts_ok_ alone, since the host need not
// have it.
void PreflightData::AddEmbeddedFontName(const VXString& name, UID item) {
  if (FindByName(name, FontStatus::kInPlacedEPS) || FindByName(name, FontStatus::kInPlacedPDF)) return;
  FontDesc& record = NewFontRecord(item);
  inventory::FillAsIncludedFont(record, UIDRef(Database(), kInvalidUID), name);
  ++font_counts_.total;
  ++font_counts_.embedded;
}

// Runs the whole pass: reset, composition of the text, spreads, links, stored items, story fonts
// and last the colours. The order decides which use of a font is recorded first and which graphics
// the story step finds already stored. On a cancel the global error code is set and preflighted_
// stays false, though what was gathered until then remains readable.
void PreflightData::PreflightDocument() {
  ResetPreflightData();
  cancelled_ = false;
  const auto document = Query<IHostDocument>(this);
  if (!document) return;
  // The frame of each text run, and so whether its fonts lie on a visible layer, is known only once the text is
  // composed; a document that has just opened has not been yet.
  if (const auto roster = QueryRoot<IStoryRoster>(Database()); roster && roster->HasPendingComposition()) {
    if (const auto typesetter = Query<IDocumentTypesetter>(roster)) typesetter->ComposeNow();
  }
  TaskProgressBar bar("W7PreflightDocument", 4);
  bar.DoTask("W7TraversingSpreadsEmbedded");
  TraverseSpreads(*document, bar);
  bar.DoTask("W7TraversingLinks");
  if (!Cancelled(bar)) TraverseLinks(bar);
  CollectStoredLinkItems();
  bar.DoTask("W7TraversingStoryListFonts");
  if (!Cancelled(bar)) TraverseStoryFonts();
  bar.DoTask("W7PreflightingCMS");
  if (!Cancelled(bar)) PreflightColorManagement();
  // Asked once more after the last step, because a cancel during the colour step must also keep
  // the document from being marked as preflighted.
  if (Cancelled(bar)) {
    ErrorUtils::VXSetGlobalErrorCode(kCancel);
  } else {
    preflighted_ = true;
  }
}

// Spreads first, then master spreads, which are inventoried alike.
N4Vector<UID> AllSpreads(const IHostDocument& document) {
  N4Vector<UID> spreads;
  if (const auto sequence = Query<ISpreadSequence>(document)) {
    for (int32_t i = 0; i < sequence->Count(); ++i) spreads.push_back(sequence->At(i));
  } else {
    // Without a spread sequence the masters are not asked for either, and the callers walk an
    // empty list.
    return spreads;
  }
  if (const auto masters = Query<IMasterSpreads>(document)) {
    for (int32_t i = 0; i < masters->Count(); ++i) spreads.push_back(masters->At(i));
  }
  return spreads;
}

void PreflightData::TraverseSpreads(const IHostDocument& document, const ProgressBar&) {
  const N4Vector<UID> spreads = AllSpreads(document);
  TaskProgressBar bar("W7TraversingSpreadsEmbedded", static_cast<int32_t>(spreads.size()));
  for (const UID spread : spreads) {
    bar.DoTask("W7TraversingSpreadsEmbedded");
    // Leaving here ends only this loop. The cancel is kept in cancelled_, so PreflightDocument
    // skips the traversals that follow.
    if (Cancelled(bar)) return;
    TraverseSpread(spread);
  }
}

// The spread's direct children are its layers, and each is searched twice: for placed graphics,
// whose colour space and storage matter, and then for all items, of which only stored EPS and PDF
// files and EPS text are of interest for their fonts.
void PreflightData::TraverseSpread(UID spread) {
  IDataBase* database = Database();
  const auto tree = Query<IItemTree>(database, spread);
  if (!tree) return;
  for (int32_t i = 0; i < tree->Count(); ++i) {
    const auto layer = tree->QueryAt(i);
    if (!layer) continue;
    for (const UID item : layer->CollectBelow(IPlacedGraphic::kIID)) InventoryGraphicItem(item);
    for (const UID item : layer->CollectBelow(IItemTree::kIID)) {
      const ClassID item_class = database->ClassOf(item);
      if (item_class == kPlacedEPSClass || item_class == kPlacedPDFClass) {
        InventoryStoredPlacedFile(item, item_class);
      } else if (item_class == kEPSTextClass) {
        InventoryFontNameItem(item);
      }
    }
  }
}

// Reached from spreads and from inlines in stories. An item already held as stored is skipped, so
// it is appended only once here. Only bitmaps on a page or in hidden text count; those stored in
// the document are noted, and an RGB or Lab one clears links_ok_ whether it is linked or stored.
void PreflightData::InventoryGraphicItem(UID item) {
  IDataBase* database = Database();
  if (stored_items_.Holds(item)) return;
  const auto image = Query<IBitmapFacts>(database, item);
  if (!image || !inventory::IsOnPageOrInHiddenText(database, item)) return;
  if (inventory::IsItemLinkEmbedded({database, item})) stored_items_.Append(item);
  constexpr int32_t kRGB = 2;
  constexpr int32_t kLab = 8;
  // An image that tells no colour space reads as 0 and so raises no objection.
  const int32_t space = image->Read(IBitmapFacts::Attribute::kColorSpace).value_or(0);
  if (space == kRGB || space == kLab) links_ok_ = false;
}

// Handles only files whose content is stored in the document. The fonts of linked files are read
// in TraverseLinks, by way of their link.
void PreflightData::InventoryStoredPlacedFile(UID item, ClassID item_class) {
  IDataBase* database = Database();
  if (!inventory::IsOnPageOrInHiddenText(database, item) || !inventory::IsItemLinkEmbedded({database, item})) return;
  stored_items_.Append(item);
  if (item_class == kPlacedEPSClass) {
    PreflightEPSFonts(item);
  } else {
    PreflightPDFFonts(item);
  }
}

void PreflightData::InventoryFontNameItem(UID item) {
  const auto text = Query<IEPSText>(Database(), item);
  // The availability test is off here, so a font that the host lacks is not declared missing up
  // front; AddNamedFont finds out from the record once it is filled.
  if (const std::optional<VXString> name = text ? text->FontRecord() : std::nullopt) AddNamedFont(*name, item, false);
}

// Sorts the file's fonts by two lists. With A and B used and B and C included, A must come from
// the host and goes to AddNamedFont, B is embedded, and C, included but not used, is added as
// embedded after them.
void PreflightData::PreflightEPSFonts(UID item) {
  const auto names = Query<IEPSFontNames>(Database(), item);
  if (!names) return;
  std::vector<VXString> used;
  std::vector<VXString> included;
  VXString name;
  // No count is offered, so the index runs until the host answers false. The two loops share name,
  // which is copied into the list before the next call overwrites it.
  for (int32_t i = 0; names->UsedAt(i, name); ++i) used.push_back(name);
  for (int32_t i = 0; names->IncludedAt(i, name); ++i) included.push_back(name);
  // The sets serve the membership tests only. The vectors are kept for the walk, so that records
  // are made in the file's own order.
  const std::unordered_set<VXString> included_set(included.begin(), included.end());
  const std::unordered_set<VXString> used_set(used.begin(), used.end());
  for (const VXString& font : used) {
    if (included_set.contains(font)) {
      AddEmbeddedFontName(font, item);
    } else {
      AddNamedFont(font, item, true);
    }
  }
  for (const VXString& font : included) {
    if (!used_set.contains(font)) AddEmbeddedFontName(font, item);
  }
}

// For a placed native document: the fonts it needs are tested against the host, the ones it
// includes are recorded as embedded. A font on both lists goes through both.
void PreflightData::PreflightPlacedFileFontLists(UID item) {
  const auto lists = Query<IPlacedFontNames>(Database(), item);
  if (!lists) return;
  N4Vector<VXString> needed;
  N4Vector<VXString> included;
  lists->ListFonts(needed, included);
  for (const VXString& font : needed) AddNamedFont(font, item, true);
  for (const VXString& font : included) AddEmbeddedFontName(font, item);
}

void PreflightData::PreflightPDFFonts(UID item) {
  const auto access = UtilsBoss::QueryUtils<IPDFFontAccess>();
  if (!access) return;
  access->ForEachFont({Database(), item}, [&](int32_t font) {
    AddPDFFont(*access, item, font);
    return true;
  });
}

// An included font is recorded as embedded without asking the host. Any other is looked up there:
// a known family leads to AddFontUse, so that it shares the record of the same font in text; the
// rest are searched for and recorded by name, as available or missing.
void PreflightData::AddPDFFont(const IPDFFontAccess& access, UID item, int32_t font) {
  const UIDRef pdf(Database(), item);
  const std::optional<IPDFFontAccess::FontFacts> facts = access.Describe(pdf, font);
  if (!facts) return;
  // The texts come from the placed file and may be of any length, so they stay strings throughout.
  const VXString name = inventory::NormalizePDFFontName(facts->name, facts->style);
  const UIDRef document(Database(), kInvalidUID);
  if (access.IsIncluded(pdf, font)) {
    // The same test as in AddEmbeddedFontName, so a font included in an EPS and in a PDF gets one
    // record. It is repeated here because the record is filled differently, with the PDF's
    // subtype.
    if (FindByName(name, FontStatus::kInPlacedEPS) || FindByName(name, FontStatus::kInPlacedPDF)) return;
    inventory::FillAsIncludedPDFFont(NewFontRecord(item), document, name, facts->subtype);
    ++font_counts_.total;
    ++font_counts_.embedded;
    return;
  }
  inventory::HostFontFacts host_font = inventory::LookUpFont(Database(), name);
  // A TrueType or Type 1 font of a PDF may be known to the host under the other name that the file gives it.
  if (!host_font.available && (facts->subtype == "TrueType" || facts->subtype == "Type1")) {
    if (const std::optional<std::string> alternate = access.AlternateName(pdf, font)) {
      host_font = inventory::LookUpFontByAlternateName(Database(), VXString::FromUtf8(*alternate));
      // The failed lookup replaced host_font, so the PDF's own name is put back. The comparison
      // further down then sees equal names and makes no second search.
      if (!host_font.available) host_font.name = name;
    }
  }
  if (host_font.available && !host_font.family.IsNull()) {
    AddFontUse(host_font.family, host_font.style, item);
    return;
  }
  // Available fonts without a family get here too, so the status searched for keeps a record of an
  // available font apart from a missing one of the same name.
  const FontStatus searched = host_font.available ? FontStatus::kOK : FontStatus::kMissing;
  FontDesc* found = FindByName(name, searched);
  if (!found && host_font.name != name) found = FindByName(host_font.name, searched);
  if (found) {
    MoveFirstUseIfVisible(*found, item);
    return;
  }
  inventory::FillFromPDFFont(NewFontRecord(item), document, host_font.available ? host_font.name : name,
                             facts->subtype);
  ++font_counts_.total;
  if (!host_font.available) {
    ++font_counts_.missing;
    fonts_ok_ = false;
  }
}

// Takes in the links whose item is on a page or in hidden text; the others are neither listed nor
// checked. For each one taken in, the link's state, the item's profile and the fonts of the placed
// file are examined.
void PreflightData::TraverseLinks(const ProgressBar&) {
  IDataBase* database = Database();
  const auto links = QueryRoot<IDocumentLinks>(database);
  if (!links) return;
  const N4Vector<UID> all = links->AllLinks();
  TaskProgressBar bar("W7TraversingLinks", static_cast<int32_t>(all.size()));
  for (const UID link_uid : all) {
    bar.DoTask("W7TraversingLinks");
    if (Cancelled(bar)) return;
    const auto link = Query<IFileLink>(database, link_uid);
    if (!link) continue;
    UID item = link->OwnerUID();
    // A link without an owner of its own, but with an outermost link, is placed by that link's
    // owner. If this gives no item either, the page test below drops the link.
    if (item == kInvalidUID && link->OutermostLinkUID() != kInvalidUID) {
      const auto outer = Query<IFileLink>(database, link->OutermostLinkUID());
      item = outer ? outer->OwnerUID() : kInvalidUID;
    }
    if (!inventory::IsOnPageOrInHiddenText(database, item)) continue;
    AddLink(*links, link_uid);
    CheckLinkProfile(item);
    constexpr int32_t kUnreadEPS = 3;
    // EPS fonts are read on their own test, apart from the page marker below it. Fonts already
    // recorded while the spreads were walked are found again by name, so a file seen in both steps
    // is not counted twice.
    if (Query<IEPSFontNames>(database, item) && link->Type() != kUnreadEPS) PreflightEPSFonts(item);
    // Among placed pages, a native document hands over its font names as two lists, while the
    // fonts of any other are read as those of a PDF.
    if (Query<IPlacedPageMarker>(database, item)) {
      if (database->ClassOf(item) == kPlacedNativeDocumentClass) {
        PreflightPlacedFileFontLists(item);
      } else {
        PreflightPDFFonts(item);
      }
    }
  }
}

// Appends the link once and adds it to at most one of the three counts. A link without a file
// record is not listed at all. One in good order is listed and changes nothing else.
void PreflightData::AddLink(IDocumentLinks& links, UID link_uid) {
  if (links_.Holds(link_uid)) return;
  IDataBase* database = Database();
  const auto link = Query<IFileLink>(database, link_uid);
  const auto file = link ? Query<ILinkedFile>(database, link->ResourceUID()) : nullptr;
  if (!file) return;
  constexpr int32_t kNeedsCheck = 2;
  if (file->Availability() == kNeedsCheck) links.Recheck(link->ResourceUID());
  // Read again on purpose: Recheck may have changed it, and the tests below must use the new
  // state.
  const int32_t resource_state = file->Availability();
  // A link can be out of date only while its file is there. State 0 with a link that is not
  // current raises links_out_of_date_; states 1 and 3 count as missing and 4 as inaccessible. Any
  // other state leaves the counts and links_ok_ alone.
  if (resource_state == 0 && link->IsCurrent() == 0) {
    ++links_out_of_date_;
    links_ok_ = false;
  } else if (resource_state == 1 || resource_state == 3) {
    ++links_missing_;
    links_ok_ = false;
  } else if (resource_state == 4) {
    ++links_inaccessible_;
    links_ok_ = false;
  }
  links_.Append(link_uid);
}

// An image tagged with a profile read from a file that is gone cannot be separated as it was meant to be.
void PreflightData::CheckLinkProfile(UID item) {
  const auto assigned = Query<IAssignedProfile>(Database(), item);
  const std::optional<IWorkspaceProfiles::Profile> profile = assigned ? assigned->AssignedProfile() : std::nullopt;
  constexpr int32_t kFromFile = 1;
  // The kind is tested before the file, since GetProfileFile also answers none for a profile that
  // was not read from a file, and such a profile is no fault of the link.
  if (profile && profile->kind == kFromFile && !inventory::GetProfileFile(*profile)) links_ok_ = false;
}

// Walks the same layers as TraverseSpreads but asks neither for a bitmap nor for a page, so stored
// graphics of other kinds and those on the pasteboard are noted too. It comes before the story
// step, where InventoryGraphicItem skips what is noted here.
void PreflightData::CollectStoredLinkItems() {
  IDataBase* database = Database();
  const auto document = Query<IHostDocument>(this);
  if (!document) return;
  for (const UID spread : AllSpreads(*document)) {
    const auto tree = Query<IItemTree>(database, spread);
    for (int32_t i = 0; tree && i < tree->Count(); ++i) {
      const auto layer = tree->QueryAt(i);
      if (!layer) continue;
      for (const UID item : layer->CollectBelow(IPlacedGraphic::kIID)) {
        if (inventory::IsItemLinkEmbedded({database, item})) stored_items_.Append(item);
      }
    }
  }
}

void PreflightData::TraverseStoryFonts() {
  const auto roster = QueryRoot<IStoryRoster>(Database());
  if (!roster) return;
  const int32_t count = roster->StoryCount();
  TaskProgressBar bar("W7TraversingStoryListFonts", count);
  // Stories are taken from the last to the first. This sets the order of the font records and
  // which story gives a font its first use, so turning the loop round would change the list.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (Cancelled(bar)) return;
    const UIDRef story = roster->StoryAt(i);
    TraverseStoryOwnedItems(story);
    bar.DoTask("W7TraversingStoryListFonts");
    if (Cancelled(bar)) return;
    // The runs come after the tables and inlines of the same story, so a font used in both has its
    // first use in the table until a visible use moves it.
    TraverseStoryRuns(story);
  }
}

// Tables and inlines anchored in the text: a table's fonts are taken with the frame before it as their first use, an
// inline's graphics as any on a spread.
void PreflightData::TraverseStoryOwnedItems(const UIDRef& story) {
  const auto text = Query<IStoryText>(story);
  const auto anchors = text ? text->QueryStrandOfClass<IAnchorIndex>(kAnchorStrandClass) : nullptr;
  const auto formatting = Query<IStoryFormatting>(story);
  // Without anchors or formatting there is nothing to place, and the story's own runs are still
  // read by TraverseStoryRuns.
  if (!anchors || !formatting) return;
  IDataBase* database = Database();
  const int32_t length = text->Length();
  for (int32_t index = 0; index < length;) {
    // Starts at 1 for each position, so plain text moves on by one; AnchoredAt may set it to the
    // length that the anchored thing takes up, which the walk then steps over.
    int32_t span = 1;
    const UID table = anchors->AnchoredAt(index, kTableFrameClass, &span);
    if (const auto fonts = table != kInvalidUID ? Query<IFontsInUse>(database, table) : nullptr) {
      // The frame is looked up just before the table, at index less span. A table at index 0 would
      // give a negative position, so it is held at 0.
      const UID item = formatting->FrameUIDAt(std::max(0, index - span));
      // Must come before the counts are read, so that the families and styles listed are those now
      // in the table.
      fonts->Refresh();
      for (int32_t family = 0; family < fonts->FamilyCount(); ++family) {
        for (int32_t style = 0; style < fonts->StyleCount(family); ++style) {
          AddFontUse(fonts->FamilyAt(family), fonts->StyleAt(family, style), item);
        }
      }
    }
    const UID inline_item = anchors->AnchoredAt(index, kInlineClass, &span);
    if (const auto tree = inline_item != kInvalidUID ? Query<IItemTree>(database, inline_item) : nullptr) {
      for (const UID graphic : tree->CollectBelow(IPlacedGraphic::kIID)) InventoryGraphicItem(graphic);
      // An inline without exactly one child has no grandchild to test; the walk still goes on to the tables and
      // inlines after it.
      const auto child = tree->Count() == 1 ? tree->QueryAt(0) : nullptr;
      const auto grandchild = child && child->Count() == 1 ? child->QueryAt(0) : nullptr;
      const UID grandchild_uid = grandchild ? grandchild->OwnUID() : kInvalidUID;
      // Only a chain of single children is followed, from the inline to its child and to the
      // grandchild. The grandchild is noted as stored if it is anchorable and its content lies in
      // the document.
      if (grandchild_uid != kInvalidUID && Query<IAnchorableMarker>(database, grandchild_uid) &&
          inventory::IsItemLinkEmbedded({database, grandchild_uid})) {
        stored_items_.Append(grandchild_uid);
      }
    }
    index += span;
  }
}

// A run of one control character, such as a lone paragraph end, names no font that the text shows; the host's own
// special characters, such as a footnote reference, are drawn in their run's font.
bool NamesAFont(const WideString& text) {
  // Empty text gives false and two or more characters give true without a look at them. Only a
  // single character is examined: a space (0x20) names a font, a paragraph end (0x0D) does not.
  if (text.CodePointCount() != 1) return text.CodePointCount() > 1;
  constexpr UTF32TextChar kBlank = 0x20;
  const UTF32TextChar character = text.CodePointAt(0);
  return character >= kBlank || TextChar::IsN4SpecificChar(character);
}

// Walks the story run by run until an empty chunk marks its end. Neighbouring runs of one format
// are read once: formats 5, 5, 7, 5 lead to AddRunFonts for the first, third and fourth. Only the
// run just before is compared, so a format that returns later is read again; AddFontUse then finds
// the record and may move its first use to visible text.
void PreflightData::TraverseStoryRuns(const UIDRef& story) {
  const auto formatting = Query<IStoryFormatting>(story);
  if (!formatting) return;
  std::optional<int32_t> previous;
  for (int32_t index = 0;;) {
    const IStoryFormatting::TextChunk chunk = formatting->FormatRunAt(index);
    if (chunk.text.empty()) return;
    if (chunk.format != previous) {
      if (NamesAFont(chunk.text)) {
        AddRunFonts(story, index, chunk);
        previous = chunk.format;
      } else {
        // Text of the same format may follow; it must still be taken.
        previous.reset();
      }
    }
    // Positions in the story count code points, not the units of the wide string. A character
    // stored as a surrogate pair moves the index by one.
    index += chunk.text.CodePointCount();
  }
}

// The fonts of the marks drawn with the text come before the text's own: ruby, kenten, then a list's bullet and
// number.
void PreflightData::AddRunFonts(const UIDRef& story, int32_t index, const IStoryFormatting::TextChunk& chunk) {
  const auto formatting = Query<IStoryFormatting>(story);
  // Text that lies in no frame may give kInvalidUID; the font is recorded all the same, with that
  // as its first use until a visible one is found.
  const UID item = formatting ? formatting->FrameUIDAt(index) : kInvalidUID;
  if (const auto marks = Query<IRunMarkFonts>(story)) {
    const IRunMarkFonts::MarkFonts fonts = marks->MarkFontsAt(index);
    const auto add = [this, item](const IRunMarkFonts::FamilyAndStyle& font) {
      if (!font.family.IsNull()) AddFontUse(font.family, font.style, item);
    };
    add(fonts.ruby);
    // Kenten set in the font of the text would add nothing new, so its font is taken only when it
    // has one of its own.
    if (fonts.kenten_kind == kKentenFromOwnFont) add(fonts.kenten);
    constexpr int32_t kBullet = 1;
    constexpr int32_t kNumber = 2;
    if (fonts.list_kind == kBullet) add(fonts.bullet);
    // A bulleted list adds both its bullet and its number font, a numbered one only the number
    // font. A null family is dropped by the lambda.
    if (fonts.list_kind == kBullet || fonts.list_kind == kNumber) add(fonts.number);
  }
  AddFontUse(chunk.font_family, chunk.font_style, item);
}

// Inks, swatches and source profiles are checked in turn, with a look for a cancel before each,
// since drawing the pages for the inks can take long.
void PreflightData::PreflightColorManagement() {
  TaskProgressBar bar("W7PreflightingCMS", 3);
  bar.DoTask("W7PreflightInkList");
  if (!Cancelled(bar)) CollectInks();
  bar.DoTask("W7PreflightSwatchList");
  if (!Cancelled(bar)) CollectSwatches();
  bar.DoTask("W7PreflightSourceProfiles");
  if (!Cancelled(bar)) CheckSourceProfiles();
}

// With colour management off nothing is examined, and the state stays kPresent from the reset. The
// state is worked out from both roles together, and any result but kPresent clears colors_ok_.
void PreflightData::CheckSourceProfiles() {
  const auto cms = UtilsBoss::QueryUtils<IColorManagementSwitch>();
  if (cms && cms->IsOff()) return;
  const auto document = Query<IHostDocument>(this);
  const auto profiles = document ? Query<IWorkspaceProfiles>(document->WorkspaceRef()) : nullptr;
  if (!profiles) return;
  const auto missing = [&profiles](IWorkspaceProfiles::Role role) {
    const int32_t position = profiles->PositionOf(role);
    // A role without a position in the workspace is not held against the document; a role whose
    // profile has kind 0, or whose file is gone, is.
    if (position < 0) return false;
    const IWorkspaceProfiles::Profile profile = profiles->At(position);
    constexpr int32_t kFromFile = 1;
    return profile.kind == 0 || (profile.kind == kFromFile && !FileUtils::DoesFileExist(profile.file));
  };
  const bool rgb_missing = missing(IWorkspaceProfiles::Role::kRGB);
  const bool cmyk_missing = missing(IWorkspaceProfiles::Role::kCMYK);
  // RGB is the first and CMYK the second: only CMYK missing gives kSecondMissing, both missing
  // give kBothMissing. Both must be tested first, or that case would end as kFirstMissing.
  source_profiles_ = rgb_missing && cmyk_missing ? SourceProfiles::kBothMissing
                     : rgb_missing               ? SourceProfiles::kFirstMissing
                     : cmyk_missing              ? SourceProfiles::kSecondMissing
                                                 : SourceProfiles::kPresent;
  if (source_profiles_ != SourceProfiles::kPresent) colors_ok_ = false;
}

// The inks that a drawing can report: those of the document's ink table.
int32_t InkTableCount(const IHostDocument& document) {
  const auto table = Query<IInkTable>(document.WorkspaceRef());
  return table ? table->Count() : 0;
}

// Draws the pages of the document in order and answers the inks found, each once, in the order first found. The
// drawing stops once `complete` holds for what has been found, since the rest of the pages can change nothing.
N4Vector<UID> CollectInksByDrawing(const IHostDocument& document, uint32_t flags, const ProgressBar& parent,
                                   const std::function<bool(const IInkResourceData&)>& complete) {
  N4Vector<UID> found;
  const auto pages = Query<IPageSequence>(document);
  const auto inks = CreateObject<IInkResourceData>(kInkSetClass);
  const auto drawer = CreateObject<IPageInkDrawer>(kDrawDriverClass);
  IDataBase* database = GetDataBase(&document);
  if (!pages || !inks || !drawer || parent.CancelRequested()) return found;
  TaskProgressBar bar("", pages->Count());
  // The test runs before each page, the first included, so a `complete` that holds for an empty
  // set means that no page is drawn. All pages add to the same ink set.
  for (int32_t i = 0; i < pages->Count() && !complete(*inks); ++i) {
    bar.DoTask("");
    if (bar.CancelRequested()) break;
    drawer->DrawPageForInks({database, pages->At(i)}, *inks, flags);
  }
  // After a cancel this still hands back what the pages drawn so far have given; the caller learns
  // of the cancel from its own bar.
  for (int32_t i = 0; i < inks->Count(); ++i) {
    if (std::ranges::find(found, inks->At(i)) == found.end()) found.push_back(inks->At(i));
  }
  return found;
}

// Draws the document twice, once with all content and once with visible content only. The first
// drawing gives the list of inks, the second only marks each of them as 1, drawn visibly, or 0.
void PreflightData::CollectInks() {
  const auto document = Query<IHostDocument>(this);
  if (!document) return;
  inks_.Clear();
  TaskProgressBar bar("", 2);
  bar.DoTask("");
  // The ink set holds each ink of the table at most once, so a set as large as the table holds all of them.
  const int32_t table_count = InkTableCount(*document);
  // An ink table that is absent or empty counts 0, and the test then never holds, so all pages are
  // drawn rather than none.
  const N4Vector<UID> drawn = CollectInksByDrawing(
      *document, IPageInkDrawer::kInkDrawing, bar,
      [table_count](const IInkResourceData& inks) { return table_count > 0 && inks.Count() >= table_count; });
  bar.DoTask("");
  // Only whether each ink drawn is also drawn visibly is wanted of the second drawing.
  const std::unordered_set<UID> wanted(drawn.begin(), drawn.end());
  // Counts only inks that are wanted: with 4 and 7 wanted and 4 and 9 drawn, found is 1 and the
  // drawing goes on. When the first drawing found nothing, 0 equals 0 and the second draws no
  // page.
  const auto all_wanted_found = [&wanted](const IInkResourceData& inks) {
    size_t found = 0;
    for (int32_t i = 0; i < inks.Count(); ++i) found += wanted.contains(inks.At(i)) ? 1 : 0;
    return found == wanted.size();
  };
  const N4Vector<UID> visible = CollectInksByDrawing(
      *document, IPageInkDrawer::kInkDrawing | IPageInkDrawer::kVisibleContentOnly, bar, all_wanted_found);
  const std::unordered_set<UID> visibly_drawn(visible.begin(), visible.end());
  IDataBase* database = Database();
  for (const UID uid : drawn) {
    if (uid == kInvalidUID || inks_.Holds(uid)) continue;
    const auto ink = Query<IPrintingInk>(database, uid);
    // An UID that is no printing ink is passed over before either list is touched, which keeps
    // inks_ and ink_use_ in step.
    if (!ink) continue;
    inks_.Append(uid);
    ink_use_.push_back(visibly_drawn.contains(uid) ? 1 : 0);
  }
}

// Counts spot swatches that repeat the colour of an earlier one, by comparing each with all that
// follow it in the table. Both must be spot colours with a name, in the same colour space and with
// the same number of components; the names themselves are not compared.
void PreflightData::CollectSwatches() {
  IDataBase* database = Database();
  const auto queries = UtilsBoss::QueryUtils<ISwatchQueries>();
  const auto table = queries && database ? queries->QuerySwatches(*database) : nullptr;
  if (!table) return;
  const int32_t count = table->Count();
  std::unordered_set<UID> counted;
  // The last swatch has none after it and needs no turn of its own. Writing i + 1 < count also
  // covers an empty table, where count - 1 would be negative.
  for (int32_t i = 0; i + 1 < count; ++i) {
    const UIDRef candidate = table->At(i);
    if (!queries->IsSpot(candidate) || queries->IsBuiltIn(candidate)) continue;
    const auto label = Query<ISwatchLabel>(candidate);
    const auto color = Query<ISwatchColor>(candidate);
    if (!label || label->Name().IsNull() || !color) continue;
    const N4Vector<VXReal> components = color->Components();
    for (int32_t j = i + 1; j < count; ++j) {
      const UIDRef other = table->At(j);
      const auto other_label = Query<ISwatchLabel>(other);
      const auto other_color = Query<ISwatchColor>(other);
      if (!other_label || other_label->Name().IsNull() || !other_color || !queries->IsSpot(other)) continue;
      const N4Vector<VXReal> other_components = other_color->Components();
      if (other_color->Space() != color->Space() || other_components.size() != components.size()) continue;
      constexpr VXReal kSameColor = 1e-8;
      bool same = true;
      for (size_t c = 0; c < components.size() && same; ++c) {
        // Components are compared with a tolerance, as equal colours may differ by rounding. The
        // first one that differs by 1e-8 or more ends the loop.
        same = std::abs(other_components[c] - components[c]) < kSameColor;
      }
      if (!same) continue;
      // A spot swatch whose ink is meant to repeat another is no duplicate.
      if (const auto inks = Query<ISwatchInks>(candidate); inks && inks->Kind() == 1 && !inks->Inks().empty()) {
        const auto ink = Query<IPrintingInk>(database, inks->Inks().front());
        // Leaves the inner loop, not just this pair: the test concerns the candidate alone, so its
        // outcome would be the same for every other swatch that matches.
        if (ink && ink->SharesPlate()) break;
      }
      // Each swatch is counted once, however many earlier ones it repeats. With three alike, the
      // first turn counts the second and the third, and the next turn finds the third counted
      // already, so the total is 2.
      if (counted.insert(other.GetUID()).second) {
        ++duplicate_spots_;
        colors_ok_ = false;
      }
    }
  }
}

const Implementation<PreflightData> kPreflightDataFactory{kPreflightDataImpl};

}  // namespace
