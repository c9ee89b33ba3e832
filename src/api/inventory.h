// The document inventory as its readers see it: the font record, the descriptors of links and inks, the inventory
// record of a document, its summary preflight and the package and summary-preflight options.
#pragma once

#include "api/inventory_ids.h"
#include "host/api/clock.h"
#include "host/api/database.h"
#include "host/api/files.h"

class IHostBook;
class IHostDocument;

enum class FontType : int32_t {
  kTrueType = 0,
  kType1 = 1,
  kOpenType = 2,
  kCID = 3,
  kOCF = 4,
  kOpenTypeType1 = 5,
  kOpenTypeTrueType = 6,
  kOpenTypeCID = 7,
  kComposite = 8,
  kOCFOther = 9,
  kUnknown = 10,
  kPDFCIDType0 = 11,
  kPDFCIDType2 = 12,
};

enum class FontStatus : int32_t {
  kOK = 0,
  kMissing = 1,
  kInPlacedEPS = 2,  // Also a placed native document.
  kIncomplete = 3,
  kInPlacedPDF = 4,
};

// The technology that a font record has until the host names the font's own.
inline constexpr int32_t kAnyFontTechnology = 0x40000000;

// One font of the inventory: what the host knows of it, where it was first used, and whether it is usable for output.
// The inventory record owns it; readers hold plain pointers until the record's next reset.
struct FontDesc {
  FontType type = FontType::kUnknown;
  FontStatus status = FontStatus::kMissing;
  VXString name;       // As the host gives it, or the name under which a font known only by name was recorded.
  VXString full_name;  // "W7NotAvail" translated for a font that the host lacks or that a placed graphic carries.
  VXString style_name;
  VXString first_use_document_name;
  VXString components_text;  // A composite font's components, joined by ",".
  bool embeddable = true;
  UIDRef family;         // Fonts not known by family carry the document's database with kInvalidUID.
  VXString family_name;  // Of a font known by family and style.
  UID first_use_item;
  int32_t technology = kAnyFontTechnology;  // The host font's, for a font known by family and style.
  bool has_missing_files = false;
  N4Vector<TRFile> stored_files;  // Only the copies that a book inventory makes fill it.

  bool IsMissing() const { return status == FontStatus::kMissing; }
  bool IsEmbedded() const { return status == FontStatus::kInPlacedEPS || status == FontStatus::kInPlacedPDF; }
  // Only records of status 0, 1 or 3 match a use.
  bool MatchesFamilyAndStyle(const VXString& family_text, const VXString& style) const;
  // Asked with kOK it also finds records of status 1 and 3.
  bool MatchesNameAndStatus(const VXString& font_name, FontStatus asked) const;
  bool IsFirstUseVisible() const;
  // kInvalidUID when the first use lies on no page.
  UID GetFirstUsePage() const;
  // The name of the linked file of the first-use item; none when it has no link.
  std::optional<VXString> GetFirstUseGraphicName() const;
  // The font's files as the host knows them now; none for a missing font or one that a placed graphic carries.
  N4Vector<TRFile> GetFontFiles() const;
};

