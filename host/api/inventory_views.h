// What the document inventory reads of a document beyond its layout: its master spreads and links, placed files and
// the font names that they carry, its swatches and inks, and whether colour management is on.
#pragma once

#include <array>
#include <functional>

#include "host/api/clock.h"
#include "host/api/database.h"
#include "host/api/geometry.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"

// On a document: its master spreads, in document order.
class IMasterSpreads : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kMasterSpreadsProtocol;

  virtual int32_t Count() const = 0;
  virtual UID At(int32_t index) const = 0;
};

// On a document.
class IDocumentLinks : public IVXUnknown {
 public:
  static constexpr VXIID kIID{35905};

  // Stored and inner ones included, in a stable order.
  virtual N4Vector<UID> AllLinks() const = 0;
  virtual N4Vector<UID> LinksOfItem(UID item) const = 0;
  // Reads the state from the disk at once.
  virtual void Recheck(UID resource) = 0;
};

// On every placed graphic; its presence marks a graphic item.
class IPlacedGraphic : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5918};

  // Whether the image carries a colour profile of its own.
  virtual bool HasOwnProfile() const = 0;
};

// On every placed graphic; on an inline's only grandchild it admits the stored-link test.
class IAnchorableMarker : public IVXUnknown {
 public:
  static constexpr VXIID kIID{9629};
};

// A utility.
class IImageMeasures : public IVXUnknown {
 public:
  static constexpr VXIID kIID{6001};

  // 0 on success; pixels per inch in 16.16 fixed point.
  virtual int32_t ReadResolution(const UIDRef& image, int32_t& horizontal, int32_t& vertical) const = 0;
  // The number of the image's spot channels; asked when the resolution cannot be read.
  virtual void ReadChannels(const UIDRef& image, int32_t& spot_channels) const = 0;
};

// On placed graphics that are not bitmaps: the colour and resolution that the application learned of the file.
class IVectorGraphicColor : public IVXUnknown {
 public:
  static constexpr VXIID kIID{26125};

  virtual bool HasOwnProfile() const = 0;
  // A colour-space code as IBitmapFacts gives it, with the number of spot channels besides; 0 for none.
  virtual int32_t ColorSpaceCode(int32_t& spot_channels) const = 0;
  // Pixels per inch of the file's own images, when it has any.
  virtual bool Resolution(VXReal& horizontal, VXReal& vertical) const = 0;
};

// From the object's own coordinates to the pasteboard's, through all its ancestors.
VXMatrix InnerToPasteboardMatrix(const UIDRef& object);

// On images.
class IBitmapFacts : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5895};

  enum class Attribute : int32_t { kBitsPerChannel = 102, kColorSpace = 103 };
  // Colour-space codes: 1 one channel (also one printed in chosen inks), 2 RGB, 4 CMYK, 8 Lab, 32 to 4096 one to
  // eight spot channels alone.
  virtual std::optional<int32_t> Read(Attribute attribute) const = 0;
};

// On images printed in one to four chosen inks; a plain grey image lacks it.
class IToneInks : public IVXUnknown {
 public:
  static constexpr VXIID kIID{6009};

  // 1 to 4.
  virtual int32_t InkCount() const = 0;
};

// On placed PDFs and native documents only.
class IPlacedPageMarker : public IVXUnknown {
 public:
  static constexpr VXIID kIID{9475};
};

// On a placed EPS only.
class IEPSFontNames : public IVXUnknown {
 public:
  static constexpr VXIID kIID{26117};

  // False at the end of the list.
  virtual bool UsedAt(int32_t index, VXString& name) const = 0;
  virtual bool IncludedAt(int32_t index, VXString& name) const = 0;
};

// On a placed EPS, PDF or native document and on an EPS text item.
class IPlacedFontNames : public IVXUnknown {
 public:
  static constexpr VXIID kIID{9474};

  // Both in file order.
  virtual void ListFonts(N4Vector<VXString>& needed, N4Vector<VXString>& included) const = 0;
};

