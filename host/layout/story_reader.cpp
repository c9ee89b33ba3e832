// The part of the document reader that reads styles and stories.
#include <unicode/unistr.h>

#include <algorithm>

#include "host/layout/attributes.h"
#include "host/layout/document_reader.h"

namespace host {
namespace {

// Reads styles and stories from JSON into staged records, checking each value as it goes and
// failing at the JSON value that breaks a rule. One story's main text, footnotes, table cells and
// hidden texts are appended in that order to a single string, and holders note which stretch
// belongs to which. References between records are not written at once: closures queued in
// `links_` copy the UIDs over when they run, so staged records must keep their addresses until
// then. Styles, conditions and variables must be read before the text that names them.
// `ResolveFrames` comes after all stories and page items are read, and before the links run.
constexpr int32_t kLongestStory = 10000000;
// Applies to each list by itself: a story may have this many footnotes and as many tables, inlines
// or variables besides.
constexpr int64_t kMostAnchored = 100000;
constexpr int32_t kLargestTable = 10000;
constexpr VXReal kLargestRow = 15552;  // As tall as the largest page.
constexpr int32_t kDeepestTable = 30;  // Tables in cells of tables, counting the outermost.

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// Positions in a story count code points, while ICU strings count UTF-16 units, so the index moves
// by whole characters. A letter followed by an emoji is three units: `i` goes 0, 1, 3 and the
// result has two elements.
std::u32string CodePoints(const std::string& utf8) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  std::u32string code_points;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
    code_points += static_cast<char32_t>(text.char32At(i));
  return code_points;
}

// An absent key counts as an empty list, so callers need no check of their own. A list of exactly
// `most` entries still passes.
std::vector<JsonValue> ListOfAtMost(JsonObject& object, const char* key, int64_t most) {
  const auto value = object.Find(key);
  if (!value) return {};
  std::vector<JsonValue> elements = value->AsArray();
  if (static_cast<int64_t>(elements.size()) > most) value->Fail("more than " + std::to_string(most) + " entries");
  return elements;
}

// A name given twice is stored once, as `on` is a set, but both entries count towards the limit,
// which is the number of known names.
void ReadTableFlags(JsonObject& object, std::set<std::string>& on) {
  for (const JsonValue& flag : ListOfAtMost(object, "on", std::size(kTableFlagNames))) {
    const std::string& name = flag.AsString();
    if (std::ranges::find(kTableFlagNames, name) == std::end(kTableFlagNames)) {
      flag.Fail("no table attribute is named " + Quoted(name));
    }
    on.insert(name);
  }
}

}  // namespace

// The style enters `styles_by_name_` only after its object is read, so the character and paragraph
// styles named in its own format must be listed before it.
void DocumentReader::ReadStyle(const JsonValue& value, StyleKind kind) {
  StyleModel* style = Stage(StyleModel{.kind = kind});
  std::optional<JsonValue> based_on;
  value.ReadObject([&](JsonObject& object) {
    style->uid = ReadUID(object);
    style->name = object.Require("name").AsString();
    based_on = object.Find("basedOn");
    if (const auto format = object.Find("format")) {
      format->ReadObject(
          [&](JsonObject& fields) { ReadFormat(fields, [style]() -> CharacterFormat& { return style->format; }); });
      // Notes which keys the file gave, since a value in `format` does not tell whether it was set
      // or is the default.
      for (const auto& [key, given] : format->AsMap()) style->defines.insert(key);
    }
  });
  // The kind's number goes in front of the name, so a character style and a paragraph style may
  // share a name: for a kind numbered 1, "Body" is filed as "1Body".
  const std::string key = std::to_string(static_cast<int>(kind)) + style->name;
  if (!styles_by_name_.emplace(key, style).second)
    value.Fail("another style of its kind is named " + Quoted(style->name));
  if (based_on) {
    const auto found = styles_by_name_.find(std::to_string(static_cast<int>(kind)) + based_on->AsString());
    // A style is based on one listed before it, so the chain cannot come back to it.
    if (found == styles_by_name_.end()) based_on->Fail("no earlier style is named " + Quoted(based_on->AsString()));
    links_.push_back([style, base = found->second] { style->based_on = base->uid; });
  }
  // The list is filled through links as well, so it gets the UIDs in the order in which the styles
  // were read.
  links_.push_back([this, style] { document_.model_.styles.push_back(style->uid); });
}