// One link of the inventory as report values. Made by the summary preflight, which initialises it.
class ILinkDesc : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kLinkDescIID;

  enum class Status : int32_t { kLinked = 0, kOutOfDate = 1, kMissing = 2, kEmbedded = 3, kInaccessible = 4 };
  // 2 is a text link; 3, 6, 8 and 10 are stored in the document.
  enum class Kind : int32_t {
    kUnset = 0,
    kImage = 1,
    kText = 2,
    kEmbedded = 3,
    kEPS = 4,
    kEPSUnread = 5,
    kEmbeddedEPS = 6,
    kPDF = 7,
    kEmbeddedPDF = 8,
    kMetafile = 9,
    kEmbeddedOther = 10,
    kNativeDocument = 11,
  };
  enum class ProfileStatus : int32_t { kNone = 0, kBuiltIn = 1, kFileMissing = 2, kFilePresent = 3 };

  // False when the link cannot be read; the descriptor is then unchanged.
  virtual bool InitFromLink(const UIDRef& link) = 0;

  virtual VXString GetName() const = 0;
  virtual VXString GetCompleteName() const = 0;
  // The format name followed by the translated colour type.
  virtual VXString GetColorTypeText() const = 0;
  virtual VXString GetColorSpaceText() const = 0;
  virtual Kind GetKind() const = 0;
  virtual Status GetStatus() const = 0;
  virtual bool IsGraphic() const = 0;
  virtual bool NeedsAttention() const = 0;
  virtual int32_t GetColorSpaceCode() const = 0;
  virtual ProfileStatus GetProfileStatus() const = 0;
  virtual int32_t GetLayerOverrideCount() const = 0;
  virtual TRTime GetLinkTime() const = 0;
  virtual TRTime GetFileTime() const = 0;
  virtual VXString GetActualPPIText() const = 0;
  virtual VXString GetEffectivePPIText() const = 0;
  virtual VXString GetLayerOverridesText() const = 0;
  virtual UID GetPageUID() const = 0;
  virtual bool IsOnPage(const IHostDocument& document) const = 0;
  virtual bool IsOnVisiblePrintableLayer() const = 0;
  virtual bool HasSpecialOwner() const = 0;
  virtual UIDRef GetLinkRef() const = 0;
  // The linked file as it was when the descriptor was made; empty for a stored link.
  virtual URI GetOriginalURI() const = 0;
  // The placed item or text that owns the link.
  virtual UID GetItemUID() const = 0;
  // Whether the owner takes its content from another document of the host.
  virtual bool IsSpecialLinkType() const = 0;
  // Kept for the descriptor's user; the book inventory keeps the book entry of the link's document in it.
  virtual UID GetTag() const = 0;
  virtual void SetTag(UID tag) = 0;
  // Fills the descriptor for a graphic stored in the document, which has no link of its own to read.
  virtual bool InitFromEmbeddedItem(const UIDRef& item) = 0;
};

// One ink of the inventory as report values.
class IInkDesc : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kInkDescIID;

  enum class InkKind : int32_t { kNotFound = 0, kProcessName = 1, kSpot = 2, kProcess = 3 };

  // The usage code is the inventory's: 1 when visible content draws the ink. With the flag, a spot ink is marked.
  virtual bool Init(const UIDRef& ink, const IHostDocument& document, int32_t usage, bool flag) = 0;
  virtual VXString GetName() const = 0;
  virtual VXReal GetScreenAngle() const = 0;
  virtual VXReal GetScreenFrequency() const = 0;
  virtual InkKind GetInkKind() const = 0;
  virtual bool IsUsed() const = 0;
  // What the host keeps with the ink, as it was at Init.
  virtual VXReal GetInkValueA() const = 0;
  virtual VXReal GetInkValueB() const = 0;
  virtual bool GetInkOption() const = 0;
  // A spot ink initialised with the flag.
  virtual bool IsFlaggedSpot() const = 0;
  virtual UIDRef GetInkRef() const = 0;
  // Whether it names an ink at all.
  virtual bool IsValid() const = 0;
};

// One colour profile of a document's workspace as report values.
class IICCProfileDesc : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kICCProfileDescIID;

  enum class State : int32_t { kNone = 0, kBuiltIn = 1, kFileMissing = 2, kFilePresent = 3 };

  // The profile at a position of the document's profiles; false when there is none there.
  virtual bool InitFromIndex(int32_t index, const IHostDocument* document) = 0;
  virtual VXString GetName() const = 0;
  // Empty unless the profile's file is there.
  virtual TRFile GetFile() const = 0;
  virtual State GetState() const = 0;
  virtual bool IsFileFound() const = 0;
};

