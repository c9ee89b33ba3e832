#include "engine_fixture.h"

#include "api/engine_ids.h"
#include "api/plug_in_ids.h"
#include "host/api/class_table.h"
#include "host/api/notifications.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace test {
namespace {

constexpr auto kObserverImpl = ImplementationID::Named("test process observer");
constexpr auto kObserverClass = ClassID::Named("test process observer");
constexpr auto kFirstServiceImpl = ImplementationID::Named("test object model service A");
constexpr auto kSecondServiceImpl = ImplementationID::Named("test object model service B");
constexpr auto kFirstOfferImpl = ImplementationID::Named("test object model offer A");
constexpr auto kSecondOfferImpl = ImplementationID::Named("test object model offer B");
constexpr auto kTestObjectClass = ClassID::Named("test preflight object");

class RecordingObserver final : public CObserver {
 public:
  using CObserver::CObserver;

  void Update(ClassID change, ISubject*, VXIID, void* changed_by) override { seen.push_back({change, changed_by}); }

  std::vector<Announcement> seen;
};

struct TypeRow {
  ObjectTypeID type;
  const char* name;
  N4Vector<ObjectTypeID> children;  // Containment.
  N4Vector<ObjectTypeID> parents;
  N4Vector<ObjectTypeID> expands_into;
};

// A service over a table of types; `kFirst` picks one of the two.
template <bool kFirst>
class TestObjectModelService final : public CVXUnknown<IPreflightObjectModelService> {
 public:
  using CVXUnknown::CVXUnknown;

  static const std::vector<TypeRow>& Rows() {
    static const std::vector<TypeRow> first{
        {kTestDocument, "TestDocument", {kTestGroup}, {}, {kTestGroup}},
        {kTestGroup, "TestGroup", {kTestGroup, kTestMark}, {}, {kTestGroup, kTestMark}},
        {kTestMark, "TestMark", {}, {}, {}},
    };
    static const std::vector<TypeRow> second{
        {kTestMark, "TestMark", {}, {}, {}},
        {kTestNote, "TestNote", {}, {kTestDocument}, {}},
    };
    return kFirst ? first : second;
  }
  static const char* Name() { return kFirst ? "A" : "B"; }

  N4Vector<ObjectTypeID> GetObjectTypes() const override {
    return Types([](const TypeRow&) { return true; });
  }
  bool IsObjectValid(const PreflightObjectID&) const override { return true; }
  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const override {
    auto object = CreateObject<IPreflightObject>(kTestObjectClass);
    if (object) object->SetObjectID(id);
    return object;
  }
  WideString GetTypeName(const ObjectTypeID& type) const override { return WideString(Row(type)->name); }
  N4Vector<ObjectTypeID> GetRelationTypes() const override {
    return Types([](const TypeRow& row) { return !row.children.empty() || !row.parents.empty(); });
  }
  N4Vector<ObjectTypeID> GetChildTypes(const ObjectTypeID& type) const override { return Row(type)->children; }
  N4Vector<ObjectTypeID> GetParentTypes(const ObjectTypeID& type) const override { return Row(type)->parents; }
  N4Vector<ObjectTypeID> GetExpandableTypes() const override {
    return Types([](const TypeRow& row) { return !row.expands_into.empty(); });
  }
  N4Vector<ObjectTypeID> GetExpansionChildTypes(const ObjectTypeID& type) const override {
    return Row(type)->expands_into;
  }
  void ExpandNode(IPreflightExpansionHelper& helper) override {
    if (kFirst && expand_with_first_service) expand_with_first_service(helper);
  }
  void ReleaseDocumentData(AnyInterface) override {}
  void ObjectInvalidated(const PreflightObjectID&) override {}
  VXString GetObjectDescription(const PreflightObjectID& id) const override {
    return VXString::FromUtf8(std::string(Name()) + " " + Row(id.ObjectType())->name);
  }
  VXString GetObjectKey(const PreflightObjectID& id) const override {
    return VXString::FromUtf8("key " + std::to_string(id.DocumentNumber()));
  }
  bool CheckObject(const PreflightObjectID&) const override { return kFirst; }
  bool CheckObjectStrict(const PreflightObjectID&) const override { return false; }
  VXString GetObjectName(const PreflightObjectID& id) const override {
    return VXString::FromUtf8(std::string("name of ") + Row(id.ObjectType())->name);
  }
  VXString GetSubpartName(const uint32_t& subpart) const override {
    return subpart == (kFirst ? 1U : 2U) ? VXString(kFirst ? "kSubpartOfA" : "kSubpartOfB") : VXString();
  }

 private:
  static const TypeRow* Row(ObjectTypeID type) {
    for (const auto& row : Rows()) {
      if (row.type == type) return &row;
    }
    static const TypeRow kNone{};
    return &kNone;
  }
  template <class Test>
  static N4Vector<ObjectTypeID> Types(Test test) {
    N4Vector<ObjectTypeID> types;
    for (const auto& row : Rows()) {
      if (test(row)) types.push_back(row.type);
    }
    return types;
  }
};

template <bool kFirst>
class TestObjectModelOffer final : public CServiceProvider {
 public:
  explicit TestObjectModelOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "TestObjectModelService", kPreflightObjectModelService) {}
};

const Implementation<RecordingObserver> kObserverFactory{kObserverImpl};
const Implementation<TestObjectModelService<true>> kFirstServiceFactory{kFirstServiceImpl};
const Implementation<TestObjectModelService<false>> kSecondServiceFactory{kSecondServiceImpl};
const Implementation<TestObjectModelOffer<true>> kFirstOfferFactory{kFirstOfferImpl};
const Implementation<TestObjectModelOffer<false>> kSecondOfferFactory{kSecondOfferImpl};

const ClassTable kTestClasses{
    {kObserverClass, {kObserverImpl}},
    {ClassID::Named("test object model A"), {kFirstOfferImpl, kFirstServiceImpl}},
    {ClassID::Named("test object model B"), {kSecondOfferImpl, kSecondServiceImpl}},
    {kTestObjectClass, {kPreflightObjectImpl}},
};

}  // namespace

void PrintTo(const Announcement& announcement, std::ostream* out) {
  *out << "{" << announcement.change.value << ", " << announcement.changed_by << "}";
}

ProcessAnnouncements::ProcessAnnouncements() : observer_(CreateObject<IObserver>(kObserverClass)) {
  QuerySession<ISubject>()->AddObserver(observer_.get(), kPreflightProcessProtocol, IObserver::kIID);
}

ProcessAnnouncements::~ProcessAnnouncements() {
  QuerySession<ISubject>()->RemoveObserver(observer_.get(), kPreflightProcessProtocol, IObserver::kIID);
}

std::vector<Announcement> ProcessAnnouncements::Take() {
  return std::exchange(static_cast<RecordingObserver*>(observer_.get())->seen, {});
}

}  // namespace test
