// The program that plays the application's user interface.
#include <CLI/CLI.hpp>
#include <iostream>

#include "host/cli/subcommand.h"
#include "host/cli/terminal.h"
#include "host/core/host.h"

namespace cli {

// Stores the object's own address under its name, so it must outlive Run, as a namespace-scope
// constant like kPackage does. A second object with the same name would replace the first.
Subcommand::Subcommand(const char* name, const char* help, std::vector<Parameter> parameters,
                       ExitStatus (*run)(const Arguments&))
    : help(help), parameters(std::move(parameters)), run(run) {
  All()[name] = this;
}

// The map is built on the first call, so constants in different source files can register whatever
// order they are initialized in.
std::map<std::string, const Subcommand*>& Subcommand::All() {
  static std::map<std::string, const Subcommand*> all;
  return all;
}

namespace {

// The spelling of the name picks the kind: "FILES..." would gather several values as FILES,
// "--instructions" is optional, and "DOC" is a required positional. The parser keeps a reference
// to `values`, which must therefore outlive parsing.
void Declare(CLI::App& command, const Parameter& parameter, std::vector<std::string>& values) {
  const std::string name = parameter.name;
  if (name.ends_with("...")) {
    command.positionals_at_end();
    command.add_option(name.substr(0, name.find('.')), values, parameter.help)->type_name("");
    return;
  }
  const bool is_option = name.starts_with("--");
  command
      .add_option_function<std::string>(
          name, [&values](const std::string& value) { values = {value}; }, parameter.help)
      ->type_name(is_option ? "FILE" : "")
      ->required(!is_option);
}

ExitStatus Run(int argc, char** argv, Terminal& terminal) {
  CLI::App app("Checks and packages page-layout documents and books.", "preflight");
  app.footer("Exit status: 0 done and clean, 1 problems found, 2 could not do it.");
  app.set_version_flag("--version", "preflight " PREFLIGHT_VERSION);
  std::string workspace;
  app.add_option("--workspace", workspace, "Keep profiles, options and scripts in this folder")->type_name("DIR");
  app.fallthrough()->require_subcommand(0, 1);

  // Map entries stay put as others are added, so the references handed to Declare remain valid.
  // Indexing also creates an empty list for each parameter, which lets RunPackage call
  // at("--instructions") when the option was left out.
  std::map<std::string, Arguments> arguments;
  for (const auto& [name, subcommand] : Subcommand::All()) {
    CLI::App& command = *app.add_subcommand(name, subcommand->help);
    for (const Parameter& parameter : subcommand->parameters) {
      Declare(command, parameter, arguments[name][parameter.name]);
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help_or_version) {
    app.exit(help_or_version);
    return ExitStatus::kClean;
  } catch (const CLI::ParseError& error) {
    throw host::HostError(std::string(error.what()) + "; see preflight --help.");
  }

  // The host starts only after parsing, so help, version and usage errors end without it.
  host::HostOptions options = host::HostOptions::BesideProgram();
  options.workspace = TRFile(workspace);
  options.ui = &terminal;
  host::Host host(options);
  ExitStatus status = ExitStatus::kClean;
  try {
    if (app.get_subcommands().empty()) {
      std::cout << "The plug-in is loaded and ready; preflight --help lists the commands.\n";
    } else {
      const std::string name = app.get_subcommands().front()->get_name();
      status = Subcommand::All().at(name)->run(arguments[name]);
    }
  } catch (const std::exception& error) {
    // The exception may be the plug-in's, and must be gone before its code is unloaded.
    throw host::HostError(error.what());
  }
  host.Shutdown();
  // Buffered output may fail only here, for instance on a full disk; the command's status must not
  // hide that.
  if (!std::cout.flush()) throw host::HostError("Cannot write to standard output.");
  return status;
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv) {
  // Declared outside the try block, since the host holds a pointer to it and the handler still
  // needs it.
  cli::Terminal terminal;
  try {
    return static_cast<int>(cli::Run(argc, argv, terminal));
  } catch (const std::exception& error) {
    terminal.Alert(error.what());
    return static_cast<int>(cli::ExitStatus::kFailed);
  }
}