// The inventory of one document, on the document. Not persistent: a document opened anew has none.
class IPreflightData : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightDataIID;

  struct FontCounts {
    int32_t total = 0;
    int32_t missing = 0;
    int32_t embedded = 0;
    int32_t incomplete = 0;
    int32_t protected_fonts = 0;
    int32_t with_missing_files = 0;
  };
  // 1 both source profiles present, 2 the first missing, 3 the second, 4 both.
  enum class SourceProfiles : int32_t { kPresent = 1, kFirstMissing = 2, kSecondMissing = 3, kBothMissing = 4 };

  virtual void ResetPreflightData() = 0;
  virtual void ClearFontRecords() = 0;
  // One pass over the document, under a progress bar. A cancel leaves it not preflighted, with global error code 2.
  virtual void PreflightDocument() = 0;

  virtual bool IsPreflighted() const = 0;
  virtual void MarkPreflighted() = 0;
  virtual bool AreFontsOK() const = 0;
  virtual bool AreLinksOK() const = 0;
  virtual bool AreColorsOK() const = 0;
  virtual const FontCounts& GetFontCounts() const = 0;

  virtual int32_t GetFontCount() const = 0;
  // Nil at or past the end.
  virtual const FontDesc* GetFontRecord(int32_t index) const = 0;
  virtual int32_t GetLinkCount() const = 0;
  // UIDRef() at or past the end.
  virtual UIDRef GetLinkUIDRef(int32_t index) const = 0;
  virtual int32_t GetInkCount() const = 0;
  virtual UIDRef GetInkUIDRef(int32_t index) const = 0;
  // 1 when visible content draws the ink, 0 when only hidden content does; 2 at or past the end.
  virtual int32_t GetInkUsage(int32_t index) const = 0;
  virtual int32_t GetDuplicateSpotCount() const = 0;
  virtual SourceProfiles GetSourceProfileState() const = 0;
};

// The package and summary-preflight options, one set for the application, on its workspace.
class IW7SPPrefs : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kW7SPPrefsIID;

  // In the order in which they are stored.
  enum class Option {
    kCopyFonts,
    kCopyLinks,
    kUpdateGraphicLinks,
    kIncludeHiddenLayers,
    kOpenInstructionsFile,
    kOverrideDocPreference,
    kFontProblemsOnly,
    kLinkProblemsOnly,
    kIncludeHiddenContent,
    kBookCopyFonts,
    kBookCopyLinks,
    kBookUpdateGraphicLinks,
    kBookIncludeHiddenLayers,
    kBookOpenInstructionsFile,
    kBookOverrideDocPreference,
    kBookFontProblemsOnly,
    kBookLinkProblemsOnly,
    kBookIncludeHiddenContent,
    kCount,
  };

  virtual bool Get(Option option) const = 0;
  // An undo step, even when the value does not change.
  virtual void Set(Option option, bool value) = 0;
};

// The summary preflight of one document: the lists that the packages and reports read, filtered by the options and
// sorted, and the counts over them. Lists are snapshots made at each call.
class IW7SPPreflight : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kW7SPPreflightIID;

  struct LinkSummary {
    bool all_ok = true;
    int32_t links = 0;
    int32_t missing = 0;
    int32_t out_of_date = 0;
    int32_t inaccessible = 0;
    int32_t embedded = 0;
    int32_t rgb_images = 0;
    int32_t profile_files_missing = 0;
    int32_t with_layer_overrides = 0;
  };
  struct FontSummary {
    bool all_ok = true;
    int32_t fonts = 0;
    int32_t missing = 0;
    int32_t embedded = 0;
    int32_t incomplete = 0;
    int32_t protected_fonts = 0;
    int32_t missing_files = 0;
  };
  struct ColorSummary {
    bool all_ok = true;
    int32_t process_inks = 0;
    int32_t spot_inks = 0;
    int32_t duplicate_spots = 0;
    int32_t missing_source_profiles = 0;
  };

  // Keeps the document without a reference; answers whether it is inventoried.
  virtual bool SetDocument(IHostDocument* document) = 0;
  virtual IHostDocument* GetDocument() const = 0;
  virtual void Preflight() = 0;
  virtual bool IsPreflighted() const = 0;
  virtual void ResetPreflightData() = 0;
  virtual void MarkPreflighted() = 0;
  virtual void ClearFontRecords() = 0;
  virtual bool HasHiddenOrNonPrintingLayers() const = 0;

  virtual bool GetIncludeHiddenContent() const = 0;
  virtual void SetIncludeHiddenContent(bool value) = 0;
  virtual bool GetLinkProblemsOnly() const = 0;
  virtual void SetLinkProblemsOnly(bool value) = 0;
  virtual bool GetFontProblemsOnly() const = 0;
  virtual void SetFontProblemsOnly(bool value) = 0;

  // The inventory's items one by one, unfiltered and in its order. The descriptors are new; nil before the document
  // is inventoried and past the end. A font record is borrowed, as in GetFontRecords.
  virtual int32_t GetLinkCount() const = 0;
  virtual InterfacePtr<ILinkDesc> CreateLinkDesc(int32_t index) const = 0;
  virtual int32_t GetInkCount() const = 0;
  virtual InterfacePtr<IInkDesc> CreateInkDesc(int32_t index) const = 0;
  virtual int32_t GetFontCount() const = 0;
  virtual const FontDesc* GetFontRecord(int32_t index) const = 0;
  // A profile of the document's workspace, by its position; needs no inventory.
  virtual InterfacePtr<IICCProfileDesc> CreateICCProfileDesc(int32_t index) const = 0;

  // None before the document is inventoried or when it has no item of the kind.
  virtual std::optional<N4Vector<InterfacePtr<ILinkDesc>>> GetLinkDescs() const = 0;
  // The same, with the descriptor of each link that `made` describes already taken from it.
  virtual std::optional<N4Vector<InterfacePtr<ILinkDesc>>> GetLinkDescsFrom(
      const N4Vector<InterfacePtr<ILinkDesc>>& made) const = 0;
  virtual std::optional<N4Vector<const FontDesc*>> GetFontRecords() const = 0;
  virtual std::optional<N4Vector<InterfacePtr<IInkDesc>>> GetInkDescs() const = 0;

  // None before the document is inventoried.
  virtual std::optional<LinkSummary> GetLinkSummary() = 0;
  virtual std::optional<FontSummary> GetFontSummary() = 0;
  virtual std::optional<ColorSummary> GetColorSummary() const = 0;

  // "W7NonOpaqueObjects" and where such objects lie; needs no inventory.
  virtual VXString GetNonOpaqueObjectsText() const = 0;
  // Plug-ins that the document records and the host lacks, last recorded first.
  virtual N4Vector<PluginID> GetMissingPlugIns() const = 0;
  virtual bool AreLinksOK() const = 0;
  virtual bool AreFontsOK() const = 0;
  virtual bool AreColorsOK() const = 0;
  virtual bool IsAllOK() const = 0;
};

