// Reports images whose resolution on the page, after every scaling of the drawing, falls below or rises above the
// profile's limits for colour, gray and 1-bit images.
#include <algorithm>
#include <cmath>
#include <optional>

#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/mark_rules.h"

namespace {

using RuleParams::EnsureBoolParam;
using RuleParams::EnsureRealParam;
using RuleParams::GetBoolParam;
using RuleParams::GetRealParam;

// Bounds for the resolutions that a script may store. They are not applied to the resolutions
// measured in Visit.
constexpr VXReal kLowestResolution = 1.0;
constexpr VXReal kHighestResolution = 9600.0;

// The limits of one kind of image, the problems it records and how they read.
struct ImageClass {
  // These four strings are keys into the rule data, not values. They must match the spelling in
  // kDefaults, since Visit reads a missing flag as false and a missing limit as 0.
  const char* min_enabled;
  const char* min_res;
  const char* max_enabled;
  const char* max_res;
  RecordKind below;
  RecordKind above;
  // AggregateResults puts the formatted limit in the place of ^1.
  const char* below_text;
  const char* above_text;
};

constexpr ImageClass kColorImages{"color_min_enabled",
                                  "color_min_res",
                                  "color_max_enabled",
                                  "color_max_res",
                                  RecordKind::kColorImageBelow,
                                  RecordKind::kColorImageAbove,
                                  "Color images must be at least ^1",
                                  "Color images must be at most ^1"};
constexpr ImageClass kGrayImages{"gray_min_enabled",
                                 "gray_min_res",
                                 "gray_max_enabled",
                                 "gray_max_res",
                                 RecordKind::kGrayImageBelow,
                                 RecordKind::kGrayImageAbove,
                                 "Gray images must be at least ^1",
                                 "Gray images must be at most ^1"};
constexpr ImageClass kBitmapImages{"bw_min_enabled",
                                   "bw_min_res",
                                   "bw_max_enabled",
                                   "bw_max_res",
                                   RecordKind::kBitmapImageBelow,
                                   RecordKind::kBitmapImageAbove,
                                   "BW images must be at least ^1",
                                   "BW images must be at most ^1"};
// ClassOfKind searches this list, so a class left out of it would still be recorded by Visit but
// get no text in the results.
constexpr const ImageClass* kImageClasses[] = {&kColorImages, &kGrayImages, &kBitmapImages};

// The parameters with their defaults, in the order in which they are declared.
struct Default {
  const char* key;
  bool is_flag;
  // For a flag, 1 stands for true and 0 for false; UpdateRuleData converts it. For the others it
  // is the number itself.
  VXReal value;
};
// With these values only the minimum tests are on: a color or gray image is recorded below about
// 249.5, which is 250 less the tolerance of 0.5, and a 1-bit image below about 799.5.
constexpr Default kDefaults[] = {
    {"color_min_enabled", true, 1}, {"color_min_res", false, 250}, {"color_max_enabled", true, 0},
    {"color_max_res", false, 1200}, {"gray_min_enabled", true, 1}, {"gray_min_res", false, 250},
    {"gray_max_enabled", true, 0},  {"gray_max_res", false, 1200}, {"bw_min_enabled", true, 1},
    {"bw_min_res", false, 800},     {"bw_max_enabled", true, 0},   {"bw_max_res", false, 2400},
    {"tolerance", false, 0.5},
};
constexpr const char* kObsoleteKeys[] = {"maxRes", "minRes"};

// The resolutions that a script may store, each within its range and on its side of the class's other limit; the
// flags and the tolerance take any value.
constexpr RuleParams::TypedParam ResolutionParam(const char* key, const char* at_most, const char* at_least) {
  // The last two fields name the keys of the opposite limit, and nullptr means there is none on
  // that side. So color_min_res is held to at most color_max_res, and color_max_res to at least
  // color_min_res.
  return {.key = key,
          .type = ScriptData::Type::kReal,
          .min = kLowestResolution,
          .max = kHighestResolution,
          .at_most = at_most,
          .at_least = at_least};
}
constexpr RuleParams::TypedParam MinimumParam(const ImageClass& image_class) {
  return ResolutionParam(image_class.min_res, image_class.max_res, nullptr);
}
constexpr RuleParams::TypedParam MaximumParam(const ImageClass& image_class) {
  return ResolutionParam(image_class.max_res, nullptr, image_class.min_res);
}
constexpr RuleParams::TypedParam kValidated[] = {
    MinimumParam(kColorImages), MaximumParam(kColorImages),  MinimumParam(kGrayImages),
    MaximumParam(kGrayImages),  MinimumParam(kBitmapImages), MaximumParam(kBitmapImages),
};

// A record's kind: the class it belongs to, and whether it broke the minimum.
std::optional<std::pair<const ImageClass*, bool>> ClassOfKind(RecordKind kind) {
  // Reverses the choice made in Visit, where class and broken limit were folded into one kind.
  // This works only while all six kinds differ. Any other kind gives nullopt, which the caller
  // skips.
  for (const ImageClass* image_class : kImageClasses) {
    if (kind == image_class->below) return std::pair{image_class, true};
    if (kind == image_class->above) return std::pair{image_class, false};
  }
  return std::nullopt;
}

// A gray image, or a DeviceN image of one colorant that prints on the black plate.
bool IsGrayImage(const IPreflightArtworkCSInfo& space) {
  if (space.GetFamily() == IPreflightArtworkCSInfo::kGray) return true;
  // The size test must come before index 3 is read, as the map may be shorter. A single colorant
  // with the map {-1, -1, -1, 0} counts as gray, while {0, -1, -1, -1} counts as color.
  return space.GetFamily() == IPreflightArtworkCSInfo::kSeparation && space.GetColorantIndexes().size() == 1 &&
         space.GetCMYKPlateMap().size() == 4 && space.GetCMYKPlateMap()[3] >= 0;
}

// Visit measures one artwork mark at a time and stores the resolution in the record, while the
// limits stay in the rule data and are read again when the results are written. AggregateResults
// then gathers all records of an object into one entry with a single fix.
class ImageResolutionRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (IsGraphicProxyMark(object.get())) return;
    const auto data = RuleData();
    const auto mark = Query<IPreflightArtworkMarkInfo>(object);
    const auto color = mark ? mark->GetColorPaint() : nullptr;
    // A mark without a color paint is skipped even when its mask is an image.
    if (!color) return;
    const auto mask = mark->GetAlphaPaint();
    const bool color_is_image = color->GetPaintKind() == IPreflightArtworkPaintInfo::kImage;
    // Either paint may supply the image. A plain color painted through an image mask is let
    // through here, so that 1-bit masks can be tested.
    if (!color_is_image && !(mask && mask->GetPaintKind() == IPreflightArtworkPaintInfo::kImage)) return;
    const auto space = color->GetColorSpaceInfo();
    if (!space) return;
    // When both paints are images the color one is measured and the mask is ignored.
    const IPreflightArtworkPaintInfo& image = color_is_image ? *color : *mask;
    const VXPoint resolution = image.GetImageResolution();
    const VXReal tolerance = GetRealParam(data, "tolerance", 0);

