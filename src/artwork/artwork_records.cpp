// The records through which the rules read a mark: what it is, where it lies, and the paints and colour spaces it
// was drawn with.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "artwork/artwork_ids.h"
#include "artwork/artwork_tree.h"
#include "host/api/class_table.h"

namespace {

using namespace ZOL_NT_MT;

using CSpace = TZOLContainerBase<RNDColorSpaceProcs>;
using CEngineImage = TZOLContainerBase<RNDImageProcs>;
using CPaint = TZOLContainerBase<RNDPaintProcs>;
using CPath = TZOLContainerBase<RNDPathProcs>;
using CImage = TZOLContainerBase<RNDImageProcs>;

// Values below this count as no ink in IsSingleColorant. It is a fixed limit, separate from the
// tolerance the caller passes.
constexpr float kNearlyZero = 0.0001F;

// Asks the engine for the family number of a space. The result stays -1 when the space or the
// colour-space procs are missing, so callers can pass null without a check of their own.
int32_t FamilyOf(ZOLObject* space) {
  const auto* spaces = ZOLGetProcs<RNDColorSpaceProcs>();
  int32_t family = -1;
  if (space && spaces) ZOLCheck(spaces->GetFamily(space, &family));
  return family;
}

bool IsEngineFamily(ZOLObject* space, RNDColorFamily family) { return FamilyOf(space) == static_cast<int32_t>(family); }

// Runs one of the engine's counting procs on a space. A null space counts as 0 and a negative
// answer is raised to 0, so callers can loop up to the result or cast it to unsigned.
int32_t CountOf(ZOLError* (*count)(ZOLObject*, int32_t*), ZOLObject* space) {
  int32_t n = 0;
  if (space) ZOLCheck(count(space, &n));
  return std::max(n, 0);
}

bool HasAlpha(const CSpace& space) {
  bool alpha = false;
  if (space) ZOLCheck(space->HasAlpha(space.get(), &alpha));
  return alpha;
}

// Returns a view on the engine's own characters, not a copy, so it must not be kept longer than
// the space. A null space or a null name gives an empty view, which AddNamed treats like "None".
std::string_view ColorantName(const CSpace& space, int32_t component) {
  const char* name = nullptr;
  if (space) ZOLCheck(space->GetDeviceNColorant(space.get(), component, &name));
  return name ? std::string_view(name) : std::string_view();
}

// The engine hands back a new object through the out parameter, so the container adopts it. A null
// space gives an empty container, which callers must test before use.
CSpace CloneAlpha(const CSpace& space, bool with_alpha) {
  ZOLObject* clone = nullptr;
  if (space) ZOLCheck(space->CloneAlpha(&clone, space.get(), with_alpha));
  return CSpace(clone, Ownership::kAdopt);
}

// Declared ahead of the class because its methods make records for base, process and render
// spaces, while the definition needs the class to come first.
InterfacePtr<IPreflightArtworkCSInfo> CreateCSInfo(ZOLObject* space);

// Describes one engine colour space. Init sorts the components once into index lists, and the
// getters then answer from those lists or ask the engine through space_. Records for related
// spaces are made on demand.
class PreflightArtworkCSInfo final : public CVXUnknown<IPreflightArtworkCSInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  // Meant to run once on a fresh record, since the lists are appended to and not cleared. With a
  // null space the record keeps kOther and empty lists.
  void Init(ZOLObject* engine_space) override {
    space_ = CSpace(engine_space);
    if (!space_) return;
    // The family and the four plate slots must be set before the loop, because SortColorant
    // branches on family_ and writes into plates_ by index.
    family_ = FamilyFromEngine();
    plates_.assign(4, -1);
    const int32_t colors = CountOf(space_->NumColorComponents, space_.get());
    for (int32_t i = 0; i < colors; ++i) SortColorant(i);
    // An NChannel space counts as such only when each component of its process space has a
    // channel. If a CMYK process space has channels for cyan and magenta alone, the map is {0, 1,
    // -1, -1}, so the record becomes kSeparation and the map is emptied.
    if (family_ == kNChannel && (process_map_.empty() || std::ranges::find(process_map_, -1) != process_map_.end())) {
      family_ = kSeparation;
      process_map_.clear();
    }
    // SortColorant adds exactly one entry to kinds_ per colour component, so the size now equals
    // the number of colours and alpha takes the next index. For CMYK with alpha that index is 4.
    if (HasAlpha(space_)) {
      alpha_index_ = static_cast<int32_t>(kinds_.size());
      kinds_.push_back({kAlphaColorant, 0});
    }
  }

  uint32_t GetFamily() const override { return family_; }

  // The base is the process space of an NChannel space or the lookup base of an Indexed one; other
  // families have none. Each call makes a new record, so compare contents and not pointers.
  InterfacePtr<IPreflightArtworkCSInfo> GetBaseColorSpace() const override {
    if (family_ == kNChannel) return process_ ? CreateCSInfo(process_.get()) : nullptr;
    if (family_ != kIndexed) return nullptr;
    ZOLObject* base = nullptr;
    ZOLCheck(space_->GetBaseCs(space_.get(), &base));
    return base ? CreateCSInfo(base) : nullptr;
  }

  // Follows base spaces until it meets a plain one. An Indexed space over an NChannel space with
  // CMYK process colours goes from Indexed to NChannel to CMYK, which returns itself. A separation
  // has no base and so gives null. The range test needs kGray to kLab to stay contiguous in the
  // enumeration.
  InterfacePtr<IPreflightArtworkCSInfo> GetProcessColorSpace() const override {
    if (family_ >= kGray && family_ <= kLab)
      return InterfacePtr<IPreflightArtworkCSInfo>(const_cast<PreflightArtworkCSInfo*>(this));
    const auto base = GetBaseColorSpace();
    return base ? base->GetProcessColorSpace() : nullptr;
  }

