/*
 * Gives the host a set of test classes and records what the session's subject announces. The two
 * table-driven services answer questions about types from their own rows, while the probe service
 * claims one type of its own; expansion is left to function objects that a test sets beforehand.
 * In the class table each service stands beside an offer, a provider for
 * kPreflightObjectModelService. ProcessAnnouncements creates the recording observer by its class
 * ID, keeps it attached for its own lifetime, and hands the record over through Take.
 */
#include "engine_fixture.h"

#include "api/engine_ids.h"
#include "api/objectmodel_ids.h"
#include "api/plug_in_ids.h"
#include "host/api/class_table.h"
#include "host/api/notifications.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"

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

  // Entries keep the order in which the changes came. The changed_by pointer is stored as an
  // address and is not followed here.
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

  // Built on the first call and kept until the program ends, so that the references to rows and
  // the pointers from Row stay valid between calls. The tables overlap in kTestMark, which both
  // services therefore claim.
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
  // A row counts when it states a relation from either side. The first table gives kTestDocument
  // and kTestGroup by their children; the second gives only kTestNote, by its parent.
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
    // Calling an empty std::function throws, so the hook is tested first. The test of kFirst keeps
    // the second service from running the hook even when one is set.
    if (kFirst && expand_with_first_service) expand_with_first_service(helper);
  }
  void ReleaseDocumentData(AnyInterface) override {}
  void ObjectInvalidated(const PreflightObjectID&) override {}
  VXString GetObjectDescription(const PreflightObjectID& id) const override {
    // The leading letter shows which service answered for a type that both claim: kTestMark gives
    // "A TestMark" or "B TestMark".
    return VXString::FromUtf8(std::string(Name()) + " " + Row(id.ObjectType())->name);
  }
  // Only the document number goes in, so objects of one document share a key: two marks of
  // document 3 both give "key 3".
  VXString GetObjectKey(const PreflightObjectID& id) const override {
    return VXString::FromUtf8("key " + std::to_string(id.DocumentNumber()));
  }
  bool CheckObject(const PreflightObjectID&) const override { return kFirst; }
  bool CheckObjectStrict(const PreflightObjectID&) const override { return false; }
  VXString GetObjectName(const PreflightObjectID& id) const override {
    return VXString::FromUtf8(std::string("name of ") + Row(id.ObjectType())->name);
  }
  VXString GetSubpartName(const uint32_t& subpart) const override {
    // Each service knows one subpart, 1 for A and 2 for B; another number gets an empty string, so
    // the answer shows which service was asked.
    return subpart == (kFirst ? 1U : 2U) ? VXString(kFirst ? "kSubpartOfA" : "kSubpartOfB") : VXString();
  }

 private:
  static const TypeRow* Row(ObjectTypeID type) {
    for (const auto& row : Rows()) {
      if (row.type == type) return &row;
    }
    // A type without a row gets this shared empty row instead of null, so the list getters can
    // follow the pointer unchecked and answer with empty lists.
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

// Owns probes and expands the native service's spreads into them, so that a test can act inside a real process's
// expansion of a real document.
class ProbeService final : public CVXUnknown<IPreflightObjectModelService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetObjectTypes() const override { return {kTestProbe}; }
  bool IsObjectValid(const PreflightObjectID&) const override { return true; }
  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID&) const override { return nullptr; }
  WideString GetTypeName(const ObjectTypeID&) const override { return WideString("TestProbe"); }
  N4Vector<ObjectTypeID> GetRelationTypes() const override { return {}; }
  N4Vector<ObjectTypeID> GetChildTypes(const ObjectTypeID&) const override { return {}; }
  N4Vector<ObjectTypeID> GetParentTypes(const ObjectTypeID&) const override { return {}; }
  // Spreads are not among the types it claims in GetObjectTypes; it only takes part in their
  // expansion.
  N4Vector<ObjectTypeID> GetExpandableTypes() const override { return {kOTSpread}; }
  N4Vector<ObjectTypeID> GetExpansionChildTypes(const ObjectTypeID&) const override { return {kTestProbe}; }
  void ExpandNode(IPreflightExpansionHelper& helper) override {
    if (expand_spread_with_probe_service) expand_spread_with_probe_service(helper, *this);
  }
  void ReleaseDocumentData(AnyInterface) override {}
  void ObjectInvalidated(const PreflightObjectID&) override {}
  VXString GetObjectDescription(const PreflightObjectID& id) const override {
    return VXString::FromUtf8("Probe " + std::to_string(id.Hash()));
  }
  VXString GetObjectKey(const PreflightObjectID&) const override { return {}; }
  bool CheckObject(const PreflightObjectID&) const override { return false; }
  bool CheckObjectStrict(const PreflightObjectID&) const override { return false; }
  VXString GetObjectName(const PreflightObjectID&) const override { return {}; }
  VXString GetSubpartName(const uint32_t&) const override { return {}; }
};

class ProbeOffer final : public CServiceProvider {
 public:
  explicit ProbeOffer(IBossIdentity* boss) : CServiceProvider(boss, "ProbeService", kPreflightObjectModelService) {}
};

template <bool kFirst>
class TestObjectModelOffer final : public CServiceProvider {
 public:
  explicit TestObjectModelOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "TestObjectModelService", kPreflightObjectModelService) {}
};

// Each factory ties a C++ class to the implementation ID under which the class table lists it. The
// two values of kFirst make separate classes, so each needs an ID and a factory of its own. The
// probe classes enter the table through host::Bind instead.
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
    {ClassID::Named("test object model C"), {host::Bind<ProbeOffer>(), host::Bind<ProbeService>()}},
};

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Announcement. A failed comparison then prints the change's number and the address instead of raw
// bytes.
void PrintTo(const Announcement& announcement, std::ostream* out) {
  *out << "{" << announcement.change.value << ", " << announcement.changed_by << "}";
}

ProcessAnnouncements::ProcessAnnouncements() : observer_(CreateObject<IObserver>(kObserverClass)) {
  QuerySession<ISubject>()->AddObserver(observer_.get(), kPreflightProcessProtocol, IObserver::kIID);
}

ProcessAnnouncements::~ProcessAnnouncements() {
  // The arguments repeat those of AddObserver, to undo that same attachment. observer_ still holds
  // the object here, since members are destroyed after this body.
  QuerySession<ISubject>()->RemoveObserver(observer_.get(), kPreflightProcessProtocol, IObserver::kIID);
}

std::vector<Announcement> ProcessAnnouncements::Take() {
  // The cast holds because kObserverClass lists RecordingObserver as its one implementation. The
  // exchange moves the record out and leaves an empty one, so a second call with nothing in
  // between gives an empty vector.
  return std::exchange(static_cast<RecordingObserver*>(observer_.get())->seen, {});
}

}  // namespace test
