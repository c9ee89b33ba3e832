// What comes from outside (a document, the preflight data stored in one, a profile file, a book) may be damaged in any
// way. Opening and checking it ends in an error or in results, never in a crash or a hang: each seed mutates a good
// file once, and the sanitizers watch the rest.
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/results.h"
#include "host/api/session.h"
#include "host/cli/results_text.h"
#include "host/core/host_error.h"
#include "host/core/idle_loop.h"
#include "host/layout/books.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using nlohmann::json;

// Each case has this long on the wall clock before it counts as a hang, which ends the program with its name.
constexpr auto kCaseLimit = std::chrono::seconds(60);

// Aborts the program when a case outlives its limit; gtest cannot stop a test that loops.
class Watchdog {
 public:
  explicit Watchdog(std::string name) : name_(std::move(name)), thread_([this] { Watch(); }) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    if (woken_.wait_for(lock, kCaseLimit, [this] { return done_; })) return;
    std::cerr << name_ << " did not finish in time\n";
    std::abort();
  }

  std::string name_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  std::thread thread_;
};

// The draws of one seed, taken modulo so that a seed means the same mutation with every standard library.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  size_t Below(size_t n) { return n == 0 ? 0 : engine_() % n; }

 private:
  std::mt19937 engine_;
};

// Values of every type and the edges of their ranges, for a value that the file gives.
json Strange(Dice& dice) {
  static const json kValues[] = {
      nullptr,
      true,
      false,
      0,
      -1,
      1,
      2147483647,
      -2147483648,
      4294967296LL,
      9007199254740993LL,
      1e308,
      -1e308,
      0.5,
      1e-300,
      "",
      "../../outside/photo.jpg",
      std::string(5000, 'x'),
      "\xF0\x9F\x98\x80\uFFFC\r",
      json::array(),
      json::object(),
      json::array({1, 2, 3}),
      json::array({json::object()}),
      json::object({{"uid", 3}}),
  };
  return kValues[dice.Below(std::size(kValues))];
}

// A node of the tree, by the path of keys and indexes to it.
std::vector<json*> Nodes(json& root) {
  std::vector<json*> nodes;
  std::function<void(json&)> walk = [&](json& node) {
    nodes.push_back(&node);
    if (node.is_structured()) {
      for (json& child : node) walk(child);
    }
  };
  walk(root);
  return nodes;
}

// One change of the structure or of a value somewhere in the tree, or of the file's bytes.
std::string Mutate(const std::string& text, Dice& dice) {
  json root = json::parse(text);
  std::vector<json*> nodes = Nodes(root);
  json& node = *nodes[dice.Below(nodes.size())];
  switch (dice.Below(8)) {
    case 0:
    case 1: node = Strange(dice); break;
    case 2:
      // A member or element taken away.
      if (node.is_object() && !node.empty()) {
        auto member = node.begin();
        std::advance(member, static_cast<std::ptrdiff_t>(dice.Below(node.size())));
        node.erase(member);
      } else if (node.is_array() && !node.empty()) {
        node.erase(dice.Below(node.size()));
      } else {
        node = Strange(dice);
      }
      break;
    case 3:
      // An element twice, with its UIDs: the file then gives two objects one UID.
      if (node.is_array() && !node.empty()) {
        node.push_back(node[dice.Below(node.size())]);
      } else if (node.is_object()) {
        node["unexpected"] = Strange(dice);
      }
      break;
    case 4:
      // A number moved a little, or far: a UID that points elsewhere, a length past the end.
      if (node.is_number()) {
        const int64_t moved[] = {1, -1, 7, 1000, -100000};
        node = node.get<double>() + static_cast<double>(moved[dice.Below(std::size(moved))]);
      } else {
        node = Strange(dice);
      }
      break;
    case 5:
      // Two elements of a list exchanged.
      if (node.is_array() && node.size() > 1) {
        std::swap(node[dice.Below(node.size())], node[dice.Below(node.size())]);
      } else {
        node = Strange(dice);
      }
      break;
    case 6: {
      // A subtree copied over another: a structure where another is expected, nested objects that refer round.
      node = *nodes[dice.Below(nodes.size())];
      break;
    }
    default: {
      // The bytes themselves: cut off, or one changed.
      std::string bytes = root.dump();
      const size_t at = dice.Below(bytes.size());
      if (dice.Below(2) == 0) {
        bytes.resize(at);
      } else {
        bytes[at] = static_cast<char>(dice.Below(256));
      }
      return bytes;
    }
  }
  return root.dump();
}

// The stored data: base64 changed where it decodes to something, cut short, or given another version.
std::string MutateStoredData(const std::string& text, Dice& dice) {
  json root = json::parse(text);
  json& data = root["plugInData"];
  std::string bytes = data["bytes"].get<std::string>();
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  switch (dice.Below(5)) {
    case 0:
    case 1:
      for (size_t changes = dice.Below(4) + 1; changes > 0 && bytes.size() > 2; --changes) {
        bytes[dice.Below(bytes.size() - 2)] = kAlphabet[dice.Below(64)];
      }
      break;
    case 2: bytes.resize(bytes.size() / 4 * dice.Below(4) / 4 * 4); break;
    case 3: bytes += bytes.substr(0, bytes.size() / 4 * 4); break;
    default: data["version"] = json::array({static_cast<int>(dice.Below(12)), static_cast<int>(dice.Below(20))}); break;
  }
  data["bytes"] = bytes;
  return root.dump();
}