  // Returns this same record when the space already has, or already lacks, alpha as asked;
  // otherwise it wraps a clone in a new record.
  InterfacePtr<IPreflightArtworkCSInfo> GetAlphaVariant(bool with_alpha) const override {
    if ((alpha_index_ >= 0) == with_alpha) return Self();
    const CSpace clone = CloneAlpha(space_, with_alpha);
    return clone ? CreateCSInfo(clone.get()) : nullptr;
  }

  // Finds a space that the mark can be rasterised in, with or without alpha as asked. The tests
  // run one after another and are not exclusive at the first step, because the base of an Indexed
  // space can itself be a separation or DeviceN. They ask the engine's family, as family_ also
  // reports a DeviceN without a channel list as kSeparation.
  InterfacePtr<IPreflightArtworkCSInfo> GetRenderColorSpace(bool with_alpha) const override {
    if (family_ == kOther || !space_) return nullptr;
    CSpace space = space_;
    if (IsEngineFamily(space.get(), RNDColorFamily::kIndexed)) {
      ZOLObject* base = nullptr;
      ZOLCheck(space->GetBaseCs(space.get(), &base));
      // If the Indexed space has no base, the clone is empty, the family tests below fail and the
      // method ends with null.
      space = CloneAlpha(CSpace(base), with_alpha);
    }
    if (IsEngineFamily(space.get(), RNDColorFamily::kSeparation)) {
      // The list takes the separation without alpha; whether the result has alpha is decided by
      // the argument to NChannelOf.
      const CSpace plain = CloneAlpha(space, false);
      space = NChannelOf(NewList(plain.get()), with_alpha);
    } else if (IsEngineFamily(space.get(), RNDColorFamily::kDeviceN) && !HasNChannelList(space)) {
      space = NChannelOf(ChannelList(space), with_alpha);
    }
    // Corrects alpha for spaces that no branch above rebuilt, such as plain CMYK. Those that
    // already match skip the clone.
    if (space && HasAlpha(space) != with_alpha) space = CloneAlpha(space, with_alpha);
    if (!space) return nullptr;
    // An unchanged space returns this record, so no second record is made for the same engine
    // object.
    return space.get() == space_.get() ? Self() : CreateCSInfo(space.get());
  }

  uint32_t GetNumComponents() const override {
    return space_ ? static_cast<uint32_t>(CountOf(space_->NumComponents, space_.get())) : 0;
  }
  const N4Vector<int32_t>& GetColorantIndexes() const override { return colorants_; }
  const N4Vector<int32_t>& GetProcessComponentMap() const override { return process_map_; }
  const N4Vector<int32_t>& GetCMYKPlateMap() const override { return plates_; }
  const N4Vector<int32_t>& GetSpotColorantIndexes() const override { return named_; }
  const N4Vector<int32_t>& GetAllColorantIndexes() const override { return all_; }

  // The entry position is the component number, with alpha last. The index has meaning for process
  // and foreign channels, where it is the component within the channel's own space; for other
  // kinds it is 0. A number out of range gives kNoneColorant and leaves *index untouched.
  uint32_t GetColorantKind(uint32_t n, uint32_t* index) const override {
    if (n >= kinds_.size()) return kNoneColorant;
    if (index) *index = kinds_[n].index;
    return kinds_[n].kind;
  }
  WideString GetColorantName(uint32_t n) const override {
    return WideString(std::string(ColorantName(space_, static_cast<int32_t>(n))));
  }

  uint32_t GetIndexedNumEntries() const override {
    return family_ == kIndexed ? static_cast<uint32_t>(CountOf(space_->GetIndexedNumEntries, space_.get())) : 0;
  }

  // Reads one palette entry and converts its bytes to colour values. When the space is not
  // Indexed, the entry is out of range or there is no table, the caller's list is left as it was.
  void GetIndexedColor(int32_t entry, N4Vector<double>& values) const override {
    if (family_ != kIndexed || entry < 0 || static_cast<uint32_t>(entry) >= GetIndexedNumEntries()) return;
    const uint8_t* table = nullptr;
    ZOLCheck(space_->GetIndexedTable(space_.get(), &table));
    if (!table) return;
    const int32_t per_entry = CountOf(space_->GetIndexedNumComps, space_.get());
    ZOLObject* base_object = nullptr;
    ZOLCheck(space_->GetBaseCs(space_.get(), &base_object));
    const CSpace base(base_object);
    values.clear();
    const int32_t components = base ? CountOf(base->NumComponents, base.get()) : 0;
    for (int32_t j = 0; j < components; ++j) {
      // Entries lie one after another in the table, per_entry bytes each. With 3 bytes per entry,
      // component 1 of entry 2 is byte 3 * 2 + 1 = 7.
      const double byte = table[static_cast<size_t>(per_entry) * static_cast<size_t>(entry) + static_cast<size_t>(j)];
      ZOLObject* channel_space = nullptr;
      int32_t channel = 0;
      bool is_signed = false;
      ZOLCheck(base->GetNChannelDef(base.get(), j, &channel_space, &channel, &is_signed));
      // Lab has its own scales: a signed channel maps byte 0 to -128 and 128 to 0, while lightness
      // maps 255 to 100. Other channels map to 0 to 1, so byte 51 becomes 0.2.
      if (IsEngineFamily(channel_space, RNDColorFamily::kLab)) {
        values.push_back(is_signed ? byte - 128 : byte * 100 / 255);
      } else {
        values.push_back(byte / 255);
      }
    }
  }

  ZOLObject* GetColorSpaceRef() const override { return space_.get(); }

 private:
  // What one component is, and for process and foreign channels its position in the channel's own
  // space.
  struct Colorant {
    uint32_t kind;
    uint32_t index;
  };

