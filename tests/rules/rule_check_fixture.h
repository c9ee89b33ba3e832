// Checks documents the way a user does, against a profile that holds one rule with the parameters given, and reads
// back what that rule put in the results.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "api/results.h"
#include "api/rule_visitor.h"
#include "host/api/script_data.h"
#include "host/layout/document.h"
#include "tests/support/host_fixture.h"

class IPreflightProcess;

namespace test {

using Params = std::vector<std::pair<std::string, ScriptData>>;
using Lines = std::vector<std::string>;

// One row of a table of cases: what it shows, the document, the rule's parameters, and the results expected.
struct Case {
  const char* what;
  std::string document;
  Params params;
  Lines lines;
};

class RuleCheckTest : public HostTest {
 public:
  using Params = test::Params;

 protected:
  // The rule's branch of the results once live preflight has finished: every node below the categories and all below
  // it, indented two blanks a level, each as the line that `Head` makes, then each detail as "  label: text".
  Lines Check(const std::string& document, const char* rule_id, const Params& params = {});
  Lines CheckFile(const TRFile& document, const char* rule_id, const Params& params = {});
  // Each case against a profile of that rule alone; `kept` picks the lines that the cases compare.
  void CheckEach(const char* rule_id, const std::vector<Case>& cases, Lines (*kept)(const Lines&) = nullptr);

  // The same in two steps, for a document that is edited between checks: opens it under such a profile, and reads
  // the rule's branch once live preflight has caught up.
  host::Document& Open(const std::string& document, const char* rule_id, const Params& params = {});
  Lines Results(host::Document& document) const;
  Lines Results(IPreflightProcess& process) const;

  // A new instance of the rule, declared as the rule service declares it, and what it answers when a script sets
  // the key to the value.
  static InterfacePtr<IPreflightRuleVisitor> NewRule(const char* rule_id);
  static ErrorCode Validate(const char* rule_id, const char* key, const ScriptData& value);

  // A node's own line: its text, and its name in quotes. Tests of rules that name objects by their place print
  // that too, through `Place`.
  virtual std::string Head(const IPreflightResultNodeInfo& node, const IPreflightResultNodeData& data) const;
  // Where an object node's object lies, as the program prints it (" on page 2"); nothing for other nodes.
  static std::string Place(const IPreflightResultNodeInfo& node, const IPreflightResultNodeData& data);

 private:
  void PrintNode(IPreflightAggregatedResults& tree, uint32_t id, int depth, Lines& lines) const;
};

}  // namespace test
