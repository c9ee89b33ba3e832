// The results utilities: how the records of a run become what a user recognises (a page item, a stretch of text),
// and the builders with which the rules hang them in the results tree.
#include <algorithm>
#include <map>
#include <tuple>

#include "api/artwork.h"
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/results.h"
#include "api/results_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "host/api/units.h"

namespace {

using RecordTable = InterfacePtr<IPreflightResultRecordTable>;
using Partition = N4Vector<RecordTable>;

// The marks that a text run draws beside its glyphs, and the part of the run that each one is.
struct TextSubpart {
  ClassID adornment;
  Subpart subpart;
};
// The lookup behind the subpart of a text drawing: ResolveContextOwner searches it by adornment
// class, so an underline is reported as kTextUnderline. A class that is in neither this table nor
// the list below falls back to kTextArtwork.
constexpr TextSubpart kTextSubparts[] = {
    {kRuleAboveAdornmentClass, Subpart::kRuleAbove},
    {kRuleBelowAdornmentClass, Subpart::kRuleBelow},
    {kUnderlineAdornmentClass, Subpart::kTextUnderline},
    {kStrikethroughAdornmentClass, Subpart::kTextStrikethrough},
};
// Kenten, ruby and list markers are objects of their own, so they own what they draw.
constexpr ClassID kOwnRunAdornments[] = {kKentenAdornmentClass, kRubyAdornmentClass,
                                         kBulletsAndNumberingAdornmentClass};

// Contexts count as artwork here although they can be resolved to an owner, so ResolveOwnerObject
// has to deal with a context before it uses this test to turn artwork away.
bool IsArtwork(ObjectTypeID type) {
  return type == kOTArtworkMark || type == kOTArtworkGroup || type == kOTArtworkContext;
}

// Types that mark an object as placed content by themselves, so TestObjectPageItem can answer
// without resolving the object.
bool IsPlacedContentType(ObjectTypeID type) {
  return type == kOTImage || type == kOTPDF || type == kOTEPS || type == kOTTRMD;
}

InterfacePtr<IPreflightObjectModel> ObjectModel() { return QuerySession<IPreflightObjectModel>(); }

// Null when the session has no object model, as well as when the model has nothing for the id, so
// callers check the result before they use it.
InterfacePtr<IPreflightObject> ResolveObject(const PreflightObjectID& id) {
  const auto model = ObjectModel();
  return model ? model->QueryObject(id) : nullptr;
}

// The page item behind an object, when it is one.
InterfacePtr<ILayoutItem> PageItemOf(const PreflightObjectID& id) {
  const auto object = ResolveObject(id);
  return object ? Query<ILayoutItem>(object->GetUIDRef()) : nullptr;
}

// The units of the process's document, else the application's.
InterfacePtr<IPreferredUnits> PreferredUnits(const IPreflightProcess& process) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
  const auto document = manager ? manager->QueryDocument(process.GetTargetDocumentID()) : nullptr;
  if (document) {
    // A document without unit preferences of its own does not end the search; it falls through to
    // the session's preferences, just as a process without a document does.
    if (auto units = QueryPreferences<IPreferredUnits>(document)) return units;
  }
  return QuerySessionPreferences<IPreferredUnits>();
}

// One real, or none; reals within the tolerance are the same value.
struct SingleReal {
  VXReal value = 0.0;
  bool has = false;
  bool operator<(const SingleReal& other) const {
    // No real sorts before any real. Two missing reals go on to the comparison of values, which
    // finds them equal because SingleRealOf sets a missing value to zero.
    if (has != other.has) return !has;
    if (std::abs(value - other.value) <= kRealTolerance) return false;
    return value < other.value;
  }
  bool operator==(const SingleReal& other) const { return !(*this < other) && !(other < *this); }
};

// The defaulted comparison looks at the value first and then at `has`, so a record that holds a
// single 0 and a record without a single integer have equal values but still get different keys.
struct SingleInt {
  uint32_t value = 0;
  bool has = false;
  auto operator<=>(const SingleInt&) const = default;
};

SingleInt SingleIntOf(const IPreflightResultRecord& record) {
  SingleInt single;
  single.has = record.GetSingleInt(&single.value);
  // The value takes part in the comparison even when there is none, so whatever the call left in
  // it must be cleared; otherwise two records without a single integer could land under different
  // keys.
  if (!single.has) single.value = 0;
  return single;
}

