// The records through which the rules read a mark: what it is, where it lies, and the paints and colour spaces it
// was drawn with.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "artwork/artwork_ids.h"
#include "artwork/artwork_tree.h"
#include "host/api/class_table.h"

namespace {

using namespace ZOL_NT_MT;

using CSpace = TZOLContainerBase<RNDColorSpaceProcs>;
using CPaint = TZOLContainerBase<RNDPaintProcs>;
using CPath = TZOLContainerBase<RNDPathProcs>;
using CImage = TZOLContainerBase<RNDImageProcs>;

constexpr float kNearlyZero = 0.0001F;
constexpr double kSlack = 1e-8;

int32_t FamilyOf(const CSpace& space) {
  int32_t family = -1;
  if (space) ZOLCheck(space->GetFamily(space.get(), &family));
  return family;
}

class PreflightArtworkCSInfo final : public CVXUnknown<IPreflightArtworkCSInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  void Init(ZOLObject* engine_space) override {
    space_ = CSpace(engine_space);
    if (!space_) return;
    int32_t count = 0;
    ZOLCheck(space_->NumComponents(space_.get(), &count));
    components_ = static_cast<uint32_t>(std::max(count, 0));
    int32_t colors = 0;
    ZOLCheck(space_->NumColorComponents(space_.get(), &colors));
    colorants_.clear();
    for (int32_t i = 0; i < colors; ++i) colorants_.push_back(i);
    family_ = SortedFamily(colors);
    if (family_ == kIndexed) {
      int32_t entries = 0;
      ZOLCheck(space_->GetIndexedNumEntries(space_.get(), &entries));
      entries_ = static_cast<uint32_t>(std::max(entries, 0));
    }
  }
  uint32_t GetFamily() const override { return family_; }
  uint32_t GetNumComponents() const override { return components_; }
  const N4Vector<int32_t>& GetColorantIndexes() const override { return colorants_; }
  uint32_t GetIndexedNumEntries() const override { return entries_; }

  uint32_t GetProcessFamily() const override { return process_family_; }

 private:
  uint32_t SortedFamily(int32_t colors) {
    switch (static_cast<RNDColorFamily>(FamilyOf(space_))) {
      case RNDColorFamily::kGray: return process_family_ = kGray;
      case RNDColorFamily::kRGB: return process_family_ = kRGB;
      case RNDColorFamily::kCMYK: return process_family_ = kCMYK;
      case RNDColorFamily::kLab: return process_family_ = kLab;
      case RNDColorFamily::kSeparation: return kSeparation;
      case RNDColorFamily::kIndexed: return kIndexed;
      case RNDColorFamily::kDeviceN: return IsCompleteNChannel(colors) ? kNChannel : kSeparation;
    }
    return kOther;
  }

  // An NChannel space whose process components are all present.
  bool IsCompleteNChannel(int32_t colors) {
    ZOLObject* list = nullptr;
    ZOLCheck(space_->GetNChannelCsList(space_.get(), &list));
    if (!list) return false;
    CSpace process;
    std::vector<bool> carried;
    for (int32_t i = 0; i < colors; ++i) {
      ZOLObject* channel_space = nullptr;
      int32_t channel = 0;
      bool is_signed = false;
      ZOLCheck(space_->GetNChannelDef(space_.get(), i, &channel_space, &channel, &is_signed));
      const CSpace channel_cs(channel_space);
      const int32_t family = FamilyOf(channel_cs);
      if (!channel_cs || family == static_cast<int32_t>(RNDColorFamily::kSeparation)) continue;
      if (!process) {
        process = channel_cs;
        int32_t process_colors = 0;
        ZOLCheck(process->NumColorComponents(process.get(), &process_colors));
        carried.assign(static_cast<size_t>(std::max(process_colors, 0)), false);
        process_family_ = family == static_cast<int32_t>(RNDColorFamily::kRGB)   ? kRGB
                          : family == static_cast<int32_t>(RNDColorFamily::kLab) ? kLab
                                                                                 : kCMYK;
      }
      if (channel_cs.get() == process.get() && channel >= 0 && static_cast<size_t>(channel) < carried.size())
        carried[static_cast<size_t>(channel)] = true;
    }
    return process && std::ranges::all_of(carried, [](bool c) { return c; });
  }

