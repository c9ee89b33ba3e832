// The inventory of a book: each document of the book that the application names as the run's target is
// inventoried, opened first and closed again when it was not open, and merged into one record. The record keeps only
// what outlives a document: copies of its font records with their files, and descriptors that hold their own values.
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "api/inventory.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/package_views.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "inventory/font_record.h"
#include "inventory/placement.h"
#include "inventory/prefs_options.h"

namespace {

using Option = IW7SPPrefs::Option;

// The book that the application names as the run's target, borrowed; nil when it names none.
IHostBook* TargetBook() {
  const auto target = QueryApplication<IBookTarget>();
  return target && target->IsBook() ? target->Book() : nullptr;
}

// The book's entries, from the source that the book's own-list flag chooses.
N4Vector<UID> BookEntries(IHostBook& book) {
  const auto own_list = Query<IStoredFlag>(&book, kBookOwnListFlagIID);
  return inventory::BookDocuments(book, own_list && own_list->Value());
}

// The open, usable documents of the book's entries.
template <class Visit>
void ForEachOpenDocument(IHostBook& book, Visit visit) {
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  if (!access) return;
  for (const UID entry : BookEntries(book)) {
    TRFile file;
    bool unusable = false;
    IHostDocument* document = access->FindOpenDocument(GetDataBase(&book), entry, file, unusable);
    if (document && !unusable) visit(*document);
  }
}

class W7SPPreflightBookData final : public CVXUnknown<IW7SPPreflightBookData> {
 public:
  using CVXUnknown::CVXUnknown;

  void ResetBookData() override;
  void PreflightBook() override;
  bool IsPreflighted() const override { return preflighted_; }
  void SetPreflighted(bool flag) override;
  bool AreFontsOK() const override { return fonts_ok_; }
  bool AreLinksOK() const override { return links_ok_; }
  bool AreColorsOK() const override { return colors_ok_; }
  int32_t GetFontCount() const override { return font_count_; }
  const FontDesc* GetFontRecord(int32_t index) const override;
  InkCounters GetInkCounters() const override { return inks_; }
  bool GetIncludeHiddenContent() const override { return inventory::GetOption(Option::kBookIncludeHiddenContent); }

  N4Vector<BookFont> GetVisibleFontRecords() const override { return Borrowed(visible_fonts_); }
  N4Vector<BookFont> GetHiddenFontRecords() const override { return Borrowed(hidden_fonts_); }
  N4Vector<ILinkDesc*> GetVisibleLinkDescs() const override { return Borrowed(visible_links_); }
  N4Vector<ILinkDesc*> GetHiddenLinkDescs() const override { return Borrowed(hidden_links_); }
  N4Vector<IInkDesc*> GetUsedInkDescs() const override { return Borrowed(used_inks_); }
  N4Vector<IInkDesc*> GetUnusedInkDescs() const override { return Borrowed(unused_inks_); }
  const N4Vector<UID>& GetLinkProblemEntries() const override { return link_problem_entries_; }
  const N4Vector<UID>& GetSkippedEntries() const override { return skipped_entries_; }
  N4Vector<VXString> GetMissingPlugInNames() const override { return missing_plug_in_names_; }
  int32_t GetNonOpaqueDocumentCount() const override {
    return non_opaque_visible_ + (GetIncludeHiddenContent() ? non_opaque_hidden_ : 0);
  }
  bool HasHiddenOrNonPrintingLayers() const override { return has_hidden_layers_; }

 private:
  struct OwnedFont {
    std::unique_ptr<FontDesc> record;
    bool restricted;
  };

  static N4Vector<BookFont> Borrowed(const std::vector<OwnedFont>& fonts) {
    N4Vector<BookFont> list;
    list.reserve(fonts.size());
    for (const OwnedFont& font : fonts) list.push_back({font.record.get(), font.restricted});
    return list;
  }
  template <class T>
  static N4Vector<T*> Borrowed(const std::vector<InterfacePtr<T>>& descs) {
    N4Vector<T*> list;
    list.reserve(descs.size());
    for (const auto& desc : descs) list.push_back(desc.get());
    return list;
  }

