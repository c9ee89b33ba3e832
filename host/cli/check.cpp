// `preflight check DOC`: opens the document, lets live preflight run in the idle loop until its results are
// complete, and prints them as the results panel shows them.
#include <filesystem>
#include <iostream>

#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results.h"
#include "host/api/documents.h"
#include "host/api/session.h"
#include "host/cli/results_text.h"
#include "host/cli/subcommand.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"

namespace cli {
namespace {

// Live preflight gives up on a document that has not finished in this much idle time.
constexpr std::chrono::seconds kCompletionLimit{60};

ExitStatus RunCheck(const Arguments& arguments) {
  const TRFile file(arguments.at("DOC").front());
  const std::string name = std::filesystem::path(file.Path()).filename().string();
  host::Document& document = host::OpenDocument(file);
  return host::CallingPlugIn([&] {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    if (!utils || !facade) throw host::HostError("The plug-in offers no live preflight.");
    const auto process = utils->QueryDocumentProcess(&document);
    if (!process) throw host::HostError("Preflight is off for " + name + ".");
    const auto profile = process->QueryProfile();
    if (!profile) throw host::HostError(name + " has no preflight profile to check against.");
    const bool complete =
        host::Host::Current().Idle().RunUntil([&] { return facade->IsPreflightComplete(&document); }, kCompletionLimit);
    if (!complete) throw host::HostError("The check of " + name + " could not complete.");

    const auto tree = process->GatherResults();
    if (!tree) throw host::HostError("The plug-in gave no results for " + name + ".");
    std::cout << "Checked " << name << " against the profile \"" << profile->GetName().Translate().Utf8() << "\".\n";
    const auto [text, problems] = PrintResults(*tree);
    std::cout << text;
    if (problems == 0) {
      std::cout << "No problems found.\n";
      return ExitStatus::kClean;
    }
    std::cout << "\n" << problems << (problems == 1 ? " problem" : " problems") << " found.\n";
    return ExitStatus::kProblems;
  });
}

const Subcommand kCheck("check",
                        "Check a document with live preflight and print what is wrong, where, and how to fix it",
                        {{"DOC", "The document"}}, RunCheck);

}  // namespace
}  // namespace cli
