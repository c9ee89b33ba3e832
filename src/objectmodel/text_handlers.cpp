// Text parcels, ranges and characters: the objects that name a place in a story by where its parcel shows it, the
// cache that reads that place once, and the parcels that frames and stories contribute to the tree.
#include <algorithm>
#include <optional>
#include <utility>

#include "api/engine_ids.h"
#include "api/preflight_utils.h"
#include "api/text_objects.h"
#include "host/api/characters.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "objectmodel/handlers.h"
#include "objectmodel/object_ids.h"
#include "objectmodel/shared_operations.h"

namespace {

class PreflightTextRangeInfo final : public CVXUnknown<IPreflightTextRangeInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IStoryText> QueryTextModel() const override { return Query<IStoryText>(database_, UID(record_.story)); }
  UIDRef GetStoryRef() const override { return {database_, UID(record_.story)}; }
  UID GetFrameUID() const override { return UID(record_.frame); }
  uint32_t GetFrameValue() const override { return record_.frame_value; }
  uint32_t GetParcelKey() const override { return record_.parcel_key; }
  int32_t GetParcelOffset() const override { return record_.parcel_offset; }
  // Found once: an object lives for one visit or expansion of its node, while its story's composition stays, and
  // the rules that visit a run each ask for its index.
  int32_t GetTextIndex() const override {
    if (!text_index_) {
      const auto parcels = QueryParcelList(record_, database_);
      text_index_ = parcels ? parcels->StartOf(record_.parcel_key) + record_.parcel_offset : 0;
    }
    return *text_index_;
  }
  int32_t GetLength() const override { return record_.length; }
  // Found once too: two rules that visit a run each ask for it.
  void GetEnclosingRange(int32_t& start, int32_t& end) const override {
    if (!enclosing_) {
      std::pair<int32_t, int32_t> found{0, 0};
      if (const auto text = QueryTextModel()) text->EnclosingRange(GetTextIndex(), found.first, found.second);
      enclosing_ = found;
    }
    start = enclosing_->first;
    end = enclosing_->second;
  }

  // Parcels read their record too: without it they would share one key and name no page.
  void Init() override {
    const auto object = Query<IPreflightObject>(this);
    if (!object) return;
    const PreflightObjectID id = object->GetObjectID();
    database_ = DataBaseOfNumber(id.DocumentNumber());
    text_index_.reset();
    enclosing_.reset();
    static constexpr ObjectTypeID kRecorded[] = {kOTWaxRun, kOTWaxRunAdornment, kOTTextRange, kOTTextCharacter,
                                                 kOTTextParcel};
    if (std::ranges::find(kRecorded, id.ObjectType()) != std::end(kRecorded)) {
      record_ = id.As<TextPositionRecord>();
    }
  }

 private:
  IDataBase* database_ = nullptr;
  TextPositionRecord record_;
  mutable std::optional<int32_t> text_index_;
  mutable std::optional<std::pair<int32_t, int32_t>> enclosing_;
};

InterfacePtr<IPreflightTextRangeInfo> RangeOf(IPreflightObject* object) {
  return Query<IPreflightTextRangeInfo>(object);
}

// Carriage returns, line feeds and tabs read as spaces in a quote.
constexpr UTF32TextChar kShownAsSpace[] = {13, 10, 9};
constexpr int32_t kQuoteLimit = 25;

}  // namespace

// The parcel list that holds the record's parcel: through the holder it names, else through the flow that the story
// finds for its frame UID and value.
InterfacePtr<IParcelRanges> QueryParcelList(const TextPositionRecord& record, IDataBase* database) {
  if (!database) return nullptr;
  if (record.holder != kInvalidUID.value) {
    const auto holder = Query<IParcelChain>(database, UID(record.holder));
    return holder ? Query<IParcelRanges>(holder) : nullptr;
  }
  // Without a holder, the flow whose owner the record names.
  const auto flow = Query<ITextFlow>(database, UID(record.frame));
  return flow && flow->FlowNumber() == record.frame_value ? Query<IParcelRanges>(flow->QueryHolder()) : nullptr;
}

