// Wax runs: the composed runs of a parcel's lines, and the cache that finds the run of a wax object again.
#include <algorithm>
#include <vector>

#include "api/engine_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/layout_ids.h"
#include "objectmodel/handlers.h"
#include "objectmodel/object_ids.h"
#include "objectmodel/shared_operations.h"
#include "objectmodel/wax_run_lookup.h"

// Turns positions in a story into composed runs, and composed runs into preflight objects for the
// runs and their adornments. AddParcelWaxRuns walks a parcel's lines and adds a child ID for each
// run, with the run's position packed into a WaxRunRecord. ExpandNode later turns such a record
// back into a story index, finds the run here and adds one child per adornment. CreateObjectInfo
// builds the object of either kind from its ID, and that object finds its run only when asked. The
// cursor stays in the caller's lookup, so repeated searches through one lookup share it.
InterfacePtr<IComposedRun> QueryWaxRun(WaxRunLookup& lookup) {
  if (!lookup.finder) {
    const auto text = Query<IStoryText>(lookup.database, lookup.story);
    const auto lines = text ? Query<ILineSource>(text->QueryMainChain()) : nullptr;
    if (lines) lookup.finder = lines->NewLineCursor();
  }
  // Only the run is wanted, so its line is not made.
  return lookup.finder ? lookup.finder->QueryRunAt(lookup.text_index) : nullptr;
}

void FillTextRunRecordFromWax(WaxRunRecord& record, const IComposedRun& run, ClassID adornment) {
  const auto line = run.QueryLine();
  const auto flow = line ? line->QueryFlow() : nullptr;
  const auto parcels = flow ? Query<IParcelRanges>(flow->QueryHolder()) : nullptr;
  if (parcels) {
    // Reached only when the run's line, its flow and the flow's parcel ranges are all found;
    // otherwise the position keeps what the caller put there, while the run value and adornment
    // are still written below.
    FillTextRecordFromParcel(record.position, flow->Story().GetUID(), *parcels, line->Key(), run.Start(), run.Length());
  }
  const auto glyphs = Query<IRunGlyphs>(&run);
  record.run_value = glyphs ? glyphs->Tag() : 0;
  record.adornment = adornment.value;
}

namespace {

// Init must run before QueryWaxRun, which takes the database and story from the fields that Init
// fills. The lookup and the run are then made on demand and kept as long as the object.
class PreflightWaxInfo final : public CVXUnknown<IPreflightWaxInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  uint32_t GetRunValue() const override { return record_.run_value; }

  InterfacePtr<IComposedRun> QueryWaxRun() override {
    if (!lookup_) {
      lookup_ = std::make_unique<WaxRunLookup>();
      lookup_->database = database_;
      lookup_->story = UID(record_.position.story);
      // The object's text range reads the same position, and finds its index once for every rule.
      const auto range = Query<IPreflightTextRangeInfo>(this);
      lookup_->text_index = range ? range->GetTextIndex() : 0;
    }
    // Found once: the rules that visit this object each ask for its run.
    if (!run_) run_ = ::QueryWaxRun(*lookup_);
    // A nil result is not remembered: the next call searches again, through the same lookup and
    // its cursor.
    return run_;
  }

  // The object's text range, read first, has found the database already.
  void Init() override {
    const auto object = Query<IPreflightObject>(this);
    if (!object) return;
    const PreflightObjectID id = object->GetObjectID();
    const auto range = Query<IPreflightTextRangeInfo>(this);
    // The text range's database is preferred; the document number in the ID is resolved only when
    // the object has no text range.
    database_ = range ? range->GetStoryRef().GetDataBase() : DataBaseOfNumber(id.DocumentNumber());
    record_ = id.As<WaxRunRecord>();
  }

 private:
  WaxRunRecord record_;
  IDataBase* database_ = nullptr;
  std::unique_ptr<WaxRunLookup> lookup_;
  InterfacePtr<IComposedRun> run_;
};

class PreflightWaxAdornmentInfo final : public CVXUnknown<IPreflightWaxAdornmentInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  ClassID GetAdornmentClass() const override { return adornment_; }
  void Init() override {
    const auto object = Query<IPreflightObject>(this);
    // Without an object the class stays kInvalidClass, which matches no adornment by name.
    if (object) adornment_ = ClassID(object->GetObjectID().As<WaxRunRecord>().adornment);
  }

 private:
  ClassID adornment_ = kInvalidClass;
};

}  // namespace

InterfacePtr<IPreflightObject> NativeObjectHandler_WaxRun::CreateObjectInfo(const PreflightObjectID& id) const {
  auto object = CreateObject<IPreflightObject>(kPreflightWaxRunObjectClass);
  if (!object) return nullptr;
  object->SetObjectID(id);
  // The text range comes before the wax info, whose Init reads the database from the range's story
  // reference.
  if (const auto range = Query<IPreflightTextRangeInfo>(object)) range->Init();
  if (const auto wax = Query<IPreflightWaxInfo>(object)) wax->Init();
  // Plain runs share this boss class and so carry the adornment interface too, but theirs is left
  // at kInvalidClass.
  if (id.ObjectType() == kOTWaxRunAdornment) {
    if (const auto adornment = Query<IPreflightWaxAdornmentInfo>(object)) adornment->Init();
  }
  return object;
}

namespace {

constexpr struct {
  ClassID adornment;
  const char* name;
} kNamedAdornments[] = {{kKentenAdornmentClass, "Kenten"},
                        {kRubyAdornmentClass, "Ruby"},
                        {kBulletsAndNumberingAdornmentClass, "Bullets and Numbering"}};

ClassID AdornmentOf(IPreflightObject* object) {
  const auto adornment = Query<IPreflightWaxAdornmentInfo>(object);
  return adornment ? adornment->GetAdornmentClass() : kInvalidClass;
}

}  // namespace

