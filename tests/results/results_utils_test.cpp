// The results utilities as the rules and the facade use them, on a real session and a real document's run.
#include "api/facade.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/results.h"
#include "host/core/idle_loop.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ResultsUtilsTest : public HostTest {
 protected:
  // The kind is cast from a plain number, so a test can use kinds that mean nothing but being
  // equal or different. The object is a graphic with the given id; a test that needs another sort
  // of object replaces it afterwards.
  static InterfacePtr<IPreflightResultRecord> Record(uint32_t kind, const char* text, uint32_t object) {
    auto record = Utils()->CreateResultRecord();
    record->SetKind(static_cast<RecordKind>(kind));
    record->SetString(VXString::FromUtf8(text));
    record->SetObjectID(PreflightObjectID::Of(kOTGraphic, 1, object));
    return record;
  }
  static InterfacePtr<IPreflightResultRecordTable> Table(
      std::initializer_list<InterfacePtr<IPreflightResultRecord>> records) {
    auto table = Utils()->CreateRecordTable();
    for (const auto& record : records) table->Add(record.get());
    return table;
  }
  // A null table reads as an empty list, like a table without records.
  static std::vector<std::string> Texts(const IPreflightResultRecordTable* table) {
    std::vector<std::string> texts;
    for (int32_t i = 0; table && i < table->GetCount(); ++i) texts.push_back(table->QueryNth(i)->GetString().Utf8());
    return texts;
  }
  static InterfacePtr<IPreflightAggregatedResultsUtils> Utils() {
    return UtilsBoss::QueryUtils<IPreflightAggregatedResultsUtils>();
  }
};

TEST_F(ResultsUtilsTest, FiltersAndPartitionsKeepTableOrderWithinEachKey) {
  // Kinds, texts and objects are mixed so that the order in the table differs from the order of
  // the keys: the first record has the higher kind and the later text, but the lowest object.
  const auto table = Table({Record(2, "b", 7), Record(1, "a", 9), Record(2, "a", 8), Record(1, "c", 7)});
  EXPECT_THAT(Texts(Utils()->FilterRecordsByKind(table.get(), RecordKind{2}, false).get()), ElementsAre("b", "a"));
  EXPECT_THAT(Texts(Utils()->FilterRecordsByKind(table.get(), RecordKind{2}, true).get()), ElementsAre("a", "c"));
  // A filter that keeps nothing answers null, not an empty table, so callers must test the result
  // before they use it.
  EXPECT_FALSE(Utils()->FilterRecordsByKind(table.get(), RecordKind{3}, false));

  N4Vector<InterfacePtr<IPreflightResultRecordTable>> parts;
  // Parts come in the order of their keys and not of first appearance: "a" leads although "b" is
  // the table's first record. Within a part the table's order stays.
  Utils()->PartitionByString(table.get(), parts);
  ASSERT_EQ(parts.size(), 3U);
  EXPECT_THAT(Texts(parts[0].get()), ElementsAre("a", "a"));
  // The same vector is passed on with the old parts in it; a size of 2 after 3 shows that a call
  // replaces the contents and does not append.
  Utils()->PartitionByKind(table.get(), parts);
  ASSERT_EQ(parts.size(), 2U);
  EXPECT_THAT(Texts(parts[0].get()), ElementsAre("a", "c"));
  Utils()->PartitionByObject(table.get(), parts);
  ASSERT_EQ(parts.size(), 3U);
  // Object 7 is the lowest id and has the first and the last record, "b" and "c".
  EXPECT_THAT(Texts(parts[0].get()), ElementsAre("b", "c"));
  EXPECT_FALSE(Utils()->SelectRecords(table.get(), {}));
}

