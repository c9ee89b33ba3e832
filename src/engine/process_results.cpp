// What a process hands out of its database: the results tree, the readers of its graph, and its diagnostic texts.
#include "api/object_model.h"
#include "api/results.h"
#include "api/rule_manager.h"
#include "engine/preflight_process.h"
#include "host/api/session.h"

namespace {

// Turns the nodes and links of the process database into what a caller can read. GatherResults
// sorts the result nodes by rule and by category, then lets the rules fill the tree under their
// category nodes. The small readers follow parent and child links and change nothing. The
// diagnostic texts take their node lines from NodeLine and leave through Untranslatable. Results
// come from GetResultNodes and the target from the target list, where 0 means that no target is
// set.
const char* const kStateTexts[] = {
    "Nothing to do",     "Initializing",     "Waiting for text composition", "Expanding the database tree",
    "Visiting the tree", "Results complete",
};

// The table is indexed by the numeric value of the state, so its order has to follow the
// enumeration: 5 gives "Results complete", 6 the fallback text. The unsigned cast sends a negative
// value to the fallback too, as it becomes a huge index.
const char* StateText(ProcessState state) {
  const auto index = static_cast<uint32_t>(state);
  return index < std::size(kStateTexts) ? kStateTexts[index] : "Something's rotten in Denmark";
}

VXString& Line(VXString& text, const VXString& line) { return text.Append(line).Append("\r\n"); }

// Times are kept in seconds, so 0.25 is written as 250 milliseconds.
VXString Milliseconds(double seconds, const char* what) {
  VXString text;
  text.AppendNumber(seconds * 1000, 1).Append(what);
  return text;
}

// For finished text that mixes numbers with descriptions NodeLine has already translated; the
// whole must not be translated again.
VXString Untranslatable(VXString text) {
  text.SetTranslatable(false);
  return text;
}

}  // namespace

// Works in two passes, because AggregateResults takes all nodes of a rule in one call: the first
// groups the nodes and makes the category nodes, the second calls the rules. Returns null when no
// tree can be made. Without a rule manager, all results fall under the empty category.
InterfacePtr<IPreflightAggregatedResults> PreflightProcess::GatherResults() {
  const auto utils = UtilsBoss::QueryUtils<IPreflightAggregatedResultsUtils>();
  auto tree = utils ? utils->CreateAggregatedResults() : nullptr;
  if (!tree) return nullptr;
  const auto rule_manager = QuerySession<IPreflightRuleManager>();

  std::map<WideString, uint32_t> rule_parent;
  std::map<VXString, uint32_t> category_node;
  std::map<WideString, N4Vector<ProcessNode>> rule_nodes;
  N4Vector<ProcessNode> results;
  GetResultNodes(results);
  for (const ProcessNode result : results) {
    const WideString rule_id = GetResultRuleID(result);
    // Indexing the map inserts 0 for an unknown rule, so 0 means "no parent yet". If the category
    // node could not be made, the 0 stays and the next result of the rule tries again.
    if (rule_parent[rule_id] == 0) {
      const VXString category = rule_manager ? rule_manager->GetRuleCategory(rule_id) : VXString();
      if (category_node[category] == 0) {
        const auto order = category_order_.find(category);
        // A category that has no entry in the order table shows its own key as title.
        const VXString title = order == category_order_.end() ? category : order->second;
        if (const auto node = utils->CreateTextNode(category, WideString())) {
          if (const auto data = Query<IPreflightResultNodeData>(node)) data->SetTitle(title);
          category_node[category] = tree->AddChild(tree->GetRootNode(), node.get());
        }
      }
      rule_parent[rule_id] = category_node[category];
    }
    rule_nodes[rule_id].push_back(result);
  }

  const auto rules = Query<IPreflightProfileRules>(profile_);
  // The map sorts by rule identifier, so rules add their results in that order and not in the
  // order the results were found.
  for (const auto& [rule_id, nodes] : rule_nodes) {
    const auto rule = rules ? rules->QueryRuleByID(rule_id) : nullptr;
    if (const auto visitor = Query<IPreflightRuleVisitor>(rule)) {
      visitor->AggregateResults(*this, nodes, *tree, rule_parent[rule_id]);
    }
  }
  // Must wait until all rules have run: a rule may be gone from the profile, have no visitor or
  // add nothing, and its category would then stand empty in the tree.
  for (const auto& [category, node] : category_node) {
    if (node != 0 && tree->GetChildCount(node) == 0) tree->RemoveNode(node);
  }
  return tree;
}

ProcessNode PreflightProcess::GetTargetNode() const {
  return database_.GetLinkChild(database_.GetFirstChildLink(target_list_));
}

// Database kinds without a public counterpart, such as free nodes, come out as kOther.
ProcessNodeKind PreflightProcess::GetNodeKind(ProcessNode node) const {
  switch (database_.GetDatabaseNodeKind(node)) {
    case DatabaseNodeKind::kRoot: return ProcessNodeKind::kRoot;
    case DatabaseNodeKind::kObject: return ProcessNodeKind::kObject;
    case DatabaseNodeKind::kResult: return ProcessNodeKind::kResult;
    default: return ProcessNodeKind::kOther;
  }
}

// Appends without clearing the list. It goes link by link, so a node waiting in two queues gets
// both queue nodes as parents.
void PreflightProcess::GetParentNodes(ProcessNode node, N4Vector<ProcessNode>& parents) const {
  for (ProcessLink link = database_.GetFirstParentLink(node); link; link = database_.GetNextParentLink(link)) {
    parents.push_back(database_.GetLinkParent(link));
  }
}

