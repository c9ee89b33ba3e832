// How the plug-in reads a document's text: its stories, the holders of their text (main chain, footnotes, cells), the
// parcels that show it and the characters themselves. Every interface is a view of the composed model.
#pragma once

#include <memory>
#include <vector>

#include "host/api/database.h"
#include "host/api/host_ids.h"
#include "host/api/vx_string.h"

class AttributeBossList;
class IHostFont;
class IParcelBox;
class IParcelChain;
class ITextFlow;

// The host's key of one parcel, stable while the parcel lives; 0 is none.
using ParcelKey = uint32_t;

// On a document.
class IStoryRoster : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kStoriesProtocol;

  virtual int32_t StoryCount() const = 0;
  // In a stable order.
  virtual UIDRef StoryAt(int32_t index) const = 0;
  // Text awaits composition; clears by itself in idle time.
  virtual bool HasPendingComposition() const = 0;
};

// On a document.
class IDocumentTypesetter : public IVXUnknown {
 public:
  static constexpr VXIID kIID{595};

  // Composes all pending text before it returns.
  virtual void ComposeNow() = 0;
};

// On a story.
class IStoryText : public IVXUnknown {
 public:
  static constexpr VXIID kIID{514};

  // The story's frame list, on its main chain.
  virtual InterfacePtr<IParcelChain> QueryMainChain() const = 0;
  // The flow that covers the index, in main text, cells and footnotes alike; nil outside the story and in hidden text.
  virtual InterfacePtr<ITextFlow> QueryFlowAt(int32_t index) const = 0;
  // All indices, nested text included.
  virtual int32_t Length() const = 0;
  // The main text, footnote, cell or hidden text that holds the index, its closing character included; 0 and 0
  // outside the story.
  virtual void EnclosingRange(int32_t index, int32_t& start, int32_t& end) const = 0;
  // The strand of that class, answering the interface; nil for a class that stories do not have.
  virtual InterfacePtr<IVXUnknown> QueryStrandOfClass(ClassID strand, VXIID iid) const = 0;
  template <class T>
  InterfacePtr<T> QueryStrandOfClass(ClassID strand) const {
    return QueryStrandOfClass(strand, T::kIID).template DownCast<T>();
  }
};

// On a holder: the text of one flow, as a whole.
class ITextFlow : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("ITextFlow");

  // The holder, which answers IParcelRanges.
  virtual InterfacePtr<IVXUnknown> QueryHolder() const = 0;
  // Which flow it is: its owner's UID and a number within that owner.
  virtual UID FlowOwnerUID() const = 0;
  virtual uint32_t FlowNumber() const = 0;
  virtual UIDRef Story() const = 0;
};

// On a holder: its parcels in text order, and the frames of the story.
class IParcelChain : public IVXUnknown {
 public:
  static constexpr VXIID kIID{401};

  virtual int32_t ParcelCount() const = 0;
  virtual ParcelKey KeyAt(int32_t parcel_index) const = 0;
  // Frame indices count the story's text frames in threading order.
  virtual InterfacePtr<IVXUnknown> QueryFrameAt(int32_t frame_index) const = 0;
  // Negative for overset, hidden or unplaced text.
  virtual int32_t FrameIndexAt(int32_t story_index) const = 0;
  virtual UID StoryUID() const = 0;
  // The box that shows the parcel; nil for an unknown key and for footnote and cell parcels, which have none.
  virtual InterfacePtr<IParcelBox> QueryBox(ParcelKey key) const = 0;
  // -1 for a key that is not one of its parcels.
  virtual int32_t IndexOfKey(ParcelKey key) const = 0;
  // Whether the parcel is the area laid out for a paragraph that spans or splits the columns of its frame.
  virtual bool SpansOrSplitsColumns(int32_t parcel_index) const = 0;
  // That paragraph's setting; kNone for a column.
  struct ColumnSetting {
    enum Kind : int32_t { kNone = 0, kSpan = 1, kSplit = 2 };
    int32_t kind = kNone;
  };
  virtual ColumnSetting ColumnSettingAt(int32_t parcel_index) const = 0;
};

// On a holder: where its parcels lie in the story.
class IParcelRanges : public IVXUnknown {
 public:
  static constexpr VXIID kIID{630};

