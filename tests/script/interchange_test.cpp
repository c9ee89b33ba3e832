/*
 * Checks that preflight profiles survive the trip through a profile file, and that a file which
 * cannot be used is refused with the right error. The round trips are Lua scripts run inside the
 * test process, which write a profile, discard it and read it back. The refusals go through the
 * import call directly, with the number of profiles compared before and after. The last test runs
 * the whole program instead and looks at its exit status, output and error text.
 */
#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/profile_manager.h"
#include "host/script/lua_binding.h"
#include "paired_rule.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;

class ProfileFileTest : public HostTest {
 protected:
  // The arguments reach the script as arg[1], arg[2] and so on, which is how the tests hand over
  // file paths. A script error, including a failed Lua assert, comes back as a failure and its
  // sentence is printed. ASSERT_FALSE returns from this helper only, so the calling test still
  // goes on to its next line.
  void Run(const std::string& script, const std::vector<std::string>& arguments = {}) {
    Write("run.skr", script);
    const auto failure = host::script::RunScriptFile(File("run.skr"), arguments);
    ASSERT_FALSE(failure) << failure->Sentence();
  }

  static int32_t ProfileCount() {
    const auto list = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProfileManagerOfDataBase(nullptr);
    return list->GetProfileCount();
  }

  // Hands back the bare error code so that a refusal can be compared with the expected one; the
  // identifier of the imported profile is dropped.
  static ErrorCode Import(const TRFile& file) {
    UID imported = kInvalidUID;
    return UtilsBoss::QueryUtils<Facade::IPreflightFacade>()->ImportProfile(file, &imported, false);
  }
};

// Parameters of every kind, with limits whose order in the file makes the maximum arrive while the minimum still
// has its default; names and texts that XML must escape; a rule that is switched off.
TEST_F(ProfileFileTest, AProfileWithUnusualParametersComesBackUnchanged) {
  // TEST_Paired gets chosen values; every other known rule is disabled and has its parameters
  // moved off their current values, so 7 becomes 8 and 2.0 becomes 3.001. Integers are tested
  // before numbers because Lua's type() says 'number' for both. The pcall lets a parameter refuse
  // its new value without ending the script. The discard must come before the read, or the name
  // would already be taken and the name assertion would fail.
  Run("local p = app.profiles:create()\n"
      "p.name = 'Press & <proof> \"été\"'\n"
      "p.description = 'two\\nlines'\n"
      "local paired = p.instances:create{id = 'TEST_Paired'}\n"
      "paired.state = enum.state_information\n"
      "paired.marked = true\n"
      "paired.description = 'Limits, paired'\n"
      "paired:set_parameter{name = 'min_res', value_type = enum.type_integer, value = 150}\n"
      "paired:set_parameter{name = 'max_res', value_type = enum.type_integer, value = 200}\n"
      "paired:set_parameter{name = 'scale', value_type = enum.type_real, value = 0.1 + 0.2}\n"
      "paired:set_parameter{name = 'label', value_type = enum.type_string, value = 'ünï & <tags>'}\n"
      "paired:set_parameter{name = 'strict', value_type = enum.type_boolean, value = true}\n"
      "for _, id in ipairs(app.known_rule_ids) do\n"
      "  if id ~= 'TEST_Paired' then\n"
      "    local rule = p.instances:create{id = id}\n"
      "    rule.state = enum.state_disabled\n"
      "    for _, parameter in ipairs(rule.parameters:all()) do\n"
      "      local value = parameter.value\n"
      "      local unusual = value\n"
      "      if type(value) == 'boolean' then unusual = not value\n"
      "      elseif math.type(value) == 'integer' then unusual = value + 1\n"
      "      elseif type(value) == 'number' then unusual = value * 1.5 + 0.001\n"
      "      elseif type(value) == 'string' then unusual = value .. ' é&<x>' end\n"
      "      pcall(function() parameter.value = unusual end)\n"
      "    end\n"
      "  end\n"
      "end\n"
      "p:write_file{file = arg[1]}\n"
      "p:discard()\n"
      "local q = app:read_profile_file{file = arg[1]}\n"
      "assert(q.name == 'Press & <proof> \"été\"' and q.description == 'two\\nlines', q.name)\n"
      "local r = q.instances['TEST_Paired']\n"
      "assert(r.parameters['max_res'].value == 200 and r.parameters['scale'].value == 0.1 + 0.2)\n"
      "assert(tostring(r.parameters['tiny'].value_type) == 'type_small_integer')\n"
      "q:write_file{file = arg[2]}\n",
      {File("first.pfprofile").Path(), File("again.pfprofile").Path()});
  const std::string first = Read("first.pfprofile");
  // Equal bytes show that reading and writing again loses nothing, but not that the first write
  // was complete, hence the checks on its text below.
  EXPECT_EQ(first, Read("again.pfprofile"));
  EXPECT_THAT(first, HasSubstr("<?pgx snippet-type=\"PreflightProfile\"?>"));
  EXPECT_THAT(first, HasSubstr("<parameter name=\"max_res\" value_type=\"type_integer\" value=\"200\" />"));
  // The sum 0.1 + 0.2 is a different double from 0.3, so fewer digits here would read back as
  // another value.
  EXPECT_THAT(first, HasSubstr("value=\"0.30000000000000004\""));
  EXPECT_THAT(first, HasSubstr("state=\"state_disabled\""));
}

