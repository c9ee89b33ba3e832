/*
 * Tests the rule catalogue, the native service that supplies the built-in rules, and the profile
 * made from all rules. The fixture reaches the catalogue through the preflight utilities and the
 * native service through the session's provider directory, so that each can be questioned alone.
 * Rule IDs are the thread between them: a service names them, the catalogue sorts them and creates
 * rules by them, and the profile follows that order. Tests that refresh or stop the catalogue
 * first read its lists, to compare with them afterwards.
 */
#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "api/preflight_utils.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "test_rules.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class CatalogueTest : public HostTest {
 protected:
  static InterfacePtr<IPreflightRuleManager> Catalogue() {
    return UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager();
  }
  static InterfacePtr<IPreflightRuleService> NativeService() {
    return Query<IPreflightRuleService>(
        QuerySession<IProviderDirectory>()->QueryByClass(kPreflightRuleService, kPreflightRuleServiceClass));
  }
};

TEST_F(CatalogueTest, TheCatalogueSortsRuleIDsAndCategoriesAndCreatesThroughTheOfferingService) {
  const auto catalogue = Catalogue();
  ASSERT_TRUE(catalogue);
  const auto rule_ids = catalogue->GetAllRuleIDs();
  EXPECT_TRUE(std::is_sorted(rule_ids.begin(), rule_ids.end()));
  // Counting, instead of a mere search, also catches a rule that was listed twice.
  for (const auto& rule : kTestRules) {
    EXPECT_TRUE(std::count(rule_ids.begin(), rule_ids.end(), WideString(rule.rule_id)) == 1) << rule.rule_id;
  }

  N4Vector<VXString> categories;
  catalogue->GetCategories(categories);
  EXPECT_TRUE(std::is_sorted(categories.begin(), categories.end()));
  EXPECT_EQ(std::count(categories.begin(), categories.end(), VXString("kTestRuleCategory")), 1);
  // The leftover entry shows that the call replaces the content of the list and does not append to
  // it.
  N4Vector<WideString> of_category{WideString("stale")};
  catalogue->GetRuleIDsOfCategory(VXString("kTestRuleCategory"), of_category);
  EXPECT_THAT(of_category, ElementsAre(WideString("TEST_Alpha"), WideString("TEST_Zeta")));
  // An unknown category empties the list as well, although it still holds the two IDs of the call
  // before.
  catalogue->GetRuleIDsOfCategory(VXString("kNoSuchCategory"), of_category);
  EXPECT_THAT(of_category, IsEmpty());
  EXPECT_EQ(catalogue->GetRuleCategory(WideString("TEST_Zeta")), VXString("kTestRuleCategory"));
  // An unknown rule has a null category, which is an answer and not a failure.
  EXPECT_TRUE(catalogue->GetRuleCategory(WideString("TEST_Unknown")).IsNull());

  const auto rule = catalogue->CreateRule(WideString("TEST_Zeta"), nullptr);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->GetRuleID(), WideString("TEST_Zeta"));
  // A new rule starts out disabled, so creating one does not switch it on.
  EXPECT_EQ(rule->GetRuleState(), RuleState::kDisabled);
  // The rule arrives with its data keys already in place, before anyone has set a value.
  EXPECT_TRUE(Query<IPreflightRuleData>(rule)->HasKey(VXString::FromUtf8("minSize")));
  // Creation and the search for a service both answer an unknown ID with an empty pointer, so
  // callers must test the result.
  EXPECT_FALSE(catalogue->CreateRule(WideString("TEST_Unknown"), nullptr));
  EXPECT_FALSE(catalogue->QueryRuleService(WideString("TEST_Unknown")));
}

TEST_F(CatalogueTest, RefreshingAServiceAddsWhatItNamesAndAnUnknownProviderChangesNothing) {
  const auto catalogue = Catalogue();
  const auto before = catalogue->GetAllRuleIDs();
  // The refusal is told by the return value, and the next check makes sure that the list was not
  // touched on the way.
  EXPECT_FALSE(catalogue->RefreshRuleService(ClassID::Named("no such provider"), {}));
  EXPECT_EQ(catalogue->GetAllRuleIDs(), before);

  // A rule ID that the service does not list is taken all the same.
  EXPECT_TRUE(catalogue->RefreshRuleService(kTestRuleServiceClass, WideString("TEST_Late")));
  const auto after = catalogue->GetAllRuleIDs();
  // Exactly one ID is new, and it must have been put in its sorted place and not at the end.
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
  N4Vector<VXString> categories;
  catalogue->GetCategories(categories);
  // The service knows no category for the late rule, and that lack must not turn up as a nameless
  // entry in the list.
  EXPECT_EQ(std::count(categories.begin(), categories.end(), VXString()), 0);
  EXPECT_TRUE(catalogue->QueryRuleService(WideString("TEST_Late")));
}