// Fills words 0 to 6 of a record from the parcel list that shows the index.
void FillTextRecordFromParcel(TextPositionRecord& record, UID story, const IParcelRanges& parcels, ParcelKey key,
                              int32_t index, int32_t length) {
  record.story = story.value;
  if (const auto flow = parcels.QueryFlow()) {
    record.frame = flow->FlowOwnerUID().value;
    record.frame_value = flow->FlowNumber();
  }
  record.holder = UIDOf(parcels).value;
  record.parcel_key = key;
  record.parcel_offset = index - parcels.StartOf(key);
  record.length = length;
}

int32_t RemoveIgnoredCharacters(WideString& text) {
  int32_t removed = 0;
  int32_t run = 0;
  for (int32_t index = text.CodePointCount() - 1; index >= 0; --index) {
    if (UnicodeClass::IsIgnoredCharacter(text.CodePointAt(index))) {
      ++run;
      continue;
    }
    if (run > 0) text.RemoveCodePoints(index + 1, run);
    removed += run;
    run = 0;
  }
  if (run > 0) text.RemoveCodePoints(0, run);
  return removed + run;
}

// The first characters in quotes; spaces are merged before ignored characters go, so two spaces may remain.
VXString GetQuotedTextDescription(IPreflightObject* object) {
  const auto range = RangeOf(object);
  const UIDRef story = range ? range->GetStoryRef() : UIDRef();
  const int32_t length = range ? range->GetLength() : 0;
  VXString quoted("kPreflightOD_QuotedTextEmpty", VXString::kTranslateDuringCall);
  if (const auto reader = Query<IStoryFormatting>(story)) {
    WideString text;
    reader->ReadCharacters(range->GetTextIndex(), length <= kQuoteLimit ? length : kQuoteLimit, text);
    for (int32_t index = 0; index < text.CodePointCount(); ++index) {
      if (std::ranges::find(kShownAsSpace, text.CodePointAt(index)) != std::end(kShownAsSpace))
        text.SetChar(index, ' ');
    }
    for (int32_t index = text.CodePointCount() - 1; index > 0; --index) {
      if (text.CodePointAt(index) == ' ' && text.CodePointAt(index - 1) == ' ') text.RemoveCodePoints(index, 1);
    }
    RemoveIgnoredCharacters(text);
    if (!text.empty()) {
      quoted = Translated(
          length <= kQuoteLimit ? "kPreflightOD_QuotedTextComplete ^1" : "kPreflightOD_QuotedTextTruncated ^1",
          {VXString(text)});
      quoted.SetTranslatable(false);
    }
  }
  if (length == 1) return Translated("kPreflightOD_Text1Char ^1", {quoted});
  return Translated("kPreflightOD_TextNChars ^1 ^2", {quoted, NumberText(int64_t{length})});
}

VXString NativeObjectHandler_TextBase::GetObjectKey(const PreflightObjectID& id) const {
  VXString key = GetKeyPrefix(id);
  const auto object = CreateObjectInfo(id);
  if (const auto range = RangeOf(object.get())) {
    key.Append(":").AppendNumber(int64_t{range->GetStoryRef().GetUID().value});
    key.Append(":").AppendNumber(int64_t{range->GetTextIndex()});
  }
  return key;
}

VXString NativeObjectHandler_TextBase::GetObjectName(const PreflightObjectID& id) const {
  const auto object = CreateObjectInfo(id);
  const auto range = RangeOf(object.get());
  if (!range) return {};
  const UIDRef story = range->GetStoryRef();
  return GetTextIndexPageName(story.GetDataBase(), story.GetUID(), range->GetTextIndex());
}

