// The interface broker, through which the graphics engine and the font engine are reached. Nothing of them is linked:
// every procedure is found by name.
//
// An interface is described by a struct with one typed member for each procedure, in the order of its kSelectors.
// ZOLProc stands for a procedure that must resolve but that nobody calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "host/api/geometry.h"

// Opaque and counted.
struct ZOLObject;
struct ZOLAtom;
struct ZOLError;

using ZOLProc = void (*)();
// Null when the broker has no such procedure.
using ZOLLookupProc = ZOLProc (*)(const char* interface, const char* selector, const char* versioned_name);

template <class Procs>
constexpr size_t ZOLProcCount() {
  static_assert(sizeof(Procs) == std::size(Procs::kSelectors) * sizeof(ZOLProc), "one member for each selector");
  return std::size(Procs::kSelectors);
}

class GRUser {
 public:
  static GRUser& Instance();

  ZOLLookupProc GetBrokerLookup() const;
};

// The host catches std::exception wherever it calls into a plug-in.
template <class Error>
[[noreturn]] void ZOLHandleErrorPublic(const Error& error) {
  throw error;
}

// Lies in every object, at GetOffsetToPrimaryInstance.
struct ZOLPrimaryInstance {
  const void* reserved;
  const char* class_key;  // The text of the atom that names the object's class.
};

struct ZOLCoreProcs {
  static constexpr const char* kInterface = "ZOL";
  static constexpr const char* kSelectors[] = {"ZOLRegisterProcAddress", "ZOLReportError", "ZOLUnregisterInterface",
                                               "ZOLGetUnregisterCountAddr", "ZOLIsMultiThreaded"};

  ZOLProc ZOLRegisterProcAddress, ZOLReportError;
  void (*ZOLUnregisterInterface)(const char* interface);
  // The count starts at 1 and changes whenever an interface is unregistered.
  const uint64_t* (*ZOLGetUnregisterCountAddr)();
  ZOLProc ZOLIsMultiThreaded;
};

struct ZOLContainerProcs {
  static constexpr const char* kInterface = "ZOLContainerInterface";
  static constexpr const char* kSelectors[] = {"NewFullContainer",
                                               "NewContainer",
                                               "CloneContainer",
                                               "AddRef",
                                               "Release",
                                               "DecrementWithoutDelete",
                                               "DeleteUnownedContainer",
                                               "RegisterInterface",
                                               "RegisterInstance",
                                               "GetMethod",
                                               "GetParentMethod",
                                               "GetInstance",
                                               "NGetInstance",
                                               "GetSignature",
                                               "DebugGetRefCountAddr",
                                               "GetOffsetToPrimaryInstance"};

  ZOLProc NewFullContainer, NewContainer, CloneContainer;
  // 0 on failure.
  int32_t (*AddRef)(ZOLObject* object);
  void (*Release)(ZOLObject* object);
  ZOLProc DecrementWithoutDelete, DeleteUnownedContainer, RegisterInterface, RegisterInstance;
  // A procedure of the object's class. One that the class lacks is null, and an error only when it is required.
  ZOLError* (*GetMethod)(ZOLProc* out, ZOLObject* object, ZOLAtom* selector, ZOLAtom* versioned_name, bool required);
  ZOLProc GetParentMethod, GetInstance, NGetInstance, GetSignature, DebugGetRefCountAddr;
  size_t (*GetOffsetToPrimaryInstance)();
};

// There is one atom for each text, and its text stays where it is while the atom is referenced.
struct ZOLStringProcs {
  static constexpr const char* kInterface = "ZOLStringInterface";
  static constexpr const char* kSelectors[] = {"NewStringAtom", "DeleteStringAtom", "GetCString", "AddRef"};

  ZOLAtom* (*NewStringAtom)(const char* text);
  void (*DeleteStringAtom)(ZOLAtom* atom);
  const char* (*GetCString)(ZOLAtom* atom);
  void (*AddRef)(ZOLAtom* atom);
};

struct ZOLMemoryProcs {
  static constexpr const char* kInterface = "ZOLMemoryInterface";
  static constexpr const char* kSelectors[] = {"Alloc", "Realloc", "Free", "GetBlockSize"};

