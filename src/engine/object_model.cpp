// The session's registry of preflight object types, built from every provider of the object-model service, and the
// object that stands for one preflight object.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace {

using TypeSet = std::set<ObjectTypeID>;
using Relation = std::map<ObjectTypeID, TypeSet>;
using Service = InterfacePtr<IPreflightObjectModelService>;

// Each new member of R[type] joins `into`, and so does its own closure; a type on a cycle becomes its own ancestor.
void Close(const Relation& relation, ObjectTypeID type, TypeSet& into) {
  const auto entry = relation.find(type);
  if (entry == relation.end()) return;
  for (const ObjectTypeID member : entry->second) {
    if (into.insert(member).second) Close(relation, member, into);
  }
}

void Merge(const Relation& closure, const N4Vector<ObjectTypeID>& of, N4Vector<ObjectTypeID>& types) {
  TypeSet merged(types.begin(), types.end());
  for (const ObjectTypeID type : of) {
    if (const auto entry = closure.find(type); entry != closure.end())
      merged.insert(entry->second.begin(), entry->second.end());
  }
  types.assign(merged.begin(), merged.end());
}

class PreflightObjectModel final : public CVXUnknown<IPreflightObjectModel> {
 public:
  using CVXUnknown::CVXUnknown;

  void Startup() override {
    const auto directory = QuerySession<IProviderDirectory>();
    const int32_t count = directory ? directory->CountFor(kPreflightObjectModelService) : 0;
    for (int32_t i = 0; i < count; ++i) {
      auto service = Query<IPreflightObjectModelService>(directory->QueryAt(kPreflightObjectModelService, i));
      if (service) Register(std::move(service));
    }
    for (const auto& [type, parents] : parent_types_) Close(parent_types_, type, ancestor_types_[type]);
    for (const auto& [type, parents] : expansion_parent_types_) {
      Close(expansion_parent_types_, type, expansion_ancestor_types_[type]);
    }
  }

  void Shutdown() override {
    services_.clear();
    owners_.clear();
    expanders_.clear();
  }

  void ReleaseDocumentData(AnyInterface document) override {
    for (const auto& service : Services()) service->ReleaseDocumentData(document);
  }
  void ObjectInvalidated(const PreflightObjectID& id) override {
    for (const auto& service : Services()) service->ObjectInvalidated(id);
  }
  void ObjectVisited(const PreflightObjectID& id) override {
    if (const auto owner = Owner(id)) owner->ObjectVisited(id);
  }

  bool IsObjectValid(const PreflightObjectID& id) const override {
    const auto owner = Owner(id);
    return owner && owner->IsObjectValid(id);
  }
  InterfacePtr<IPreflightObject> QueryObject(const PreflightObjectID& id) const override {
    const auto owner = Owner(id);
    return owner ? owner->CreateObjectInfo(id) : nullptr;
  }
  WideString GetTypeName(ObjectTypeID type) const override {
    const auto entry = type_names_.find(type);
    return entry == type_names_.end() ? WideString() : entry->second;
  }
  ObjectTypeID GetTypeByName(const WideString& name) const override {
    const auto entry = types_by_name_.find(name);
    return entry == types_by_name_.end() ? kInvalidObjectType : entry->second;
  }
  VXString GetObjectDescription(const PreflightObjectID& id) const override {
    const auto owner = Owner(id);
    return owner ? owner->GetObjectDescription(id) : VXString::FromUtf8("[Object With No Service!]");
  }
  VXString GetObjectKey(const PreflightObjectID& id) const override {
    const auto owner = Owner(id);
    return owner ? owner->GetObjectKey(id) : VXString();
  }
  bool CheckObject(const PreflightObjectID& id) const override {
    const auto owner = Owner(id);
    return owner && owner->CheckObject(id);
  }
  bool CheckObjectStrict(const PreflightObjectID& id) const override {
    const auto owner = Owner(id);
    return owner && owner->CheckObjectStrict(id);
  }
  VXString GetObjectName(const PreflightObjectID& id) const override {
    const auto owner = Owner(id);
    return owner ? owner->GetObjectName(id) : VXString();
  }
  VXString GetSubpartName(uint32_t subpart) const override {
    for (const auto& service : Services()) {
      if (VXString name = service->GetSubpartName(subpart); !name.IsNull()) return name;
    }
    return {};
  }
  N4Vector<ObjectTypeID> GetAllObjectTypes() const override {
    N4Vector<ObjectTypeID> types;
    for (const auto& [type, name] : type_names_) types.push_back(type);
    return types;
  }
  bool IsParentType(ObjectTypeID parent, ObjectTypeID child) const override {
    const auto entry = parent_types_.find(child);
    return entry != parent_types_.end() && entry->second.contains(parent);
  }
  void GetAncestorTypes(ObjectTypeID type, N4Vector<ObjectTypeID>& types) const override {
    Merge(ancestor_types_, {type}, types);
  }
  void GetAncestorTypesOfList(const N4Vector<ObjectTypeID>& of, N4Vector<ObjectTypeID>& types) const override {
    Merge(ancestor_types_, of, types);
  }
  void GetExpansionAncestorTypes(ObjectTypeID type, N4Vector<ObjectTypeID>& types) const override {
    Merge(expansion_ancestor_types_, {type}, types);
  }
  void GetExpansionAncestorTypesOfList(const N4Vector<ObjectTypeID>& of, N4Vector<ObjectTypeID>& types) const override {
    Merge(expansion_ancestor_types_, of, types);
  }
  void ExpandNode(IPreflightExpansionHelper& helper) const override {
    const auto entry = expanders_.find(helper.GetObjectID().ObjectType());
    if (entry == expanders_.end()) return;
    // Held, so that the services stay alive whatever an expansion does to the model.
    const std::shared_ptr<const N4Vector<Service>> expanders = entry->second;
    for (const auto& service : *expanders) service->ExpandNode(helper);
  }

