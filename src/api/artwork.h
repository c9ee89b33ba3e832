// The artwork of a spread as the rules read it: its object types, the records of what was drawn, the contexts a mark
// was drawn in, and the shape markers that tie marks to page items.
#pragma once

#include <array>
#include <cstdint>

#include "api/objectmodel_ids.h"
#include "host/api/database.h"
#include "host/api/geometry.h"
#include "host/api/vx_string.h"

struct ZOLObject;

inline constexpr ObjectTypeID kOTArtworkMark{80411};
inline constexpr ObjectTypeID kOTArtworkGroup{80412};
inline constexpr ObjectTypeID kOTArtworkContext{80425};

inline constexpr ClassID kArtworkMarkClass{80464};
inline constexpr ClassID kArtworkGroupClass{80465};
inline constexpr ClassID kArtworkContextClass{80466};
inline constexpr ClassID kArtworkPaintClass{80467};
inline constexpr ClassID kArtworkCSClass{80468};
inline constexpr ClassID kArtworkImageClass{80469};

// The instance data of an artwork object's identifier.
struct ArtworkInstanceData {
  int32_t context = 0;  // The number of the tree, unique while the application runs.
  uint32_t node = 0;    // The node's offset in the tree.
};

enum class ArtworkNodeKind : int32_t {
  kInvalid = 0,
  kRoot = 1,
  kGroup = 2,
  kMark = 3,
  kShapeContext = 4,
  kTextRunContext = 5,
  kMetadataContext = 6,
  kTableContext = 7,
};

// What one "PreflightShape" marker carries, in the engine dictionary under "shape_info". The dictionary holds it by
// its count, which starts at 1 for its maker.
struct PreflightShapeGroupInfo {
  int32_t references = 1;
  UID item;
  Subpart subpart{};
};

// What "PreflightTextRun" and "PreflightTable" markers carry, under "textrun_info" and "table_info".
struct PreflightTextRunGroupInfo {
  int32_t references = 1;
  WaxRunRecord record;
  uint32_t run_value = 0;  // As the host passed it with the run.
  ClassID adornment;
};
struct PreflightTableGroupInfo {
  int32_t references = 1;
  TablePositionRecord table;
};

class PreflightArtworkTree;

// Marks an artwork group object as a group; it has no operations of its own.
class IPreflightArtworkGroupInfo : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IPreflightArtworkGroupInfo");
};

// A node of one tree; the tree lives while a node names it.
struct ArtworkNodeRef {
  PreflightArtworkTree* tree = nullptr;
  uint32_t node = 0;
};

// On every artwork object.
class IPreflightArtworkNodeInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80477};

  // Holds a reference to the new tree and lets go of the old.
  virtual void SetNode(const ArtworkNodeRef& node) = 0;
  // The tree is borrowed.
  virtual ArtworkNodeRef GetNode() const = 0;
  virtual ArtworkNodeKind GetKind() const = 0;
};

class IPreflightArtworkCSInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80449};

  // A DeviceN space is an NChannel one only when every component of its process space is present; a separation and
  // any other DeviceN are kSeparation and have no base.
  enum Family : uint32_t {
    kOther = 1,
    kGray = 2,
    kRGB = 3,
    kCMYK = 4,
    kLab = 5,
    kNChannel = 6,
    kSeparation = 7,
    kIndexed = 8
  };
  enum ColorantKind : uint32_t {
    kProcessColorant = 0,
    kNamedColorant = 1,
    kAllColorant = 2,
    kForeignChannel = 3,  // Of a separation or DeviceN space, through a space that is no separation.
    kAlphaColorant = 4,
    kNoneColorant = 5,
  };

  virtual void Init(ZOLObject* space) = 0;
  virtual uint32_t GetFamily() const = 0;
  // The process space of an NChannel space, or an indexed space's base; none otherwise.
  virtual InterfacePtr<IPreflightArtworkCSInfo> GetBaseColorSpace() const = 0;
  // The record itself for gray, RGB, CMYK and Lab; else that of the base.
  virtual InterfacePtr<IPreflightArtworkCSInfo> GetProcessColorSpace() const = 0;
  virtual InterfacePtr<IPreflightArtworkCSInfo> GetAlphaVariant(bool with_alpha) const = 0;
  // A space with one channel for each colorant; none for kOther.
  virtual InterfacePtr<IPreflightArtworkCSInfo> GetRenderColorSpace(bool with_alpha) const = 0;
  // With alpha.
  virtual uint32_t GetNumComponents() const = 0;
  // 0 to n - 1 for the colour components, alpha left out.
  virtual const N4Vector<int32_t>& GetColorantIndexes() const = 0;
  // For each component of the process space, the colorant that carries it, or -1.
  virtual const N4Vector<int32_t>& GetProcessComponentMap() const = 0;
  // The colorant printing on the cyan, magenta, yellow and black plates, or -1.
  virtual const N4Vector<int32_t>& GetCMYKPlateMap() const = 0;
  virtual const N4Vector<int32_t>& GetSpotColorantIndexes() const = 0;
  virtual const N4Vector<int32_t>& GetAllColorantIndexes() const = 0;
  // kNoneColorant beyond the last colorant.
  virtual uint32_t GetColorantKind(uint32_t n, uint32_t* index) const = 0;
  virtual WideString GetColorantName(uint32_t n) const = 0;
  // The number of entries of an indexed space; else 0.
  virtual uint32_t GetIndexedNumEntries() const = 0;
  // Leaves `values` alone for an entry outside the table.
  virtual void GetIndexedColor(int32_t entry, N4Vector<double>& values) const = 0;
  // Borrowed.
  virtual ZOLObject* GetColorSpaceRef() const = 0;
};