bool NativeObjectHandler_TextBase::CheckObjectStrict(const PreflightObjectID& id) const {
  const auto object = CreateObjectInfo(id);
  const auto range = RangeOf(object.get());
  return range && SelectTextRange(range->GetStoryRef(), range->GetTextIndex(), range->GetLength());
}

VXString NativeObjectHandler_TextBase::GetObjectTypeDescription(IPreflightObject* object) const {
  return GetQuotedTextDescription(object);
}

InterfacePtr<IPreflightObject> NativeObjectHandler_TextBase::CreateObjectInfo(const PreflightObjectID& id) const {
  auto object = CreateObject<IPreflightObject>(kPreflightTextObjectClass);
  if (!object) return nullptr;
  object->SetObjectID(id);
  if (const auto range = RangeOf(object.get())) range->Init();
  return object;
}

VXString NativeObjectHandler_TextCharacter::GetObjectTypeDescription(IPreflightObject* object) const {
  const auto range = RangeOf(object);
  const auto reader = range ? Query<IStoryFormatting>(range->GetStoryRef()) : nullptr;
  WideString text;
  if (reader) reader->ReadCharacters(range->GetTextIndex(), range->GetLength(), text);
  // Code points throughout, so a character beyond the first plane is one character with one name.
  const UTF32TextChar character = text.CodePointAt(0);
  const auto names = UtilsBoss::QueryUtils<ICharacterNames>();
  VXString name = names ? names->NameOf(character) : VXString();
  VXString hex;
  hex.AppendHex(character);
  hex.ToLower();
  hex.SetTranslatable(false);
  return Translated("kGlyphDescription ^1 ^2", {name.Translate(), hex});
}

VXString GetTextIndexPageName(IDataBase* database, UID story, int32_t index) {
  const auto text = Query<IStoryText>(database, story);
  const auto frames = text ? text->QueryMainChain() : nullptr;
  const int32_t frame_index = frames ? frames->FrameIndexAt(index) : -1;
  const auto frame = frame_index >= 0 ? frames->QueryFrameAt(frame_index) : nullptr;
  return frame ? GetItemPageName(Query<IItemTree>(frame)) : VXString();
}

InterfacePtr<IViewSelection> QueryClearedSelection(const IDataBase* database) {
  const auto views = UtilsBoss::QueryUtils<ILayoutViewFinder>();
  const auto contexts = UtilsBoss::QueryUtils<IViewContextFinder>();
  const auto access = UtilsBoss::QueryUtils<ISelectionAccess>();
  if (!views || !contexts || !access) return nullptr;
  auto selection = access->QuerySelectionIn(contexts->ContextOf(views->ViewOf(database)));
  if (selection) selection->Clear();
  return selection;
}

bool SelectTextRange(const UIDRef& story, int32_t index, int32_t length) {
  if (!story.GetDataBase()) return false;
  const auto selection = QueryClearedSelection(story.GetDataBase());
  if (!selection) return false;
  int32_t start = std::max(index, 0);
  int32_t end = length == 0 ? start : std::max(index + length, start);
  const auto access = UtilsBoss::QueryUtils<ISelectionAccess>();
  if (const auto text = access->QueryTextSelector(selection)) text->SelectRange(story, start, end);
  return true;
}

PreflightObjectID MakeTextParcelID(AnyInterface holder, uint32_t parcel_key, uint32_t document_number) {
  const auto parcels = Query<IParcelRanges>(holder);
  if (!parcels) return {};
  TextPositionRecord record;
  const int32_t start = parcels->StartOf(parcel_key);
  FillTextRecordFromParcel(record, parcels->Story().GetUID(), *parcels, parcel_key, start,
                           parcels->LengthOf(parcel_key));
  return PreflightObjectID::Of(kOTTextParcel, document_number, record);
}

std::vector<PreflightObjectID> MakeParcelIDsOfBox(const IParcelBox& parcel, uint32_t document_number) {
  const auto holder = parcel.QueryHolder();
  std::vector<PreflightObjectID> ids{MakeTextParcelID(holder, parcel.Key(), document_number)};
  for (const ParcelKey key : parcel.FurtherKeys()) ids.push_back(MakeTextParcelID(holder, key, document_number));
  return ids;
}