  // The getters are const but hand out pointers to a non-const interface, so the cast is needed to
  // return this record itself.
  InterfacePtr<IPreflightArtworkCSInfo> Self() const {
    return InterfacePtr<IPreflightArtworkCSInfo>(const_cast<PreflightArtworkCSInfo*>(this));
  }

  // Tells an NChannel space from a plain DeviceN, which share one engine family. The space must
  // not be null, as it is used without a test.
  static bool HasNChannelList(const CSpace& space) {
    ZOLObject* list = nullptr;
    ZOLCheck(space->GetNChannelCsList(space.get(), &list));
    return list != nullptr;
  }

  // The engine's DeviceN splits in two here: with a channel list it is kNChannel, and without one
  // it is handled like a separation. A family not named in the switch gives kOther.
  uint32_t FamilyFromEngine() const {
    switch (static_cast<RNDColorFamily>(FamilyOf(space_.get()))) {
      case RNDColorFamily::kGray: return kGray;
      case RNDColorFamily::kRGB: return kRGB;
      case RNDColorFamily::kCMYK: return kCMYK;
      case RNDColorFamily::kLab: return kLab;
      case RNDColorFamily::kSeparation: return kSeparation;
      case RNDColorFamily::kDeviceN: return HasNChannelList(space_) ? kNChannel : kSeparation;
      case RNDColorFamily::kIndexed: return kIndexed;
    }
    return kOther;
  }

  // Sorts a component by colorant name alone. "None" and unnamed components are recorded in kinds_
  // but enter neither named_ nor all_, though SortColorant has already put them in colorants_.
  void AddNamed(std::string_view name, int32_t i) {
    if (name.empty() || name == "None") {
      kinds_.push_back({kNoneColorant, 0});
    } else if (name == "All") {
      kinds_.push_back({kAllColorant, 0});
      all_.push_back(i);
    } else {
      kinds_.push_back({kNamedColorant, 0});
      named_.push_back(i);
    }
  }

  // Classifies colour component i and must add one entry to kinds_ on each path, or later
  // component numbers would no longer match their entries. For an NChannel space with CMYK
  // channels 0 to 3 and a spot at 4, it leaves process_map_ and plates_ at {0, 1, 2, 3} and named_
  // at {4}.
  void SortColorant(int32_t i) {
    colorants_.push_back(i);
    ZOLObject* channel_space = nullptr;
    int32_t component = 0;
    bool is_signed = false;
    ZOLCheck(space_->GetNChannelDef(space_.get(), i, &channel_space, &component, &is_signed));
    const CSpace channel(channel_space);
    // Without a channel space the name can only come from the whole space's own colorant list.
    if (!channel) return AddNamed(ColorantName(space_, i), i);
    if (IsEngineFamily(channel.get(), RNDColorFamily::kSeparation)) {
      // A separation is named by its own colorant; the engine gives "None" no channel space.
      if (ColorantName(channel, 0) == "All") {
        kinds_.push_back({kAllColorant, 0});
        all_.push_back(i);
      } else {
        kinds_.push_back({kNamedColorant, 0});
        named_.push_back(i);
      }
      return;
    }
    const bool on_plate = component >= 0 && component < 4;
    // A space treated as a separation has no process part, so a channel from a non-separation
    // space is recorded as foreign and process_ stays empty.
    if (family_ == kSeparation) {
      kinds_.push_back({kForeignChannel, static_cast<uint32_t>(component)});
      if (on_plate) plates_[static_cast<size_t>(component)] = i;
      return;
    }
    // The first channel that is not a separation fixes the process space; later ones are placed in
    // the same map by their component number.
    if (!process_) process_ = channel;
    kinds_.push_back({kProcessColorant, static_cast<uint32_t>(component)});
    if (IsEngineFamily(process_.get(), RNDColorFamily::kCMYK) && on_plate) plates_[static_cast<size_t>(component)] = i;
    // Sized once from the process space and filled with -1. A slot still at -1 after the loop in
    // Init marks a process component without a channel.
    if (process_map_.empty())
      process_map_.assign(static_cast<size_t>(CountOf(process_->NumColorComponents, process_.get())), -1);
    if (component >= 0 && static_cast<size_t>(component) < process_map_.size())
      process_map_[static_cast<size_t>(component)] = i;
  }

  // A new list holding the space.
  static ZOLContainerBaseGeneric NewList(ZOLObject* first) {
    return ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewColorSpaceListProcs::NewColorSpaceList, first);
  }

  // Every separation channel's space, and the first other one.
  static ZOLContainerBaseGeneric ChannelList(const CSpace& space) {
    ZOLContainerBaseGeneric list;
    const auto* lists = ZOLGetProcs<RNDColorSpaceListProcs>();
    bool other_added = false;
    const int32_t colors = CountOf(space->NumColorComponents, space.get());
    for (int32_t i = 0; i < colors; ++i) {
      ZOLObject* channel_space = nullptr;
      int32_t component = 0;
      bool is_signed = false;
      ZOLCheck(space->GetNChannelDef(space.get(), i, &channel_space, &component, &is_signed));
      if (!channel_space) continue;
      // Several channels can come from one process space, which must be listed once. Four CMYK
      // channels and one spot give a list of two spaces.
      if (!IsEngineFamily(channel_space, RNDColorFamily::kSeparation)) {
        if (other_added) continue;
        other_added = true;
      }
      // The engine makes a list from its first space, so the list is created when that space turns
      // up and the rest are appended.
      if (!list) {
        list = NewList(channel_space);
      } else if (lists) {
        ZOLCheck(lists->AddColorSpace(list.get(), channel_space));
      }
    }
    // A DeviceN whose components all lack a channel space, such as one with just "None", would
    // leave no list at all, so a base gray space stands in.
    if (!list) {
      const auto gray = ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewColorSpaceProcs::NewBaseColorSpace,
                                                           static_cast<int32_t>(RNDColorFamily::kGray), uint32_t{2});
      list = NewList(gray.get());
    }
    return list;
  }

  // An empty list gives an empty space, which GetRenderColorSpace turns into null.
  static CSpace NChannelOf(const ZOLContainerBaseGeneric& list, bool with_alpha) {
    if (!list) return {};
    return ZOLCreate<CSpace>(&RNDNewColorSpaceProcs::NewNChannelColorSpace, list.get(), with_alpha);
  }

  // One entry per component in component order, with alpha last if present.
  std::vector<Colorant> kinds_;
  // For each component of the process space, the index of the channel that carries it. It is empty
  // when family_ has been lowered to kSeparation.
  N4Vector<int32_t> process_map_;
  N4Vector<int32_t> named_;
  N4Vector<int32_t> all_;
  // Component index for each of the four plates, or -1 where none was found.
  N4Vector<int32_t> plates_;
  N4Vector<int32_t> colorants_;
  int32_t alpha_index_ = -1;
  CSpace space_;
  // Set by SortColorant from the first process channel. It can remain set after family_ drops to
  // kSeparation, so readers test the family first.
  CSpace process_;
  uint32_t family_ = kOther;
};

