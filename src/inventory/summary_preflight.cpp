// The summary preflight of one document: the inventory's links, fonts and inks filtered by the options and sorted,
// and the counts that the reports print.
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "api/inventory.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"
#include "inventory/font_record.h"
#include "inventory/link_summary.h"
#include "inventory/placement.h"
#include "inventory/prefs_options.h"

namespace {

using Option = IW7SPPrefs::Option;

using inventory::GetOption;
using inventory::OptionOverride;
using inventory::SetOption;

// Works as a front to the document's IPreflightData, which it queries anew on each call, so it
// holds no results that could go stale. The filters are not its own either: they live in the
// workspace options, and setting one here changes what every other reader of those options sees.
// The lists and summaries need a finished run and give nullopt before it.
class W7SPPreflight final : public CVXUnknown<IW7SPPreflight> {
 public:
  using CVXUnknown::CVXUnknown;

  bool SetDocument(IHostDocument* document) override {
    // Null is accepted and detaches the object: Data() then gives null, the counts become 0 and
    // the checks false. The result tells whether this document already has a run to read.
    document_ = document;
    return IsPreflighted();
  }
  IHostDocument* GetDocument() const override { return document_; }
  void Preflight() override {
    // Without a document or its data this does nothing and reports nothing; IsPreflighted tells
    // whether there is a run afterwards.
    if (const auto data = Data()) data->PreflightDocument();
  }
  bool IsPreflighted() const override {
    const auto data = Data();
    return data && data->IsPreflighted();
  }
  void ResetPreflightData() override {
    if (const auto data = Data()) data->ResetPreflightData();
  }
  void MarkPreflighted() override {
    if (const auto data = Data()) data->MarkPreflighted();
  }
  void ClearFontRecords() override {
    if (const auto data = Data()) data->ClearFontRecords();
  }
  bool HasHiddenOrNonPrintingLayers() const override {
    return document_ && inventory::DocumentHasHiddenOrNonPrintingLayers(GetDataBase(document_));
  }

  // Reads false when the workspace has no options, although the option's default is true.
  bool GetIncludeHiddenContent() const override { return GetOption(Option::kIncludeHiddenContent); }
  void SetIncludeHiddenContent(bool value) override { SetOption(Option::kIncludeHiddenContent, value); }
  bool GetLinkProblemsOnly() const override { return GetOption(Option::kLinkProblemsOnly); }
  void SetLinkProblemsOnly(bool value) override { SetOption(Option::kLinkProblemsOnly, value); }
  bool GetFontProblemsOnly() const override { return GetOption(Option::kFontProblemsOnly); }
  void SetFontProblemsOnly(bool value) override { SetOption(Option::kFontProblemsOnly, value); }

  int32_t GetLinkCount() const override {
    const auto data = Data();
    // Counts what the inventory holds, before the options filter it. With ten links of which three
    // are shown, this gives 10 and GetLinkDescs gives three. Indexes for CreateLinkDesc follow
    // this count, not the list; fonts and inks work the same way.
    return data ? data->GetLinkCount() : 0;
  }
  InterfacePtr<ILinkDesc> CreateLinkDesc(int32_t index) const override;
  int32_t GetInkCount() const override {
    const auto data = Data();
    return data ? data->GetInkCount() : 0;
  }
  InterfacePtr<IInkDesc> CreateInkDesc(int32_t index) const override;
  int32_t GetFontCount() const override {
    const auto data = Data();
    return data ? data->GetFontCount() : 0;
  }
  const FontDesc* GetFontRecord(int32_t index) const override {
    const auto data = Data();
    return data ? data->GetFontRecord(index) : nullptr;
  }
  InterfacePtr<IICCProfileDesc> CreateICCProfileDesc(int32_t index) const override {
    auto profile = CreateObject<IICCProfileDesc>(kICCProfileDescClass);
    // Needs no finished run, unlike the descriptors of links and inks. A profile that fails to
    // initialise is dropped, so the caller gets null and not a half-built object.
    return profile && profile->InitFromIndex(index, document_) ? profile : nullptr;
  }