void PreflightProcess::GetChildNodes(ProcessNode node, N4Vector<ProcessNode>& children) const {
  for (ProcessLink link = database_.GetFirstChildLink(node); link; link = database_.GetNextChildLink(link)) {
    children.push_back(database_.GetLinkChild(link));
  }
}

// The identifier is reset first, so that a node of another kind yields an empty one and not the
// caller's old value.
void PreflightProcess::GetNodeObjectID(ProcessNode node, PreflightObjectID& id) const {
  id = {};
  if (GetNodeKind(node) == ProcessNodeKind::kObject) database_.ReadObjectID(node, id);
}

WideString PreflightProcess::GetResultRuleID(ProcessNode result) const {
  WideString rule_id;
  InterfacePtr<IPreflightResultRecordTable> records;
  database_.ReadResultNode(result, rule_id, records);
  return rule_id;
}

InterfacePtr<IPreflightResultRecordTable> PreflightProcess::QueryResultRecords(ProcessNode result) const {
  WideString rule_id;
  InterfacePtr<IPreflightResultRecordTable> records;
  database_.ReadResultNode(result, rule_id, records);
  return records;
}

VXString PreflightProcess::GetStatusText() const {
  VXString text;
  Line(text, VXString::FromUtf8("State: ").Append(StateText(state_)));
  VXString database = VXString::FromUtf8("Database: ");
  database.AppendNumber(int64_t{database_.GetNodeCount()})
      .Append(" nodes; ")
      .AppendNumber(int64_t{database_.GetLinkCount()})
      .Append(" links; ")
      .AppendNumber(int64_t{database_.DatabaseByteSize()})
      .Append(" bytes");
  Line(text, database);
  Line(text, VXString::FromUtf8("Performance: "));
  Line(text, Milliseconds(times_[kSettingUp], " ms setting up; "));
  Line(text, Milliseconds(times_[kExpanding], " ms expanding nodes; "));
  Line(text, Milliseconds(times_[kVisiting], " ms visiting nodes; "));
  Line(text, Milliseconds(times_[kInvalidating], " ms invalidating due to changes; "));
  Line(text, Milliseconds(times_[kCompacting], " ms compacting database; "));
  // The total has a slot of its own and is not the sum of the lines above.
  Line(text, Milliseconds(times_[kTotal], " ms total (includes misc). "));
  Line(text, VXString());
  return Untranslatable(std::move(text));
}

VXString PreflightProcess::NodeLine(ProcessNode node, const VXString& indent) const {
  VXString line = indent;
  switch (database_.GetDatabaseNodeKind(node)) {
    case DatabaseNodeKind::kFree: line.Append("Invalid node."); break;
    case DatabaseNodeKind::kObject: {
      PreflightObjectID id;
      database_.ReadObjectID(node, id);
      const auto model = QuerySession<IPreflightObjectModel>();
      VXString description = model ? model->GetObjectDescription(id) : VXString();
      // Translated here, piece by piece, because the finished text is marked as not translatable.
      line.Append(description.Translate());
      // Shows how many rule visitors are registered for the type: three give " (R=3)". A type that
      // no rule names gets no suffix.
      if (const auto rules = rules_by_type_.find(id.ObjectType()); rules != rules_by_type_.end()) {
        line.Append(" (R=").AppendNumber(static_cast<int64_t>(rules->second->size())).Append(")");
      }
      break;
    }
    case DatabaseNodeKind::kResult: break;
    default: line.Append("Unknown node."); break;
  }
  return line.Append("\r\n");
}

VXString PreflightProcess::GetResultsText() const {
  if (GetTargetNode() == 0) return Untranslatable({});
  // The lines are collected apart from the text, since the heading in front of them needs the
  // final count.
  VXString lines;
  int64_t count = 0;
  N4Vector<ProcessNode> results;
  GetResultNodes(results);
  for (const ProcessNode result : results) {
    lines.Append(NodeLine(result, VXString::FromUtf8("   ")));
    // Asks for the owning link because a result also hangs on the results root by a queue link;
    // only the owning parent is the object it was found on.
    if (const ProcessLink owner = database_.GetFirstParentLink(result, ProcessLinkKind::kOwning)) {
      lines.Append(NodeLine(database_.GetLinkParent(owner), VXString::FromUtf8("      ")));
    }
    ++count;
  }
  VXString text;
  if (count > 0) {
    text.Append("Errors Found (").AppendNumber(count).Append("):\r\n").Append(lines);
  } else if (state_ != ProcessState::kResultsComplete) {
    // An empty list means "None" only once the run is complete; before that, errors may still turn
    // up.
    text.Append("No errors yet; still looking.\r\n");
  } else {
    text.Append("None\r\n");
  }
  return Untranslatable(std::move(text));
}

// Goes depth first and indents three more spaces per level. A node with two parents in the tree is
// printed under both, each time with everything below it.
void PreflightProcess::TreeLines(ProcessNode node, const VXString& indent, VXString& text) const {
  text.Append(NodeLine(node, indent));
  VXString deeper = indent;
  deeper.Append("   ");
  N4Vector<ProcessNode> children;
  GetChildNodes(node, children);
  for (const ProcessNode child : children) TreeLines(child, deeper, text);
}

VXString PreflightProcess::GetTreeText() const {
  VXString text;
  if (const ProcessNode target = GetTargetNode()) TreeLines(target, VXString::FromUtf8(""), text);
  return Untranslatable(std::move(text));
}
