// How the plug-in reads a document's layout: its spreads, pages and layers, the tree of its page items, where an item
// lies, and the drawing-order walk. Every interface is a view of the document's model; none changes it.
#pragma once

#include <optional>

#include <array>
#include "host/api/clock.h"
#include "host/api/host_ids.h"

#include "host/api/database.h"
#include "host/api/errors.h"
#include "host/api/geometry.h"
#include "host/api/vx_string.h"

class ICallback;
class IStoryText;
class ILayerDefinition;
class ILayerOnSpread;
class IPortOptions;

// On a document: its spreads, masters not included.
class ISpreadSequence : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kSpreadsProtocol;

  virtual int32_t Count() const = 0;
  virtual UID At(int32_t index) const = 0;
  virtual int32_t IndexOf(UID spread) const = 0;
};

// On a document: its pages in document order, masters not included.
class IPageSequence : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPagesProtocol;

  // How pages are named: by their displayed names, or by their positions counted from 1.
  enum class Numbering : int32_t { kDisplayed = 1, kPositions = 2 };

  virtual int32_t Count() const = 0;
  virtual UID At(int32_t index) const = 0;
  // -1 for spreads and master pages.
  virtual int32_t IndexOf(UID page) const = 0;
  // Runs of consecutive pages become "first-last"; no pages give an empty text.
  virtual void WriteRange(const UIDList& pages, VXString& text, Numbering numbering) const = 0;
  // Entries separated by ",", each one page or "first-last" ascending. 0, or non-zero when the text is empty,
  // malformed or names a page that does not exist; the pages come in the order written.
  virtual int32_t ReadRange(const VXString& text, UIDList& pages, Numbering numbering) const = 0;
  // Replaces the text by the page's name, also for master pages; a spread's UID (its pasteboard) gives "PB".
  virtual void NameOf(UID page, VXString& text, Numbering numbering) const = 0;
};

// On spreads and master spreads. A UID without it is not drawn.
class IPageSpread : public IVXUnknown {
 public:
  static constexpr VXIID kIID{1282};

  // The spread layer of a document layer on this spread, or nil.
  virtual InterfacePtr<ILayerOnSpread> QueryLayerFor(const ILayerDefinition& layer) const = 0;
  virtual int32_t PageCount() const = 0;
  // Left to right.
  virtual UID PageAt(int32_t index) const = 0;
  // Around all its pages, on its pasteboard.
  virtual VXRect BoundsOfPages() const = 0;
};

// On a spread: where its binding lies.
class ISpreadBinding : public IVXUnknown {
 public:
  static constexpr VXIID kIID{1328};

  // The first page right of the binding, kAfterLastPage or kDefaultBinding.
  static constexpr int32_t kDefaultBinding = -1;
  static constexpr int32_t kAfterLastPage = -2;
  virtual int32_t FirstRightPage() const = 0;
};

// On a document: its layers, front of the list first.
class ILayerStack : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kLayersProtocol;

  virtual int32_t Count() const = 0;
  virtual InterfacePtr<ILayerDefinition> QueryAt(int32_t index) const = 0;
};

// On a document layer.
class ILayerDefinition : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ILayerDefinition");

  virtual bool IsVisible() const = 0;
  virtual bool IsPrintable() const = 0;
};

// On a spread layer. Its presence marks a layer: an item whose parent answers it is top-level.
class ILayerOnSpread : public IVXUnknown {
 public:
  static constexpr VXIID kIID{771};

  virtual bool IsVisible() const = 0;
  virtual bool IsPrintable() const = 0;
};

// On page items, pages, spread layers and spreads. Instantiating it is the test for a page item; since spreads and
// pages answer it too, a caller that tells a spread from a page tests IPageSpread first.
class ILayoutItem : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5834};

  // On a spread or a spread layer: calls back once per item in drawing order, each container before its contents,
  // down to the parcel boxes. It keeps to the area set on the callback's port.
  virtual void Walk(const VXMatrix& matrix, ICallback& callback, uint32_t flags) const = 0;
  // What it paints, stroke included, on the pasteboard of its spread, then under the matrix; a page gives its own
  // rectangle, a spread the one around its pages.
  virtual VXRect Bounds(const VXMatrix& matrix) const = 0;
};

