// Reports placed content whose colour profiles would change its CMYK numbers or override what its file asks for:
// a colour-managed conversion at output would print other inks than the file holds.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/inventory_views.h"
#include "rules/rule_frame.h"

namespace {

constexpr const char* kNoImageOverrides = "no_image_overrides";
constexpr const char* kOverridesExcludeUncalibrated = "overrides_exclude_uncal";
constexpr const char* kNoCMYKProfiles = "no_cmyk_profiles";

// Compared in IsCMYKImageUsingProfile with the raw colour space attribute that the bitmap reports.
constexpr int32_t kCMYKColorSpace = 4;

struct KindTexts {
  RecordKind kind;
  const char* criteria;
  const char* problem;
  const char* fix;
};

// Each row covers one kind that Visit can record. AggregateResults goes through the rows in this
// order, so a new kind recorded in Visit needs a row here or its records get no nodes.
constexpr KindTexts kTexts[] = {
    {RecordKind::kEmbeddedOverride, "Image Color Profile Overridden", "kImageCMRuleProblem_EmbeddedOverride",
     "kImageCMRuleFix_EmbeddedOverride"},
    {RecordKind::kCMYKUsingProfile, "Image CMYK Color Profile Active", "kImageCMRuleProblem_CMYKUsingProfile",
     "kImageCMRuleFix_CMYKUsingProfile"},
    {RecordKind::kGraphicHonoursCMYK, "Graphic Not Ignoring CMYK Profiles", "kImageCMRuleProblem_VectorHonoringCMYK",
     "kImageCMRuleFix_VectorHonoringCMYK"},
};

class ImageColorManagementRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTImage, kOTPDF, kOTEPS, kOTTRMD}; }

  void Visit(IPreflightVisitInfo& visit) override {
    using RuleParams::GetBoolParam;
    // With colour management off nothing is converted, so no profile can change the output.
    const auto switch_ = UtilsBoss::QueryUtils<IColorManagementSwitch>();
    // When the switch can't be queried the visit goes on, as if colour management were on.
    if (switch_ && switch_->IsOff()) return;
    const auto object = visit.QueryObject();
    const auto data = RuleData();
    if (!object) return;
    const bool image = visit.GetObjectID().ObjectType() == kOTImage;
    const UIDRef ref = object->GetUIDRef();
    // The interfaces queried below are looked up through this reference, so both checks are
    // skipped when it has no database.
    const bool stored = ref.GetDataBase() != nullptr;

    if (image && stored && GetBoolParam(data, kNoImageOverrides, false)) {
      const auto use = Query<IImageProfileUse>(ref);
      // An overridden profile counts unless uncalibrated images are excluded and the profile name
      // is null. For example, an overridden image with a null name is recorded while
      // overrides_exclude_uncal is false and skipped once it is true.
      if (use && use->Usage() == IImageProfileUse::kEmbeddedOverridden &&
          !(GetBoolParam(data, kOverridesExcludeUncalibrated, false) && use->ProfileName().IsNull())) {
        visit.NewResultRecord()->SetKind(RecordKind::kEmbeddedOverride);
      }
    }
    // This check is independent of the one above, so one image can leave two records: one for the
    // override and one for its CMYK profile.
    if (!stored || !GetBoolParam(data, kNoCMYKProfiles, false)) return;
    // Images are judged by their own profile and colour space, the other classes by their
    // placement policy. The return below keeps an image from reaching the policy test.
    if (image) {
      if (IsCMYKImageUsingProfile(ref)) visit.NewResultRecord()->SetKind(RecordKind::kCMYKUsingProfile);
      return;
    }
    const auto policy = Query<IPlacedProfilePolicy>(ref);
    // Every policy except kProfilesIgnored is recorded. A graphic that offers no policy interface
    // is not.
    if (policy && policy->PolicyFor(IPlacedProfilePolicy::kCMYKContent) != IPlacedProfilePolicy::kProfilesIgnored) {
      visit.NewResultRecord()->SetKind(RecordKind::kGraphicHonoursCMYK);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    for (const KindTexts& texts : kTexts) {
      // Starts at zero again for each row, because every kind has its own criteria text and must
      // not take over a value from the row before.
      uint32_t criteria = 0;
      results.AddProblemNodes(grouped, texts.kind, texts.criteria, texts.problem, texts.fix, criteria);
    }
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    // All three checks are given true here, whereas Visit falls back to false, so a key that is
    // absent during a visit leaves its check off.
    for (const char* key : {kNoImageOverrides, kOverridesExcludeUncalibrated, kNoCMYKProfiles}) {
      RuleParams::EnsureBoolParam(data, key, true);
    }
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    // A key is accepted only if the rule data already holds it. Without rule data every key is
    // refused.
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }

 private:
  // An image without a profile, or with the document's, is left as it is.
  static bool IsCMYKImageUsingProfile(const UIDRef& ref) {
    const auto use = Query<IImageProfileUse>(ref);
    // The usage is settled first, so the bitmap is queried only for images whose own or assigned
    // profile is in play.
    if (!use || use->Usage() == IImageProfileUse::kNoProfile || use->Usage() == IImageProfileUse::kDocumentProfile) {
      return false;
    }
    const auto facts = Query<IBitmapFacts>(ref);
    const auto space = facts ? facts->Read(IBitmapFacts::Attribute::kColorSpace) : std::nullopt;
    // An empty optional never equals a number, so an image whose colour space can't be read
    // returns false and is not reported.
    return space == kCMYKColorSpace;
  }
};

const Implementation<ImageColorManagementRule> kImageColorManagementRuleFactory{kImageColorManagementRuleImpl};

}  // namespace
