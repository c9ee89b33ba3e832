// Every number that names an interface, class, implementation or another typed identifier is written once, in an
// identifier header, and used by its name everywhere else. A number written where an identifier is built is a second
// spelling of a name that the other side of the plug-in boundary cannot see, and drifts from it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

#include "host/core/host.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// The folders of the source tree that hold code.
constexpr const char* kCodeFolders[] = {"src", "host", "tests", "bench"};

// A UID numbers an object within its database, as a document file gives it; it is data, not an agreed number.
constexpr const char* kDataIdentifiers[] = {"UID"};

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The code with comments, string literals and character literals blanked out; lines stay where they were.
std::string CodeOnly(const std::string& text) {
  std::string code = text;
  const auto blank = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < code.size(); ++i) {
      if (code[i] != '\n') code[i] = ' ';
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "//") == 0) {
      const size_t end = std::min(text.find('\n', i), text.size());
      blank(i, end);
      i = end;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = std::min(text.find("*/", i + 2), text.size() - 2) + 2;
      blank(i, end);
      i = end;
    } else if (text[i] == '"' && i > 0 && text[i - 1] == 'R') {
      const size_t open = text.find('(', i);
      const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
      const size_t end = std::min(text.find(close, open), text.size()) + close.size();
      blank(i + 1, end - 1);
      i = end;
    } else if (text[i] == '"' ||
               (text[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      // A quote after a digit separates the digits of a number.
      const char quote = text[i];
      size_t end = i + 1;
      while (end < text.size() && text[end] != quote && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
      blank(i + 1, end);
      i = end + 1;
    } else {
      ++i;
    }
  }
  return code;
}

// Whether the argument list that opens at `open` holds a number that goes into the identifier: a literal at its top
// level, in parentheses or braces that only group, or in a cast. One in the arguments of a call does not.
bool PassesANumber(const std::string& code, size_t open) {
  std::vector<bool> carries{true};  // For each open bracket: whether what it holds goes into the identifier.
  for (size_t i = open + 1; i < code.size() && !carries.empty(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '{' || c == '[') {
      size_t before = i;
      while (before > open && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
      size_t word = before;
      while (word > open + 1 && IsWordCharacter(code[word - 1])) --word;
      const std::string callee = code.substr(word, before - word);
      static const std::regex kIntegerType(R"(u?int\d+_t|unsigned|int|long|short|size_t)");
      const bool cast = code[before - 1] == '>' || std::regex_match(callee, kIntegerType);
      carries.push_back(carries.back() && c != '[' && (callee.empty() || cast));
    } else if (c == ')' || c == '}' || c == ']') {
      carries.pop_back();
    } else if (std::isdigit(static_cast<unsigned char>(c)) && !IsWordCharacter(code[i - 1]) && code[i - 1] != '.' &&
               carries.back()) {
      return true;
    }
  }
  return false;
}

// The names that the source tree gives its typed identifiers, data identifiers left out.
std::set<std::string> TypedIdentifiers(const std::vector<std::string>& codes) {
  std::set<std::string> names{"IDType"};
  const std::regex declared(R"(using\s+(\w+)\s*=\s*IDType\s*<)");
  for (const std::string& code : codes) {
    for (auto found = std::sregex_iterator(code.begin(), code.end(), declared); found != std::sregex_iterator();
         ++found) {
      names.insert((*found)[1]);
    }
  }
  for (const char* data : kDataIdentifiers) names.erase(data);
  return names;
}

// Whether the name at `at` is the type of a `static_cast`.
bool IsCastTarget(const std::string& code, size_t at) {
  size_t before = at;
  while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
  if (before == 0 || code[before - 1] != '<') return false;
  --before;
  while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
  constexpr std::string_view kCast = "static_cast";
  return before >= kCast.size() && code.compare(before - kCast.size(), kCast.size(), kCast) == 0;
}

// The lines of the code that build one of the identifiers from a number: `ClassID(6980)`, `VXIID{65541}`, a constant
// `ClassID kOwn{6980}`, `static_cast<ClassID>(6980)`, or any of those with the number in an expression or a cast.
std::vector<int> LinesBuildingFromNumbers(const std::string& code, const std::set<std::string>& identifiers) {
  // What may stand between the name and the bracket: template arguments, and the name of a constant; or, for the
  // type of a cast, the end of its angle brackets.
  static const std::regex kUpToBracket(R"(\s*(?:<[^<>;]*>)?\s*(?:\w+\s*)?[({])");
  static const std::regex kUpToCastBracket(R"(\s*>\s*\()");
  std::set<size_t> opens;
  for (const std::string& name : identifiers) {
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + name.size())) {
      if (at > 0 && (IsWordCharacter(code[at - 1]) || code[at - 1] == ':')) continue;
      std::smatch rest;
      const auto after = code.cbegin() + static_cast<std::ptrdiff_t>(at + name.size());
      if (!std::regex_search(after, code.cend(), rest, kUpToBracket, std::regex_constants::match_continuous) &&
          !(IsCastTarget(code, at) &&
            std::regex_search(after, code.cend(), rest, kUpToCastBracket, std::regex_constants::match_continuous))) {
        continue;
      }
      if (IsWordCharacter(rest.str().front())) continue;  // Part of a longer name.
      opens.insert(at + name.size() + rest.length() - 1);
    }
  }
  std::vector<int> lines;
  for (const size_t open : opens) {
    if (!PassesANumber(code, open)) continue;
    const int line =
        1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(open), '\n'));
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  }
  return lines;
}

