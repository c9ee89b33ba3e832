// Reports pages on which nothing prints: no item that overlaps the page puts down any ink. A blank page is often a
// leftover, and a printer charges for it all the same.
#include "api/objectmodel_ids.h"
#include "api/options.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/port.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

constexpr char kIgnoreMaster[] = "ignore_master";
constexpr char kIgnoreNonPrinting[] = "ignore_nonprinting";

// An ink sink that notes only whether any ink was reported. It lives on the stack, so it counts no references.
class FauxInkResource final : public IInkResourceData {
 public:
  InterfacePtr<IVXUnknown> QueryInterface(VXIID /*iid*/) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}

  void AddInk(UID /*ink*/) override { reported_ = true; }
  // Callers only tell none from some.
  int32_t Count() const override { return reported_ ? 4 : 0; }
  UID At(int32_t /*index*/) const override { return kInvalidUID; }
  void Clear() override { reported_ = false; }

  bool Reported() const { return reported_; }

 private:
  bool reported_ = false;
};

// Walks the spread of one page in drawing order and stops counting at the first item that overlaps the page and
// reports an ink.
class FindAnyObjectIterator final : public ICallback {
 public:
  explicit FindAnyObjectIterator(const ILayoutItem& page) : page_(page) {}

  int32_t CountPrintingObjects(LayerScope scope, bool ignore_master, bool ignore_nonprinting) {
    count_ = 0;
    uint32_t flags = ignore_master ? kForOutput | kWithoutMasterItems : kForOutput;
    if (scope == LayerScope::kVisiblePrintableLayers) flags |= kOnlyVisibleContent | kOnlyPrintableLayers;
    if (scope == LayerScope::kVisibleLayers) flags |= kOnlyVisibleContent;
    const auto page_tree = Query<IItemTree>(&page_);
    const auto spread = page_tree ? Query<ILayoutItem>(page_tree->QueryContainer()) : nullptr;
    port_ = CreateObject<IPortOptions>(kPreflightGraphicsPortClass);
    if (!spread || !port_) return 0;
    // Non-printing items are left out by the plug-in's own handler of the walk.
    port_->SetOption(kLeaveOutNonPrintingOption, ignore_nonprinting ? 1 : 0);
    page_bounds_ = page_.Bounds(VXMatrix());
    spread->Walk(VXMatrix(), *this, flags);
    port_ = nullptr;
    return count_;
  }

  void OnItem(const VXMatrix& matrix, IVXUnknown* item) override {
    if (count_ > 0 || !item) return;
    const auto layout = Query<ILayoutItem>(item);
    if (!layout || UIDOf(layout) == UIDOf(&page_)) return;
    const auto inks = Query<IItemInks>(item);
    if (!inks || !Intersect(layout->Bounds(matrix), page_bounds_)) return;
    inks->ReportInks(sink_);
    if (sink_.Reported()) ++count_;
  }

  IPortOptions* GetPort() override { return port_.get(); }

 private:
  const ILayoutItem& page_;
  VXRect page_bounds_;
  InterfacePtr<IPortOptions> port_;
  int32_t count_ = 0;
  FauxInkResource sink_;
};

// What a visit reads of the rule's data.
struct BlankPagesParams {
  bool ignore_master;
  bool ignore_nonprinting;

  explicit BlankPagesParams(const InterfacePtr<IPreflightRuleData>& data)
      : ignore_master(GetBoolParam(data, kIgnoreMaster, false)),
        ignore_nonprinting(GetBoolParam(data, kIgnoreNonPrinting, false)) {}
};

class BlankPagesRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTPage}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
    const auto page = ref.GetDataBase() ? Query<ILayoutItem>(ref) : nullptr;
    if (!page) return;
    const BlankPagesParams& params = params_.Get(*this);
    const auto options = visit.QueryOptions();
    const LayerScope scope = options ? options->GetLayerScope() : LayerScope::kAllLayers;
    FindAnyObjectIterator iterator(*page);
    if (iterator.CountPrintingObjects(scope, params.ignore_master, params.ignore_nonprinting) == 0) {
      visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto grouped = results ? results.Grouped() : nullptr;
    if (!grouped || grouped->GetCount() == 0) return;
    const uint32_t criteria = results.AddCriteria("Blank Pages");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, {}, "kBlankPageRuleFix");
    });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    EnsureBoolParam(data, kIgnoreMaster, true);
    EnsureBoolParam(data, kIgnoreNonPrinting, true);
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }

 private:
  KeptParams<BlankPagesParams> params_;
};

const Implementation<BlankPagesRule> kBlankPagesRuleFactory{kBlankPagesRuleImpl};

}  // namespace