// A profile file: an attribute given a strange value, a line dropped or doubled, the bytes cut off or one changed.
std::string MutateProfile(const std::string& text, Dice& dice) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::string& line = lines[dice.Below(lines.size())];
  switch (dice.Below(5)) {
    case 0: {
      const size_t quote = line.find("=\"");
      const size_t close = quote == std::string::npos ? quote : line.find('"', quote + 2);
      static const char* const kValues[] = {"", "-1", "2147483648", "1e999", "state_none", "&amp;&lt;", "\xC3("};
      if (close != std::string::npos)
        line.replace(quote + 2, close - quote - 2, kValues[dice.Below(std::size(kValues))]);
      break;
    }
    case 1: line.clear(); break;
    case 2: line += "\n" + lines[dice.Below(lines.size())]; break;
    default: {
      std::string bytes;
      for (const std::string& each : lines) bytes += each + "\n";
      const size_t at = dice.Below(bytes.size());
      if (dice.Below(2) == 0) {
        bytes.resize(at);
      } else {
        bytes[at] = static_cast<char>(dice.Below(256));
      }
      return bytes;
    }
  }
  std::string bytes;
  for (const std::string& each : lines) bytes += each + "\n";
  return bytes;
}

class OutsideInputTest : public HostTest {
 protected:
  // Opens the file and lets live preflight finish. False when it was refused; a refusal must say why in a
  // sentence that names the file.
  bool OpenAndCheck(const TRFile& file) {
    host::Document* document = nullptr;
    try {
      document = &host::OpenDocument(file);
    } catch (const host::HostError& error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(file.Path()));
      return false;
    }
    const bool complete = Settle(*document, std::chrono::seconds(120));
    EXPECT_TRUE(complete);
    const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(document);
    if (const auto tree = complete && process ? process->GatherResults() : nullptr) cli::PrintResults(*tree);
    host::CloseDocument(*document);
    return true;
  }

  // Imports the profile file and checks the brochure against it. False when it was refused.
  bool ImportAndCheck(const TRFile& file) {
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    UID imported = kInvalidUID;
    if (facade->ImportProfile(file, &imported, false) != kSuccess || imported == kInvalidUID) return false;
    IDataBase* workspace = GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
    EXPECT_EQ(facade->SetWorkingProfile(nullptr, UIDRef(workspace, imported)), kSuccess);
    EXPECT_TRUE(OpenAndCheck(File("brochure.json")));
    return true;
  }

  // Opens the book and closes it again. False when it was refused.
  static bool OpenBook(const TRFile& file) {
    try {
      host::CloseBook(host::OpenBook(file));
    } catch (const host::HostError& error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(file.Path()));
      return false;
    }
    return true;
  }

  // A document whose preflight data holds an embedded profile with every rule, and options of its own.
  std::string DocumentWithStoredData() {
    host::Document& document = host::OpenDocument(CopyIn(Example("brochure.json"), "to store.json"));
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    UID created;
    EXPECT_EQ(facade->CreateProfile(VXString::FromUtf8("Stored"), VXString(), true, &created), kSuccess);
    IDataBase* workspace = GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
    UID embedded;
    EXPECT_EQ(facade->EmbedProfile(&document, UIDRef(workspace, created), &embedded), kSuccess);
    const VXString range = VXString::FromUtf8("1-2");
    EXPECT_EQ(facade->SetPageScope(&document, PageScope::kPageRange, &range), kSuccess);
    const TRFile saved = File("stored.json");
    host::SaveDocument(document, saved);
    host::CloseDocument(document);
    return Read("stored.json");
  }
};

TEST_F(OutsideInputTest, DamagedFilesAreRefusedOrChecked) {
  CopyIn(Example("Links"), "Links");
  CopyIn(Fixture("documents/Links"), "Links");
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Fixture("documents/every_kind.json"), "every_kind.json");
  const auto check = [this](const TRFile& file) { return OpenAndCheck(file); };
  const struct {
    const char* name;
    std::string text;
    std::string (*mutate)(const std::string&, Dice&);
    std::function<bool(const TRFile&)> open;
    uint32_t seeds;
  } kInputs[] = {
      {"brochure", Read("brochure.json"), Mutate, check, 40},
      {"every kind", Read("every_kind.json"), Mutate, check, 60},
      {"stored data", DocumentWithStoredData(), MutateStoredData, check, 30},
      {"profile", Read(CopyIn(Example("strict.pfprofile"), "strict.pfprofile").Path()), MutateProfile,
       [this](const TRFile& file) { return ImportAndCheck(file); }, 30},
      {"book", Read(CopyIn(Example("book.json"), "book.json").Path()), Mutate, OpenBook, 30},
  };
  std::map<std::string, std::pair<int, int>> outcomes;  // Opened, refused.
  for (const auto& [name, text, mutate, open, seeds] : kInputs) {
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
      const std::string label = std::string(name) + ", seed " + std::to_string(seed);
      SCOPED_TRACE(label);
      Dice dice(seed);
      const TRFile file =
          Write("mutated " + std::to_string(seed) + (name == std::string("profile") ? ".pfprofile" : ".json"),
                mutate(text, dice));
      const Watchdog watchdog(label);
      try {
        auto& [opened, refused] = outcomes[name];
        (open(file) ? opened : refused)++;
      } catch (const std::exception& error) {
        ADD_FAILURE() << "escaped: " << error.what();
      }
    }
  }
  // The mutations reach past the parsers: some files still open, and some are refused.
  for (const auto& [name, outcome] : outcomes) {
    SCOPED_TRACE(name);
    EXPECT_GT(outcome.first, 0);
    EXPECT_GT(outcome.second, 0);
  }
}

}  // namespace
}  // namespace test