  void* (*Alloc)(size_t size);
  ZOLProc Realloc;
  void (*Free)(void* memory);
  ZOLProc GetBlockSize;
};

struct ZOLErrorProcs {
  static constexpr const char* kInterface = "ZOLErrorInterface";
  static constexpr const char* kSelectors[] = {"NewError",        "GetCoreError", "AddRef", "Release",
                                               "GetErrorMessage", "GetComponent", "GetID",  "GetErrorInfo"};

  // Both hand a reference to the caller. The message may be null.
  ZOLError* (*NewError)(const char* message);
  ZOLError* (*GetCoreError)(int32_t number);
  void (*AddRef)(ZOLError* error);
  void (*Release)(ZOLError* error);
  // Borrowed from the error; null when it has no message.
  ZOLAtom* (*GetErrorMessage)(ZOLError* error);
  ZOLProc GetComponent, GetID, GetErrorInfo;
};

struct ZOLProgressProcs {
  static constexpr const char* kInterface = "ZOLProgressInterface";
  static constexpr const char* kSelectors[] = {"NewNullProgress", "NewClientProgress", "AddRef", "Release", "Update"};

  ZOLError* (*NewNullProgress)(ZOLObject** out);
  ZOLProc NewClientProgress;
  int32_t (*AddRef)(ZOLObject* progress);
  void (*Release)(ZOLObject* progress);
  ZOLProc Update;
};

// A buffer's memory lives while the buffer is referenced.
struct ZOLSharedBuffProcs {
  static constexpr const char* kInterface = "ZOLSharedBuffInterface";
  static constexpr const char* kSelectors[] = {"NewBuffer", "DeleteUnowned", "AddRef",
                                               "Release",   "GetBuffer",     "GetSize"};

  ZOLProc NewBuffer, DeleteUnowned;
  int32_t (*AddRef)(ZOLObject* buffer);
  void (*Release)(ZOLObject* buffer);
  std::byte* (*GetBuffer)(ZOLObject* buffer);
  size_t (*GetSize)(ZOLObject* buffer);
};

// ---------------------------------------------------------------------------------------------------------------------
// The graphics engine. Queries borrow what they answer; a creation procedure hands its one reference to the caller.
// A description with kPerClass is fetched from each object's class with GetMethod.

// Called by IterateGraphics with the walked group first. Answers RNDIterateAnswer.
using RNDGraphicCallback = int32_t (*)(int32_t graphic_type, ZOLObject* graphic, void* state);
// Keep and let go of what a dictionary holds.
using KDXRetainProc = void (*)(void* value);
using KDXReleaseProc = void (*)(void* value);

enum class RNDGraphicType : int32_t { kLeaf = 0, kGroup = 1, kMetadata = 2 };
enum class RNDIterateAnswer : int32_t { kDescend = 0, kStop = 1, kSkipChildren = 2 };
enum class RNDMetadataType : int32_t { kMarkedGroup = 1 };
enum class RNDPathType : int32_t { kPlain = 0, kText = 2 };
// A path flag.
inline constexpr uint32_t kRNDPathStroked = 4;

enum class RNDPaintType : int32_t {
  kConstant = 0,
  kImage = 1,
  kPattern = 3,
  kAxialShading = 5,
  kRadialShading = 6,
  kFunctionShading = 7,
  kMeshShading = 8,
  kOther = 10,
  kImageWithoutParameters = 11,
  kEPS = 14,
};

enum class RNDColorFamily : int32_t {
  kGray = 0,
  kRGB = 1,
  kCMYK = 2,
  kLab = 3,
  kSeparation = 4,
  kDeviceN = 5,
  kIndexed = 6,
};

struct RNDNewDictionaryProcs {
  static constexpr const char* kInterface = "RNDNewDictionaryInterface";
  static constexpr const char* kSelectors[] = {"NewDictionary"};

  ZOLError* (*NewDictionary)(ZOLObject** out);
};

// Keeps the value, and the key, until the dictionary is freed or the key is set again.
struct KDXDictionaryTraitsProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "KDXDictionaryTraits";
  static constexpr const char* kSelectors[] = {"Set"};

  ZOLError* (*Set)(ZOLObject* dictionary, ZOLAtom* key, void* value, KDXRetainProc retain, KDXReleaseProc release);
};

struct ConstKDXDictionaryTraitsProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "const_KDXDictionaryTraits";
  static constexpr const char* kSelectors[] = {"Clone", "CopyEntries", "Get"};

  ZOLProc Clone, CopyEntries;
  // Null for a key that is not set.
  ZOLError* (*Get)(ZOLObject* dictionary, ZOLAtom* key, void** out);
};

struct RNDNewGraphicGroupProcs {
  static constexpr const char* kInterface = "RNDNewGraphicGroupInterface";
  static constexpr const char* kSelectors[] = {"NewGroup"};

  // Empty, with the identity matrix. Options may be null.
  ZOLError* (*NewGroup)(ZOLObject** out, ZOLObject* options);
};

struct RNDNewGraphixCapturePortProcs {
  static constexpr const char* kInterface = "RNDNewGraphixCapturePortInterface";
  static constexpr const char* kSelectors[] = {"NewPort"};

  // Records everything drawn into it, in order, into the group.
  ZOLError* (*NewPort)(ZOLObject** out, ZOLObject* group);
};

struct RNDNewGStateToGraphixPortProcs {
  static constexpr const char* kInterface = "RNDNewGStateToGraphixPortInterface";
  static constexpr const char* kSelectors[] = {"NewPort"};

  // The port that drawing with a graphics state targets; it passes what is drawn on to the graphix port.
  ZOLError* (*NewPort)(ZOLObject** out, ZOLObject* graphix_port, int32_t flags);
};

struct RNDDisplayListProcs {
  static constexpr const char* kInterface = "RNDDisplayListInterface";
  static constexpr const char* kSelectors[] = {"PlayDisplayList"};

  ZOLError* (*PlayDisplayList)(ZOLObject* display_list, ZOLObject* gstate_port, ZOLObject* progress, int32_t flags);
};

// Only needs to resolve.
struct RNDGraphicBaseProcs {
  static constexpr const char* kInterface = "RNDGraphicBaseInterface";
  static constexpr const char* kSelectors[] = {"AddRef", "Release"};

  int32_t (*AddRef)(ZOLObject* graphic);
  void (*Release)(ZOLObject* graphic);
};

struct RNDGraphicGroupProcs {
  static constexpr const char* kInterface = "RNDGraphicGroupInterface";
  static constexpr const char* kSelectors[] = {"IterateGraphics", "GetGroupGraphic", "GetGroupMatrix",
                                               "GetGroupColorSpace"};

  // The callback sees the group itself first, then each child in order, descending into child groups when it answers
  // kDescend for them. kStop ends the whole walk.
  ZOLError* (*IterateGraphics)(ZOLObject* group, ZOLObject* iterator, RNDGraphicCallback callback, void* state);
  // The group's own graphic: a leaf whose path clips the group, or null.
  ZOLError* (*GetGroupGraphic)(ZOLObject* group, ZOLObject** out);
  // Into the parent's space.
  ZOLError* (*GetGroupMatrix)(ZOLObject* group, HLDCoordMatrix* out);
  ZOLError* (*GetGroupColorSpace)(ZOLObject* group, ZOLObject** out);
};

struct RNDNewGraphicIteratorProcs {
  static constexpr const char* kInterface = "RNDNewGraphicIteratorInterface";
  static constexpr const char* kSelectors[] = {"NewRNDGraphicIterator"};

  ZOLError* (*NewRNDGraphicIterator)(ZOLObject** out, ZOLObject* group, int32_t flags, int32_t depth);
};

// Only needs to resolve.
struct RNDGraphicIteratorProcs {
  static constexpr const char* kInterface = "RNDGraphicIteratorInterface";
  static constexpr const char* kSelectors[] = {"AddRef", "Release"};

  int32_t (*AddRef)(ZOLObject* iterator);
  void (*Release)(ZOLObject* iterator);
};

struct RNDGraphicProcs {
  static constexpr const char* kInterface = "RNDGraphicInterface";
  static constexpr const char* kSelectors[] = {"GetType",          "GetPath",         "GetColorServer",
                                               "GetAlphaServer",   "GetAlpha",        "GetOverPrint",
                                               "GetOverPrintMode", "GetBlendingMode", "GetRenderIntent"};

