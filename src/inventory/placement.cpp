/*
 * Answers where a page item lies, whether its content is stored in the document, and which files
 * stand behind links, profiles and book entries. The free functions hold the logic and keep no
 * state: they ask the host's interfaces on the spot, and an interface that cannot be had ends in
 * false, kInvalidUID or an empty result. The page tests build on GetPageOfItem, and
 * HiddenTextOwnerOf covers content that has no page. W7SPUtils offers the same answers through
 * IW7SPUtils and adds the link changes and the plug-in list, which need no free function.
 */
#include "inventory/placement.h"

#include "api/inventory.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/package_views.h"
#include "host/api/text_views.h"

namespace inventory {

UID GetPageOfItem(const IDataBase* database, UID item) {
  const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
  if (!locator || !database || item == kInvalidUID) return kInvalidUID;
  // What lies on the pasteboard gives its spread, which is no page.
  const UID page = locator->PageOrSpreadOf(Query<IBossIdentity>(database, item));
  // The condition groups as (no page, or a spread) ? kInvalidUID : page. IPageSpread is found on a
  // spread only, so its presence tells the two possible answers of the locator apart.
  return page == kInvalidUID || Query<IPageSpread>(database, page) ? kInvalidUID : page;
}

bool IsOnPage(const IDataBase* database, UID item) { return GetPageOfItem(database, item) != kInvalidUID; }

// Climbs from the item to its parent, from there to the story that anchors the parent, and asks
// whether the anchor's index lies in hidden text. QueryAnchor fills index, so it must run before
// IsInHiddenText. A null at one step leaves the later ones null, and the answer is then
// kInvalidUID.
UID HiddenTextOwnerOf(const IDataBase* database, UID item) {
  const auto tree = item != kInvalidUID ? Query<IItemTree>(database, item) : nullptr;
  const auto parent = tree ? tree->QueryContainer() : nullptr;
  const auto anchored = parent ? Query<IAnchoredItem>(parent) : nullptr;
  int32_t index = 0;
  const auto story = anchored ? anchored->QueryAnchor(index) : nullptr;
  const auto tools = UtilsBoss::QueryUtils<IHiddenTextTools>();
  UID hidden = kInvalidUID;
  return story && tools && tools->IsInHiddenText(*story, index, &hidden) ? hidden : kInvalidUID;
}

bool IsOnPageOrInHiddenText(const IDataBase* database, UID item) {
  return IsOnPage(database, item) || HiddenTextOwnerOf(database, item) != kInvalidUID;
}

bool IsOnVisiblePrintableLayer(const IDataBase* database, UID item) {
  const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
  return locator && database && locator->IsOnVisiblePrintableLayer(*database, item);
}

// False also comes back when there is no locator or no database to ask, so it does not by itself
// prove that all layers show and print.
bool DocumentHasHiddenOrNonPrintingLayers(const IDataBase* database) {
  const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
  return locator && database && locator->HasHiddenOrNonPrintingLayers(*database);
}

bool IsItemLinkEmbedded(const UIDRef& item) {
  const auto lookup = UtilsBoss::QueryUtils<ILinkLookup>();
  return lookup && lookup->IsStored(item);
}

// An empty answer has two causes: the profile is not read from a file, or its file is gone. A
// caller that wants only the second must test the kind itself, as CheckLinkProfile does.
std::optional<TRFile> GetProfileFile(const IWorkspaceProfiles::Profile& profile) {
  constexpr int32_t kFromFile = 1;
  if (profile.kind != kFromFile || !MFileUtility(profile.file).FileExists()) return std::nullopt;
  return profile.file;
}

std::optional<VXString> FirstLinkedFileName(const IDataBase* database, UID item) {
  const auto links = QueryRoot<IDocumentLinks>(database);
  if (!links || item == kInvalidUID) return std::nullopt;
  const N4Vector<UID> of_item = links->LinksOfItem(item);
  if (of_item.empty()) return std::nullopt;
  // Only the first link counts. When it has no file record the answer is none, even if a later
  // link of the item has one.
  const auto link = Query<IFileLink>(database, of_item.front());
  const auto file = link ? Query<ILinkedFile>(database, link->ResourceUID()) : nullptr;
  if (!file) return std::nullopt;
  return VXString(file->Name());
}

// The list holds the UIDs of the entries, not files. An entry is left out when it cannot be
// queried, names no file, or names one that does not exist, so positions here may differ from
// those in the book.
N4Vector<UID> GetBookDocumentFiles(const IHostBook& book) {
  N4Vector<UID> list;
  const auto entries = Query<IBookEntries>(&book);
  IDataBase* database = GetDataBase(&book);
  for (int32_t i = 0; entries && i < entries->Count(); ++i) {
    const auto entry = Query<IBookEntry>(database, entries->At(i));
    TRFile file;
    if (entry && entry->DocumentFile(file) && FileUtils::DoesFileExist(file)) list.push_back(entries->At(i));
  }
  return list;
}

N4Vector<UID> BookDocuments(const IHostBook& book, bool own_list) {
  const auto listing = UtilsBoss::QueryUtils<IBookEntryListing>();
  return listing && !own_list ? listing->ListEntries(book) : GetBookDocumentFiles(book);
}

namespace {

class W7SPUtils final : public CVXUnknown<IW7SPUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<UID> GetBookDocumentFiles(const IHostBook& book) const override {
    // The qualification is needed: inside the class the plain name finds this member first, and
    // the call would recurse without end. The same holds for the other forwarders that share a
    // name with a free function.
    return inventory::GetBookDocumentFiles(book);
  }
  VXString GetPlugInListText(const IHostDocument& document) const override;
  UID GetPageOfItem(const IDataBase* database, UID item) const override {
    return inventory::GetPageOfItem(database, item);
  }
  bool IsOnPageOrMaster(UID item, const IHostDocument& document) const override {
    return IsOnPage(GetDataBase(&document), item);
  }
  bool IsOnPageByGeometry(UID item, const IHostDocument& document) const override {
    return HiddenTextOwnerOf(GetDataBase(&document), item) != kInvalidUID;
  }
  bool IsOnVisiblePrintableLayer(const IDataBase* database, UID item) const override {
    return inventory::IsOnVisiblePrintableLayer(database, item);
  }
  bool DocumentHasHiddenOrNonPrintingLayers(const IHostDocument& document) const override {
    return inventory::DocumentHasHiddenOrNonPrintingLayers(GetDataBase(&document));
  }
  bool IsItemLinkEmbedded(const UIDRef& item) const override { return inventory::IsItemLinkEmbedded(item); }
  bool UpdateLink(const UIDRef& link) const override {
    const auto actions = QueryRoot<ILinkFileActions>(link.GetDataBase());
    // The sequence object lives until the method returns, so it spans the change to the link.
    const auto sequence = CmdUtils::BeginAutoUndoSequence();
    return actions && actions->Refresh({link.GetUID()}, 0) == 0;
  }
  bool RelinkLink(const UIDRef& link, const URI& uri) const override {
    const auto actions = QueryRoot<ILinkFileActions>(link.GetDataBase());
    const auto file_link = Query<IFileLink>(link);
    if (!actions || !file_link) return false;
    const auto sequence = CmdUtils::BeginAutoUndoSequence();
    // The link itself is left as it is; the resource that it names gets the new URI. A result of 0
    // is success.
    return actions->Repoint(file_link->ResourceUID(), uri) == 0;
  }
  bool RelinkToResolvedFile(const UIDRef& link) const override {
    const auto file_link = Query<IFileLink>(link);
    const auto resource = file_link ? Query<ILinkedFile>(link.GetDataBase(), file_link->ResourceUID()) : nullptr;
    const auto conversion = UtilsBoss::QueryUtils<IUriConversion>();
    const auto finder = UtilsBoss::QueryUtils<IMovedFileFinder>();
    const std::optional<TRFile> document = link.GetDataBase() ? link.GetDataBase()->File() : std::nullopt;
    if (!resource || !conversion || !finder || !document) return false;
    const std::optional<TRFile> candidate =
        finder->FindCandidate(*document, TRFile(VXString(resource->FullPath()).Utf8()));
    return candidate && RelinkLink(link, conversion->UriOf(*candidate));
  }
};

VXString W7SPUtils::GetPlugInListText(const IHostDocument& document) const {
  VXString text;
  const auto recorded = Query<IRecordedPlugIns>(&document);
  const auto roster = recorded ? recorded->QueryRoster() : nullptr;
  if (!roster || roster->Count() == 0) return text;
  N4Vector<PluginID> ids;
  PlugInEntry scratch;
  // The walk ends at kInvalidPlugin or once as many IDs are held as the roster counts, so it stays
  // finite even if the roster keeps handing out IDs.
  for (PluginID id = roster->First(scratch); id != kInvalidPlugin && static_cast<int32_t>(ids.size()) < roster->Count();
       id = roster->After(id, scratch)) {
    ids.push_back(id);
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    PlugInEntry entry;
    // The position decides the separator: three entries A1, B2 and C3 give "A1; B2; C3.".
    if (roster->Find(ids[i], entry)) text.Append(entry.name).Append(i + 1 < ids.size() ? "; " : ".");
  }
  return text;
}

const Implementation<W7SPUtils> kUtilsFactory{kW7SPUtilsImpl};

}  // namespace
}  // namespace inventory
