// Problems found on drawn artwork are shown on the page item that drew it, with the parts of the item where they
// were drawn. A rule of the test's own records every mark, as the artwork rules record theirs.
#include "api/artwork.h"
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/object_model.h"
#include "api/plug_in_ids.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "host/api/class_table.h"
#include "host/api/services.h"
#include "host/core/boss.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::UnorderedElementsAre;

// Each records a problem on every mark; the first keeps an item's parts apart, the second merges them.
constexpr const char* kBySubpart = "TEST_MarksBySubpart";
constexpr const char* kAcrossSubparts = "TEST_MarksAcrossSubparts";

class EveryMarkRule final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }
  void Visit(IPreflightVisitInfo& visit) override { visit.NewResultRecord()->SetKind(1); }

  // One object node for each grouped record, with the names of its parts as its problem.
  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightAggregatedResultsUtils>();
    const WideString rule_id = Query<IPreflightRuleInfo>(this)->GetRuleID();
    const uint32_t flags = rule_id == WideString(kAcrossSubparts) ? uint32_t{kGroupOwnersAcrossSubparts} : 0;
    const auto grouped = utils->BuildResultTree(process, utils->CollectRecords(process, result_nodes).get(), flags);
    const uint32_t criteria = utils->AddCriteriaNode(tree, parent, VXString::FromUtf8("Marks"), rule_id);
    for (int32_t i = 0; i < grouped->GetCount(); ++i) {
      const auto record = grouped->QueryNth(i);
      const auto node = utils->CreateObjectNode(record->GetObjectID());
      Query<IPreflightResultNodeData>(node)->AddDetail(ResultDetailKind::kProblem,
                                                       utils->JoinNames(record.get(), true));
      utils->AddChildNode(tree, criteria, node.get());
    }
  }

  void UpdateRuleData() override {}
  ErrorCode ValidateRuleData(const VXString&, const ScriptData&) const override { return kSuccess; }
};

class EveryMarkOffer final : public CServiceProvider {
 public:
  explicit EveryMarkOffer(IBossIdentity* boss) : CServiceProvider(boss, "EveryMarkService", kPreflightRuleService) {}
};

constexpr auto kEveryMarkRuleClass = ClassID::Named("every mark rule");

class EveryMarkService final : public CVXUnknown<IPreflightRuleService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<WideString> GetRuleIDs() const override { return {WideString(kBySubpart), WideString(kAcrossSubparts)}; }
  VXString GetRuleCategory(const WideString& rule_id) const override {
    return Offers(rule_id) ? VXString("kObjectsRuleCategory") : VXString();
  }
  VXString GetRuleOrderCode(const WideString& rule_id) const override {
    return Offers(rule_id) ? VXString::FromUtf8("ZZ") : VXString();
  }
  InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const override {
    if (!Offers(rule_id)) return nullptr;
    auto rule = CreateObject<IPreflightRuleInfo>(database, kEveryMarkRuleClass);
    rule->SetRuleID(rule_id);
    rule->SetDescription(VXString(rule_id));
    return rule;
  }

 private:
  static bool Offers(const WideString& rule_id) {
    return rule_id == WideString(kBySubpart) || rule_id == WideString(kAcrossSubparts);
  }
};

constexpr auto kEveryMarkRuleImpl = ImplementationID::Named("every mark rule visitor");
const Implementation<EveryMarkRule> kEveryMarkRuleFactory{kEveryMarkRuleImpl};
constexpr auto kEveryMarkServiceClass = ClassID::Named("every mark rule service");

const ClassTable kEveryMarkClasses{
    {kEveryMarkRuleClass,
     {kPreflightRuleInfoImpl, kPreflightRuleDataImpl, kPreflightRuleUtilitiesImpl, kEveryMarkRuleImpl}},
    {kEveryMarkServiceClass, {host::Bind<EveryMarkOffer>(), host::Bind<EveryMarkService>()}},
};

class OwnersTest : public HostTest {
 protected:
  // "item UID: parts" for each object node that the rule adds, once live preflight has checked the document.
  std::vector<std::string> Owners(const char* rule_id) {
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    UID profile;
    EXPECT_EQ(facade->CreateProfile(VXString::FromUtf8(rule_id), VXString(), false, &profile), kSuccess);
    const UIDRef profile_ref(facade->GetCurrentProfile(nullptr).GetDataBase(), profile);
    UID rule;
    EXPECT_EQ(facade->AddRule(profile_ref, WideString(rule_id), &rule), kSuccess);
    EXPECT_EQ(facade->SetRuleEnabled({profile_ref.GetDataBase(), rule}, true), kSuccess);
    EXPECT_EQ(facade->SetWorkingProfile(nullptr, profile_ref), kSuccess);

    host::Document& document = host::OpenDocument(Write("frames.json", R"({"swatches": [
      {"name": "Brand Red", "space": "cmyk", "components": [0, 100, 100, 0]}],
      "spreads": [{"pages": [{}], "items": [
        {"kind": "graphicFrame", "uid": 110, "bounds": [10, 10, 50, 50], "fill": "Brand Red", "stroke": "Brand Red",
         "strokeWeight": 4},
        {"kind": "graphicFrame", "uid": 120, "bounds": [60, 10, 90, 40], "fill": "Brand Red"}]}]})"));
    EXPECT_TRUE(
        TheHost().Idle().RunUntil([&] { return facade->IsPreflightComplete(&document); }, std::chrono::seconds(30)));
    const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
    const auto tree = process->GatherResults();
    N4Vector<uint32_t> objects;
    tree->CountDescendants(tree->GetRootNode(), static_cast<int32_t>(ResultNodeKind::kObject), true, &objects);
    std::vector<std::string> owners;
    for (const uint32_t id : objects) {
      const auto node = tree->QueryNode(id);
      N4Vector<ResultDetail> details;
      node->GetDetail(details);
      const PreflightObjectID object = Query<IPreflightResultNodeData>(node)->GetObjectID();
      EXPECT_EQ(object.ObjectType(), kOTPageItem);
      owners.push_back(std::to_string(object.As<uint32_t>()) + ": " + details.at(0).text.Translate().Utf8());
    }
    return owners;
  }
};

// The framed item drew a fill and a stroke, the other a fill alone.
TEST_F(OwnersTest, MarksAreShownOnTheirPageItemWithThePartsWhereTheyWereDrawn) {
  EXPECT_THAT(Owners(kBySubpart), UnorderedElementsAre("110: Fill", "110: Stroke", "120: Fill"));
  EXPECT_THAT(Owners(kAcrossSubparts), UnorderedElementsAre("110: Stroke, Fill", "120: Fill"));
}

}  // namespace
}  // namespace test