  CSpace space_;
  uint32_t family_ = kOther;
  uint32_t process_family_ = 0;
  uint32_t components_ = 0;
  uint32_t entries_ = 0;
  N4Vector<int32_t> colorants_;
};

InterfacePtr<IPreflightArtworkCSInfo> CreateCSInfo(ZOLObject* space) {
  auto record = CreateObject<IPreflightArtworkCSInfo>(kArtworkCSClass);
  if (record) record->Init(space);
  return record;
}

class PreflightArtworkPaintInfo final : public CVXUnknown<IPreflightArtworkPaintInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  void Init(ZOLObject* engine_paint, const VXMatrix& matrix, bool overprint) override {
    paint_ = CPaint(engine_paint);
    matrix_ = matrix;
    overprint_ = overprint;
    if (!paint_) return;
    int32_t type = -1;
    ZOLCheck(paint_->GetType(paint_.get(), &type));
    kind_ = KindOf(static_cast<RNDPaintType>(type));
    if (kind_ == kPattern) return;
    ZOLObject* space = nullptr;
    ZOLCheck(paint_->GetColorSpace(paint_.get(), &space));
    cs_ = CreateCSInfo(space);
    if (type == static_cast<int32_t>(RNDPaintType::kConstant)) {
      const float* values = nullptr;
      int32_t count = 0;
      ZOLCheck(paint_->GetConstantColorValues(paint_.get(), &values, &count));
      if (values) values_.assign(values, values + std::max(count, 0));
    } else if (type == static_cast<int32_t>(RNDPaintType::kImage)) {
      ZOLObject* image = nullptr;
      ZOLCheck(paint_->GetImageParameters(paint_.get(), &image, &image_matrix_));
      image_ = CImage(image);
    }
  }

  bool IsOverprint() const override { return overprint_; }
  VXMatrix GetMatrix() const override { return matrix_; }
  InterfacePtr<IPreflightArtworkCSInfo> GetColorSpaceInfo() const override { return cs_; }
  uint32_t GetPaintKind() const override { return kind_; }

  bool IsSingleColorant(double tolerance) const override {
    if (!cs_) return false;
    if (cs_->GetProcessFamily() == IPreflightArtworkCSInfo::kRGB ||
        cs_->GetProcessFamily() == IPreflightArtworkCSInfo::kLab)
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
    return above == 1 && zero == total - 1;
  }
  bool IsOverprintSingleColorant(double tolerance) const override {
    return IsOverprint() && IsSingleColorant(tolerance);
  }

  bool IsWhite(double tolerance) const override {
    if (kind_ != kConstant || values_.empty() || !cs_) return false;
    const auto& indexes = cs_->GetColorantIndexes();
    const auto all = [&](auto test) {
      return std::ranges::all_of(indexes, [&](int32_t index) { return test(ValueAt(index)); });
    };
    const double light = 1.0 - tolerance - kSlack;
    const double faint = tolerance + kSlack;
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

  uint32_t GetColorValues(N4Vector<double>* values) const override {
    if (values_.empty() || !cs_) return 0;
    const uint32_t count = cs_->GetNumComponents();
    if (values) {
      values->clear();
      for (uint32_t i = 0; i < count && i < values_.size(); ++i) values->push_back(values_[i]);
    }
    return count;
  }

  std::array<int32_t, 4> GetImageBounds() const override {
    if (kind_ != kImage || !image_) return {};
    int32_t bounds[4] = {};
    ZOLCheck(image_->GetBounds(image_.get(), bounds));
    // The engine answers left, top, right, bottom.
    return {bounds[1], bounds[0], bounds[3], bounds[2]};
  }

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

InterfacePtr<IPreflightArtworkPaintInfo> CreatePaintInfo(ZOLObject* paint, const VXMatrix& matrix, bool overprint) {
  auto record = CreateObject<IPreflightArtworkPaintInfo>(kArtworkPaintClass);
  if (record) record->Init(paint, matrix, overprint);
  return record;
}

class PreflightArtworkMarkInfo final : public CVXUnknown<IPreflightArtworkMarkInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IPreflightArtworkPaintInfo> GetColorPaint() override {
    return PaintRecord(color_, &PreflightArtworkTree::GetMarkColorPaint);
  }
  InterfacePtr<IPreflightArtworkPaintInfo> GetAlphaPaint() override {
    return PaintRecord(alpha_, &PreflightArtworkTree::GetMarkAlphaPaint);
  }

  void GetBounds(VXRect& bounds, const VXMatrix& matrix) override {
    Load();
    bounds = kEmptyRect;
    if (text_) {
      HLDCoordBox box;
      HLDCoordMatrix box_matrix;
      ZOLCheck(text_->GetOrientedBBox(text_.get(), text_matrix_, &box, &box_matrix));
      VXMatrix to_device(box_matrix);
      to_device.PostConcat(matrix);
      bounds = to_device.Transform(VXRect::FromBox(box));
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
  double GetStrokeWidth() override {
    Load();
    return operation_ == kStroke ? stroke_width_ : 0.0;
  }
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
      for (uint32_t up = node.tree->GetParentNode(node.node); up; up = node.tree->GetParentNode(up))
        product.PostConcat(node.tree->GetNodeMatrix(up));
    }
    matrix = product;
  }
  void GetMarkMatrix(VXMatrix& matrix) override {
    const ArtworkNodeRef node = Node();
    matrix = node.tree ? node.tree->GetNodeMatrix(node.node) : VXMatrix();
  }

 private:
  ArtworkNodeRef Node() const {
    const auto info = Query<IPreflightArtworkNodeInfo>(this);
    return info ? info->GetNode() : ArtworkNodeRef{};
  }

  InterfacePtr<IPreflightArtworkPaintInfo> PaintRecord(InterfacePtr<IPreflightArtworkPaintInfo>& record,
                                                       ZOLObject* (PreflightArtworkTree::*paint_of)(uint32_t, VXMatrix*)
                                                           const) {
    if (record) return record;
    const ArtworkNodeRef node = Node();
    if (!node.tree) return nullptr;
    VXMatrix matrix;
    if (ZOLObject* paint = (node.tree->*paint_of)(node.node, &matrix))
      record = CreatePaintInfo(paint, matrix, IsOverprint());
    return record;
  }

  // Once; a failure part-way keeps what was read before it.
  void Load() {
    if (loaded_) return;
    loaded_ = true;
    const ArtworkNodeRef node = Node();
    path_ = node.tree ? CPath(node.tree->GetNodePath(node.node)) : CPath();
    if (!path_) return;
    int32_t type = -1;
    ZOLCheck(path_->GetPathType(path_.get(), &type));
    uint32_t flags = 0;
    float width = 0;
    if (type == static_cast<int32_t>(RNDPathType::kText)) {
      mark_kind_ = kTextMark;
      ZOLObject* text = nullptr;
      ZOLCheck(path_->GetPathText(path_.get(), &text, &text_matrix_, &width, &flags));
      text_ = TZOLContainerBase<FETextProcs>(text);
    } else if (type == static_cast<int32_t>(RNDPathType::kPlain)) {
      mark_kind_ = kPathMark;
      int32_t count = 0;
      int32_t unused = 0;
      ZOLCheck(path_->GetPathPoints(path_.get(), &count, &points_, &unused, &width, &flags));
      point_count_ = points_ ? static_cast<uint32_t>(std::max(count, 0)) : 0;
    }
    stroke_width_ = width;
    operation_ = (flags & kRNDPathStroked) != 0 ? kStroke : kFill;
  }

  bool loaded_ = false;
  uint32_t mark_kind_ = kOtherMark;
  uint32_t operation_ = kNoPaint;
  double stroke_width_ = 0;
  uint32_t point_count_ = 0;
  const float* points_ = nullptr;  // Owned by the path.
  CPath path_;
  TZOLContainerBase<FETextProcs> text_;
  const HLDCoordMatrix* text_matrix_ = nullptr;
  InterfacePtr<IPreflightArtworkPaintInfo> color_;
  InterfacePtr<IPreflightArtworkPaintInfo> alpha_;
};

const Implementation<PreflightArtworkCSInfo> kCSInfoFactory{kPreflightArtworkCSInfoImpl};
const Implementation<PreflightArtworkPaintInfo> kPaintInfoFactory{kPreflightArtworkPaintInfoImpl};
const Implementation<PreflightArtworkMarkInfo> kMarkInfoFactory{kPreflightArtworkMarkInfoImpl};

}  // namespace
