// Text laid out as the application lays it, as `preflight check` sees it: tables in the cells of tables, and
// paragraphs that span or split the columns of their frame.
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;

class CheckedLayoutTest : public FolderTest {
 protected:
  ProgramResult Check(const std::string& document) {
    Write("doc.json", document);
    return RunProgram({"check", "doc.json"});
  }
};

// Tables nested `levels` deep, each of one cell that says "Level N " before the next table's anchor. The innermost
// cell, in a row of fixed height, starts with an image whose file is missing and has a second paragraph that does
// not fit. The frames are given as JSON.
std::string NestedTables(int levels, const std::string& frames, const std::string& items) {
  constexpr int kMainLength = 2;    // The anchor of the outermost table and the closing character.
  constexpr int kLevelLength = 10;  // "Level N ", the next table's anchor and the closing character.
  std::string tables;
  for (int level = 0; level < levels; ++level) {
    const int at = level == 0 ? 0 : kMainLength + (level - 1) * kLevelLength + 8;
    const bool innermost = level + 1 == levels;
    const std::string uid = std::to_string(300 + 10 * level);
    const std::string text = innermost ? R"(\ufffc\rHidden)" : "Level " + std::to_string(level) + R"( \ufffc)";
    tables += std::string(level == 0 ? "" : ", ") + R"({"uid": )" + uid + R"(, "at": )" + std::to_string(at) +
              R"(, "rows": 1, "columns": 1, )" + (innermost ? R"("rowHeight": 20, )" : "") + R"("cells": [{"uid": )" +
              uid + R"(1, "row": 0, "column": 0, "text": ")" + text + R"("}]})";
  }
  const int image_at = kMainLength + (levels - 1) * kLevelLength;
  return R"({"stories": [{"uid": 200, "frames": )" + frames + R"(, "text": "\ufffc", "tables": [)" + tables +
         R"(], "inlines": [{"uid": 240, "at": )" + std::to_string(image_at) +
         R"(, "item": {"kind": "graphicFrame", "uid": 241, "bounds": [0, 0, 10, 10], "items": [{"kind": "image",
           "uid": 242, "bounds": [0, 0, 10, 10], "link": {"path": "Links/absent.tif"}}]}}]}],
    "spreads": [{"pages": [{}], "items": [)" +
         items + "]}]}";
}

TEST_F(CheckedLayoutTest, WhatStandsInATableInATableCellIsChecked) {
  const std::string one_frame = R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 200]})";
  // The first frame is too short for the outer row, which is laid out again in the second.
  const std::string two_frames = R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 5]},
                                    {"kind": "textFrame", "uid": 11, "bounds": [0, 10, 200, 210]})";
  const struct {
    const char* what;
    std::string document;
  } kCases[] = {
      {"a table in a cell", NestedTables(2, "[10]", one_frame)},
      {"three tables deep", NestedTables(3, "[10]", one_frame)},
      {"a row that moves on to the next frame", NestedTables(2, "[10, 11]", two_frames)},
  };
  for (const auto& [what, document] : kCases) {
    SCOPED_TRACE(what);
    const ProgramResult result = Check(document);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_THAT(result.out, HasSubstr("  Missing links [CRVL_MissingModifiedGraphics]: 1\n"
                                      "    absent.tif on page 1\n"));
    EXPECT_THAT(result.out, HasSubstr("  Overset text [CRVL_OversetText]: 1\n"
                                      "    Table cell on page 1\n"
                                      "      Problem: 6 characters of text do not fit and will not print\n"));
    EXPECT_THAT(result.out, HasSubstr("\n2 problems found.\n"));
  }
}