  std::optional<N4Vector<InterfacePtr<ILinkDesc>>> GetLinkDescs() const override { return ListLinks(nullptr); }
  std::optional<N4Vector<InterfacePtr<ILinkDesc>>> GetLinkDescsFrom(
      const N4Vector<InterfacePtr<ILinkDesc>>& made) const override {
    return ListLinks(&made);
  }
  std::optional<N4Vector<const FontDesc*>> GetFontRecords() const override;
  std::optional<N4Vector<InterfacePtr<IInkDesc>>> GetInkDescs() const override;
  std::optional<LinkSummary> GetLinkSummary() override;
  std::optional<FontSummary> GetFontSummary() override;
  std::optional<ColorSummary> GetColorSummary() const override;
  VXString GetNonOpaqueObjectsText() const override;
  N4Vector<PluginID> GetMissingPlugIns() const override;
  bool AreLinksOK() const override {
    const auto data = Data();
    // False also when there is no document or no data, so false alone does not prove a problem
    // with the links.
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
  // The null test on the document here is what lets the other methods test only the returned data.
  // After a non-null result, document_ can be dereferenced.
  InterfacePtr<IPreflightData> Data() const { return document_ ? Query<IPreflightData>(document_) : nullptr; }
  // The records that the lists show, as the options choose them, in the order that the inventory found them; none
  // before a run or when there are no fonts.
  std::optional<N4Vector<const FontDesc*>> ShownFontRecords() const;
  std::optional<N4Vector<InterfacePtr<ILinkDesc>>> ListLinks(const N4Vector<InterfacePtr<ILinkDesc>>* made) const;

  // A plain pointer that holds no reference: the document has to outlive its use here, or be
  // replaced through SetDocument.
  IHostDocument* document_ = nullptr;
};

// The roster is walked as the application keeps it: its first entry, asked for even when it is empty, then the one
// after each. Each missing plug-in goes to the front, so the last recorded comes first.
N4Vector<PluginID> W7SPPreflight::GetMissingPlugIns() const {
  N4Vector<PluginID> missing;
  const auto recorded = document_ ? Query<IRecordedPlugIns>(document_) : nullptr;
  const auto roster = recorded ? recorded->QueryRoster() : nullptr;
  const auto installed = QuerySession<IInstalledPlugIns>();
  // An empty list therefore has two meanings: no plug-in is missing, or the roster or the
  // installed list could not be had.
  if (!roster || !installed) return missing;
  const int32_t count = roster->Count();
  PlugInEntry entry;
  PluginID plug_in = roster->First(entry);
  // `walked` counts the entries tested, the current one included. With a count of 3, the loop
  // tests First and two results of After, then breaks before asking for a fourth. With a count of
  // 0, a valid first entry is tested once.
  for (int32_t walked = 1; plug_in != kInvalidPlugin; ++walked) {
    if (!installed->IsPresent(plug_in)) missing.insert(missing.begin(), plug_in);
    if (walked >= count) break;
    plug_in = roster->After(plug_in, entry);
  }
  return missing;
}

InterfacePtr<ILinkDesc> W7SPPreflight::CreateLinkDesc(int32_t index) const {
  const auto data = Data();
  if (!data || !data->IsPreflighted()) return nullptr;
  const UIDRef link_ref = data->GetLinkUIDRef(index);
  // A reference counts as empty only when both its UID and its database are missing. One that
  // lacks just one of them goes on to InitFromLink, which can still refuse it.
  if (link_ref.GetUID() == kInvalidUID && !link_ref.GetDataBase()) return nullptr;
  auto link = CreateObject<ILinkDesc>(kLinkDescClass);
  return link && link->InitFromLink(link_ref) ? link : nullptr;
}

InterfacePtr<IInkDesc> W7SPPreflight::CreateInkDesc(int32_t index) const {
  const auto data = Data();
  if (!data || !data->IsPreflighted()) return nullptr;
  const UIDRef ink_ref = data->GetInkUIDRef(index);
  if (ink_ref.GetUID() == kInvalidUID && !ink_ref.GetDataBase()) return nullptr;
  auto ink = CreateObject<IInkDesc>(kInkDescClass);
  // The reference and the usage are read with the same index, so both have to come from the same
  // state of the inventory. An ink that cannot be initialised gives null, which GetInkDescs skips.
  return ink && ink->Init(ink_ref, *document_, data->GetInkUsage(index), false) ? ink : nullptr;
}

std::optional<N4Vector<InterfacePtr<ILinkDesc>>> W7SPPreflight::ListLinks(
    const N4Vector<InterfacePtr<ILinkDesc>>* made) const {
  const auto data = Data();
  // Nullopt means no run or an inventory without links. When links exist but the filters drop them
  // all, the result is an empty list instead.
  if (!data || !data->IsPreflighted() || data->GetLinkCount() == 0) return std::nullopt;
  // The descriptors made already, by their links; a link that another descriptor names too is made anew.
  std::map<std::pair<const IDataBase*, UID>, ILinkDesc*> made_for;
  // Entries of `made` must not be null, as each is dereferenced. The raw pointers put into the map
  // rely on the caller's vector, which holds the descriptors throughout this call.
  for (const auto& link : made ? *made : N4Vector<InterfacePtr<ILinkDesc>>{}) {
    const UIDRef ref = link->GetLinkRef();
    // For two descriptors of the same link, emplace keeps the first and ignores the second.
    made_for.emplace(std::pair(ref.GetDataBase(), ref.GetUID()), link.get());
  }
  const auto describe = [&](int32_t index) {
    const UIDRef ref = data->GetLinkUIDRef(index);
    const auto found = made_for.find(std::pair(ref.GetDataBase(), ref.GetUID()));
    if (found == made_for.end() || found->second == nullptr) return CreateLinkDesc(index);
    // Leaves a null under the key to mark the descriptor as used. If the inventory lists the link
    // again, the null sends it to CreateLinkDesc, so no descriptor appears twice in the list.
    ILinkDesc* taken = std::exchange(found->second, nullptr);
    return InterfacePtr<ILinkDesc>(taken);
  };
  // The options are read once before the loop, so that one setting applies to the whole list.
  const bool problems_only = GetLinkProblemsOnly();
  const bool include_hidden = GetIncludeHiddenContent();
  const auto pages = Query<IPageSequence>(document_);
  struct Entry {
    InterfacePtr<ILinkDesc> link;
    int32_t page;  // -1 for none, which sorts last.
  };
  std::vector<Entry> kept;
  for (int32_t i = 0; i < data->GetLinkCount(); ++i) {
    auto link = describe(i);
    if (!link) continue;
    if (problems_only && !link->NeedsAttention()) continue;
    if (!include_hidden && !link->IsOnVisiblePrintableLayer()) continue;
    // A link that is on no page is normally dropped. It stays only if it has a special owner and
    // hidden content is included; either one alone is not enough.
    if (!link->IsOnPage(*document_) && !(link->HasSpecialOwner() && include_hidden)) continue;
    // The page has to be read before the descriptor is moved into the entry, since `link` can no
    // longer be used after that.
    const UID page = link->GetPageUID();
    kept.push_back({std::move(link), page == kInvalidUID || !pages ? -1 : pages->IndexOf(page)});
  }
  // In page order first, so that links equal in both names keep it.
  std::ranges::stable_sort(kept, [](const Entry& a, const Entry& b) {
    // When just one of the two has no page, the other goes first. Pages -1, 3, 1 come out as 1, 3,
    // -1.
    if ((a.page < 0) != (b.page < 0)) return b.page < 0;
    return a.page < b.page;
  });
  // This sort has to be stable and come second. Two links with the same name and complete name on
  // pages 4 and 2 then stay in the order 2, 4 from the sort before; sorting by page last would
  // break up the names.
  std::ranges::stable_sort(kept, [](const Entry& a, const Entry& b) {
    const VXString a_name = a.link->GetName();
    const VXString b_name = b.link->GetName();
    if (a_name != b_name) return a_name < b_name;
    return a.link->GetCompleteName() < b.link->GetCompleteName();
  });
  N4Vector<InterfacePtr<ILinkDesc>> list;
  list.reserve(kept.size());
  for (Entry& entry : kept) list.push_back(std::move(entry.link));
  return list;
}

std::optional<N4Vector<const FontDesc*>> W7SPPreflight::ShownFontRecords() const {
  const auto data = Data();
  if (!data || !data->IsPreflighted() || data->GetFontCount() == 0) return std::nullopt;
  const bool problems_only = GetFontProblemsOnly();
  const bool include_hidden = GetIncludeHiddenContent();
  N4Vector<const FontDesc*> list;
  for (int32_t i = 0; i < data->GetFontCount(); ++i) {
    const FontDesc* record = data->GetFontRecord(i);
    // Only missing and incomplete fonts count as problems here. A font that may not be embedded,
    // or that has missing files, does not pass on that ground alone.
    if (problems_only && !record->IsMissing() && record->status != FontStatus::kIncomplete) continue;
    if (!include_hidden && !record->IsFirstUseVisible()) continue;
    // The list holds pointers to the inventory's records and owns none of them.
    list.push_back(record);
  }
  return list;
}

std::optional<N4Vector<const FontDesc*>> W7SPPreflight::GetFontRecords() const {
  std::optional<N4Vector<const FontDesc*>> shown = ShownFontRecords();
  if (!shown) return std::nullopt;
  N4Vector<const FontDesc*>& list = *shown;
  // Fonts of a restricted technology first, which the package does not copy; each group by name. Each font is looked
  // up once.
  IDataBase* database = GetDataBase(document_);
  std::vector<std::pair<bool, const FontDesc*>> keyed;
  keyed.reserve(list.size());
  for (const FontDesc* record : list) {
    // The negation puts restricted fonts first, because false sorts before true. A restricted
    // "Zapf" thus comes before an unrestricted "Arial".
    keyed.emplace_back(!inventory::IsRestrictedTechnology(inventory::LookUpTechnology(database, record->name)), record);
  }
  std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->name < b.second->name;
  });
  // `keyed` has one entry for each entry of `list`, so the sorted records can be written back over
  // it in place.
  for (size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].second;
  return shown;
}

