/*
 * Answers questions about the attributes of a document's text and tables: what a style defines,
 * which overrides a run carries, what a style is called, whether a story has tracked changes, and
 * which overprint settings a table or cell has on. The views hold no model pointers between calls;
 * they look the document up again and find the model by UID, so a vanished object gives an empty
 * answer. A strand finds the format run at an index and passes it to the style definitions on the
 * document, which keep computed lists until the change count moves.
 */
#include "host/layout/attribute_views.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/text_attributes.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/layout/attributes.h"
#include "host/layout/documents.h"

namespace host {
namespace {

// What the styles of the document give its text, kept until the document changes: a check asks the same of every
// run of text, line by line.
class StyleDefinitions final : public CVXUnknown<IStyleDefinitions> {
 public:
  using CVXUnknown::CVXUnknown;

  std::unique_ptr<AttributeBossList> NewAttributeList(UID style) const override {
    const Document* document = FindDocument(GetDataBase(this));
    if (!document) return nullptr;
    // The entry goes in as null and is filled only when it is new. A style for which
    // StyleAttributes gives null stays null here, so it is not worked out again before the next
    // change.
    auto [kept, added] = Current(*document).styles.try_emplace(style);
    if (added) kept->second = StyleAttributes(*document, style);
    // The caller gets its own copy; changing it leaves the kept list as it was.
    return kept->second ? std::make_unique<AttributeBossList>(*kept->second) : nullptr;
  }

  // The local overrides of the format of the story's run that starts at `start`.
  std::unique_ptr<AttributeBossList> NewOverridesOf(const Document& document, UID story, int32_t start,
                                                    const CharacterFormat& format, bool paragraph) const {
    // The flag is part of the key because one run has two separate lists: a run starting at 12 has
    // one entry for its paragraph overrides and another for its character overrides.
    auto [kept, added] = Current(document).overrides.try_emplace(RunKey{story, start, paragraph});
    // The start alone does not prove that the kept list fits, so the format it was computed from
    // is compared too, and a different one replaces the entry.
    if (added || kept->second.format != format) {
      kept->second = {format, LocalOverrides(document, format, paragraph)};
    }
    return std::make_unique<AttributeBossList>(kept->second.overrides);
  }

 private:
  using RunKey = std::tuple<UID, int32_t, bool>;
  struct RunOverrides {
    CharacterFormat format;
    AttributeBossList overrides;
  };
  struct Kept {
    std::map<UID, std::unique_ptr<AttributeBossList>> styles;
    std::map<RunKey, RunOverrides> overrides;
  };

  // Both callers go through here before touching the maps. Lists filled at change count 7 are
  // dropped when asked at 8, styles and overrides together. The count is the only test, so the
  // document passed must be the one this interface belongs to. A reference into the maps must not
  // be held across a change.
  Kept& Current(const Document& document) const {
    if (!read_ || read_at_ != document.ChangeCount()) {
      kept_ = {};
      read_ = true;
      read_at_ = document.ChangeCount();
    }
    return kept_;
  }

  mutable Kept kept_;
  mutable bool read_ = false;
  mutable uint64_t read_at_ = 0;
};

// A strand is a view of the story's format runs; it is made for each query and finds the document again each time.
class StyleRuns final : public IStyleRuns {
 public:
  StyleRuns(const IDataBase* database, UID story, bool paragraph)
      : database_(database), story_(story), paragraph_(paragraph) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    return iid == IStyleRuns::kIID ? InterfacePtr<IVXUnknown>(const_cast<StyleRuns*>(this)) : nullptr;
  }
  void AddRef() const override { ++references_; }
  // The count starts at 0 and the destructor is private, so a strand lives on the heap and goes
  // with its last reference.
  void Release() const override {
    if (--references_ == 0) delete this;
  }

  // A run that names no style of its own reports the document's root paragraph style or its "no
  // character style", so callers need not handle that case. Without a run the answer is
  // kInvalidUID and the length 1.
  UID AppliedStyleAt(int32_t index, int32_t& length) const override {
    const Document* document = nullptr;
    const FormatRun* run = RunAt(index, length, document);
    if (!run) return kInvalidUID;
    const UID own = paragraph_ ? run->format.paragraph_style : run->format.character_style;
    if (own != kInvalidUID) return own;
    return paragraph_ ? document->Model().root_paragraph_style : document->Model().no_character_style;
  }

