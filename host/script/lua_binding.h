// Runs script files in Lua, bound to the object model through the dictionary: the binding knows no object by name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/api/errors.h"
#include "host/api/files.h"
#include "host/api/scripting.h"

namespace host::script {

// Why a script stopped, and where.
struct ScriptFailure {
  std::string file;
  int line = 0;
  ErrorCode code = kSuccess;  // kSuccess for an error of the language itself.
  std::string text;

  // One sentence for the user.
  std::string Sentence() const;
};

// The script sees `arg`, with its own path at 0 and the arguments from 1, `app`, the application, and `params`, the
// named arguments under their parameters' names. `returned`, when given, receives what the script returns. Nothing
// when it ran to its end. Runs may nest.
std::optional<ScriptFailure> RunScriptFile(const TRFile& file, const std::vector<std::string>& arguments,
                                           const ScriptArguments& named = {}, ScriptData* returned = nullptr);

// Calls a function that a script handed to the object model, in the state of the script that made it, with one
// argument: the named arguments as a table, under their parameters' names. Nothing when it returned; a failure with
// kScriptUnavailableError for a function that this binding did not make or whose state has closed.
std::optional<ScriptFailure> CallScriptFunction(const IScriptCoreFunctor* function, const ScriptArguments& named,
                                                ScriptData* returned = nullptr);

}  // namespace host::script
