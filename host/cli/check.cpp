// `preflight check DOC [--profile FILE] [--report FILE]`: opens the document, lets live preflight run in the idle loop
// until its results are complete, and prints them as the results panel shows them: by category, criteria and object,
// with each object's page, problem and fix. With --report, the report script writes them to the file as well. For a
// book it runs a book preflight over all its chapters and prints each chapter's results, and the report has them all.
#include <filesystem>
#include <iostream>

#include "api/book.h"
#include "api/facade.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/text_objects.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/layout_views.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/cli/subcommand.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/idle_loop.h"
#include "host/layout/books.h"
#include "host/layout/documents.h"

namespace cli {
namespace {

// Live preflight gives up on a document that has not finished in this much idle time.
constexpr std::chrono::seconds kCompletionLimit{60};

std::string Shown(VXString text) { return text.Translate().Utf8(); }

// "on page 3", "on the pasteboard", or nothing for an object that lies on no spread. The object model names an
// object by its page, which is all there is to say when the item itself cannot be placed.
std::string PlaceOf(const PreflightObjectID& id, const VXString& page_name) {
  const auto model = QuerySession<IPreflightObjectModel>();
  const auto object = model ? model->QueryObject(id) : nullptr;
  UIDRef ref = object ? object->GetUIDRef() : UIDRef();
  // Text lies where the frame that shows it lies.
  if (const auto text = Query<IPreflightTextRangeInfo>(object))
    ref = UIDRef(text->GetStoryRef().GetDataBase(), text->GetFrameUID());
  const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
  const auto target = ref.GetDataBase() ? Query<IVXUnknown>(ref, IBossIdentity::kIID) : nullptr;
  const UID page = locator && target ? locator->PageOrSpreadOf(target) : kInvalidUID;
  if (page == kInvalidUID) return page_name.IsNull() ? std::string() : " on page " + Shown(page_name);
  if (Query<IPageSpread>(ref.GetDataBase(), page)) return " on the pasteboard";
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto page_object = Query<IVXUnknown>(ref.GetDataBase(), page, IBossIdentity::kIID);
  return utils ? " on page " + utils->GetPageName(page_object).Utf8() : std::string();
}

class ResultsPrinter {
 public:
  explicit ResultsPrinter(IPreflightAggregatedResults& tree) : tree_(tree) {}

  // Answers how many objects have problems.
  int32_t Print(uint32_t id, int depth) {
    for (uint32_t child = tree_.GetFirstChild(id); child != 0; child = tree_.GetNextSibling(child)) {
      PrintNode(child, depth);
    }
    return objects_;
  }

 private:
  void PrintNode(uint32_t id, int depth) {
    const auto node = tree_.QueryNode(id);
    const auto data = Query<IPreflightResultNodeData>(node);
    if (!node || !data) return;
    const std::string indent(2 * depth, ' ');
    const int32_t below = tree_.CountDescendants(id, static_cast<int32_t>(ResultNodeKind::kObject), true, nullptr);
    switch (node->GetKind()) {
      case ResultNodeKind::kObject:
        ++objects_;
        std::cout << indent << Shown(node->GetText()) << RuleOf(*data, depth) << PlaceOf(*data, node->GetCaption())
                  << "\n";
        PrintDetails(*node, indent + "  ");
        break;
      case ResultNodeKind::kCriteria:
        std::cout << indent << Shown(node->GetText()) << " [" << data->GetRuleID().Utf8() << "]: " << below << "\n";
        PrintDetails(*node, indent + "  ");
        break;
      default:
        std::cout << indent << (depth == 0 ? "\n" : "") << Shown(node->GetText());
        std::cout << (depth == 0 ? "\n" : ": " + std::to_string(below) + "\n");
        PrintDetails(*node, indent + "  ");
        break;
    }
    Print(id, depth + 1);
  }

  // A rule that reports on the whole document puts its object straight under the category, with no criteria line to
  // name the rule: the object names it.
  static std::string RuleOf(const IPreflightResultNodeData& data, int depth) {
    const std::string rule = data.GetRuleID().Utf8();
    return depth == 1 && !rule.empty() ? " [" + rule + "]" : std::string();
  }

  // A page is its own place.
  static std::string PlaceOf(const IPreflightResultNodeData& data, const VXString& page_name) {
    const PreflightObjectID id = data.GetObjectID();
    return id.ObjectType() == kOTPage ? std::string() : cli::PlaceOf(id, page_name);
  }