  ZOLError* (*GetType)(ZOLObject* graphic, int32_t* out);
  // Of a leaf. Paints may be null; the matrix takes the paint's or path's space into the leaf's.
  ZOLError* (*GetPath)(ZOLObject* leaf, ZOLObject** path, HLDCoordMatrix* matrix);
  ZOLError* (*GetColorServer)(ZOLObject* leaf, ZOLObject** paint, HLDCoordMatrix* matrix);
  // The soft mask.
  ZOLError* (*GetAlphaServer)(ZOLObject* leaf, ZOLObject** paint, HLDCoordMatrix* matrix);
  ZOLError* (*GetAlpha)(ZOLObject* leaf, float* out);
  ZOLError* (*GetOverPrint)(ZOLObject* leaf, bool* out);
  ZOLError* (*GetOverPrintMode)(ZOLObject* leaf, bool* out);
  // Stored codes; 0 for an ordinary mark.
  ZOLError* (*GetBlendingMode)(ZOLObject* leaf, int32_t* out);
  ZOLError* (*GetRenderIntent)(ZOLObject* leaf, int32_t* out);
};

struct RNDGraphicMetadataProcs {
  static constexpr const char* kInterface = "RNDGraphicMetadataInterface";
  static constexpr const char* kSelectors[] = {"GetMetadataType", "GetMetadataDict"};

  ZOLError* (*GetMetadataType)(ZOLObject* graphic, int32_t* out);
  // The dictionary is null for the end of a marked group.
  ZOLError* (*GetMetadataDict)(ZOLObject* graphic, ZOLAtom** name, ZOLObject** dictionary);
};

struct RNDPathProcs {
  static constexpr const char* kInterface = "RNDPathInterface";
  static constexpr const char* kSelectors[] = {"GetPathType", "GetPathPoints", "GetPathText", "GetBoundingBox"};

  ZOLError* (*GetPathType)(ZOLObject* path, int32_t* out);
  // Pairs of x and y, owned by the path. Flags hold kRNDPathStroked.
  ZOLError* (*GetPathPoints)(ZOLObject* path, int32_t* point_count, const float** points, int32_t* unused,
                             float* stroke_width, uint32_t* flags);
  // The matrix is owned by the engine.
  ZOLError* (*GetPathText)(ZOLObject* path, ZOLObject** text, const HLDCoordMatrix** text_matrix, float* stroke_width,
                           uint32_t* flags);
  // Fills the box with the path's bounds under the matrix; leaves it alone for a path without points.
  ZOLError* (*GetBoundingBox)(ZOLObject* path, const HLDCoordMatrix* matrix, HLDCoordBox* box);
};

struct RNDPaintProcs {
  static constexpr const char* kInterface = "RNDPaintInterface";
  static constexpr const char* kSelectors[] = {"GetType",
                                               "GetColorSpace",
                                               "GetConstantColorValues",
                                               "GetImageParameters",
                                               "PatternHasGraphics",
                                               "GetPatternParameters2",
                                               "GetEPSParameters"};

  ZOLError* (*GetType)(ZOLObject* paint, int32_t* out);
  // Unconverted; null only for a pattern.
  ZOLError* (*GetColorSpace)(ZOLObject* paint, ZOLObject** out);
  // One per component, 0 to 1; Lab's a and b are signed with 0 neutral.
  ZOLError* (*GetConstantColorValues)(ZOLObject* paint, const float** values, int32_t* count);
  // The matrix takes pixels to the paint's space.
  ZOLError* (*GetImageParameters)(ZOLObject* paint, ZOLObject** image, HLDCoordMatrix* image_matrix);
  ZOLError* (*PatternHasGraphics)(ZOLObject* paint, bool* out);
  // A graphic group when the pattern has graphics, else a display list.
  ZOLError* (*GetPatternParameters2)(ZOLObject* paint, ZOLObject** out);
  ZOLError* (*GetEPSParameters)(ZOLObject* paint, ZOLObject** container);
};

