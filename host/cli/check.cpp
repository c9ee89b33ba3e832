// `preflight check DOC [--profile FILE] [--report FILE]`: opens the document, lets live preflight run in the idle loop
// until its results are complete, and prints them as the results panel shows them: by category, criteria and object,
// with each object's page, problem and fix. With --report, the report script writes them to the file as well. For a
// book it runs a book preflight over all its chapters and prints each chapter's results, and the report has them all.
#include <filesystem>
#include <iostream>
#include <optional>

#include "api/book.h"
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/results.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/notifications.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/cli/chapters.h"
#include "host/cli/inputs.h"
#include "host/cli/results_text.h"
#include "host/cli/subcommand.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/idle_loop.h"
#include "host/layout/books.h"
#include "host/layout/documents.h"

namespace cli {
namespace {

// Live preflight gives up on a document that has not finished in this much idle time.
constexpr std::chrono::seconds kCompletionLimit{60};

// Shows, while live preflight checks the document, what its process is doing, each time the process announces a
// change of its state or its progress: the results panel's status, as a bar on standard error when that is a
// terminal. The process tells its stage but not how much of it is left, so within finding and checking objects the
// bar moves on with each slice of work, ever more slowly, and reaches the end of the stage's share only when the next
// stage begins.
class CheckProgress final : public CStandaloneUnknown<IObserver> {
 public:
  CheckProgress(const IPreflightProcess& process, const std::string& name)
      : process_(process), bar_(VXString::FromUtf8("Checking " + name + ":")), subject_(QuerySession<ISubject>()) {
    if (subject_) subject_->AddObserver(this, kPreflightProcessProtocol, IObserver::kIID);
    Show();
  }
  CheckProgress(const CheckProgress&) = delete;
  CheckProgress& operator=(const CheckProgress&) = delete;
  ~CheckProgress() override {
    if (subject_) subject_->RemoveObserver(this, kPreflightProcessProtocol, IObserver::kIID);
  }

  void Update(ClassID change, ISubject* /*subject*/, VXIID protocol, void* changed_by) override {
    const bool ours = changed_by == static_cast<const void*>(&process_);
    if (protocol == kPreflightProcessProtocol && change == kProcessStateChange && ours) Show();
  }
  void AutoAttach() override {}
  void AutoDetach() override {}

 private:
  // Each stage's text and the share of the bar at which it begins; the slices of work after which half of a stage's
  // share is shown.
  struct Stage {
    const char* text;
    double begins;
  };
  static constexpr double kSlicesToHalfway = 50;

  static Stage StageOf(ProcessState state) {
    switch (state) {
      case ProcessState::kNothingToDo:
      case ProcessState::kInitializing: return {"setting up", 0};
      case ProcessState::kWaitingForComposition: return {"laying out text", 0.05};
      case ProcessState::kExpanding: return {"finding objects", 0.1};
      case ProcessState::kVisiting: return {"checking objects", 0.5};
      case ProcessState::kResultsComplete: return {"done", 1};
    }
    return {"", 0};
  }

  void Show() {
    const ProcessState state = process_.GetState();
    slices_ = state == state_ ? slices_ + 1 : 0;
    state_ = state;
    const Stage stage = StageOf(state);
    const double next = state == ProcessState::kResultsComplete ? 1 : StageOf(NextStage(state)).begins;
    const double fraction = stage.begins + (next - stage.begins) * slices_ / (slices_ + kSlicesToHalfway);
    bar_.SetTaskText(VXString::FromUtf8(stage.text));
    bar_.MoveTo(static_cast<int32_t>(fraction * 100));
  }

  static ProcessState NextStage(ProcessState state) {
    return state >= ProcessState::kVisiting ? ProcessState::kResultsComplete
                                            : static_cast<ProcessState>(static_cast<uint32_t>(state) + 1);
  }

