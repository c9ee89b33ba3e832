// The spelling rule and the watch behind it: what the application's spelling checker found, as the document records
// it and as the settings switch it on, reaches the results within a second of the watch's next run.
#include <chrono>

#include "api/spell_state.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/text_views.h"
#include "host/core/idle_loop.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/spelling_views.h"
#include "host/layout/text_edits.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

using std::chrono::milliseconds;

// One story in one frame; `misspellings` lists what the checker found.
std::string Story(const std::string& text, const std::string& misspellings, const std::string& more = "") {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": ")" + text + R"(", "misspellings": [)" + misspellings +
         "]" + more + R"(}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 200]}]}]})";
}

// A story whose last word carries the condition "Draft", shown or hidden; the checker found that word misspelled.
std::string Conditional(const std::string& word, bool shown) {
  return R"({"settings": {"conditions": [{"name": "Draft", "visible": )" + std::string(shown ? "true" : "false") +
         R"(}]}, "stories": [{"text": "The cat )" + word + R"(", "runs": [{"length": 8}, {"length": )" +
         std::to_string(word.size() + 1) + R"(, "conditions": ["Draft"]}], "misspellings": [{"start": 8, "length": )" +
         std::to_string(word.size()) + "}]}]}";
}

const Lines kNotEnabled = {
    "Spelling", "  Problem: Spelling is not checked while you type, so misspelled words go unnoticed",
    "  Required: Spelling checked while typing, with misspelled words marked",
    "  Fix: Switch on checking spelling while typing and marking misspelled words in the preferences"};
const Lines kErrors = {"Spelling", "  Problem: The document holds misspelled words", "  Required: No misspelled words",
                       "  Fix: Check the spelling of the document and correct or accept each word marked"};

class SpellingTest : public RuleCheckTest {
 protected:
  // The rule's results once the watch has read the document.
  Lines Watched(host::Document& document) {
    TheHost().Idle().RunFor(milliseconds(1100));
    return Results(document);
  }
  void SetSpelling(bool checks_while_typing, bool marks_misspellings) {
    TheHost().GetSettings().checks_spelling_while_typing = checks_while_typing;
    TheHost().GetSettings().marks_misspellings = marks_misspellings;
  }
};

TEST_F(SpellingTest, TheDocumentIsReportedOnceTheWatchHasReadIt) {
  const struct {
    const char* what;
    bool checks_while_typing;
    bool marks_misspellings;
    std::string document;
    Lines lines;
  } cases[] = {
      {"misspelled", true, true, Story("Teh cat", R"({"start": 0, "length": 3})"), kErrors},
      {"two stories misspelled", true, true,
       R"({"stories": [{"text": "Fine", "misspellings": [{"start": 0, "length": 4}]},
                       {"text": "Teh cat", "misspellings": [{"start": 0, "length": 3}]}]})",
       kErrors},
      {"spelled right", true, true, Story("The cat", ""), {}},
      {"misspelled only in hidden text",
       true,
       true,
       Story(R"(The cat\uFFFC)", R"({"start": 9, "length": 3})",
             R"(, "hidden": [{"uid": 330, "at": 7, "text": "teh"}])"),
       {}},
      {"misspelled only in text that a hidden condition hides", true, true, Conditional("Teh", false), {}},
      {"misspelled in text that a shown condition shows", true, true, Conditional("Teh", true), kErrors},
      {"not checked while typing", false, true, Story("Teh cat", R"({"start": 0, "length": 3})"), kNotEnabled},
      {"misspellings not marked", true, false, Story("The cat", ""), kNotEnabled},
  };
  for (const auto& [what, checks_while_typing, marks_misspellings, document, lines] : cases) {
    SCOPED_TRACE(what);
    SetSpelling(checks_while_typing, marks_misspellings);
    host::Document& open = Open(document, "CRVL_SpellCheck");
    EXPECT_EQ(Watched(open), lines);
    host::CloseDocument(open);
  }
}