struct RNDColorSpaceProcs {
  static constexpr const char* kInterface = "RNDColorSpaceInterface";
  static constexpr const char* kSelectors[] = {"GetFamily",          "NumComponents",        "NumColorComponents",
                                               "HasAlpha",           "CloneAlpha",           "GetNChannelDef",
                                               "GetDeviceNColorant", "GetNChannelCsList",    "GetBaseCs",
                                               "GetIndexedTable",    "GetIndexedNumEntries", "GetIndexedNumComps",
                                               "ConvertColors",      "GetUniqueID"};

  ZOLError* (*GetFamily)(ZOLObject* space, int32_t* out);
  // With alpha, which comes last, and without.
  ZOLError* (*NumComponents)(ZOLObject* space, int32_t* out);
  ZOLError* (*NumColorComponents)(ZOLObject* space, int32_t* out);
  ZOLError* (*HasAlpha)(ZOLObject* space, bool* out);
  ZOLError* (*CloneAlpha)(ZOLObject** out, ZOLObject* space, bool with_alpha);
  // The process space or separation that gives component i, and the component there; null for "None". The flag marks
  // Lab's a and b.
  ZOLError* (*GetNChannelDef)(ZOLObject* space, int32_t component, ZOLObject** channel_space, int32_t* channel,
                              bool* signed_channel);
  // Owned by the space; null for a process component.
  ZOLError* (*GetDeviceNColorant)(ZOLObject* space, int32_t component, const char** name);
  // Null unless the space is an NChannel space.
  ZOLError* (*GetNChannelCsList)(ZOLObject* space, ZOLObject** list);
  // Of an indexed space, without alpha.
  ZOLError* (*GetBaseCs)(ZOLObject* space, ZOLObject** out);
  // Entries × components bytes.
  ZOLError* (*GetIndexedTable)(ZOLObject* space, const uint8_t** out);
  ZOLError* (*GetIndexedNumEntries)(ZOLObject* space, int32_t* out);
  ZOLError* (*GetIndexedNumComps)(ZOLObject* space, int32_t* out);
  ZOLProc ConvertColors, GetUniqueID;
};

struct RNDNewColorSpaceProcs {
  static constexpr const char* kInterface = "RNDNewColorSpaceInterface";
  static constexpr const char* kSelectors[] = {"NewBaseColorSpace", "NewNChannelColorSpace"};

  // The flag word is not looked at.
  ZOLError* (*NewBaseColorSpace)(ZOLObject** out, int32_t family, uint32_t flags);
  // A DeviceN space whose channels are the components of the listed spaces, in order.
  ZOLError* (*NewNChannelColorSpace)(ZOLObject** out, ZOLObject* list, bool with_alpha);
};

struct RNDNewColorSpaceListProcs {
  static constexpr const char* kInterface = "RNDNewColorSpaceListInterface";
  static constexpr const char* kSelectors[] = {"NewColorSpaceList"};

  ZOLError* (*NewColorSpaceList)(ZOLObject** out, ZOLObject* first);
};

struct RNDColorSpaceListProcs {
  static constexpr const char* kInterface = "RNDColorSpaceListInterface";
  static constexpr const char* kSelectors[] = {"AddColorSpace", "CountColorSpaces", "GetColorSpace"};

  ZOLError* (*AddColorSpace)(ZOLObject* list, ZOLObject* space);
  ZOLError* (*CountColorSpaces)(ZOLObject* list, int32_t* out);
  ZOLError* (*GetColorSpace)(ZOLObject* list, int32_t index, ZOLObject** out);
};

struct RNDImageProcs {
  static constexpr const char* kInterface = "RNDImageInterface";
  static constexpr const char* kSelectors[] = {"GetBounds", "GetBitsPerPixel", "GetOPI", "GetSharedBuffer",
                                               "GetByteWidth"};

  // Left, top, right, bottom, in pixels.
  ZOLError* (*GetBounds)(ZOLObject* image, int32_t* bounds);
  ZOLError* (*GetBitsPerPixel)(ZOLObject* image, int32_t* out);
  ZOLError* (*GetOPI)(ZOLObject* image, ZOLObject** out);
  // Components interleaved, one byte each; null for an image without pixels.
  ZOLError* (*GetSharedBuffer)(ZOLObject* image, ZOLObject** out);
  ZOLError* (*GetByteWidth)(ZOLObject* image, int32_t* out);
};

