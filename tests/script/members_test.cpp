/*
 * Runs Lua snippets against the preflight object model inside the test's own session and compares
 * what they print with a literal transcript, then calls the C++ rule script utilities directly. A
 * snippet goes from Run into a script file in the test folder, through
 * host::script::RunScriptFile, and its lines come back joined as the script's return value.
 * Refusals are caught inside the snippet and printed as error codes, so a single run can pass
 * through many of them. The order of lines in a snippet matters, because later lines depend on the
 * names, settings and lists that earlier ones left behind.
 */
#include "api/preflight_utils.h"
#include "api/results.h"
#include "api/results_ids.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "api/script_rule_manager.h"
#include "host/api/scripting.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "host/layout/fonts.h"
#include "host/script/lua_binding.h"
#include "paired_rule.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// Runs a script in this session and answers what it printed through `say`, one line per call.
class MembersTest : public HostTest {
 protected:
  // The example brochure with its linked files, for a script to open; its path.
  std::string CopyInBrochure() {
    CopyIn(Example("brochure.json"), "brochure.json");
    CopyIn(Example("Links"), "Links");
    return File("brochure.json").Path();
  }

  // Wraps the body between a prelude that defines `say` and `try` and a closing return that joins
  // the lines said. The body therefore cannot have a return statement of its own at its top level,
  // since Lua allows one only at the end of a block. The newline added at the end makes the last
  // line look like the others in the expected text; a body that says nothing gives just that
  // newline.
  std::string Run(const std::string& body, const std::vector<std::string>& arguments = {}) {
    // `select('#', ...)` counts nil arguments too, so a nil is printed as text instead of cutting
    // the line short, and tostring is needed because table.concat takes strings and numbers but
    // not booleans or objects. `try` prints the failure's code and not its sentence, which keeps
    // the transcripts independent of wording.
    Write("run.skr",
          "local said = {}\n"
          "function say(...) local parts = {} for i = 1, select('#', ...) do parts[i] = tostring(select(i, ...)) end "
          "said[#said + 1] = table.concat(parts, ' ') end\n"
          "function try(label, action) local ok, failure = pcall(action) "
          "say(label, ok and 'ok' or failure.code) end\n" +
              body + "\nreturn table.concat(said, '\\n')\n");
    ScriptData returned;
    const auto failure = host::script::RunScriptFile(File("run.skr"), arguments, {}, &returned);
    // The sentence is streamed only when the expectation fails, which is exactly when there is a
    // failure to dereference.
    EXPECT_FALSE(failure) << failure->Sentence();
    VXString text;
    returned.GetVXString(text);
    return text.Utf8() + "\n";
  }
};

// Values are brought to the parameter's type where a number can be had, the rule validates them, and only then does
// the profile's rule change.
TEST_F(MembersTest, ParametersConvertAndAreValidatedByTheirRule) {
  // The rule starts with max_res 400 and min_res 250. So 412.9 is cut to 412 and taken, 100 and
  // 120 are refused for lying below 250, and 300.0 becomes the integer 300. 2147483648.0 is one
  // more than a signed 32-bit integer can hold and is refused instead of wrapping round. A
  // parameter read into `max` is a copy: the refused 120 stays in it while the rule still has 412.
  // The count is 6 before and after, so discarding such a copy takes nothing from the rule. The
  // empty call on the basic profile gives 80402 and not the code for a missing parameter, so the
  // profile is checked first.
  EXPECT_EQ(Run("local p = app.profiles:create()\n"
                "local rule = p.instances:create{id = 'TEST_Paired'}\n"
                "local function set(key, type, value) return rule:set_parameter{name = key, value_type = type, "
                "value = value} end\n"
                "say(#rule.parameters, rule.parameters[1].name)\n"
                "try('past the end', function() return rule.parameters[7] end)\n"
                "say('integer to real', set('scale', enum.type_real, 300).value)\n"
                "try('beyond 32 bits', function() set('max_res', enum.type_integer, 2147483648.0) end)\n"
                "say('cut toward zero', set('max_res', enum.type_integer, 412.9).value)\n"
                "try('no value', function() rule:set_parameter{name = 'max_res', value_type = enum.type_integer} end)\n"
                "try('no such key', function() set('colour', enum.type_string, 'red') end)\n"
                "try('below the minimum', function() set('max_res', enum.type_integer, 100) end)\n"
                "local max = rule.parameters['max_res']\n"
                "try('written below the minimum', function() max.value = 120 end)\n"
                "say('the copy keeps it', max.value, 'the rule does not', rule.parameters['max_res'].value)\n"
                "max.value = 300.0\n"
                "say('a real to an integer parameter', tostring(max.value_type), rule.parameters['max_res'].value)\n"
                "try('a type written', function() max.value_type = enum.type_real end)\n"
                "try('a key written', function() max.name = 'other' end)\n"
                "try('discard', function() max:discard() end)\n"
                "say(#rule.parameters)\n"
                "local basic = app.profiles['kDefaultProfileName'].instances[1]\n"
                "try('the basic profile', function() basic:set_parameter{} end)\n"),
            "6 label\n"
            "past the end 30475\n"
            "integer to real 300.0\n"
            "beyond 32 bits 30481\n"
            "cut toward zero 412\n"
            "no value 30476\n"
            "no such key 30475\n"
            "below the minimum 30481\n"
            "written below the minimum 30481\n"
            "the copy keeps it 120 the rule does not 412\n"
            "a real to an integer parameter type_integer 300\n"
            "a type written 1\n"
            "a key written 30478\n"
            "discard ok\n"
            "6\n"
            "the basic profile 80402\n");
}

