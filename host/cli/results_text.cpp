#include "host/cli/results_text.h"

#include <sstream>

#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/results.h"
#include "api/text_objects.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "host/api/text_views.h"

namespace cli {
namespace {

std::string Shown(VXString text) { return text.Translate().Utf8(); }

class ResultsPrinter {
 public:
  ResultsPrinter(IPreflightAggregatedResults& tree, std::ostream& out, int depth)
      : tree_(tree), out_(out), category_depth_(depth) {}

  // Answers how many objects have problems.
  int32_t Print(uint32_t id, int depth) {
    for (uint32_t child = tree_.GetFirstChild(id); child != 0; child = tree_.GetNextSibling(child)) {
      PrintNode(child, depth);
    }
    return objects_;
  }

 private:
  void PrintNode(uint32_t id, int depth) {
    const auto node = tree_.QueryNode(id);
    const auto data = Query<IPreflightResultNodeData>(node);
    if (!node || !data) return;
    const std::string indent(2 * depth, ' ');
    const int32_t below = tree_.CountDescendants(id, static_cast<int32_t>(ResultNodeKind::kObject), true, nullptr);
    switch (node->GetKind()) {
      case ResultNodeKind::kObject:
        ++objects_;
        out_ << indent << Shown(node->GetText()) << RuleOf(*data, depth) << PlaceOf(*data, node->GetCaption()) << "\n";
        PrintDetails(*node, indent + "  ");
        break;
      case ResultNodeKind::kCriteria:
        out_ << indent << Shown(node->GetText()) << " [" << data->GetRuleID().Utf8() << "]: " << below << "\n";
        PrintDetails(*node, indent + "  ");
        break;
      default:
        out_ << indent << (depth == 0 ? "\n" : "") << Shown(node->GetText());
        out_ << (depth == 0 ? "\n" : ": " + std::to_string(below) + "\n");
        PrintDetails(*node, indent + "  ");
        break;
    }
    Print(id, depth + 1);
  }

  // A rule that reports on the whole document puts its object straight under the category, with no criteria line to
  // name the rule: the object names it.
  std::string RuleOf(const IPreflightResultNodeData& data, int depth) const {
    const std::string rule = data.GetRuleID().Utf8();
    return depth == category_depth_ + 1 && !rule.empty() ? " [" + rule + "]" : std::string();
  }

  // A page is its own place.
  static std::string PlaceOf(const IPreflightResultNodeData& data, const VXString& page_name) {
    const PreflightObjectID id = data.GetObjectID();
    return id.ObjectType() == kOTPage ? std::string() : cli::PlaceOf(id, page_name);
  }

  void PrintDetails(const IPreflightResultNodeInfo& node, const std::string& indent) {
    N4Vector<ResultDetail> details;
    node.GetDetail(details);
    for (const ResultDetail& detail : details) {
      out_ << indent << Shown(detail.label) << ": " << Shown(detail.text) << "\n";
    }
  }

  IPreflightAggregatedResults& tree_;
  std::ostream& out_;
  int category_depth_;
  int32_t objects_ = 0;
};

}  // namespace

std::string PlaceOf(const PreflightObjectID& id, const VXString& page_name) {
  // The object model names an object by its page, which is all there is to say when the item itself cannot be placed.
  const auto model = QuerySession<IPreflightObjectModel>();
  const auto object = model ? model->QueryObject(id) : nullptr;
  UIDRef ref = object ? object->GetUIDRef() : UIDRef();
  // Text lies where the frame that shows its first character lies, which need not be where its flow begins: a story's
  // or a cell's flow may run through many frames.
  if (const auto text = Query<IPreflightTextRangeInfo>(object)) {
    const UIDRef story = text->GetStoryRef();
    const auto formatting = Query<IStoryFormatting>(story);
    const UID frame = formatting ? formatting->FrameUIDAt(text->GetTextIndex()) : kInvalidUID;
    ref = UIDRef(story.GetDataBase(), frame != kInvalidUID ? frame : text->GetFrameUID());
  }
  const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
  const auto target = ref.GetDataBase() ? Query<IVXUnknown>(ref, IBossIdentity::kIID) : nullptr;
  const UID page = locator && target ? locator->PageOrSpreadOf(target) : kInvalidUID;
  if (page == kInvalidUID) return page_name.IsNull() ? std::string() : " on page " + Shown(page_name);
  if (Query<IPageSpread>(ref.GetDataBase(), page)) return " on the pasteboard";
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto page_object = Query<IVXUnknown>(ref.GetDataBase(), page, IBossIdentity::kIID);
  return utils ? " on page " + utils->GetPageName(page_object).Utf8() : std::string();
}

ResultsText PrintResults(IPreflightAggregatedResults& tree, int depth) {
  std::ostringstream out;
  ResultsPrinter printer(tree, out, depth);
  const int32_t problems = printer.Print(tree.GetRootNode(), depth);
  return {out.str(), problems};
}

}  // namespace cli