  void ClearBookLists();
  // Opens the entry's file; nil when it is not there, will not open or is unfit. A document that it opened and that
  // is unfit is closed again.
  InterfacePtr<IHostDocument> OpenBookDocument(const TRFile& file, bool& unusable);
  void Merge(IHostDocument& document, UID entry, const ProgressBar& bar);
  void MergeFonts(const IPreflightData& data, IDataBase* database);
  void CountNonOpaqueObjects(const IHostDocument& document);
  void CollectMissingPlugIns(const IW7SPPreflight& preflight, const IHostDocument& document);

  bool preflighted_ = false;
  bool fonts_ok_ = true;
  bool links_ok_ = true;
  bool colors_ok_ = true;
  int32_t font_count_ = 0;
  InkCounters inks_;
  // A document's own record, by its place in the document's inventory: the record itself goes with its document.
  struct DocumentFont {
    const IDataBase* document;
    int32_t index;
  };
  std::vector<DocumentFont> document_fonts_;
  std::vector<OwnedFont> visible_fonts_;
  std::vector<OwnedFont> hidden_fonts_;
  std::vector<InterfacePtr<IInkDesc>> used_inks_;
  std::vector<InterfacePtr<IInkDesc>> unused_inks_;
  std::vector<InterfacePtr<ILinkDesc>> visible_links_;
  std::vector<InterfacePtr<ILinkDesc>> hidden_links_;
  N4Vector<UID> link_problem_entries_;
  N4Vector<UID> skipped_entries_;
  std::unordered_set<PluginID> missing_plug_in_ids_;
  N4Vector<VXString> missing_plug_in_names_;  // One for each plug-in, in the order first met.
  int32_t non_opaque_visible_ = 0;
  int32_t non_opaque_hidden_ = 0;
  bool has_hidden_layers_ = false;
};

void W7SPPreflightBookData::ClearBookLists() {
  document_fonts_.clear();
  visible_fonts_.clear();
  hidden_fonts_.clear();
  used_inks_.clear();
  unused_inks_.clear();
  visible_links_.clear();
  hidden_links_.clear();
  link_problem_entries_.clear();
  skipped_entries_.clear();
  missing_plug_in_ids_.clear();
  missing_plug_in_names_.clear();
}

void W7SPPreflightBookData::ResetBookData() {
  preflighted_ = false;
  if (IHostBook* book = TargetBook()) {
    ForEachOpenDocument(*book, [](IHostDocument& document) {
      if (const auto data = Query<IPreflightData>(&document)) data->ResetPreflightData();
    });
  }
  ClearBookLists();
  fonts_ok_ = links_ok_ = colors_ok_ = true;
  font_count_ = 0;
  inks_ = {};
  non_opaque_visible_ = non_opaque_hidden_ = 0;
  has_hidden_layers_ = false;
}

void W7SPPreflightBookData::SetPreflighted(bool flag) {
  IHostBook* book = TargetBook();
  if (!book) return;
  ForEachOpenDocument(*book, [this, flag](IHostDocument& document) {
    if (const auto data = Query<IPreflightData>(&document)) {
      if (flag) data->MarkPreflighted();
    }
    preflighted_ = flag;
  });
}

void W7SPPreflightBookData::PreflightBook() {
  ResetBookData();
  preflighted_ = true;
  IHostBook* book = TargetBook();
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  if (!book || !access) return;
  IDataBase* book_database = GetDataBase(book);
  const N4Vector<UID> entries = BookEntries(*book);
  TaskProgressBar bar("W7PreflightBook", static_cast<int32_t>(entries.size()));
  bool failed = false;
  for (const UID entry : entries) {
    if (bar.CancelRequested()) {
      ErrorUtils::VXSetGlobalErrorCode(kCancel);
      break;
    }
    TRFile file;
    bool unusable = false;
    InterfacePtr<IHostDocument> document(access->FindOpenDocument(book_database, entry, file, unusable));
    VXString step = Translated("W7ProcessDoc");
    VXString name = FileUtils::GetFileName(file);
    name.SetTranslatable(false);
    StringUtils::ReplaceStringParameters(step, {name});
    bar.DoTask(step);

    // Only a document that this run opened is closed again.
    bool opened_here = false;
    if (!document) {
      document = OpenBookDocument(file, unusable);
      opened_here = document != nullptr;
    }
    if (document && !unusable) {
      Merge(*document, entry, bar);
    } else {
      const auto content = Query<IBookEntry>(book_database, entry);
      const BookEntryState state = content ? access->EntryState(*content) : BookEntryState::kMissing;
      if (state != BookEntryState::kMissing && state != BookEntryState::kUnreadable) failed = true;
      skipped_entries_.push_back(entry);
    }
    if (opened_here) {
      const UIDRef opened = GetUIDRef(document);
      document.reset();
      CloseWithoutSaving(opened);
    }
    if (bar.CancelRequested()) ErrorUtils::VXSetGlobalErrorCode(kCancel);
  }
  if (failed && !bar.CancelRequested()) ErrorUtils::VXSetGlobalErrorCode(kFailure);
}

InterfacePtr<IHostDocument> W7SPPreflightBookData::OpenBookDocument(const TRFile& file, bool& unusable) {
  unusable = false;
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  if (!access || !FileUtils::DoesFileExist(file)) return nullptr;
  const auto command = access->MakeOpenCommand(file);
  if (!command) return nullptr;
  // The command answers whatever code stands, so an earlier failure would pass for this one.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  const ErrorCode result = CmdUtils::ProcessCommand(*command);
  const UIDList* items = command->GetItemList();
  if (result != kSuccess || !items || items->IsEmpty()) {
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    return nullptr;
  }
  auto document = Query<IHostDocument>(items->GetDataBase(), items->First());
  if (!document) return nullptr;
  if (access->IsUnfit(*document)) {
    unusable = true;
    const UIDRef opened = GetUIDRef(document);
    document.reset();
    CloseWithoutSaving(opened);
    return nullptr;
  }
  if (const auto sink = QuerySession<IOpenedDocumentSink>()) sink->NoteOpened(*document);
  return document;
}

const FontDesc* W7SPPreflightBookData::GetFontRecord(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(document_fonts_.size())) return nullptr;
  const DocumentFont& font = document_fonts_[index];
  // A document that the run opened is closed again, and its records with it.
  const auto application = QueryApplication<IHostApplication>();
  const auto open = application ? application->QueryOpenDocuments() : nullptr;
  for (int32_t i = 0; open && i < open->Count(); ++i) {
    IHostDocument* document = open->At(i);
    if (!document || GetDataBase(document) != font.document) continue;
    const auto data = Query<IPreflightData>(document);
    return data ? data->GetFontRecord(font.index) : nullptr;
  }
  return nullptr;
}