// The inventory of a book, on the book: what its documents' inventories hold, merged. Lives as long as the book and
// is not saved. Its lists keep only copies and descriptors that outlive the documents, so a document that the run
// opened and closed again is never reached through them.
class IW7SPPreflightBookData : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kW7SPPreflightBookDataIID;

  struct InkCounters {
    int32_t duplicate_spots = 0;
  };
  // A copy of a document's font record, with the font's files as they were while the document was open.
  struct BookFont {
    const FontDesc* record;
    bool restricted;  // Of a technology that the package does not copy.
  };

  // Forgets the last run and resets the inventories of the book's open documents.
  virtual void ResetBookData() = 0;
  // Inventories each document of the book that the application names as the run's target, opening and closing again
  // those that are not open. Global error code 2 when cancelled, else 1 when a document could not be inventoried.
  virtual void PreflightBook() = 0;
  virtual bool IsPreflighted() const = 0;
  // Also sets the flag of the inventories of the book's open documents.
  virtual void SetPreflighted(bool flag) = 0;
  virtual bool AreFontsOK() const = 0;
  virtual bool AreLinksOK() const = 0;
  virtual bool AreColorsOK() const = 0;
  virtual int32_t GetFontCount() const = 0;
  // The documents' own records, in the order met; nil past the end and for a record whose document is no longer open.
  virtual const FontDesc* GetFontRecord(int32_t index) const = 0;
  virtual InkCounters GetInkCounters() const = 0;
  virtual bool GetIncludeHiddenContent() const = 0;

  // Borrowed; valid until the next reset or run.
  virtual N4Vector<BookFont> GetVisibleFontRecords() const = 0;
  virtual N4Vector<BookFont> GetHiddenFontRecords() const = 0;
  virtual N4Vector<ILinkDesc*> GetVisibleLinkDescs() const = 0;
  virtual N4Vector<ILinkDesc*> GetHiddenLinkDescs() const = 0;
  virtual N4Vector<IInkDesc*> GetUsedInkDescs() const = 0;
  virtual N4Vector<IInkDesc*> GetUnusedInkDescs() const = 0;
  // The entries whose document has an out-of-date or missing link, each once, in book order.
  virtual const N4Vector<UID>& GetLinkProblemEntries() const = 0;
  // The entries of the last run that could not be inventoried, in book order: missing, damaged or not opened.
  virtual const N4Vector<UID>& GetSkippedEntries() const = 0;
  virtual N4Vector<VXString> GetMissingPlugInNames() const = 0;
  // Documents with a non-opaque object, those with one only in hidden content counted as the option says.
  virtual int32_t GetNonOpaqueDocumentCount() const = 0;
  virtual bool HasHiddenOrNonPrintingLayers() const = 0;
};