// The headers whose purpose is to name numbers: the interfaces of the host and the plug-in, and the `*_ids.h` files.
bool IsIdentifierHeader(const fs::path& relative) {
  const std::string path = relative.generic_string();
  return relative.extension() == ".h" &&
         (path.starts_with("host/api/") || path.starts_with("src/api/") || path.ends_with("_ids.h"));
}

std::vector<std::string> Offences(const fs::path& root) {
  std::vector<fs::path> files;
  for (const char* folder : kCodeFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path extension = entry.path().extension();
      if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> codes;
  for (const fs::path& file : files) codes.push_back(CodeOnly(Read(file)));
  const std::set<std::string> identifiers = TypedIdentifiers(codes);
  std::vector<std::string> offences;
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path relative = fs::relative(files[i], root);
    if (IsIdentifierHeader(relative)) continue;
    for (const int line : LinesBuildingFromNumbers(codes[i], identifiers)) {
      offences.push_back(relative.generic_string() + ":" + std::to_string(line));
    }
  }
  return offences;
}

const std::set<std::string> kSomeIdentifiers{"ClassID", "VXIID", "ImplementationID", "IDType"};

struct Snippet {
  const char* code;
  bool builds_from_a_number;
};

// What the scan takes for a number, and what it leaves alone.
const Snippet kSnippets[] = {
    {"{kWholeObject, ClassID(6980), Paint::kFill},", true},
    {"const ClassID fill = ClassID{6980};", true},
    {"constexpr VXIID kBookProtocols[] = {kBookContentsProtocol, VXIID{65541}};", true},
    {"constexpr ImplementationID kOwnImpl{80400};", true},
    {"static constexpr VXIID kIID(562);", true},
    {"ClassID(kFirstAttribute.value + 1)", true},
    {"ClassID((6980))", true},
    {"ClassID(static_cast<uint32_t>(6980))", true},
    {"ClassID(uint32_t{0x1B44})", true},
    {"return IDType<Tag>(6'980);", true},
    {"const ClassID fill = static_cast<ClassID>(6980);", true},
    {"static_cast < VXIID > ((65541))", true},
    {"{kWholeObject, kOverprintFillAttribute, Paint::kFill},", false},
    {"constexpr auto kOwnClass = ClassID::Named(\"own class 6980\");", false},
    {"const auto method = ScriptID(static_cast<uint32_t>(lua_tointeger(state, lua_upvalueindex(1))));", false},
    {"ClassID(attribute_numbers[2])", false},
    {"ClassID AttributeAt(int32_t position) const;", false},
    {"VXIID iid{};", false},
    {"N4Vector<ClassID>{kOTDocument}", false},
    {"// ClassID(6980) is the fill overprint.", false},
    {"/* VXIID{65541}\n */ int x = 0;", false},
    {"Write(R\"({\"class\": \"ClassID(6980)\"})\");", false},
    {"const char* text = \"VXIID{65541}\";", false},
    {"HolderClassID(6980)", false},
    {"static_cast<ClassID>(number)", false},
    {"static_cast<uint32_t>(ClassID{}.value + 1)", false},
};

