// `preflight script FILE [ARG...]`: runs a script against the object model.
#include "host/cli/subcommand.h"
#include "host/cli/terminal.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/script/lua_binding.h"

namespace cli {
namespace {

// A user at the screen answers the script's questions there; without a terminal nobody is asked.
ExitStatus RunScript(const Arguments& arguments) {
  if (auto* terminal = dynamic_cast<Terminal*>(&host::Host::Current().UI())) terminal->LetTheUserAnswer();
  const TRFile file(arguments.at("FILE").front());
  const auto failure = host::CallingPlugIn([&] { return host::script::RunScriptFile(file, arguments.at("ARG...")); });
  if (failure) throw host::HostError(failure->Sentence());
  return ExitStatus::kClean;
}

const Subcommand kScript("script", "Run a script (.skr, in Lua) against the scripting object model",
                         {{"FILE", "The script"}, {"ARG...", "Arguments that the script reads from arg"}}, RunScript);

}  // namespace
}  // namespace cli
