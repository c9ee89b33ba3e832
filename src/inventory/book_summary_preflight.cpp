// The summary preflight of a book: the book inventory's lists filtered by the book options, with what several
// documents share listed once, and the counts that the reports print. Its lists borrow their entries from the book
// inventory, which outlives this object.
#include <algorithm>

#include "api/inventory.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "inventory/document_links.h"
#include "inventory/link_summary.h"
#include "inventory/placement.h"
#include "inventory/prefs_options.h"

namespace {

using Option = IW7SPPrefs::Option;

using inventory::GetOption;
using inventory::OptionOverride;
using inventory::SetOption;

// The complete name settles ties: two files called logo.eps in different folders keep a fixed
// order, and links to one file under one name come to lie side by side. GetUniqueLinkDescs relies
// on that, because it compares neighbours only.
bool ByNames(const ILinkDesc* a, const ILinkDesc* b) {
  const VXString a_name = a->GetName();
  const VXString b_name = b->GetName();
  if (a_name != b_name) return a_name < b_name;
  return a->GetCompleteName() < b->GetCompleteName();
}

// The object holds just the book pointer and the choice of document list; results stay with the
// book's data interface and options with the preferences. A caller sets the book, runs Preflight
// and then asks for lists or summaries. Link and ink lists stay empty, and summaries have no
// value, until the data says that it is preflighted. The font list does not test for that and
// needs only the data interface.
class W7SPBookPreflight final : public CVXUnknown<IW7SPBookPreflight> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetBook(IHostBook* book) override { book_ = book; }
  IHostBook* GetBook() const override { return book_; }
  const FontDesc* GetFontRecord(int32_t index) const override {
    const auto data = Data();
    return data ? data->GetFontRecord(index) : nullptr;
  }
  // Counted afresh from the current list choice, so a call to SetUseOwnDocumentList changes the
  // answer at once, without a new run.
  int32_t GetDocumentCount() const override {
    return book_ ? static_cast<int32_t>(inventory::BookDocuments(*book_, use_own_list_).size()) : 0;
  }
  void TouchDocuments() const override;
  bool SetBookAndCheckDocuments(IHostBook* book) override;
  // The list choice is written to the book before the run starts, because PreflightBook takes no
  // argument that could carry it. A book without the flag interface is still preflighted.
  void Preflight() override {
    const auto data = Data();
    if (!data) return;
    if (const auto own_list = Query<IStoredFlag>(book_, kBookOwnListFlagIID)) own_list->Store(use_own_list_);
    data->PreflightBook();
  }
  bool IsPreflighted() const override {
    const auto data = Data();
    return data && data->IsPreflighted();
  }
  void ResetPreflightData() override {
    if (const auto data = Data()) data->ResetBookData();
  }
  // Sets the flag and gathers nothing. Afterwards the lists that test the flag hand out whatever
  // the data holds at that moment.
  void MarkPreflighted() override {
    if (const auto data = Data()) data->SetPreflighted(true);
  }
  bool HasHiddenOrNonPrintingLayers() const override {
    const auto data = Data();
    return data && data->HasHiddenOrNonPrintingLayers();
  }
  bool GetUseOwnDocumentList() const override { return use_own_list_; }
  void SetUseOwnDocumentList(bool value) override { use_own_list_ = value; }

  // These options are not fields of this object. The list methods read them at each call, so a
  // change shows in the next list without another run.
  bool GetIncludeHiddenContent() const override { return GetOption(Option::kBookIncludeHiddenContent); }
  void SetIncludeHiddenContent(bool value) override { SetOption(Option::kBookIncludeHiddenContent, value); }
  bool GetLinkProblemsOnly() const override { return GetOption(Option::kBookLinkProblemsOnly); }
  void SetLinkProblemsOnly(bool value) override { SetOption(Option::kBookLinkProblemsOnly, value); }
  bool GetFontProblemsOnly() const override { return GetOption(Option::kBookFontProblemsOnly); }
  void SetFontProblemsOnly(bool value) override { SetOption(Option::kBookFontProblemsOnly, value); }

