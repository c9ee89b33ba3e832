// What the tests of the native object model bring of their own: a profile in memory whose one rule visits the types
// that a test names, so that a real process expands a document as far as those types need.
#include "api/book.h"
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/options.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "expansion_driver.h"
#include "host/api/class_table.h"
#include "host/api/database.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"

namespace test {
namespace {

// A profile in memory with one rule, which visits the types that the test names and finds nothing.
class VisitingProfile final : public CVXUnknown<IPreflightProfile> {
 public:
  using CVXUnknown::CVXUnknown;

  // The name is fixed and the setters do nothing, so a test cannot tell two of these profiles
  // apart by what they hold.
  VXString GetName() const override { return VXString::FromUtf8("Visiting"); }
  void SetName(const VXString&) override {}
  VXString GetDescription() const override { return {}; }
  void SetDescription(const VXString&) override {}
  void CopyFrom(const IPreflightProfile*) override {}
};

// Stands on the same class ID as VisitingProfile in the table below, so creating the profile
// object brings its rules along.
class VisitingProfileRules final : public CVXUnknown<IPreflightProfileRules> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t GetRuleCount() const override { return 1; }
  // The rule is made at the first request and kept, so later calls hand out the same object. Any
  // index but 0 answers null, in step with the count of 1.
  InterfacePtr<IPreflightRuleInfo> QueryNthRule(int32_t index) const override {
    if (index != 0) return nullptr;
    if (!rule_) rule_ = CreateObject<IPreflightRuleInfo>(kVisitingRuleClass);
    return rule_;
  }
  // Every ID leads to the one rule, without a comparison. GetRuleIndexByID likewise answers 0 for
  // any ID, so the two agree.
  InterfacePtr<IPreflightRuleInfo> QueryRuleByID(const WideString&) const override { return QueryNthRule(0); }
  int32_t GetRuleIndex(const IPreflightRuleInfo*) const override { return 0; }
  int32_t GetRuleIndexByID(const WideString&) const override { return 0; }
  void AddRule(IPreflightRuleInfo*) override {}
  void RemoveRule(int32_t, bool) override {}
  void RemoveAllRules(bool) override {}
  void CopyRulesFrom(const IPreflightProfileRules*) override {}
  // Equality is identity here: two separately created rule lists differ although both hold the
  // same kind of rule.
  bool IsEqual(const IPreflightProfileRules* other) const override { return other == this; }
  void UpdateAllRulesData() override {}

 private:
  // Mutable because the const QueryNthRule fills it on first use.
  mutable InterfacePtr<IPreflightRuleInfo> rule_;
};

// Keeps no state: every setter is ignored and every getter answers a constant. The rule state in
// particular stays kError whatever SetRuleState is given.
class VisitingRule final : public CVXUnknown<IPreflightRuleInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetOwnerProfile(IPreflightProfile*) override {}
  InterfacePtr<IPreflightProfile> QueryOwnerProfile() const override { return nullptr; }
  void SetRuleID(const WideString&) override {}
  WideString GetRuleID() const override { return WideString("TEST_Visiting"); }
  void SetRuleState(RuleState) override {}
  RuleState GetRuleState() const override { return RuleState::kError; }
  void SetFlag(bool) override {}
  bool GetFlag() const override { return false; }
  void SetDescription(const VXString&) override {}
  VXString GetDescription() const override { return {}; }
  void SetRuleSetName(const VXString&) override {}
  VXString GetRuleSetName() const override { return {}; }
  void CopyFrom(const IPreflightRuleInfo*) override {}
  bool IsEqual(const IPreflightRuleInfo* other) const override { return other == this; }
};

// Joined to the tests by two shared variables. A test puts the wanted types in visited_types
// before the run, and each visit adds its object ID to visits in the order of the calls. Nothing
// here empties visits, so runs add up until the test clears it.
class VisitingRuleVisitor final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return visited_types; }
  void Visit(IPreflightVisitInfo& visit) override { visits.push_back(visit.GetObjectID()); }
  void AggregateResults(IPreflightProcess&, const N4Vector<uint32_t>&, IPreflightAggregatedResults&,
                        uint32_t) override {}
  void UpdateRuleData() override {}
  // No rule data is ever refused, so validation cannot stop a run of this profile.
  ErrorCode ValidateRuleData(const VXString&, const ScriptData&) const override { return kSuccess; }
};

// Ties each class ID to the two implementations that make up its object. CreateObject on these
// IDs, as in QueryNthRule and AimWithVisitingProfile, depends on these entries.
const ClassTable kStandInClasses{
    {kVisitingProfileClass, {host::Bind<VisitingProfile>(), host::Bind<VisitingProfileRules>()}},
    {kVisitingRuleClass, {host::Bind<VisitingRule>(), host::Bind<VisitingRuleVisitor>()}},
};

}  // namespace

// Hands out a copy, so a test can change its settings without touching the options that were
// queried.
InterfacePtr<IPreflightOptions> NewOptions() {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  return utils->CreateOptionsCopy(utils->QueryOptions(nullptr).get());
}

// Widens four settings of a fresh copy; all others keep the values they were copied with.
InterfacePtr<IPreflightOptions> OptionsForEverything() {
  auto options = NewOptions();
  options->SetLayerScope(LayerScope::kAllLayers);
  options->SetPageScope(PageScope::kAllPages);
  options->SetIncludePasteboard(true);
  options->SetIncludeNonPrinting(true);
  return options;
}

// Gives the process its options, profile and document, but does not start it. The pointer to the
// new profile ends with its statement, so the profile lives on only through a reference that the
// process takes itself.
void AimWithVisitingProfile(IPreflightProcess& process, const IPreflightOptions& options, const IDataBase& document) {
  process.SetOptions(&options);
  process.SetProfile(CreateObject<IPreflightProfile>(kVisitingProfileClass).get());
  process.SetTargetDocumentID(UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()
                                  ->MakeDocumentID(QueryRoot<IHostDocument>(&document))
                                  .DocumentNumber());
}

// Several services may be registered under the same ID. The one wanted is recognised by the name
// it gives to kOTDocument, and the first match wins. Without a match the answer is null, which the
// caller has to handle.
InterfacePtr<IPreflightObjectModelService> NativeService() {
  for (const auto& service : QueryProviders<IPreflightObjectModelService>(kPreflightObjectModelService)) {
    if (service->GetTypeName(kOTDocument) == WideString("OTDocument")) return service;
  }
  return nullptr;
}

}  // namespace test