// On a swatch.
class ISwatchLabel : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kSwatchProtocol;

  // Null for an unnamed swatch.
  virtual VXString Name() const = 0;
};

// On a swatch.
class ISwatchColor : public IVXUnknown {
 public:
  static constexpr VXIID kIID{7937};

  // Only compared for equality.
  virtual int32_t Space() const = 0;
  virtual N4Vector<VXReal> Components() const = 0;
};

// On a swatch.
class ISwatchInks : public IVXUnknown {
 public:
  static constexpr VXIID kIID{7940};

  // 0 process, 1 spot.
  virtual int32_t Kind() const = 0;
  virtual N4Vector<UID> Inks() const = 0;
};

// A utility.
class ISwatchQueries : public IVXUnknown {
 public:
  static constexpr VXIID kIID{90376};

  virtual InterfacePtr<ISwatchTable> QuerySwatches(const IDataBase& database) const = 0;
  virtual bool IsSpot(const UIDRef& swatch) const = 0;
  // Whether the host supplies it, as it does the registration colour.
  virtual bool IsBuiltIn(const UIDRef& swatch) const = 0;
};

// On the document workspace.
class IInkTable : public IVXUnknown {
 public:
  static constexpr VXIID kIID{7941};

  virtual int32_t Count() const = 0;
  virtual UIDRef At(int32_t index) const = 0;
};

// On an ink.
class IPrintingInk : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kInkSettingsProtocol;

  // The process inks are exactly "Process Cyan", "Process Magenta", "Process Yellow", "Process Black", untranslated.
  virtual VXString Name() const = 0;
  virtual VXReal ScreenAngle() const = 0;
  virtual VXReal ScreenFrequency() const = 0;
  virtual bool Prints() const = 0;
  // Whether it is meant to repeat another ink; exempts its swatch from the duplicate count.
  virtual bool SharesPlate() const = 0;
  // Two values and a switch that the application keeps with an ink and passes on to the ink's readers as they are.
  virtual VXReal ValueA() const = 0;
  virtual VXReal ValueB() const = 0;
  virtual bool Option() const = 0;
};

// On the document workspace.
class ITransparencyTest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{67594};

  // Whether the page item has an opacity below 100 - 1e-8, a blend mode or an effect, or is placed content that holds
  // transparency. False for anything that is not a page item.
  virtual bool UsesTransparency(UID item) const = 0;
};

// A utility.
class ITransparencyAccess : public IVXUnknown {
 public:
  static constexpr VXIID kIID{67607};

  // The transparency test of the document of that database; nil for any other database.
  virtual InterfacePtr<ITransparencyTest> QueryTest(const IDataBase* database) const = 0;
};

// What a plug-in list tells of one plug-in.
struct PlugInEntry {
  VXString name;
};

// The plug-ins that a document records, in the order its file names them, each once. Whether the running host has
// one is the session's to say (IInstalledPlugIns).
class IPlugInRoster : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IPlugInRoster");

  virtual int32_t Count() const = 0;
  // The first recorded plug-in. An empty roster answers a plug-in that the host has, so that a walk which always
  // takes a first entry finds none missing; the entry is then left as it is.
  virtual PluginID First(PlugInEntry& entry) const = 0;
  // The plug-in recorded after the given one; kInvalidPlugin after the last or for one that is not recorded, and the
  // entry is then left as it is.
  virtual PluginID After(PluginID plug_in, PlugInEntry& entry) const = 0;
  // Whether the plug-in is recorded; fills the entry when it is.
  virtual bool Find(PluginID plug_in, PlugInEntry& entry) const = 0;
};

// On a document.
class IRecordedPlugIns : public IVXUnknown {
 public:
  static constexpr VXIID kIID{366};

  virtual InterfacePtr<IPlugInRoster> QueryRoster() const = 0;
};

