// The results tree flattened into script values, for the report script and for scripts that read results.
#include "api/results.h"
#include "api/results_ids.h"
#include "host/api/class_table.h"

namespace {

class PreflightAggregatedResultsExport final : public CVXUnknown<IPreflightAggregatedResultsExport> {
 public:
  using CVXUnknown::CVXUnknown;

  void GetResultsData(const VXString& document_name, const VXString& profile_name,
                      ScriptData::List& out) const override {
    out.emplace_back(document_name);
    out.emplace_back(profile_name);
    ScriptData::List entries;
    if (const auto tree = Query<IPreflightAggregatedResults>(this)) {
      AppendEntries(*tree, tree->GetRootNode(), 0, entries);
    }
    out.emplace_back(std::move(entries));
  }

 private:
  // A node before its children, siblings in the tree's reading order; the root has no entry of its own.
  static void AppendEntries(IPreflightAggregatedResults& tree, uint32_t id, int32_t depth, ScriptData::List& out) {
    if (depth >= 1) {
      if (const auto node = tree.QueryNode(id)) out.emplace_back(Entry(tree, id, *node, depth));
    }
    for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child)) {
      AppendEntries(tree, child, depth + 1, out);
    }
  }

  static ScriptData::List Entry(const IPreflightAggregatedResults& tree, uint32_t id,
                                const IPreflightResultNodeInfo& node, int32_t depth) {
    VXString title = Translated(node.GetText());
    if (node.GetKind() != ResultNodeKind::kObject) {
      const int32_t objects = tree.CountDescendants(id, static_cast<int32_t>(ResultNodeKind::kObject), true, nullptr);
      if (objects > 0) {
        title.Append(" (").AppendNumber(int64_t{objects}).Append(")");
        title.SetTranslatable(false);
      }
    }
    N4Vector<ResultDetail> details;
    node.GetDetail(details);
    ScriptData::List pairs;
    for (const ResultDetail& detail : details) {
      pairs.emplace_back(ScriptData::List{ScriptData(Translated(detail.label)), ScriptData(Translated(detail.text))});
    }
    return {ScriptData(depth), ScriptData(title), ScriptData(node.GetCaption()),
            ScriptData(Translated(node.GetDetailsText())), ScriptData(std::move(pairs))};
  }
};

const Implementation<PreflightAggregatedResultsExport> kResultsExportFactory{kPreflightAggregatedResultsExportImpl};

}  // namespace
