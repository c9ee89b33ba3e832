/*
 * Tests the parameters of a preflight rule at three levels: the typed helper functions, the key
 * and value map beneath them, and the bytes saved in a document. The first tests work on rule data
 * in memory and on a rule stored in the application's workspace, where undo steps are counted. The
 * later ones save a document with one known rule, then reopen it as it is or after altering its
 * stored bytes. Those tests depend on the saved file, so the document has to be written and closed
 * before the bytes are read or replaced.
 */
#include <nlohmann/json.hpp>

#include "api/preflight_utils.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/rule_data.h"
#include "api/rule_visitor.h"
#include "engine/rule_params.h"
#include "host/api/commands.h"
#include "host/core/host_error.h"
#include "host/core/json.h"
#include "host/core/memory_stream.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "test_rules.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Type = ScriptData::Type;

// The same key as the "minSize" literal in the helper calls below; the tests store and read
// directly under it what the helpers see by name.
const VXString kKey = VXString::FromUtf8("minSize");

using RuleDataTest = HostTest;

// Each case stores a value, or none, under the key, runs one parameter function, and reads what it answered and
// what the key holds afterwards.
TEST_F(RuleDataTest, ParameterFunctionsReadAndDeclareOnlyValuesOfTheirOwnType) {
  using Params = InterfacePtr<IPreflightRuleData>;
  using Run = std::function<ScriptData(const Params&)>;
  const Run read_real = [](const Params& p) { return ScriptData(RuleParams::GetRealParam(p, "minSize", 4.0)); };
  const Run read_bool = [](const Params& p) { return ScriptData(RuleParams::GetBoolParam(p, "minSize", false)); };
  // The helper returns nothing, so the comma expression supplies an empty ScriptData as the answer
  // and lets writers share one signature with readers.
  const Run set_real = [](const Params& p) { return RuleParams::SetRealParam(p, "minSize", 2.5), ScriptData(); };
  const Run set_bool = [](const Params& p) { return RuleParams::SetBoolParam(p, "minSize", true), ScriptData(); };
  const Run ensure_real = [](const Params& p) { return RuleParams::EnsureRealParam(p, "minSize", 4.0), ScriptData(); };
  const Run ensure_bool = [](const Params& p) { return RuleParams::EnsureBoolParam(p, "minSize", true), ScriptData(); };
  const Run remove = [](const Params& p) { return RuleParams::RemoveParam(p, "minSize"), ScriptData(); };
  const struct {
    const char* what;
    std::optional<ScriptData> stored;
    // Refers to one of the named functions above, which live as long as the table.
    const Run& run;
    ScriptData answer;  // Empty for a function that answers nothing.
    ScriptData after;   // Empty when the key is absent afterwards.
  } kCases[] = {
      {"a stored real is read", ScriptData(6.0), read_real, ScriptData(6.0), ScriptData(6.0)},
      {"an absent real reads as the default", {}, read_real, ScriptData(4.0), {}},
      {"an integer under a real's key reads as the default", ScriptData(300), read_real, ScriptData(4.0),
       ScriptData(300)},
      {"a stored boolean is read", ScriptData(true), read_bool, ScriptData(true), ScriptData(true)},
      {"a small integer reads as a boolean", ScriptData::SmallInteger(1), read_bool, ScriptData(true),
       ScriptData::SmallInteger(1)},
      {"a real under a boolean's key reads as the default", ScriptData(1.0), read_bool, ScriptData(false),
       ScriptData(1.0)},
      {"setting a real replaces any value", ScriptData(true), set_real, {}, ScriptData(2.5)},
      {"setting a boolean leaves a value of another type", ScriptData(2.5), set_bool, {}, ScriptData(2.5)},
      {"setting a boolean stores it where there was none", {}, set_bool, {}, ScriptData(true)},
      {"ensuring a real keeps a real", ScriptData(6.0), ensure_real, {}, ScriptData(6.0)},
      {"ensuring a real replaces an integer by the default", ScriptData(300), ensure_real, {}, ScriptData(4.0)},
      {"ensuring a boolean replaces a real by the default", ScriptData(2.5), ensure_bool, {}, ScriptData(true)},
      {"ensuring a boolean replaces a small integer by the default",
       ScriptData::SmallInteger(0),
       ensure_bool,
       {},
       ScriptData(true)},
      {"ensuring a boolean declares an absent one", {}, ensure_bool, {}, ScriptData(true)},
      {"removing takes the key away", ScriptData(6.0), remove, {}, {}},
  };
  for (const auto& [what, stored, run, answer, after] : kCases) {
    SCOPED_TRACE(what);
    const auto data = CreateObject<IPreflightRuleData>(kTestRuleClass);
    // Starts from an empty map, so that the key holds nothing but what the case stores.
    data->Clear();
    if (stored) data->SetValue(kKey, *stored);
    EXPECT_EQ(run(data), answer);
    ScriptData held;
    bool found = false;
    // The default passed here is empty, so an absent key leaves the held value empty and matches
    // an empty "after". The found flag is checked apart from that.
    data->GetValue(kKey, ScriptData(), held, &found);
    EXPECT_EQ(found, after.GetType() != Type::kEmpty);
    EXPECT_EQ(held, after);
    // GetType reports kEmpty for an absent key, which lets one comparison cover both outcomes.
    EXPECT_EQ(data->GetType(kKey), after.GetType());
  }

  // Without rule data every reader answers its default and no writer fails.
  const InterfacePtr<IPreflightRuleData> none;
  EXPECT_EQ(RuleParams::GetRealParam(none, "minSize", 4.0), 4.0);
  EXPECT_TRUE(RuleParams::GetBoolParam(none, "no_rgb", true));
  RuleParams::SetRealParam(none, "minSize", 1.0);
  RuleParams::EnsureBoolParam(none, "no_rgb", true);
  RuleParams::RemoveParam(none, "no_rgb");
}