// Read twice, a profile keeps its name the first time and takes a free variant of it the second.
TEST_F(ProfileFileTest, AProfileReadTwiceGetsAUniqueName) {
  // Discarding p frees the name, so the first read gets 'Twice' and the second 'Twice 1'. Lua
  // evaluates the two arguments of print from left to right.
  Run("local p = app.profiles:create()\n"
      "p.name = 'Twice'\n"
      "p:write_file{file = arg[1]}\n"
      "p:discard()\n"
      "print(app:read_profile_file{file = arg[1]}.name, app:read_profile_file{file = arg[1]}.name)\n"
      "assert(app.profiles['Twice'] and app.profiles['Twice 1'])\n",
      {File("twice.pfprofile").Path()});
}

// Whatever is wrong with a file, nothing of it stays in the application's profiles.
TEST_F(ProfileFileTest, AFileThatCannotBeReadWhollyLeavesTheProfilesAsTheyWere) {
  // The head leaves the interchange element open, so each case that uses it supplies the rest.
  const std::string head =
      "<?xml version=\"1.0\"?><interchange type=\"preflight-snippet/1\">"
      "<?pgx snippet-type=\"PreflightProfile\"?>";
  std::string deep;
  // Every opened element is closed again, which leaves the depth of 5000 as the reason for refusal
  // rather than broken XML.
  for (int i = 0; i < 5000; ++i) deep += "<profile>";
  for (int i = 0; i < 5000; ++i) deep += "</profile>";
  deep += "</interchange>";
  const struct {
    const char* name;
    std::string bytes;
    ErrorCode code;
  } kCases[] = {
      {"cut short", head + "<profile name=\"Cut\"><builtin_instance id=\"CRVL_MissingFonts\"", kSnippetDamagedError},
      {"another snippet type",
       "<?xml version=\"1.0\"?><interchange type=\"preflight-snippet/1\"><?pgx snippet-type=\"Swatches\"?>"
       "<profile name=\"Other\" /></interchange>",
       kSnippetRefusedError},
      {"another interchange type", "<?xml version=\"1.0\"?><interchange type=\"layout\"><profile /></interchange>",
       kSnippetRefusedError},
      {"no interchange at all", "{\"pages\": []}", kSnippetDamagedError},
      {"absurdly nested", head + deep, kSnippetTooDeepError},
      {"a limit that stays refused",
       head + "<profile name=\"Refused\"><builtin_instance id=\"TEST_Paired\">"
              "<parameter name=\"min_res\" value_type=\"type_integer\" value=\"500\" />"
              "<parameter name=\"max_res\" value_type=\"type_integer\" value=\"450\" />"
              "</builtin_instance></profile></interchange>",
       kScriptOutOfRangeError},
  };
  // Counted once, before the first case, so a profile left behind by one case also shows up in the
  // cases after it.
  const int32_t before = ProfileCount();
  for (const auto& [name, bytes, code] : kCases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Import(Write("bad.pfprofile", bytes)), code);
    EXPECT_EQ(ProfileCount(), before);
  }
}

class ProfileFileProgramTest : public FolderTest {};

// The profile file is the profile of the check; one that cannot be read stops the check with a sentence.
TEST_F(ProfileFileProgramTest, CheckUsesTheProfileFileOrSaysWhyItCannot) {
  CopyIn(Example("brochure.json"), "brochure.json");
  CopyIn(Example("Links"), "Links");
  // Status 1 goes with a check that ran and reported problems; the cases below expect 2, where the
  // check could not start.
  const ProgramResult strict =
      RunProgram({"check", File("brochure.json").Path(), "--profile", Example("strict.pfprofile").Path()});
  EXPECT_EQ(strict.status, 1) << strict.err;
  EXPECT_THAT(strict.out, testing::StartsWith("Checked brochure.json against the profile \"Strict\".\n"));
  for (const char* rule : {"CRVL_MissingModifiedGraphics", "CRVL_InaccessibleUrlLinks", "CRVL_OversetText",
                           "CRVL_MissingFonts", "CRVL_UnresolvedCaption"}) {
    EXPECT_THAT(strict.out, HasSubstr(std::string("[") + rule + "]"));
  }
  const struct {
    std::string bytes;
    std::string sentence;
  } kCases[] = {
      {"<?xml version=\"1.0\"?><interchange type=\"preflight-snippet/1\"><profile",
       "cannot be read: The profile file is damaged or cut short.\n"},
      {"<?xml version=\"1.0\"?><interchange type=\"other\" />", " is not a preflight profile.\n"},
  };
  for (const auto& [bytes, sentence] : kCases) {
    const TRFile file = Write("bad.pfprofile", bytes);
    const ProgramResult result = RunProgram({"check", File("brochure.json").Path(), "--profile", file.Path()});
    EXPECT_EQ(result.status, 2);
    // Nothing may appear on standard output, not even the "Checked" line, when the profile is
    // unusable.
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr(sentence));
  }
  const ProgramResult absent =
      RunProgram({"check", File("brochure.json").Path(), "--profile", File("absent.pfprofile").Path()});
  EXPECT_EQ(absent.status, 2);
  // Compared whole, unlike the sentences above, so the path and the system's reason are both
  // fixed.
  EXPECT_EQ(absent.err, "Cannot read " + File("absent.pfprofile").Path() + ": No such file or directory.\n");
}

}  // namespace
}  // namespace test