// A stopped catalogue lets go of its services, so that nothing is made through them, but keeps its lists.
TEST_F(CatalogueTest, AfterShutdownNoRuleIsMadeWhileTheIDsStayListed) {
  const auto catalogue = Catalogue();
  const auto rule_ids = catalogue->GetAllRuleIDs();
  // From here on the lists come from what the catalogue kept, while everything that needs a
  // service has to fail until Startup.
  catalogue->Shutdown();
  EXPECT_EQ(catalogue->GetAllRuleIDs(), rule_ids);
  EXPECT_FALSE(catalogue->QueryRuleService(WideString("TEST_Alpha")));
  EXPECT_FALSE(catalogue->CreateRule(WideString("TEST_Alpha"), nullptr));
  EXPECT_EQ(catalogue->GetRuleCategory(WideString("TEST_Alpha")), VXString("kTestRuleCategory"));
  catalogue->Startup();
  // Startup finds the services again, so a stopped catalogue can be put back to work.
  EXPECT_TRUE(catalogue->CreateRule(WideString("TEST_Alpha"), nullptr));
}

TEST_F(CatalogueTest, TheNativeServiceKnowsTheCategoryAndOrderOfEveryBuiltInRule) {
  const auto service = NativeService();
  ASSERT_TRUE(service);
  // A sample from each category with its place inside it. The codes are compared exactly, so the
  // small k of CRVL_TrackedChange counts.
  const struct {
    const char* rule_id;
    const char* category;
    const char* order_code;
  } kRows[] = {
      {"CRVL_MissingModifiedGraphics", "kLinksRuleCategory", "RA"},
      {"CRVL_OPI", "kLinksRuleCategory", "RC"},
      {"CRVL_Registration", "kColorRuleCategory", "RG"},
      {"CRVL_HiddenPageItem", "kObjectsRuleCategory", "RI"},
      {"CRVL_TrackedChange", "kTextRuleCategory", "Rk"},
      {"CRVL_UnresolvedCaption", "kTextRuleCategory", "RL"},
      {"CRVL_MultiPageSizes", "kDocumentRuleCategory", "RE"},
      {"CRVL_NoSuchRule", "", ""},
  };
  for (const auto& [rule_id, category, order_code] : kRows) {
    SCOPED_TRACE(rule_id);
    EXPECT_EQ(service->GetRuleCategory(WideString(rule_id)), VXString(category));
    EXPECT_EQ(service->GetRuleOrderCode(WideString(rule_id)), VXString(order_code));
  }
  // The service refuses an unknown ID by itself, without the catalogue in front of it.
  EXPECT_FALSE(service->CreateRule(WideString("CRVL_NoSuchRule"), nullptr));

  // Every row of the table, in its order: by category, and within one by order code.
  const auto rule_ids = service->GetRuleIDs();
  // Asserted first, because the lookups by position below need a filled list. A rule added to or
  // taken from the table changes this number.
  ASSERT_EQ(rule_ids.size(), 37U);
  EXPECT_EQ(rule_ids.front(), WideString("CRVL_MissingModifiedGraphics"));
  EXPECT_EQ(rule_ids[3], WideString("CRVL_TransparencyBlending"));
  EXPECT_EQ(rule_ids.back(), WideString("CRVL_MultiPageSizes"));
  for (const auto& rule_id : rule_ids) {
    SCOPED_TRACE(rule_id.Utf8());
    const auto rule = service->CreateRule(rule_id, nullptr);
    // Ends the test at the first ID that cannot be created, as the checks after it use the rule.
    ASSERT_TRUE(rule);
    // Each built-in rule must also offer the visitor interface, not only the rule itself.
    EXPECT_TRUE(Query<IPreflightRuleVisitor>(rule));
    EXPECT_EQ(rule->GetRuleSetName(), VXString::FromUtf8("Trelmo Standard Rule Set"));
    EXPECT_EQ(rule->GetRuleState(), RuleState::kDisabled);
  }
}

TEST_F(CatalogueTest, AProfileWithAllRulesHoldsOneDisabledInstanceOfEachInRuleIDOrder) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
  const auto profile = utils->CreateProfileWithAllRules(nullptr);
  ASSERT_TRUE(profile);
  // The profile comes without a name, so giving it one is left to the caller.
  EXPECT_TRUE(profile->GetName().IsNull());
  const auto rules = Query<IPreflightProfileRules>(profile);
  const auto rule_ids = Catalogue()->GetAllRuleIDs();
  // The equal count makes rule_ids[index] in the loop a valid access, and together with the
  // matching IDs it shows that no rule is missing or doubled.
  ASSERT_EQ(rules->GetRuleCount(), static_cast<int32_t>(rule_ids.size()));
  for (int32_t index = 0; index < rules->GetRuleCount(); ++index) {
    const auto rule = rules->QueryNthRule(index);
    EXPECT_EQ(rule->GetRuleID(), rule_ids[index]);
    EXPECT_EQ(rule->GetRuleState(), RuleState::kDisabled);
    // Each rule points back to this very profile, so a rule can be traced to its owner.
    EXPECT_EQ(rule->QueryOwnerProfile(), profile);
  }
}

}  // namespace
}  // namespace test