// A utility.
class IColorManagementSwitch : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31764};

  virtual bool IsOff() const = 0;
};

// On an image: how the colour profile that it carries is used.
class IImageProfileUse : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31756};

  enum Usage : int32_t { kNoProfile = 0, kDocumentProfile = 1, kEmbeddedOverridden = 2, kEmbeddedInUse = 3 };

  virtual int32_t Usage() const = 0;
  // Empty for an uncalibrated image.
  virtual VXString ProfileName() const = 0;
};

// On placed PDFs, EPS files and native documents: how the colour profiles of their content are handled.
class IPlacedProfilePolicy : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31775};

  static constexpr int32_t kCMYKContent = 2;
  static constexpr int32_t kProfilesIgnored = 1;

  // The handling of the profiles of content in that colour space; kProfilesIgnored when they are ignored.
  virtual int32_t PolicyFor(int32_t content) const = 0;
};

// A font of the host, available or not.
class IHostFont : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IHostFont");

  // 1 available, 2 missing.
  virtual int32_t State() const = 0;
  // QueryFontNamed of it finds this font.
  virtual VXString Name() const = 0;
  // The family that the font belongs to; empty for a missing font.
  virtual VXString FamilyName() const = 0;
  virtual VXString StyleName() const = 0;
  virtual VXString FullName() const = 0;
  // The full name in the font's native language, for a font of technology 1.
  virtual VXString AlternateFullName() const = 0;
  // 0 Type 1, 1 TrueType, 2 CID, 3 composite, 4 and 5 OCF, 6 OpenType Type 1, 7 OpenType CID, 8 OpenType TrueType;
  // -1 for a font of none of these, such as a bitmap font.
  virtual int32_t TypeNumber() const = 0;
  // 0 ordinary, 1 has a native-language full name, 2 restricted.
  virtual int32_t Technology() const = 0;
  virtual N4Vector<TRFile> Files() const = 0;
  // 3 or 5 forbids embedding.
  virtual N4Vector<int32_t> ProtectionCodes() const = 0;
  // 0 to 4: ordinary files, all of which must be there. With Revision only compared, to tell that two fonts found
  // under different names are one.
  virtual int32_t StorageKind() const = 0;
  virtual VXString Revision() const = 0;
  // The glyph that stands for a character the font lacks; the font engine's notdef glyph.
  virtual uint32_t MissingGlyphID() const = 0;
};

// On the utilities object.
class IFontTechnologyTools : public IVXUnknown {
 public:
  static constexpr VXIID kIID{16925};

  // Whether fonts of the technology (IHostFont::Technology) need leave to be copied: ITextUtilities::MayCopyFont.
  virtual bool IsRestricted(int8_t technology) const = 0;
};

// On a story: the fonts of the marks drawn with its text, for the format run at an index.
class IRunMarkFonts : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IRunMarkFonts");

  // The family is empty where the mark has no font of its own.
  struct FamilyAndStyle {
    VXString family;
    VXString style;
  };
  struct MarkFonts {
    int32_t kenten_kind = 0;  // kKentenFromOwnFont draws a character from a font of its own.
    FamilyAndStyle kenten;
    FamilyAndStyle ruby;
    int32_t list_kind = 0;  // 1 bullet, 2 number.
    FamilyAndStyle bullet;
    FamilyAndStyle number;
    // Whether the kenten and the ruby overprint their fill and their stroke: on above 0.
    std::array<int32_t, 2> kenten_overprints{};
    std::array<int32_t, 2> ruby_overprints{};
  };
  virtual MarkFonts MarkFontsAt(int32_t index) const = 0;
};

// On the document workspace: the document's composite fonts.
class IFontMixRoster : public IVXUnknown {
 public:
  static constexpr VXIID kIID{51972};

  virtual int32_t Count() const = 0;
  // A composite font; kInvalidUID past the end.
  virtual UID EntryAt(int32_t index) const = 0;
  // The one entry that callers pass over; kInvalidUID when there is none.
  virtual UID BaseEntry() const = 0;
};

