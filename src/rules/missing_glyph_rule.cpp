// Reports characters that the font in which they are set does not have: they would print as the font's missing glyph.
#include "api/artwork.h"
#include "api/object_model.h"
#include "api/preflight_utils.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "artwork/mark_runs.h"
#include "host/api/class_table.h"
#include "host/api/inventory_views.h"
#include "rules/rule_frame.h"
#include "rules/text_marks.h"

namespace {

// Finds missing glyphs in two stages, counting them per drawn mark and then naming the characters.
// Visit adds one record for each missing glyph of a text mark whose font is available.
// AggregateResults first brings the records together by object, then has AddCharacters replace the
// records of composed text with one record per character. The new table is grouped again, and each
// entry becomes an object node whose fix depends on whether the content was placed.
class MissingGlyphRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const auto mark = Query<IPreflightArtworkMarkInfo>(object);
    const auto text = mark ? mark->QueryTextInfo() : nullptr;
    if (!text || !text->IsFontAvailable()) return;
    // An adornment, such as a bullet, may have a font of its own, which its run does not tell.
    const auto contexts = Query<IPreflightArtworkContext>(object);
    const auto run = contexts ? contexts->GetNthTextContext(0) : nullptr;
    // The run's font matters only for a mark that the run itself drew, which has no adornment
    // class. Such a mark is passed over when the font of its nearest run is missing; without a
    // text context this test is not made.
    if (run && run->GetAdornmentClass() == kInvalidClass && IsRunFontMissing(QueryNearestTextRun(object.get()).get()))
      return;
    // The records carry no position: a mark with three missing glyphs yields three equal records,
    // and AddCharacters later finds the characters from the run.
    for (uint32_t missing = text->CountMissingGlyphs(); missing > 0; --missing) {
      visit.NewResultRecord()->SetKind(RecordKind::kGenericProblem);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    // Grouping has to come before the expansion: AddCharacters walks the whole run, so calling it
    // for each of three records of one run would add every character three times.
    const auto owners = results.Utils().GroupRecordsByObject(process, results.Collected().get(), 0);
    const auto characters = results.Utils().CreateRecordTable();
    if (!characters) return;
    ForEachRecord(owners.get(), [&](IPreflightResultRecord& record) { AddCharacters(results, record, *characters); });
    const auto grouped = results.Utils().BuildResultTree(process, characters.get(), 0);
    const uint32_t criteria = results.AddCriteria("kMissingGlyphRule_Criteria");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      const VXString fix =
          results.Utils().TestObjectPageItem(&record) ? "kMissingGlyphRule_Fix_Placed" : "kMissingGlyphRule_Fix_Native";
      results.AddObject(criteria, record, "kMissingGlyphRule_Problem", fix);
    });
  }

 private:
  // Text that the host composed is reported character by character, as its run shows them; anything else as it is.
  static void AddCharacters(const RuleResults& results, IPreflightResultRecord& record,
                            IPreflightResultRecordTable& characters) {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto model = utils ? utils->QueryObjectModel() : nullptr;
    const auto object = model ? model->QueryObject(record.GetObjectID()) : nullptr;
    const auto wax = Query<IPreflightWaxInfo>(object);
    // A record passes through unchanged unless its object has wax information and the record
    // carries the text artwork subpart.
    if (!wax || !record.HasInt(SubpartNumber(Subpart::kTextArtwork))) return characters.Add(&record);
    const auto range = Query<IPreflightTextRangeInfo>(object);
    const auto run = wax->QueryWaxRun();
    const auto font = Query<IRunFont>(run);
    const auto glyphs = Query<IRunGlyphs>(run);
    const auto host_font = font ? font->QueryHostFont() : nullptr;
    const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    // From here on a record is no longer passed through: if part of the run cannot be read,
    // nothing is added for it.
    if (!range || !glyphs || !host_font || !ids) return;
    const uint32_t missing = host_font->MissingGlyphID();
    for (int32_t i = 0, count = glyphs->GlyphCount(); i < count; ++i) {
      if (glyphs->GlyphIDAt(i) != missing) continue;
      const int32_t offset = glyphs->CharacterOffsetOf(i, 1);
      const auto character = results.Utils().CreateResultRecord();
      // The glyph's offset counts from the start of the run and the range's index from the start
      // of the story: offset 4 in a run at index 120 gives character 124.
      character->SetObjectID(ids->MakeCharacterID(range->GetStoryRef(), offset + range->GetTextIndex()));
      characters.Add(character.get());
    }
  }
};

const Implementation<MissingGlyphRule> kMissingGlyphRuleFactory{kMissingGlyphRuleImpl};

}  // namespace