struct RNDEPSContainerProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "RNDEPSContainer";
  static constexpr const char* kSelectors[] = {"GetOPI", "PlayArtwork", "PlayEPS"};

  ZOLError* (*GetOPI)(ZOLObject* container, ZOLObject** out);
  // Draw the content into a graphics-state port.
  ZOLError* (*PlayArtwork)(ZOLObject* container, ZOLObject* gstate_port);
  ZOLError* (*PlayEPS)(ZOLObject* container, ZOLObject* gstate_port);
};

struct RNDOPIProcs {
  static constexpr const char* kInterface = "RNDOPIInterface";
  static constexpr const char* kSelectors[] = {"GetProxy"};

  ZOLError* (*GetProxy)(ZOLObject* opi, int32_t* out);
};

struct RNDNewImageProcs {
  static constexpr const char* kInterface = "RNDNewImageInterface";
  static constexpr const char* kSelectors[] = {"NewAlloc"};

  // Null, without error, for a size that cannot be had.
  ZOLError* (*NewAlloc)(ZOLObject** out, int32_t left, int32_t top, int32_t right, int32_t bottom, ZOLObject* space,
                        int32_t bits_per_pixel);
};

struct RNDNewRasterPortProcs {
  static constexpr const char* kInterface = "RNDNewRasterPortInterface";
  static constexpr const char* kSelectors[] = {"NewImagePort"};

  // Answers the port itself, or null with the error.
  ZOLObject* (*NewImagePort)(ZOLObject* image, ZOLError** error);
};

struct RNDRasterPortProcs {
  static constexpr const char* kInterface = "RNDRasterPortInterface";
  static constexpr const char* kSelectors[] = {"Erase"};

  // To no ink.
  ZOLError* (*Erase)(ZOLObject* raster_port);
};

struct RNDNewGraphixRasterPortProcs {
  static constexpr const char* kInterface = "RNDNewGraphixRasterPortInterface";
  static constexpr const char* kSelectors[] = {"NewPort"};

  ZOLError* (*NewPort)(ZOLObject** out, ZOLObject* raster_port);
};

struct RNDNewGraphicProcs {
  static constexpr const char* kInterface = "RNDNewGraphicInterface";
  static constexpr const char* kSelectors[] = {"NewRNDFullGraphicLeaf"};

  ZOLError* (*NewRNDFullGraphicLeaf)(ZOLObject** out, float alpha, ZOLObject* path, const HLDCoordMatrix* path_matrix,
                                     ZOLObject* paint, const HLDCoordMatrix* paint_matrix, bool overprint,
                                     ZOLObject* alpha_paint, const HLDCoordMatrix* alpha_matrix);
};

// Answered by capture ports and raster graphix ports.
struct RNDGraphixPortProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "RNDGraphixPort";
  static constexpr const char* kSelectors[] = {"StartDrawingArea", "DrawGraphic", "EndDrawing"};

  // The arguments after the device matrix are not looked at.
  ZOLError* (*StartDrawingArea)(ZOLObject* port, const HLDCoordMatrix* device, int32_t mode, const void* area,
                                int32_t count, const void* options, bool* go_ahead);
  ZOLError* (*DrawGraphic)(ZOLObject* port, ZOLObject* graphic);
  ZOLError* (*EndDrawing)(ZOLObject* port, int32_t flags);
};

// Answered by graphics-state ports; the plug-in calls none of them.
struct RNDPortProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "RNDPort";
  static constexpr const char* kSelectors[] = {"GetDepth"};

  ZOLError* (*GetDepth)(ZOLObject* port, int32_t* out);
};

struct RNDGStatePortProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "RNDGStatePort";
  static constexpr const char* kSelectors[] = {"GetCTM"};

  ZOLError* (*GetCTM)(ZOLObject* port, HLDCoordMatrix* out);
};

// ---------------------------------------------------------------------------------------------------------------------
// The font engine.

enum class FEFontType : int32_t {
  kType1 = 0,
  kTrueType = 1,
  kCID = 2,
  kGBX = 3,
  kBitmap = 4,
  kOpenTypeCFF = 5,
  kOpenTypeCID = 6,
  kOpenTypeTrueType = 7,
  kType3 = 8,
  kOther = 9,
};