void W7SPPreflightBookData::Merge(IHostDocument& document, UID entry, const ProgressBar& bar) {
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  const auto data = Query<IPreflightData>(&document);
  if (!preflight || !data) return;
  preflight->SetDocument(&document);
  // Whatever the inventory changes in the document is one step that undo takes back whole.
  const CommandSequence sequence = CmdUtils::BeginAutoUndoSequence();
  if (!bar.CancelRequested()) preflight->Preflight();
  if (bar.CancelRequested()) {
    ErrorUtils::VXSetGlobalErrorCode(kCancel);
    return;
  }
  IDataBase* database = GetDataBase(&document);
  preflighted_ = preflighted_ && data->IsPreflighted();
  fonts_ok_ = fonts_ok_ && data->AreFontsOK();
  links_ok_ = links_ok_ && data->AreLinksOK();
  colors_ok_ = colors_ok_ && data->AreColorsOK();
  MergeFonts(*data, database);
  font_count_ += data->GetFontCounts().total;
  inks_.duplicate_spots += data->GetDuplicateSpotCount();
  CountNonOpaqueObjects(document);
  CollectMissingPlugIns(*preflight, document);

  for (int32_t i = 0; i < preflight->GetInkCount(); ++i) {
    auto ink = preflight->CreateInkDesc(i);
    if (!ink) continue;
    (ink->IsUsed() ? used_inks_ : unused_inks_).push_back(std::move(ink));
  }
  for (int32_t i = 0; i < preflight->GetLinkCount(); ++i) {
    auto link = preflight->CreateLinkDesc(i);
    if (!link) continue;
    link->SetTag(entry);
    const ILinkDesc::Status status = link->GetStatus();
    if ((status == ILinkDesc::Status::kOutOfDate || status == ILinkDesc::Status::kMissing) &&
        std::ranges::find(link_problem_entries_, entry) == link_problem_entries_.end()) {
      link_problem_entries_.push_back(entry);
    }
    const bool on_page = link->IsOnPage(document);
    if (on_page && link->IsOnVisiblePrintableLayer()) {
      visible_links_.push_back(std::move(link));
    } else if (on_page || link->HasSpecialOwner()) {
      hidden_links_.push_back(std::move(link));
    }
  }
  has_hidden_layers_ = has_hidden_layers_ || inventory::DocumentHasHiddenOrNonPrintingLayers(database);
}