// The pixels a mark was rendered into. Components are interleaved, one byte each.
class IPreflightArtworkImage : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80478};

  // Top, left, bottom, right.
  virtual std::array<int32_t, 4> GetBounds() const = 0;
  virtual InterfacePtr<IPreflightArtworkCSInfo> GetColorSpaceInfo() const = 0;
  virtual const std::byte* GetPixelAddress(int32_t channel, uint32_t x, uint32_t y) const = 0;
  // The distance between neighbouring pixels of a row: every row is stepped by it.
  virtual uint32_t GetPixelStride() const = 0;
  virtual uint32_t GetRowBytes() const = 0;
  virtual const std::byte* GetLineAddress(uint32_t y) const = 0;
  // Keeps the slot that the interface has always had here; it does nothing.
  virtual void EmptyOperation() const = 0;
  virtual uint32_t GetNumComponents() const = 0;

  virtual void SetColorSpaceInfo(const IPreflightArtworkCSInfo* space) = 0;
  virtual void SetBounds(const std::array<int32_t, 4>& bounds) = 0;
  // Holds a reference to the shared buffer.
  virtual void SetBuffer(ZOLObject* shared_buffer, const std::byte* base, size_t size) = 0;
  virtual void SetPixelStride(uint32_t stride) = 0;
  virtual void SetRowBytes(uint32_t row_bytes) = 0;
};

// One paint server of one mark.
class IPreflightArtworkPaintInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80447};

  enum Kind : uint32_t { kOther = 1, kConstant = 2, kImage = 3, kShading = 4, kType10 = 5, kEPS = 6, kPattern = 7 };

  virtual void Init(ZOLObject* paint, const VXMatrix& matrix, bool overprint) = 0;
  virtual bool IsOverprint() const = 0;
  virtual VXMatrix GetMatrix() const = 0;
  // None for patterns.
  virtual InterfacePtr<IPreflightArtworkCSInfo> GetColorSpaceInfo() const = 0;
  virtual uint32_t GetPaintKind() const = 0;
  // One value over the tolerance, and all others nearly 0, in a gray, CMYK, separation or DeviceN space.
  virtual bool IsSingleColorant(double tolerance) const = 0;
  virtual bool IsOverprintSingleColorant(double tolerance) const = 0;
  virtual bool IsWhite(double tolerance) const = 0;
  // Fills `values` when given; answers the number of components, 0 without constant values.
  virtual uint32_t GetColorValues(N4Vector<double>* values) const = 0;
  // Top, left, bottom, right of an image's pixels; zeros for other paints.
  virtual std::array<int32_t, 4> GetImageBounds() const = 0;
  // Pixels per inch in x and y.
  virtual VXPoint GetImageResolution() const = 0;
  virtual uint32_t GetImageBitsPerPixel() const = 0;
  virtual bool HasOPIProxy() const = 0;
};

// On text marks: the font and glyphs that were drawn.
class IPreflightArtworkTextInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80480};

  // Its scale is the type size.
  virtual VXMatrix GetCharMatrix() = 0;
  virtual VXMatrix GetTextMatrix() = 0;
  virtual uint32_t GetNumGlyphs() = 0;
  // The glyph ID; `present` tells whether the font really has the glyph.
  virtual int32_t GetGlyph(uint32_t n, VXPoint* origin, bool* present) = 0;
  // How many of the GetNumGlyphs glyphs GetGlyph answers as not present, counted in one pass.
  virtual uint32_t CountMissingGlyphs() = 0;
  // The font engine's codes plus one; 0 without a font.
  virtual uint32_t GetFontType() = 0;
  virtual uint32_t GetFontTechnology() = 0;
  // True when one of the three embedding permissions is missing, despite its name: rules read it as "protected".
  virtual bool IsEmbeddingPermitted() = 0;
  virtual bool IsFontAvailable() = 0;
  // Without a subset prefix for an embedded font.
  virtual VXString GetFontName() = 0;
  virtual bool IsCFF() = 0;
  virtual bool IsSING() = 0;
  virtual bool HasOutlines() = 0;
  virtual bool WasEmbedded() = 0;
  virtual bool HasDesignAxes() = 0;
};

