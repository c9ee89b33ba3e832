// The object-model service of the native types: it owns the handlers and hands each question to the handler of the
// type concerned. It keeps no per-document state.
#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "api/preflight_utils.h"
#include "host/api/class_table.h"
#include "host/api/drawing.h"
#include "host/api/host_ids.h"
#include "host/api/port.h"
#include "host/api/services.h"
#include "objectmodel/native_handler.h"
#include "objectmodel/object_ids.h"
#include "objectmodel/shared_operations.h"
#include "objectmodel/wax_run_lookup.h"

namespace {

// The names of the subparts that artwork marks carry, from Subpart::kFirst on; nil where another service names it.
constexpr const char* kSubpartNames[] = {
    "kSubpartNone",
    "kSubpartNativeStroke",
    "kSubpartNativeFill",
    nullptr,
    "kSubpartEffectStroke",
    "kSubpartEffectFill",
    "kSubpartStroke",
    "kSubpartFill",
    nullptr,
    "kSubpartRuleAbove",
    "kSubpartRuleBelow",
    "kSubpartGraphicProxy",
    "kSubpartTextArtwork",
    "kSubpartTextUnderline",
    "kSubpartTextStrikethrough",
    "kSubpartCellLeftBorder",
    "kSubpartCellTopBorder",
    "kSubpartCellRightBorder",
    "kSubpartCellBottomBorder",
    "kSubpartCellDiagonal",
    "kSubpartCellInnerRow",
    "kSubpartCellInnerCol",
    "kSubpartBorder",
    "Bullets and Numbering",
    "Kenten",
    "Ruby",
};
static_assert(std::size(kSubpartNames) == SubpartNumber(Subpart::kLast) - SubpartNumber(Subpart::kFirst) + 1);

class PreflightNativeObjectModelService final : public CVXUnknown<IPreflightObjectModelService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetObjectTypes() const override {
    return TypesWhere([](const NativeObjectHandler&) { return true; });
  }
  bool IsObjectValid(const PreflightObjectID& id) const override {
    const auto* handler = HandlerOf(id);
    return handler && handler->IsObjectValid(id);
  }
  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const override {
    const auto* handler = HandlerOf(id);
    return handler ? handler->CreateObjectInfo(id) : nullptr;
  }
  WideString GetTypeName(const ObjectTypeID& type) const override {
    const auto* handler = registry_.FindNativeObjectHandler(type);
    return handler ? handler->GetTypeName() : WideString();
  }
  N4Vector<ObjectTypeID> GetRelationTypes() const override {
    return TypesWhere([](const NativeObjectHandler& handler) { return handler.HasRelationTypes(); });
  }
  N4Vector<ObjectTypeID> GetChildTypes(const ObjectTypeID& type) const override {
    const auto* handler = registry_.FindNativeObjectHandler(type);
    return handler ? handler->GetChildTypes() : N4Vector<ObjectTypeID>();
  }
  N4Vector<ObjectTypeID> GetParentTypes(const ObjectTypeID& type) const override {
    const auto* handler = registry_.FindNativeObjectHandler(type);
    return handler ? handler->GetParentTypes() : N4Vector<ObjectTypeID>();
  }
  N4Vector<ObjectTypeID> GetExpandableTypes() const override {
    return TypesWhere([](const NativeObjectHandler& handler) { return handler.IsExpandable(); });
  }
  N4Vector<ObjectTypeID> GetExpansionChildTypes(const ObjectTypeID& type) const override {
    const auto* handler = registry_.FindNativeObjectHandler(type);
    return handler ? handler->GetExpansionChildTypes() : N4Vector<ObjectTypeID>();
  }

  void ExpandNode(IPreflightExpansionHelper& helper) override {
    const PreflightObjectID& id = helper.GetObjectID();
    // A spread that left the tree while it waited is not expanded.
    if (id.ObjectType() == kOTSpread && !helper.IsObjectInTree(id)) return;
    if (const auto* handler = HandlerOf(id)) handler->ExpandNode(helper);
  }

  void ReleaseDocumentData(AnyInterface /*document*/) override {}
  void ObjectInvalidated(const PreflightObjectID& /*id*/) override {}

