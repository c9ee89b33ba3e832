/*
 * Resolves object identifiers to items in a host document and answers the common questions about
 * them: key, page name, validity, selection and children. An identifier's document number leads to
 * a database and its instance data to a UID; together they form the UIDRef that the host queries
 * start from. Expansion goes the other way, from the helper's current node to its host item and on
 * to new child identifiers with the same document number. The registry at the end owns the
 * handlers and finds them by type or by index.
 */
#include "objectmodel/native_handler.h"

#include <algorithm>

#include "api/options.h"
#include "api/preflight_utils.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "objectmodel/object_ids.h"
#include "objectmodel/shared_operations.h"

VXString NativeObjectHandler::GetKeyPrefix(const PreflightObjectID& id) const {
  return VXString::FromUtf8("OCL").AppendNumber(int64_t{id.ObjectType().value});
}

// The size is tested before the bytes are read, so instance data of another length, such as a
// longer record, never passes for a UID.
UID NativeObjectHandler_UIDBased::InstanceUID(const PreflightObjectID& id) {
  return id.ByteCount() == sizeof(UID) ? UID(id.As<uint32_t>()) : kInvalidUID;
}

UIDRef NativeObjectHandler_UIDBased::ResolveObjectUIDRef(const PreflightObjectID& id) {
  IDataBase* database = DataBaseOfNumber(id.DocumentNumber());
  return database ? UIDRef(database, InstanceUID(id)) : UIDRef();
}

// With the default prefix, type 12 and UID 345 give "OCL12:345". The document number is not part
// of the key, so equal UIDs in two documents share one.
VXString NativeObjectHandler_UIDBased::GetObjectKey(const PreflightObjectID& id) const {
  return GetKeyPrefix(id).Append(":").AppendNumber(int64_t{InstanceUID(id).value});
}

// An object counts as invalid only when its database is known and no longer holds the UID; with no
// database for the document number the answer is true.
bool NativeObjectHandler_UIDBased::IsObjectValid(const PreflightObjectID& id) const {
  const IDataBase* database = DataBaseOfNumber(id.DocumentNumber());
  return !database || database->Holds(InstanceUID(id));
}

InterfacePtr<IPreflightObject> NativeObjectHandler_UIDBased::CreateObjectInfo(const PreflightObjectID& id) const {
  const UIDRef ref = ResolveObjectUIDRef(id);
  if (!ref.IsValid()) return nullptr;
  auto object = CreateObject<IPreflightObject>(kPreflightUIDObjectClass);
  if (!object) return nullptr;
  object->SetObjectID(id);
  object->SetUIDRef(ref);
  return object;
}

VXString NativeObjectHandler_UIDBased::GetObjectName(const PreflightObjectID& id) const {
  const auto tree = Query<IItemTree>(ResolveObjectUIDRef(id));
  return tree ? GetItemPageName(tree) : VXString();
}

bool NativeObjectHandler_UIDBased::CheckObject(const PreflightObjectID& id) const {
  const UIDRef ref = ResolveObjectUIDRef(id);
  return ref.GetDataBase() && CheckObjectHierarchy(ref, false);
}

bool NativeObjectHandler_UIDBased::CheckObjectStrict(const PreflightObjectID& id) const {
  const UIDRef ref = ResolveObjectUIDRef(id);
  return ref.GetDataBase() && CheckObjectHierarchy(ref, true);
}

UIDRef NodeUIDRef(IPreflightExpansionHelper& helper) {
  IPreflightObject* node = helper.GetObject();
  return node ? node->GetUIDRef() : UIDRef();
}

void AddUIDChild(IPreflightExpansionHelper& helper, ObjectTypeID type, UID uid, bool without_owner) {
  helper.AddChildObject(MakeUIDObjectID(type, helper.GetObjectID().DocumentNumber(), uid), without_owner);
}

bool CheckObjectHierarchy(const UIDRef& item, bool select) {
  if (!item.IsValid()) return false;
  const auto layout_item = Query<ILayoutItem>(item);
  if (!layout_item) return false;
  // Parcels, text content and these placed graphics are selected through the item that holds them; placed native
  // documents are not among them.
  static constexpr ClassID kSelectedThroughParent[] = {kParcelClass, kTextContentClass, kImageClass, kPlacedPDFClass,
                                                       kPlacedEPSClass};
  // Climbs one container per call until the class is not in the list: an image inside a frame is
  // answered for by the frame. A listed item without a container cannot be selected.
  if (std::ranges::find(kSelectedThroughParent, GetClass(layout_item)) != std::end(kSelectedThroughParent)) {
    const auto tree = Query<IItemTree>(layout_item);
    const auto parent = tree ? tree->QueryContainer() : nullptr;
    return parent && CheckObjectHierarchy(GetUIDRef(parent), select);
  }
  // The host's exclusion is asked only when selecting, so an item that passes CheckObject can
  // still fail CheckObjectStrict.
  if (!select) return true;
  if (const auto selector = UtilsBoss::QueryUtils<IItemSelector>()) selector->Select(item);
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  return utils && utils->IsNotExcludedByHost(item);
}

void NativeObjectHandler_UIDBased::AddHostChildObject(IPreflightExpansionHelper& helper, IVXUnknown* child) const {
  const auto item = Query<ILayoutItem>(child);
  if (!item) return;
  const auto options = helper.QueryOptions();
  // An item is dropped only on a definite answer: if the options, the appearance or the query
  // interface is missing, it is added.
  if (options && !options->GetIncludeNonPrinting()) {
    const auto appearance = Query<IItemAppearance>(item);
    const auto queries = UtilsBoss::QueryUtils<IAppearanceQueries>();
    if (appearance && queries && queries->IsKeptFromPrint(*appearance)) return;
  }
  AddUIDChild(helper, kOTPageItem, UIDOf(item));
}

void NativeObjectHandler_UIDBased::ExpandHostHierarchy(IPreflightExpansionHelper& helper) const {
  const auto tree = Query<IItemTree>(NodeUIDRef(helper));
  if (!tree) return;
  // Visits direct children only. The call is virtual, so an overriding handler decides which
  // object type each child becomes.
  for (int32_t index = 0; index < tree->Count(); ++index) AddHostChildObject(helper, tree->QueryAt(index).get());
}

NativeObjectHandlerRegistry::NativeObjectHandlerRegistry() {
  for (auto& handler : BuildNativeObjectHandlers()) {
    const ObjectTypeID type = handler->Type();
    // emplace keeps the first handler of a type; a later one with the same type is discarded.
    by_type_.emplace(type, std::move(handler));
  }
  array_.reserve(by_type_.size());
  // Filled once the map is complete, so the index follows ascending type and counts each type
  // once. The pointers are borrowed from by_type_, which must keep its entries as long as the
  // array is used.
  for (const auto& [type, handler] : by_type_) array_.push_back(handler.get());
}

const NativeObjectHandler* NativeObjectHandlerRegistry::FindNativeObjectHandler(ObjectTypeID type) const {
  const auto found = by_type_.find(type);
  return found == by_type_.end() ? nullptr : found->second.get();
}

const NativeObjectHandler* NativeObjectHandlerRegistry::GetNthNativeObjectHandler(int32_t index) const {
  return index >= 0 && index < Count() ? array_[index] : nullptr;
}