VXString NativeObjectHandler_WaxRunAdornment::GetObjectTypeDescription(IPreflightObject* object) const {
  const ClassID kind = AdornmentOf(object);
  for (const auto& [adornment, name] : kNamedAdornments) {
    if (kind == adornment) return VXString(name);
  }
  // An adornment outside the table is described as a plain run is.
  return NativeObjectHandler_WaxRun::GetObjectTypeDescription(object);
}

bool NativeObjectHandler_WaxRunAdornment::CheckObjectStrict(const PreflightObjectID& id) const {
  const auto object = CreateObjectInfo(id);
  const auto range = Query<IPreflightTextRangeInfo>(object);
  if (!range || !Query<IPreflightWaxAdornmentInfo>(object)) return false;
  // A bullet or number is shown as an insertion point at the run's index, with length 0; other
  // adornments select as their run does.
  if (AdornmentOf(object.get()) == kBulletsAndNumberingAdornmentClass) {
    return SelectTextRange(range->GetStoryRef(), range->GetTextIndex(), 0);
  }
  return NativeObjectHandler_WaxRun::CheckObjectStrict(id);
}

// Every run of a long document is expanded and few have adornments, so the run is found from the node's record
// without making the node's object.
void NativeObjectHandler_WaxRun::ExpandNode(IPreflightExpansionHelper& helper) const {
  // Tested first, so that a check with no interest in adornments pays for no parcel or line
  // lookup.
  if (!helper.IsTypeRelevant(kOTWaxRunAdornment)) return;
  const auto record = helper.GetObjectID().As<WaxRunRecord>();
  IDataBase* database = helper.GetDataBase();
  const auto parcels = QueryParcelList(record.position, database);
  // The record counts from the parcel's start, the lookup from the story's: a parcel that starts
  // at 100 and an offset of 30 give index 130. The cursor lasts for this one call.
  WaxRunLookup lookup{nullptr, database, UID(record.position.story),
                      parcels ? parcels->StartOf(record.position.parcel_key) + record.position.parcel_offset : 0};
  const auto run = database ? ::QueryWaxRun(lookup) : nullptr;
  if (!run) return;
  const std::vector<ClassID> adornments = run->ListAdornments();
  if (adornments.empty()) return;
  const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  if (!ids) return;
  for (const ClassID adornment : adornments) {
    // Adornments of one run share its text index and differ only in their class.
    helper.AddChildObject(ids->MakeWaxRunAdornmentID(UIDRef(database, lookup.story), lookup.text_index, adornment));
  }
}

// The runs of the lines that show the parcel, from its first line to the first that starts at or after its end.
void AddParcelWaxRuns(IPreflightExpansionHelper& helper, const TextPositionRecord& node, const IParcelRanges& parcels) {
  const auto text = Query<IStoryText>(helper.GetDataBase(), UID(node.story));
  const auto lines = text ? Query<ILineSource>(text->QueryMainChain()) : nullptr;
  const auto cursor = lines ? lines->NewLineCursor() : nullptr;
  if (!cursor || parcels.IsUncomposed(node.parcel_key)) return;
  const int32_t parcel_start = parcels.StartOf(node.parcel_key);
  const int32_t start = parcel_start + node.parcel_offset;
  // With a parcel start of 100, an offset of 20 and a length of 50, the walk seeks index 120 and
  // stops at the first line that starts at 170 or later.
  const int32_t end = start + node.length;
  const PreflightObjectID id = helper.GetObjectID();
  // Every run lies in the same parcel: its flow and holder are read once.
  TextPositionRecord position;
  FillTextRecordFromParcel(position, UID(node.story), parcels, node.parcel_key, parcel_start, 0);
  for (IComposedLine* line = cursor->SeekLine(start, nullptr); line; line = cursor->StepLine()) {
    // A stale line ends the walk instead of being skipped, and so does the node's leaving the
    // tree, which is checked again before each line. Children added up to then stay.
    if (cursor->CurrentStart() >= end || !helper.IsObjectInTree(id) || line->IsStale()) break;
    for (int32_t index = 0; index < line->RunCount(); ++index) {
      const IComposedRun* run = line->RunAt(index);
      WaxRunRecord record;
      record.position = position;
      // Offsets count from the parcel's start, not from the node's, because ExpandNode adds the
      // parcel's start back: a run at 130 in a parcel that starts at 100 is stored as 30.
      record.position.parcel_offset = line->StartOfRun(*run) - parcel_start;
      record.position.length = run->Length();
      const auto glyphs = Query<IRunGlyphs>(run);
      record.run_value = glyphs ? glyphs->Tag() : 0;
      helper.AddChildObject(PreflightObjectID::Of(kOTWaxRun, id.DocumentNumber(), record));
    }
  }
}

namespace {

const Implementation<PreflightWaxInfo> kWaxInfoFactory{kPreflightWaxInfoImpl};
const Implementation<PreflightWaxAdornmentInfo> kWaxAdornmentInfoFactory{kPreflightWaxAdornmentInfoImpl};

// The four implementations sit on one class, so that each can reach the others by Query, as the
// wax info does for the object ID and the text range.
const ClassTable kWaxObjectClasses{
    {kPreflightWaxRunObjectClass,
     {kPreflightObjectImpl, kPreflightWaxInfoImpl, kPreflightTextRangeInfoImpl, kPreflightWaxAdornmentInfoImpl}},
};

}  // namespace
