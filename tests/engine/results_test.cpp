/*
 * Exercises the preflight result objects through their interfaces: records that gather numbers,
 * tables that refer to records, and nodes that compose text for display. The tests create fresh
 * objects through small factory functions and then compare what the getters answer with the values
 * put in. A node's display text depends on what was set before it, so the order of the setters is
 * part of the node tests.
 */
#include "api/results.h"
#include "api/engine_ids.h"
#include "engine_fixture.h"

namespace test {
namespace {

using ResultsTest = EngineTest;
using testing::ElementsAre;

InterfacePtr<IPreflightResultRecord> NewRecord() {
  return CreateObject<IPreflightResultRecord>(kPreflightResultRecordClass);
}

TEST_F(ResultsTest, RealsWithinTheToleranceCountAsOneAndTheExtremesFollowTheOthers) {
  const struct {
    N4Vector<VXReal> added;
    N4Vector<bool> new_values;
    N4Vector<VXReal> kept;
    VXReal smallest;
    VXReal largest;
  } kCases[] = {
      {{300.0, 300.000000001}, {true, false}, {300.0}, 300.0, 300.0},
      {{72.0, 150.0, 100.0}, {true, true, true}, {72.0, 100.0, 150.0}, 72.0, 150.0},
      {{-1.5, -1.5}, {true, false}, {-1.5}, -1.5, -1.5},
  };
  for (const auto& [added, new_values, kept, smallest, largest] : kCases) {
    SCOPED_TRACE(added.front());
    const auto record = NewRecord();
    // AddReal answers whether the value was new. 300.000000001 lies 1e-9 from the stored 300.0, so
    // it answers false and the first value is the one kept.
    for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(record->AddReal(added[i]), new_values[i]);
    N4Vector<VXReal> reals;
    record->GetReals(reals);
    // Reals come back in ascending order, not in the order of adding: 72, 150, 100 is read as 72,
    // 100, 150.
    EXPECT_EQ(reals, kept);
    EXPECT_EQ(record->GetMinReal(), smallest);
    EXPECT_EQ(record->GetMaxReal(), largest);
    // Starts at a value that no case expects, because GetSingleReal must write 0.0 even when it
    // answers false.
    VXReal single = -1;
    EXPECT_EQ(record->GetSingleReal(&single), kept.size() == 1);
    EXPECT_EQ(single, kept.size() == 1 ? kept.front() : 0.0);
  }
}

TEST_F(ResultsTest, IntegersAreASetAndTablesShareTheirRecords) {
  const auto record = NewRecord();
  EXPECT_FALSE(record->AddInts({}));
  // One new value is enough for true, and the repeated 5 is stored once. Adding 3 again brings
  // nothing new and answers false.
  EXPECT_TRUE(record->AddInts({5, 3, 5}));
  EXPECT_FALSE(record->AddInts({3}));
  N4Vector<uint32_t> ints;
  record->GetInts(ints);
  EXPECT_THAT(ints, ElementsAre(3U, 5U));
  uint32_t single = 7;
  EXPECT_FALSE(record->GetSingleInt(&single));
  // With 3 and 5 held there is no single integer, so the 7 is overwritten by 0.
  EXPECT_EQ(single, 0U);
  EXPECT_FALSE(record->AddIntsFrom(nullptr));
  const auto other = NewRecord();
  EXPECT_TRUE(other->AddIntsFrom(record.get()));
  EXPECT_TRUE(other->HasInt(5));

  const auto source = CreateObject<IPreflightResultRecordTable>(kPreflightResultRecordTableClass);
  const auto target = CreateObject<IPreflightResultRecordTable>(kPreflightResultRecordTableClass);
  source->Add(record.get());
  source->Add(other.get());
  target->AddAll(nullptr);
  target->AddAll(source.get());
  ASSERT_EQ(target->GetCount(), 2);
  // The name is set through the source and read through the target, which works only if AddAll
  // takes over the records themselves and not copies.
  source->QueryNth(0)->SetString(VXString::FromUtf8("shared"));
  EXPECT_EQ(target->QueryNth(0)->GetString(), VXString::FromUtf8("shared"));
  EXPECT_FALSE(target->QueryNth(2));
}

InterfacePtr<IPreflightResultNodeData> NewNode() {
  return CreateObject<IPreflightResultNodeData>(kPreflightResultNodeClass);
}

TEST_F(ResultsTest, ANodeDisplaysItsTitleWithItsTextOrItsObject) {
  const auto text_node = NewNode();
  text_node->SetTitle(VXString::FromUtf8("T"));
  text_node->SetText(VXString::FromUtf8("X"));
  EXPECT_EQ(text_node->GetDisplayText(), VXString::FromUtf8("T:X"));
  EXPECT_FALSE(text_node->GetDisplayText().MayTranslate());
  // A rule that no service offers leaves the title alone; an empty one clears it.
  text_node->SetRule(WideString("CRVL_Nothing"));
  EXPECT_EQ(text_node->GetDisplayText(), VXString::FromUtf8("T:X"));
  text_node->SetRule(WideString());
  EXPECT_EQ(text_node->GetDisplayText(), VXString::FromUtf8(":X"));

  // The key comes from the object's service when the object is set.
  const auto object_node = NewNode();
  object_node->SetTitle(VXString::FromUtf8("T"));
  object_node->SetCaption(VXString::FromUtf8("N"));
  object_node->SetObjectID(PreflightObjectID::Of(kTestGroup, 4, uint32_t{1}));
  // Title, caption and the key supplied by the service are joined by colons; the 4 is the one
  // passed to PreflightObjectID::Of.
  EXPECT_EQ(object_node->GetDisplayText(), VXString::FromUtf8("T:N:key 4"));
  const auto info = Query<IPreflightResultNodeInfo>(object_node);
  EXPECT_EQ(info->GetCaption(), VXString::FromUtf8("N"));
  EXPECT_EQ(info->CheckObject(), IPreflightResultNodeInfo::kObjectChecked);
  // The info interface was queried before this change and must still see the new identifier, for
  // which the check answers 0.
  object_node->SetObjectID(PreflightObjectID::Of(kTestNote, 4, uint32_t{1}));
  EXPECT_EQ(info->CheckObject(), 0);
}

TEST_F(ResultsTest, ANodesKeyShowsItsKindItsObjectsHashAsASignedNumberAndItsText) {
  const auto node = NewNode();
  node->SetKind(ResultNodeKind::kObject);
  node->SetText(VXString::FromUtf8("text"));
  // An identifier whose hash lies above 2^31.
  PreflightObjectID id;
  // Tries instances until the hash exceeds 2^31, where the signed reading turns negative. A hash
  // of 0x80000001 would give the key "4--2147483647-text", with two hyphens in a row.
  for (uint32_t instance = 0; id.Hash() <= 0x80000000U; ++instance) id = PreflightObjectID::Of(kTestMark, 1, instance);
  node->SetObjectID(id);
  const std::string expected = "4-" + std::to_string(static_cast<int32_t>(id.Hash())) + "-text";
  EXPECT_EQ(node->GetKey().Utf8(), expected);
  EXPECT_EQ(Query<IPreflightResultNodeInfo>(node)->GetKey(), node->GetKey());
}

TEST_F(ResultsTest, DetailsAreLabelledLinesWithoutATrailingLineFeed) {
  const auto node = NewNode();
  node->AddDetail(ResultDetailKind::kProblem, VXString::FromUtf8("too small"));
  // A kind without a label adds no detail, so only two of the three calls leave an entry.
  node->AddDetail(static_cast<ResultDetailKind>(3), VXString::FromUtf8("ignored"));
  node->AddDetailPair(VXString::FromUtf8("Note"), VXString::FromUtf8("see above"));
  N4Vector<ResultDetail> details;
  node->GetDetail(details);
  ASSERT_EQ(details.size(), 2U);
  // The stored label is a string key; it becomes "Problem" only in the text that GetDetailsText
  // builds.
  EXPECT_EQ(details[0].label, VXString("kPreflightProblemLabel"));
  const std::string text = node->GetDetailsText().Utf8();
  EXPECT_EQ(std::ranges::count(text, '\n'), 1);
  EXPECT_EQ(text, "Problem: too small\nNote: see above");
  EXPECT_FALSE(node->GetDetailsText().MayTranslate());
}

}  // namespace
}  // namespace test
