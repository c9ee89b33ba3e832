/*
 * Checks the session's object model in three ways: as a table of types and their relations, as a
 * front that passes questions about an object to the service owning its type, and as the maker of
 * object wrappers. The test services put their own letter, A or B, into their answers, so an
 * expected text also tells which service was asked. The type table and the services are separate
 * sources, which shows after Shutdown(), when only the table still answers.
 */
#include "api/object_model.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "engine_fixture.h"
#include "host/api/documents.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace test {
namespace {

using ObjectModelTest = EngineTest;
using testing::ElementsAre;
using testing::IsEmpty;

// The 3 is a fixed document number; tests that care about a particular object vary only the type
// and the instance.
PreflightObjectID Object(ObjectTypeID type, uint32_t instance = 1) { return PreflightObjectID::Of(type, 3, instance); }

TEST_F(ObjectModelTest, NamesTypesAndClosesTheirRelationsOverCycles) {
  const auto model = QuerySession<IPreflightObjectModel>();
  EXPECT_EQ(model->GetTypeName(kTestGroup), WideString("TestGroup"));
  EXPECT_EQ(model->GetTypeByName(WideString("TestNote")), kTestNote);
  EXPECT_EQ(model->GetTypeByName(WideString("TestNothing")), kInvalidObjectType);
  EXPECT_TRUE(model->GetTypeName(ObjectTypeID::Named("unknown")).empty());
  N4Vector<ObjectTypeID> all = model->GetAllObjectTypes();
  EXPECT_TRUE(std::ranges::is_sorted(all));
  // Membership only, not the whole list: the model may know further types besides these four.
  for (const ObjectTypeID type : {kTestDocument, kTestGroup, kTestMark, kTestNote}) {
    EXPECT_NE(std::ranges::find(all, type), all.end());
  }

  // Containment is the direct relation only, and symmetric: the note names its parent, the document does not.
  EXPECT_TRUE(model->IsParentType(kTestDocument, kTestGroup));
  EXPECT_TRUE(model->IsParentType(kTestDocument, kTestNote));
  EXPECT_FALSE(model->IsParentType(kTestDocument, kTestMark));

  // A group lies on a cycle of its own and so is its own ancestor; the caller's list keeps what it held, sorted.
  N4Vector<ObjectTypeID> types{kTestNote, kTestNote};
  // The list goes in with kTestNote twice and comes out with it once, so held entries and new ones
  // are merged without duplicates. kTestMark lies on no cycle and is not added.
  model->GetAncestorTypes(kTestMark, types);
  N4Vector<ObjectTypeID> expected{kTestDocument, kTestGroup, kTestNote};
  std::ranges::sort(expected);
  EXPECT_EQ(types, expected);
  types.clear();
  // The document type has no ancestors, and an unknown type adds nothing instead of failing.
  model->GetAncestorTypesOfList({kTestDocument, ObjectTypeID::Named("unknown")}, types);
  EXPECT_THAT(types, IsEmpty());
  // No clear() is needed before this call, since the previous one left the list empty.
  model->GetExpansionAncestorTypesOfList({kTestGroup}, types);
  expected = {kTestDocument, kTestGroup};
  std::ranges::sort(expected);
  EXPECT_EQ(types, expected);
}

TEST_F(ObjectModelTest, AsksTheServiceThatOwnsTheObjectsType) {
  const auto model = QuerySession<IPreflightObjectModel>();
  EXPECT_EQ(model->GetObjectDescription(Object(kTestGroup)), VXString::FromUtf8("A TestGroup"));
  EXPECT_EQ(model->GetObjectDescription(Object(kTestNote)), VXString::FromUtf8("B TestNote"));
  EXPECT_EQ(model->GetObjectName(Object(kTestNote)), VXString::FromUtf8("name of TestNote"));
  EXPECT_EQ(model->GetObjectKey(Object(kTestGroup)), VXString::FromUtf8("key 3"));
  EXPECT_TRUE(model->CheckObject(Object(kTestGroup)));

  // Both services own marks: the later provider in the registry wins.
  const auto directory = QuerySession<IProviderDirectory>();
  std::string last;
  // Works out the expected answer from the registry itself, so the test does not depend on the
  // order in which the two services were registered. Providers without the service interface are
  // skipped.
  for (int32_t i = 0; i < directory->CountFor(kPreflightObjectModelService); ++i) {
    const auto service = Query<IPreflightObjectModelService>(directory->QueryAt(kPreflightObjectModelService, i));
    if (service) last = service->GetObjectDescription(Object(kTestMark)).Utf8();
  }
  EXPECT_EQ(model->GetObjectDescription(Object(kTestMark)).Utf8(), last);

  const auto object = model->QueryObject(Object(kTestMark, 9));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetObjectID(), Object(kTestMark, 9));
  EXPECT_EQ(object->GetUIDRef(), UIDRef::gNull);

  // A subpart number carries no object type to choose a service by: 1 is known to A, 2 to B, and 3
  // to neither, which gives a null string.
  EXPECT_EQ(model->GetSubpartName(1), VXString("kSubpartOfA"));
  EXPECT_EQ(model->GetSubpartName(2), VXString("kSubpartOfB"));
  EXPECT_TRUE(model->GetSubpartName(3).IsNull());

  // A type that no service owns.
  const PreflightObjectID stray = Object(ObjectTypeID::Named("unknown"));
  EXPECT_EQ(model->GetObjectDescription(stray), VXString::FromUtf8("[Object With No Service!]"));
  // The placeholder is finished text, not a key to be looked up in a string table.
  EXPECT_FALSE(model->GetObjectDescription(stray).MayTranslate());
  EXPECT_FALSE(model->IsObjectValid(stray));
  EXPECT_FALSE(model->CheckObject(stray));
  EXPECT_FALSE(model->QueryObject(stray));
  EXPECT_TRUE(model->GetObjectName(stray).IsNull());

  // After shut-down the tables answer, the services do not.
  model->Shutdown();
  EXPECT_EQ(model->GetTypeName(kTestGroup), WideString("TestGroup"));
  EXPECT_EQ(model->GetObjectDescription(Object(kTestGroup)), VXString::FromUtf8("[Object With No Service!]"));
  EXPECT_FALSE(model->QueryObject(Object(kTestGroup)));
}

// An object that knows its UIDRef keeps its database after the manager has forgotten the document.
TEST_F(ObjectModelTest, AnObjectWithAUIDRefKeepsItsDataBase) {
  const auto model = QuerySession<IPreflightObjectModel>();
  // No open document has the number 12345, so neither a database nor a document can be found
  // through it.
  const auto object = model->QueryObject(PreflightObjectID::Of(kTestGroup, 12345, 1));
  EXPECT_EQ(object->GetDataBase(), nullptr);
  EXPECT_FALSE(object->QueryDocument());
  const IHostSession* session = GetExecutionContextSession();
  const UIDRef workspace = GetUIDRef(session->QueryAppWorkspace());
  // The workspace serves as a stored object that exists without opening a document.
  object->SetUIDRef(workspace);
  EXPECT_EQ(object->GetDataBase(), workspace.GetDataBase());
  EXPECT_EQ(object->GetUIDRef(), workspace);
}

}  // namespace
}  // namespace test
