// Reports page items with an edge in a hazard strip: between the bleed edge and the live area along the outer edges
// of the pages, and beside the binding of facing pages. Such an edge is cut too close, or shows as a sliver, when the
// sheet is trimmed or bound.
#include <algorithm>
#include <vector>

#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "rules/document_setup.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

constexpr VXReal kLargestMargin = 432;
constexpr char kLiveLeft[] = "live_l";
constexpr char kLiveRight[] = "live_r";
constexpr char kLiveTop[] = "live_t";
constexpr char kLiveBottom[] = "live_b";
constexpr char kBindingEnabled[] = "binding_enabled";
constexpr char kBindingWidth[] = "binding_width";
constexpr char kTolerance[] = "tolerance";

// The edges of an item, as its records name them.
enum class Edge : int32_t { kLeft, kRight, kTop, kBottom };

// Text holders, inlines and pages are no items of their own here.
constexpr ClassID kNeverTested[] = {kParcelClass, kInlineClass, kTextContentClass, kPageClass};

bool IsEmpty(const VXRect& rect) { return rect == kEmptyRect; }

// Inside a button, multi-state object or form field, only the whole is judged; a spread layer ends the search.
bool ShouldSkipItem(const UIDRef& ref) {
  IDataBase* database = ref.GetDataBase();
  if (!database || Query<IWholeItemMarker>(ref)) return false;
  const auto tree = Query<IItemTree>(ref);
  const auto finder = UtilsBoss::QueryUtils<IAncestorFinder>();
  if (!tree || !finder) return false;
  for (auto ancestor = finder->QueryNextAncestor(*tree); ancestor; ancestor = finder->QueryNextAncestor(*ancestor)) {
    if (database->ClassOf(UIDOf(ancestor)) == kSpreadLayerClass) return false;
    if (Query<IWholeItemMarker>(ancestor)) return true;
  }
  return false;
}

// The item's painted bounds on the pasteboard, cut by each ancestor that clips its contents; kEmptyRect when nothing
// of it is left.
VXRect GetItemBoundsOnPage(const ILayoutItem& item) {
  const UIDRef ref = GetUIDRef(&item);
  const auto geometry = Query<IItemBounds>(&item);
  const VXMatrix to_pasteboard = InnerToPasteboardMatrix(ref);
  VXRect bounds = geometry ? geometry->Painted(&to_pasteboard) : item.Bounds(VXMatrix());
  const auto kinds = UtilsBoss::QueryUtils<IItemKinds>();
  for (auto current = Query<IItemTree>(&item); current && !IsEmpty(bounds);) {
    auto parent = current->QueryContainer();
    if (!parent) {
      // An inline hangs in the text of the frame that shows its anchor.
      const auto anchored = Query<IAnchoredItem>(current);
      const auto owner = anchored ? anchored->QueryShowingFrame() : nullptr;
      parent = owner ? owner->QueryContainer() : nullptr;
      if (!parent) break;
    }
    const auto clip = kinds && kinds->ClipsContents(parent) ? Query<IItemBounds>(parent) : nullptr;
    if (clip) {
      const VXMatrix parent_to_pasteboard = InnerToPasteboardMatrix(GetUIDRef(parent));
      bounds = Intersection(bounds, clip->Outline(&parent_to_pasteboard));
    }
    current = std::move(parent);
  }
  return bounds;
}

// The width of the spread's pages left of the binding.
VXReal GetBindingOffset(const IPageSpread& spread, int32_t binding) {
  const auto extents = UtilsBoss::QueryUtils<IPageExtents>();
  if (!extents) return 0;
  UIDList pages(GetDataBase(&spread));
  for (int32_t index = 0; index < binding; ++index) pages.Append(spread.PageAt(index));
  return extents->OfPages(pages).Width();
}

// A stretch across the spread, narrowed at both ends by the tolerance; one whose ends meet holds nothing.
struct Strip {
  VXReal from;
  VXReal to;

  bool Holds(VXReal x, VXReal tolerance) const {
    return from < to - kRealTolerance && from + tolerance - kRealTolerance <= x && x <= to - tolerance + kRealTolerance;
  }
};

bool InAny(const std::vector<Strip>& strips, VXReal x, VXReal tolerance) {
  return std::ranges::any_of(strips, [&](const Strip& strip) { return strip.Holds(x, tolerance); });
}

// What a visit reads of the rule's data.
struct BleedTrimParams {
  VXRect live;
  VXReal tolerance;
  bool binding_enabled;
  VXReal binding_width;

  explicit BleedTrimParams(const InterfacePtr<IPreflightRuleData>& data)
      : live{GetRealParam(data, kLiveLeft, 0), GetRealParam(data, kLiveTop, 0), GetRealParam(data, kLiveRight, 0),
             GetRealParam(data, kLiveBottom, 0)},
        tolerance(GetRealParam(data, kTolerance, 0)),
        binding_enabled(GetBoolParam(data, kBindingEnabled, false)),
        binding_width(GetRealParam(data, kBindingWidth, 0)) {}
};

class BleedTrimHazardRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTPageItem}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
    if (!ref.GetDataBase() || ShouldSkipItem(ref)) return;
    const auto item = Query<ILayoutItem>(ref);
    const auto tree = Query<IItemTree>(ref);
    if (!item || !tree ||
        std::ranges::find(kNeverTested, ref.GetDataBase()->ClassOf(ref.GetUID())) != std::end(kNeverTested)) {
      return;
    }
    const auto spread = Query<IPageSpread>(ref.GetDataBase(), tree->HoldingSpread());
    const auto binding = Query<ISpreadBinding>(spread);
    const auto setup = QueryDocumentSetup(ref);
    if (!spread || !binding || !setup) return;

    const VXRect pages = spread->BoundsOfPages();
    VXRect bounds = GetItemBoundsOnPage(*item);
    if (IsEmpty(bounds)) return;
    // From here on the spread's pages span (0, 0) to (width, height).
    bounds.ShiftBy(-pages.left, -pages.top);
    const VXReal width = pages.Width();
    const VXReal height = pages.Height();
    const VXRect bleed = setup->Bleed();
    const BleedTrimParams& params = params_.Get(*this);
    const VXRect& live = params.live;

    const int32_t page_count = spread->PageCount();
    int32_t first_right = binding->FirstRightPage();
    if (first_right == ISpreadBinding::kAfterLastPage) first_right = page_count;
    if (first_right == ISpreadBinding::kDefaultBinding) {
      const auto facts = UtilsBoss::QueryUtils<IPageFacts>();
      first_right = facts ? facts->DefaultBinding(*spread) : 0;
    }
    // A single page is always a right-hand page. The first strip starts at the left bleed in every arrangement,
    // while the reach test takes the right bleed as the outside of a left-hand page.
    const bool right_hand = page_count == 1 || first_right == 0;
    const bool left_hand = !right_hand && first_right >= page_count;
    const VXReal left_bleed = right_hand ? bleed.left : bleed.right;
    if (bounds.right < -left_bleed - kRealTolerance || bounds.left > width + bleed.right + kRealTolerance ||
        bounds.bottom < -bleed.top - kRealTolerance || bounds.top > height + bleed.bottom + kRealTolerance) {
      return;
    }

    const VXReal tolerance = params.tolerance;
    std::vector<Strip> across;
    if (right_hand) {
      across = {{-bleed.left, live.left}, {width - live.right, width + bleed.right}};
    } else if (left_hand) {
      across = {{-bleed.left, live.right}, {width - live.left, width + bleed.right}};
    } else {
      across = {{-bleed.left, live.right}, {width - live.right, width + bleed.right}};
      if (params.binding_enabled) {
        const VXReal at = GetBindingOffset(*spread, first_right);
        const VXReal half = params.binding_width;
        across.push_back({at - live.left, at - half});
        across.push_back({at + half, at + live.left});
      }
    }
    const std::vector<Strip> down = {{-bleed.top, live.top}, {height - live.bottom, height + bleed.bottom}};

    N4Vector<VXReal> edges;
    const auto note = [&](bool in_strip, Edge edge) {
      if (in_strip) edges.push_back(static_cast<VXReal>(edge));
    };
    note(InAny(across, bounds.left, tolerance), Edge::kLeft);
    note(InAny(across, bounds.right, tolerance), Edge::kRight);
    note(InAny(down, bounds.top, tolerance), Edge::kTop);
    note(InAny(down, bounds.bottom, tolerance), Edge::kBottom);
    if (edges.empty()) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddReals(edges);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const uint32_t criteria = results.AddCriteria("Bleed/Trim Hazard");
    const VXString problem = Translated("kBleedTrimRuleProblem");
    const VXString fix = Translated("kBleedTrimRuleFix");
    ForEachRecord(results.Grouped().get(),
                  [&](const IPreflightResultRecord& record) { results.AddObject(criteria, record, problem, fix); });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    for (const char* key : {kLiveLeft, kLiveRight, kLiveTop, kLiveBottom}) EnsureRealParam(data, key, 18);
    EnsureBoolParam(data, kBindingEnabled, false);
    EnsureRealParam(data, kBindingWidth, 1);
    EnsureRealParam(data, kTolerance, 0.01);
  }

  // The margins are checked; the binding and the tolerance take any value.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    static constexpr auto kMargin = [](const char* margin) {
      return TypedParam{.key = margin, .type = ScriptData::Type::kReal, .min = 0, .max = kLargestMargin};
    };
    static constexpr TypedParam kValidated[] = {kMargin(kLiveLeft), kMargin(kLiveRight), kMargin(kLiveTop),
                                                kMargin(kLiveBottom)};
    return ValidateTypedParam(RuleData(), key, value, kValidated);
  }

 private:
  KeptParams<BleedTrimParams> params_;
};

const Implementation<BleedTrimHazardRule> kBleedTrimHazardRuleFactory{kBleedTrimHazardRuleImpl};

}  // namespace