  N4Vector<ILinkDesc*> GetLinkDescs() const override;
  N4Vector<ILinkDesc*> GetUniqueLinkDescs() const override;
  N4Vector<const FontDesc*> GetFontRecords() const override;
  int32_t GetFontCount() const override {
    const auto data = Data();
    return data ? data->GetFontCount() : 0;
  }
  N4Vector<IInkDesc*> GetInkDescs() const override;
  // The descriptors are made for the call and no inventory holds them, so the list must own them,
  // unlike the plain pointers returned above.
  N4Vector<InterfacePtr<ILinkDesc>> GetDocumentLinkDescs(IHostDocument& document) const override;
  N4Vector<InterfacePtr<ILinkDesc>> CreateLinkDescsForDocument(IHostDocument& document) const override;
  // The result is a reference, so the case without data needs an empty list that outlives the
  // call; a local one would be gone on return.
  const N4Vector<UID>& GetLinkProblemEntries() const override {
    static const N4Vector<UID> kNone;
    const auto data = Data();
    return data ? data->GetLinkProblemEntries() : kNone;
  }
  N4Vector<UID> GetSkippedEntries() const override {
    const auto data = Data();
    return data ? data->GetSkippedEntries() : N4Vector<UID>{};
  }

  std::optional<IW7SPPreflight::LinkSummary> GetLinkSummary() override;
  std::optional<IW7SPPreflight::FontSummary> GetFontSummary() override;
  std::optional<IW7SPPreflight::ColorSummary> GetColorSummary() const override;
  VXString GetNonOpaqueObjectsText() const override;
  N4Vector<VXString> GetMissingPlugInNames() const override {
    const auto data = Data();
    return data ? data->GetMissingPlugInNames() : N4Vector<VXString>{};
  }
  // Without a book or its data the answer is false, not true: nothing checked does not count as in
  // order. The font and colour tests below follow the same rule, and so IsAllOK does too.
  bool AreLinksOK() const override {
    const auto data = Data();
    return data && data->AreLinksOK();
  }
  bool AreFontsOK() const override {
    const auto data = Data();
    return data && data->AreFontsOK();
  }
  bool AreColorsOK() const override {
    const auto data = Data();
    return data && data->AreColorsOK();
  }
  bool IsAllOK() const override { return AreLinksOK() && AreFontsOK() && AreColorsOK(); }

 private:
  // Queried anew at each call, so nothing has to be refreshed when SetBook changes the book. The
  // result is null without a book, which is why callers test it first.
  InterfacePtr<IW7SPPreflightBookData> Data() const { return book_ ? Query<IW7SPPreflightBookData>(book_) : nullptr; }

  IHostBook* book_ = nullptr;
  bool use_own_list_ = false;
};

// The book stays set even when the answer is false. All entries of the book are checked, whatever
// list is chosen with SetUseOwnDocumentList. An empty book fails, an entry without its interface
// counts as missing, and states other than missing and unreadable pass.
bool W7SPBookPreflight::SetBookAndCheckDocuments(IHostBook* book) {
  book_ = book;
  const auto entries = Query<IBookEntries>(book_);
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  if (!entries || !access || entries->Count() == 0) return false;
  for (int32_t i = 0; i < entries->Count(); ++i) {
    const auto entry = Query<IBookEntry>(GetDataBase(book_), entries->At(i));
    const BookEntryState state = entry ? access->EntryState(*entry) : BookEntryState::kMissing;
    if (state == BookEntryState::kMissing || state == BookEntryState::kUnreadable) return false;
  }
  return true;
}

// Each document found is set on a short-lived preflight object that is dropped at once, so only
// the effects of SetDocument remain. Its result is not looked at, and entries for which no
// document is found are passed over.
void W7SPBookPreflight::TouchDocuments() const {
  const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
  if (!book_ || !access) return;
  for (const UID entry : inventory::BookDocuments(*book_, use_own_list_)) {
    TRFile file;
    bool unusable = false;
    IHostDocument* document = access->FindOpenDocument(GetDataBase(book_), entry, file, unusable);
    const auto preflight = document ? CreateObject<IW7SPPreflight>(kW7SPPreflightClass) : nullptr;
    if (preflight) preflight->SetDocument(document);
  }
}

N4Vector<ILinkDesc*> W7SPBookPreflight::GetLinkDescs() const {
  N4Vector<ILinkDesc*> list;
  const auto data = Data();
  if (!data || !data->IsPreflighted()) return list;
  const bool problems_only = GetLinkProblemsOnly();
  const auto take = [&list, problems_only](const N4Vector<ILinkDesc*>& links) {
    for (ILinkDesc* link : links) {
      if (!problems_only || link->NeedsAttention()) list.push_back(link);
    }
  };
  // Visible links go in before hidden ones and the sort is stable. When a file has both a visible
  // and a hidden link under the same name, the visible one comes first and is the one that
  // GetUniqueLinkDescs keeps.
  take(data->GetVisibleLinkDescs());
  if (GetIncludeHiddenContent()) take(data->GetHiddenLinkDescs());
  std::ranges::stable_sort(list, ByNames);
  return list;
}