// A table in a cell takes the room of its rows: in a row of fixed height, a table of two lines after one line of text
// does not fit, and it is overset with the text after it.
TEST_F(CheckedLayoutTest, ATableInACellTakesRoomInItsRow) {
  const ProgramResult result = Check(R"({"stories": [{"uid": 200, "frames": [10], "text": "\ufffc", "tables": [
      {"uid": 300, "at": 0, "rows": 1, "columns": 1, "rowHeight": 40, "cells": [
        {"uid": 301, "row": 0, "column": 0, "text": "Above\r\ufffc\rBelow"}]},
      {"uid": 310, "at": 8, "rows": 1, "columns": 1, "cells": [{"uid": 311, "row": 0, "column": 0, "text": "x\ry"}]}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 200]}]}]})");
  EXPECT_EQ(result.status, 1) << result.err;
  // The table and the paragraph after it: its anchor, the closing character before "Below", and "Below".
  EXPECT_THAT(result.out, HasSubstr("  Overset text [CRVL_OversetText]: 1\n"
                                    "    Table cell on page 1\n"
                                    "      Problem: 7 characters of text do not fit and will not print\n"));
}

// A spanning heading and a split paragraph between plain paragraphs, in a frame of two columns: each is laid out in
// an area of its own, which is all that is reported, with the fix for its own setting.
TEST_F(CheckedLayoutTest, OnlyAParagraphThatSpansOrSplitsColumnsIsReportedWithItsOwnFix) {
  CopyIn(Example("strict.pfprofile"), "strict.pfprofile");
  Write("doc.json", R"({"stories": [{"uid": 200, "frames": [10], "text": "Intro\rHeading\rSplit\rBody",
      "runs": [{"length": 6}, {"length": 8, "columnSetting": 1}, {"length": 6, "columnSetting": 2}, {"length": 5}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "columns": 2, "bounds": [0, 0, 300, 200]}]}]})");
  const ProgramResult result = RunProgram({"check", "doc.json", "--profile", "strict.pfprofile"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.out,
              HasSubstr("  Paragraphs that span or split columns [CRVL_SpanColumns]: 2\n"
                        "    \u201CHeading \u201D (8 characters) on page 1\n"
                        "      Problem: The paragraph spans or splits the columns of its frame\n"
                        "      Fix: Give the spanning paragraph a frame of its own, or set it in a single column\n"
                        "    \u201CSplit \u201D (6 characters) on page 1\n"
                        "      Problem: The paragraph spans or splits the columns of its frame\n"
                        "      Fix: Give the split paragraph a frame of its own, or set it in the frame's columns\n"));
}

// A heading that spans the columns takes its depth from each of them, and the text after it goes on below it; one
// that splits its column takes room in that column alone.
TEST_F(CheckedLayoutTest, TheTextAfterAParagraphThatSpansColumnsGoesOnBelowIt) {
  // Five one-line paragraphs after the heading; each column has room for three lines.
  const auto frame = [](int setting, int columns) {
    return R"({"stories": [{"uid": 200, "frames": [10], "text": "Heading\rA\rB\rC\rD\rE",
        "runs": [{"length": 8, "columnSetting": )" +
           std::to_string(setting) + R"(}, {"length": 10}]}],
      "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "columns": )" +
           std::to_string(columns) + R"(, "bounds": [0, 0, 300, 45]}]}]})";
  };
  const struct {
    const char* what;
    std::string document;
    int status;
  } kCases[] = {
      {"spanning two columns: two lines are left below it in each", frame(1, 2), 1},
      {"splitting the first column: the second keeps its three lines", frame(2, 2), 0},
      {"spanning one column", R"({"stories": [{"uid": 200, "frames": [10], "text": "Heading\rA\rB",
          "runs": [{"length": 8, "columnSetting": 1}, {"length": 4}]}],
        "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 45]}]}]})",
       0},
  };
  for (const auto& [what, document, status] : kCases) {
    SCOPED_TRACE(what);
    const ProgramResult result = Check(document);
    EXPECT_EQ(result.status, status) << result.out << result.err;
    if (status == 1) {
      EXPECT_THAT(result.out, HasSubstr("  Overset text [CRVL_OversetText]: 1\n    Text frame on page 1\n"));
    }
  }
}

