#include "rule_check_fixture.h"

#include "drawn_results.h"

#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"

namespace test {
namespace {

void Print(IPreflightAggregatedResults& tree, uint32_t id, int depth, std::vector<std::string>& lines) {
  const auto node = tree.QueryNode(id);
  if (!node) return;
  const std::string indent(2 * static_cast<size_t>(depth), ' ');
  std::string line = indent + node->GetText().Translate().Utf8();
  if (!node->GetCaption().IsNull()) line += " \"" + node->GetCaption().Translate().Utf8() + "\"";
  lines.push_back(line);
  N4Vector<ResultDetail> details;
  node->GetDetail(details);
  for (ResultDetail& detail : details) {
    lines.push_back(indent + "  " + detail.label.Translate().Utf8() + ": " + detail.text.Translate().Utf8());
  }
  for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child)) {
    Print(tree, child, depth + 1, lines);
  }
}

}  // namespace

std::vector<std::string> RuleCheckTest::Check(const std::string& document, const char* rule_id, const Params& params) {
  return CheckFile(Write("doc.json", document), rule_id, params);
}

std::vector<std::string> RuleCheckTest::CheckFile(const TRFile& document, const char* rule_id, const Params& params) {
  UseProfileWith(rule_id, params);
  host::Document& open = host::OpenDocument(document);
  std::vector<std::string> lines = Results(open);
  host::CloseDocument(open);
  return lines;
}

host::Document& RuleCheckTest::Open(const std::string& document, const char* rule_id, const Params& params) {
  UseProfileWith(rule_id, params);
  return host::OpenDocument(Write("doc.json", document));
}

void RuleCheckTest::UseProfileWith(const char* rule_id, const Params& params) {
  UseRuleAlone(rule_id, params, ++profiles_);
}

std::vector<std::string> RuleCheckTest::Results(host::Document& document) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  std::vector<std::string> lines;
  if (!TheHost().Idle().RunUntil([&] { return facade->IsPreflightComplete(&document); }, std::chrono::seconds(30))) {
    ADD_FAILURE() << "the check did not complete";
    return lines;
  }
  const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
  const auto tree = process ? process->GatherResults() : nullptr;
  if (!tree) return lines;
  for (uint32_t category = tree->GetFirstChild(tree->GetRootNode()); category != 0;
       category = tree->GetNextSibling(category)) {
    for (uint32_t child = tree->GetFirstChild(category); child != 0; child = tree->GetNextSibling(child)) {
      Print(*tree, child, 0, lines);
    }
  }
  return lines;
}

ErrorCode RuleCheckTest::Validate(const char* rule_id, const char* key, const ScriptData& value) {
  const auto rules = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager();
  const auto visitor = Query<IPreflightRuleVisitor>(rules->CreateRule(WideString(rule_id), nullptr));
  EXPECT_TRUE(visitor) << rule_id;
  return visitor ? visitor->ValidateRuleData(VXString::FromUtf8(key), value) : kFailure;
}

}  // namespace test
