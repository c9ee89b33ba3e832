// The preflight object model: the registry of object types and the services that own them, the objects that stand
// for one preflight object, and the contexts that the engine hands to those services and to the rules.
#pragma once

#include <array>

#include "host/api/database.h"
#include "host/api/preflight_object_id.h"

class IHostDocument;
class IPreflightOptions;
class IPreflightProcess;
class IPreflightResultRecord;

// Result bits of IPreflightExpansionHelper's add operations.
namespace ExpansionResult {
inline constexpr uint32_t kNoLink = 0;
inline constexpr uint32_t kNewNode = 2;
inline constexpr uint32_t kNotRelevant = 4;
inline constexpr uint32_t kLinked = 16;
inline constexpr uint32_t kFallbackReplaced = 8;  // With kLinked or kAlreadyLinked.
inline constexpr uint32_t kAlreadyLinked = 32;
inline constexpr uint32_t kQueuedForExpansion = 0x100;
inline constexpr uint32_t kQueuedForVisit = 0x200;
inline constexpr uint32_t kNotCreated = 0x40000000;
}  // namespace ExpansionResult

// The object being expanded, and the way its children are added to the process's tree. It lives for one call of
// ExpandNode and is not counted: keep it no longer.
class IPreflightExpansionHelper {
 public:
  virtual ~IPreflightExpansionHelper() = default;

  virtual InterfacePtr<IPreflightProcess> QueryProcess() const = 0;
  virtual InterfacePtr<IPreflightOptions> QueryOptions() const = 0;
  virtual const PreflightObjectID& GetObjectID() const = 0;
  // Borrowed, and valid while the helper stays on the node.
  virtual class IPreflightObject* GetObject() = 0;
  // The database of the document that every object of the process belongs to.
  virtual IDataBase* GetDataBase() = 0;
  virtual bool IsTypeRelevant(const ObjectTypeID& type) const = 0;
  virtual bool IsObjectInTree(const PreflightObjectID& id) const = 0;
  // A child that the node owns; `without_owner` adds it only to the queues. Answers ExpansionResult bits.
  virtual uint32_t AddChildObject(const PreflightObjectID& id, bool without_owner = false) = 0;
  // A child that the node owns only while nothing else does.
  virtual uint32_t AddFallbackChildObject(const PreflightObjectID& id) = 0;
  // Asks the service (any interface of its object) to expand the node again once `milliseconds` have passed.
  virtual void PostponeExpansion(AnyInterface service, uint32_t milliseconds) = 0;
  // Whether the process was asked to stop; `node_still_exists` tells whether the node survived.
  virtual bool IsCancelled(bool& node_still_exists) const = 0;
};

// One rule's visit of one object, in which it records what it finds. It lives for one call of Visit and is not
// counted: keep it no longer.
class IPreflightVisitInfo {
 public:
  virtual ~IPreflightVisitInfo() = default;

  virtual InterfacePtr<IPreflightOptions> QueryOptions() const = 0;
  virtual const PreflightObjectID& GetObjectID() const = 0;
  virtual InterfacePtr<class IPreflightObject> QueryObject() = 0;
  // A new record on the visited object, kept with the rule's results; the rule fills it.
  virtual InterfacePtr<IPreflightResultRecord> NewResultRecord() = 0;
};

// On every transient object that an object-model service makes for one preflight object.
class IPreflightObject : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80416};

  virtual void SetObjectID(const PreflightObjectID& id) = 0;
  virtual PreflightObjectID GetObjectID() const = 0;
  // The stored database, else the one that the preflight manager knows for the document number.
  virtual IDataBase* GetDataBase(bool flag = false) const = 0;
  virtual InterfacePtr<IHostDocument> QueryDocument(bool flag = false) const = 0;
  virtual void SetUIDRef(const UIDRef& ref) = 0;
  virtual UIDRef GetUIDRef() const = 0;
};