// Paragraphs that split their column one after another share two sub-columns in it, each as deep as the other: ten
// one-line items take five lines' depth between a line above them and a line below.
TEST_F(CheckedLayoutTest, ParagraphsThatSplitAColumnShareItsSubColumns) {
  const auto frame = [](int height) {
    return R"({"stories": [{"uid": 200, "frames": [10],
        "text": "Items\rone\rtwo\rthree\rfour\rfive\rsix\rseven\reight\rnine\rten\rAfter",
        "runs": [{"length": 6}, {"length": 49, "columnSetting": 2}, {"length": 6}]}],
      "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, )" +
           std::to_string(height) + "]}]}]}";
  };
  EXPECT_EQ(Check(frame(101)).status, 0);
  const ProgramResult short_frame = Check(frame(100));
  EXPECT_EQ(short_frame.status, 1);
  EXPECT_THAT(short_frame.out, HasSubstr("  Overset text [CRVL_OversetText]: 1\n    Text frame on page 1\n"
                                         "      Problem: 5 characters of text do not fit and will not print\n"));
}

// The characters of a text written for JSON, in which "\r" and "\ufffc" stand for one each.
std::string LengthOf(const std::string& json) {
  int length = 0;
  for (size_t at = 0; at < json.size(); ++length) {
    at += json.compare(at, 6, R"(\ufffc)") == 0 ? 6 : json[at] == '\\' ? 2 : 1;
  }
  return std::to_string(length);
}

// The text above a spanning heading is shared out among the columns above it, each as deep as the others, and the
// heading and the text after it begin below the deepest. Each frame has room for the text only when that is so.
TEST_F(CheckedLayoutTest, TheTextAboveASpanningHeadingIsBalancedAcrossTheColumns) {
  // A frame of `columns` columns that shows the text above the heading, the heading and the text below it.
  const auto frame = [](const std::string& above, const std::string& below, int columns, int height,
                        const std::string& nested = "") {
    return R"({"stories": [{"uid": 200, "frames": [10], "text": ")" + above + R"(Heading\r)" + below + R"(", )" +
           nested + R"("runs": [{"length": )" + LengthOf(above) + R"(}, {"length": 8, "columnSetting": 1},
        {"length": )" +
           LengthOf(below + R"(\r)") + R"(}]}],
      "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "columns": )" +
           std::to_string(columns) + R"(, "bounds": [0, 0, 300, )" + std::to_string(height) + "]}]}]}";
  };
  // Lines are 14.4 deep. Six lines above the heading take three in each of two columns, so that the heading ends at
  // 57.6; six lines below it need 43.2 more.
  const std::string six = R"(A\rB\rC\rD\rE\rF\r)";
  const std::string below = R"(G\rH\rI\rJ\rK\rL)";
  // A table of four rows after a line of text: the line and two rows in the first column, two rows and the empty
  // line after the table in the second.
  const std::string table =
      R"("tables": [{"uid": 300, "at": 6, "rows": 4, "columns": 1, "cells": [
          {"uid": 301, "row": 0, "column": 0, "text": "r1"}, {"uid": 302, "row": 1, "column": 0, "text": "r2"},
          {"uid": 303, "row": 2, "column": 0, "text": "r3"}, {"uid": 304, "row": 3, "column": 0, "text": "r4"}]}], )";
  const struct {
    const char* what;
    std::string document;
    int status;
  } kCases[] = {
      {"two columns", frame(six, below, 2, 101), 0},
      {"two columns, too short for the last line", frame(six, below, 2, 100), 1},
      // Seven lines above: four in the first column, three in the second.
      {"an odd number of lines", frame(R"(A\rB\rC\rD\rE\rF\rX\r)", below, 2, 116), 0},
      // Two lines above the heading and three below it in each column.
      {"three columns", frame(six, below + R"(\rM\rN\rO)", 3, 87), 0},
      {"a table above", frame(R"(Intro\r\ufffc\r)", below, 2, 101, table), 0},
      // Five lines and, at the foot of the first column, the footnote of its first line.
      {"a footnote above",
       frame(R"(A\ufffc\rB\rC\rD\rE\r)", below, 2, 101, R"("footnotes": [{"uid": 250, "at": 1, "text": "n"}], )"), 0},
  };
  for (const auto& [what, document, status] : kCases) {
    SCOPED_TRACE(what);
    const ProgramResult result = Check(document);
    EXPECT_EQ(result.status, status) << result.out << result.err;
    if (status == 1) {
      EXPECT_THAT(result.out, HasSubstr("  Overset text [CRVL_OversetText]: 1\n    Text frame on page 1\n"));
    }
  }
}

}  // namespace
}  // namespace test