// What a profile's name may be, and what the basic profile keeps.
TEST_F(MembersTest, ProfileNamesAreCheckedBeforeTheyChange) {
  // The names are tried one after another on the same profile, and a refused one leaves the name
  // before it in place. 'A [b] c]' is taken, so a closing bracket at the end is not enough for a
  // refusal, while 'Mine]' is refused. Spaces alone give 80391 but the empty name gives 80390.
  // 'New Profile' can be taken back because the profile has moved on to 'A [b] c]' by then. The
  // basic profile is found by its key 'kDefaultProfileName' and not by the name it shows. When the
  // copy is made, p is called 'Fine', so the copy's name 'New Profile' clashes with nothing.
  EXPECT_EQ(Run("local p = app.profiles:create()\n"
                "say(p.name)\n"
                "local function rename(name) try(name, function() p.name = name end) end\n"
                "for _, name in ipairs({'[Mine', 'Mine]', 'A [b] c]', '   ', '', 'New Profile', 'kDefaultProfileName', "
                "'[Basic] (working)', 'Fine'}) do rename(name) end\n"
                "say(p.name)\n"
                "try('the same description', function() p.description = p.description end)\n"
                "local basic = app.profiles['kDefaultProfileName']\n"
                "say(basic.name)\n"
                "try('by its shown name', function() return app.profiles['[Basic] (working)'] end)\n"
                "try('rename basic', function() basic.name = 'Other' end)\n"
                "try('describe basic', function() basic.description = 'Other' end)\n"
                "try('discard basic', function() basic:discard() end)\n"
                "try('write basic', function() basic:write_file{file = 'basic.pfprofile'} end)\n"
                "try('copy into basic', function() basic:copy_from{source = p} end)\n"
                "local copy = basic:make_copy()\n"
                "say(copy.name, copy.description)\n"),
            "New Profile\n"
            "[Mine 80391\n"
            "Mine] 80391\n"
            "A [b] c] ok\n"
            "    80391\n"
            " 80390\n"
            "New Profile ok\n"
            "kDefaultProfileName 80389\n"
            "[Basic] (working) 80391\n"
            "Fine ok\n"
            "Fine\n"
            "the same description ok\n"
            "[Basic] (working)\n"
            "by its shown name 30475\n"
            "rename basic 80398\n"
            "describe basic 80402\n"
            "discard basic 80392\n"
            "write basic 30614\n"
            "copy into basic 80402\n"
            "New Profile A copy of the basic preflight profile.\n");
}