// The sorted list holds equal files next to each other; the first of each run stands for the others.
N4Vector<ILinkDesc*> W7SPBookPreflight::GetUniqueLinkDescs() const {
  // The problems-only filter has already been applied here, so a run consists of links that passed
  // it. A link in order cannot stand for one to the same file that needs attention.
  N4Vector<ILinkDesc*> list = GetLinkDescs();
  const auto [first, last] = std::ranges::unique(
      list, [](const ILinkDesc* a, const ILinkDesc* b) { return a->GetCompleteName() == b->GetCompleteName(); });
  list.erase(first, last);
  return list;
}

N4Vector<const FontDesc*> W7SPBookPreflight::GetFontRecords() const {
  N4Vector<const FontDesc*> list;
  const auto data = Data();
  if (!data) return list;
  const bool problems_only = GetFontProblemsOnly();
  // Holds the book's font entries rather than bare records, since the sort below needs the
  // restricted flag, which belongs to the entry.
  std::vector<IW7SPPreflightBookData::BookFont> kept;
  const auto take = [&kept, problems_only](const N4Vector<IW7SPPreflightBookData::BookFont>& fonts) {
    for (const IW7SPPreflightBookData::BookFont& font : fonts) {
      const FontDesc& record = *font.record;
      // Every record of one document is kept; another document's record of the same font is not.
      const bool elsewhere = std::ranges::any_of(kept, [&record](const auto& other) {
        // If document A has two records of a font and document B has one, both of A's stay and B's
        // is dropped, provided that A's were taken first. The document of first use tells the two
        // cases apart.
        return other.record->name == record.name &&
               other.record->first_use_document_name != record.first_use_document_name;
      });
      if (elsewhere) continue;
      // Only records that pass this test get into the kept list. With problems only, a font that
      // is fine in document A therefore does not suppress the record of document B, where it is
      // missing.
      if (problems_only && !record.IsMissing() && record.status != FontStatus::kIncomplete) continue;
      kept.push_back(font);
    }
  };
  // Visible records are taken first, so a visible record in one document takes precedence over a
  // hidden one of the same font in another.
  take(data->GetVisibleFontRecords());
  if (GetIncludeHiddenContent()) take(data->GetHiddenFontRecords());
  // Fonts of a restricted technology first, which the package does not copy; each group by name.
  std::ranges::stable_sort(kept, [](const auto& a, const auto& b) {
    if (a.restricted != b.restricted) return a.restricted;
    return a.record->name < b.record->name;
  });
  list.reserve(kept.size());
  for (const auto& font : kept) list.push_back(font.record);
  return list;
}

N4Vector<IInkDesc*> W7SPBookPreflight::GetInkDescs() const {
  N4Vector<IInkDesc*> list;
  const auto data = Data();
  if (!data || !data->IsPreflighted()) return list;
  // The first ink of a name wins. Used inks are taken before unused ones, so a name found in both
  // lists is represented by the used ink.
  const auto take = [&list](const N4Vector<IInkDesc*>& inks) {
    for (IInkDesc* ink : inks) {
      const VXString name = ink->GetName();
      if (std::ranges::none_of(list, [&name](const IInkDesc* other) { return other->GetName() == name; })) {
        list.push_back(ink);
      }
    }
  };
  take(data->GetUsedInkDescs());
  if (GetIncludeHiddenContent()) take(data->GetUnusedInkDescs());
  std::ranges::stable_sort(list, [](const IInkDesc* a, const IInkDesc* b) { return a->GetName() < b->GetName(); });
  return list;
}

N4Vector<InterfacePtr<ILinkDesc>> W7SPBookPreflight::GetDocumentLinkDescs(IHostDocument& document) const {
  N4Vector<InterfacePtr<ILinkDesc>> list;
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  const auto data = Query<IPreflightData>(&document);
  // The document must be accepted by the preflight object and already be preflighted. This method
  // starts no run itself; otherwise the list is empty.
  if (!preflight || !preflight->SetDocument(&document) || !data || !data->IsPreflighted()) return list;
  const bool problems_only = GetLinkProblemsOnly();
  const bool include_hidden = GetIncludeHiddenContent();
  for (int32_t i = 0; i < data->GetLinkCount(); ++i) {
    auto link = CreateObject<ILinkDesc>(kLinkDescClass);
    if (!link || !link->InitFromLink(data->GetLinkUIDRef(i))) continue;
    if (problems_only && !link->NeedsAttention()) continue;
    if (!include_hidden && !link->IsOnVisiblePrintableLayer()) continue;
    // A link off the pages is dropped unless it has a special owner and hidden content is
    // included. A plain link on the pasteboard is thus left out under either setting.
    if (!link->IsOnPage(document) && !(link->HasSpecialOwner() && include_hidden)) continue;
    list.push_back(std::move(link));
  }
  std::ranges::stable_sort(list, [](const auto& a, const auto& b) { return ByNames(a.get(), b.get()); });
  return list;
}