TEST_F(ResultsUtilsTest, NumbersAreNeverTranslatedAndPlacedContentIsToldByItsType) {
  EXPECT_EQ(Utils()->FormatNumber(174).Utf8(), "174");
  EXPECT_FALSE(Utils()->FormatNumber(174).MayTranslate());
  EXPECT_EQ(Utils()->FormatResolution(300).Utf8(), "300 ppi");
  EXPECT_FALSE(Utils()->FormatResolution(300).MayTranslate());
  auto placed = Record(1, "", 5);
  // Only the type in the object id changes from graphic to EPS; the numbers stay the same, so the
  // answer must come from the type. A null record is answered with false.
  placed->SetObjectID(PreflightObjectID::Of(kOTEPS, 1, uint32_t{5}));
  EXPECT_TRUE(Utils()->TestObjectPageItem(placed.get()));
  EXPECT_FALSE(Utils()->TestObjectPageItem(Record(1, "", 5).get()));
  EXPECT_FALSE(Utils()->TestObjectPageItem(nullptr));
}

TEST_F(ResultsUtilsTest, AMissingLinksNodeHoldsOneObjectPerObjectAndACriteriaNeedsAParent) {
  const auto tree = Utils()->CreateAggregatedResults();
  // The tree has no node 99, so nothing is added and the id is 0.
  EXPECT_EQ(Utils()->AddCriteriaNode(*tree, 99, VXString("kX"), WideString("CRVL_X")), 0U);
  // Object 7 is there twice, with two kinds, and object 8 once: three records, but two nodes under
  // the criteria.
  const auto table = Table({Record(1, "", 7), Record(2, "", 7), Record(1, "", 8)});
  Utils()->CreateMissingLinksNode(*tree, tree->GetRootNode(), table.get(), VXString("kCriteria"), WideString("R"));
  const uint32_t criteria = tree->GetFirstChild(tree->GetRootNode());
  EXPECT_EQ(tree->QueryNode(criteria)->GetKind(), ResultNodeKind::kCriteria);
  EXPECT_EQ(tree->GetChildCount(criteria), 2U);
  N4Vector<ResultDetail> details;
  tree->QueryNode(tree->GetFirstChild(criteria))->GetDetail(details);
  // The details hold keys and not translated text, so the comparison does not depend on a
  // language.
  EXPECT_THAT(details, ElementsAre(ResultDetail{"kPreflightProblemLabel", "kMissingModifiedPreventsAnalysisProblem"},
                                   ResultDetail{"kPreflightFixLabel", "kMissingModifiedPreventsAnalysisFix"}));
}

// What a script reads of a finished check: the document, the profile, and each node with its depth and count.
TEST_F(ResultsUtilsTest, AFinishedDocumentGivesItsResultsAsEntriesInReadingOrder) {
  // The frame is only 5 pt high, too low for a line of the text, which makes the text overset.
  host::Document& document = host::OpenDocument(Write("doc.json", R"({"stories": [{"frames": [10],
    "text": "Hidden"}], "spreads": [{"pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 100, 5]}]}]})"));
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  ScriptData::List results;
  facade->GetDocumentResults(&document, results);
  // Before the check is finished the list stays empty, so a caller can tell "no results yet" from
  // a finished check, which gives three entries.
  EXPECT_THAT(results, IsEmpty());
  ASSERT_TRUE(Settle(document));
  facade->GetDocumentResults(&document, results);
  ASSERT_EQ(results.size(), 3U);
  EXPECT_EQ(results[0], ScriptData(VXString::FromUtf8("doc.json")));
  ScriptData::List entries;
  ASSERT_EQ(results[2].GetList(entries), kSuccess);
  std::vector<std::string> lines;
  // An entry is itself a list, with the depth first and the title second. Both are joined in one
  // string, so a wrong depth shows up as plainly as a wrong title.
  for (const ScriptData& entry : entries) {
    ScriptData::List fields;
    entry.GetList(fields);
    int32_t depth = 0;
    VXString title;
    fields[0].GetInt32(depth);
    fields[1].GetVXString(title);
    lines.push_back(std::to_string(depth) + " " + title.Utf8());
  }
  // Depths start at 1 because the root itself is not an entry.
  EXPECT_THAT(lines, ElementsAre("1 Text (1)", "2 Overset text (1)", "3 Text frame"));
}

