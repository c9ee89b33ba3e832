// Problems found on drawn artwork are shown on the page item that drew it, with the parts of the item where they
// were drawn. A rule of the test's own records every mark, as the artwork rules record theirs.
#include "api/artwork.h"
#include "api/dynamic_documents.h"
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/plug_in_ids.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/drawing.h"
#include "host/api/layout_ids.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Each records a problem on every mark; the first keeps an item's parts apart, the second merges them.
constexpr const char* kBySubpart = "TEST_MarksBySubpart";
constexpr const char* kAcrossSubparts = "TEST_MarksAcrossSubparts";

constexpr char kFrames[] = R"({"swatches": [{"name": "Brand Red", "space": "cmyk", "components": [0, 100, 100, 0]}],
  "spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "uid": 110, "bounds": [10, 10, 50, 50], "fill": "Brand Red", "stroke": "Brand Red",
     "strokeWeight": 4},
    {"kind": "graphicFrame", "uid": 120, "bounds": [60, 10, 90, 40], "fill": "Brand Red"}]}]})";

// One frame of text whose second run carries these attributes.
constexpr int32_t kMarkedRun = 6;
std::string Text(const std::string& attributes) {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": "Plain marked",
    "runs": [{"length": 6}, {"length": 6, )" +
         attributes + R"(}]}], "spreads": [{"pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 40]}]}]})";
}

class EveryMarkRule final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }
  void Visit(IPreflightVisitInfo& visit) override { visit.NewResultRecord()->SetKind(RecordKind{1}); }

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

// The test says which text run the host draws for the text frame 10: all of it is drawn as the marked run with its
// adornment of this class.
ClassID tell_run_with = kInvalidClass;
// Or its fill is drawn as the cell in the second row and first column of table 300.
bool tell_cell = false;
constexpr UID kTextFrame{10};
constexpr UID kStory{200};
constexpr UID kTable{300};

class TextAndCellTeller final : public CVXUnknown<IDrwEvtHandler> {
 public:
  using CVXUnknown::CVXUnknown;

  // Inside the plug-in's own shape markers, which come at priority 2, as the text is drawn inside its frame.
  void Register(IDrawEventHub& hub) override {
    hub.Subscribe(DrawEventID::kItemStarted, this, 3);
    hub.Subscribe(DrawEventID::kItemFinished, this, 1);
    hub.Subscribe(DrawEventID::kFillStarted, this, 3);
    hub.Subscribe(DrawEventID::kFillFinished, this, 1);
  }
  void UnRegister(IDrawEventHub& hub) override {
    hub.Unsubscribe(DrawEventID::kItemStarted, this);
    hub.Unsubscribe(DrawEventID::kItemFinished, this);
    hub.Unsubscribe(DrawEventID::kFillStarted, this);
    hub.Unsubscribe(DrawEventID::kFillFinished, this);
  }
  int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) override {
    const auto context = info.drawing ? Query<IDynamicDocumentsContext>(info.drawing->target) : nullptr;
    if (!context || !info.object || UIDOf(info.object) != kTextFrame) return 0;
    const bool fill = event == DrawEventID::kFillStarted || event == DrawEventID::kFillFinished;
    const bool begin = event == DrawEventID::kItemStarted || event == DrawEventID::kFillStarted;
    // The frame's fill stands for what a table draws for a cell; the host tells the runs of the cell's text itself.
    if (fill) {
      if (!tell_cell) return 0;
      if (begin) {
        context->BeginTable(UIDRef(GetDataBase(info.object), kTable), kInvalidUID);
        context->BeginTableCells({1, 0});
      } else {
        context->EndTableCells();
        context->EndTable();
      }
      return 0;
    }
    if (tell_run_with == kInvalidClass) return 0;
    if (!begin) {
      context->EndTextRun();
      context->PopContextObject();
      return 0;
    }
    const UIDRef story(GetDataBase(info.object), kStory);
    const auto run_object = QuerySession<IPreflightObjectModel>()->QueryObject(
        UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()->MakeWaxRunID(story, kMarkedRun));
    run_ = Query<IPreflightWaxInfo>(run_object)->QueryWaxRun();
    context->PushContextObject(info.object);
    context->BeginTextRun(run_.get(), 0, run_->FindAdornment(tell_run_with));
    return 0;
  }

 private:
  InterfacePtr<IComposedRun> run_;
};

