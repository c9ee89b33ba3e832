/*
 * Finds the file link behind a visited layout item, walks the links nested inside it, and thins
 * out the records made from them. LinkOfVisited supplies the reference that CollectLinkEntries
 * starts from, and the caller's list gathers what the walk finds. DedupeLinkedFrameRecords comes
 * in afterwards, on finished records, because threaded frames of one story would otherwise repeat
 * the same problem. No state is kept between calls.
 */
#include "rules/link_walk.h"

#include <map>

#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"

// Each failed step ends in an empty reference, so callers need to test only GetDataBase().
UIDRef LinkOfVisited(IPreflightVisitInfo& visit) {
  const auto object = visit.QueryObject();
  const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
  if (!Query<ILayoutItem>(ref)) return {};
  const auto links = UtilsBoss::QueryUtils<ILinkLookup>();
  const UID link = links ? links->LinkOf(ref) : kInvalidUID;
  if (link == kInvalidUID || !Query<IFileLink>(ref.GetDataBase(), link)) return {};
  return {ref.GetDataBase(), link};
}

// Appends to entries and never clears it. The path names the links above this one and is null for
// the outermost.
void CollectLinkEntries(LinkTest test, const UIDRef& link_ref, const VXString& path, N4Vector<LinkEntry>& entries) {
  if (!link_ref.GetDataBase() || link_ref.GetUID() == kInvalidUID) return;
  const auto link = Query<IFileLink>(link_ref);
  if (!link || link->ResourceUID() == kInvalidUID) return;
  const auto resource = Query<ILinkedFile>(link_ref.GetDataBase(), link->ResourceUID());
  if (!resource) return;

  // A file stored in the document is never missing, changed or out of reach.
  const bool tested = resource->Storage() != 2;
  LinkEntry entry{.path = path};
  if (test == LinkTest::kMissingOrModified) {
    entry.missing = tested && resource->Availability() == 1;
    // A missing file is not also tested for changes, so at most one of the two flags is set.
    entry.modified = tested && !entry.missing && link->IsCurrent() == 0;
  } else {
    entry.missing = tested && resource->Availability() == 4;
  }
  const WideString name = resource->Name();
  entry.name = name.empty() ? VXString::FromUtf8("[Unknown]") : VXString(WideString("'") + name + WideString("'"));
  if (entry.missing || entry.modified) {
    entries.push_back(std::move(entry));
    // Links inside a faulty file are not walked; the outer fault stands for them.
    return;
  }
  VXString inner_path = entry.name;
  // The nearest container comes first. If 'a' holds 'b' and 'b' holds a faulty 'c', the entry for
  // 'c' has the path 'b', 'a'.
  if (!path.IsNull()) inner_path.Append(", ").Append(path);
  for (const UID inner : link->InnerLinks()) {
    CollectLinkEntries(test, {link_ref.GetDataBase(), inner}, inner_path, entries);
  }
}

RuleResults::Records DedupeLinkedFrameRecords(const RuleResults::Records& records) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightAggregatedResultsUtils>();
  const auto model = QuerySession<IPreflightObjectModel>();
  auto kept = utils ? utils->CreateRecordTable() : nullptr;
  // Without the utility or the model the records are handed back as they came, duplicates
  // included.
  if (!kept || !model) return records;
  struct First {
    InterfacePtr<IPreflightResultRecord> record;
    int32_t ordinal;
  };
  std::map<UID, First> by_story;
  ForEachRecord(records.get(), [&](IPreflightResultRecord& record) {
    if (record.GetObjectID().ObjectType() != kOTTextFrameWithLink) {
      // Records of other objects pass straight through, so they come ahead of the linked frames in
      // the new table.
      kept->Add(&record);
      return;
    }
    const auto object = model->QueryObject(record.GetObjectID());
    const auto frames = object ? Query<ITextFrameColumn>(object->GetUIDRef()) : nullptr;
    // A linked frame whose story can't be found is dropped, as it can't be matched with others.
    if (!frames || frames->StoryUID() == kInvalidUID) return;
    const int32_t ordinal = frames->FrameOrdinal();
    const auto found = by_story.find(frames->StoryUID());
    // The frame with the lowest ordinal wins, whatever the order of arrival: ordinals 2, 0 and 1
    // of one story leave only the record of 0.
    if (found == by_story.end() || found->second.ordinal > ordinal) {
      by_story[frames->StoryUID()] = {InterfacePtr<IPreflightResultRecord>(&record), ordinal};
    }
  });
  // The map yields the stories in the order of their UIDs, not in the order of the incoming
  // records.
  for (const auto& [story, first] : by_story) kept->Add(first.record.get());
  return kept;
}
