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
  constexpr int kMainLength = 2;  // The anchor of the outermost table and the closing character.
  constexpr int kLevelLength = 10;  // "Level N ", the next table's anchor and the closing character.
  std::string tables;
  for (int level = 0; level < levels; ++level) {
    const int at = level == 0 ? 0 : kMainLength + (level - 1) * kLevelLength + 8;
    const bool innermost = level + 1 == levels;
    const std::string uid = std::to_string(300 + 10 * level);
    const std::string text = innermost ? R"(\ufffc\rHidden)" : "Level " + std::to_string(level) + R"( \ufffc)";
    tables += std::string(level == 0 ? "" : ", ") + R"({"uid": )" + uid + R"(, "at": )" + std::to_string(at) +
              R"(, "rows": 1, "columns": 1, )" + (innermost ? R"("rowHeight": 20, )" : "") +
              R"("cells": [{"uid": )" + uid + R"(1, "row": 0, "column": 0, "text": ")" + text + R"("}]})";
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

}  // namespace
}  // namespace test