  std::unique_ptr<AttributeBossList> NewOverridesAt(int32_t index, int32_t& length) const override {
    const Document* document = nullptr;
    const FormatRun* run = RunAt(index, length, document);
    if (!run) return nullptr;
    const auto styles = QueryRoot<IStyleDefinitions>(document);
    // The kept lists can be used only when the document's definitions are this file's own class;
    // otherwise the overrides are computed afresh. The key is the run's start, not the index, so
    // indexes 12 and 15 of one run share an entry.
    if (const auto* kept = dynamic_cast<const StyleDefinitions*>(styles.get())) {
      return kept->NewOverridesOf(*document, story_, run->start, run->format, paragraph_);
    }
    return std::make_unique<AttributeBossList>(LocalOverrides(*document, run->format, paragraph_));
  }

 private:
  ~StyleRuns() override = default;

  // The run that holds the index, and in `length` how far it lasts from there; at least 1.
  const FormatRun* RunAt(int32_t index, int32_t& length, const Document*& document) const {
    // Set before anything can fail, so a caller that steps through the text by this length moves
    // on even where no run is found.
    length = 1;
    document = FindDocument(database_);
    const auto* story =
        document && document->Holds(story_) ? document->Model().store.Find<StoryModel>(story_) : nullptr;
    int32_t end = index;
    const FormatRun* run = story ? FormatRunAt(*story, index, &end) : nullptr;
    // For index 5 and a run ending at 12 the length is 7; an end equal to the index still gives 1,
    // never 0.
    if (run) length = std::max(end - index, 1);
    return run;
  }

  const IDataBase* database_;
  UID story_;
  bool paragraph_;
  mutable int32_t references_ = 0;
};

class NamedStyle final : public CVXUnknown<INamedStyle> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString Name() const override {
    const Document* document = FindDocument(GetDataBase(this));
    const UID own = UIDOf(this);
    const auto* style = document && document->Holds(own) ? document->Model().store.Find<StyleModel>(own) : nullptr;
    return style ? VXString::FromUtf8(style->name) : VXString();
  }
};

class RevisionTools final : public CVXUnknown<IRevisionTools> {
 public:
  using CVXUnknown::CVXUnknown;

  // False also means that the document or the story was not found.
  bool HoldsTrackedChanges(const UIDRef& story) const override {
    const Document* document = FindDocument(story.GetDataBase());
    const auto* model = document && document->Holds(story.GetUID())
                            ? document->Model().store.Find<StoryModel>(story.GetUID())
                            : nullptr;
    return model && !model->tracked_changes.empty();
  }
};

// The overprint settings of tables and cells, by attribute class, and the name under which a file lists them. The
// edges, the table's strokes and its fills each share one name.
struct TableFlagRow {
  ClassID attribute;
  const char* name;
  // Decides which query accepts the row: QueryTableFlag when true, QueryCellFlag when false.
  bool whole_table;
};

constexpr auto kTableFlags = [] {
  // The size must match the rows added below: 7 come from the single cell settings, so the edge,
  // stroke and fill lists must supply the other 32. Change it along with those lists.
  std::array<TableFlagRow, 39> rows{};
  size_t next = 0;
  const auto add = [&](ClassID attribute, const char* name, bool whole_table) {
    rows[next++] = {attribute, name, whole_table};
  };
  add(kCellFillOverprintAttribute, "fillOverprint", false);
  for (const LineOverprintAttributes& edge : kCellEdgeOverprintAttributes) {
    add(edge.stroke, "edgeStrokeOverprint", false);
    add(edge.gap, "edgeGapOverprint", false);
  }
  add(kCellDiagonalOverprintAttributes.stroke, "diagonalStrokeOverprint", false);
  add(kCellDiagonalOverprintAttributes.gap, "diagonalGapOverprint", false);
  add(kCellInnerRowOverprintAttributes.stroke, "innerRowStrokeOverprint", false);
  add(kCellInnerRowOverprintAttributes.gap, "innerRowGapOverprint", false);
  add(kCellInnerColumnOverprintAttributes.stroke, "innerColumnStrokeOverprint", false);
  add(kCellInnerColumnOverprintAttributes.gap, "innerColumnGapOverprint", false);
  for (const LineOverprintAttributes& stroke : kTableStrokeOverprintAttributes) {
    add(stroke.stroke, "tableStrokeOverprint", true);
    add(stroke.gap, "tableGapOverprint", true);
  }
  for (const ClassID fill : kTableFillOverprintAttributes) add(fill, "tableFillOverprint", true);
  // Catches too few rows. Too many fail the build earlier, as writing past the array is not
  // allowed at compile time.
  if (next != rows.size()) throw "every row is filled";  // Fails the build, since it runs at compile time.
  return rows;
}();