// A document opens unread, so a check that ends before the watch's next run shows no spelling result.
TEST_F(SpellingTest, TheStateStartsUnreadAndARefreshRequestIsServedOnce) {
  host::Document& document = Open(Story("Teh cat", R"({"start": 0, "length": 3})"), "CRVL_SpellCheck");
  const auto state = Query<IPreflightSpellState>(QueryRoot<IHostDocument>(&document));
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->IsValid() || state->IsSpellingEnabled() || state->HasSpellingErrors() ||
               state->IsRefreshRequested());
  EXPECT_EQ(Watched(document), kErrors);
  EXPECT_TRUE(state->IsValid() && state->IsSpellingEnabled() && state->HasSpellingErrors());
  state->SetRefreshRequested(true);
  EXPECT_EQ(Watched(document), kErrors);
  EXPECT_FALSE(state->IsRefreshRequested());
  host::CloseDocument(document);
}

TEST_F(SpellingTest, SwitchingSpellingAndCorrectingTheLastMisspellingAreReportedAtTheNextRun) {
  host::Document& document = Open(Story("Teh cat sat", R"({"start": 0, "length": 3})"), "CRVL_SpellCheck");
  EXPECT_EQ(Watched(document), kErrors);
  SetSpelling(false, true);
  EXPECT_EQ(Watched(document), kNotEnabled);
  SetSpelling(true, true);
  EXPECT_EQ(Watched(document), kErrors);
  host::DeleteText(document, UID(200), 0, 4);
  EXPECT_EQ(document.Model().store.Find<host::StoryModel>(UID(200))->misspellings.size(), 0U);
  EXPECT_EQ(Watched(document), Lines{});
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_EQ(Watched(document), kErrors);
  host::CloseDocument(document);
}

// What the user types is unchecked until the checker reads it, after a pause; unchecked text alone is no misspelling,
// and undo and redo bring back the text as it was checked.
TEST_F(SpellingTest, TypedTextIsUncheckedUntilTheCheckerHasReadIt) {
  host::Document& document = Open(Story("The cat sat", R"({"start": 4, "length": 3})"), "CRVL_SpellCheck");
  EXPECT_EQ(Watched(document), kErrors);
  const auto marks = [&] {
    const auto strand = host::QuerySpellingStrand(document, UID(200), ISpellingMarks::kIID).DownCast<ISpellingMarks>();
    std::vector<std::string> stretches;
    int32_t start = 0;
    int32_t length = 0;
    for (int32_t at = 0;; at = start + length) {
      const int32_t state = strand->MarkAt(at, start, length);
      if (length <= 0) return stretches;
      stretches.push_back(std::to_string(state) + "@" + std::to_string(start) + "+" + std::to_string(length));
    }
  };
  host::InsertText(document, UID(200), 4, U"black ");
  host::InsertText(document, UID(200), 6, U"u");
  EXPECT_EQ(marks(), (Lines{"0@0+4", "-1@4+7", "2@11+3", "0@14+5"}));
  host::DeleteText(document, UID(200), 13, 5);
  EXPECT_EQ(marks(), (Lines{"0@0+4", "-1@4+7", "2@11+2", "0@13+1"}));
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_EQ(Watched(document), kErrors);
  EXPECT_EQ(marks(), (Lines{"0@0+4", "-1@4+7", "2@11+3", "0@14+5"}));
  TheHost().Idle().RunFor(milliseconds(2000));
  EXPECT_EQ(marks(), (Lines{"0@0+11", "2@11+3", "0@14+5"}));
  host::DeleteText(document, UID(200), 0, 14);
  EXPECT_EQ(Watched(document), Lines{});
  host::InsertText(document, UID(200), 0, U"Teh ");
  EXPECT_EQ(marks(), (Lines{"-1@0+4", "0@4+5"}));
  EXPECT_EQ(Watched(document), Lines{}) << "unchecked text alone is no misspelling";
  // Text that undo or redo brings back as it was typed is read again.
  ASSERT_TRUE(TheHost().History().Undo());
  TheHost().Idle().RunFor(milliseconds(2000));
  ASSERT_TRUE(TheHost().History().Redo());
  EXPECT_EQ(marks(), (Lines{"-1@0+4", "0@4+5"}));
  TheHost().Idle().RunFor(milliseconds(2000));
  EXPECT_EQ(marks(), (Lines{"0@0+9"}));
  host::CloseDocument(document);
}

TEST_F(SpellingTest, TheRuleHasNoParameters) {
  EXPECT_EQ(Validate("CRVL_SpellCheck", "anything", ScriptData(true)), kSuccess);
}

}  // namespace
}  // namespace test