PreflightObjectID MakeTextPositionID(ObjectTypeID type, const UIDRef& story, int32_t index, int32_t length) {
  const auto text = Query<IStoryText>(story);
  const auto flow = text ? text->QueryFlowAt(index) : nullptr;
  const auto parcels = flow ? Query<IParcelRanges>(flow->QueryHolder()) : nullptr;
  if (!parcels) return {};
  TextPositionRecord record;
  FillTextRecordFromParcel(record, story.GetUID(), *parcels, parcels->KeyAtIndex(index), index, length);
  return PreflightObjectID::Of(type, DocumentNumberOf(story.GetDataBase()), record);
}

void NativeObjectHandler_TextContent::AddHostChildObject(IPreflightExpansionHelper& helper, IVXUnknown* child) const {
  if (const auto parcel = Query<IParcelBox>(child)) {
    for (const PreflightObjectID& id : MakeParcelIDsOfBox(*parcel, helper.GetObjectID().DocumentNumber())) {
      helper.AddChildObject(id);
    }
  }
  NativeObjectHandler_UIDBased::AddHostChildObject(helper, child);
}

void NativeObjectHandler_StoryList::ExpandNode(IPreflightExpansionHelper& helper) const {
  if (!helper.IsTypeRelevant(kOTStory)) return;
  const auto stories = Query<IStoryRoster>(NodeUIDRef(helper));
  for (int32_t index = 0; stories && index < stories->StoryCount(); ++index) {
    AddUIDChild(helper, kOTStory, stories->StoryAt(index).GetUID());
  }
}

namespace {

const Implementation<PreflightTextRangeInfo> kRangeInfoFactory{kPreflightTextRangeInfoImpl};

const ClassTable kTextObjectClasses{
    {kPreflightTextObjectClass, {kPreflightObjectImpl, kPreflightTextRangeInfoImpl}},
};

}  // namespace

// What the parcel's text anchors: footnotes, inline items and table frames, in the order the host lists them; then
// the composed runs of its lines and its cross-references.
void NativeObjectHandler_TextParcel::ExpandNode(IPreflightExpansionHelper& helper) const {
  const PreflightObjectID id = helper.GetObjectID();
  const auto record = id.As<TextPositionRecord>();
  IDataBase* database = helper.GetDataBase();
  const auto parcels = record.length != 0 ? QueryParcelList(record, database) : nullptr;
  const auto text = parcels ? Query<IStoryText>(database, UID(record.story)) : nullptr;
  const auto utils = UtilsBoss::QueryUtils<ITextUtilities>();
  if (!text || !utils) return;
  const int32_t first = parcels->StartOf(record.parcel_key);
  static constexpr struct {
    ClassID host_class;
    ObjectTypeID type;
  } kAnchoredKinds[] = {
      {kFootnoteClass, kOTTextFootnote}, {kInlineClass, kOTPageItem}, {kTableFrameClass, kOTTableFrame}};
  for (const UID uid : utils->CollectAnchored(*text, first, record.length)) {
    if (!database->Holds(uid)) continue;
    for (const auto& [host_class, type] : kAnchoredKinds) {
      if (database->ClassOf(uid) == host_class) AddUIDChild(helper, type, uid);
    }
  }
  if (helper.IsTypeRelevant(kOTWaxRun)) AddParcelWaxRuns(helper, record, *parcels);
  const auto xrefs = UtilsBoss::QueryUtils<ICrossRefTools>();
  if (!xrefs || !helper.IsTypeRelevant(kOTXRefInText)) return;
  for (const UID uid : xrefs->ListSourcesIn(*text, first, record.length)) {
    AddUIDChild(helper, kOTXRefInText, uid);
  }
}

