/*
 * Checks the host's string types at their edges: UTF-16 with unpaired surrogates, streaming, key
 * translation and the replacement of ^n parameters. Lengths and positions count code points, while
 * Utf16Units shows the stored units, so the tests compare both views. A round trip writes into one
 * MemoryStream, gives its bytes to a second and reads there with the same ReadWrite call, because
 * that one method serves both directions.
 */
#include "host/core/memory_stream.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using StringTest = HostTest;

// "a", a lone lead surrogate, "b", a pair (U+1F600) and a lone trail surrogate.
const std::u16string kUnits = {u'a', 0xD800, u'b', 0xD83D, 0xDE00, 0xDC00};

TEST_F(StringTest, LoneSurrogatesAreKeptAndCountAsOneCodePointEach) {
  VXString text{WideString(kUnits)};
  // Six units make five code points: only 0xD83D 0xDE00 joins into one, and the last 0xDC00 stays
  // alone because the unit before it is already the trail of that pair.
  EXPECT_EQ(text.WCharLength(), 5);
  const std::vector<UTF32TextChar> expected = {U'a', 0xD800, U'b', 0x1F600, 0xDC00};
  for (int32_t i = 0; i < text.WCharLength(); ++i) EXPECT_EQ(text.GetWChar(i), expected[i]) << i;
  EXPECT_EQ(text.Find(VXString::FromUtf8("b")), 2);

  // Index 4 counts code points and so falls behind the pair. Counted in units it would lie between
  // 0xD83D and 0xDE00 and tear them apart.
  text.InsertAt(4, VXString::FromUtf8("-"));
  text.EraseAt(0, 1);
  EXPECT_EQ(text.Utf16Units(), (std::u16string{0xD800, u'b', 0xD83D, 0xDE00, u'-', 0xDC00}));

  host::MemoryStream out;
  text.ReadWrite(out);
  host::MemoryStream in(out.TakeBytes());
  VXString read;
  read.ReadWrite(in);
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(read.Utf16Units(), text.Utf16Units());
  EXPECT_FALSE(read.MayTranslate());
}

// Characters appended in one go come out as if appended one by one: a lone surrogate stays one, a code point beyond
// Unicode becomes U+FFFD, and each is counted as one.
TEST_F(StringTest, CharactersAppendedTogetherComeOutAsAppendedOneByOne) {
  const std::u32string characters = {U'a', 0xE9, 0xD7FF, 0xD800, U'b', 0x1F600, 0x110000, 0xFFFF, 0xDC00, U'z'};
  WideString one_by_one(u"x");
  for (const UTF32TextChar character : characters) one_by_one.Append(character);
  // Both ends are included, so an empty first or second half is appended too.
  for (size_t split = 0; split <= characters.size(); ++split) {
    WideString together(u"x");
    together.Append(std::u32string_view(characters).substr(0, split));
    together.Append(std::u32string_view(characters).substr(split));
    EXPECT_EQ(together.Utf16Units(), one_by_one.Utf16Units()) << split;
    // The starting "x" and ten characters; at index 4, after x, a, 0xE9 and 0xD7FF, stands the
    // lone lead surrogate.
    EXPECT_EQ(together.CodePointCount(), 11) << split;
    EXPECT_EQ(together.CodePointAt(4), 0xD800U) << split;
  }
}

TEST_F(StringTest, StreamingKeepsKeysAndMarksAndDistrustsStoredLengths) {
  host::MemoryStream out;
  VXString("kUnknownErrorCode").ReadWrite(out);
  VXString("Cancel", VXString::kTranslateDuringCall).ReadWrite(out);
  host::MemoryStream in(out.TakeBytes());
  VXString key;
  VXString translated;
  key.ReadWrite(in);
  translated.ReadWrite(in);
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(key, VXString("kUnknownErrorCode"));
  EXPECT_TRUE(key.MayTranslate());
  EXPECT_FALSE(key.WasTranslated());
  EXPECT_TRUE(translated.WasTranslated());
  // Translate changes the string in place, so the checks of the untranslated key have to come
  // first.
  EXPECT_EQ(key.Translate(), VXString::FromUtf8("The operation failed with error ^1."));

  // A length of two thousand million units, with two bytes behind it.
  host::MemoryStream damaged(std::string("\xFF\xFF\xFF\x7F", 4) + "ab");
  // Starts with text, so that the null string below shows that the failed read cleared the old
  // value.
  VXString read = VXString::FromUtf8("before");
  read.ReadWrite(damaged);
  EXPECT_TRUE(damaged.Failed());
  EXPECT_TRUE(read.IsNull());
}