  // Always made from the object, which is nil once its document is closed.
  VXString GetObjectDescription(const PreflightObjectID& id) const override {
    const auto* handler = HandlerOf(id);
    if (!handler) return {};
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto model = utils ? utils->QueryObjectModel() : nullptr;
    const auto object = model ? model->QueryObject(id) : nullptr;
    return handler->GetObjectTypeDescription(object.get());
  }
  VXString GetObjectKey(const PreflightObjectID& id) const override {
    const auto* handler = HandlerOf(id);
    return handler ? handler->GetObjectKey(id) : VXString();
  }
  bool CheckObject(const PreflightObjectID& id) const override {
    const auto* handler = HandlerOf(id);
    return handler && handler->CheckObject(id);
  }
  bool CheckObjectStrict(const PreflightObjectID& id) const override {
    const auto* handler = HandlerOf(id);
    return handler && handler->CheckObjectStrict(id);
  }
  VXString GetObjectName(const PreflightObjectID& id) const override {
    const auto* handler = HandlerOf(id);
    return handler ? handler->GetObjectName(id) : VXString();
  }
  VXString GetSubpartName(const uint32_t& subpart) const override {
    if (subpart < SubpartNumber(Subpart::kFirst) || subpart > SubpartNumber(Subpart::kLast)) return {};
    const char* name = kSubpartNames[subpart - SubpartNumber(Subpart::kFirst)];
    return name ? VXString(name) : VXString();
  }

 private:
  const NativeObjectHandler* HandlerOf(const PreflightObjectID& id) const {
    return registry_.FindNativeObjectHandler(id.ObjectType());
  }

  template <class Test>
  N4Vector<ObjectTypeID> TypesWhere(Test test) const {
    N4Vector<ObjectTypeID> types;
    for (int32_t index = 0; index < registry_.Count(); ++index) {
      const auto* handler = registry_.GetNthNativeObjectHandler(index);
      if (test(*handler)) types.push_back(handler->Type());
    }
    return types;
  }

  NativeObjectHandlerRegistry registry_;
};

class PreflightObjectModelUtils final : public CVXUnknown<IPreflightObjectModelUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  PreflightObjectID MakeDocumentID(AnyInterface document) const override {
    return MakeObjectIDFromObject(kOTDocument, document);
  }
  PreflightObjectID MakeSpreadID(AnyInterface spread) const override {
    return MakeObjectIDFromObject(kOTSpread, spread);
  }
  PreflightObjectID MakePageItemID(AnyInterface page_item) const override {
    return MakeObjectIDFromObject(kOTPageItem, page_item);
  }
  PreflightObjectID MakeTextRangeID(const UIDRef& story, int32_t start, int32_t length) const override {
    return MakeTextPositionID(kOTTextRange, story, start, length);
  }
  PreflightObjectID MakeWaxRunID(const UIDRef& story, int32_t index) const override {
    return MakeWaxRunAdornmentID(story, index, kInvalidClass);
  }
  PreflightObjectID MakeWaxRunAdornmentID(const UIDRef& story, int32_t index, const ClassID& kind) const override {
    WaxRunLookup lookup{nullptr, story.GetDataBase(), story.GetUID(), index};
    const auto run = QueryWaxRun(lookup);
    if (!run) return {};
    WaxRunRecord record;
    FillTextRunRecordFromWax(record, *run, kind);
    return PreflightObjectID::Of(kind == kInvalidClass ? kOTWaxRun : kOTWaxRunAdornment,
                                 DocumentNumberOf(story.GetDataBase()), record);
  }
  PreflightObjectID MakeCharacterID(const UIDRef& story, int32_t index) const override {
    return MakeTextPositionID(kOTTextCharacter, story, index, 1);
  }
  PreflightObjectID MakeTableObjectID(const UIDRef& table_model, const UIDRef& table_frame,
                                      const std::array<int32_t, 4>& area) const override {
    return ::MakeTableObjectID(table_model, table_frame, area);
  }
  PreflightObjectID MakeSpellingID(AnyInterface document) const override {
    return MakeObjectIDFromObject(kOTSpelling, document);
  }
  PreflightObjectID MakeTrackedChangeID(AnyInterface document) const override {
    return MakeObjectIDFromObject(kOTTrackedChange, document);
  }
  PreflightObjectID MakeObjectIDFromUIDRef(const ObjectTypeID& type, const UIDRef& ref) const override {
    return ::MakeObjectIDFromUIDRef(type, ref);
  }
};

const Implementation<PreflightNativeObjectModelService> kServiceFactory{kPreflightNativeObjectModelServiceImpl};
const Implementation<PreflightObjectModelUtils> kUtilsFactory{kPreflightObjectModelUtilsImpl};

const ClassTable kObjectModelClasses{
    {ClassID::Named("native object model"), {kPreflightObjectModelSPImpl, kPreflightNativeObjectModelServiceImpl}},
    {kUtilsClass, {kPreflightObjectModelUtilsImpl}},
    {kPreflightGraphicsPortClass,
     {kDrawDriverImpl, kPortOptionsImpl, kPortViewImpl, kPaintTargetImpl, kPortPaintStateImpl, kEnginePortHolderImpl,
      kPortColorSetupImpl}},
    {kPreflightUIDObjectClass, {kPreflightObjectImpl}},
};

}  // namespace