  static void PrintDetails(const IPreflightResultNodeInfo& node, const std::string& indent) {
    N4Vector<ResultDetail> details;
    node.GetDetail(details);
    for (const ResultDetail& detail : details) {
      std::cout << indent << Shown(detail.label) << ": " << Shown(detail.text) << "\n";
    }
  }

  IPreflightAggregatedResults& tree_;
  int32_t objects_ = 0;
};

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
  if (code != kSuccess) throw host::HostError("The report " + path + " could not be written: " + host::ErrorText(code));
}

// Why a chapter has no results, as the end of a sentence that names it.
const char* WhyUnchecked(BookContentStatus status) {
  switch (status) {
    case BookContentStatus::kNotOpened: return "is missing, damaged or cannot be opened";
    case BookContentStatus::kCancelledOrFailed: return "could not be checked to the end";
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
    {
      RangeProgressBar bar(VXString("kPreflightBookProgress"));
      const auto working = utils->QueryWorkingProfile();
      if (with_working_profile && options && working) {
        options->SetProfileChoice(ProfileChoice::kWorkingProfile);
        options->SetProfileName(working->GetName());
      }
      run = books->RunBookPreflight(root, &contents, options.get(), &bar);
    }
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
    std::vector<std::string> unchecked;
    for (const UID content : contents) {
      const auto entry = Query<IBookEntry>(&book, content);
      const auto record = run->QueryContentData(content);
      const auto results = record ? record->QueryResults() : nullptr;
      const std::string chapter = entry ? entry->DisplayName().Utf8() : std::to_string(content.value);
      const BookContentStatus status = record ? record->GetStatus() : BookContentStatus::kNotPreflighted;
      if (status != BookContentStatus::kDone || !results) {
        unchecked.push_back("The chapter " + chapter + " " + WhyUnchecked(status) + ".");
        continue;
      }
      std::cout << "\nChapter " << chapter << "\n";
      ResultsPrinter printer(*results);
      const int32_t found = printer.Print(results->GetRootNode(), 1);
      if (found == 0) std::cout << "  No problems found.\n";
      problems += found;
    }
    const ExitStatus summed = Summed(problems);
    for (const std::string& sentence : unchecked) std::cerr << sentence << "\n";
    return unchecked.empty() ? summed : ExitStatus::kFailed;
  });
}

// Loads the profile file into the application's profiles and makes it the working profile, which the document then
// opens with. A file that is not read leaves the profiles as they were.
void UseProfileFile(const std::string& path) {
  host::CallingPlugIn([&] {
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    if (!facade) throw host::HostError("The plug-in offers no live preflight.");
    UID imported = kInvalidUID;
    const ErrorCode code = facade->ImportProfile(TRFile(path), &imported, false);
    if (code == kSnippetRefusedError) throw host::HostError("The file " + path + " is not a preflight profile.");
    if (code != kSuccess || imported == kInvalidUID) {
      throw host::HostError("The profile file " + path + " cannot be read: " + host::ErrorText(code));
    }
    const IHostSession* session = GetExecutionContextSession();
    facade->SetWorkingProfile(nullptr, UIDRef(GetDataBase(session->QueryAppWorkspace()), imported));
    facade->SetProfileChoice(ProfileChoice::kWorkingProfile);
  });
}

ExitStatus RunCheck(const Arguments& arguments) {
  const TRFile file(arguments.at("DOC").front());
  const std::string name = std::filesystem::path(file.Path()).filename().string();
  if (const auto& profile = arguments.at("--profile"); !profile.empty()) UseProfileFile(profile.front());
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
    const bool complete =
        host::Host::Current().Idle().RunUntil([&] { return facade->IsPreflightComplete(&document); }, kCompletionLimit);
    if (!complete) throw host::HostError("The check of " + name + " could not complete.");

    const auto tree = process->GatherResults();
    if (!tree) throw host::HostError("The plug-in gave no results for " + name + ".");
    std::cout << "Checked " << name << " against the profile \"" << Shown(profile->GetName()) << "\".\n";
    if (const auto& report = arguments.at("--report"); !report.empty()) {
      WriteReport(*tree, document.Name(), false, VXString::FromUtf8(Shown(profile->GetName())), report.front());
    }
    ResultsPrinter printer(*tree);
    return Summed(printer.Print(tree->GetRootNode(), 0));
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