// Receives a drawing-order walk; implemented by the caller, on the stack.
class ICallback {
 public:
  virtual ~ICallback() = default;

  // The matrix brings bounds on the item's own spread into the walked spread's space: the identity but for master
  // items.
  virtual void OnItem(const VXMatrix& matrix, IVXUnknown* item) = 0;
  // The options of the walk's port boss, borrowed.
  virtual IPortOptions* GetPort() = 0;
};

// The tree of spreads, spread layers, items and parcel boxes.
class IItemTree : public IVXUnknown {
 public:
  static constexpr VXIID kIID{11268};

  virtual UID OwnUID() const = 0;
  // A spread gives itself.
  virtual UID HoldingSpread() const = 0;
  // Read it again before each step.
  virtual int32_t Count() const = 0;
  virtual InterfacePtr<IItemTree> QueryAt(int32_t index) const = 0;
  // Nil for a spread. A page gives its spread.
  virtual InterfacePtr<IItemTree> QueryContainer() const = 0;
  // All descendants that answer the interface, depth first; inlines are not entered.
  virtual UIDList CollectBelow(VXIID iid) const = 0;
};

// On pages and items. Without a matrix, both are in the object's own coordinates.
class IItemBounds : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5832};

  // With the stroke.
  virtual VXRect Painted(const VXMatrix* matrix = nullptr) const = 0;
  // Without the stroke.
  virtual VXRect Outline(const VXMatrix* matrix = nullptr) const = 0;
};

// On pages and items.
class IItemPlacement : public IVXUnknown {
 public:
  static constexpr VXIID kIID{11271};

  // Into the parent's coordinates; for a page, onto its spread.
  virtual VXMatrix ToContainer() const = 0;
};

// On groups, frames and graphics: what the non-printing test asks about. An item without it always prints.
class IItemAppearance : public IVXUnknown {
 public:
  static constexpr VXIID kIID{28162};
};

// A page size: its width and height, the horizontal and vertical scale at which it is shown, and the identifier of a
// special size, which is 0 for every ordinary one.
struct PageSizeRecord {
  VXReal width = 0;
  VXReal height = 0;
  VXReal first_factor = 1;
  VXReal second_factor = 1;
  int32_t identifier = 0;
};

// The providers of the known page sizes, each with the sizes that it knows.
inline constexpr ServiceID kPageSizeService{1281};

// On each provider of kPageSizeService.
class IPageSizeCatalog : public IVXUnknown {
 public:
  static constexpr VXIID kIID{1283};

  virtual int32_t Count() const = 0;
  // A key of the string tables.
  virtual VXString NameAt(int32_t index) const = 0;
  virtual PageSizeRecord SizeAt(int32_t index) const = 0;
};

// On a document's workspace.
class IDocumentSetup : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kDocumentSetupProtocol;

  // What the document is made for; 2 takes the host's other name for the default profile. Ordinarily 0.
  virtual int32_t Purpose() const = 0;
  // The bleed's distances at the left, top, right and bottom.
  virtual VXRect Bleed() const = 0;
  // The slug's distances, in the same form.
  virtual VXRect Slug() const = 0;
  // The size of a new page.
  virtual PageSizeRecord PageSize() const = 0;
};

// On a document's workspace: the colour space in which transparent objects are blended.
class IBlendSpaceSetting : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kBlendSpaceProtocol;

  // 2 RGB, 3 CMYK.
  virtual int32_t BlendSpace() const = 0;
};

// Utilities.

class IPageFacts : public IVXUnknown {
 public:
  static constexpr VXIID kIID{1352};