// The format is looked up anew by its index at each use. Later runs and nested texts add to
// `story.formats`, which may move its elements, so a reference kept in a queued link would dangle.
void DocumentReader::ReadFormat(JsonObject& object, StoryModel& story, size_t run) {
  ReadFormat(object, [&story, run]() -> CharacterFormat& { return story.formats[run].format; });
}

// Shared by styles and text runs. `target` must still be callable, and lead to the same format,
// when the queued links run.
void DocumentReader::ReadFormat(JsonObject& object, const std::function<CharacterFormat&()>& target) {
  // This reference serves only for the values stored during the call; links capture `target`
  // instead and call it again.
  CharacterFormat& format = target();
  object.Read("font", format.font);
  object.Read("fontStyle", format.font_style);
  if (const auto size = object.Find("size")) format.size = size->AsReal(0.1, 1296);
  if (const auto tracking = object.Find("tracking")) format.tracking = tracking->AsReal(-1000, 10000);
  if (const auto kerning = object.Find("kerning")) format.kerning = kerning->AsReal(-1000, 10000);
  if (const auto method = object.Find("kerningMethod")) {
    format.kerning_method = method->AsString();
    if (format.kerning_method != "metrics" && format.kerning_method != "optical" && format.kerning_method != "none")
      method->Fail("expected \"metrics\", \"optical\" or \"none\"");
  }
  if (const auto scale = object.Find("horizontalScale")) format.horizontal_scale = scale->AsReal(1, 1000);
  if (const auto scale = object.Find("justificationScale")) format.justification_scale = scale->AsReal(50, 200);
  object.Read("ligatures", format.ligatures);
  object.Read("overprintFill", format.overprints_fill);
  object.Read("overprintStroke", format.overprints_stroke);
  object.Read("language", format.language);
  object.Read("columnSetting", format.column_setting, 0, 2);
  object.Read("kentenKind", format.kenten_kind, 0, 100);
  object.Read("listKind", format.list_kind, 0, 2);
  for (auto [key, font] :
       {std::pair("kentenFont", &CharacterFormat::kenten_font), std::pair("rubyFont", &CharacterFormat::ruby_font),
        std::pair("bulletFont", &CharacterFormat::bullet_font),
        std::pair("numberFont", &CharacterFormat::number_font)}) {
    if (const auto given = object.Find(key)) {
      // The font becomes set only when its key is present. The family is then required, while a
      // missing style stays "Regular".
      auto& [family, style] = (format.*font).emplace();
      given->ReadObject([&](JsonObject& fields) {
        family = fields.Require("family").AsString();
        style = "Regular";
        fields.Read("style", style);
      });
    }
  }
  for (const JsonValue& flag : ListOfAtMost(object, "on", std::size(kTextFlagNames))) {
    const std::string& name = flag.AsString();
    if (std::ranges::find(kTextFlagNames, name) == std::end(kTextFlagNames))
      flag.Fail("no text attribute is named " + Quoted(name));
    format.on.insert(name);
  }
  for (const JsonValue& setting : ListOfAtMost(object, "setByApplication", 100)) {
    const std::string& key = setting.AsString();
    if (!IsParagraphSettingKey(key)) setting.Fail("no paragraph setting is named " + Quoted(key));
    format.set_by_application.insert(key);
  }
  for (const JsonValue& condition : ListOfAtMost(object, "conditions", 1000)) {
    const std::string& name = condition.AsString();
    // Conditions are checked against the document's settings, so those must have been read before
    // any format that names one.
    if (std::ranges::find(document_.model_.settings.conditions, name, &ConditionModel::name) ==
        document_.model_.settings.conditions.end()) {
      condition.Fail("no condition is named " + Quoted(name));
    }
    format.conditions.push_back(name);
  }
  if (const auto fill = object.Find("fill")) {
    SwatchModel* swatch = FindSwatch(*fill);
    // The swatch's UID is read when the link runs, not here, so the record is captured and not its
    // present UID.
    links_.push_back([target, swatch] { target().fill = swatch->uid; });
  }
  if (const auto weight = object.Find("strokeWeight")) format.stroke_weight = weight->AsReal(0, 1000);
  // Keys are put together from the prefix and the part: "underline" gives "underlineWeight",
  // "underlineOffset", "underlineColor" and "underlineGapColor". The member pointers choose the
  // matching field, so all four lines share one body.
  for (auto [prefix, line] : {std::pair(std::string("underline"), &CharacterFormat::underline),
                              std::pair(std::string("strikethrough"), &CharacterFormat::strikethrough),
                              std::pair(std::string("ruleAbove"), &CharacterFormat::rule_above),
                              std::pair(std::string("ruleBelow"), &CharacterFormat::rule_below)}) {
    if (const auto weight = object.Find((prefix + "Weight").c_str())) (format.*line).weight = weight->AsReal(0, 1000);
    if (const auto offset = object.Find((prefix + "Offset").c_str()))
      (format.*line).offset = offset->AsReal(-1000, 1000);
    for (auto [key, member] : {std::pair(prefix + "Color", &TextLineFormat::color),
                               std::pair(prefix + "GapColor", &TextLineFormat::gap_color)}) {
      if (const auto name = object.Find(key.c_str())) {
        SwatchModel* swatch = FindSwatch(*name);
        links_.push_back([target, line, member, swatch] { (target().*line).*member = swatch->uid; });
      }
    }
  }
  if (const auto stroke = object.Find("stroke")) {
    SwatchModel* swatch = FindSwatch(*stroke);
    links_.push_back([target, swatch] { target().stroke = swatch->uid; });
  }
  for (auto [key, kind, member] :
       {std::tuple("characterStyle", StyleKind::kCharacter, &CharacterFormat::character_style),
        std::tuple("paragraphStyle", StyleKind::kParagraph, &CharacterFormat::paragraph_style)}) {
    if (const auto name = object.Find(key)) {
      // Built the same way as the key in `ReadStyle`; the two must change together or no style is
      // found.
      const auto found = styles_by_name_.find(std::to_string(static_cast<int>(kind)) + name->AsString());
      if (found == styles_by_name_.end()) name->Fail("no style is named " + Quoted(name->AsString()));
      links_.push_back([target, member, style = found->second] { target().*member = style->uid; });
    }
  }
}

