#include "host/api/documents.h"
#include "host/api/script_ids.h"
#include "host/api/scripting.h"
#include "host/api/session.h"
#include "host/layout/documents.h"
#include "host/script/lua_binding.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;

class ScriptProgramTest : public FolderTest {
 protected:
  ProgramResult RunScript(const std::string& script, std::vector<std::string> arguments = {}) const {
    arguments.insert(arguments.begin(), {"script", Fixture("script/" + script).Path()});
    return RunProgram(arguments);
  }
};

TEST_F(ScriptProgramTest, AScriptOpensSavesAndClosesADocumentThroughTheApplication) {
  CopyIn(Fixture("script/blank.json"), "blank.json");
  const ProgramResult result = RunScript("documents.skr", {"blank.json", "saved.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "preflight\t0\n"
            "blank.json\tfalse\t1\n"
            "true\ttrue\ttrue\n"
            "1\tdocument\tblank.json\n"
            "saved.json\ttrue\n"
            "0\tnil\n");
  EXPECT_EQ(Read("blank.json"), "{}\n");
  // The copy is a document that opens again.
  EXPECT_EQ(RunScript("documents.skr", {"saved.json", "again.json"}).status, 0);
}

// Every refusal reaches the script with the code that the provider chose, the text of that code, and the member
// that the provider named as at fault.
TEST_F(ScriptProgramTest, ARefusedRequestGivesTheScriptItsCodeTextAndLine) {
  CopyIn(Fixture("script/blank.json"), "blank.json");
  const ProgramResult result = RunScript("errors.skr", {"blank.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(
      result.out,
      "wrong type\tfalse\t30477\tThe value is not of a kind that is allowed here (active_document).\t7\n"
      "read-only\tfalse\t30478\tThe property cannot be changed (name).\t8\n"
      "missing\tfalse\t30476\tA required parameter is missing (file).\t9\n"
      "not found\tfalse\t30475\tThere is no such object.\t10\n"
      "past the end\tfalse\t30475\tThere is no such object.\t11\n"
      "unknown property\tfalse\t30614\tThe document has no member colour.\t12\n"
      "unknown parameter\tfalse\t30477\tThe method save has no parameter colour.\t13\n"
      "a function\tfalse\t30477\tThe value is not of a kind that is allowed here (file).\t14\n"
      "a collection\tfalse\t30477\tA collection cannot be handed to the object model, but the list that its "
      "all() gives can.\t15\n"
      "closed\tfalse\t30614\tThis is not available on this object.\t17\n"
      "a list too deep\tfalse\t30477\tA list nested more than 100 deep cannot be handed to the object model.\t21\n");
}

TEST_F(ScriptProgramTest, AnErrorThatTheScriptLeavesUncaughtNamesFileAndLine) {
  const struct {
    const char* script;
    std::string message;
  } kCases[] = {
      {"unknown_name.skr", " stopped at line 2 with error 30614: The application has no member nonsense.\n"},
      {"broken.skr", " stopped at line 2: <name> expected near '='.\n"},
  };
  for (const auto& [script, message] : kCases) {
    SCOPED_TRACE(script);
    const ProgramResult result = RunScript(script);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "The script " + Fixture(std::string("script/") + script).Path() + message);
  }
  const ProgramResult missing = RunProgram({"script", "absent.skr"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_THAT(missing.err, HasSubstr("Cannot read the script "));
}

TEST_F(ScriptProgramTest, TheScriptReadsItsArguments) {
  const ProgramResult result = RunScript("arguments.skr", {"one", "two words"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "2\tone\ttwo words\t2\n");
}

using ScriptSessionTest = HostTest;

// The binding reaches the documents that the session has open, and what a script opens stays open for the session.
TEST_F(ScriptSessionTest, AScriptWorksOnTheSessionsOwnDocuments) {
  CopyIn(Fixture("script/blank.json"), "first.json");
  CopyIn(Fixture("script/blank.json"), "second.json");
  host::OpenDocument(File("first.json"));
  Write("open.skr",
        "assert(#app.documents == 1 and app.documents[1].name == 'first.json')\n"
        "app:open{file = arg[1]}\n"
        "app.active_document = app.documents['first.json']\n");
  const auto failure = host::script::RunScriptFile(File("open.skr"), {File("second.json").Path()});
  ASSERT_FALSE(failure) << failure->Sentence();
  ASSERT_EQ(host::OpenDocumentList().size(), 2U);
  EXPECT_EQ(host::OpenDocumentList()[1]->Name(), "second.json");
  EXPECT_EQ(GetExecutionContextSession()->FrontContext()->FrontDocument()->Name(), "first.json");
  const auto services = UtilsBoss::QueryUtils<IScriptServices>();
  const auto application = services->QueryApplicationObject();
  EXPECT_EQ(application->GetObjectType(ScriptInfo::RequestContext()), kApplicationScriptType);
  EXPECT_FALSE(services->QueryOwningDocument(*application));
}

}  // namespace
}  // namespace test
