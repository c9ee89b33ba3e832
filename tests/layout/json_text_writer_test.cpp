/*
 * Compares the text that a streaming JSON writer produces with the text that an nlohmann tree of
 * the same values dumps. Each case pairs a function that drives the writer with such a tree, and
 * one loop runs them all and demands equal strings. The expected side comes from AsTree: two
 * spaces of indentation, invalid UTF-8 replaced, and one newline at the end. A second test works
 * on a whole document instead: it opens and saves one through the host, then parses the saved text
 * and dumps it again.
 */
#include "host/layout/json_text_writer.h"

#include <cmath>
#include <limits>

#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using nlohmann::json;

// The text that a tree of the same values has always been saved as.
std::string AsTree(const json& tree) { return tree.dump(2, ' ', false, json::error_handler_t::replace) + "\n"; }

TEST(JsonTextWriterTest, ItWritesWhatTheTreeOfTheSameValuesWrites) {
  // C3 opens a two-byte sequence but a space follows it, and FF occurs nowhere in UTF-8, so both
  // are replaced. The space after \xFF also ends the escape, which would otherwise take in the e
  // of "end" as a hex digit.
  const std::string invalid_utf8 = "caf\xC3 \xFF end";
  // Whole numbers on either side of the fifteen digits beyond which the tree writes an exponent.
  constexpr double kWholeNumbers[] = {0.0,
                                      72.0,
                                      -3.0,
                                      1e14,
                                      999999999999999.0,
                                      -999999999999999.0,
                                      1e15,
                                      -1e15,
                                      1e16,
                                      4503599627370496.0,
                                      123456789012345.0};
  // Each end of each range of well-formed sequences, and the forms just beyond them: overlong, surrogates, beyond
  // U+10FFFF, cut short, a stray continuation; with escapes beside characters that are not ASCII.
  std::vector<std::string> edges_of_utf8 = {
      "\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
      "tab\t\"é\" \\ 😀\x01",
      "\xC0\xAF",
      "\xC1\xBF",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xE2\x82",
      "end \xF0\x9F\x98",
      "\x80 stray",
      "\xE2\x28\xA1",
  };
  // Each byte that is escaped at each place among eight, and beside a character that is not ASCII.
  for (const char escaped : {'"', '\\', '\x1F', '\0', '\n'}) {
    // The text is always 16 bytes, two runs of eight: for at = 3 it is three a, the escaped byte
    // and twelve b. Appending a char to a std::string keeps the zero byte as content.
    for (size_t at = 0; at < 16; ++at) {
      std::string text = std::string(at, 'a') + escaped + std::string(15 - at, 'b');
      edges_of_utf8.push_back(text);
      // The two bytes of é make the second copy start at offset 18, so its escaped byte falls two
      // places further along within a run of eight than in the first copy.
      edges_of_utf8.push_back(text + "\xC3\xA9" + text);
    }
  }
  // Both members must describe the same values, since the tree is the only statement of what the
  // writer should produce.
  struct Case {
    const char* name;
    std::function<void(host::JsonTextWriter&)> write;
    json tree;
  };
  const std::vector<Case> cases = {
      {"keys out of order, nested",
       [](host::JsonTextWriter& out) {
         // The tree sorts its keys by bytes, so the expected order is Beta, al, alpha, zeta: B
         // (0x42) comes before a (0x61), and al is a prefix of alpha. The calls arrive in another
         // order on purpose.
         out.BeginObject();
         out.Member("zeta", 1);
         out.Key("alpha").BeginObject();
         out.Member("y", true);
         out.Member("b", false);
         out.EndObject();
         out.Member("Beta", "upper case first");
         out.Member("al", 2);
         out.EndObject();
       },
       {{"zeta", 1}, {"alpha", {{"y", true}, {"b", false}}}, {"Beta", "upper case first"}, {"al", 2}}},
      {"a key given twice keeps its last value",
       [](host::JsonTextWriter& out) {
         // A tree holds one value for each key, so the first b must vanish from the text, and a
         // must come before the b that remains.
         out.BeginObject();
         out.Member("b", 1);
         out.Member("a", 1);
         out.Member("b", 2);
         out.EndObject();
       },
       {{"a", 1}, {"b", 2}}},
      {"empty containers and null",
       [](host::JsonTextWriter& out) {
         out.BeginObject();
         out.Key("list").BeginArray();
         out.BeginObject();
         out.EndObject();
         out.BeginArray();
         out.EndArray();
         out.Null();
         out.EndArray();
         out.Key("none").BeginObject();
         out.EndObject();
         out.EndObject();
       },
       {{"list", {json::object(), json::array(), nullptr}}, {"none", json::object()}}},
      {"numbers",
       [&](host::JsonTextWriter& out) {
         out.BeginArray();
         // The tree dumps NaN as null and keeps a decimal point on whole reals, as in 1.0 and
         // -0.0, so these must not come out as integers.
         for (const double number : {0.1, 1.0, -0.0, 1e21, 1e-7, 72.35, std::nan(""), 1.0 / 3}) out.Value(number);
         for (const double number : kWholeNumbers) out.Value(number);
         // The extremes of the integer types: the largest uint64_t does not fit a signed 64-bit
         // number, the smallest int64_t has no positive counterpart, and 4000000000 lies beyond
         // int32_t.
         out.Value(std::numeric_limits<uint64_t>::max());
         out.Value(std::numeric_limits<int64_t>::min());
         out.Value(int32_t{-7});
         out.Value(uint32_t{4000000000U});
         out.EndArray();
       },
       [&] {
         json list = {0.1, 1.0, -0.0, 1e21, 1e-7, 72.35, std::nan(""), 1.0 / 3};
         for (const double number : kWholeNumbers) list.push_back(number);
         for (const json& number : {json(std::numeric_limits<uint64_t>::max()),
                                    json(std::numeric_limits<int64_t>::min()), json(-7), json(4000000000U)}) {
           list.push_back(number);
         }
         return list;
       }()},
      {"strings that need escaping or replacing",
       [&](host::JsonTextWriter& out) {
         out.BeginArray();
         out.String("plain");
         out.String("quote \" backslash \\ slash /");
         // Control characters up to 0x1F are escaped, while 0x7F is written as it is because the
         // dump does not ask for ASCII only.
         out.String("tab\tnewline\nreturn\r\b\f control\x01\x1F delete\x7F");
         out.String("Zürich 東京");
         out.String(invalid_utf8);
         out.String("");
         for (const std::string& text : edges_of_utf8) out.String(text);
         out.EndArray();
       },
       [&] {
         json list = {"plain",
                      "quote \" backslash \\ slash /",
                      "tab\tnewline\nreturn\r\b\f control\x01\x1F delete\x7F",
                      "Zürich 東京",
                      invalid_utf8,
                      ""};
         for (const std::string& text : edges_of_utf8) list.push_back(text);
         return list;
       }()},
      {"trees within written text keep its indentation",
       [](host::JsonTextWriter& out) {
         out.BeginObject();
         out.Key("outer").BeginArray();
         out.BeginObject();
         // This tree starts three containers deep, so its own keys are expected at eight spaces,
         // not at the two that it would have if dumped alone. Its keys also change places, c
         // before d.
         out.Member("tree", json{{"d", {1, 2}}, {"c", json::object()}});
         out.Member("list", std::vector<std::string>{"x", "y"});
         out.Member("reals", std::vector<double>{0.5, 2.0});
         out.Member("none", std::vector<int32_t>{});
         out.EndObject();
         out.EndArray();
         out.EndObject();
       },
       {{"outer",
         {{{"tree", {{"d", {1, 2}}, {"c", json::object()}}},
           {"list", {"x", "y"}},
           {"reals", {0.5, 2.0}},
           {"none", json::array()}}}}}},
  };
  for (const Case& test : cases) {
    host::JsonTextWriter out;
    test.write(out);
    EXPECT_EQ(std::move(out).Finish(), AsTree(test.tree)) << test.name;
  }
}

class SavedTextTest : public HostTest {};

// Read back and written again as a tree, a saved document comes out byte for byte as it was saved.
TEST_F(SavedTextTest, ADocumentOfEveryKindIsSavedAsItsTreeIs) {
  CopyIn(Fixture("documents/Links"), "Links");
  host::Document& document = host::OpenDocument(CopyIn(Fixture("documents/every_kind.json"), "every_kind.json"));
  host::SaveDocument(document, File("saved.json"));
  const std::string saved = Read("saved.json");
  // Parsing and dumping sorts keys and drops repeated ones, so a saved text with either fault
  // would differ here.
  EXPECT_EQ(saved, AsTree(json::parse(saved)));
}

}  // namespace
}  // namespace test