// Implemented by every provider of kPreflightObjectModelService. What describes types is read once, at start-up.
class IPreflightObjectModelService : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80415};

  virtual N4Vector<ObjectTypeID> GetObjectTypes() const = 0;
  virtual bool IsObjectValid(const PreflightObjectID& id) const = 0;
  virtual InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const = 0;
  // Unique across services.
  virtual WideString GetTypeName(const ObjectTypeID& type) const = 0;
  // Types for which the service declares containment.
  virtual N4Vector<ObjectTypeID> GetRelationTypes() const = 0;
  virtual N4Vector<ObjectTypeID> GetChildTypes(const ObjectTypeID& type) const = 0;
  virtual N4Vector<ObjectTypeID> GetParentTypes(const ObjectTypeID& type) const = 0;
  virtual N4Vector<ObjectTypeID> GetExpandableTypes() const = 0;
  virtual N4Vector<ObjectTypeID> GetExpansionChildTypes(const ObjectTypeID& type) const = 0;
  // Adds the node's children through the helper, or postpones the node.
  virtual void ExpandNode(IPreflightExpansionHelper& helper) = 0;
  virtual void ReleaseDocumentData(AnyInterface document) = 0;
  virtual void ObjectInvalidated(const PreflightObjectID& id) = 0;
  // A process's rules have all visited the object, which no visit reads again until it is expanded anew: what only
  // the visits read of it may go.
  virtual void ObjectVisited(const PreflightObjectID& /*id*/) {}
  virtual VXString GetObjectDescription(const PreflightObjectID& id) const = 0;
  virtual VXString GetObjectKey(const PreflightObjectID& id) const = 0;
  virtual bool CheckObject(const PreflightObjectID& id) const = 0;
  virtual bool CheckObjectStrict(const PreflightObjectID& id) const = 0;
  virtual VXString GetObjectName(const PreflightObjectID& id) const = 0;
  // Empty for a subpart that the service does not know.
  virtual VXString GetSubpartName(const uint32_t& subpart) const = 0;
};

// On the session. Routes each question about an object to the service that owns its type.
class IPreflightObjectModel : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80420};

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  virtual void ReleaseDocumentData(AnyInterface document) = 0;
  virtual void ObjectInvalidated(const PreflightObjectID& id) = 0;
  // Tells the service that owns the object's type.
  virtual void ObjectVisited(const PreflightObjectID& id) = 0;
  virtual bool IsObjectValid(const PreflightObjectID& id) const = 0;
  virtual InterfacePtr<IPreflightObject> QueryObject(const PreflightObjectID& id) const = 0;
  virtual WideString GetTypeName(ObjectTypeID type) const = 0;
  // kInvalidObjectType for a name that no type has.
  virtual ObjectTypeID GetTypeByName(const WideString& name) const = 0;
  virtual VXString GetObjectDescription(const PreflightObjectID& id) const = 0;
  virtual VXString GetObjectKey(const PreflightObjectID& id) const = 0;
  virtual bool CheckObject(const PreflightObjectID& id) const = 0;
  virtual bool CheckObjectStrict(const PreflightObjectID& id) const = 0;
  virtual VXString GetObjectName(const PreflightObjectID& id) const = 0;
  virtual VXString GetSubpartName(uint32_t subpart) const = 0;
  virtual N4Vector<ObjectTypeID> GetAllObjectTypes() const = 0;
  // Whether `parent` directly contains `child`.
  virtual bool IsParentType(ObjectTypeID parent, ObjectTypeID child) const = 0;
  // Each merges the closure into `types`, which comes back sorted and without duplicates.
  virtual void GetAncestorTypes(ObjectTypeID type, N4Vector<ObjectTypeID>& types) const = 0;
  virtual void GetAncestorTypesOfList(const N4Vector<ObjectTypeID>& of, N4Vector<ObjectTypeID>& types) const = 0;
  virtual void GetExpansionAncestorTypes(ObjectTypeID type, N4Vector<ObjectTypeID>& types) const = 0;
  virtual void GetExpansionAncestorTypesOfList(const N4Vector<ObjectTypeID>& of,
                                               N4Vector<ObjectTypeID>& types) const = 0;
  // Hands the helper to every service that expands the type of its object.
  virtual void ExpandNode(IPreflightExpansionHelper& helper) const = 0;
};

// A utility: the identifiers of native objects.
class IPreflightObjectModelUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80476};

  virtual PreflightObjectID MakeDocumentID(AnyInterface document) const = 0;
  virtual PreflightObjectID MakeSpreadID(AnyInterface spread) const = 0;
  virtual PreflightObjectID MakePageItemID(AnyInterface page_item) const = 0;
  virtual PreflightObjectID MakeTextRangeID(const UIDRef& story, int32_t start, int32_t length) const = 0;
  virtual PreflightObjectID MakeWaxRunID(const UIDRef& story, int32_t index) const = 0;
  virtual PreflightObjectID MakeWaxRunAdornmentID(const UIDRef& story, int32_t index, const ClassID& kind) const = 0;
  virtual PreflightObjectID MakeCharacterID(const UIDRef& story, int32_t index) const = 0;
  // An area of a table, by start row, start column, end row and end column; four kBadCoord are the whole table, which
  // is named by its frame as an OTTableFrame. Nil without a valid reference.
  virtual PreflightObjectID MakeTableObjectID(const UIDRef& table_model, const UIDRef& table_frame,
                                              const std::array<int32_t, 4>& area) const = 0;
  virtual PreflightObjectID MakeSpellingID(AnyInterface document) const = 0;
  virtual PreflightObjectID MakeTrackedChangeID(AnyInterface document) const = 0;
  // {type, the document number of the reference's database, the UID}.
  virtual PreflightObjectID MakeObjectIDFromUIDRef(const ObjectTypeID& type, const UIDRef& ref) const = 0;
};