  const IPreflightProcess& process_;
  RangeProgressBar bar_;
  InterfacePtr<ISubject> subject_;
  ProcessState state_ = ProcessState::kNothingToDo;
  int32_t slices_ = 0;
};

std::string Shown(VXString text) { return text.Translate().Utf8(); }

ExitStatus Summed(int32_t problems) {
  if (problems == 0) {
    std::cout << "No problems found.\n";
    return ExitStatus::kClean;
  }
  std::cout << "\n" << problems << (problems == 1 ? " problem" : " problems") << " found.\n";
  return ExitStatus::kProblems;
}

// Hands the results to the report script, which writes them to the file.
void WriteReport(IPreflightAggregatedResults& tree, const VXString& name, bool is_book, const VXString& profile_name,
                 const std::string& path) {
  const auto exporter = Query<IPreflightAggregatedResultsExport>(&tree);
  const ErrorCode code = exporter ? exporter->Export(name, is_book, profile_name, TRFile(path), false) : kFailure;
  if (code == kFileNotFoundError) throw host::HostError("The report script ExportPreflightReport.skr is missing.");
  // A plain failure has no reason worth telling.
  if (code == kFailure) throw host::HostError("The report " + path + " could not be written.");
  if (code != kSuccess) throw host::HostError("The report " + path + " could not be written: " + host::ErrorText(code));
}

// The name of the book profile that the options choose, when the application's profiles hold none of that name; no
// chapter can then be checked against it. Empty when the chapters run their own profiles or the profile is there.
std::string MissingBookProfile(const IPreflightBookOptions* options, IPreflightUtils& utils) {
  if (!options || options->GetProfileChoice() != ProfileChoice::kWorkingProfile) return {};
  const VXString name = options->GetProfileName();
  const auto profiles = utils.QueryProfileManager(nullptr);
  if (profiles && profiles->GetProfileIndexByName(name) >= 0) return {};
  return Shown(name);
}

// Why a chapter has no results, as the end of a sentence that names it.
std::string WhyUnchecked(BookContentStatus status, const IBookEntry* entry, const std::string& missing_profile) {
  switch (status) {
    case BookContentStatus::kNotOpened: return entry ? WhyNotOpened(*entry) : "is missing, damaged or cannot be opened";
    case BookContentStatus::kCancelledOrFailed:
      if (!missing_profile.empty()) {
        return "could not be checked: the book profile \u201C" + missing_profile +
               "\u201D is not among the application's profiles";
      }
      return "could not be checked to the end";
    default: return "was not checked";
  }
}

// Every chapter in book order, each with its own results; a chapter that could not be checked is named on standard
// error, and the others are still checked. With a profile file, every chapter is checked against that profile rather
// than the book's. The report, when asked for, has a node for each chapter with its results below it, and names the
// profile only when one profile checked every chapter.
ExitStatus CheckBook(const TRFile& file, const std::string& name, bool with_working_profile,
                     const std::vector<std::string>& report) {
  host::Book& book = host::OpenBook(file);
  const ScopeGuard closed([&book] { host::CloseBook(book); });
  if (!report.empty()) RefuseToReplace(TRFile(report.front()), book);
  return host::CallingPlugIn([&] {
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    if (!books || !utils) throw host::HostError("The plug-in offers no book preflight.");
    const auto root = QueryRoot<IHostBook>(&book);
    const auto entries = Query<IBookEntries>(root);
    UIDList contents(&book);
    for (int32_t index = 0; index < entries->Count(); ++index) contents.Append(entries->At(index));

    const GlobalErrorStatePreserver preserved;
    InterfacePtr<IPreflightBookData> run;
    const auto options = utils->CreateBookOptions(utils->QueryBookOptions(&book).get());
    bool cancelled = false;
    {
      RangeProgressBar bar(VXString("kPreflightBookProgress"));
      const auto working = utils->QueryWorkingProfile();
      if (with_working_profile && options && working) {
        options->SetProfileChoice(ProfileChoice::kWorkingProfile);
        options->SetProfileName(working->GetName());
      }
      run = books->RunBookPreflight(root, &contents, options.get(), &bar);
      cancelled = bar.CancelRequested();
    }
    // The chapters that a cancelled run left are not what is wrong with them.
    if (cancelled) throw host::HostError("The check of " + name + " was cancelled.");
    if (!run) throw host::HostError("The plug-in could not preflight " + name + ".");

    std::cout << "Checked the book " << name << ".\n";
    if (!report.empty()) {
      const auto tree = run->BuildResults(&contents);
      if (!tree) throw host::HostError("The plug-in gave no results for " + name + ".");
      VXString profile_name;
      if (options && options->GetProfileChoice() == ProfileChoice::kWorkingProfile) {
        profile_name = VXString::FromUtf8(Shown(options->GetProfileName()));
      }
      WriteReport(*tree, VXString::FromUtf8(name), true, profile_name, report.front());
    }
    int32_t problems = 0;
    int32_t checked = 0;
    std::vector<std::string> unchecked;
    const std::string missing_profile = MissingBookProfile(options.get(), *utils);
    for (const UID content : contents) {
      const auto entry = Query<IBookEntry>(&book, content);
      const auto record = run->QueryContentData(content);
      const auto results = record ? record->QueryResults() : nullptr;
      const std::string chapter = entry ? entry->DisplayName().Utf8() : std::to_string(content.value);
      const BookContentStatus status = record ? record->GetStatus() : BookContentStatus::kNotPreflighted;
      if (status != BookContentStatus::kDone || !results) {
        unchecked.push_back("The chapter " + chapter + " " + WhyUnchecked(status, entry.get(), missing_profile) + ".");
        continue;
      }
      ++checked;
      std::cout << "\nChapter " << chapter << "\n";
      const auto [text, found] = PrintResults(*results, 1);
      std::cout << text;
      if (found == 0) std::cout << "  No problems found.\n";
      problems += found;
    }
    if (unchecked.empty()) return Summed(problems);
    // A book with chapters left unchecked is never called clean.
    if (checked == 0) {
      std::cout << "\nNo chapter could be checked.\n";
    } else if (problems == 0) {
      std::cout << "\nNo problems found in the chapters that were checked.\n";
    } else {
      Summed(problems);
    }
    for (const std::string& sentence : unchecked) std::cerr << sentence << "\n";
    return ExitStatus::kFailed;
  });
}

// Loads the profile file into the application's profiles and makes it the working profile, which the document then
// opens with. A file that is not read leaves the profiles as they were. Once the check is done the profile is taken
// out again and the earlier working profile and choice are put back, so that a kept workspace neither gathers copies
// of the file's profile nor goes on checking with it.
class ProfileFileUse {
 public:
  explicit ProfileFileUse(const std::string& path) {
    // The plug-in says only that it could not read a profile; a file that is not there is the user's to know.
    host::FileSystem& files = host::Host::Current().Files();
    if (const TRFile file(path); !files.Read(file)) {
      throw host::HostError("Cannot read " + file.Path() + ": " + files.LastFailure() + ".");
    }
    host::CallingPlugIn([&] {
      const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
      if (!facade) throw host::HostError("The plug-in offers no live preflight.");
      const UIDRef previous = facade->GetCurrentProfile(nullptr);
      const ProfileChoice choice = facade->GetProfileChoice();
      UID imported = kInvalidUID;
      const ErrorCode code = facade->ImportProfile(TRFile(path), &imported, false);
      if (code == kSnippetRefusedError) throw host::HostError("The file " + path + " is not a preflight profile.");
      if (code != kSuccess || imported == kInvalidUID) {
        throw host::HostError("The profile file " + path + " cannot be read: " + host::ErrorText(code));
      }
      const IHostSession* session = GetExecutionContextSession();
      imported_ = UIDRef(GetDataBase(session->QueryAppWorkspace()), imported);
      previous_ = previous;
      choice_ = choice;
      facade->SetWorkingProfile(nullptr, imported_);
      facade->SetProfileChoice(ProfileChoice::kWorkingProfile);
    });
  }
  ProfileFileUse(const ProfileFileUse&) = delete;
  ProfileFileUse& operator=(const ProfileFileUse&) = delete;