    const ImageClass* image_class = nullptr;
    // Bit depth is decided before color space, so a 1-bit image is held to the BW limits whatever
    // its color space, and so is a 1-bit mask.
    if (image.GetImageBitsPerPixel() == 1) {
      image_class = &kBitmapImages;
    } else if (!color_is_image) {
      // A deeper mask over a color that is no image, such as one of 8 bits, belongs to none of the
      // three classes and is not tested.
      return;
    } else {
      image_class = IsGrayImage(*space) ? &kGrayImages : &kColorImages;
    }
    const bool test_min = GetBoolParam(data, image_class->min_enabled, false);
    const bool test_max = GetBoolParam(data, image_class->max_enabled, false);
    if (!test_min && !test_max) return;

    // What the page shows, after the groups the mark lies in. A group squeezed to nothing shows no pixels at all,
    // and no resolution can be given for them.
    VXMatrix groups;
    mark->GetParentMatrix(groups);
    // A mirrored group can have a negative scale; only the size matters for the resolution, and a
    // negative result would fall below every minimum.
    const VXReal x_scale = std::abs(groups.GetXScale());
    const VXReal y_scale = std::abs(groups.GetYScale());
    // Also protects the two divisions below from a zero scale.
    if (x_scale < kRealTolerance || y_scale < kRealTolerance) return;
    // Enlarging spreads the same pixels over more paper. An image of 300 inside a group scaled by
    // 2 comes to 150, and inside one scaled by 0.5 to 600.
    const VXReal x = resolution.x / x_scale;
    const VXReal y = resolution.y / y_scale;
    // The weaker axis decides. With a limit of 250 and a tolerance of 0.5, a value of 249.5 still
    // passes and 249 is recorded; kRealTolerance absorbs rounding at the edge.
    if (test_min && GetRealParam(data, image_class->min_res, 0) - tolerance - kRealTolerance > std::min(x, y)) {
      // Stores the lower axis; when the two are equal within kRealTolerance, y is taken.
      Record(visit, image_class->below, y - kRealTolerance > x ? x : y);
    }
    // Here the stronger axis decides, independently of the test above. With both tests on and
    // limits of 250 and 1200, an image of 100 by 2000 leaves two records, one of each kind.
    if (test_max && std::max(x, y) > GetRealParam(data, image_class->max_res, 0) + tolerance + kRealTolerance) {
      Record(visit, image_class->above, x > y + kRealTolerance ? x : y);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto& utils = results.Utils();
    const auto grouped = results.Grouped();
    // Runs before the criteria node is added, so a false answer leaves the tree untouched.
    if (!utils.FilterRecordsByKind(grouped.get(), RecordKind::kUntestable, true)) return;
    const auto data = RuleData();
    const uint32_t criteria = results.AddCriteria("Image Resolution");
    N4Vector<RuleResults::Records> objects;
    // One object can have records of several kinds and from several marks. Splitting by object
    // gives it one entry that carries all of its problems.
    utils.PartitionByObject(grouped.get(), objects);
    for (const auto& records : objects) {
      // The first record stands for the whole object, which relies on every group holding at least
      // one record.
      const auto first = records->QueryNth(0);
      results.AddObject(criteria, *first, [&](IPreflightResultNodeData& details) {
        ForEachRecord(records.get(), [&](const IPreflightResultRecord& record) {
          const auto found = ClassOfKind(record.GetKind());
          // Leaves only this call of the lambda; the object's remaining records are still handled.
          if (!found) return;
          const auto [image_class, below] = *found;
          // The limit comes from the rule data as it stands now, since the record holds only the
          // measured resolution.
          const VXReal limit = GetRealParam(data, below ? image_class->min_res : image_class->max_res, 0);
          details.AddDetail(
              ResultDetailKind::kProblem,
              Translated(below ? image_class->below_text : image_class->above_text, {utils.FormatResolution(limit)}));
          // A record may hold several resolutions, and the worst is shown. Values of 120 and 180
          // under a minimum appear as the 120 figure followed by the lowest suffix; a single value
          // gets no suffix.
          VXString effective = utils.FormatResolution(below ? record.GetMinReal() : record.GetMaxReal());
          if (!record.GetSingleReal(nullptr)) effective.Append(Translated(below ? " (lowest)" : " (highest)"));
          // The number is formatted and the suffix already translated, so the finished string must
          // not be looked up as a key.
          effective.SetTranslatable(false);
          details.AddDetailPair("Effective Resolution", effective);
        });
        // Added after the loop, so the fix appears once however many problems the object has.
        details.AddDetail(ResultDetailKind::kFix, utils.TestObjectPageItem(first.get()) ? "kImageResFix_PlacedContent"
                                                                                        : "kImageResFix_NativeContent");
      });
    }
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    for (const auto& [key, is_flag, value] : kDefaults) {
      if (is_flag) {
        EnsureBoolParam(data, key, value != 0);
      } else {
        EnsureRealParam(data, key, value);
      }
    }
    for (const char* key : kObsoleteKeys) RuleParams::RemoveParam(data, key);
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    return RuleParams::ValidateTypedParam(RuleData(), key, value, kValidated);
  }

 private:
  // The kind and the number are all that AggregateResults gets to see. It reads the number back
  // through GetMinReal or GetMaxReal, so the value must be added as a real.
  static void Record(IPreflightVisitInfo& visit, RecordKind kind, VXReal resolution) {
    const auto record = visit.NewResultRecord();
    record->SetKind(kind);
    record->AddReal(resolution);
  }
};

const Implementation<ImageResolutionRule> kImageResolutionRuleFactory{kImageResolutionRuleImpl};

}  // namespace