// A table's or cell's setting as it was asked; the caller holds it.
class HeldTableFlag final : public ITableFlag {
 public:
  // The value is taken at the time of the query; later changes to the table do not show in it.
  explicit HeldTableFlag(bool on) : on_(on) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    return iid == ITableFlag::kIID ? InterfacePtr<IVXUnknown>(const_cast<HeldTableFlag*>(this)) : nullptr;
  }
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ == 0) delete this;
  }
  int16_t IsOn() const override { return on_ ? 1 : 0; }

 private:
  ~HeldTableFlag() override = default;

  bool on_;
  mutable int32_t references_ = 0;
};

class TableFormatting final : public CVXUnknown<ITableFormatting> {
 public:
  using CVXUnknown::CVXUnknown;

  // Null means that the question does not apply: an unknown or whole-table attribute, or no such
  // table or cell. A setting that is merely off still gives an object, whose IsOn answers 0.
  InterfacePtr<ITableFlag> QueryCellFlag(const GridAddress& cell, ClassID attribute) const override {
    const TableFlagRow* row = RowOf(attribute);
    const AnchoredModel* table = Table();
    if (!row || row->whole_table || !table) return nullptr;
    // Safe to dereference, because Table() gives a result only when this same lookup found the
    // document.
    const Document& document = *FindDocument(GetDataBase(this));
    const auto* holder = document.Model().store.Find<HolderModel>(CellsOf(document, *table).At(cell.row, cell.column));
    // The holder lists only the settings that are on, so a missing name reads as off. Edges share
    // a name and therefore answer alike.
    return holder ? InterfacePtr<ITableFlag>(new HeldTableFlag(holder->on.contains(row->name))) : nullptr;
  }

  InterfacePtr<ITableFlag> QueryTableFlag(ClassID attribute) const override {
    const TableFlagRow* row = RowOf(attribute);
    const AnchoredModel* table = Table();
    if (!row || !row->whole_table || !table) return nullptr;
    return InterfacePtr<ITableFlag>(new HeldTableFlag(table->on.contains(row->name)));
  }

 private:
  static const TableFlagRow* RowOf(ClassID attribute) {
    const auto found = std::ranges::find(kTableFlags, attribute, &TableFlagRow::attribute);
    return found == std::end(kTableFlags) ? nullptr : &*found;
  }
  const AnchoredModel* Table() const {
    const Document* document = FindDocument(GetDataBase(this));
    const UID own = UIDOf(this);
    return document && document->Holds(own) ? document->Model().store.Find<AnchoredModel>(own) : nullptr;
  }
};

// NamedStyle and TableFormatting take their own UID as that of the style or table, so they belong
// on those classes. RevisionTools sits on the utilities and is told the story instead.
const ClassTable kAttributeViewClasses = {
    {kDocumentClass, {Bind<StyleDefinitions>()}},
    {kStyleClass, {Bind<NamedStyle>()}},
    {kTableClass, {Bind<TableFormatting>()}},
    {kUtilsClass, {Bind<RevisionTools>()}},
};

}  // namespace

InterfacePtr<IVXUnknown> QueryStrand(Document& document, UID story, ClassID strand, VXIID iid) {
  if (strand != kCharacterStrandClass && strand != kParagraphStrandClass) return nullptr;
  // Holds the new strand during the query. If the interface asked for is not IStyleRuns, the
  // result is null and the strand is deleted on return. The story is not checked here; an unknown
  // one shows up later as no run.
  const InterfacePtr<IStyleRuns> runs(new StyleRuns(&document, story, strand == kParagraphStrandClass));
  return runs->QueryInterface(iid);
}

}  // namespace host