void W7SPPreflightBookData::MergeFonts(const IPreflightData& data, IDataBase* database) {
  for (int32_t i = 0; i < data.GetFontCount(); ++i) {
    const FontDesc* record = data.GetFontRecord(i);
    if (!record) continue;
    document_fonts_.push_back({database, i});
    const inventory::HostFontFacts font = inventory::LookUpFont(database, record->name);
    auto copy = std::make_unique<FontDesc>(*record);
    // The copy outlives the document: nothing in it may lead back into the document's database.
    copy->family = UIDRef();
    copy->first_use_item = kInvalidUID;
    // A copy carries no components of a composite font: a book's font list names the composite alone.
    copy->components_text = VXString();
    const bool keep_files = record->status != FontStatus::kMissing && !record->IsEmbedded();
    copy->stored_files = keep_files ? font.files : N4Vector<TRFile>{};
    // The package judges the copy's licence by it, since the copy cannot look the font up in its document.
    if (font.available) copy->technology = font.technology;
    OwnedFont owned{std::move(copy), inventory::IsRestrictedTechnology(font.technology)};
    (record->IsFirstUseVisible() ? visible_fonts_ : hidden_fonts_).push_back(std::move(owned));
  }
}

void W7SPPreflightBookData::CountNonOpaqueObjects(const IHostDocument& document) {
  IDataBase* database = GetDataBase(&document);
  const auto test = Query<ITransparencyTest>(document.WorkspaceRef());
  if (!database || !test) return;
  const auto walk = database->CreateUIDWalk();
  for (UID uid = walk->Next(); uid != kInvalidUID; uid = walk->Next()) {
    if (!test->UsesTransparency(uid)) continue;
    ++(inventory::IsOnVisiblePrintableLayer(database, uid) ? non_opaque_visible_ : non_opaque_hidden_);
    return;
  }
}

// A plug-in that several documents record and the host lacks is named once, where it is first met. The document's
// summary preflight gives them last recorded first, so they are taken from its end.
void W7SPPreflightBookData::CollectMissingPlugIns(const IW7SPPreflight& preflight, const IHostDocument& document) {
  const auto recorded = Query<IRecordedPlugIns>(&document);
  const auto roster = recorded ? recorded->QueryRoster() : nullptr;
  if (!roster) return;
  const N4Vector<PluginID> missing = preflight.GetMissingPlugIns();
  for (auto plug_in = missing.rbegin(); plug_in != missing.rend(); ++plug_in) {
    if (!missing_plug_in_ids_.insert(*plug_in).second) continue;
    PlugInEntry entry;
    roster->Find(*plug_in, entry);
    missing_plug_in_names_.push_back(entry.name);
  }
}

const Implementation<W7SPPreflightBookData> kBookDataFactory{kW7SPPreflightBookDataImpl};

}  // namespace
