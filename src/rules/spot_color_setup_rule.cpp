// Reports a document whose artwork uses more spot colours than the job allows, each an extra plate on press, and a
// document whose spot colours are not defined the way the job wants them.
#include "api/artwork.h"
#include "api/object_model.h"
#include "api/process.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/drawing.h"
#include "host/api/errors.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

// Each spot colorant of a mark is a record of the generic kind, named by the colorant.
constexpr RecordKind kSpotColorant = RecordKind::kGenericProblem;
constexpr char kMaxSpotsEnabled[] = "max_spots_enabled";
constexpr char kMaxSpots[] = "max_spots";
constexpr char kLabSpotsEnabled[] = "lab_spots_enabled";
constexpr char kLabSpots[] = "lab_spots";
constexpr uint32_t kMostSpots = 32;

class SpotColorSetupRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  // Marks are visited only while their spots are counted.
  N4Vector<ObjectTypeID> GetInterestClasses() const override {
    if (GetBoolParam(RuleData(), kMaxSpotsEnabled, false)) return {kOTDocument, kOTArtworkMark};
    return {kOTDocument};
  }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (!object) return;
    const ObjectTypeID type = visit.GetObjectID().ObjectType();
    if (type == kOTDocument) return VisitDocument(visit, *object);
    if (type == kOTArtworkMark) VisitMark(visit, *object);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results || !results.Collected() || results.Collected()->GetCount() == 0) return;
    const auto data = RuleData();
    if (GetBoolParam(data, kMaxSpotsEnabled, false)) AddSpotCount(results);
    const auto lab = results.Utils().FilterRecordsByKind(results.Collected().get(), RecordKind::kLabSpotsDiffer, false);
    if (!lab) return;
    const auto record = lab->QueryNth(0);
    results.AddObjectWithText(
        record->GetObjectID(), "kSpotSetupRule_Criteria_LABSpots", [&](IPreflightResultNodeData& details) {
          // The record says what the document does; the requirement is the other state.
          details.AddDetail(ResultDetailKind::kRequired, static_cast<int32_t>(record->GetMinReal()) == 0
                                                             ? "kSpotSetupRule_Required_LABSpots_On"
                                                             : "kSpotSetupRule_Required_LABSpots_Off");
          details.AddDetail(ResultDetailKind::kFix, "kSpotSetupRule_Fix_LABSpots");
        });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    EnsureBoolParam(data, kMaxSpotsEnabled, true);
    EnsureIntParam(data, kMaxSpots, 1);
    EnsureBoolParam(data, kLabSpotsEnabled, false);
    EnsureBoolParam(data, kLabSpots, true);
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    static constexpr TypedParam kValidated[] = {
        {.key = kMaxSpots, .type = ScriptData::Type::kInteger, .min = 0, .max = kMostSpots}};
    return ValidateTypedParam(RuleData(), key, value, kValidated);
  }

 private:
  void VisitDocument(IPreflightVisitInfo& visit, const IPreflightObject& object) const {
    const auto data = RuleData();
    if (!GetBoolParam(data, kLabSpotsEnabled, false)) return;
    const auto document = Query<IHostDocument>(object.GetUIDRef());
    const auto policy = document ? Query<ISpotColorPolicy>(document->WorkspaceRef()) : nullptr;
    if (!policy) return;
    const bool uses_lab = policy->SpotDefinition() == 0;
    if (uses_lab == GetBoolParam(data, kLabSpots, false)) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kLabSpotsDiffer);
    record->AddReal(uses_lab ? 1.0 : 0.0);
  }

  // One record for each spot colorant of the mark's paint, by its name.
  static void VisitMark(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const auto mark = Query<IPreflightArtworkMarkInfo>(&object);
    const auto paint = mark ? mark->GetColorPaint() : nullptr;
    const auto space = paint ? paint->GetColorSpaceInfo() : nullptr;
    if (!space) return;
    const uint32_t family = space->GetFamily();
    if (family != IPreflightArtworkCSInfo::kNChannel && family != IPreflightArtworkCSInfo::kSeparation) return;
    for (const int32_t colorant : space->GetSpotColorantIndexes()) {
      const auto record = visit.NewResultRecord();
      record->SetKind(kSpotColorant);
      record->SetString(VXString(space->GetColorantName(static_cast<uint32_t>(colorant))));
    }
  }

  // One node on the document when its artwork uses more distinct spot colorants than allowed.
  void AddSpotCount(RuleResults& results) const {
    const auto spots = results.Utils().FilterRecordsByKind(results.Collected().get(), kSpotColorant, false);
    N4Vector<RuleResults::Records> names;
    if (spots) results.Utils().PartitionByString(spots.get(), names);
    const auto count = static_cast<uint32_t>(names.size());
    const auto data = RuleData();
    if (count <= static_cast<uint32_t>(GetIntParam(data, kMaxSpots, 0))) return;
    const PreflightObjectID document = results.Document();
    if (document.IsNil()) return;
    results.AddObjectWithText(document, "kSpotSetupRule_Criteria_SpotCount", [&](IPreflightResultNodeData& details) {
      details.AddDetailPair("kSpotSetupRule_ActualLabel_SpotCount", results.Utils().FormatNumber(count));
      // One spot colour allowed is told in the singular.
      const int32_t allowed = GetIntParam(data, kMaxSpots, 0);
      details.AddDetail(
          ResultDetailKind::kRequired,
          allowed == 1 ? Translated("kSpotSetupRule_Required_SpotCount1")
                       : Translated("kSpotSetupRule_Required_SpotCount ^1", {results.Utils().FormatNumber(allowed)}));
      details.AddDetail(ResultDetailKind::kFix, "kSpotSetupRule_Fix_SpotCount");
    });
  }
};

const Implementation<SpotColorSetupRule> kSpotColorSetupRuleFactory{kSpotColorSetupRuleImpl};

}  // namespace
