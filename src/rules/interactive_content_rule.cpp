// Reports page items that carry interactive content (animation, multi-state objects, buttons, form fields, media):
// print and most exports lose it or show one still state of it.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/layout_views.h"
#include "rules/rule_frame.h"

namespace {

// These strings are the keys under which the rule data holds the flags, so changing one would make
// Visit miss a stored setting and read false.
constexpr const char* kNoVideo = "no_Video";
constexpr const char* kNoAudio = "no_Audio";
constexpr const char* kNoAnimated = "no_AnimatedObject";
constexpr const char* kNoMultiState = "no_MSO";
constexpr const char* kNoButton = "no_Button";
constexpr const char* kNoLegacyMedia = "no_StrobeIncompatible";
constexpr const char* kNoFormField = "no_FormField";

struct KindTexts {
  RecordKind kind;
  const char* problem;
  const char* fix;
};

// Searched by kind in TextsOf, so the order of the rows has no effect on the results.
constexpr KindTexts kTexts[] = {
    {RecordKind::kButton, "kInteractiveContentRuleProblem_Button", "kInteractiveContentRuleFix_Button"},
    {RecordKind::kMedia, "kInteractiveContentRuleProblem_Media", "kInteractiveContentRuleFix_Media"},
    {RecordKind::kAnimated, "kInteractiveContentRuleProblem_Animated", "kInteractiveContentRuleFix_Animated"},
    {RecordKind::kMultiState, "kInteractiveContentRuleProblem_MSO", "kInteractiveContentRuleFix_MSO"},
    {RecordKind::kLegacyAudio, "kInteractiveContentRuleProblem_LegacyAudio", "kInteractiveContentRuleFix_LegacyAudio"},
    {RecordKind::kLegacyVideo, "kInteractiveContentRuleProblem_LegacyVideo", "kInteractiveContentRuleFix_LegacyVideo"},
    {RecordKind::kFormField, "kInteractiveContentRuleProblem_FormField", "kInteractiveContentRuleFix_FormField"},
};

enum class MediaClass { kNeither, kVideo, kAudio };

// Maps the number from IMediaKind to the two classes the rule can rule out. A number outside 0 to
// 5 gives kNeither, which is never recorded as kMedia.
MediaClass ClassOfMediaKind(int32_t kind) {
  switch (kind) {
    case 0:
    case 1:
    case 3:
    case 4: return MediaClass::kVideo;
    case 2:
    case 5: return MediaClass::kAudio;
    default: return MediaClass::kNeither;
  }
}

// What a visit reads of the rule's data: which kinds of content are ruled out.
struct InteractiveParams {
  bool no_video;
  bool no_audio;
  bool no_animated;
  bool no_multi_state;
  bool no_button;
  bool no_legacy_media;
  bool no_form_field;

  // A missing key is read as false, so content is ruled out only when its flag is present and set.
  explicit InteractiveParams(const InterfacePtr<IPreflightRuleData>& data)
      : no_video(RuleParams::GetBoolParam(data, kNoVideo, false)),
        no_audio(RuleParams::GetBoolParam(data, kNoAudio, false)),
        no_animated(RuleParams::GetBoolParam(data, kNoAnimated, false)),
        no_multi_state(RuleParams::GetBoolParam(data, kNoMultiState, false)),
        no_button(RuleParams::GetBoolParam(data, kNoButton, false)),
        no_legacy_media(RuleParams::GetBoolParam(data, kNoLegacyMedia, false)),
        no_form_field(RuleParams::GetBoolParam(data, kNoFormField, false)) {}
};

class InteractiveContentRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTPageItem}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const InteractiveParams& params = params_.Get(*this);
    const auto kinds = UtilsBoss::QueryUtils<IItemKinds>();
    if (!object || !kinds) return;
    const UIDRef ref = object->GetUIDRef();
    // The IItemKinds tests take the item as an interface, while the animation and format tests
    // further down take its reference.
    const auto item = Query<IVXUnknown>(ref, IBossIdentity::kIID);

    // Buttons and multi-state objects are looked up even if their own flags are off, because the
    // form field test depends on both answers. With no_Button false and no_FormField true, a
    // button that is also a form field gives no record.
    const bool button = kinds->IsButtonItem(item);
    const bool multi_state = kinds->IsMultiStateItem(item);
    // A button or multi-state object is judged as that, never as a form field.
    const bool form_field = !button && !multi_state && params.no_form_field && kinds->IsFormFieldItem(item);
    const auto animation = UtilsBoss::QueryUtils<IAnimationTest>();
    // The flag comes first, so the animation test is run only when its answer can matter.
    const bool animated = params.no_animated && animation && animation->IsAnimated(ref);

    MediaClass media = MediaClass::kNeither;
    bool legacy = false;
    if (kinds->IsMediaItem(item)) {
      // Without a database the kind stays unread and media remains kNeither, but the format test
      // below still runs.
      const auto kind = ref.GetDataBase() ? Query<IMediaKind>(ref) : nullptr;
      if (kind) media = ClassOfMediaKind(kind->Kind());
      const auto format = UtilsBoss::QueryUtils<IMediaFormatTest>();
      // Being legacy is independent of the media class, so an item of unknown kind can still be
      // legacy.
      legacy = format && format->IsLegacy(ref);
    }

    // The reports below don't exclude one another, and each adds its own record. A legacy audio
    // item with no_Audio and no_StrobeIncompatible both set leaves kLegacyAudio and kMedia.
    const auto report = [&](RecordKind kind) { visit.NewResultRecord()->SetKind(kind); };
    if (animated) report(RecordKind::kAnimated);
    if (params.no_multi_state && multi_state) report(RecordKind::kMultiState);
    if (legacy && params.no_legacy_media) {
      // Only audio is told apart here; a legacy item that is neither audio nor video is recorded
      // as legacy video.
      report(media == MediaClass::kAudio ? RecordKind::kLegacyAudio : RecordKind::kLegacyVideo);
    }
    if ((media == MediaClass::kAudio && params.no_audio) || (media == MediaClass::kVideo && params.no_video)) {
      report(RecordKind::kMedia);
    }
    if (params.no_button && button) report(RecordKind::kButton);
    if (form_field) report(RecordKind::kFormField);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    // All kinds share this one node, and the problem text tells them apart.
    const uint32_t criteria = results.AddCriteria("Interactive element");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      const KindTexts* texts = TextsOf(record.GetKind());
      // A record whose kind has no row is still listed, with empty problem and fix texts, so the
      // item doesn't vanish from the results.
      results.AddObject(criteria, record, texts ? Translated(texts->problem) : VXString(),
                        texts ? Translated(texts->fix) : VXString());
    });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    // All seven flags are given true here, although a visit treats an absent flag as false. A flag
    // added to InteractiveParams must be added to this list too.
    for (const char* key : {kNoVideo, kNoAudio, kNoAnimated, kNoMultiState, kNoButton, kNoLegacyMedia, kNoFormField}) {
      RuleParams::EnsureBoolParam(data, key, true);
    }
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    // The rule data itself serves as the list of valid keys, so UpdateRuleData must have put a key
    // there before a script can set it.
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }

 private:
  // The pointer refers to the constant table and stays valid after the call. It is null for a kind
  // without a row, which the caller has to test.
  static const KindTexts* TextsOf(RecordKind kind) {
    for (const KindTexts& texts : kTexts) {
      if (texts.kind == kind) return &texts;
    }
    return nullptr;
  }

  KeptParams<InteractiveParams> params_;
};

const Implementation<InteractiveContentRule> kInteractiveContentRuleFactory{kInteractiveContentRuleImpl};

}  // namespace