  // The first page right of the binding of a spread whose binding is the default one.
  virtual int32_t DefaultBinding(const IPageSpread& spread) const = 0;
  // The width and height that a user reads, not translatable.
  virtual VXString DescribeSize(const PageSizeRecord& size) const = 0;
};

class IPageExtents : public IVXUnknown {
 public:
  static constexpr VXIID kIID{11354};

  // Around the pages of one spread, on its pasteboard; no width for no pages.
  virtual VXRect OfPages(const UIDList& pages) const = 0;
};

class IPageLocator : public IVXUnknown {
 public:
  static constexpr VXIID kIID{2098};

  // The page that the object overlaps most, its spread when it lies on the pasteboard, else kInvalidUID. A page or a
  // spread gives itself.
  virtual UID PageOrSpreadOf(AnyInterface object) const = 0;
  // Whether the item's document layer is shown and prints, and the item itself is neither hidden nor non-printing.
  virtual bool IsOnVisiblePrintableLayer(const IDataBase& database, UID item) const = 0;
  // Whether any document layer is hidden or does not print.
  virtual bool HasHiddenOrNonPrintingLayers(const IDataBase& database) const = 0;
};

// Each test takes a page item. All are false for text content and EPS text items.
class IItemKinds : public IVXUnknown {
 public:
  static constexpr VXIID kIID{11320};

  // A graphic frame, empty or not; also buttons, multi-state objects and form fields.
  virtual bool IsShapeFrame(AnyInterface item) const = 0;
  virtual bool IsFrameOfText(AnyInterface item) const = 0;
  // The placed graphic, not the frame around it.
  virtual bool IsPlacedContent(AnyInterface item) const = 0;
  virtual bool IsItemGroup(AnyInterface item) const = 0;
  // The sound or video, not its frame.
  virtual bool IsMediaItem(AnyInterface item) const = 0;
  // A frame that IItemNames describes: a button, multi-state object or form field.
  virtual bool HasOwnKindName(AnyInterface item) const = 0;
  // Interactive frames. An item may be both a button and a multi-state object; a form field is neither.
  virtual bool IsButtonItem(AnyInterface item) const = 0;
  virtual bool IsMultiStateItem(AnyInterface item) const = 0;
  virtual bool IsFormFieldItem(AnyInterface item) const = 0;
  // For an item without a UID of its own: whether it lies on a spread, which a change to it then concerns.
  virtual bool IsTransientOnSpread(const IItemTree& item) const = 0;
  // Whether what lies inside the container is cut to its outline: true for graphic frames only.
  virtual bool ClipsContents(AnyInterface container) const = 0;
};

class IAncestorFinder : public IVXUnknown {
 public:
  static constexpr VXIID kIID{11333};

  // The container, for an inline the frame that shows its anchor; nil at the top.
  virtual InterfacePtr<IItemTree> QueryNextAncestor(const IItemTree& object) const = 0;
};

class IItemNames : public IVXUnknown {
 public:
  static constexpr VXIID kIID{132412};

  // The item's own name, else the kind of a button, multi-state object or form field; possibly empty.
  virtual VXString Describe(AnyInterface item) const = 0;
};

class IAppearanceQueries : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5849};

  virtual bool IsKeptFromPrint(const IItemAppearance& item) const = 0;
  // Whether the item's fill, its stroke or the gaps of its stroke overprint: kSuccess and the answer in `on`, else an
  // error code and `on` left alone.
  virtual ErrorCode OverprintsFill(const IItemAppearance& item, int16_t& on) const = 0;
  virtual ErrorCode OverprintsStroke(const IItemAppearance& item, int16_t& on) const = 0;
  virtual ErrorCode OverprintsGap(const IItemAppearance& item, int16_t& on) const = 0;
};

// On a media item.
class IMediaKind : public IVXUnknown {
 public:
  static constexpr VXIID kIID{81943};