// On a composite font: its name, which is also the name of its host font, and its components in order.
class IFontMix : public IVXUnknown {
 public:
  static constexpr VXIID kIID{51969};

  struct Component {
    VXString family;
    VXString style;
  };
  virtual VXString Name() const = 0;
  virtual int32_t ComponentCount() const = 0;
  virtual Component ComponentAt(int32_t index) const = 0;
};

// On the session, for the installed fonts, and on a document, for its own fonts and then the installed ones.
class IFontCatalog : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kFontsProtocol;

  // Never nil: an unknown name gives an unavailable font that carries the name.
  virtual InterfacePtr<IHostFont> QueryFontNamed(const VXString& name) const = 0;
  // The second look-up, by a name that a placed file gives as the font's other name; never nil either.
  virtual InterfacePtr<IHostFont> QueryFontByAlternateName(const VXString& name) const = 0;
  // Asked on a document, for an incomplete font: whether a file that the font lists is not there.
  virtual bool LacksListedFile(const IHostFont& font) const = 0;
  // The font that the user interface shows text of that script in, by a name that QueryFontNamed finds; empty when
  // no font is installed.
  virtual std::string FontNameForScript(int32_t script) const = 0;
};

// On the document workspace: the print settings, as the print dialog last left them.
class IPrintJobSettings : public IVXUnknown {
 public:
  static constexpr VXIID kIID{2581};

  virtual VXString PrinterName() const = 0;
  virtual VXString PPDName() const = 0;
  // 0 printer, 1 virtual printer, 2 prepress file, 3 EPS file.
  virtual int32_t PrintingTo() const = 0;
  // 0 a generic printer, which uses no ink screening.
  virtual int32_t PrinterKind() const = 0;
  virtual int32_t Copies() const = 0;
  virtual bool ReaderSpreads() const = 0;
  // 0 both, 1 even, 2 odd.
  virtual int32_t EvenOdd() const = 0;
  // 0 all pages, 1 the range text.
  virtual int32_t PageRangeCode() const = 0;
  virtual VXString PageRange() const = 0;
  // 0 normal, 1 optimized, 2 low resolution, 3 proof.
  virtual int32_t ImageData() const = 0;
  // 0 none, 1 tiled; the mode 0 automatic, 1 manual, 2 justified.
  virtual int32_t Tiling() const = 0;
  virtual int32_t TilingMode() const = 0;
  virtual VXReal TilingOverlap() const = 0;
  // 0 scale to fit, 1 the two scales in percent.
  virtual int32_t ScaleCode() const = 0;
  virtual VXReal HorizontalScale() const = 0;
  virtual VXReal VerticalScale() const = 0;
  // 0 upper left, 1 centred across, 2 centred down, 3 centred.
  virtual int32_t PagePosition() const = 0;
  // 0 all, 1 visible, 2 visible and printable.
  virtual int32_t PrintLayers() const = 0;
  virtual bool CropMarks() const = 0;
  virtual bool BleedMarks() const = 0;
  virtual bool PageInformation() const = 0;
  virtual bool RegistrationMarks() const = 0;
  virtual bool ColorBars() const = 0;
  // Left, top, right, bottom, in points.
  virtual VXRect Bleed() const = 0;
  // 0 grey, 1 RGB, 2 CMYK, 3 separations, 4 in-RIP separations, 5 unchanged.
  virtual int32_t ColorOutput() const = 0;
  // 0 none, 1 built in, 2 in RIP.
  virtual int32_t Trapping() const = 0;
  virtual bool OPIReplacement() const = 0;
  virtual VXRect Paper() const = 0;
  // 0 portrait, 1 landscape, 2 reverse portrait, 3 reverse landscape.
  virtual int32_t Orientation() const = 0;
  virtual bool Negative() const = 0;
  // 0 off, 1 horizontal, 2 vertical, 3 both.
  virtual int32_t Flip() const = 0;
  // The document's page size in points.
  virtual VXReal PageWidth() const = 0;
  virtual VXReal PageHeight() const = 0;
};