// Makes the record through the class table and initialises it at once. A null space still gives a
// record, of family kOther, so methods that want null for a missing space test it before calling.
InterfacePtr<IPreflightArtworkCSInfo> CreateCSInfo(ZOLObject* space) {
  auto record = CreateObject<IPreflightArtworkCSInfo>(kArtworkCSClass);
  if (record) record->Init(space);
  return record;
}

// Gives access to rendered pixels by device coordinates. CreateArtworkImage fills it through the
// setters; until SetBuffer has run, the address getters return null.
class PreflightArtworkImage final : public CVXUnknown<IPreflightArtworkImage> {
 public:
  using CVXUnknown::CVXUnknown;

  std::array<int32_t, 4> GetBounds() const override { return bounds_; }
  InterfacePtr<IPreflightArtworkCSInfo> GetColorSpaceInfo() const override { return space_; }
  // Coordinates are absolute, not relative to the image, and must lie within the bounds, as no
  // range is checked. With top 10, left 20, a stride of 4 and 400 bytes per row, channel 1 of
  // pixel x 22, y 11 is at 1 + 400 + 8 = 409.
  const std::byte* GetPixelAddress(int32_t channel, uint32_t x, uint32_t y) const override {
    if (!base_) return nullptr;
    // The cast back to signed comes before the subtraction, so a negative coordinate passed as
    // unsigned regains its value. GetLineAddress depends on this when the left bound is negative.
    const auto row = static_cast<int32_t>(y) - bounds_[0];
    const auto column = static_cast<int32_t>(x) - bounds_[1];
    return base_ + channel + static_cast<ptrdiff_t>(row) * row_bytes_ + static_cast<ptrdiff_t>(column) * stride_;
  }
  uint32_t GetPixelStride() const override { return stride_; }
  uint32_t GetRowBytes() const override { return row_bytes_; }
  const std::byte* GetLineAddress(uint32_t y) const override {
    return GetPixelAddress(0, static_cast<uint32_t>(bounds_[1]), y);
  }
  void EmptyOperation() const override {}
  uint32_t GetNumComponents() const override { return space_ ? space_->GetNumComponents() : 0; }

  void SetColorSpaceInfo(const IPreflightArtworkCSInfo* space) override {
    space_ = InterfacePtr<IPreflightArtworkCSInfo>(const_cast<IPreflightArtworkCSInfo*>(space));
  }
  void SetBounds(const std::array<int32_t, 4>& bounds) override { bounds_ = bounds; }
  // The base address points into the shared buffer, so the record holds the buffer together with
  // it.
  void SetBuffer(ZOLObject* shared_buffer, const std::byte* base, size_t size) override {
    buffer_ = CZOLSharedBuffer(shared_buffer);
    base_ = base;
    size_ = size;
  }
  void SetPixelStride(uint32_t stride) override { stride_ = stride; }
  void SetRowBytes(uint32_t row_bytes) override { row_bytes_ = row_bytes; }

 private:
  InterfacePtr<IPreflightArtworkCSInfo> space_;
  CZOLSharedBuffer buffer_;
  const std::byte* base_ = nullptr;
  size_t size_ = 0;
  // Top, left, bottom, right, in the order that GetPixelAddress relies on.
  std::array<int32_t, 4> bounds_{};
  uint32_t row_bytes_ = 0;
  uint32_t stride_ = 0;
};