// With `ignored` set, the result is the same for every record, which takes the real out of the
// grouping key. The reals themselves are not lost by that, since MergeRun adds those of each
// source to the merged record.
SingleReal SingleRealOf(const IPreflightResultRecord& record, bool ignored) {
  SingleReal single;
  if (!ignored) single.has = record.GetSingleReal(&single.value);
  if (!single.has) single.value = 0.0;
  return single;
}

// The same problem on stretches of one story's text in one parcel.
struct TextKey {
  UID story;
  UID frame;
  uint32_t frame_value;
  uint32_t parcel;
  RecordKind kind;
  SingleInt single_int;
  VXString text;
  SingleReal single_real;
  // Orders the map that gathers the stretches. Place and kind are compared first, and the string
  // and the single values are looked at only when those agree. A field added to the key must be
  // compared here too, or records that differ in it will be merged.
  bool operator<(const TextKey& other) const {
    const auto head = [](const TextKey& k) { return std::tie(k.story, k.frame, k.frame_value, k.parcel, k.kind); };
    if (head(*this) != head(other)) return head(*this) < head(other);
    if (single_int != other.single_int) return single_int < other.single_int;
    if (text != other.text) return text < other.text;
    return single_real < other.single_real;
  }
};

// The order of the members is the sort order: position first, then length, with the record index
// to settle ties. ForEachTouchingRun depends on this, because it compares neighbours only.
struct TextEntry {
  int32_t index;
  int32_t length;
  int32_t record;
  auto operator<=>(const TextEntry&) const = default;
};

// Reals are left out of the key on purpose of the grouping: records of one owner that differ only
// in their reals share a group, and the merged record collects the reals of them all.
struct OwnerKey {
  RecordKind kind;
  Subpart subpart;
  VXString text;
  auto operator<=>(const OwnerKey&) const = default;
};

// A new record together with the indices of the records it replaces. The indices belong to the
// table that was being grouped, so they mean nothing in the table that ReplaceRecords returns.
struct MergedRecord {
  InterfacePtr<IPreflightResultRecord> record;
  N4Vector<int32_t> sources;
};

// Calls `merge` with the bounds of each run of two or more sorted entries that touch. A run is linked pair by pair:
// each entry is compared with the one before it only.
template <class Entry, class Touches, class Merge>
void ForEachTouchingRun(const std::vector<Entry>& entries, Touches touches, Merge merge) {
  size_t start = 0;
  // The loop runs one step past the last entry so that the final run is closed as well. With three
  // entries of which only the first two touch, i = 1 continues, i = 2 calls merge(0, 2), and i = 3
  // finds a run of one and leaves it alone. The upper bound is exclusive.
  for (size_t i = 1; i <= entries.size(); ++i) {
    if (i < entries.size() && touches(entries[i - 1], entries[i])) continue;
    if (i - start >= 2) merge(start, i);
    start = i;
  }
}

// The same problem on touching cells of one table as one frame shows it.
struct CellKey {
  UID table;
  UID frame;
  // The pass decides which axis stays: rows in the first pass, columns in the second. Cells share
  // a key only when both their start and their end on that axis agree, so merging along the other
  // axis gives a full rectangle.
  std::array<int32_t, 4> area;  // With the other axis left out.
  RecordKind kind;
  SingleInt single_int;
  VXString text;
  SingleReal single_real;
  bool operator<(const CellKey& other) const {
    const auto head = [](const CellKey& k) { return std::tie(k.table, k.frame, k.area, k.kind); };
    if (head(*this) != head(other)) return head(*this) < head(other);
    if (single_int != other.single_int) return single_int < other.single_int;
    if (text != other.text) return text < other.text;
    return single_real < other.single_real;
  }
};

struct CellEntry {
  // Being the first member, the area leads the sort. Within one key the start and end on one axis
  // are equal, so the entries come out ordered by their start on the axis along which they are to
  // be merged.
  std::array<int32_t, 4> area;  // Start row, start column, end row, end column.
  int32_t record;
  auto operator<=>(const CellEntry&) const = default;
};