class TellerService final : public CServiceProvider {
 public:
  explicit TellerService(IBossIdentity* boss)
      : CServiceProvider(boss, "text and cell teller", kDrawEventHandlerService) {}
};

const ClassTable kTextAndCellTellerClasses{
    {ClassID::Named("text and cell teller"), {host::Bind<TellerService>(), host::Bind<TextAndCellTeller>()}},
};

class OwnersTest : public HostTest {
 protected:
  ~OwnersTest() override {
    tell_run_with = kInvalidClass;
    tell_cell = false;
  }

  // "owner: parts" for each object node that the rule adds, once live preflight has checked the document: a page
  // item by its UID, anything else by its description.
  std::vector<std::string> Owners(const char* rule_id, const std::string& json = kFrames) {
    UseRule(rule_id);
    host::Document& document = host::OpenDocument(Write("owners.json", json));
    EXPECT_TRUE(Settle(document));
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
      std::string owner = std::to_string(object.As<uint32_t>());
      if (object.ObjectType() != kOTPageItem) owner = node->GetText().Translate().Utf8();
      if (object.ObjectType() == kOTTableArea) {
        const auto cells = object.As<TablePositionRecord>();
        owner += " " + std::to_string(cells.model) + " [" + std::to_string(cells.area[0]) + ", " +
                 std::to_string(cells.area[1]) + ", " + std::to_string(cells.area[2]) + ", " +
                 std::to_string(cells.area[3]) + "]";
      }
      owners.push_back(owner + ": " + details.at(0).text.Translate().Utf8());
    }
    return owners;
  }
};

// The framed item drew a fill and a stroke, the other a fill alone.
TEST_F(OwnersTest, MarksAreShownOnTheirPageItemWithThePartsWhereTheyWereDrawn) {
  EXPECT_THAT(Owners(kBySubpart), UnorderedElementsAre("110: Fill", "110: Stroke", "120: Fill"));
  EXPECT_THAT(Owners(kAcrossSubparts), UnorderedElementsAre("110: Stroke, Fill", "120: Fill"));
}

// What a text run draws is shown on the run, by the part it is; kenten and ruby are shown on themselves.
TEST_F(OwnersTest, MarksOfTextAreShownOnTheirRunOrOnTheRunsOwnMark) {
  const struct {
    ClassID adornment;
    std::string attributes;
    std::vector<std::string> owners;
  } kCases[] = {
      {kUnderlineAdornmentClass, R"("on": ["underline"])", {"“marked ” (7 characters): Underline"}},
      {kKentenAdornmentClass, R"("kentenKind": 11)", {"Kenten: Content mark"}},
  };
  for (const auto& [adornment, attributes, owners] : kCases) {
    SCOPED_TRACE(adornment.value);
    tell_run_with = adornment;
    EXPECT_EQ(Owners(kBySubpart, Text(attributes)), owners);
  }
}

// What a table draws for its cells is shown on those cells; the text in a cell is shown on its run.
TEST_F(OwnersTest, MarksOfATableCellAreShownOnTheCell) {
  tell_cell = true;
  EXPECT_THAT(
      Owners(kBySubpart, R"({"swatches": [{"name": "Brand Red", "space": "cmyk", "components": [0, 100, 100, 0]}],
    "stories": [{"uid": 200, "frames": [10], "text": "\ufffc",
    "tables": [{"uid": 300, "at": 0, "rows": 3, "columns": 2,
                "cells": [{"uid": 301, "row": 1, "column": 0, "text": "Cell"}]}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 200],
                                           "fill": "Brand Red"}]}]})"),
      UnorderedElementsAre("Table cell 300 [1, 0, 2, 1]: Content mark", "\u201cCell \u201d (5 characters): Text"));
}

}  // namespace
}  // namespace test
