// The example document that breaks every rule of the catalogue: with all of them switched on, each one reports it.
#include <algorithm>
#include <iterator>
#include <set>

#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/results.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

using Facade::IPreflightFacade;

// The rules whose defaults allow everything, with what a strict job asks of them.
const struct {
  const char* rule_id;
  const char* key;
  ScriptData value;
} kStrictSettings[] = {
    {"CRVL_Colorspace", "no_rgb", ScriptData(true)},
    {"CRVL_PageCount", "comparison_type", ScriptData(int32_t{4})},  // a multiple of
    {"CRVL_PageCount", "comparison_value", ScriptData(int32_t{4})},
};

class EverythingTest : public RuleCheckTest {
 protected:
  // Every rule ID of the catalogue, by category.
  static std::set<std::string> CatalogueRuleIDs() {
    const auto facade = UtilsBoss::QueryUtils<IPreflightFacade>();
    N4Vector<VXString> categories;
    facade->GetRuleCategories(categories);
    std::set<std::string> ids;
    for (const VXString& category : categories) {
      N4Vector<WideString> rule_ids;
      facade->GetRuleIDsOfCategory(category, rule_ids);
      for (const WideString& id : rule_ids) ids.insert(id.Utf8());
    }
    return ids;
  }

  // Makes a profile with every rule of the catalogue switched on, the working profile.
  static void UseEveryRule() {
    const auto facade = UtilsBoss::QueryUtils<IPreflightFacade>();
    IDataBase* workspace = GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
    UID created;
    ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("Everything"), VXString(), true, &created), kSuccess);
    const UIDRef profile(workspace, created);
    for (int16_t i = 0; i < facade->GetRuleCount(profile); ++i) {
      const UIDRef rule(workspace, facade->GetRuleUIDAt(profile, i));
      ASSERT_EQ(facade->SetRuleEnabled(rule, true), kSuccess);
    }
    for (const auto& [rule_id, key, value] : kStrictSettings) {
      const UIDRef rule(workspace, facade->GetRuleUID(profile, WideString(rule_id)));
      ASSERT_EQ(facade->SetRuleDataValue(rule, VXString::FromUtf8(key), value), kSuccess) << rule_id << " " << key;
    }
    ASSERT_EQ(facade->SetWorkingProfile(nullptr, profile), kSuccess);
  }

  // The rule of every node of the results tree that live preflight shows for the document.
  static std::set<std::string> ReportingRules(host::Document& document) {
    std::set<std::string> ids;
    if (!Settle(document)) {
      ADD_FAILURE() << "the check did not complete";
      return ids;
    }
    const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
    const auto tree = process ? process->GatherResults() : nullptr;
    if (!tree) return ids;
    std::vector<uint32_t> pending = {tree->GetRootNode()};
    while (!pending.empty()) {
      const uint32_t id = pending.back();
      pending.pop_back();
      if (const auto node = Query<IPreflightResultNodeData>(tree->QueryNode(id)); node && !node->GetRuleID().empty()) {
        ids.insert(node->GetRuleID().Utf8());
      }
      for (uint32_t child = tree->GetFirstChild(id); child != 0; child = tree->GetNextSibling(child)) {
        pending.push_back(child);
      }
    }
    return ids;
  }
};

TEST_F(EverythingTest, TheExampleBreaksEveryRuleOfTheCatalogue) {
  const std::set<std::string> catalogue = CatalogueRuleIDs();
  ASSERT_EQ(catalogue.size(), 37u);
  UseEveryRule();
  host::Document& document = host::OpenDocument(Example("everything.json"));
  const std::set<std::string> reporting = ReportingRules(document);
  std::vector<std::string> silent;
  std::set_difference(catalogue.begin(), catalogue.end(), reporting.begin(), reporting.end(),
                      std::back_inserter(silent));
  EXPECT_THAT(silent, testing::IsEmpty());
  EXPECT_EQ(reporting.size(), catalogue.size());
  host::CloseDocument(document);
}

}  // namespace
}  // namespace test