// The links keep a reference to `paint` itself, so callers must pass one that stays in place until
// the links run, as the paints in staged tables and cells do. A paint inside a growing vector
// would not do.
void DocumentReader::ReadTablePaint(JsonObject& object, TablePaint& paint) {
  for (auto [key, member] : {std::pair("fill", &TablePaint::fill), std::pair("stroke", &TablePaint::stroke)}) {
    if (const auto name = object.Find(key)) {
      SwatchModel* swatch = FindSwatch(*name);
      links_.push_back([&paint, member, swatch] { paint.*member = swatch->uid; });
    }
  }
  if (const auto weight = object.Find("strokeWeight")) paint.stroke_weight = weight->AsReal(0, 1000);
  if (const auto tint = object.Find("fillTint")) paint.fill_tint = tint->AsReal(0, 100);
  if (const auto tint = object.Find("strokeTint")) paint.stroke_tint = tint->AsReal(0, 100);
}

// Appends one text and its closing character to the story, with the formats of its runs, and
// returns where the text starts. Callers get the length from how far `story.text` has grown, so it
// includes the closing character.
int32_t DocumentReader::ReadText(JsonObject& object, StoryModel& story, int32_t most) {
  const auto start = static_cast<int32_t>(story.text.size());
  std::u32string text;
  if (const auto value = object.Find("text")) text = CodePoints(value->AsString());
  // The limit holds for the whole story so far, and `>=` leaves room for the closing character.
  // With a limit of 10 and 4 characters present, 5 more pass and make 10 with the closing one; 6
  // more fail.
  if (static_cast<int64_t>(story.text.size() + text.size()) >= most) object.Fail("the story is longer than its limit");
  story.text += text;
  story.text += kClosingCharacter;
  int32_t at = start;
  // Each text opens with a format of its own, even with no runs listed; otherwise it would carry
  // on the last format of the text before it.
  story.formats.push_back({start, {}});
  for (const JsonValue& run : ListOfAtMost(object, "runs", kLongestStory)) {
    int32_t length = 0;
    // The first run fills the entry made above. Runs are at least one long, so `at` has left
    // `start` by the second run and no two entries share a position.
    if (at != start) story.formats.push_back({at, {}});
    const size_t index = story.formats.size() - 1;
    run.ReadObject([&](JsonObject& fields) {
      // One more than the text's length is allowed, as a run may take in the closing character.
      length = static_cast<int32_t>(fields.Require("length").AsInteger(1, static_cast<int64_t>(text.size()) + 1));
      ReadFormat(fields, story, index);
    });
    // Each length was checked alone; this checks their sum. "abc" starting at 10 ends, with its
    // closing character, at 14: runs of 2 and 2 fit, with formats at 10 and 12, while 2 and 3
    // reach 15 and fail.
    if (at + length > static_cast<int32_t>(story.text.size())) run.Fail("the runs are longer than the text");
    at += length;
  }
  return start;
}