// A snapshot of one engine paint: its kind, colour space and constant values are read in Init,
// while image details are asked of the engine when needed.
class PreflightArtworkPaintInfo final : public CVXUnknown<IPreflightArtworkPaintInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  void Init(ZOLObject* engine_paint, const VXMatrix& matrix, bool overprint) override {
    Init(engine_paint, matrix, overprint, nullptr);
  }

  // With the tree of the mark, whose colour-space records it shares.
  void Init(ZOLObject* engine_paint, const VXMatrix& matrix, bool overprint, const PreflightArtworkTree* tree) {
    paint_ = CPaint(engine_paint);
    matrix_ = matrix;
    overprint_ = overprint;
    // Without a paint the record still answers for matrix and overprint, but has no colour space
    // or values, so the colour tests return false.
    if (!paint_) return;
    int32_t type = -1;
    ZOLCheck(paint_->GetType(paint_.get(), &type));
    kind_ = KindOf(static_cast<RNDPaintType>(type));
    // A pattern is left without a colour-space record, so cs_ must be tested before use.
    if (kind_ == kPattern) return;
    ZOLObject* space = nullptr;
    ZOLCheck(paint_->GetColorSpace(paint_.get(), &space));
    cs_ = tree ? tree->SharedSpaceInfo(space, &CreateCSInfo) : CreateCSInfo(space);
    if (type == static_cast<int32_t>(RNDPaintType::kConstant)) {
      const float* values = nullptr;
      int32_t count = 0;
      ZOLCheck(paint_->GetConstantColorValues(paint_.get(), &values, &count));
      if (values) values_.assign(values, values + std::max(count, 0));
    } else if (type == static_cast<int32_t>(RNDPaintType::kImage)) {
      // An image without parameters also has kind kImage but does not come through here. That is
      // why the image getters test image_ as well as the kind.
      ZOLObject* image = nullptr;
      ZOLCheck(paint_->GetImageParameters(paint_.get(), &image, &image_matrix_));
      image_ = CImage(image);
    }
  }

  bool IsOverprint() const override { return overprint_; }
  VXMatrix GetMatrix() const override { return matrix_; }
  InterfacePtr<IPreflightArtworkCSInfo> GetColorSpaceInfo() const override { return cs_; }
  uint32_t GetPaintKind() const override { return kind_; }

  // True when exactly one colorant is above the tolerance and the others are practically zero. RGB
  // and Lab are ruled out first, also as the process part of another space, because one high
  // channel there does not mean one ink.
  bool IsSingleColorant(double tolerance) const override {
    if (!cs_) return false;
    if (const auto process = cs_->GetProcessColorSpace();
        process && (process->GetFamily() == IPreflightArtworkCSInfo::kRGB ||
                    process->GetFamily() == IPreflightArtworkCSInfo::kLab))
      return false;
    const uint32_t family = cs_->GetFamily();
    if (kind_ != kConstant || family < IPreflightArtworkCSInfo::kGray || family > IPreflightArtworkCSInfo::kSeparation)
      return false;
    int above = 0;
    int zero = 0;
    int total = 0;
    for (const int32_t index : cs_->GetColorantIndexes()) {
      const float v = ValueAt(index);
      ++total;
      if (v > static_cast<float>(tolerance)) ++above;
      if (v < kNearlyZero) ++zero;
    }
    // With a tolerance of 0.05, CMYK {0, 0, 0, 1} passes with one above and three zero. {0, 0,
    // 0.02, 1} fails: 0.02 is not above the tolerance, but it is not zero either.
    return above == 1 && zero == total - 1;
  }
  bool IsOverprintSingleColorant(double tolerance) const override {
    return IsOverprint() && IsSingleColorant(tolerance);
  }

  // Gray and RGB are white at full value, inks at none. With a tolerance of 0.02, RGB channels
  // must reach about 0.98 and inks stay within about 0.02; kRealTolerance widens both limits a
  // little for float rounding. Alpha plays no part, as only colorant indexes are tested.
  bool IsWhite(double tolerance) const override {
    if (kind_ != kConstant || values_.empty() || !cs_) return false;
    const auto& indexes = cs_->GetColorantIndexes();
    const auto all = [&](auto test) {
      return std::ranges::all_of(indexes, [&](int32_t index) { return test(ValueAt(index)); });
    };
    const double light = 1.0 - tolerance - kRealTolerance;
    const double faint = tolerance + kRealTolerance;
    switch (cs_->GetFamily()) {
      case IPreflightArtworkCSInfo::kGray:
      case IPreflightArtworkCSInfo::kRGB: return all([&](float v) { return v >= light; });
      case IPreflightArtworkCSInfo::kCMYK:
      case IPreflightArtworkCSInfo::kNChannel:
      case IPreflightArtworkCSInfo::kSeparation: return all([&](float v) { return v <= faint; });
      case IPreflightArtworkCSInfo::kLab:
        // a and b are signed: a strongly coloured full lightness is not white.
        return ValueAt(0) >= light && std::abs(ValueAt(1)) <= faint && std::abs(ValueAt(2)) <= faint;
      default: return false;
    }
  }

  // Returns the component count of the space and, if a list is given, fills it with the stored
  // values. The list can be shorter than the count when fewer values were stored. Paints that are
  // not constant have no values and return 0.
  uint32_t GetColorValues(N4Vector<double>* values) const override {
    if (values_.empty() || !cs_) return 0;
    const uint32_t count = cs_->GetNumComponents();
    if (values) {
      values->clear();
      for (uint32_t i = 0; i < count && i < values_.size(); ++i) values->push_back(values_[i]);
    }
    return count;
  }

  // Reordered to top, left, bottom, right, the order PreflightArtworkImage also uses. All zero
  // when there is no image.
  std::array<int32_t, 4> GetImageBounds() const override {
    if (kind_ != kImage || !image_) return {};
    int32_t bounds[4] = {};
    ZOLCheck(image_->GetBounds(image_.get(), bounds));
    // The engine answers left, top, right, bottom.
    return {bounds[1], bounds[0], bounds[3], bounds[2]};
  }

  // Joins the image's own matrix with the paint's, the image's first, to get the size of one pixel
  // in units of 1/72 inch. A scale of 0.24 gives 72 / 0.24 = 300 pixels per inch; a zero scale
  // gives 0 instead of a division by zero.
  VXPoint GetImageResolution() const override {
    if (kind_ != kImage || !image_) return {};
    VXMatrix pixels = matrix_;
    pixels.PreConcat(VXMatrix(image_matrix_));
    const VXReal x = pixels.GetXScale();
    const VXReal y = pixels.GetYScale();
    return {x > 0 ? std::abs(72 / x) : 0, y > 0 ? std::abs(72 / y) : 0};
  }

  uint32_t GetImageBitsPerPixel() const override {
    if (kind_ != kImage || !image_) return 0;
    int32_t bits = 0;
    ZOLCheck(image_->GetBitsPerPixel(image_.get(), &bits));
    return static_cast<uint32_t>(std::max(bits, 0));
  }

  // Images carry the OPI object directly, while EPS paints carry it in their container. If any
  // step finds nothing, opi stays null and the answer is false.
  bool HasOPIProxy() const override {
    ZOLObject* opi = nullptr;
    if (kind_ == kImage && image_) {
      ZOLCheck(image_->GetOPI(image_.get(), &opi));
    } else if (kind_ == kEPS && paint_) {
      ZOLObject* container = nullptr;
      ZOLCheck(paint_->GetEPSParameters(paint_.get(), &container));
      const TZOLContainerBase<RNDEPSContainerProcs> eps(container);
      if (eps) ZOLCheck(eps->GetOPI(eps.get(), &opi));
    }
    const TZOLContainerBase<RNDOPIProcs> proxy(opi);
    int32_t answer = 0;
    if (proxy) ZOLCheck(proxy->GetProxy(proxy.get(), &answer));
    return answer != 0;
  }

 private:
  // Folds the engine's paint types into the rules' kinds, with the four shadings as one. The
  // engine's kOther becomes kType10; this record's kOther is left for values the switch does not
  // name.
  static uint32_t KindOf(RNDPaintType type) {
    switch (type) {
      case RNDPaintType::kConstant: return kConstant;
      case RNDPaintType::kImage:
      case RNDPaintType::kImageWithoutParameters: return kImage;
      case RNDPaintType::kPattern: return kPattern;
      case RNDPaintType::kAxialShading:
      case RNDPaintType::kRadialShading:
      case RNDPaintType::kFunctionShading:
      case RNDPaintType::kMeshShading: return kShading;
      case RNDPaintType::kOther: return kType10;
      case RNDPaintType::kEPS: return kEPS;
    }
    return kOther;
  }

  // An index outside the stored values reads as 0, so a missing component counts as no ink, and in
  // RGB as not white.
  float ValueAt(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < values_.size() ? values_[static_cast<size_t>(index)] : 0.0F;
  }

  CPaint paint_;
  bool overprint_ = false;
  uint32_t kind_ = 0;
  VXMatrix matrix_;
  InterfacePtr<IPreflightArtworkCSInfo> cs_;
  std::vector<float> values_;
  CImage image_;
  HLDCoordMatrix image_matrix_;
};