// The summary preflight of a book: the book inventory's lists filtered by the book options, with each shared font,
// ink and link file once, and the counts over them. Made with CreateObject and given the book; the lists borrow
// their entries from the book's inventory.
class IW7SPBookPreflight : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kW7SPBookPreflightIID;

  // Kept without a reference.
  virtual void SetBook(IHostBook* book) = 0;
  virtual IHostBook* GetBook() const = 0;
  // A record of one of the book's documents as the document holds it; nil past the end and once it has closed.
  virtual const FontDesc* GetFontRecord(int32_t index) const = 0;
  // The documents that a run over the book walks, from the list that GetUseOwnDocumentList chooses.
  virtual int32_t GetDocumentCount() const = 0;
  // Binds a document summary preflight to each open document of the book, as the application does before it shows
  // them; nothing is kept.
  virtual void TouchDocuments() const = 0;
  // True when the book has entries and none of their files is missing or unreadable.
  virtual bool SetBookAndCheckDocuments(IHostBook* book) = 0;
  // Runs the book inventory; the application's book target must name the book.
  virtual void Preflight() = 0;
  virtual bool IsPreflighted() const = 0;
  virtual void ResetPreflightData() = 0;
  virtual void MarkPreflighted() = 0;
  virtual bool HasHiddenOrNonPrintingLayers() const = 0;
  // Whether the documents come from the book's own list of files rather than the application's.
  virtual bool GetUseOwnDocumentList() const = 0;
  virtual void SetUseOwnDocumentList(bool value) = 0;

  virtual bool GetIncludeHiddenContent() const = 0;
  virtual void SetIncludeHiddenContent(bool value) = 0;
  virtual bool GetLinkProblemsOnly() const = 0;
  virtual void SetLinkProblemsOnly(bool value) = 0;
  virtual bool GetFontProblemsOnly() const = 0;
  virtual void SetFontProblemsOnly(bool value) = 0;

  // Empty before the book is inventoried.
  virtual N4Vector<ILinkDesc*> GetLinkDescs() const = 0;
  // One descriptor for each linked file, the first of those that name it.
  virtual N4Vector<ILinkDesc*> GetUniqueLinkDescs() const = 0;
  // A font used by several documents once, as the first document's record.
  virtual N4Vector<const FontDesc*> GetFontRecords() const = 0;
  // The fonts of every document summed, a font of several documents once for each.
  virtual int32_t GetFontCount() const = 0;
  // One for each ink name.
  virtual N4Vector<IInkDesc*> GetInkDescs() const = 0;
  // New descriptors of one open document's links, filtered by the book options.
  virtual N4Vector<InterfacePtr<ILinkDesc>> GetDocumentLinkDescs(IHostDocument& document) const = 0;
  // New descriptors of every link of one open document, read from the document itself and in its order, with no page
  // test: a graphic on the pasteboard is in. Without hidden content, those on hidden or non-printing layers and
  // those in hidden text are left out.
  virtual N4Vector<InterfacePtr<ILinkDesc>> CreateLinkDescsForDocument(IHostDocument& document) const = 0;
  virtual const N4Vector<UID>& GetLinkProblemEntries() const = 0;
  virtual N4Vector<UID> GetSkippedEntries() const = 0;

  // None before the book is inventoried. The link summary counts each linked file once. The link and font
  // summaries leave the documents' inventories alone.
  virtual std::optional<IW7SPPreflight::LinkSummary> GetLinkSummary() = 0;
  virtual std::optional<IW7SPPreflight::FontSummary> GetFontSummary() = 0;
  virtual std::optional<IW7SPPreflight::ColorSummary> GetColorSummary() const = 0;
  virtual VXString GetNonOpaqueObjectsText() const = 0;
  virtual N4Vector<VXString> GetMissingPlugInNames() const = 0;
  virtual bool AreLinksOK() const = 0;
  virtual bool AreFontsOK() const = 0;
  virtual bool AreColorsOK() const = 0;
  virtual bool IsAllOK() const = 0;
};

