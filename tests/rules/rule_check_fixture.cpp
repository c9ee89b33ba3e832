/*
 * Writes a test's document to a file, opens it under a profile set up for one rule, waits for the
 * check to finish and flattens the result tree into indented lines that tests compare as plain
 * strings. Check and CheckEach go through CheckFile, which also closes the document; Open leaves
 * it open so that a test can edit it and call Results again. In both paths the rule is put in
 * place before the document is opened. NewRule and Validate need no document and work on a fresh
 * rule instance.
 */
#include "rule_check_fixture.h"

#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/rule_manager.h"
#include "host/cli/results_text.h"
#include "host/layout/documents.h"

namespace test {
Lines RuleCheckTest::Check(const std::string& document, const char* rule_id, const Params& params) {
  return CheckFile(Write("doc.json", document), rule_id, params);
}

Lines RuleCheckTest::CheckFile(const TRFile& document, const char* rule_id, const Params& params) {
  UseRule(rule_id, params);
  host::Document& open = host::OpenDocument(document);
  // The lines are plain strings copied out of the tree, so they outlive the document that is
  // closed next.
  Lines lines = Results(open);
  host::CloseDocument(open);
  return lines;
}

void RuleCheckTest::CheckEach(const char* rule_id, const std::vector<Case>& cases, Lines (*kept)(const Lines&)) {
  for (const auto& [what, document, params, lines] : cases) {
    SCOPED_TRACE(what);
    const Lines shown = Check(document, rule_id, params);
    // Without a filter the whole branch is compared; with one, what it keeps of the shown lines,
    // so the expected lines must be given in filtered form.
    EXPECT_EQ(kept ? kept(shown) : shown, lines);
  }
}

host::Document& RuleCheckTest::Open(const std::string& document, const char* rule_id, const Params& params) {
  UseRule(rule_id, params);
  return host::OpenDocument(Write("doc.json", document));
}

Lines RuleCheckTest::Results(host::Document& document) const {
  if (!Settle(document)) {
    ADD_FAILURE() << "the check did not complete";
    return {};
  }
  const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
  return process ? Results(*process) : Lines();
}

Lines RuleCheckTest::Results(IPreflightProcess& process) const {
  Lines lines;
  const auto tree = process.GatherResults();
  if (!tree) return lines;
  // Identifier 0 ends a list of siblings. The category's own line is not printed, so its children
  // start at depth 0 with no indent.
  for (uint32_t category = tree->GetFirstChild(tree->GetRootNode()); category != 0;
       category = tree->GetNextSibling(category)) {
    for (uint32_t child = tree->GetFirstChild(category); child != 0; child = tree->GetNextSibling(child))
      PrintNode(*tree, child, 0, lines);
  }
  return lines;
}

void RuleCheckTest::PrintNode(IPreflightAggregatedResults& tree, uint32_t id, int depth, Lines& lines) const {
  const auto node = tree.QueryNode(id);
  const auto data = Query<IPreflightResultNodeData>(node);
  if (!node || !data) return;
  const std::string indent(2 * static_cast<size_t>(depth), ' ');
  lines.push_back(indent + Head(*node, *data));
  N4Vector<ResultDetail> details;
  node->GetDetail(details);
  for (ResultDetail& detail : details)
    lines.push_back(indent + "  " + detail.label.Translate().Utf8() + ": " + detail.text.Translate().Utf8());
  for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child))
    PrintNode(tree, child, depth + 1, lines);
}

std::string RuleCheckTest::Head(const IPreflightResultNodeInfo& node, const IPreflightResultNodeData&) const {
  std::string line = node.GetText().Translate().Utf8();
  if (!node.GetCaption().IsNull()) line += " \"" + node.GetCaption().Translate().Utf8() + "\"";
  return line;
}

std::string RuleCheckTest::Place(const IPreflightResultNodeInfo& node, const IPreflightResultNodeData& data) {
  return node.GetKind() == ResultNodeKind::kObject ? cli::PlaceOf(data.GetObjectID(), node.GetCaption())
                                                   : std::string();
}

InterfacePtr<IPreflightRuleVisitor> RuleCheckTest::NewRule(const char* rule_id) {
  const auto rules = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager();
  auto visitor = Query<IPreflightRuleVisitor>(rules->CreateRule(WideString(rule_id), nullptr));
  EXPECT_TRUE(visitor) << rule_id;
  // Lets the rule bring its own parameters up to date first, so that validation sees the keys it
  // declares.
  if (visitor) visitor->UpdateRuleData();
  return visitor;
}

ErrorCode RuleCheckTest::Validate(const char* rule_id, const char* key, const ScriptData& value) {
  const auto visitor = NewRule(rule_id);
  return visitor ? visitor->ValidateRuleData(VXString::FromUtf8(key), value) : kFailure;
}

}  // namespace test