// Problems on touching stretches of one story's text read as one stretch; a stretch apart stays apart.
TEST_F(ResultsUtilsTest, RecordsOnTouchingTextMergeIntoOneRange) {
  host::Document& document = host::OpenDocument(Write("text.json", R"({"stories": [{"uid": 200, "frames": [10],
    "text": "One two three four five six"}], "spreads": [{"pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 40]}]}]})"));
  // Composition goes on in idle time; the test gives it up to five seconds and ends here if it is
  // still pending.
  ASSERT_TRUE(
      TheHost().Idle().RunUntil([&] { return !host::HasPendingComposition(document); }, std::chrono::seconds(5)));
  const auto objects = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  const UIDRef story(&document, UID(200));
  // The object that `Record` sets is replaced by a range of the story, given as start and length.
  // Kind and text are equal throughout, so only position and value can keep two records apart.
  const auto on_text = [&](int32_t start, int32_t length, VXReal value) {
    auto record = Record(5, "", 0);
    record->SetObjectID(objects->MakeTextRangeID(story, start, length));
    record->AddReal(value);
    return record;
  };
  // The third touches the second, which touches the first; the last lies apart.
  const auto table = Table({on_text(8, 5, 1), on_text(0, 4, 1), on_text(4, 4, 1), on_text(20, 3, 1)});
  const auto merged = Utils()->GroupTextRecords(table.get(), 0);
  ASSERT_EQ(merged->GetCount(), 2);
  // The ranges 0 to 4, 4 to 8 and 8 to 13 give one of length 13, although the table lists the last
  // of them first. The range at 20 leaves a gap after 13.
  EXPECT_EQ(merged->QueryNth(0)->GetObjectID(), objects->MakeTextRangeID(story, 0, 13));
  EXPECT_EQ(merged->QueryNth(1)->GetObjectID(), objects->MakeTextRangeID(story, 20, 3));
  // Different values are different problems, but values closer than kRealTolerance are one.
  const struct {
    VXReal second;
    int32_t records;
  } kValues[] = {{2, 2}, {1 + 1e-6, 2}, {1 + 1e-9, 1}};
  for (const auto& [second, records] : kValues) {
    SCOPED_TRACE(second);
    const auto grouped = Utils()->GroupTextRecords(Table({on_text(0, 4, 1), on_text(4, 4, second)}).get(), 0);
    EXPECT_EQ(grouped->GetCount(), records);
  }
}

// Problems on touching cells read as one area: cells join along their rows, and the rows then join.
TEST_F(ResultsUtilsTest, RecordsOnTouchingCellsMergeIntoOneArea) {
  host::Document& document = host::OpenDocument(Write("table.json", R"({"stories": [{"uid": 200, "frames": [10],
    "text": "\ufffc", "tables": [{"uid": 300, "at": 0, "rows": 3, "columns": 2}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 200]}]}]})"));
  const auto objects = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  const UIDRef table(&document, UID(300));
  // An area is first row, first column, end row and end column, with the ends left out: {1, 0, 2,
  // 1} is the one cell in the second row's first column.
  const auto on_cells = [&](std::array<int32_t, 4> area, uint32_t kind) {
    auto record = Record(kind, "", 0);
    record->SetObjectID(objects->MakeTableObjectID(table, UIDRef(), area));
    return record;
  };
  const auto cells = Table({on_cells({1, 1, 2, 2}, 5), on_cells({0, 0, 1, 1}, 5), on_cells({0, 1, 1, 2}, 5),
                            on_cells({1, 0, 2, 1}, 5), on_cells({2, 0, 3, 1}, 6)});
  // The inner call runs first and joins cells side by side, giving {0, 0, 1, 2} and {1, 0, 2, 2}.
  // These are now equally wide, so the outer call can stack them into {0, 0, 2, 2}.
  const auto merged =
      Utils()->MergeTableCellRecords(Utils()->MergeTableCellRecords(cells.get(), true, 0).get(), false, 0);
  ASSERT_EQ(merged->GetCount(), 2);
  EXPECT_EQ(merged->QueryNth(0)->GetObjectID(), objects->MakeTableObjectID(table, UIDRef(), {0, 0, 2, 2}));
  // The cell of kind 6 lies right below the joined area but stays a record of its own.
  EXPECT_EQ(static_cast<uint32_t>(merged->QueryNth(1)->GetKind()), 6U);
}

}  // namespace
}  // namespace test