// On the document workspace: its working profiles, which are the source profiles of untagged content.
class IWorkspaceProfiles : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31748};

  enum class Role : int32_t { kRGB = 0, kCMYK = 1 };
  // 0 none, 1 read from a file, 2 to 8 built in.
  struct Profile {
    int32_t kind = 0;
    TRFile file;  // For kind 1.
    VXString name;
  };
  // Negative when the document has none for the role.
  virtual int32_t PositionOf(Role role) const = 0;
  virtual Profile At(int32_t position) const = 0;
};

// On an image: the colour profile it is tagged with.
class IAssignedProfile : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31749};

  // None when the image names no profile.
  virtual std::optional<IWorkspaceProfiles::Profile> AssignedProfile() const = 0;
};

// On images.
class IImageKind : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5899};

  // An image made of layers, whose layers the document may show or hide.
  static constexpr ClassID kLayeredImage{37377};

  virtual ClassID KindClass() const = 0;
};

// On placed PDFs, native documents and images that have layers. A layer whose two values differ is overridden.
class IPlacedLayers : public IVXUnknown {
 public:
  static constexpr VXIID kIID{6003};

  virtual bool HasLayers() const = 0;
  virtual int32_t Count() const = 0;
  virtual int32_t VisibilityInFile(int32_t index) const = 0;
  virtual int32_t VisibilityInDocument(int32_t index) const = 0;
};

// On an ink set (class 7965): the inks that drawings reported, in the order first found, kept from page to page.
class IInkResourceData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{7960};

  virtual void AddInk(UID ink) = 0;
  virtual int32_t Count() const = 0;
  virtual UID At(int32_t index) const = 0;
  virtual void Clear() = 0;
};

// On every page item that can print.
class IItemInks : public IVXUnknown {
 public:
  static constexpr VXIID kIID{7959};

  // Reports each ink that the item itself prints with, its contents not included: none for an empty frame without
  // fill or stroke; a text content reports its text. The set is neither cleared nor kept.
  virtual void ReportInks(IInkResourceData& inks) const = 0;
};

inline constexpr ClassID kInkSetClass{7965};
inline constexpr ClassID kDrawDriverClass{5649};

// On class 5649: draws one page, without a port, only to learn which inks its content uses.
class IPageInkDrawer : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IPageInkDrawer");

  // The drawing flags: with kVisibleContentOnly, hidden items, hidden and non-printing layers and non-printing
  // items are left out.
  static constexpr uint32_t kInkDrawing = 528;
  static constexpr uint32_t kVisibleContentOnly = 4 | 256;

  // Reports to the ink set the inks of the content drawn within the page's bounds, master items included.
  virtual void DrawPageForInks(const UIDRef& page, IInkResourceData& inks, uint32_t flags) = 0;
};

// A utility: the fonts inside a placed PDF, as the PDF library reports them.
class IPDFFontAccess : public IVXUnknown {
 public:
  static constexpr VXIID kIID{9659};

  struct FontFacts {
    std::string name;     // As the file gives it, with any subset tag; of any length.
    std::string subtype;  // "Type1", "TrueType", "CIDFontType0" and so on.
    std::string style;
  };
  // Calls the visitor once for each font of the item's PDF while it answers true.
  virtual void ForEachFont(const UIDRef& item, const std::function<bool(int32_t font)>& visit) const = 0;
  // None when the font cannot be described.
  virtual std::optional<FontFacts> Describe(const UIDRef& item, int32_t font) const = 0;
  virtual bool IsIncluded(const UIDRef& item, int32_t font) const = 0;
  // The other name under which the file knows the font; none when it gives none.
  virtual std::optional<std::string> AlternateName(const UIDRef& item, int32_t font) const = 0;
};