// `main_length` is the end of the text in which the anchor may stand: the main text for footnotes
// and hidden text, all text read so far for other objects. `claimed` is shared by the whole story,
// so no two objects of any kind get the same anchor character.
int32_t DocumentReader::ReadAnchor(JsonObject& object, StoryModel& story, int32_t main_length,
                                   std::set<int32_t>& claimed) {
  const JsonValue at = object.Require("at");
  const auto index = static_cast<int32_t>(at.AsInteger(0, main_length - 1));
  if (story.text[index] != kAnchorCharacter) at.Fail("the text has no anchor character (U+FFFC) there");
  if (!claimed.insert(index).second) at.Fail("another object is anchored there");
  return index;
}

// The order of the steps matters. Text is appended by kind, and the limits for anchors, cross
// references and marks are taken from the text as it stands at that step, so moving a step changes
// which positions are accepted.
void DocumentReader::ReadStory(const JsonValue& value) {
  StoryModel* story = Stage(StoryModel{});
  HolderModel* main = Stage(HolderModel{.kind = HolderKind::kMainText});
  std::vector<HolderModel*> holders{main};
  std::vector<AnchoredModel*> anchored;
  value.ReadObject([&](JsonObject& object) {
    story->uid = ReadUID(object);
    main->uid = ReadUID(object, "mainChainUID");
    ReadText(object, *story, kLongestStory);
    // Taken before anything else is appended, so it covers the main text and its closing character
    // only. Footnotes, hidden text and cross references are held to this length.
    main->length = static_cast<int32_t>(story->text.size());
    std::set<int32_t> claimed;

    // Reads footnotes and hidden text, which differ only in key and kind. Both are anchored in the
    // main text, and their own text goes to the end of the story.
    const auto nested = [&](const char* key, HolderKind kind) {
      for (const JsonValue& entry : ListOfAtMost(object, key, kMostAnchored)) {
        HolderModel* holder = Stage(HolderModel{.kind = kind});
        entry.ReadObject([&](JsonObject& fields) {
          holder->uid = ReadUID(fields);
          holder->anchor = ReadAnchor(fields, *story, main->length, claimed);
          holder->start = ReadText(fields, *story, kLongestStory);
        });
        holder->length = static_cast<int32_t>(story->text.size()) - holder->start;
        holders.push_back(holder);
      }
    };
    nested("footnotes", HolderKind::kFootnote);

    // Each cell read so far, in index order, with the depth of its table.
    std::vector<std::pair<const HolderModel*, int32_t>> cells_read;
    for (const JsonValue& entry : ListOfAtMost(object, "tables", kMostAnchored)) {
      AnchoredModel* table = Stage(AnchoredModel{.kind = AnchorKind::kTable});
      std::vector<HolderModel*> cells;
      int32_t depth = 1;
      entry.ReadObject([&](JsonObject& fields) {
        table->uid = ReadUID(fields);
        // A table may stand in the cell of an earlier one.
        table->index = ReadAnchor(fields, *story, static_cast<int32_t>(story->text.size()), claimed);
        // Cells are appended one after another, so `cells_read` is sorted by start and can be
        // searched. With cells at 20 and 25, index 22 finds the one at 25 as the first beyond it,
        // and the cell before that, at 20, holds the anchor. An anchor ahead of all cells leaves
        // the depth at 1.
        const auto after =
            std::ranges::upper_bound(cells_read, table->index, {}, [](const auto& cell) { return cell.first->start; });
        if (after != cells_read.begin()) {
          const auto& [cell, cell_depth] = *(after - 1);
          if (table->index < cell->start + cell->length) depth = cell_depth + 1;
        }
        if (depth > kDeepestTable) {
          fields.Require("at").Fail("tables are nested more than " + std::to_string(kDeepestTable) + " deep");
        }
        table->rows = static_cast<int32_t>(fields.Require("rows").AsInteger(1, kLargestTable));
        table->columns = static_cast<int32_t>(fields.Require("columns").AsInteger(1, 1000));
        if (const auto row_height = fields.Find("rowHeight")) table->row_height = row_height->AsReal(1, kLargestRow);
        ReadTableFlags(fields, table->on);
        ReadTablePaint(fields, table->paint);
        // One mark for each place in the grid, row by row. It also bounds the list of cells, since
        // each cell takes at least one place.
        std::vector<char> covered(static_cast<size_t>(table->rows) * table->columns);
        for (const JsonValue& cell_value : ListOfAtMost(fields, "cells", static_cast<int64_t>(covered.size()))) {
          HolderModel* cell = Stage(HolderModel{.kind = HolderKind::kCell, .anchor = table->index});
          cell_value.ReadObject([&](JsonObject& cell_fields) {
            cell->uid = ReadUID(cell_fields);
            cell->row = static_cast<int32_t>(cell_fields.Require("row").AsInteger(0, table->rows - 1));
            cell->column = static_cast<int32_t>(cell_fields.Require("column").AsInteger(0, table->columns - 1));
            // Spans are limited by what is left of the table, which keeps the marking below inside
            // `covered`. In a table of 4 rows, a cell in row 3 can span only 1. Row and column
            // must therefore be read first.
            cell_fields.Read("rowSpan", cell->row_span, 1, table->rows - cell->row);
            cell_fields.Read("columnSpan", cell->column_span, 1, table->columns - cell->column);
            ReadTableFlags(cell_fields, cell->on);
            ReadTablePaint(cell_fields, cell->paint);
            cell->start = ReadText(cell_fields, *story, kLongestStory);
          });
          cell->length = static_cast<int32_t>(story->text.size()) - cell->start;
          for (int32_t row = cell->row; row < cell->row + cell->row_span; ++row) {
            for (int32_t column = cell->column; column < cell->column + cell->column_span; ++column) {
              // Marks the place and tells whether it was marked before. With 3 columns, a cell at
              // row 1, column 1 spanning 2 columns marks places 4 and 5; a later cell on either
              // one fails.
              if (std::exchange(covered[static_cast<size_t>(row) * table->columns + column], 1)) {
                cell_value.Fail("the cell overlaps another");
              }
            }
          }
          cells.push_back(cell);
          holders.push_back(cell);
          cells_read.emplace_back(cell, depth);
        }
      });
      // `cells` is captured by value, as the local list is gone when the link runs. The table
      // lists its cells in the file's order.
      links_.push_back([table, cells, story] {
        table->story = story->uid;
        for (HolderModel* cell : cells) {
          cell->table = table->uid;
          table->cells.push_back(cell->uid);
        }
      });
      anchored.push_back(table);
    }
    // Comes after the tables, which keeps the cells' texts together and the holders in the order
    // of their text.
    nested("hidden", HolderKind::kHiddenText);
    // The text is complete: a long story keeps no room that its growth left, since a document holds it while open.
    story->text.shrink_to_fit();

    for (const JsonValue& entry : ListOfAtMost(object, "inlines", kMostAnchored)) {
      AnchoredModel* inline_object = Stage(AnchoredModel{.kind = AnchorKind::kInline});
      // The link below keeps a reference to this list, so `inline_items_` must not move its
      // entries when it grows.
      std::vector<UID>& items = inline_items_.emplace_back();
      entry.ReadObject([&](JsonObject& fields) {
        inline_object->uid = ReadUID(fields);
        // Inlines and variables may also stand in footnotes, cells and hidden text.
        inline_object->index = ReadAnchor(fields, *story, static_cast<int32_t>(story->text.size()), claimed);
        ReadItem(fields.Require("item"), {.uid = &inline_object->uid, .children = &items}, 1);
      });
      // Takes the first UID when the link runs, so the item must have been entered in the list by
      // then.
      links_.push_back([inline_object, &items] { inline_object->item = items.front(); });
      anchored.push_back(inline_object);
    }
    for (const JsonValue& entry : ListOfAtMost(object, "variables", kMostAnchored)) {
      AnchoredModel* variable = Stage(AnchoredModel{.kind = AnchorKind::kVariable});
      entry.ReadObject([&](JsonObject& fields) {
        variable->uid = ReadUID(fields);
        variable->index = ReadAnchor(fields, *story, static_cast<int32_t>(story->text.size()), claimed);
        const JsonValue name = fields.Require("name");
        variable->variable = name.AsString();
        const auto& defined = document_.model_.variables;
        if (std::ranges::find(defined, variable->variable, &VariableModel::name) == defined.end()) {
          name.Fail("no variable is named " + Quoted(variable->variable));
        }
        fields.Read("value", variable->value);
      });
      anchored.push_back(variable);
    }
    std::vector<CrossRefSourceModel*> sources;
    for (const JsonValue& entry : ListOfAtMost(object, "crossReferences", kMostAnchored)) {
      CrossRefSourceModel* source = Stage(CrossRefSourceModel{});
      CrossRefModel* reference = Stage(CrossRefModel{});
      entry.ReadObject([&](JsonObject& fields) {
        source->uid = ReadUID(fields);
        source->start = static_cast<int32_t>(fields.Require("start").AsInteger(0, main->length - 1));
        // The source must end within the main text: with a main length of 12 and a start of 10,
        // the length may be 1 or 2.
        source->length = static_cast<int32_t>(fields.Require("length").AsInteger(1, main->length - source->start));
        fields.Require("reference").ReadObject([&](JsonObject& target) {
          reference->uid = ReadUID(target);
          target.Read("name", reference->name);
          target.Read("targetGone", reference->target_gone);
          target.Read("targetDocumentGone", reference->target_document_gone);
          target.Read("outdated", reference->outdated);
        });
      });
      links_.push_back([source, reference, story] {
        source->story = story->uid;
        source->reference = reference->uid;
      });
      sources.push_back(source);
    }
    // The story lists its sources by position. Sources with the same start keep the file's order,
    // which a plain sort would not promise.
    std::ranges::stable_sort(sources, {}, &CrossRefSourceModel::start);
    links_.push_back([story, sources] {
      for (const CrossRefSourceModel* source : sources) story->sources.push_back(source->uid);
    });
    // The counterpart of `ReadAnchor`, which makes sure that each object has an anchor character:
    // here each anchor character must have its object. It can run only once every kind of anchored
    // object has been read.
    for (int32_t index = 0; index < static_cast<int32_t>(story->text.size()); ++index) {
      if (story->text[index] == kAnchorCharacter && !claimed.contains(index)) {
        object.Fail("nothing is anchored at the anchor character " + std::to_string(index));
      }
    }

    if (const auto link = object.Find("link")) ReadLink(*link, {&story->uid, &story->link}, nullptr, 0);
    for (auto [key, stretches] :
         {std::pair("misspellings", &story->misspellings), std::pair("trackedChanges", &story->tracked_changes)}) {
      for (const JsonValue& stretch : ListOfAtMost(object, key, kMostAnchored)) {
        auto& [start, length] = stretches->emplace_back();
        const auto size = static_cast<int64_t>(story->text.size());
        stretch.ReadObject([&](JsonObject& fields) {
          start = static_cast<int32_t>(fields.Require("start").AsInteger(0, size - 1));
          length = static_cast<int32_t>(fields.Require("length").AsInteger(1, size - start));
        });
      }
      // `SpellingMarks` finds misspellings by binary search on their starts, so they must be in
      // order, whatever order the file has.
      std::ranges::sort(*stretches);
    }
    // Page items may not be known yet, so only the UIDs are kept. Each goes with its JSON value,
    // so that `ResolveFrames` can still report a failure at the right place.
    std::vector<std::pair<UID, JsonValue>> frames;
    for (const JsonValue& frame : ListOfAtMost(object, "frames", kMostAnchored)) {
      frames.emplace_back(
          UID(static_cast<uint32_t>(frame.AsInteger(Document::kFirstFileUID.value, Database::kLargestStoredUID.value))),
          frame);
    }
    story_frames_.emplace_back(story, std::move(frames));
  });
  // Tables, inlines and variables were read kind by kind; this puts them in text order. No two
  // share an index, so the sort need not be stable.
  std::ranges::sort(anchored, {}, &AnchoredModel::index);
  links_.push_back([this, story, holders, anchored] {
    // The holders are already in text order, main text first, because each was added as its text
    // was appended.
    for (HolderModel* holder : holders) {
      holder->story = story->uid;
      story->holders.push_back(holder->uid);
    }
    for (AnchoredModel* object : anchored) {
      object->story = story->uid;
      story->anchored.push_back(object->uid);
    }
    document_.model_.stories.push_back(story->uid);
  });
}

void DocumentReader::ResolveFrames() {
  // Kept across all stories: a frame may be listed once in the whole document, so a repeat within
  // one story fails as well.
  std::set<UID> threaded;
  for (const auto& [story, frames] : story_frames_) {
    for (const auto& [uid, place] : frames) {
      const auto found = items_by_uid_.find(uid);
      if (found == items_by_uid_.end() || found->second->kind != ItemKind::kTextFrame) {
        place.Fail("no text frame has the UID " + std::to_string(uid.value));
      }
      if (!threaded.insert(uid).second)
        place.Fail("the text frame " + std::to_string(uid.value) + " shows another story");
      // Sets both directions together. The story's frames keep the order of its list in the file.
      links_.push_back([story, frame = found->second] {
        frame->story = story->uid;
        story->frames.push_back(frame->uid);
      });
    }
  }
}

}  // namespace host