std::optional<N4Vector<InterfacePtr<IInkDesc>>> W7SPPreflight::GetInkDescs() const {
  const auto data = Data();
  if (!data || !data->IsPreflighted() || data->GetInkCount() == 0) return std::nullopt;
  const bool include_hidden = GetIncludeHiddenContent();
  N4Vector<InterfacePtr<IInkDesc>> list;
  for (int32_t i = 0; i < data->GetInkCount(); ++i) {
    auto ink = CreateInkDesc(i);
    if (!ink) continue;
    // The option for hidden content also decides on unused inks: they are listed only while it is
    // on.
    if (include_hidden || ink->IsUsed()) list.push_back(std::move(ink));
  }
  std::ranges::stable_sort(list, [](const auto& a, const auto& b) { return a->GetName() < b->GetName(); });
  return list;
}

std::optional<IW7SPPreflight::LinkSummary> W7SPPreflight::GetLinkSummary() {
  if (!IsPreflighted()) return std::nullopt;
  std::optional<N4Vector<InterfacePtr<ILinkDesc>>> links;
  {
    // Links without problems must be counted too, so the filter is off while the list is built.
    // The option for hidden content still applies, and hidden links are left out when it is off.
    // The destructor puts the caller's setting back at the closing brace.
    const OptionOverride all_links(Option::kLinkProblemsOnly, false);
    links = GetLinkDescs();
  }
  // Comes after the closing brace on purpose of order: the option has been written twice by then,
  // and the mark is set after both writes.
  MarkPreflighted();
  LinkSummary summary;
  // No links at all leaves the summary at its initial values. That differs from the nullopt above,
  // which means that there was no run.
  for (const auto& link : links.value_or(N4Vector<InterfacePtr<ILinkDesc>>{})) {
    inventory::CountLink(*link, summary);
  }
  return summary;
}