  virtual UIDRef Story() const = 0;
  virtual InterfacePtr<ITextFlow> QueryFlow() const = 0;
  // The parcel's first story index; for key 0 or a dead key the flow's first index.
  virtual int32_t StartOf(ParcelKey key) const = 0;
  // Indices shown, overset text excluded; 0 for an unknown key.
  virtual int32_t LengthOf(ParcelKey key) const = 0;
  // 0 when no parcel holds the index.
  virtual ParcelKey KeyAtIndex(int32_t story_index) const = 0;
  // The parcel awaits composition.
  virtual bool IsUncomposed(ParcelKey key) const = 0;
  // The first index that no parcel shows, or -1 when all of the holder's text fits.
  virtual int32_t FirstOversetIndex() const = 0;
  // The holder's first story index and how many characters it holds, hidden ones and its closing one included.
  virtual void GetSpan(int32_t& first, int32_t& length) const = 0;
};

// On a parcel box: one column of a text frame.
class IParcelBox : public IVXUnknown {
 public:
  static constexpr VXIID kIID{399};

  // The holder whose text the box shows; it answers IParcelRanges too.
  virtual InterfacePtr<IParcelChain> QueryHolder() const = 0;
  virtual ParcelKey Key() const = 0;
  // The parcels that composition laid out from the box's column besides its own, in text order: the areas of
  // paragraphs that span or split the columns, and the parts of the column below them.
  virtual std::vector<ParcelKey> FurtherKeys() const = 0;
};

// On a story: its characters and the formats that they are set in.
// The strand of the objects anchored in a story's text.
inline constexpr ClassID kAnchorStrandClass{520};

// On the anchor strand: the objects anchored in the text, by index.
class IAnchorIndex : public IVXUnknown {
 public:
  static constexpr VXIID kIID{533};

  // The object of that class anchored at the index, else kInvalidUID; a table is found by each of its frames, at the
  // index where the frame's parcel shows it. `length`, when given, is 1 where an object of any class is anchored,
  // else the distance to the next anchor or to the story's end; never 0.
  virtual UID AnchoredAt(int32_t index, ClassID kind, int32_t* length) const = 0;
};

// On a table frame: the fonts of the cells it shows.
class IFontsInUse : public IVXUnknown {
 public:
  static constexpr VXIID kIID{535};

  // Gathers the fonts afresh; the other operations answer what it gathered.
  virtual void Refresh() = 0;
  // Families in the order their text first uses them.
  virtual int32_t FamilyCount() const = 0;
  virtual VXString FamilyAt(int32_t family) const = 0;
  virtual int32_t StyleCount(int32_t family) const = 0;
  virtual VXString StyleAt(int32_t family, int32_t style) const = 0;
};

class IStoryFormatting : public IVXUnknown {
 public:
  static constexpr VXIID kIID{563};

  // Up to `count` characters from the index; fewer at the story's end.
  virtual void ReadCharacters(int32_t index, int32_t count, WideString& text) const = 0;
  // The attribute of that class that the text from `start` to `end`, one run of composed text, is set with,
  // answering the interface; nil for a class that text does not have.
  virtual InterfacePtr<IVXUnknown> QueryAttributeOver(ClassID attribute, int32_t start, int32_t end,
                                                      VXIID iid) const = 0;
  template <class T>
  InterfacePtr<T> QueryAttributeOver(ClassID attribute, int32_t start, int32_t end) const {
    return QueryAttributeOver(attribute, start, end, T::kIID).template DownCast<T>();
  }

  // The text of one format from the index on, up to and with the end of its paragraph.
  struct TextChunk {
    WideString text;      // Empty at the story's end.
    int32_t format = -1;  // The same number for the same format object of the story.
    VXString font_family;
    VXString font_style;
  };
  virtual TextChunk FormatRunAt(int32_t index) const = 0;
  // The text frame that shows the index; kInvalidUID for overset, hidden or unplaced text.
  virtual UID FrameUIDAt(int32_t index) const = 0;
  // Adds the attributes of those classes that are in force at `start`, style values included; classes that text
  // does not have are left out. The range is one run of composed text.
  virtual void FillAttributesOver(int32_t start, int32_t end, const std::vector<ClassID>& classes,
                                  AttributeBossList& list) const = 0;
};