// On artwork marks.
class IPreflightArtworkMarkInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80438};

  enum MarkKind : uint32_t { kOtherMark = 0, kTextMark = 1, kPathMark = 2 };
  enum PaintOperation : uint32_t { kNoPaint = 0, kStroke = 1, kFill = 2 };

  virtual InterfacePtr<IPreflightArtworkPaintInfo> GetColorPaint() = 0;
  // The soft mask.
  virtual InterfacePtr<IPreflightArtworkPaintInfo> GetAlphaPaint() = 0;
  // None unless the mark is a text.
  virtual InterfacePtr<IPreflightArtworkTextInfo> QueryTextInfo() = 0;
  virtual void GetBounds(VXRect& bounds, const VXMatrix& matrix) = 0;
  virtual bool IsOverprint() const = 0;
  virtual uint32_t GetMarkKind() = 0;
  virtual uint32_t GetPaintOperation() = 0;
  // 0 unless stroked.
  virtual double GetStrokeWidth() = 0;
  // Without an array, only the count; with one, x and y of each point.
  virtual uint32_t GetPathPoints(double* points) = 0;
  // The groups the mark lies in, the nearest applied first.
  virtual void GetParentMatrix(VXMatrix& matrix) = 0;
  virtual void GetMarkMatrix(VXMatrix& matrix) = 0;
  // Keeps the slot that the interface has always had here; it answers false.
  virtual bool QueryReserved() const = 0;
  // The mark alone rendered under the device matrix; none when it cannot be, as for a text painted in one flat colour
  // without a soft mask, whose shapes the tree does not keep.
  virtual InterfacePtr<IPreflightArtworkImage> CreateArtworkImage(const VXMatrix& device, bool with_alpha) = 0;
};

class IPreflightArtworkShapeContext;
class IPreflightArtworkTextContext;
class IPreflightArtworkTableContext;
class IPreflightArtworkOPIContext;

// On marks and contexts: the contexts above a node, the nearest numbered 0.
class IPreflightArtworkContext : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80479};

  virtual uint32_t CountContexts(bool first_only) const = 0;
  // Subpart{} counts every shape context.
  virtual uint32_t CountShapeContexts(Subpart subpart, bool first_only) const = 0;
  virtual uint32_t CountTextContexts(bool first_only) const = 0;
  virtual uint32_t CountTableContexts(bool first_only) const = 0;
  virtual uint32_t CountOPIContexts(bool first_only) const = 0;
  virtual InterfacePtr<IPreflightArtworkContext> GetNthContext(uint32_t n) const = 0;
  virtual InterfacePtr<IPreflightArtworkShapeContext> GetNthShapeContext(uint32_t n) const = 0;
  virtual InterfacePtr<IPreflightArtworkShapeContext> GetNthShapeContextWithSubpart(Subpart subpart,
                                                                                    uint32_t n) const = 0;
  virtual InterfacePtr<IPreflightArtworkTextContext> GetNthTextContext(uint32_t n) const = 0;
  virtual InterfacePtr<IPreflightArtworkTableContext> GetNthTableContext(uint32_t n) const = 0;
  virtual InterfacePtr<IPreflightArtworkOPIContext> GetNthOPIContext(uint32_t n) const = 0;
};

class IPreflightArtworkShapeContext : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80446};

  // A shape context with a page item.
  virtual bool IsValid() const = 0;
  virtual UIDRef GetItemRef() const = 0;
  virtual Subpart GetSubpart() const = 0;
  virtual UIDRef GetSpreadRef() const = 0;
};

// A text run's context; every answer but IsValid is empty when it is not valid.
class IPreflightArtworkTextContext : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80450};

  virtual bool IsValid() const = 0;
  virtual UIDRef GetStoryRef() const = 0;
  virtual UID GetFrameUID() const = 0;
  virtual uint32_t GetFrameValue() const = 0;
  virtual uint32_t GetParcelKey() const = 0;
  virtual int32_t GetParcelOffset() const = 0;
  // The story index at which the run starts: its parcel's first index plus its offset; 0 when the parcel is gone.
  virtual int32_t GetTextIndex() const = 0;
  virtual int32_t GetLength() const = 0;
  virtual uint32_t GetRunValue() const = 0;
  virtual ClassID GetAdornmentClass() const = 0;
};

class IPreflightArtworkTableContext : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80451};

  virtual bool IsValid() const = 0;
  // Table contexts among this node and those above it.
  virtual uint32_t CountTableContexts(bool first_only) const = 0;
  // The nearest one above; none for the outermost.
  virtual InterfacePtr<IPreflightArtworkTableContext> GetParentTableContext() const = 0;
  virtual UIDRef GetTableModelRef() const = 0;
  virtual UIDRef GetTableFrameRef() const = 0;
  // Top, left, bottom, right; four kBadCoord for the whole table.
  virtual std::array<int32_t, 4> GetGridArea() const = 0;
};

class IPreflightArtworkOPIContext : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80448};

  // The OPI and marked-content contexts among this node and those above it.
  virtual uint32_t GetOPIDepth() const = 0;
  virtual bool IsOPIContext() const = 0;
};

// On the utilities object: the markers that bracket what is drawn for one page item.
class IPreflightShapeMarkers : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IPreflightShapeMarkers");

  // Nothing on a port that takes no markers.
  virtual void BeginShapeMarker(AnyInterface port, const UID& item, Subpart subpart) = 0;
  virtual void EndShapeMarker(AnyInterface port) = 0;
};
