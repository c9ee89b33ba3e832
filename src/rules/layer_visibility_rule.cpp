// Reports placed graphics whose layers the document shows or hides otherwise than the placed file saved them: what
// prints is then not what the file's own author sees.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/inventory_views.h"
#include "rules/rule_frame.h"

namespace {

// How many of the graphic's layers the document overrides. An image is tested only when it is made of layers, other
// graphics when they are placed pages.
int32_t CountOverriddenLayers(const UIDRef& graphic) {
  const auto layers = Query<IPlacedLayers>(graphic);
  if (!layers) return 0;
  const auto kind = Query<IImageKind>(graphic);
  const bool placed_page = Query<IPlacedPageMarker>(graphic) != nullptr;
  if (!placed_page && (!kind || kind->KindClass() != IImageKind::kLayeredImage)) return 0;
  int32_t overridden = 0;
  for (int32_t layer = 0; layer < layers->Count(); ++layer) {
    if (layers->VisibilityInFile(layer) != layers->VisibilityInDocument(layer)) ++overridden;
  }
  return overridden;
}

class LayerVisibilityRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTTRMD, kOTPDF, kOTImage}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef graphic = object ? object->GetUIDRef() : UIDRef();
    if (!graphic.GetDataBase()) return;
    const int32_t overridden = CountOverriddenLayers(graphic);
    if (overridden == 0) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddReal(overridden);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    const uint32_t criteria = results.AddCriteria("Layer visibility override");
    const VXString fix = Translated("kLayerVisibilityRule_Fix");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      // Several counts gathered for one graphic show the smallest.
      const auto layers = static_cast<int32_t>(record.GetMinReal());
      const VXString problem = layers == 1 ? Translated("kLayerVisibilityRule_Problem_1Layer")
                                           : Translated("kLayerVisibilityRule_Problem_NLayers ^1",
                                                        {results.Utils().FormatNumber(record.GetMinReal())});
      results.AddObject(criteria, record, problem, fix);
    });
  }
};

const Implementation<LayerVisibilityRule> kLayerVisibilityRuleFactory{kLayerVisibilityRuleImpl};

}  // namespace