std::optional<IW7SPPreflight::FontSummary> W7SPPreflight::GetFontSummary() {
  const auto data = Data();
  if (!data || !data->IsPreflighted()) return std::nullopt;
  FontSummary summary;
  // With hidden content included nothing has to be filtered, so the inventory's own totals serve.
  // This path switches no option and does not mark the document. The values are assigned by
  // position, so their order has to follow the fields of FontSummary.
  if (GetIncludeHiddenContent()) {
    const IPreflightData::FontCounts& counts = data->GetFontCounts();
    summary = {data->AreFontsOK(), counts.total,           counts.missing,           counts.embedded,
               counts.incomplete,  counts.protected_fonts, counts.with_missing_files};
    return summary;
  }
  std::optional<N4Vector<const FontDesc*>> fonts;
  {
    // Counts do not depend on the order, so the records need not be sorted, nor their fonts looked up.
    const OptionOverride all_fonts(Option::kFontProblemsOnly, false);
    fonts = ShownFontRecords();
  }
  MarkPreflighted();
  for (const FontDesc* record : fonts.value_or(N4Vector<const FontDesc*>{})) {
    ++summary.fonts;
    // Each font falls into at most one of these three groups, and the first test that holds wins:
    // a font both missing and embedded counts as missing only.
    if (record->IsMissing()) {
      ++summary.missing;
      summary.all_ok = false;
    } else if (record->IsEmbedded()) {
      ++summary.embedded;
    } else if (record->status == FontStatus::kIncomplete) {
      ++summary.incomplete;
      summary.all_ok = false;
    }
    // These two counts are independent of the groups above and of each other. One missing font
    // that is not embeddable adds 1 to `missing` and 1 to `protected_fonts`.
    if (!record->embeddable) ++summary.protected_fonts;
    if (record->has_missing_files) ++summary.missing_files;
  }
  return summary;
}