// The check settings of the application and of a document, read and written as enumerations, texts and profiles.
TEST_F(MembersTest, CheckSettingsTakeTheirCodesAndRefuseOthers) {
  // Wrong values are treated in two ways here. An enumeration of another kind leaves layer_scope
  // at layers_visible without an error, the number 5 reads back as profile_embedded, and an
  // unknown profile name reads back as the basic profile. A text for the layers, an empty profile
  // name and pages the document lacks raise 30477 instead, and the refused '1-9' leaves '1-2'
  // standing. Asking the application for an extent, or a document for embed_in_new_documents,
  // gives 30614. The last line shows that a document's settings are its own: check_pasteboard
  // becomes true there and stays false for the application.
  const std::string brochure = CopyInBrochure();
  EXPECT_EQ(Run("local app_settings = app.settings\n"
                "app_settings.layer_scope = enum.layers_visible\n"
                "say(tostring(app_settings.layer_scope))\n"
                "app_settings.layer_scope = enum.state_error\n"
                "say(tostring(app_settings.layer_scope))\n"
                "try('layers as text', function() app_settings.layer_scope = 'all' end)\n"
                "app_settings.profile_choice = enum.profile_chosen\n"
                "say(tostring(app_settings.profile_choice))\n"
                "app_settings.profile_choice = 5\n"
                "say(tostring(app_settings.profile_choice))\n"
                "try('extent of the application', function() return app_settings.extent end)\n"
                "app_settings.chosen_profile = 'no such profile'\n"
                "say(app_settings.chosen_profile)\n"
                "app_settings.chosen_profile = '[Basic] (working)'\n"
                "say(app_settings.chosen_profile)\n"
                "try('an empty name', function() app_settings.chosen_profile = '' end)\n"
                "say(app_settings.checking_off)\n"
                "local doc = app:open{file = arg[1]}\n"
                "local settings = doc.settings\n"
                "say(tostring(settings.extent))\n"
                "settings.extent = '1-2'\n"
                "say(settings.extent)\n"
                "try('pages it lacks', function() settings.extent = '1-9' end)\n"
                "say(settings.extent)\n"
                "settings.extent = enum.every_page\n"
                "say(tostring(settings.extent))\n"
                "try('embedding of a document', function() return settings.embed_in_new_documents end)\n"
                "settings.profile_choice = enum.profile_embedded\n"
                "say(tostring(app_settings.profile_choice))\n"
                "settings.check_pasteboard = true\n"
                "say(settings.check_pasteboard, app_settings.check_pasteboard)\n",
                {brochure}),
            "layers_visible\n"
            "layers_visible\n"
            "layers as text 30477\n"
            "profile_chosen\n"
            "profile_embedded\n"
            "extent of the application 30614\n"
            "[Basic] (working)\n"
            "[Basic] (working)\n"
            "an empty name 30477\n"
            "false\n"
            "every_page\n"
            "1-2\n"
            "pages it lacks 30477\n"
            "1-2\n"
            "every_page\n"
            "embedding of a document 30614\n"
            "profile_embedded\n"
            "true false\n");
}

// A page range is taken only when it names pages as the document shows them, which is how the check reads it: a
// number that no page shows would have checked nothing.
TEST_F(MembersTest, APageRangeNamesPagesAsTheDocumentShowsThem) {
  // The range '2-iv' is accepted and 'iv-1' is not, so the two ends are compared by the place of
  // their pages in the document and not by their numerals: page iv comes after the pages 1 and 2.
  // Both refused ranges leave '2-iv' in force, as the last line shows.
  CopyIn(Fixture("layout/facing.json"), "facing.json");
  EXPECT_EQ(Run("local settings = app:open{file = arg[1]}.settings\n"
                "settings.extent = 'iv'\n"
                "say(settings.extent)\n"
                "settings.extent = '2-iv'\n"
                "say(settings.extent)\n"
                "try('a position that no page shows', function() settings.extent = '3' end)\n"
                "try('backwards', function() settings.extent = 'iv-1' end)\n"
                "say(settings.extent)\n",
                {File("facing.json").Path()}),
            "iv\n"
            "2-iv\n"
            "a position that no page shows 30477\n"
            "backwards 30477\n"
            "2-iv\n");
}

// A process checks a document's own profile as a copy in memory, which belongs to no list: nothing can be done to
// it that would reach another profile instead.
TEST_F(MembersTest, AProcesssCopyOfADocumentsProfileIsNoProfileOfAnyList) {
  // The copy carries the name of the embedded profile but does not compare equal to it. Acting on
  // the copy itself gives 30614, and offering it as the source of an embedding gives 30477,
  // because there it is a value of the wrong kind. The closing counts confirm that nothing else
  // was touched: the document still has its one profile, and the application has the basic one and
  // 'ToEmbed'.
  const std::string brochure = CopyInBrochure();
  EXPECT_EQ(Run("local p = app.profiles:create()\n"
                "p.name = 'ToEmbed'\n"
                "local doc = app:open{file = arg[1]}\n"
                "local embedded = doc:embed_profile{source = p}\n"
                "local copy = app.processes:create{checked_document = doc, profile = embedded}.profile\n"
                "say(copy.name, copy == embedded)\n"
                "try('copy', function() copy:make_copy() end)\n"
                "try('discard', function() copy:discard() end)\n"
                "try('rename', function() copy.name = 'Other' end)\n"
                "try('describe', function() copy.description = 'Other' end)\n"
                "try('embed', function() doc:embed_profile{source = copy} end)\n"
                "say(#doc.profiles, doc.profiles[1].name, #app.profiles)\n",
                {brochure}),
            "ToEmbed false\n"
            "copy 30614\n"
            "discard 30614\n"
            "rename 30614\n"
            "describe 30614\n"
            "embed 30477\n"
            "1 ToEmbed 2\n");
}

