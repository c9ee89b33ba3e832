// The commands of the `preflight` program. Each is a static Subcommand in a file of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cli {

enum class ExitStatus { kClean = 0, kProblems = 1, kFailed = 2 };

// What the user gave for each parameter, by its name: one value, none for an option left out, any number for a list.
using Arguments = std::map<std::string, std::vector<std::string>>;

struct Parameter {
  // "DOC" must be given, "--report" is an option that takes a file, "ARG..." takes the rest of the line.
  const char* name;
  const char* help;
};

class Subcommand {
 public:
  // `run` is called inside a session. It throws HostError with the sentence that tells why it could not do its work.
  Subcommand(const char* name, const char* help, std::vector<Parameter> parameters,
             ExitStatus (*run)(const Arguments&));

  // By name.
  static std::map<std::string, const Subcommand*>& All();

  const char* help;
  std::vector<Parameter> parameters;
  ExitStatus (*run)(const Arguments&);
};

}  // namespace cli