// Unless all three are set, the font may not be embedded.
inline constexpr uint32_t kFEEmbeddingPermitted = 7;
inline constexpr int32_t kFEFullNameCapacity = 1024;

// One glyph of a text's first glyph buffer.
struct FEGlyph {
  int32_t id;
  float x;
  float y;
};
static_assert(sizeof(FEGlyph) == 12);

// On the text object of a text path.
struct FETextProcs {
  static constexpr bool kPerClass = true;
  static constexpr const char* kInterface = "_t_FETextInterface";
  static constexpr const char* kSelectors[] = {"GetFont", "GetCharMatrix", "GetNumGlyphs", "GetGlyphs",
                                               "GetOrientedBBox"};

  ZOLError* (*GetFont)(ZOLObject* text, ZOLObject** font);
  // Its scale is the type size.
  ZOLError* (*GetCharMatrix)(ZOLObject* text, HLDCoordMatrix* out);
  ZOLError* (*GetNumGlyphs)(ZOLObject* text, int32_t* out);
  // Shared buffers; the first holds one FEGlyph for each glyph.
  ZOLError* (*GetGlyphs)(ZOLObject* text, ZOLObject** glyphs, ZOLObject** advances, ZOLObject** clusters);
  ZOLError* (*GetOrientedBBox)(ZOLObject* text, const HLDCoordMatrix* text_matrix, HLDCoordBox* box,
                               HLDCoordMatrix* box_matrix);
};

struct FEBaseProcs {
  static constexpr const char* kInterface = "FEBaseInterface";
  static constexpr const char* kSelectors[] = {"AddRef", "Release"};

  // Answers the font's new reference count; a call without a font counts nothing.
  int32_t (*AddRef)(ZOLObject* font);
  void (*Release)(ZOLObject* font);
};

struct FEFontDictProcs {
  static constexpr const char* kInterface = "FEFontDictInterface";
  static constexpr const char* kSelectors[] = {"GetFontType",
                                               "GetFontTechnology",
                                               "GetPermissions",
                                               "GetFontStatus",
                                               "GetSubstituteData",
                                               "GetFullName",
                                               "GetFontName",
                                               "GetNotdefGlyphID",
                                               "GetNumValidGlyphIDRanges",
                                               "GetNthValidGlyphIDRange",
                                               "WasEmbedded",
                                               "GetNumDesignAxes",
                                               "IsCFF",
                                               "IsSING",
                                               "HasOutlines"};

  ZOLError* (*GetFontType)(ZOLObject* font, int32_t* out);
  ZOLError* (*GetFontTechnology)(ZOLObject* font, int32_t* out);
  ZOLError* (*GetPermissions)(ZOLObject* font, uint32_t* out);
  // 0 when available.
  ZOLError* (*GetFontStatus)(ZOLObject* font, int32_t* out);
  // Owned by the font; empty texts when it is no substitute.
  ZOLError* (*GetSubstituteData)(ZOLObject* font, const char** name, const char** substituted);
  // Up to kFEFullNameCapacity units into the buffer.
  ZOLError* (*GetFullName)(ZOLObject* font, char16_t* buffer, int32_t* length, bool* success);
  // Owned by the font; null when it has none.
  ZOLError* (*GetFontName)(ZOLObject* font, const char** out);
  ZOLError* (*GetNotdefGlyphID)(ZOLObject* font, int32_t* out);
  ZOLError* (*GetNumValidGlyphIDRanges)(ZOLObject* font, int32_t* out);
  // Both ends included.
  ZOLError* (*GetNthValidGlyphIDRange)(ZOLObject* font, int32_t n, int32_t* first, int32_t* last);
  ZOLError* (*WasEmbedded)(ZOLObject* font, bool* out);
  ZOLError* (*GetNumDesignAxes)(ZOLObject* font, int32_t* out);
  ZOLError* (*IsCFF)(ZOLObject* font, bool* out);
  ZOLError* (*IsSING)(ZOLObject* font, bool* out);
  ZOLError* (*HasOutlines)(ZOLObject* font, bool* out);
};