TEST(IdentifiersTest, TheScanTellsANumberBuiltIntoAnIdentifierFromANameAComputationOrAComment) {
  for (const Snippet& snippet : kSnippets) {
    const bool found = !LinesBuildingFromNumbers(CodeOnly(snippet.code), kSomeIdentifiers).empty();
    EXPECT_EQ(found, snippet.builds_from_a_number) << snippet.code;
  }
  EXPECT_EQ(
      LinesBuildingFromNumbers(CodeOnly("// comment\nint a = 0;\n\nx = {ClassID(1), VXIID{2}};\n"), kSomeIdentifiers),
      std::vector<int>{4});
}

TEST(IdentifiersTest, NoTypedIdentifierIsABareNumberOutsideTheIdentifierHeaders) {
  // The resources of the build are those of the source tree.
  const fs::path root = fs::canonical(host::HostOptions::BesideProgram().resources.Path()).parent_path();
  std::vector<std::string> codes;
  for (const char* header : {"host/api/ids.h", "host/api/commands.h", "host/api/script_data.h"}) {
    codes.push_back(CodeOnly(Read(root / header)));
  }
  // The scan knows the identifiers that the host declares, or it would find nothing.
  EXPECT_THAT(TypedIdentifiers(codes),
              testing::IsSupersetOf({"VXIID", "ClassID", "ImplementationID", "ServiceID", "ObjectTypeID", "PluginID",
                                     "InvalHandlerID", "ScriptID"}));
  const std::vector<std::string> offences = Offences(root);
  EXPECT_THAT(offences, testing::IsEmpty()) << "Name these numbers in an identifier header (an api/ header or a "
                                               "*_ids.h file) and use the names.";
}

// An identifier header that gives a number a second name of the same kind, written out again: two names that callers
// must keep alike by hand. One is defined as the other instead.
TEST(IdentifiersTest, NoNumberIsNamedTwiceAsOneKindOfIdentifier) {
  const fs::path root = fs::canonical(host::HostOptions::BesideProgram().resources.Path()).parent_path();
  static const std::regex kNamed(R"((\w+)\s+(\w+)\s*[{(]\s*((?:0x)?[0-9A-Fa-f']+)u?\s*[})]\s*;)");
  std::map<std::pair<std::string, unsigned long long>, std::vector<std::string>> names;
  for (const char* folder : kCodeFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path relative = fs::relative(entry.path(), root);
      if (!entry.is_regular_file() || !IsIdentifierHeader(relative)) continue;
      const std::string code = CodeOnly(Read(entry.path()));
      for (auto match = std::sregex_iterator(code.begin(), code.end(), kNamed); match != std::sregex_iterator();
           ++match) {
        std::string digits = (*match)[3].str();
        std::erase(digits, '\'');
        const std::string type = (*match)[1].str();
        if (type == "return" || !std::isupper(static_cast<unsigned char>(type.front()))) continue;
        const unsigned long long value = std::stoull(digits, nullptr, 0);
        names[{type, value}].push_back(relative.generic_string() + ": " + (*match)[2].str());
      }
    }
  }
  std::vector<std::string> twice;
  for (const auto& [number, named] : names) {
    if (named.size() > 1)
      twice.push_back(number.first + " " + std::to_string(number.second) + ": " + named[0] + ", " + named[1]);
  }
  EXPECT_THAT(twice, testing::IsEmpty());
}

}  // namespace
}  // namespace test