TEST_F(RuleDataTest, TheMapKeepsKeyOrderAndComparesEveryKeyAndValue) {
  const auto data = CreateObject<IPreflightRuleData>(kTestRuleClass);
  data->Clear();
  EXPECT_EQ(data->GetFirstKey(), data->GetEmptyKey());
  ScriptData out;
  // Starts as true so that the false below proves that GetValue writes the flag for a missing key
  // too.
  bool found = true;
  data->GetValue(kKey, ScriptData(1.5), out, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(out, ScriptData(1.5));

  // Added in the order b, a and expected back as a, b, so insertion order cannot pass for key
  // order.
  data->SetValue(VXString::FromUtf8("b"), ScriptData(true));
  data->SetValue(VXString::FromUtf8("a"), ScriptData(2));
  // The stale entry must be gone afterwards: GetKeys replaces the contents of the list and does
  // not append to it.
  N4Vector<VXString> keys{VXString::FromUtf8("stale")};
  data->GetKeys(keys);
  EXPECT_THAT(keys, ElementsAre(VXString::FromUtf8("a"), VXString::FromUtf8("b")));
  EXPECT_EQ(data->GetFirstKey(), VXString::FromUtf8("a"));

  const auto copy = CreateObject<IPreflightRuleData>(kTestRuleClass);
  // A key that the source lacks. If CopyFrom merged the maps instead of replacing the target's,
  // this key would remain and the comparison would fail.
  copy->SetValue(VXString::FromUtf8("other"), ScriptData(1.0));
  copy->CopyFrom(data.get());
  EXPECT_TRUE(copy->IsEqual(data.get()));
  copy->SetValue(VXString::FromUtf8("c"), ScriptData(1.0));
  // The copy now has a, b and c against a and b. Comparing from both sides catches a comparison
  // that walks only the keys of one map.
  EXPECT_FALSE(copy->IsEqual(data.get()));
  EXPECT_FALSE(data->IsEqual(copy.get()));
  copy->RemoveKey(VXString::FromUtf8("c"));
  // Both maps have the same keys again, and only the value of "a" differs, 3 against 2.
  copy->SetValue(VXString::FromUtf8("a"), ScriptData(3));
  EXPECT_FALSE(copy->IsEqual(data.get()));
}

// A change that changes nothing must leave no undo step: every rule declares its parameters at every start.
TEST_F(RuleDataTest, OnlyARealChangeOfAStoredRuleIsAnUndoStep) {
  // A null database selects the application's own profile manager. The rule is made in that
  // manager's database, so its changes go through the undo history.
  IDataBase* workspace = GetDataBase(UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProfileManagerOfDataBase(nullptr));
  const auto rule = MakeTestRule("TEST_Alpha", workspace);
  const auto data = Query<IPreflightRuleData>(rule);
  host::UndoHistory& history = TheHost().History();
  // Answers how many undo steps the change adds. The sequence is ended before the second count is
  // taken, so that a step recorded at its end is included.
  const auto steps_after = [&](const std::function<void()>& change) {
    const size_t before = history.UndoCount();
    auto sequence = CmdUtils::BeginAutoUndoSequence();
    change();
    sequence.End();
    return history.UndoCount() - before;
  };
  EXPECT_EQ(steps_after([&] { Query<IPreflightRuleVisitor>(rule)->UpdateRuleData(); }), 0U);
  // 4.0 is the value that the rule already holds, as the undo at the end of this test confirms.
  EXPECT_EQ(steps_after([&] { data->SetValue(kKey, ScriptData(4.0)); }), 0U);
  EXPECT_EQ(steps_after([&] { rule->SetFlag(false); }), 0U);
  EXPECT_EQ(steps_after([&] { rule->CopyFrom(rule.get()); }), 0U);
  EXPECT_EQ(steps_after([&] { data->RemoveKey(VXString::FromUtf8("absent")); }), 1U);
  EXPECT_EQ(steps_after([&] { data->SetValue(kKey, ScriptData(5.0)); }), 1U);
  // Takes back only the last step, the change from 4.0 to 5.0. The reader's default of 0.0 shows
  // that the 4.0 comes from the rule.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(RuleParams::GetRealParam(data, "minSize", 0.0), 4.0);
}

// Supplies a saved document with known rule parameters and access to its plug-in bytes.
// SaveDocumentWithRule must run before StoredBytes or StoreBytes, since both read the "doc.json"
// that it writes.
class StoredRuleDataTest : public HostTest {
 protected:
  // A document whose one profile has one rule with the parameters "minSize" and "no_rgb".
  void SaveDocumentWithRule() {
    host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/two_spreads.json"), "doc.json"));
    IDataBase* database = &document;
    const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
    const auto profile = utils->CreateProfileObject(database);
    profile->SetName(VXString::FromUtf8("Embedded"));
    const auto rule = MakeTestRule("TEST_Alpha", database);
    // 6.0 differs from the 4.0 that the rule declares by itself, so a later reading of 6.0 must
    // come from the file.
    Query<IPreflightRuleData>(rule)->SetValue(kKey, ScriptData(6.0));
    Query<IPreflightProfileRules>(profile)->AddRule(rule.get());
    UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProfileManagerOfDataBase(database)->InsertProfile(profile.get(), 0);
    host::SaveDocument(document);
    host::CloseDocument(document);
  }

  // The stored bytes of the document, and where the count of the rule's parameters stands in them.
  std::pair<std::string, size_t> StoredBytes() const {
    const nlohmann::json file = nlohmann::json::parse(Read("doc.json"));
    const TRFile place = File("doc.json");
    std::string bytes = host::JsonValue(file["plugInData"]["bytes"], place, "").AsBytes();
    host::MemoryStream key;
    // ReadWrite is called on a copy because the key is constant. The stream then holds the key
    // exactly as it is stored, ready to be searched for.
    VXString(kKey).ReadWrite(key);
    const size_t found = bytes.find(key.TakeBytes());
    EXPECT_NE(found, std::string::npos);
    // Keys are stored in order, and "minSize" sorts before "no_rgb", so the first key follows the
    // count directly. A key found at byte 120 puts the four-byte count at 116.
    return {bytes, found - sizeof(int32_t)};
  }

  // Replaces only the encoded plug-in bytes; the rest of the document's JSON is written back with
  // the values it had.
  void StoreBytes(const std::string& bytes) {
    nlohmann::json file = nlohmann::json::parse(Read("doc.json"));
    file["plugInData"]["bytes"] = host::ToBase64(bytes);
    Write("doc.json", file.dump());
  }
};

TEST_F(StoredRuleDataTest, ParametersSurviveSavingAndReopeningTheDocument) {
  SaveDocumentWithRule();
  host::Document& document = host::OpenDocument(File("doc.json"));
  const auto profile = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryFirstProfile(&document);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->GetName(), VXString::FromUtf8("Embedded"));
  const auto rule = Query<IPreflightProfileRules>(profile)->QueryRuleByID(WideString("TEST_Alpha"));
  ASSERT_TRUE(rule);
  const auto data = Query<IPreflightRuleData>(rule);
  // The defaults, 0.0 here and true below, are the opposite of what was stored, so a lost
  // parameter cannot go unnoticed.
  EXPECT_EQ(RuleParams::GetRealParam(data, "minSize", 0.0), 6.0);
  EXPECT_FALSE(RuleParams::GetBoolParam(data, "no_rgb", true));
  EXPECT_EQ(rule->QueryOwnerProfile(), profile);
}