// The Init that shares colour-space records through the tree is not part of the interface, hence
// the cast to the concrete class. If the class table supplies another implementation, the plain
// Init is used and nothing is shared.
InterfacePtr<IPreflightArtworkPaintInfo> CreatePaintInfo(ZOLObject* paint, const VXMatrix& matrix, bool overprint,
                                                         const PreflightArtworkTree* tree) {
  auto record = CreateObject<IPreflightArtworkPaintInfo>(kArtworkPaintClass);
  if (auto* made = dynamic_cast<PreflightArtworkPaintInfo*>(record.get())) {
    made->Init(paint, matrix, overprint, tree);
  } else if (record) {
    record->Init(paint, matrix, overprint);
  }
  return record;
}

// Left, top, right and bottom of the pixels that cover the box, each truncated toward zero; none when a bound is not
// a number, does not fit 32 bits, or the pixels would need more memory than an image can have.
std::optional<std::array<int32_t, 4>> PixelAreaOf(const VXRect& box, uint32_t components) {
  // Half a unit is added on each side before truncation. A box from 10.2 to 20.4 becomes 9.7 to
  // 20.9, and so 9 to 20.
  const double sides[4] = {box.left - 0.5, box.top - 0.5, box.right + 0.5, box.bottom + 0.5};
  std::array<int32_t, 4> area{};
  for (size_t i = 0; i < 4; ++i) {
    const double side = std::trunc(sides[i]);
    // Must come before the cast, since converting a double outside the range of int32_t is
    // undefined. Not-a-number needs its own test because both comparisons are false for it.
    if (!std::isfinite(side) || side < INT32_MIN || side > INT32_MAX) return std::nullopt;
    area[i] = static_cast<int32_t>(side);
  }
  // Computed in double so that neither the subtraction nor the product can overflow. The minimum
  // of 1 matches the smallest image that CreateArtworkImage allocates.
  const double width = std::max<double>(static_cast<double>(area[2]) - area[0], 1);
  const double height = std::max<double>(static_cast<double>(area[3]) - area[1], 1);
  // At one byte per component, 30000 by 30000 pixels with 4 components need 3.6 billion bytes,
  // above the limit of 2147483647, so there is no area. 20000 by 20000 need 1.6 billion and pass.
  if (width * height * std::max<uint32_t>(components, 1) > INT32_MAX) return std::nullopt;
  return area;
}