// A cell's place in its table: row and column.
struct GridAddress {
  int32_t row = 0;
  int32_t column = 0;
};

// Cells from a start address to an exclusive end address. Four kNoCoordinate mean the whole table.
struct GridArea {
  int32_t start_row = 0;
  int32_t start_column = 0;
  int32_t end_row = 0;
  int32_t end_column = 0;
};

// On a table: its cells.
class ITableGrid : public IVXUnknown {
 public:
  static constexpr VXIID kIID{46598};

  // The holder of the cell's text at the address; kInvalidUID where no cell starts.
  virtual UID CellContentAt(const GridAddress& address) const = 0;
  virtual GridArea WholeArea() const = 0;
};

// On a table frame: the rows of a table that one text frame shows.
class ITableFrame : public IVXUnknown {
 public:
  static constexpr VXIID kIID{46638};

  // Whether it shows any row.
  virtual bool ShowsRows() const = 0;
  virtual UIDRef TableRef() const = 0;
  // The text frame that shows it.
  virtual UID TextFrameUID() const = 0;
  // The cells that it shows, row by row, each at its own address.
  virtual std::vector<GridAddress> CellsShown() const = 0;
  // The parcel of the cell at the address in this frame; 0 for none.
  virtual ParcelKey KeyAt(const GridAddress& address) const = 0;
};

// On a document's workspace: its text variables, by name.
class IVariableCatalog : public IVXUnknown {
 public:
  static constexpr VXIID kIID{707};

  // A caption shows data of the linked item that goes with its frame.
  static constexpr ClassID kCaptionKind{51904};

  virtual bool HasVariable(const VXString& name) const = 0;
  // kInvalidClass for a variable that does not exist.
  virtual ClassID KindClassOf(const VXString& name) const = 0;
  // What the variable shows at the instance. A caption that cannot be filled in shows exactly one of the texts of
  // "#failedToFindLinkForVariable", "#foundMultipleGroupedLinksForVariable",
  // "#foundMultipleOverlappingLinksForVariable", "#failedToGetDataForVariable", "#textOversetForVariable",
  // "#metadataVarNoOwnedItem" and "#failedToFindLinkInfoProviderForVariable".
  virtual WideString ResolveAt(const VXString& name, UID instance) const = 0;
  // The translatable name of the data that a caption's link-info provider gives; empty without one.
  virtual VXString ProviderCategoryOf(const VXString& name) const = 0;
};

// A utility.
class IVariableTools : public IVXUnknown {
 public:
  static constexpr VXIID kIID{500};

  struct Instance {
    int32_t index;
    UID uid;  // Answers IStoredString with the variable's name.
  };
  // The variable instances from start up to end, in text order.
  virtual std::vector<Instance> InstancesIn(const UIDRef& story, int32_t start, int32_t end) const = 0;
};

// What a range of a story anchors (footnotes, inlines and table frames, in text order), and a font test.
class ITextUtilities : public IVXUnknown {
 public:
  static constexpr VXIID kIID{650};

  virtual std::vector<UID> CollectAnchored(const IStoryText& story, int32_t first, int32_t length) const = 0;
  // Asked for a font of a restricted technology (IFontTechnologyTools): whether its files may go into a package.
  virtual bool MayCopyFont(const IHostFont& font) const = 0;
  // Two style names that both pass name one style: "Regular", "Roman", "Plain" and "Normal".
  virtual bool IsPlainStyleName(const VXString& style) const = 0;
};

// On a cross-reference source: a range of text that refers to something else.
class ICrossRefMark : public IVXUnknown {
 public:
  static constexpr VXIID kIID{79108};

  // Its cross-reference, in the same database.
  virtual UID ReferenceUID() const = 0;
};

// On a cross-reference source: where its text starts.
class ICrossRefLocator : public IVXUnknown {
 public:
  static constexpr VXIID kIID{79145};

  virtual UIDRef Story() const = 0;
  virtual int32_t Start() const = 0;
};

// On a cross-reference. All three tests are false for a sound one.
class ICrossRefStatus : public IVXUnknown {
 public:
  static constexpr VXIID kIID{79106};