// Holds no state of its own: each call works from its arguments and the services of the session.
// The grouping methods leave the table they are given unchanged and hand back either that same
// table or a new one, so a caller that means to alter a result must reckon with it being its own
// input.
class PreflightAggregatedResultsUtils final : public CVXUnknown<IPreflightAggregatedResultsUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IPreflightAggregatedResults> CreateAggregatedResults() const override {
    return CreateObject<IPreflightAggregatedResults>(kPreflightAggregatedResultsClass);
  }
  InterfacePtr<IPreflightResultRecord> CreateResultRecord() const override {
    return CreateObject<IPreflightResultRecord>(kPreflightResultRecordClass);
  }
  RecordTable CreateRecordTable() const override {
    return CreateObject<IPreflightResultRecordTable>(kPreflightResultRecordTableClass);
  }
  InterfacePtr<IPreflightResultNodeInfo> CreateResultNode() const override {
    return CreateObject<IPreflightResultNodeInfo>(kPreflightResultNodeClass);
  }

  InterfacePtr<IPreflightResultNodeInfo> CreateTextNode(const VXString& text,
                                                        const WideString& rule_id) const override {
    auto node = CreateResultNode();
    if (const auto data = Query<IPreflightResultNodeData>(node)) {
      data->SetKind(ResultNodeKind::kText);
      data->SetText(text);
      data->SetRule(rule_id);
    }
    return node;
  }

  // Puts the records of several result nodes into one table, in the order of the nodes. Nodes
  // without records are passed over, so the answer may be an empty table; null means that no table
  // could be created.
  RecordTable CollectRecords(const IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes) const override {
    auto table = CreateRecordTable();
    if (!table) return nullptr;
    for (const uint32_t node : result_nodes) {
      if (const auto records = process.QueryResultRecords(node)) table->AddAll(records.get());
    }
    return table;
  }

  RecordTable BuildResultTree(const IPreflightProcess& process, const IPreflightResultRecordTable* records,
                              uint32_t flags) const override {
    if (!records) return nullptr;
    // The order of the steps matters. Artwork records must first be moved to their owners, because
    // only then do they sit on the text runs and table cells that the later steps look for. Each
    // step accepts null and passes it on.
    const auto by_owner = GroupRecordsByObject(process, records, flags);
    const auto by_text = GroupTextRecords(by_owner.get(), flags);
    // Cells merge into strips along one axis of the grid, and the strips into areas along the other.
    const auto strips = MergeTableCellRecords(by_text.get(), true, flags);
    const auto areas = MergeTableCellRecords(strips.get(), false, flags);
    return (flags & kGroupWithoutFinish) ? areas : FinishResultTree(areas.get(), flags);
  }

  RecordTable FinishResultTree(const IPreflightResultRecordTable* records, uint32_t /*flags*/) const override {
    return RecordTable(const_cast<IPreflightResultRecordTable*>(records));
  }

  // Merges along the columns in the first pass and along the rows in the second. Take four cells
  // with areas {2,0,3,1}, {2,1,3,2}, {3,0,4,1} and {3,1,4,2}: the first pass makes the strips
  // {2,0,3,2} and {3,0,4,2}, and the second joins those into {2,0,4,2}.
  RecordTable MergeTableCellRecords(const IPreflightResultRecordTable* records, bool first_pass,
                                    uint32_t flags) const override {
    if (!records) return nullptr;
    std::map<CellKey, std::vector<CellEntry>> cells;
    // The key carries bare UIDs, while building the merged object id takes full references, so
    // these are kept by record index.
    std::map<int32_t, std::pair<UIDRef, UIDRef>> tables;
    for (int32_t i = 0; i < records->GetCount(); ++i) {
      const auto record = records->QueryNth(i);
      const auto cell = QueryTableCellInfo(record->GetObjectID());
      if (!cell) continue;
      tables[i] = {cell->GetTableModelRef(), cell->GetTableFrameRef()};
      const std::array<int32_t, 4> area = cell->GetGridArea();
      std::array<int32_t, 4> axis = area;
      if (first_pass) {
        // Blanking the columns keeps the rows in the key: {2,0,3,1} and {2,1,3,2} both become
        // {2,0,3,0} and fall into one group.
        axis[1] = axis[3] = 0;
      } else {
        axis[0] = axis[2] = 0;
      }
      const CellKey key{cell->GetTableModelRef().GetUID(),
                        cell->GetTableFrameRef().GetUID(),
                        axis,
                        record->GetKind(),
                        SingleIntOf(*record),
                        record->GetString(),
                        SingleRealOf(*record, (flags & kGroupCellsAcrossReals) != 0)};
      cells[key].push_back({area, i});
    }
    const auto object_utils = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    N4Vector<MergedRecord> merged;
    for (auto& [key, entries] : cells) {
      // Without the object model utilities no id can be made for a merged area, so nothing is
      // merged and the table goes back as it came.
      if (entries.size() < 2 || !object_utils) continue;
      std::sort(entries.begin(), entries.end());
      const auto touches = [first_pass](const CellEntry& a, const CellEntry& b) {
        // An entry touches the one before it when it starts no later than that one ends, so
        // adjoining, overlapping and repeated areas all join. In the first pass a strip ending at
        // column 1 takes in a cell starting at column 1, but not one starting at column 2.
        return first_pass ? b.area[1] <= a.area[3] : b.area[0] <= a.area[2];
      };
      ForEachTouchingRun(entries, touches, [&](size_t first, size_t last) {
        // Grows to the bounding box of the run: the smallest starts and the largest ends. The
        // maximum is needed because an entry may reach further than those sorted after it.
        std::array<int32_t, 4> joined = entries[first].area;
        for (size_t j = first + 1; j < last; ++j) {
          for (size_t corner = 0; corner < 2; ++corner)
            joined[corner] = std::min(joined[corner], entries[j].area[corner]);
          for (size_t corner = 2; corner < 4; ++corner)
            joined[corner] = std::max(joined[corner], entries[j].area[corner]);
        }
        // The lookup finds an entry for certain, since each record that entered a group was also
        // put into `tables`. Any member of the run would serve, as the table and frame UIDs are
        // part of the key.
        const auto& [table, frame] = tables[entries[first].record];
        merged.push_back(
            MergeRun(*records, entries, first, last, object_utils->MakeTableObjectID(table, frame, joined)));
      });
    }
    return ReplaceRecords(records, merged);
  }

  // Moves artwork records from the marks, groups and contexts they were found on to the objects
  // that own them, and joins those that then say the same thing. Records on other types of object
  // are not touched. Even a lone artwork record is replaced, because it has to point to its owner.
  RecordTable GroupRecordsByObject(const IPreflightProcess& process, const IPreflightResultRecordTable* records,
                                   uint32_t flags) const override {
    if (!records) return nullptr;
    struct Member {
      int32_t record;
      Subpart subpart;
    };
    std::map<PreflightObjectID, N4Vector<Member>> owners;
    for (int32_t i = 0; i < records->GetCount(); ++i) {
      const auto record = records->QueryNth(i);
      if (!IsArtwork(record->GetObjectID().ObjectType())) continue;
      PreflightObjectID owner;
      // The starting value stands unless the climb finds something more exact; it is what remains
      // for an owner that is a table area or an adornment of its own.
      Subpart subpart = Subpart::kContentMark;
      // A record whose owner cannot be found joins no group, so ReplaceRecords keeps it in the
      // table on its artwork object instead of dropping it.
      if (FindOwningObject(process, record->GetObjectNode(), owner, subpart)) owners[owner].push_back({i, subpart});
    }
    N4Vector<MergedRecord> merged;
    for (const auto& [owner, members] : owners) {
      std::map<OwnerKey, MergedRecord> groups;
      for (const Member& member : members) {
        const auto source = records->QueryNth(member.record);
        // With the flag, all parts of an owner share one key. Underline and strikethrough problems
        // of the same kind and string on one run then make a single record that holds both subpart
        // numbers; without the flag they make two records.
        const OwnerKey key{source->GetKind(), (flags & kGroupOwnersAcrossSubparts) ? Subpart{} : member.subpart,
                           source->GetString()};
        MergedRecord& group = groups[key];
        if (!group.record) {
          group.record = CreateResultRecord();
          group.record->SetObjectID(owner);
          group.record->SetKind(key.kind);
          group.record->SetString(key.text);
        }
        group.record->AddRealsFrom(source.get());
        // The integers of a merged record are subpart numbers, which JoinNames later turns into
        // names. The integers of the source are not carried over, as they would be read as
        // subparts too.
        group.record->AddInt(SubpartNumber(member.subpart));
        group.sources.push_back(member.record);
      }
      for (auto& [key, group] : groups) merged.push_back(std::move(group));
    }
    return ReplaceRecords(records, merged);
  }

  // Joins records on neighbouring stretches of a story when frame, parcel, kind, string and single
  // integer agree. For records that come from artwork the integer is the subpart number, so an
  // underline problem does not merge with a strikethrough problem next to it.
  RecordTable GroupTextRecords(const IPreflightResultRecordTable* records, uint32_t flags) const override {
    if (!records) return nullptr;
    std::map<TextKey, N4Vector<TextEntry>> stretches;
    std::map<int32_t, UIDRef> stories;
    for (int32_t i = 0; i < records->GetCount(); ++i) {
      const auto record = records->QueryNth(i);
      const auto range = QueryTextRangeInfo(record->GetObjectID());
      if (!range) continue;
      const UIDRef story = range->GetStoryRef();
      stories[i] = story;
      const TextKey key{story.GetUID(),         range->GetFrameUID(),
                        range->GetFrameValue(), range->GetParcelKey(),
                        record->GetKind(),      SingleIntOf(*record),
                        record->GetString(),    SingleRealOf(*record, (flags & kGroupTextAcrossReals) != 0)};
      stretches[key].push_back({range->GetTextIndex(), range->GetLength(), i});
    }
    const auto object_utils = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    N4Vector<MergedRecord> merged;
    for (auto& [key, entries] : stretches) {
      if (entries.size() < 2 || !object_utils) continue;
      std::sort(entries.begin(), entries.end());
      // The end of a stretch is its index plus its length, and a stretch that starts right there
      // still touches: after index 10 with length 5, one starting at 15 joins, while one starting
      // at 16 begins a new run.
      const auto touches = [](const TextEntry& a, const TextEntry& b) { return b.index <= a.index + a.length; };
      ForEachTouchingRun(entries, touches, [&](size_t first, size_t last) {
        const int32_t begin = entries[first].index;
        const int32_t end = entries[last - 1].index + entries[last - 1].length;
        const UIDRef story = stories[entries[first].record];
        merged.push_back(
            MergeRun(*records, entries, first, last, object_utils->MakeTextRangeID(story, begin, end - begin)));
      });
    }
    return ReplaceRecords(records, merged);
  }

  RecordTable SelectRecords(const IPreflightResultRecordTable* records,
                            const N4Vector<int32_t>& indices) const override {
    // An empty selection gives null and not an empty table, so callers have to allow for both a
    // missing source and a selection of nothing.
    if (!records || indices.empty()) return nullptr;
    auto table = CreateRecordTable();
    for (const int32_t index : indices) {
      if (const auto record = records->QueryNth(index)) table->Add(record.get());
    }
    return table;
  }

  RecordTable FilterRecordsByKind(const IPreflightResultRecordTable* records, RecordKind kind,
                                  bool exclude) const override {
    if (!records) return nullptr;
    RecordTable table;
    for (int32_t i = 0; i < records->GetCount(); ++i) {
      const auto record = records->QueryNth(i);
      // The two tests are compared with each other so that one line serves both modes: with
      // `exclude` false the records of other kinds are skipped, with `exclude` true those of the
      // given kind.
      if ((record->GetKind() == kind) == exclude) continue;
      // Created at the first match, so null tells the caller that no record passed the filter.
      if (!table) table = CreateRecordTable();
      table->Add(record.get());
    }
    return table;
  }

  void PartitionByKind(const IPreflightResultRecordTable* records, Partition& out) const override {
    PartitionBy(records, out, [](const IPreflightResultRecord& r) { return r.GetKind(); });
  }
  void PartitionByString(const IPreflightResultRecordTable* records, Partition& out) const override {
    PartitionBy(records, out, [](const IPreflightResultRecord& r) { return r.GetString(); });
  }
  void PartitionByObject(const IPreflightResultRecordTable* records, Partition& out) const override {
    PartitionBy(records, out, [](const IPreflightResultRecord& r) { return r.GetObjectID(); });
  }

  bool TestObjectPageItem(const IPreflightResultRecord* record) const override {
    if (!record) return false;
    const PreflightObjectID& id = record->GetObjectID();
    // The type alone settles the matter for images and the other placed formats. Anything else has
    // to be resolved to a page item, whose kind is then looked up; an object that is no page item
    // gives false.
    if (IsPlacedContentType(id.ObjectType())) return true;
    const auto item = PageItemOf(id);
    const auto kinds = UtilsBoss::QueryUtils<IItemKinds>();
    return item && kinds && kinds->IsPlacedContent(item);
  }

  VXString FormatMeasureUnits1(const IPreflightProcess& process, VXReal points) const override {
    const auto units = PreferredUnits(process);
    return FormatMeasure(points, units ? units->PageUnit() : UnitCode::kPoints);
  }
  VXString FormatMeasureUnits2(const IPreflightProcess& process, VXReal points) const override {
    const auto units = PreferredUnits(process);
    return FormatMeasure(points, units ? units->VerticalUnit() : UnitCode::kPoints);
  }
  VXString FormatMeasureUnits3(const IPreflightProcess& process, VXReal points) const override {
    const auto units = PreferredUnits(process);
    return FormatMeasure(points, units ? units->StrokeUnit() : UnitCode::kPoints);
  }
  VXString FormatMeasureUnits4(const IPreflightProcess& process, VXReal points) const override {
    const auto units = PreferredUnits(process);
    return FormatMeasure(points, units ? units->TypeSizeUnit() : UnitCode::kPoints);
  }

  VXString FormatMeasure(VXReal points, UnitCode unit) const override {
    const auto table = QuerySession<IUnitTable>();
    const auto measure = table ? table->QueryUnit(unit) : nullptr;
    // Without a unit table, or for a unit it does not know, the number is written in points
    // without conversion.
    VXString text = measure ? measure->WriteValue(measure->FromPoints(points)) : NumberText(points, 3);
    if (const auto filter = UtilsBoss::QueryUtils<IMeasureTextFilter>()) filter->Tidy(text);
    // The text is finished output and not a string key, so it must not be looked up for
    // translation when it is shown.
    text.SetTranslatable(false);
    return text;
  }

  VXString FormatNumber(VXReal value) const override {
    VXString text;
    text.AppendNumber(value, 0);
    text.SetTranslatable(false);
    return text;
  }

  VXString FormatResolution(VXReal value) const override {
    VXString text = FormatNumber(value);
    text.Append(" ppi");
    text.SetTranslatable(false);
    return text;
  }

  // Lists the subparts whose numbers a record carries, as gathered by GroupRecordsByObject.
  // Numbers without a name are skipped before they are counted, so they leave no stray comma
  // behind.
  VXString JoinNames(const IPreflightResultRecord* record, bool translate) const override {
    VXString joined;
    const auto model = ObjectModel();
    if (!record || !model) return joined;
    N4Vector<uint32_t> subparts;
    record->GetInts(subparts);
    int32_t names = 0;
    for (const uint32_t subpart : subparts) {
      VXString name = model->GetSubpartName(subpart);
      if (name.IsNull()) continue;
      if (translate) name.Translate();
      if (names++ > 0) joined.Append(", ");
      joined.Append(name);
    }
    // A single name can still serve as a string key and stays translatable. Names joined with
    // commas match no key, so a caller that wants those in the user's language has to ask for
    // `translate`, which handles them one by one before they are joined.
    joined.SetTranslatable(names <= 1);
    return joined;
  }

  uint32_t AddCriteriaNode(IPreflightAggregatedResults& results, uint32_t parent, const VXString& text,
                           const WideString& rule_id) const override {
    const auto node = CreateTextNode(text, rule_id);
    // The node starts out as a plain text node and is given its real kind here, before it is hung
    // in the tree. The returned number is the parent for the objects listed beneath it.
    if (const auto data = Query<IPreflightResultNodeData>(node)) data->SetKind(ResultNodeKind::kCriteria);
    return results.AddChild(parent, node.get());
  }

  InterfacePtr<IPreflightResultNodeInfo> CreateObjectNode(const PreflightObjectID& object) const override {
    const auto model = ObjectModel();
    // The empty rule id tells ObjectNode to set no rule. Without an object model the node is still
    // made, with an empty description.
    return ObjectNode(object, model ? model->GetObjectDescription(object) : VXString(), WideString());
  }

  InterfacePtr<IPreflightResultNodeInfo> CreateObjectNodeWithText(const PreflightObjectID& object, const VXString& text,
                                                                  const WideString& rule_id) const override {
    return ObjectNode(object, text, rule_id);
  }

  uint32_t AddChildNode(IPreflightAggregatedResults& results, uint32_t parent,
                        IPreflightResultNodeInfo* node) const override {
    return results.AddChild(parent, node);
  }

  void CreateMissingLinksNode(IPreflightAggregatedResults& results, uint32_t parent,
                              const IPreflightResultRecordTable* records, const VXString& criteria,
                              const WideString& rule_id) const override {
    // The criteria node is added before the records are looked at, so it appears even when there
    // are none.
    const uint32_t criteria_node = AddCriteriaNode(results, parent, criteria, rule_id);
    Partition objects;
    // Grouping by object gives an object one node however many records it has. Each part is built
    // from at least one record, which is what makes reading its first record below possible.
    if (records) PartitionByObject(records, objects);
    for (const auto& table : objects) {
      const auto node = CreateObjectNode(table->QueryNth(0)->GetObjectID());
      if (const auto data = Query<IPreflightResultNodeData>(node)) {
        data->AddDetail(ResultDetailKind::kProblem, "kMissingModifiedPreventsAnalysisProblem");
        data->AddDetail(ResultDetailKind::kFix, "kMissingModifiedPreventsAnalysisFix");
      }
      AddChildNode(results, criteria_node, node.get());
    }
  }

 private:
  InterfacePtr<IPreflightResultNodeInfo> ObjectNode(const PreflightObjectID& object, const VXString& text,
                                                    const WideString& rule_id) const {
    auto node = CreateResultNode();
    const auto data = Query<IPreflightResultNodeData>(node);
    // Without the data interface nothing could be filled in, so null is returned in place of a
    // blank node.
    if (!data) return nullptr;
    const auto model = ObjectModel();
    data->SetKind(ResultNodeKind::kObject);
    data->SetObjectID(object);
    data->SetText(text);
    if (!rule_id.empty()) data->SetRule(rule_id);
    data->SetCaption(model ? model->GetObjectName(object) : VXString());
    return node;
  }

  template <class KeyOf>
  void PartitionBy(const IPreflightResultRecordTable* records, Partition& out, KeyOf key_of) const {
    out.clear();
    if (!records) return;
    // The key type is worked out at compile time without running the call, so an empty table is
    // fine here. The map puts the parts in the order of their keys, not of first appearance;
    // within a part the records keep their table order.
    std::map<decltype(key_of(*records->QueryNth(0))), N4Vector<int32_t>> groups;
    for (int32_t i = 0; i < records->GetCount(); ++i) groups[key_of(*records->QueryNth(i))].push_back(i);
    for (const auto& [key, indices] : groups) out.push_back(SelectRecords(records, indices));
  }

  // The merged records first, then every record that none of them stands for, in table order.
  RecordTable ReplaceRecords(const IPreflightResultRecordTable* source, const N4Vector<MergedRecord>& merged) const {
    // With nothing merged, the source itself is returned and no copy is made.
    if (merged.empty()) return RecordTable(const_cast<IPreflightResultRecordTable*>(source));
    auto table = CreateRecordTable();
    std::set<int32_t> replaced;
    for (const MergedRecord& record : merged) {
      table->Add(record.record.get());
      replaced.insert(record.sources.begin(), record.sources.end());
    }
    for (int32_t i = 0; i < source->GetCount(); ++i) {
      // Indices change from here on, since the merged records now stand at the front. The next
      // grouping step therefore has to read its indices afresh from the table it receives.
      if (!replaced.contains(i)) table->Add(source->QueryNth(i).get());
    }
    return table;
  }

  // One record for the run of entries from `first` up to `last`, on the object that they make together.
  template <class Entry>
  MergedRecord MergeRun(const IPreflightResultRecordTable& records, const std::vector<Entry>& entries, size_t first,
                        size_t last, const PreflightObjectID& object) const {
    // Kind and string can be taken from any entry of the run because both are part of the grouping
    // key. Integers and reals may differ between entries, so those are gathered from each one.
    const auto head = records.QueryNth(entries[first].record);
    MergedRecord run;
    run.record = CreateResultRecord();
    run.record->SetObjectID(object);
    run.record->SetKind(head->GetKind());
    run.record->SetString(head->GetString());
    for (size_t j = first; j < last; ++j) {
      const auto source = records.QueryNth(entries[j].record);
      run.record->AddIntsFrom(source.get());
      run.record->AddRealsFrom(source.get());
      run.sources.push_back(entries[j].record);
    }
    return run;
  }

  static InterfacePtr<IPreflightTableCellInfo> QueryTableCellInfo(const PreflightObjectID& id) {
    const ObjectTypeID type = id.ObjectType();
    // Areas are accepted along with single cells, so that strips joined in the first pass can be
    // taken up again in the second. Checking the type first spares resolving objects that cannot
    // be cells.
    if (type != kOTTableCell && type != kOTTableFrameCell && type != kOTTableArea && type != kOTTableFrameArea) {
      return nullptr;
    }
    return Query<IPreflightTableCellInfo>(ResolveObject(id));
  }

  static InterfacePtr<IPreflightTextRangeInfo> QueryTextRangeInfo(const PreflightObjectID& id) {
    const ObjectTypeID type = id.ObjectType();
    if (type != kOTWaxRun && type != kOTTextRange) return nullptr;
    return Query<IPreflightTextRangeInfo>(ResolveObject(id));
  }

  // Climbs the process's graph from an artwork node to the first object that a user would recognise as its owner.
  // The subpart changes only where an owner is accepted.
  static bool FindOwningObject(const IPreflightProcess& process, uint32_t node, PreflightObjectID& owner,
                               Subpart& subpart) {
    // A start node that is no object is not tested itself, but its parents are still searched.
    if (process.GetNodeKind(node) == ProcessNodeKind::kObject) {
      PreflightObjectID id;
      process.GetNodeObjectID(node, id);
      if (ResolveOwnerObject(id, owner, subpart)) return true;
    }
    N4Vector<ProcessNode> parents;
    process.GetParentNodes(node, parents);
    for (const ProcessNode parent : parents) {
      // Parents are tried depth first in the order the process gives them, and the first owner
      // found wins. A parent that is not an object ends that branch. Visited nodes are not
      // recorded, so the recursion counts on a parent graph without cycles.
      if (process.GetNodeKind(parent) == ProcessNodeKind::kObject &&
          FindOwningObject(process, parent, owner, subpart)) {
        return true;
      }
    }
    return false;
  }

  // Marks and groups never own themselves: the climb passes them on to the context or page item above.
  static bool ResolveOwnerObject(const PreflightObjectID& id, PreflightObjectID& owner, Subpart& subpart) {
    const ObjectTypeID type = id.ObjectType();
    // A text run is accepted by its type alone, without being resolved, and the subpart stays as
    // the caller set it.
    if (type == kOTWaxRun) {
      owner = id;
      return true;
    }
    if (type == kOTArtworkContext) return ResolveContextOwner(id, owner, subpart);
    if (IsArtwork(type) || !PageItemOf(id)) return false;
    owner = id;
    return true;
  }

  // What a drawing context was drawn for: a page item and its part, a text run or one of its marks, or table cells.
  static bool ResolveContextOwner(const PreflightObjectID& id, PreflightObjectID& owner, Subpart& subpart) {
    const auto context = ResolveObject(id);
    const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    if (!context || !ids) return false;
    if (const auto shape = Query<IPreflightArtworkShapeContext>(context); shape && shape->IsValid()) {
      const UIDRef item = shape->GetItemRef();
      const auto page_item = item.GetDataBase() ? Query<ILayoutItem>(item) : nullptr;
      // A valid shape context whose page item cannot be reached gives no owner, and the text and
      // table contexts are not tried in its place; the climb goes on with the parents.
      if (!page_item) return false;
      // A context that names no subpart does not overwrite one that is already set; only a zero
      // value is replaced in any case.
      if (subpart == Subpart{} || shape->GetSubpart() != Subpart::kNone) subpart = shape->GetSubpart();
      owner = ids->MakePageItemID(page_item);
      return true;
    }
    if (const auto text = Query<IPreflightArtworkTextContext>(context); text && text->IsValid()) {
      const ClassID adornment = text->GetAdornmentClass();
      if (std::ranges::count(kOwnRunAdornments, adornment) > 0) {
        // The adornment becomes the owner, so the subpart is left alone: it would describe a part
        // of the run, which is not what is reported here.
        owner = ids->MakeWaxRunAdornmentID(text->GetStoryRef(), text->GetTextIndex(), adornment);
        return true;
      }
      const auto drawn = std::ranges::find(kTextSubparts, adornment, &TextSubpart::adornment);
      subpart = drawn == std::end(kTextSubparts) ? Subpart::kTextArtwork : drawn->subpart;
      owner = ids->MakeWaxRunID(text->GetStoryRef(), text->GetTextIndex());
      return true;
    }
    if (const auto table = Query<IPreflightArtworkTableContext>(context); table && table->IsValid()) {
      // The owner covers the grid area of the context, which lets MergeTableCellRecords join it
      // with its neighbours later on.
      owner = ids->MakeTableObjectID(table->GetTableModelRef(), table->GetTableFrameRef(), table->GetGridArea());
      return true;
    }
    return false;
  }
};

const Implementation<PreflightAggregatedResultsUtils> kResultsUtilsFactory{kPreflightAggregatedResultsUtilsImpl};

}  // namespace