// A process is found again by its id, which outlives its place in the list; once discarded it is found no more.
TEST_F(MembersTest, AProcessIsFoundByItsID) {
  // Discarding `first` takes away an entry ahead of `second`, so a look-up that relied on the
  // position would now miss it. An id that is gone and a text in place of a number both give code
  // 1.
  const std::string brochure = CopyInBrochure();
  EXPECT_EQ(Run("local doc = app:open{file = arg[1]}\n"
                "local basic = app.profiles['kDefaultProfileName']\n"
                "local first = app.processes:create{checked_document = doc, profile = basic}\n"
                "local second = app.processes:create{checked_document = doc, profile = basic}\n"
                "local id = second.id\n"
                "first:discard()\n"
                "say(app.processes:by_id(id) == second, app.processes:by_id(id).id == id)\n"
                "second:discard()\n"
                "try('discarded', function() return app.processes:by_id(id) end)\n"
                "try('no number', function() return app.processes:by_id('first') end)\n",
                {brochure}),
            "true true\n"
            "discarded 1\n"
            "no number 1\n");
}

// Without its report script, saving a report says so instead of answering success.
TEST_F(MembersTest, AReportWithoutItsScriptIsAFailure) {
  const std::string brochure = CopyInBrochure();
  CopyIn(Example("chapters"), "chapters");
  CopyIn(Example("book.json"), "book.json");
  // This test puts nothing at "no scripts", so the look-up of the report script has nowhere to
  // succeed. The folder is set for the session before the snippet runs, since the snippet is what
  // asks for the report.
  const auto store = QuerySession<IScriptFolderStore>();
  store->SetFolder(VXString("ApplicationScriptsLocation", VXString::kTranslateDuringCall), File("no scripts"));
  // The two codes keep two causes apart. Before run_now the process has no results, which gives
  // 80399; after it the results are there and the report script is what is missing, which gives
  // 260. A book and a single chapter run their check inside check_and_report, so they reach 260
  // without a separate run.
  EXPECT_EQ(Run("local doc = app:open{file = arg[1]}\n"
                "local process = app.processes:create{checked_document = doc, "
                "profile = app.profiles['kDefaultProfileName']}\n"
                "try('before the run', function() process:write_report{file = arg[2]} end)\n"
                "process:run_now()\n"
                "try('no report script', function() process:write_report{file = arg[2]} end)\n"
                "local book = app:open{file = arg[3]}\n"
                "try('no report script for a book', function() book:check_and_report{file = arg[2]} end)\n"
                "try('nor for a chapter', function() book.chapters[2]:check_and_report{file = arg[2]} end)\n",
                {brochure, File("report.txt").Path(), File("book.json").Path()}),
            "before the run 80399\n"
            "no report script 260\n"
            "no report script for a book 260\n"
            "nor for a chapter 260\n");
  // A failed report must not leave an empty or half-written file at the path that was asked for.
  EXPECT_FALSE(Snapshot().contains("report.txt"));
}

// The report script is told the font of the user interface, as family and style, so that it can set the report in
// the font the user sees.
TEST_F(MembersTest, TheReportScriptIsToldTheInterfaceFont) {
  const std::string brochure = CopyInBrochure();
  // This report script writes nothing but the font it was given, so the output file holds the
  // exact value that was passed. The parameters arrive as a list of pairs, which the loop turns
  // into a table by key. The path matters: the script is looked for under "Preflight Reports" in
  // the folder that is set below.
  Write("scripts/Preflight Reports/ExportPreflightReport.skr",
        "local given = {}\n"
        "for _, pair in ipairs(params.argument) do given[pair[1]] = pair[2] end\n"
        "local out = assert(io.open(given.output_file, 'w'))\n"
        "out:write(given.font)\n"
        "out:close()\n");
  const auto store = QuerySession<IScriptFolderStore>();
  store->SetFolder(VXString("ApplicationScriptsLocation", VXString::kTranslateDuringCall), File("scripts"));
  EXPECT_EQ(Run("local doc = app:open{file = arg[1]}\n"
                "local process = app.processes:create{checked_document = doc, "
                "profile = app.profiles['kDefaultProfileName']}\n"
                "process:run_now()\n"
                "try('report', function() process:write_report{file = arg[2]} end)\n",
                {brochure, File("report.txt").Path()}),
            "report ok\n");
  const std::vector<const host::FontFace*> installed = host::FontCatalog::Installed().Faces();
  // Calling front() on an empty vector is undefined, so the test stops here when no face is
  // installed.
  ASSERT_FALSE(installed.empty());
  // The expected value is the first face of the installed catalogue, its family and style
  // separated by a tab.
  EXPECT_EQ(Read("report.txt"), installed.front()->family + "\t" + installed.front()->style);
}