  virtual VXString Name() const = 0;
  virtual bool IsTargetGone() const = 0;
  virtual bool IsTargetDocumentGone() const = 0;
  virtual bool IsOutdated() const = 0;
};

// A utility.
class ICrossRefTools : public IVXUnknown {
 public:
  static constexpr VXIID kIID{79135};

  // The sources in the range, in text order.
  virtual UIDList ListSourcesIn(const IStoryText& story, int32_t first, int32_t length) const = 0;
  // 0 when the source can be selected; 1 for nil or a source in hidden text.
  virtual int32_t SelectionObstacle(const ICrossRefMark* source) const = 0;
};

class IComposedLine;

// A run of composed text: the glyphs of one line with one set of attribute values. It stays readable after its
// cursor is gone.
class IComposedRun : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IComposedRun");

  virtual int32_t Length() const = 0;
  // Its first story index.
  virtual int32_t Start() const = 0;
  virtual InterfacePtr<IComposedLine> QueryLine() const = 0;
  // The classes of its adornments.
  virtual std::vector<ClassID> ListAdornments() const = 0;
  // The adornment of that class, or nil when the run draws none. A list marker answers IAdornmentText and IRunFont.
  virtual InterfacePtr<IVXUnknown> FindAdornment(ClassID adornment) const = 0;
  virtual InterfacePtr<IStoryText> QueryStory() const = 0;
};

// On a run, optionally.
class IRunGlyphs : public IVXUnknown {
 public:
  static constexpr VXIID kIID{590};

  // The same on every call for an unchanged run.
  virtual uint32_t Tag() const = 0;
  // One glyph for each character that the run draws: its closing characters and inline anchors draw none.
  virtual int32_t GlyphCount() const = 0;
  // The font's missing glyph for a character that the font lacks; 0 outside the run.
  virtual uint32_t GlyphIDAt(int32_t position) const = 0;
  // The offset in the run of the first character that `count` glyphs from the position show; -1 outside the run.
  virtual int32_t CharacterOffsetOf(int32_t position, int32_t count) const = 0;
};

class IHostFont;

// On a run, and on a list marker for the marker's own text.
class IRunFont : public IVXUnknown {
 public:
  static constexpr VXIID kIID{591};

  // Non-zero when the font is missing.
  virtual int16_t IsFontMissing() const = 0;
  // The family; the fallback when no full name can be made.
  virtual VXString FontName() const = 0;
  // Never nil: a missing font gives an unavailable one.
  virtual InterfacePtr<IHostFont> QueryHostFont() const = 0;
  // Non-zero when the fill (0) or the stroke (1) overprints.
  virtual int32_t Overprints(int32_t part) const = 0;
  // The horizontal glyph scale that justification applied to the run, 1 for none. The drawn characters include it.
  virtual VXReal JustificationScale() const = 0;
};

// On a list marker: it stands for the marker's own composed text, whose font IRunFont gives.
class IAdornmentText : public IVXUnknown {
 public:
  static constexpr VXIID kIID{722};
};

// On the document: the font families that its text uses and that are not available, those of kenten, ruby and list
// markers included. It follows every edit and every change of the fonts.
class IAbsentFonts : public IVXUnknown {
 public:
  static constexpr VXIID kIID{15874};

  virtual int32_t Count() const = 0;
  // Empty past the end.
  virtual VXString FamilyAt(int32_t index) const = 0;
};

// A line of composed text, shown in one parcel.
class IComposedLine : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IComposedLine");

  virtual ParcelKey Key() const = 0;
  // Borrowed from the line.
  virtual IComposedRun* RunAt(int32_t run_index) const = 0;
  virtual int32_t RunCount() const = 0;
  virtual int32_t StartOfRun(const IComposedRun& run) const = 0;
  virtual InterfacePtr<ITextFlow> QueryFlow() const = 0;
  // The line awaits recomposition.
  virtual bool IsStale() const = 0;
};

// Walks the lines of a whole story in story-index order, cells and footnotes included.
class LineCursor {
 public:
  virtual ~LineCursor() = default;

