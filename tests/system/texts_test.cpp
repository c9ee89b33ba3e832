// Every text that the code asks for by its key is in the string tables, so that a user never sees a raw key.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "api/profile_command_ids.h"
#include "host/core/host_error.h"
#include "host/core/string_tables.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;

struct KeyUse {
  std::string key;
  std::string where;    // File and line.
  int parameters = -1;  // What a call that fills them in passes; -1: not known here.
};

// The values between the braces that start at `open`, counted at the top level.
int CountValues(const std::string& text, size_t open) {
  int depth = 0;
  int values = 0;
  bool empty = true;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '{' || c == '[') {
      if (depth++ > 0) empty = false;
    } else if (c == ')' || c == '}' || c == ']') {
      if (--depth == 0) return empty ? 0 : values + 1;
    } else if (c == ',' && depth == 1) {
      ++values;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      empty = false;
    }
  }
  return -1;
}

// Keys are written as string literals that begin with "k" and a capital; comments only mention them.
std::vector<KeyUse> KeysInSources(const fs::path& root) {
  const std::regex literal(R"re("(k[A-Z][A-Za-z0-9_]*)")re");
  const std::regex filled(R"re(^\s*,\s*\{)re");
  std::vector<KeyUse> uses;
  for (const char* folder : {"src", "host"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream whole;
      whole << in.rdbuf();
      const std::string text = whole.str();
      int line = 1;
      size_t counted_to = 0;
      for (auto found = std::sregex_iterator(text.begin(), text.end(), literal); found != std::sregex_iterator();
           ++found) {
        const size_t at = found->position();
        line += static_cast<int>(std::count(text.begin() + counted_to, text.begin() + at, '\n'));
        counted_to = at;
        const size_t line_start = text.rfind('\n', at) + 1;
        if (text.find("//", line_start) < at) continue;
        KeyUse use{(*found)[1], fs::relative(entry.path(), root).native() + ":" + std::to_string(line)};
        const size_t after = at + found->length();
        std::smatch values;
        constexpr std::string_view kCall = "Translated(";
        if (at >= kCall.size() && text.compare(at - kCall.size(), kCall.size(), kCall) == 0 &&
            std::regex_search(text.cbegin() + after, text.cend(), values, filled)) {
          use.parameters = CountValues(text, after + values.length() - 1);
        }
        uses.push_back(std::move(use));
      }
    }
  }
  return uses;
}

// The numbers of the parameters in a text: "^1 of ^2" holds 1 and 2.
std::set<int> ParametersOf(const WideString& text) {
  std::set<int> numbers;
  const std::string utf8 = text.Utf8();
  for (size_t at = utf8.find('^'); at != std::string::npos && at + 1 < utf8.size(); at = utf8.find('^', at + 1)) {
    if (std::isdigit(static_cast<unsigned char>(utf8[at + 1]))) numbers.insert(utf8[at + 1] - '0');
  }
  return numbers;
}

using TextsTest = HostTest;

TEST_F(TextsTest, EveryKeyInTheCodeHasATextWithTheParametersItIsGiven) {
  // The resources of the build are those of the source tree.
  const std::vector<KeyUse> uses = KeysInSources(fs::path(Built("resources").CanonicalPath()).parent_path());
  // The scan finds the rule texts, or it finds nothing at all.
  ASSERT_GT(uses.size(), 200U);
  std::vector<std::string> faults;
  for (const KeyUse& use : uses) {
    const WideString* text = TheHost().Strings().Find(WideString(use.key));
    if (!text) {
      faults.push_back(use.key + " has no text (" + use.where + ")");
      continue;
    }
    if (use.parameters < 0) continue;
    std::set<int> expected;
    for (int number = 1; number <= use.parameters; ++number) expected.insert(number);
    if (ParametersOf(*text) != expected) {
      faults.push_back(use.key + " is given " + std::to_string(use.parameters) + " values, but its text is \"" +
                       text->Utf8() + "\" (" + use.where + ")");
    }
  }
  EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_F(TextsTest, EveryErrorOfThePlugInAndTheHostHasAText) {
  const ErrorCode kCodes[] = {
      kFailure,
      kCancel,
      kFileNotFoundError,
      kScriptNotFoundError,
      kScriptMissingParameterError,
      kScriptInvalidParameterError,
      kScriptReadOnlyError,
      kScriptOutOfRangeError,
      kScriptUnavailableError,
      kScriptNotApplicableError,
      kSnippetRefusedError,
      kSnippetDamagedError,
      kSnippetTooDeepError,
      kUnknownRuleError,
      kRuleAlreadyInProfileError,
      kRuleNotInProfileError,
      kProfileNameTakenError,
      kProfileNameEmptyError,
      kProfileNameBracketsError,
      kDefaultProfileDeleteError,
      kProfileNotImportedError,
      kImportFromActiveDocumentError,
      kEmbeddedProfileNotCopiedError,
      kNoEmbeddedProfileError,
      kProfileRenameDefaultError,
      kResultsNotReadyError,
      kPreflightOffError,
      kDefaultProfileEmbedError,
      kDefaultProfileChangeError,
  };
  for (const ErrorCode code : kCodes) {
    SCOPED_TRACE(code);
    const std::string text = host::ErrorText(code);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, Translated("kUnknownErrorCode", {NumberText(code)}).Utf8());
  }
}

}  // namespace
}  // namespace test