// A document's print settings as report lines: each the translated label with its value, "W7Unknown" for none.
class IPrintSettingsDesc : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPrintSettingsDescIID;

  // False when the document has no print settings; then no line may be asked for.
  virtual bool Init(const IHostDocument& document) = 0;
  // The print settings of another object, such as a book, with the document in hand for what they leave to it: the
  // page size and the inks. False when that object has none.
  virtual bool InitWithPrintDataOf(const IHostDocument& document, const UIDRef& owner) = 0;
  virtual bool UsesInkScreening() const = 0;

  virtual VXString GetPPDText() const = 0;
  virtual VXString GetPrintingToText() const = 0;
  virtual VXString GetCopiesText() const = 0;
  virtual VXString GetReaderSpreadsText() const = 0;
  virtual VXString GetEvenOddPagesText() const = 0;
  virtual VXString GetPageRangeText() const = 0;
  virtual VXString GetProofText() const = 0;
  virtual VXString GetTilingText() const = 0;
  virtual VXString GetScaleText() const = 0;
  virtual VXString GetPagePositionText() const = 0;
  virtual VXString GetPrintLayersText() const = 0;
  virtual VXString GetPrinterMarksText() const = 0;
  virtual VXString GetBleedText() const = 0;
  virtual VXString GetColorOutputText() const = 0;
  virtual VXString GetTrappingText() const = 0;
  virtual VXString GetImageDataText() const = 0;
  virtual VXString GetOPIText() const = 0;
  virtual VXString GetPageSizeText() const = 0;
  virtual VXString GetPaperDimensionsText() const = 0;
  virtual VXString GetOrientationText() const = 0;
  virtual VXString GetNegativeText() const = 0;
  virtual VXString GetFlipModeText() const = 0;
  virtual VXString GetInvertText() const = 0;
  virtual VXString GetMirrorText() const = 0;
  virtual VXString GetFlipVerticalText() const = 0;
};

// Page, layer and storage tests of page items, which the inventory, the descriptors and the packages share. On the
// utilities object.
class IW7SPUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kW7SPUtilsIID;

  // The book's entries that name a document file, in book order.
  virtual N4Vector<UID> GetBookDocumentFiles(const IHostBook& book) const = 0;
  // The names of the plug-ins that the document records, in its order, separated by "; " and ended by "."; a
  // recorded plug-in that cannot be found adds nothing.
  virtual VXString GetPlugInListText(const IHostDocument& document) const = 0;
  // The page that holds the item, master pages included; kInvalidUID on the pasteboard and off the spreads.
  virtual UID GetPageOfItem(const IDataBase* database, UID item) const = 0;
  virtual bool IsOnPageOrMaster(UID item, const IHostDocument& document) const = 0;
  // The fallback of the page test: an item anchored in hidden text, which no page shows, still counts.
  virtual bool IsOnPageByGeometry(UID item, const IHostDocument& document) const = 0;
  // Shown and printing, on a shown and printing layer.
  virtual bool IsOnVisiblePrintableLayer(const IDataBase* database, UID item) const = 0;
  virtual bool DocumentHasHiddenOrNonPrintingLayers(const IHostDocument& document) const = 0;
  // Whether the item's content is stored in the document rather than linked.
  virtual bool IsItemLinkEmbedded(const UIDRef& item) const = 0;
  // Reads the link's file again; true when the host did so.
  virtual bool UpdateLink(const UIDRef& link) const = 0;
  // Points the link's file at the address; true when the host did so.
  virtual bool RelinkLink(const UIDRef& link, const URI& uri) const = 0;
  // Points a link whose file has moved at a file of its name beside the document or in its "Links" folder; false
  // for a document that was never saved and when no such file exists.
  virtual bool RelinkToResolvedFile(const UIDRef& link) const = 0;
};

// Holds one source object and a kind, for whoever reads it through the object it lives on.
class IPreflightSrcData : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightSrcDataIID;

  virtual void Set(InterfacePtr<IVXUnknown> source, int16_t kind) = 0;
  // Borrowed.
  virtual IVXUnknown* GetSource() const = 0;
  virtual int16_t GetKind() const = 0;
};