// The report script offers its file types and proposes a file, which comes back as a file and not as a text.
TEST_F(MembersTest, TheReportScriptProposesItsFileTypesAndAFile) {
  const auto report = CreateObject<IPreflightAggregatedResultsExport>(kPreflightAggregatedResultsClass);
  ASSERT_TRUE(report);
  // Both are filled in by GetExportPrefs, so they mean something only once it has answered
  // kSuccess.
  TRFile proposed;
  N4Vector<std::pair<VXString, VXString>> types;
  ASSERT_EQ(report->GetExportPrefs(VXString("brochure.json"), false, VXString("Press"), proposed, types), kSuccess);
  // The proposal is the document's name without its extension, followed by " report.txt":
  // "brochure.json" becomes "brochure report.txt". Comparing with a TRFile checks that the value
  // is a file and not a text that reads the same.
  EXPECT_EQ(proposed, TRFile("brochure report.txt"));
  EXPECT_EQ(types, (N4Vector<std::pair<VXString, VXString>>{{VXString("Plain text"), VXString("txt")}}));
}

// The rule script utilities, as the plug-in's rule objects use them: a function that a script gave a rule is called
// with its argument under 'argument' and answers what it returns or the code of its error; rules are registered and
// found, built-in ones as a new object each time; a rule's parameters become a list of parameter objects; and an
// outcome object is marked as one.
TEST_F(MembersTest, TheRuleScriptUtilitiesServeTheRuleObjects) {
  // The script registers a rule with a function that can succeed or raise an object model error,
  // and a second one that raises a plain Lua error. It returns a built-in rule instance and that
  // instance's outcome, which the C++ part below picks up as objects[0] and objects[1].
  Write("rules.skr",
        "local rule = app.script_rules:create{id = 'HouseStyle'}\n"
        "rule.check_function = function(given)\n"
        "  if given.argument == 'missing' then return app.profiles[0] end\n"
        "  return given.argument * 2\n"
        "end\n"
        "rule.extra_function = function() error('it broke') end\n"
        "local size = app.profiles:create().instances:create{id = 'CRVL_PageSizeOrientation'}\n"
        "return {size, size.outcome}\n");
  ScriptData returned;
  const auto failure = host::script::RunScriptFile(File("rules.skr"), {}, {}, &returned);
  ASSERT_FALSE(failure) << failure->Sentence();
  ScriptData::List objects;
  ASSERT_EQ(returned.GetList(objects), kSuccess);
  // Both entries are used by index further down, so a shorter list has to end the test here.
  ASSERT_EQ(objects.size(), 2U);
  const auto utils = UtilsBoss::QueryUtils<IPreflightRuleScriptUtils>();
  const ScriptInfo::RequestContext context;

  const auto house = utils->QueryScriptRuleInfo(WideString("HouseStyle"));
  ASSERT_TRUE(house);
  // The functions are fetched and called after the script that defined them has finished, so the
  // registered rule has to keep them callable beyond the end of the run.
  const auto check = house->GetFunction(IPreflightScriptRuleInfo::Function::kCheck);
  ScriptData answer;
  // The argument 21 reaches the function as given.argument, which it doubles to 42.
  EXPECT_EQ(utils->RunScriptFunction(check.get(), ScriptData(int32_t{21}), answer), kSuccess);
  EXPECT_EQ(answer, ScriptData(int32_t{42}));
  // For 'missing' the function reads app.profiles[0]. Collections count from 1, so this raises the
  // not-found error, and its code comes out of the call unchanged.
  EXPECT_EQ(utils->RunScriptFunction(check.get(), ScriptData(VXString("missing")), answer), kScriptNotFoundError);
  const auto extra = house->GetFunction(IPreflightScriptRuleInfo::Function::kFp);
  // A plain error() carries a text but no code, so the answer is the general kFailure. With no
  // function at all the call answers kScriptUnavailableError and has nothing to run.
  EXPECT_EQ(utils->RunScriptFunction(extra.get(), ScriptData(), answer), kFailure);
  EXPECT_EQ(utils->RunScriptFunction(nullptr, ScriptData(), answer), kScriptUnavailableError);

  // The second argument chooses where to look: false finds rules that scripts registered, true
  // makes an object for a built-in rule. An id that neither knows gives null either way.
  const auto registered = utils->QueryRuleScript(WideString("HouseStyle"), false);
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->GetObjectType(context), ScriptCode("PFSR"));
  EXPECT_FALSE(utils->QueryRuleScript(WideString("Nonsense"), false));
  EXPECT_FALSE(utils->QueryRuleScript(WideString("Nonsense"), true));
  const auto first = utils->QueryRuleScript(WideString("CRVL_MissingFonts"), true);
  const auto second = utils->QueryRuleScript(WideString("CRVL_MissingFonts"), true);
  ASSERT_TRUE(first && second);
  // Two requests for the same built-in rule must not share an object, so the pointers are compared
  // and not the ids.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetObjectType(context), ScriptCode("PFNR"));
  const auto catalogue = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager()->GetAllRuleIDs();
  // The rule object stores its place in the catalogue, counted from 0. The expected number is
  // therefore the distance from the beginning of the list and not a fixed number, which would
  // change with the catalogue.
  const auto place = std::ranges::find(catalogue, WideString("CRVL_MissingFonts")) - catalogue.begin();
  EXPECT_EQ(Query<IStoredInt>(first)->Value(), place);
  EXPECT_EQ(utils->GetRuleID(first), WideString("CRVL_MissingFonts"));
  // The application object is a script object but no rule, and for it the answer is an empty id
  // and not a failure.
  EXPECT_EQ(utils->GetRuleID(UtilsBoss::QueryUtils<IScriptServices>()->QueryApplicationObject()), WideString());

  // Registering answers the new rule's script object, from which its id can be read straight away.
  // The rule is known until it is unregistered by that id.
  EXPECT_EQ(utils->GetRuleID(utils->RegisterScriptRule(WideString("Second"))), WideString("Second"));
  EXPECT_TRUE(utils->IsScriptRule(WideString("Second")));
  utils->UnregisterScriptRule(WideString("Second"));
  EXPECT_FALSE(utils->IsScriptRule(WideString("Second")));

  const auto size = objects[0].QueryObject();
  const auto data = Query<IPreflightRuleData>(size);
  ASSERT_TRUE(data);
  N4Vector<VXString> keys;
  data->GetKeys(keys);
  ScriptData list;
  EXPECT_EQ(utils->RuleDataToScriptList(*data, list), kSuccess);
  ScriptData::List parameters;
  ASSERT_EQ(list.GetObjectList(parameters), kSuccess);
  // Equal sizes are what allow both lists to be read with one index in the loop below.
  ASSERT_EQ(parameters.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto parameter = parameters[i].QueryObject();
    EXPECT_EQ(parameter->GetObjectType(context), ScriptCode("PFRD"));
    EXPECT_EQ(parameter->GetScriptObject(context).value, ScriptData(keys[i]));
    // Each parameter object carries rule data of its own in which its key comes first, and the
    // objects stand in the order that GetKeys gives.
    EXPECT_EQ(Query<IPreflightRuleData>(parameter)->GetFirstKey(), keys[i]);
  }

  const auto made = utils->CreateRuleResultScript(size);
  ASSERT_TRUE(made);
  // One outcome was made here from C++ and the other was read in the script as size.outcome. Both
  // have to show the same type, the id of the rule they belong to, and the interface that marks an
  // outcome.
  for (const auto& outcome : {made, objects[1].QueryObject()}) {
    EXPECT_EQ(outcome->GetObjectType(context), ScriptCode("PVRt"));
    EXPECT_EQ(outcome->GetScriptObject(context).value, ScriptData(WideString("CRVL_PageSizeOrientation")));
    EXPECT_TRUE(Query<IPreflightScriptRuleResultInfo>(outcome));
  }
  // The rule instance itself lacks that interface, so its presence is enough to tell an outcome
  // from the rule it was made for.
  EXPECT_FALSE(Query<IPreflightScriptRuleResultInfo>(size));
}

}  // namespace
}  // namespace test
