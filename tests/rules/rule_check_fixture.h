// Checks documents the way a user does, against a profile that holds one rule with the parameters given, and reads
// back what that rule put in the results.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/api/script_data.h"
#include "host/layout/document.h"
#include "tests/support/host_fixture.h"

namespace test {

class RuleCheckTest : public HostTest {
 public:
  using Params = std::vector<std::pair<std::string, ScriptData>>;

 protected:
  // The rule's branch of the results once live preflight has finished: one line for each node below the category
  // ("text", an object's caption in quotes) and one for each detail ("  label: text"), indented two blanks a level.
  std::vector<std::string> Check(const std::string& document, const char* rule_id, const Params& params = {});
  std::vector<std::string> CheckFile(const TRFile& document, const char* rule_id, const Params& params = {});

  // The same in two steps, for a document that is edited between checks: opens it under such a profile, and reads
  // the rule's branch once live preflight has caught up.
  host::Document& Open(const std::string& document, const char* rule_id, const Params& params = {});
  static std::vector<std::string> Results(host::Document& document);

  // What a new instance of the rule answers when a script sets the key to the value.
  static ErrorCode Validate(const char* rule_id, const char* key, const ScriptData& value);

 private:
  // Makes a profile that holds only the rule, switched on with those values, the working profile.
  void UseProfileWith(const char* rule_id, const Params& params);

  int profiles_ = 0;
};

}  // namespace test