  // 0, 1, 3 and 4 are kinds of video, 2 and 5 of audio; any other value is neither.
  virtual int32_t Kind() const = 0;
};

// A utility.
class IMediaFormatTest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{81927};

  // Whether the media item is in an outdated format.
  virtual bool IsLegacy(const UIDRef& item) const = 0;
};

// A utility.
class IAnimationTest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{132403};

  virtual bool IsAnimated(const UIDRef& item) const = 0;
};

class IItemShownTest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{11359};

  // False when the item itself is marked hidden; its layer and its containers play no part.
  virtual bool IsShown(const UIDRef& item) const = 0;
};

class IItemSelector : public IVXUnknown {
 public:
  static constexpr VXIID kIID{83250};

  // Selects the item in the layout; without a layout view nothing is selected.
  virtual void Select(const UIDRef& item) const = 0;
};

class IItemReachTest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{35866};

  // Non-zero when the item cannot be brought into view: deleted, or on no spread.
  virtual int32_t IsOutOfReach(const IDataBase* database, UID item) const = 0;
};

// What the links of items tell. Items are given as UIDRefs; the UIDs returned lie in the same database.
class ILinkLookup : public IVXUnknown {
 public:
  static constexpr VXIID kIID{35917};

  // A placed graphic's or media item's link, and each text frame's of a linked story; kInvalidUID for none and for
  // the frame around a graphic.
  virtual UID LinkOf(const UIDRef& item) const = 0;
  // Valid only when the frame's text is linked.
  virtual UID TextLinkOf(const UIDRef& text_frame) const = 0;
  virtual UID ResourceOf(const UIDRef& item) const = 0;
  // Whether the content is stored in the document. A graphic frame answers for its placed content.
  virtual bool IsStored(const UIDRef& item) const = 0;
  // Whether it has a linked file, also a missing one. A graphic frame answers for its placed content.
  virtual bool FileOfItem(const UIDRef& item, TRFile& file) const = 0;
  // Whether the link's file is in a format other than the host's own documents; false for a placed document of the
  // host, whose format name holds kNativeFormatWord.
  virtual bool IsForeignFormat(const UIDRef& link) const = 0;

  static constexpr const char* kNativeFormatWord = "Trelmo";
};

// On a link.
class IFileLink : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kLinkProtocol;

  virtual UID ResourceUID() const = 0;
  // Invalid for an inner link.
  virtual UID OwnerUID() const = 0;
  // For an inner link, the top link that holds it; else invalid.
  virtual UID OutermostLinkUID() const = 0;
  // 1 current, 0 the file changed since it was placed; an unreachable file answers 1.
  virtual int32_t IsCurrent() const = 0;
  // 3 is an EPS whose fonts are not read; ordinarily 0.
  virtual int32_t Type() const = 0;
  // When the file was placed or last updated; unset when the document did not record it.
  virtual TRTime Time() const = 0;
  // The links inside the placed file, in the file's order.
  virtual N4Vector<UID> InnerLinks() const = 0;
};

// On a link resource.
class ILinkedFile : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kLinkResourceProtocol;

  // The file's name, as the file system splits it from the path.
  virtual WideString Name() const = 0;
  // The file's name as the links list shows it: the path after its last "/".
  virtual WideString DisplayName() const = 0;
  virtual WideString FullPath() const = 0;
  // Untranslated, and kept for a missing file too.
  virtual VXString FormatName() const = 0;
  // 0 available, 1 missing, 2 needs a fresh check, 4 inaccessible.
  virtual int32_t Availability() const = 0;
  // 2 when the file is stored in the document, else 0.
  virtual int32_t Storage() const = 0;
};

class ILinkKindTest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{138496};

  // Whether a frame, group or story takes its content from another document of the host; false for placed graphics,
  // media and linked text files.
  virtual bool IsSharedContentLink(const IFileLink& link) const = 0;
};