// Only the hidden-content option is passed on. The problems-only option has no effect here, so
// links that are in order come back as well.
N4Vector<InterfacePtr<ILinkDesc>> W7SPBookPreflight::CreateLinkDescsForDocument(IHostDocument& document) const {
  return inventory::CreateLinkDescsForDocument(document, GetIncludeHiddenContent());
}

// A file that several documents link to counts once. Unlike a document's, the book's summaries leave the documents'
// inventories as they are: marking them complete would make a later package of one of them find nothing to copy.
std::optional<IW7SPPreflight::LinkSummary> W7SPBookPreflight::GetLinkSummary() {
  // No value means that the book has not been preflighted, which callers can tell from a summary
  // with zero links.
  if (!IsPreflighted()) return std::nullopt;
  N4Vector<ILinkDesc*> links;
  {
    // GetUniqueLinkDescs reads the option itself, so it is overridden around the call to count
    // links without problems too. The block ends the override before the counting. The
    // hidden-content option still applies.
    const OptionOverride all_links(Option::kBookLinkProblemsOnly, false);
    links = GetUniqueLinkDescs();
  }
  IW7SPPreflight::LinkSummary summary;
  for (const ILinkDesc* link : links) {
    inventory::CountLink(*link, summary);
  }
  return summary;
}

std::optional<IW7SPPreflight::FontSummary> W7SPBookPreflight::GetFontSummary() {
  if (!IsPreflighted()) return std::nullopt;
  N4Vector<const FontDesc*> fonts;
  {
    // As with the links, the list is fetched with the filter off, so the total includes fonts that
    // are in order.
    const OptionOverride all_fonts(Option::kBookFontProblemsOnly, false);
    fonts = GetFontRecords();
  }
  IW7SPPreflight::FontSummary summary;
  summary.fonts = static_cast<int32_t>(fonts.size());
  for (const FontDesc* record : fonts) {
    // The counts overlap. An incomplete font that may not be embedded and lacks files adds one
    // each to the protected, incomplete and missing-files counts, but only one to the total.
    if (!record->embeddable) ++summary.protected_fonts;
    if (record->IsMissing()) {
      ++summary.missing;
      summary.all_ok = false;
    }
    // An embedded font is never counted as incomplete, and being embedded does not change the
    // overall result.
    if (record->IsEmbedded()) {
      ++summary.embedded;
    } else if (record->status == FontStatus::kIncomplete) {
      ++summary.incomplete;
      summary.all_ok = false;
    }
    if (record->has_missing_files) ++summary.missing_files;
  }
  return summary;
}

// The process and spot counts are those of the book's list, one for each ink name; duplicate spot colours are
// summed over the documents.
std::optional<IW7SPPreflight::ColorSummary> W7SPBookPreflight::GetColorSummary() const {
  const auto data = Data();
  if (!data || !data->IsPreflighted()) return std::nullopt;
  IW7SPPreflight::ColorSummary summary;
  summary.duplicate_spots = data->GetInkCounters().duplicate_spots;
  summary.all_ok = data->AreColorsOK();
  // With hidden content excluded, GetInkDescs leaves out unused inks, so they are not counted here
  // either. An ink of another kind adds to neither count.
  for (const IInkDesc* ink : GetInkDescs()) {
    if (ink->GetInkKind() == IInkDesc::InkKind::kSpot) ++summary.spot_inks;
    if (ink->GetInkKind() == IInkDesc::InkKind::kProcessName) ++summary.process_inks;
  }
  return summary;
}

VXString W7SPBookPreflight::GetNonOpaqueObjectsText() const {
  VXString text;
  // The text is joined from pieces that are each translated on their own; the whole is not a key
  // and must not be translated again.
  text.SetTranslatable(false);
  text.Append(Translated("W7NonOpaqueObjects"));
  const auto data = Data();
  const int32_t documents = data ? data->GetNonOpaqueDocumentCount() : 0;
  if (documents < 1) return text.Append(Translated("W7None"));
  // For three documents the pieces are the heading, the "on" text, 3, a space and the word for
  // documents. The space at the end of the key "W7BookOn " is part of the key.
  return text.Append(Translated("W7BookOn ")).AppendNumber(documents).Append(" ").Append(Translated("W7Documents"));
}

const Implementation<W7SPBookPreflight> kBookSummaryPreflightFactory{kW7SPBookPreflightImpl};

}  // namespace
