// Reports each page whose size differs from the document's page size, naming its size, or its orientation when it
// is the document's page turned: an odd page is easily missed until it is imposed.
#include <cmath>

#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/layout_views.h"
#include "rules/document_setup.h"
#include "rules/rule_frame.h"

namespace {

// Compares every visited page with the page size in its document's setup and records a text for
// each page that differs. Both sizes are read into a PageSizeRecord, which keeps the sides and the
// scale factors apart; SameSize decides whether there is a problem, and IsTurned whether the text
// names an orientation or a size. AggregateResults reads the document's size again for the shared
// problem text and joins each record's text to the name of its page.
InterfacePtr<IPreflightObject> QueryModelObject(const PreflightObjectID& object) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto model = utils ? utils->QueryObjectModel() : nullptr;
  return model ? model->QueryObject(object) : nullptr;
}

PageSizeRecord GetDocumentPageBounds(const PreflightObjectID& object) {
  const auto setup = QueryDocumentSetup(object);
  return setup ? setup->PageSize() : PageSizeRecord{};
}

// The page's own size and the scales at which its spread shows it; no page size is special.
PageSizeRecord GetPageBounds(const PreflightObjectID& object) {
  // The way leads from the model object to its reference, its bounds and its placement; a break at
  // any step gives a default record.
  const auto found = QueryModelObject(object);
  const UIDRef page = found ? found->GetUIDRef() : UIDRef();
  const auto bounds = page.GetDataBase() ? Query<IItemBounds>(page) : nullptr;
  const auto placement = bounds ? Query<IItemPlacement>(bounds) : nullptr;
  if (!placement) return {};
  const VXRect outline = bounds->Outline();
  const VXMatrix::TransformValues scales = placement->ToContainer().GetTransformValues();
  // The sides stay unscaled: a page of 612 by 792 shown at half size gives 612, 792, 0.5, 0.5 and
  // not 306 by 396.
  return {outline.right - outline.left, outline.bottom - outline.top, scales.x_scale, scales.y_scale, 0};
}

// The comparison is strict, so a difference of exactly kRealTolerance already counts as unequal.
bool Near(VXReal a, VXReal b) { return std::abs(a - b) < kRealTolerance; }

// A special size equals only itself.
bool SameSize(const PageSizeRecord& a, const PageSizeRecord& b) {
  // A page read from its bounds has identifier 0, so it differs from a document of special size
  // whatever its sides are.
  if (a.identifier != 0 || b.identifier != 0) return a.identifier == b.identifier;
  return Near(a.width, b.width) && Near(a.height, b.height) && Near(a.first_factor, b.first_factor) &&
         Near(a.second_factor, b.second_factor);
}

// The factors are crossed along with the sides they belong to. With all factors 1, a page of 792
// by 612 is the turned form of a document page of 612 by 792. A document of special size has no
// turned form.
bool IsTurned(const PageSizeRecord& page, const PageSizeRecord& document) {
  return document.identifier == 0 && Near(page.width, document.height) && Near(page.height, document.width) &&
         Near(page.first_factor, document.second_factor) && Near(page.second_factor, document.first_factor);
}

// Orientation is judged by the size as shown: 600 by 500 with factors 0.5 and 1 is tested as 300
// by 500.
bool LiesOnSide(const PageSizeRecord& size) {
  return IsLandscape(size.width * size.first_factor, size.height * size.second_factor);
}

VXString DescribeSize(const PageSizeRecord& size) {
  const auto facts = UtilsBoss::QueryUtils<IPageFacts>();
  return facts ? facts->DescribeSize(size) : VXString();
}

class MultiPageSizesRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTPage}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (!object) return;
    const PreflightObjectID id = object->GetObjectID();
    const PageSizeRecord document = GetDocumentPageBounds(id);
    const PageSizeRecord page = GetPageBounds(id);
    // This test must come before IsTurned: a square page with equal factors matches its document
    // both straight and turned, and would otherwise be reported.
    if (SameSize(document, page)) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    if (IsTurned(page, document)) {
      // The orientation named is the page's own, not the one the document asks for.
      record->SetString(Translated(LiesOnSide(page) ? "kMultiPageSizesLandscape" : "kMultiPageSizesPortrait"));
    } else {
      record->SetString(DescribeSize(page));
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto grouped = results ? results.Grouped() : nullptr;
    // Without records there is no criteria node, and the first record read below is sure to exist.
    if (!grouped || grouped->GetCount() == 0) return;
    const uint32_t criteria = results.AddCriteria("kMultiPageSizesCriteria");
    // The document's size as its setup gives it at the time the results are built.
    const PageSizeRecord document = GetDocumentPageBounds(grouped->QueryNth(0)->GetObjectID());
    const VXString size = DescribeSize(document).Translate();
    const VXString orientation =
        Translated(LiesOnSide(document) ? "kMultiPageSizesLandscape" : "kMultiPageSizesPortrait");
    // The problem text describes the document's page, so one text serves all the nodes; what is
    // particular to a page comes from its record.
    const VXString problem = Translated("kMultiPageSizesRule_Problem", {size, orientation});
    const VXString fix = Translated("kMultiPageSizesRule_Fix");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, [&](IPreflightResultNodeData& data) {
        data.AddDetail(ResultDetailKind::kProblem, problem);
        data.AddDetail(ResultDetailKind::kFix, fix);
        // The node's present text is read back and becomes the first parameter, and the size or
        // orientation stored by Visit the second, so both stand in the page's line.
        data.SetText(Translated("kMultiPageSizesPageViolationString",
                                {data.GetText().Translate(), record.GetString().Translate()}));
      });
    });
  }
};

const Implementation<MultiPageSizesRule> kMultiPageSizesRuleFactory{kMultiPageSizesRuleImpl};

}  // namespace