std::optional<IW7SPPreflight::ColorSummary> W7SPPreflight::GetColorSummary() const {
  const auto data = Data();
  if (!data || !data->IsPreflighted()) return std::nullopt;
  ColorSummary summary;
  // Duplicates and the overall verdict come straight from the inventory and ignore the options.
  // The process and spot counts below go through GetInkDescs, so they leave out unused inks when
  // hidden content is off.
  summary.duplicate_spots = data->GetDuplicateSpotCount();
  summary.all_ok = data->AreColorsOK();
  for (const auto& ink : GetInkDescs().value_or(N4Vector<InterfacePtr<IInkDesc>>{})) {
    if (ink->GetInkKind() == IInkDesc::InkKind::kProcessName) ++summary.process_inks;
    if (ink->GetInkKind() == IInkDesc::InkKind::kSpot) ++summary.spot_inks;
  }
  // The count is the number of absent profiles: 2 when both are missing, 1 for either alone. When
  // both are present it keeps its initial value.
  switch (data->GetSourceProfileState()) {
    case IPreflightData::SourceProfiles::kBothMissing: summary.missing_source_profiles = 2; break;
    case IPreflightData::SourceProfiles::kFirstMissing:
    case IPreflightData::SourceProfiles::kSecondMissing: summary.missing_source_profiles = 1; break;
    case IPreflightData::SourceProfiles::kPresent: break;
  }
  return summary;
}

VXString W7SPPreflight::GetNonOpaqueObjectsText() const {
  VXString text;
  // Set before anything is appended, since the parts are already translated and the finished line
  // must not be looked up as a key.
  text.SetTranslatable(false);
  text.Append(Translated("W7NonOpaqueObjects"));
  IDataBase* database = document_ ? GetDataBase(document_) : nullptr;
  const auto workspace = document_ ? Query<ITransparencyTest>(document_->WorkspaceRef()) : nullptr;
  const auto pages = Query<IPageSequence>(document_);
  // The negative codes share the set with the page numbers and sort before them. The line
  // therefore starts with the "not available" entry, then the pasteboard, then the pages in rising
  // order.
  constexpr int32_t kNoPage = -2;
  constexpr int32_t kPasteboard = -1;
  // Sets keep each place once, however many objects lie on it. Objects on pages 10, 2 and 2, on
  // the pasteboard and on a page named "Cover" give the pasteboard, 2, 10, Cover.
  std::set<int32_t> numbers;
  std::set<VXString> names;
  const bool include_hidden = GetIncludeHiddenContent();
  if (workspace) {
    const auto walk = database->CreateUIDWalk();
    for (UID uid = walk->Next(); uid != kInvalidUID; uid = walk->Next()) {
      // The walk goes over the UIDs of the whole database, so this test drops everything without
      // transparency before layers and pages are looked up.
      if (!workspace->UsesTransparency(uid)) continue;
      if (!include_hidden && !inventory::IsOnVisiblePrintableLayer(database, uid)) continue;
      // The pasteboard of a spread is named as a page is.
      const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
      const UID page = locator ? locator->PageOrSpreadOf(Query<IBossIdentity>(database, uid)) : kInvalidUID;
      if (page == kInvalidUID) {
        numbers.insert(kNoPage);
        continue;
      }
      VXString name;
      if (pages) pages->NameOf(page, name, IPageSequence::Numbering::kDisplayed);
      const std::optional<int32_t> number = name.GetAsNumber();
      // The name is compared with both the translated and the plain "PB", so the pasteboard is
      // recognised in either form and does not end up among the page names.
      if (name == Translated("PB") || name == VXString::FromUtf8("PB")) {
        numbers.insert(kPasteboard);
      } else if (number && *number != 0) {
        // Numbers are kept as integers so that 2 sorts before 10, which text would reverse. A page
        // whose name reads as 0 is kept as a name.
        numbers.insert(*number);
      } else {
        names.insert(name);
      }
    }
  }
  if (numbers.empty() && names.empty()) return text.Append(Translated("W7None"));
  text.Append(Translated("W7Onpage"));
  bool first = true;
  // Shared by both loops below, so that the comma between the last number and the first name is
  // written too, and none comes before the first entry.
  const auto separate = [&text, &first] {
    if (!first) text.Append(", ");
    first = false;
  };
  for (const int32_t number : numbers) {
    separate();
    if (number == kNoPage) {
      text.Append(Translated("W7NotAvail"));
    } else if (number == kPasteboard) {
      text.Append(Translated("PB"));
    } else {
      text.AppendNumber(number);
    }
  }
  for (const VXString& name : names) {
    separate();
    text.Append(name);
  }
  return text;
}

const Implementation<W7SPPreflight> kSummaryPreflightFactory{kW7SPPreflightImpl};

}  // namespace
