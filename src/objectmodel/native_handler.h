// One handler for each native object type: it names the type, says what its objects contain, expands one object into
// its children and answers the per-object questions of the object-model service. Handlers keep no state of their own.
#pragma once

#include <map>
#include <memory>

#include "api/object_model.h"
#include "api/objectmodel_ids.h"

// The fixed facts of one native object type.
struct NativeObjectType {
  const char* name;
  ObjectTypeID type;
  bool relations;   // Whether the type takes part in the containment relation.
  bool expandable;  // Whether the engine asks its objects to expand.
  N4Vector<ObjectTypeID> children;
};

class NativeObjectHandler {
 public:
  explicit NativeObjectHandler(const NativeObjectType& type) : type_(type) {}
  NativeObjectHandler(const NativeObjectHandler&) = delete;
  NativeObjectHandler& operator=(const NativeObjectHandler&) = delete;
  virtual ~NativeObjectHandler() = default;

  ObjectTypeID Type() const { return type_.type; }
  WideString GetTypeName() const { return WideString(type_.name); }
  bool HasRelationTypes() const { return type_.relations; }
  bool IsExpandable() const { return type_.expandable; }
  N4Vector<ObjectTypeID> GetChildTypes() const { return type_.children; }
  // Always empty: containment is declared from the parent's side.
  N4Vector<ObjectTypeID> GetParentTypes() const { return {}; }
  virtual N4Vector<ObjectTypeID> GetExpansionChildTypes() const { return GetChildTypes(); }

  virtual VXString GetObjectKey(const PreflightObjectID& id) const = 0;
  // The object is the one that the object model gives for the identifier, or nil.
  virtual VXString GetObjectTypeDescription(IPreflightObject* object) const = 0;
  // Whether the object can be selected in the layout.
  virtual bool CheckObject(const PreflightObjectID& /*id*/) const { return false; }
  // Selects it there, and answers whether that worked.
  virtual bool CheckObjectStrict(const PreflightObjectID& /*id*/) const { return false; }
  // Where the object lies: a page name or a spread's page range.
  virtual VXString GetObjectName(const PreflightObjectID& id) const = 0;
  virtual void ExpandNode(IPreflightExpansionHelper& /*helper*/) const {}
  virtual bool IsObjectValid(const PreflightObjectID& /*id*/) const { return true; }
  virtual InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& /*id*/) const { return nullptr; }
  // "OCL" and the type's number.
  virtual VXString GetKeyPrefix(const PreflightObjectID& id) const;

 private:
  const NativeObjectType& type_;
};

// Base of every type whose instance data is one UID of the document.
class NativeObjectHandler_UIDBased : public NativeObjectHandler {
 public:
  using NativeObjectHandler::NativeObjectHandler;

  // The UID of the instance data, or kInvalidUID when it is not exactly one UID.
  static UID InstanceUID(const PreflightObjectID& id);
  // The object in the database that the preflight manager knows for the document number; nil database without.
  static UIDRef ResolveObjectUIDRef(const PreflightObjectID& id);

  VXString GetObjectKey(const PreflightObjectID& id) const override;
  bool CheckObject(const PreflightObjectID& id) const override;
  bool CheckObjectStrict(const PreflightObjectID& id) const override;
  VXString GetObjectName(const PreflightObjectID& id) const override;
  bool IsObjectValid(const PreflightObjectID& id) const override;
  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const override;

  // Adds a host page item as an OTPageItem child, unless it is non-printing and the run leaves such items out.
  virtual void AddHostChildObject(IPreflightExpansionHelper& helper, IVXUnknown* child) const;
  // Adds every child of the node's host item.
  virtual void ExpandHostHierarchy(IPreflightExpansionHelper& helper) const;
};

// The host object of the node being expanded; an empty reference when the node has none.
UIDRef NodeUIDRef(IPreflightExpansionHelper& helper);
// Adds a child whose instance data is one UID; it carries the document number of the node.
void AddUIDChild(IPreflightExpansionHelper& helper, ObjectTypeID type, UID uid, bool without_owner = false);

// Whether the item can be selected, climbing from placed graphics and text parts to the item that is selected for
// them; with `select`, selects it.
bool CheckObjectHierarchy(const UIDRef& item, bool select);

// A list of one document's styles of one kind.
class NativeObjectHandler_StyleListBase : public NativeObjectHandler_UIDBased {
 public:
  NativeObjectHandler_StyleListBase(const NativeObjectType& type, ObjectTypeID item_type, const char* label,
                                    VXIID style_table)
      : NativeObjectHandler_UIDBased(type), item_type_(item_type), label_(label), style_table_(style_table) {}

  VXString GetObjectTypeDescription(IPreflightObject* /*object*/) const override { return VXString(label_); }
  bool CheckObject(const PreflightObjectID& /*id*/) const override { return false; }
  bool CheckObjectStrict(const PreflightObjectID& /*id*/) const override { return false; }
  // The document's styles of the list's kind; groups and roots are left out.
  void ExpandNode(IPreflightExpansionHelper& helper) const override;

  ObjectTypeID ItemType() const { return item_type_; }
  VXIID StyleTable() const { return style_table_; }

 private:
  ObjectTypeID item_type_;
  const char* label_;
  VXIID style_table_;
};

// Base of the text positions, whose instance data is a TextPositionRecord or a WaxRunRecord.
class NativeObjectHandler_TextBase : public NativeObjectHandler {
 public:
  using NativeObjectHandler::NativeObjectHandler;

  // "TXT", the story and the text index: text objects of different types at one index share one key.
  VXString GetObjectKey(const PreflightObjectID& id) const override;
  VXString GetObjectName(const PreflightObjectID& id) const override;
  // The first characters of the text in quotes, with the length.
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  bool CheckObject(const PreflightObjectID& /*id*/) const override { return true; }
  bool CheckObjectStrict(const PreflightObjectID& id) const override;
  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const override;
  VXString GetKeyPrefix(const PreflightObjectID& /*id*/) const override { return VXString::FromUtf8("TXT"); }
};

// Base of the table areas and cells, whose instance data is a TablePositionRecord.
class NativeObjectHandler_TableCellBase : public NativeObjectHandler {
 public:
  using NativeObjectHandler::NativeObjectHandler;

  // The prefix, the table model and the area's values in the order second, first, fourth, third.
  VXString GetObjectKey(const PreflightObjectID& id) const override;
  VXString GetObjectName(const PreflightObjectID& id) const override;
  // One cell, or the number of cells of an area.
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  bool CheckObject(const PreflightObjectID& id) const override { return !GetObjectName(id).IsNull(); }
  bool CheckObjectStrict(const PreflightObjectID& id) const override;
  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const override;
};

// The handlers of all native types, built once and kept unchanged.
class NativeObjectHandlerRegistry {
 public:
  NativeObjectHandlerRegistry();

  // Nil for a type that has no handler.
  const NativeObjectHandler* FindNativeObjectHandler(ObjectTypeID type) const;
  // Nil outside 0 .. count - 1; in ascending type.
  const NativeObjectHandler* GetNthNativeObjectHandler(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(array_.size()); }

 private:
  std::map<ObjectTypeID, std::unique_ptr<NativeObjectHandler>> by_type_;
  std::vector<const NativeObjectHandler*> array_;
};

// One handler for each row of the type table, in the table's order.
std::vector<std::unique_ptr<NativeObjectHandler>> BuildNativeObjectHandlers();