// A count that the stored entries cannot fill ends the reading with an error; nothing reads past them.
// Whatever length the stored data is cut to, the document does not open and the error names the file.
TEST_F(StoredRuleDataTest, StoredDataCutShortIsAnError) {
  SaveDocumentWithRule();
  const std::string original = StoredBytes().first;
  // Tries every proper prefix, from no bytes to one byte short. The full length is left out
  // because it is the valid document.
  for (size_t length = 0; length < original.size(); ++length) {
    SCOPED_TRACE(length);
    StoreBytes(original.substr(0, length));
    try {
      // The close matters only if the opening wrongly succeeds: the document then does not stay
      // open while the next length is tried.
      host::CloseDocument(host::OpenDocument(File("doc.json")));
      ADD_FAILURE() << "opened";
    } catch (const host::HostError& error) {
      EXPECT_THAT(error.what(), HasSubstr("doc.json"));
    }
  }
}

TEST_F(StoredRuleDataTest, ACountThatTheStoredEntriesCannotFillIsAnError) {
  SaveDocumentWithRule();
  const auto [original, count_at] = StoredBytes();
  int32_t stored_count = 0;
  // Copied byte by byte because the count may stand at an unaligned place in the string.
  std::memcpy(&stored_count, original.data() + count_at, sizeof stored_count);
  // Confirms that the computed place really holds the count: the rule has the two parameters
  // "minSize" and "no_rgb".
  ASSERT_EQ(stored_count, 2);
  // One more than the entries present, a count of 2147483632 close to the largest int32_t, and a
  // negative count. Together they cover reading past the end, sizes that overflow or exhaust
  // memory, and a wrong sign.
  for (const int32_t count : {3, 0x7FFFFFF0, -1}) {
    SCOPED_TRACE(count);
    // Damages a fresh copy, so that one case does not build on another.
    std::string damaged = original;
    std::memcpy(damaged.data() + count_at, &count, sizeof count);
    StoreBytes(damaged);
    try {
      host::OpenDocument(File("doc.json"));
      ADD_FAILURE() << "opened";
    } catch (const host::HostError& error) {
      EXPECT_THAT(error.what(), HasSubstr("damaged"));
    }
  }
}

}  // namespace
}  // namespace test