  // The line that holds the index, or nil; it becomes the current line. `run` receives the run that holds it.
  virtual IComposedLine* SeekLine(int32_t story_index, int32_t* run) = 0;
  // The run that SeekLine would answer, or nil, without making its line; the current line stays as it was.
  virtual InterfacePtr<IComposedRun> QueryRunAt(int32_t story_index) = 0;
  // The next line, nil at the end.
  virtual IComposedLine* StepLine() = 0;
  virtual int32_t CurrentStart() const = 0;
};

// On the main chain of a story.
class ILineSource : public IVXUnknown {
 public:
  static constexpr VXIID kIID{583};

  // Over the whole story; nil when it has no composed text.
  virtual std::unique_ptr<LineCursor> NewLineCursor() const = 0;
};

// On a style, a style group and a tree root.
class IStyleNode : public IVXUnknown {
 public:
  static constexpr VXIID kIID{51723};

  enum class Kind : int32_t { kRoot = 0, kGroup = 1, kStyle = 2 };

  // The UIDs below this node that answer the interface, in a stable order.
  virtual UIDList ListBelow(VXIID iid) const = 0;
  virtual Kind NodeKind() const = 0;
};

// On the document workspace, under one number for each kind of style: paragraph, character, object, table, cell.
class IStyleCatalog : public IVXUnknown {
 public:
  static constexpr VXIID kParagraphStylesIID{51724};
  static constexpr VXIID kCharacterStylesIID{51725};
  static constexpr VXIID kObjectStylesIID{112932};
  static constexpr VXIID kTableStylesIID{46696};
  static constexpr VXIID kCellStylesIID{46697};
  static constexpr VXIID kIID = kParagraphStylesIID;

  // The node that lists the styles.
  virtual InterfacePtr<IStyleNode> QueryTreeRoot() const = 0;
  // The style that all others derive from, which unstyled text is in; paragraph styles only, else kInvalidUID.
  virtual UID RootStyleUID() const = 0;
};

// A utility.
class IRevisionTools : public IVXUnknown {
 public:
  static constexpr VXIID kIID{42010};

  // Whether the story records changes that are not yet accepted or rejected.
  virtual bool HoldsTrackedChanges(const UIDRef& story) const = 0;
};

// The strand of a story that holds what the application's spelling checker found.
inline constexpr ClassID kSpellingStrandClass{11554};

// On the spelling strand.
class ISpellingMarks : public IVXUnknown {
 public:
  static constexpr VXIID kIID{11551};

  enum State : int32_t { kNotChecked = -1, kCorrect = 0, kMisspelled = 2 };

  // The state of the stretch that holds the index, and that stretch, which reaches beyond the index; at the story's
  // end a length of 0. States 2 to 6 are misspellings.
  virtual int32_t MarkAt(int32_t index, int32_t& start, int32_t& length) const = 0;
};

// On the application's workspace: the spelling checker's preferences. Spelling is enabled only when both are on.
class ISpellingSettings : public IVXUnknown {
 public:
  static constexpr VXIID kIID{20992};

  virtual bool ChecksWhileTyping() const = 0;
  virtual bool MarksMisspellings() const = 0;
};

// A utility.
class IHiddenTextTools : public IVXUnknown {
 public:
  static constexpr VXIID kIID{42108};

  // Whether the index lies in hidden text, which is never composed; on yes, `hidden` is that hidden text's object, or
  // kInvalidUID for text that a hidden condition hides where it stands.
  virtual bool IsInHiddenText(const IStoryText& story, int32_t index, UID* hidden) const = 0;
};

// The text attribute that lists the conditions applied to text.
inline constexpr ClassID kAppliedConditionsAttribute{132884};

// On the applied-conditions attribute.
class IConditionSet : public IVXUnknown {
 public:
  static constexpr VXIID kIID{6939};

  // The identifiers of the conditions applied, possibly none.
  virtual std::vector<int32_t> Conditions() const = 0;
};

// On the document workspace, found as the preferences for a story: how conditional text is marked.
class IConditionDisplay : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kConditionsProtocol;

  enum Mode : int32_t { kShown = 0, kShownAndPrinted = 1, kHidden = 2 };

  virtual int32_t IndicatorMode() const = 0;
};