VXString NativeObjectHandler_XRefInText::GetObjectTypeDescription(IPreflightObject* object) const {
  const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
  const auto source = Query<ICrossRefMark>(ref);
  const auto reference = source ? Query<ICrossRefStatus>(ref.GetDataBase(), source->ReferenceUID()) : nullptr;
  if (!reference) return {};
  return Translated("kPreflightOD_CrossReference ^1", {reference->Name().Translate()});
}

// Asks the host whether the source can be selected; selecting it selects nothing and always succeeds.
bool NativeObjectHandler_XRefInText::CheckObject(const PreflightObjectID& id) const {
  const auto tools = UtilsBoss::QueryUtils<ICrossRefTools>();
  const auto source = Query<ICrossRefMark>(ResolveObjectUIDRef(id));
  return tools && tools->SelectionObstacle(source.get()) == 0;
}

bool NativeObjectHandler_XRefInText::CheckObjectStrict(const PreflightObjectID& id) const {
  return Query<ICrossRefMark>(ResolveObjectUIDRef(id)) != nullptr;
}

VXString NativeObjectHandler_XRefInText::GetObjectName(const PreflightObjectID& id) const {
  const auto locator = Query<ICrossRefLocator>(ResolveObjectUIDRef(id));
  if (!locator) return {};
  const UIDRef story = locator->Story();
  return GetTextIndexPageName(story.GetDataBase(), story.GetUID(), locator->Start());
}

namespace {

// The first parcel of a footnote: its story, start and length.
struct FirstParcel {
  UIDRef story;
  int32_t start = 0;
  int32_t length = 0;
};

std::optional<FirstParcel> FirstParcelOf(const UIDRef& footnote) {
  const auto chain = Query<IParcelChain>(footnote);
  const auto parcels = chain ? Query<IParcelRanges>(chain) : nullptr;
  if (!parcels || chain->ParcelCount() == 0) return std::nullopt;
  const ParcelKey key = chain->KeyAt(0);
  return FirstParcel{parcels->Story(), parcels->StartOf(key), parcels->LengthOf(key)};
}

}  // namespace

bool NativeObjectHandler_TextFootnote::CheckObjectStrict(const PreflightObjectID& id) const {
  const auto parcel = FirstParcelOf(ResolveObjectUIDRef(id));
  return parcel && SelectTextRange(parcel->story, parcel->start, parcel->length);
}

VXString NativeObjectHandler_TextFootnote::GetObjectName(const PreflightObjectID& id) const {
  const auto parcel = FirstParcelOf(ResolveObjectUIDRef(id));
  return parcel ? GetTextIndexPageName(parcel->story.GetDataBase(), parcel->story.GetUID(), parcel->start) : VXString();
}

void NativeObjectHandler_TextFootnote::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto chain = Query<IParcelChain>(NodeUIDRef(helper));
  if (!chain) return;
  const int32_t count = chain->ParcelCount();
  for (int32_t index = 0; index < count; ++index) {
    helper.AddChildObject(MakeTextParcelID(chain, chain->KeyAt(index), helper.GetObjectID().DocumentNumber()));
  }
}

void NativeObjectHandler_StyleListBase::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto document = Query<IHostDocument>(NodeUIDRef(helper));
  const UIDRef workspace = document ? document->WorkspaceRef() : UIDRef();
  if (!Query<IHostWorkspace>(workspace) || !helper.IsTypeRelevant(ItemType())) return;
  const auto catalog = Query<IStyleCatalog>(workspace, StyleTable());
  const auto root = catalog ? catalog->QueryTreeRoot() : nullptr;
  if (!root) return;
  for (const UID uid : root->ListBelow(IStyleNode::kIID)) {
    const auto style = Query<IStyleNode>(workspace.GetDataBase(), uid);
    if (style && style->NodeKind() == IStyleNode::Kind::kStyle) {
      AddUIDChild(helper, ItemType(), uid);
    }
  }
}