// On a text frame: its place in the chain of frames that show one story.
class ITextFrameColumn : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kFrameTextProtocol;

  // From 0, in threading order.
  virtual int32_t FrameOrdinal() const = 0;
  virtual UID StoryUID() const = 0;
};

// On a page item that has text on its path.
class IPathText : public IVXUnknown {
 public:
  static constexpr VXIID kIID{45825};

  // The text frame of the path text.
  virtual UID FrameUID() const = 0;
};

// On a document's workspace: its swatches.
class ISwatchTable : public IVXUnknown {
 public:
  static constexpr VXIID kIID{7938};

  virtual int32_t Count() const = 0;
  virtual UIDRef At(int32_t index) const = 0;
};

// Marks an inline, anchored in a story.
class IAnchoredItem : public IVXUnknown {
 public:
  static constexpr VXIID kIID{596};

  // The text frame that shows the anchor, or nil when none does.
  virtual InterfacePtr<IItemTree> QueryShowingFrame() const = 0;
  // The story whose text holds the anchor, and the anchor's index in it.
  virtual InterfacePtr<IStoryText> QueryAnchor(int32_t& index) const = 0;
};

// Marks a button, multi-state object or form field: an item that is judged whole, without the items inside it.
class IWholeItemMarker : public IVXUnknown {
 public:
  static constexpr VXIID kIID{83215};
};

// The text content of a text frame, between the frame and its parcel boxes.
class ITextContent : public IVXUnknown {
 public:
  static constexpr VXIID kIID{51730};

  // Whether text of its story does not fit; only the last frame of a chain is overset.
  virtual bool IsOverset() const = 0;
  // The holder of its story's main text, which answers IParcelRanges; nil for a frame without story.
  virtual InterfacePtr<IVXUnknown> QueryTextContainer() const = 0;
  // The story whose text the frame shows, and the stretch of it that the frame shows.
  virtual UIDRef StoryRef() const = 0;
  virtual int32_t FirstShownIndex() const = 0;
  virtual int32_t ShownCount() const = 0;
};

// Marks the text of a placed EPS file.
class IEPSText : public IVXUnknown {
 public:
  static constexpr VXIID kIID{26115};

  // The one font that the item names; none when it names none.
  virtual std::optional<VXString> FontRecord() const = 0;
};

// Marks a master spread. An edit on one invalidates the whole document.
class IMasterMarker : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5122};
};

// Selection in a document's layout view. A database's selection is found in three steps; a document without a
// layout view gives nil at each.
class IViewSelection : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IViewSelection");

  virtual void Clear() = 0;
};

class ITextSelector : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ITextSelector");

  // The range may be empty. False when it lies outside one text of the story.
  virtual bool SelectRange(const UIDRef& story, int32_t start, int32_t end) = 0;
};

class ICellSelector : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ICellSelector");

  // Start row, start column, end row, end column; false for an area outside the table.
  virtual bool SelectArea(const UIDRef& table, const std::array<int32_t, 4>& area) = 0;
};

class ILayoutViewFinder : public IVXUnknown {
 public:
  static constexpr VXIID kIID{91170};

  // The database's front layout view, or nil.
  virtual InterfacePtr<IVXUnknown> ViewOf(const IDataBase* database) const = 0;
};

class IViewContextFinder : public IVXUnknown {
 public:
  static constexpr VXIID kIID{118846};

  // The view's editing context, or nil.
  virtual InterfacePtr<IVXUnknown> ContextOf(AnyInterface view) const = 0;
};

class ISelectionAccess : public IVXUnknown {
 public:
  static constexpr VXIID kIID{90371};

  virtual InterfacePtr<IViewSelection> QuerySelectionIn(AnyInterface context) const = 0;
  virtual InterfacePtr<ITextSelector> QueryTextSelector(AnyInterface selection) const = 0;
  virtual InterfacePtr<ICellSelector> QueryCellSelector(AnyInterface selection) const = 0;
};