  ~ProfileFileUse() {
    try {
      host::CallingPlugIn([&] {
        const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
        if (!facade) return;
        facade->SetProfileChoice(choice_);
        if (previous_.GetDataBase()) facade->SetWorkingProfile(nullptr, previous_);
        facade->DeleteProfiles(imported_);
      });
    } catch (const std::exception& error) {
      std::cerr << error.what() << "\n";
    }
  }

 private:
  UIDRef imported_;
  UIDRef previous_;
  ProfileChoice choice_ = ProfileChoice::kWorkingProfile;
};

ExitStatus RunCheck(const Arguments& arguments) {
  const TRFile file(arguments.at("DOC").front());
  const std::string name = std::filesystem::path(file.Path()).filename().string();
  if (const auto& report = arguments.at("--report"); !report.empty()) {
    if (const auto& profile = arguments.at("--profile"); !profile.empty()) {
      RefuseToReplace(TRFile(report.front()), TRFile(profile.front()),
                      "the profile file " + std::filesystem::path(profile.front()).filename().string());
    }
    // A book's chapters are known once it is open.
    if (!host::IsBookFile(file)) RefuseToReplace(TRFile(report.front()), file, "the document " + name);
  }
  std::optional<ProfileFileUse> profile_file;
  if (const auto& profile = arguments.at("--profile"); !profile.empty()) profile_file.emplace(profile.front());
  if (host::IsBookFile(file)) {
    return CheckBook(file, name, !arguments.at("--profile").empty(), arguments.at("--report"));
  }
  host::Document& document = host::OpenDocument(file);
  return host::CallingPlugIn([&] {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    if (!utils || !facade) throw host::HostError("The plug-in offers no live preflight.");
    const auto process = utils->QueryDocumentProcess(&document);
    if (!process) throw host::HostError("Preflight is off for " + name + ".");
    const auto profile = process->QueryProfile();
    if (!profile) throw host::HostError(name + " has no preflight profile to check against.");
    // Live preflight has no progress bar of its own, so Ctrl-C is heard here, or the user could not stop a long check.
    bool cancelled = false;
    bool complete = false;
    {
      const CheckProgress progress(*process, name);
      complete = host::Host::Current().Idle().RunUntil(
          [&] {
            cancelled = cancelled || host::Host::Current().UI().CancelRequested();
            return cancelled || facade->IsPreflightComplete(&document);
          },
          kCompletionLimit);
    }
    if (cancelled) throw host::HostError("The check of " + name + " was cancelled.");
    if (!complete) throw host::HostError("The check of " + name + " could not complete.");

    const auto tree = process->GatherResults();
    if (!tree) throw host::HostError("The plug-in gave no results for " + name + ".");
    std::cout << "Checked " << name << " against the profile \"" << Shown(profile->GetName()) << "\".\n";
    if (const auto& report = arguments.at("--report"); !report.empty()) {
      WriteReport(*tree, document.Name(), false, VXString::FromUtf8(Shown(profile->GetName())), report.front());
    }
    const auto [text, problems] = PrintResults(*tree);
    std::cout << text;
    return Summed(problems);
  });
}

const Subcommand kCheck(
    "check",
    "Check a document or each chapter of a book with live preflight, and print what is wrong and how to fix it",
    {{"DOC", "The document or book"},
     {"--profile", "Check against the profile in this profile file"},
     {"--report", "Also write the results to this file, as a report"}},
    RunCheck);

}  // namespace
}  // namespace cli