 private:
  void Register(Service service) {
    for (const ObjectTypeID type : service->GetObjectTypes()) {
      owners_[type] = service;
      const WideString name = service->GetTypeName(type);
      types_by_name_[name] = type;
      type_names_[type] = name;
    }
    for (const ObjectTypeID type : service->GetRelationTypes()) {
      child_types_[type];
      parent_types_[type];
      for (const ObjectTypeID child : service->GetChildTypes(type)) {
        child_types_[type].insert(child);
        parent_types_[child].insert(type);
      }
      for (const ObjectTypeID parent : service->GetParentTypes(type)) {
        parent_types_[type].insert(parent);
        child_types_[parent].insert(type);
      }
    }
    for (const ObjectTypeID type : service->GetExpandableTypes()) {
      // In the order of their objects; a list is never changed once made, so that whoever holds it may go on.
      auto& held = expanders_[type];
      N4Vector<Service> expanders = held ? *held : N4Vector<Service>();
      const auto place = std::ranges::lower_bound(expanders, service, ByObject());
      if (place == expanders.end() || place->get() != service.get()) expanders.insert(place, service);
      held = std::make_shared<const N4Vector<Service>>(std::move(expanders));
      expansion_child_types_[type];
      for (const ObjectTypeID child : service->GetExpansionChildTypes(type)) {
        expansion_child_types_[type].insert(child);
        expansion_parent_types_[child].insert(type);
      }
    }
    services_.insert(std::move(service));
  }

  // Held for the length of the call, whatever the call does to the model.
  Service Owner(const PreflightObjectID& id) const {
    const auto entry = owners_.find(id.ObjectType());
    return entry == owners_.end() ? nullptr : entry->second;
  }
  N4Vector<Service> Services() const { return {services_.begin(), services_.end()}; }

  struct ByObject {
    bool operator()(const Service& a, const Service& b) const { return a.get() < b.get(); }
  };

  std::set<Service, ByObject> services_;
  std::map<ObjectTypeID, Service> owners_;
  std::map<ObjectTypeID, WideString> type_names_;
  std::map<WideString, ObjectTypeID> types_by_name_;
  Relation child_types_;
  Relation parent_types_;
  Relation ancestor_types_;
  Relation expansion_child_types_;
  Relation expansion_parent_types_;
  Relation expansion_ancestor_types_;
  // Shared with each expansion, which holds the list without copying it.
  std::map<ObjectTypeID, std::shared_ptr<const N4Vector<Service>>> expanders_;
};

class PreflightObject final : public CVXUnknown<IPreflightObject> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetObjectID(const PreflightObjectID& id) override { id_ = id; }
  PreflightObjectID GetObjectID() const override { return id_; }
  IDataBase* GetDataBase(bool flag) const override {
    if (database_) return database_;
    const auto manager = QuerySession<IPreflightManager>();
    return manager ? manager->GetDataBase(id_.DocumentNumber(), flag) : nullptr;
  }
  InterfacePtr<IHostDocument> QueryDocument(bool flag) const override {
    return QueryRoot<IHostDocument>(GetDataBase(flag));
  }
  void SetUIDRef(const UIDRef& ref) override {
    database_ = ref.GetDataBase();
    uid_ = ref.GetUID();
  }
  UIDRef GetUIDRef() const override { return {database_, uid_}; }

 private:
  PreflightObjectID id_;
  IDataBase* database_ = nullptr;
  UID uid_;
};

const Implementation<PreflightObjectModel> kObjectModelFactory{kPreflightObjectModelImpl};
const Implementation<PreflightObject> kObjectFactory{kPreflightObjectImpl};

}  // namespace