TEST_F(StringTest, TranslationReplacesKnownKeysOnlyAndAppendingNeverTranslates) {
  struct Case {
    VXString text;
    const char* expected;
    bool translated;
  };
  // Only a translatable string whose whole text is a known key is translated; one trailing space
  // prevents it. "Cancel" reads the same afterwards, so the flag is needed to tell that it was
  // found.
  const Case kCases[] = {
      {VXString("kUnknownErrorCode"), "The operation failed with error ^1.", true},
      {VXString("Cancel"), "Cancel", true},
      {VXString("No such key: is it kept?"), "No such key: is it kept?", false},
      {VXString("kUnknownErrorCode "), "kUnknownErrorCode ", false},
      {VXString::FromUtf8("kUnknownErrorCode"), "kUnknownErrorCode", false},
      {VXString("kUnknownErrorCode").SetTranslatable(false), "kUnknownErrorCode", false},
      {VXString("kUnknownErrorCode", VXString::kTranslateDuringCall), "The operation failed with error ^1.", true},
  };
  for (const Case& c : kCases) {
    VXString text = c.text;
    text.Translate();
    EXPECT_EQ(text, VXString::FromUtf8(c.expected)) << c.expected;
    EXPECT_EQ(text.WasTranslated(), c.translated) << c.expected;
  }

  VXString sentence = VXString::FromUtf8("Error: ");
  sentence.Append(VXString("kUnknownErrorCode")).Append("Cancel").Append(WideString("\r\n"));
  EXPECT_EQ(sentence, VXString::FromUtf8("Error: kUnknownErrorCodeCancel\r\n"));
}

TEST_F(StringTest, ParametersAreReplacedInOnePass) {
  struct Case {
    const char* text;
    // Each list's array lives as long as kCases because the list is initialized directly inside
    // the aggregate. A Case copied out of that scope would dangle.
    std::initializer_list<VXString> values;
    const char* expected;
  };
  const VXString marker = VXString::FromUtf8("^2");
  const VXString b = VXString::FromUtf8("b");
  // Inserted text is not searched again: a second pass would turn "^2 and b" into "b and b".
  // Numbers without a value stay, as does a caret with no digit after it.
  const Case kCases[] = {
      {"^1 and ^2", {marker, b}, "^2 and b"},
      {"^2^1^1", {VXString::FromUtf8("^1"), b}, "b^1^1"},
      {"^3 and ^0 stay", {marker, b}, "^3 and ^0 stay"},
      {"ends in ^", {b}, "ends in ^"},
      {"^^1", {b}, "^b"},
  };
  for (const Case& c : kCases) {
    VXString text = VXString::FromUtf8(c.text);
    StringUtils::ReplaceStringParameters(text, c.values);
    EXPECT_EQ(text, VXString::FromUtf8(c.expected)) << c.text;
  }

  VXString with_surrogate = VXString::FromUtf8("[^1]");
  StringUtils::ReplaceStringParameters(with_surrogate, {VXString(WideString(std::u16string{0xDC00}))});
  EXPECT_EQ(with_surrogate.Utf16Units(), (std::u16string{u'[', 0xDC00, u']'}));
  EXPECT_EQ(Translated("kUnknownErrorCode", {NumberText(int64_t{7})}),
            VXString::FromUtf8("The operation failed with error 7."));
}

}  // namespace
}  // namespace test