// Answers for one mark in the artwork tree. It finds its node through another interface of the
// same object, reads path or text once in Load, and keeps the paint records it has made.
class PreflightArtworkMarkInfo final : public CVXUnknown<IPreflightArtworkMarkInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IPreflightArtworkPaintInfo> GetColorPaint() override {
    return PaintRecord(color_, &PreflightArtworkTree::GetMarkColorPaint);
  }
  InterfacePtr<IPreflightArtworkPaintInfo> GetAlphaPaint() override {
    return PaintRecord(alpha_, &PreflightArtworkTree::GetMarkAlphaPaint);
  }

  InterfacePtr<IPreflightArtworkTextInfo> QueryTextInfo() override {
    Load();
    return mark_kind_ == kTextMark ? Query<IPreflightArtworkTextInfo>(this) : nullptr;
  }

  // The matrix must already include the mark's own matrix if device bounds are wanted, as
  // CreateArtworkImage arranges. Text read by the tree uses the box kept there, other marks ask
  // the engine for the path's box, and a mark with neither gets kEmptyRect.
  void GetBounds(VXRect& bounds, const VXMatrix& matrix) override {
    Load();
    bounds = kEmptyRect;
    if (text_box_) {
      VXMatrix to_device(text_box_->box_matrix);
      to_device.PostConcat(matrix);
      bounds = to_device.Transform(VXRect::FromBox(text_box_->box));
    } else if (path_) {
      HLDCoordBox box{-1e6F, -1e6F, 1e6F, 1e6F};
      const HLDCoordMatrix engine_matrix = matrix.ToEngine();
      ZOLCheck(path_->GetBoundingBox(path_.get(), &engine_matrix, &box));
      bounds = VXRect::FromBox(box);
    }
  }

  bool IsOverprint() const override {
    const ArtworkNodeRef node = Node();
    return node.tree && node.tree->GetMarkOverprint(node.node);
  }
  uint32_t GetMarkKind() override {
    Load();
    return mark_kind_;
  }
  uint32_t GetPaintOperation() override {
    Load();
    return operation_;
  }
  // A fill reports 0 even if its path carries a width.
  double GetStrokeWidth() override {
    Load();
    return operation_ == kStroke ? stroke_width_ : 0.0;
  }
  // Call with null to learn the count, then with room for two doubles per point: 4 points need 8.
  // Text marks have no points and return 0.
  uint32_t GetPathPoints(double* points) override {
    Load();
    if (points && points_) {
      for (size_t i = 0; i < 2 * point_count_; ++i) points[i] = points_[i];
    }
    return point_count_;
  }

  void GetParentMatrix(VXMatrix& matrix) override {
    const ArtworkNodeRef node = Node();
    // The nearest group applies first and the outermost last.
    VXMatrix product;
    if (node.tree) {
      // Node number 0 ends the walk, so it stands for no parent. The mark's own matrix is left
      // out; GetMarkMatrix gives that one.
      for (uint32_t up = node.tree->GetParentNode(node.node); up; up = node.tree->GetParentNode(up))
        product.PostConcat(node.tree->GetNodeMatrix(up));
    }
    matrix = product;
  }
  void GetMarkMatrix(VXMatrix& matrix) override {
    const ArtworkNodeRef node = Node();
    matrix = node.tree ? node.tree->GetNodeMatrix(node.node) : VXMatrix();
  }
  bool QueryReserved() const override { return false; }

  // Draws the mark alone into a new 8-bit image in its render colour space and returns the pixels
  // as a record. It gives null when there is no path, no usable colour space, no acceptable pixel
  // area or no pixel buffer.
  InterfacePtr<IPreflightArtworkImage> CreateArtworkImage(const VXMatrix& device, bool with_alpha) override {
    Load();
    // A text painted in a flat colour keeps no path to render.
    if (const ArtworkNodeRef node = Node(); !node.tree || !node.tree->GetNodePath(node.node)) return nullptr;
    const auto color = GetColorPaint();
    const auto alpha = GetAlphaPaint();
    const auto space = color ? color->GetColorSpaceInfo() : nullptr;
    const auto render = space ? space->GetRenderColorSpace(with_alpha) : nullptr;
    if (!render) return nullptr;
    auto image = CreateObject<IPreflightArtworkImage>(kArtworkImageClass);
    if (!image) return nullptr;
    image->SetColorSpaceInfo(render.get());

    // The box must be in device space, so the mark's matrix comes first and the device matrix
    // after it.
    VXMatrix to_device;
    GetMarkMatrix(to_device);
    to_device.PostConcat(device);
    VXRect box;
    GetBounds(box, to_device);
    const uint32_t components = render->GetNumComponents();
    const auto area = PixelAreaOf(box, components);
    if (!area) return nullptr;
    const auto [left, top, right, bottom] = *area;

    const ArtworkNodeRef node = Node();
    // At least one pixel wide and high, so a mark with an empty box still gets an image. Each
    // component takes 8 bits, which makes the pixel stride equal to the component count.
    const auto engine_image = ZOLCreate<CEngineImage>(&RNDNewImageProcs::NewAlloc, left, top, std::max(right, left + 1),
                                                      std::max(bottom, top + 1), render->GetColorSpaceRef(),
                                                      static_cast<int32_t>(8 * components));
    const auto* raster_ports = ZOLGetProcs<RNDNewRasterPortProcs>();
    const auto* rasters = ZOLGetProcs<RNDRasterPortProcs>();
    if (!engine_image || !raster_ports || !rasters) return nullptr;
    ZOLError* error = nullptr;
    const ZOLContainerBaseGeneric raster(raster_ports->NewImagePort(engine_image.get(), &error), Ownership::kAdopt);
    ZOLCheck(error);
    if (!raster) return nullptr;
    // Clears the raster before drawing, so the pixels outside the mark have a defined value.
    ZOLCheck(rasters->Erase(raster.get()));
    const auto port =
        ZOLCreate<TZOLContainerBase<RNDGraphixPortProcs>>(&RNDNewGraphixRasterPortProcs::NewPort, raster.get());
    // The leaf carries the mark's matrix and StartDrawingArea gets the device matrix. Together
    // they must match to_device above, or the drawing would miss the area that was allocated.
    const VXMatrix path_matrix = node.tree->GetNodeMatrix(node.node);
    const HLDCoordMatrix engine_path = path_matrix.ToEngine();
    const HLDCoordMatrix engine_color = color->GetMatrix().ToEngine();
    const HLDCoordMatrix engine_alpha = alpha ? alpha->GetMatrix().ToEngine() : HLDCoordMatrix{};
    const auto leaf = ZOLCreate<ZOLContainerBaseGeneric>(
        &RNDNewGraphicProcs::NewRNDFullGraphicLeaf, static_cast<float>(node.tree->GetMarkAlpha(node.node)),
        node.tree->GetNodePath(node.node), &engine_path, node.tree->GetMarkColorPaint(node.node, nullptr),
        &engine_color, IsOverprint(), node.tree->GetMarkAlphaPaint(node.node, nullptr), &engine_alpha);
    if (port && leaf) {
      const HLDCoordMatrix engine_device = device.ToEngine();
      bool go_ahead = false;
      ZOLCheck(port->StartDrawingArea(port.get(), &engine_device, 2, nullptr, 1, nullptr, &go_ahead));
      // DrawGraphic and EndDrawing belong to a started drawing, so both are skipped when the
      // engine does not give the go-ahead.
      if (go_ahead) {
        ZOLCheck(port->DrawGraphic(port.get(), leaf.get()));
        ZOLCheck(port->EndDrawing(port.get(), 0));
      }
    }

    // The engine image was allocated with left before top, while the record wants top before left.
    image->SetBounds({top, left, bottom, right});
    ZOLObject* shared = nullptr;
    ZOLCheck(engine_image->GetSharedBuffer(engine_image.get(), &shared));
    const CZOLSharedBuffer buffer(shared);
    const std::byte* base = buffer ? buffer->GetBuffer(buffer.get()) : nullptr;
    // Nobody may read pixels that are not there.
    if (!base) return nullptr;
    // The record gets the shared buffer along with the address, because engine_image is local and
    // goes out of scope when this method returns.
    image->SetBuffer(buffer.get(), base, buffer->GetSize(buffer.get()));
    image->SetPixelStride(components);
    // The row length is asked of the engine and not computed from the width, so any padding at the
    // end of a row is included.
    int32_t row_bytes = 0;
    ZOLCheck(engine_image->GetByteWidth(engine_image.get(), &row_bytes));
    image->SetRowBytes(static_cast<uint32_t>(std::max(row_bytes, 0)));
    return image;
  }

 private:
  // Gives an empty reference when the object has no node interface, so callers test node.tree
  // before using the node.
  ArtworkNodeRef Node() const {
    const auto info = Query<IPreflightArtworkNodeInfo>(this);
    return info ? info->GetNode() : ArtworkNodeRef{};
  }

  // Shared by the colour and alpha getters, which pass their own cache field and the tree method
  // that finds the paint. A record is kept once made; if there is no paint, the field stays null
  // and the next call looks again.
  InterfacePtr<IPreflightArtworkPaintInfo> PaintRecord(InterfacePtr<IPreflightArtworkPaintInfo>& record,
                                                       ZOLObject* (PreflightArtworkTree::*paint_of)(uint32_t, VXMatrix*)
                                                           const) {
    if (record) return record;
    const ArtworkNodeRef node = Node();
    if (!node.tree) return nullptr;
    VXMatrix matrix;
    if (ZOLObject* paint = (node.tree->*paint_of)(node.node, &matrix))
      record = CreatePaintInfo(paint, matrix, IsOverprint(), node.tree);
    return record;
  }

  // Once; a failure part-way keeps what was read before it.
  void Load() {
    if (loaded_) return;
    // Set before the reading starts, so a failing engine call is not repeated by each later
    // getter.
    loaded_ = true;
    const ArtworkNodeRef node = Node();
    // Text kept by the tree is tried first and ends the reading. path_ then stays empty, so
    // GetBounds uses the text box and GetPathPoints reports 0.
    if (PreflightArtworkTree::MarkText text; node.tree && node.tree->GetMarkText(node.node, &text)) {
      mark_kind_ = kTextMark;
      text_box_ = TextBox{text.box, text.box_matrix};
      stroke_width_ = text.stroke_width;
      operation_ = text.stroked ? kStroke : kFill;
      return;
    }
    path_ = node.tree ? CPath(node.tree->GetNodePath(node.node)) : CPath();
    if (!path_) return;
    int32_t type = -1;
    ZOLCheck(path_->GetPathType(path_.get(), &type));
    uint32_t flags = 0;
    float width = 0;
    if (type == static_cast<int32_t>(RNDPathType::kText)) {
      // A text that the tree could not read.
      mark_kind_ = kTextMark;
      ZOLObject* text = nullptr;
      const HLDCoordMatrix* text_matrix = nullptr;
      ZOLCheck(path_->GetPathText(path_.get(), &text, &text_matrix, &width, &flags));
    } else if (type == static_cast<int32_t>(RNDPathType::kPlain)) {
      mark_kind_ = kPathMark;
      int32_t count = 0;
      int32_t unused = 0;
      ZOLCheck(path_->GetPathPoints(path_.get(), &count, &points_, &unused, &width, &flags));
      // The count is kept only along with a point array, so GetPathPoints cannot report points it
      // is unable to copy.
      point_count_ = points_ ? static_cast<uint32_t>(std::max(count, 0)) : 0;
    }
    stroke_width_ = width;
    // A path that is neither text nor plain also gets here, with no flags set: its kind stays
    // kOtherMark and its operation is kFill.
    operation_ = (flags & kRNDPathStroked) != 0 ? kStroke : kFill;
  }

  // The bounds that the tree kept of a text.
  struct TextBox {
    HLDCoordBox box;
    HLDCoordMatrix box_matrix;
  };

  bool loaded_ = false;
  // Set only for text that the tree could read. GetBounds tests it before path_.
  std::optional<TextBox> text_box_;
  uint32_t mark_kind_ = kOtherMark;
  uint32_t operation_ = kNoPaint;
  double stroke_width_ = 0;
  uint32_t point_count_ = 0;
  const float* points_ = nullptr;  // Owned by the path.
  // Must be held as long as points_ is used, since the array belongs to it.
  CPath path_;
  InterfacePtr<IPreflightArtworkPaintInfo> color_;
  InterfacePtr<IPreflightArtworkPaintInfo> alpha_;
};

// These constants pair each record class with its implementation id. The code above does not name
// them, as it makes records through CreateObject with a class id.
const Implementation<PreflightArtworkCSInfo> kCSInfoFactory{kPreflightArtworkCSInfoImpl};
const Implementation<PreflightArtworkImage> kImageFactory{kPreflightArtworkImageImpl};
const Implementation<PreflightArtworkPaintInfo> kPaintInfoFactory{kPreflightArtworkPaintInfoImpl};
const Implementation<PreflightArtworkMarkInfo> kMarkInfoFactory{kPreflightArtworkMarkInfoImpl};

}  // namespace
