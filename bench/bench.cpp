// `make bench`: measures live preflight and packaging on long generated documents, and prints one line for each
// figure with its target. Each ratio is taken within this one run; opening and composing a document is left out of
// every figure but the peak memory.
//
//   preflight-bench [--pages SMALL LONG] [--checks-only | --shapes-only] [FOLDER]
//
// The documents and their linked files go into FOLDER (kept for the next run). --pages sets the page counts of the
// short and the long document (100 and 1,000); --checks-only stops after the two rows of the full check, which is
// what a profile of the check needs; --shapes-only measures only the documents that grow in one direction.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "api/book.h"
#include "api/facade.h"
#include "api/inventory.h"
#include "api/package.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/reports.h"
#include "api/results.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/layout_views.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/idle_loop.h"
#include "host/drawing/graphics_engine.h"
#include "host/drawing/spread_drawing.h"
#include "host/layout/books.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "long_document.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

struct Options {
  int32_t small_pages = 100;
  int32_t long_pages = 1000;
  bool checks_only = false;
  bool shapes_only = false;
  std::filesystem::path folder;
};

// 2,000 linked files of 250,000 bytes: 500 MB.
constexpr uintmax_t kLinkBytes = 250'000;
constexpr int32_t kFewEdits = 200;
constexpr int32_t kManyEdits = 2000;
constexpr std::chrono::seconds kCheckLimit{600};
// A document of one shape that takes longer than this has missed its target by far.
constexpr std::chrono::seconds kShapeLimit{120};
constexpr int32_t kFewChapters = 10;
constexpr int32_t kManyChapters = 100;
constexpr int32_t kChapterPages = 10;
// Each chapter goes on this many pages after the one before it, so that neighbours share the pictures of two pages.
constexpr int32_t kChapterStep = 8;

// The time that this thread has run: steadier than the wall clock on a machine that others share.
double WorkSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() { return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Row {
  const char* name;
  double figure;
  double target;
  const char* unit = "";
};

void Print(const Row& row) {
  std::printf("%-15s %10.4f%-3s  target at most %g%-3s  %s\n", row.name, row.figure, row.unit, row.target, row.unit,
              row.figure <= row.target ? "ok" : "MISS");
  std::fflush(stdout);
}

void Note(const std::string& text) { std::cerr << text << "\n"; }

// Every rule on.
void UseStrictProfile() {
  host::CallingPlugIn([] {
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    UID imported = kInvalidUID;
    if (!facade || facade->ImportProfile(TRFile(PREFLIGHT_STRICT_PROFILE), &imported, false) != kSuccess) {
      throw host::HostError("The strict profile cannot be read.");
    }
    const IHostSession* session = GetExecutionContextSession();
    facade->SetWorkingProfile(nullptr, UIDRef(GetDataBase(session->QueryAppWorkspace()), imported));
    facade->SetProfileChoice(ProfileChoice::kWorkingProfile);
  });
}

// A document as it stands on screen: opened, its text composed, nothing of its check done yet.
host::Document& Open(const fs::path& file) {
  host::Document& document = host::OpenDocument(TRFile(file.native()));
  host::ComposeNow(document);
  return document;
}

struct Check {
  double work = 0;             // Seconds of this thread.
  std::vector<double> slices;  // Wall seconds of each idle slice.
  int32_t problems = 0;
};

// Runs the idle loop until live preflight is complete, then gathers its results as the panel does.
Check RunCheck(host::Document& document, std::chrono::seconds limit = kCheckLimit) {
  return host::CallingPlugIn([&] {
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto process = utils ? utils->QueryDocumentProcess(&document) : nullptr;
    if (!facade || !process) throw host::HostError("Live preflight is off.");
    Check check;
    const double start = WorkSeconds();
    const double wall_limit = WallSeconds() + Seconds(limit).count();
    host::IdleLoop& idle = host::Host::Current().Idle();
    while (!facade->IsPreflightComplete(&document)) {
      const double slice_start = WallSeconds();
      if (!idle.RunNext() || slice_start > wall_limit) throw host::HostError("The check could not complete.");
      check.slices.push_back(WallSeconds() - slice_start);
    }
    const auto tree = process->GatherResults();
    check.work = WorkSeconds() - start;
    if (!tree) throw host::HostError("The check gave no results.");
    check.problems =
        tree->CountDescendants(tree->GetRootNode(), static_cast<int32_t>(ResultNodeKind::kObject), true, nullptr);
    return check;
  });
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// The host alone draws each spread into a capture port, with no drawing events, so that no handler of the plug-in
// takes part.
double DrawAllSpreads(const host::Document& document) {
  const double start = WorkSeconds();
  const ActiveDrawing drawing{};
  for (const UID spread : document.Model().spreads) {
    auto group = host::EngineRef<host::engine::Group>::Make();
    host::engine::CapturePort port(group);
    host::DrawSpreadItems({.document = document, .spread = spread, .drawing = drawing}, port);
  }
  return WorkSeconds() - start;
}

// Bytes that the heap holds for the program.
double HeapMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

struct ChildRun {
  double megabytes = 0;  // Peak resident size.
  double work = 0;       // Processor seconds, the program's and the kernel's on its behalf.
};

// Runs a program with its standard output thrown away; answers what it cost, when it answered one of `statuses`.
// A process keeps the peak size of the one it was spawned from, even past exec, so a small process of this program
// starts the measured one and tells what it cost.
ChildRun RunProgram(const std::vector<std::string>& arguments, std::initializer_list<int> statuses) {
  const fs::path figures = fs::temp_directory_path() / ("preflight-bench-" + std::to_string(getpid()) + ".txt");
  std::vector<std::string> launch = {fs::read_symlink("/proc/self/exe").string(), "--measure", figures.string()};
  launch.insert(launch.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : launch) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = 0;
  if (posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw host::HostError("Cannot run " + arguments.front() + ".");
  }
  ChildRun run;
  int answered = -1;
  std::FILE* in = std::fopen(figures.c_str(), "r");
  const bool read = in && std::fscanf(in, "%d %lf %lf", &answered, &run.megabytes, &run.work) == 3;
  if (in) std::fclose(in);
  fs::remove(figures);
  if (!read || std::ranges::find(statuses, answered) == statuses.end()) {
    throw host::HostError(arguments.front() + " " + arguments.at(1) + " " + arguments.at(2) + " failed.");
  }
  return run;
}

// Runs the program of `argv` as its own child and writes into `figures` its exit status, peak resident size in MB
// and processor seconds.
int Measure(const char* figures, char** argv) {
  posix_spawn_file_actions_t actions{};
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return 2;
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  std::FILE* out = std::fopen(figures, "w");
  if (!out) return 2;
  std::fprintf(out, "%d %f %f\n", WEXITSTATUS(status), static_cast<double>(usage.ru_maxrss) / 1024.0,  // Kilobytes.
               seconds(usage.ru_utime) + seconds(usage.ru_stime));
  return std::fclose(out) == 0 ? 0 : 2;
}

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Runs this program again to load and check one document alone; answers its peak resident size.
double PeakMegabytesOfCheck(const fs::path& document) {
  return RunProgram({(ProgramFolder() / "preflight-bench").string(), "--check-alone", document.string()}, {0})
      .megabytes;
}

// `preflight check` of a book, as a user runs it.
ChildRun CheckWithProgram(const fs::path& book) {
  constexpr int kClean = 0;
  constexpr int kProblemsFound = 1;
  return RunProgram({(ProgramFolder() / "preflight").string(), "check", book.string()}, {kClean, kProblemsFound});
}

int CheckAlone(const fs::path& document) {
  host::Host host(host::HostOptions::BesideProgram());
  UseStrictProfile();
  RunCheck(Open(document));
  host.Shutdown();
  return 0;
}

// Moves a shape of a random page a little, either way, and checks again.
class Editor {
 public:
  Editor(host::Document& document, const LongDocument& generated) : document_(document), generated_(generated) {}

  Check MoveOne(size_t shape) {
    host::MoveItem(document_, UID(generated_.shapes.at(shape)), direction_, 0);
    direction_ = -direction_;
    return RunCheck(document_);
  }

  Check MoveRandom() {
    return MoveOne(std::uniform_int_distribution<size_t>(0, generated_.shapes.size() - 1)(random_));
  }

 private:
  host::Document& document_;
  const LongDocument& generated_;
  std::mt19937 random_{2000};
  double direction_ = 3;
};

// Answers the seconds that packaging took by `clock`.
double Package(const fs::path& document_file, const fs::path& folder, double (*clock)() = WallSeconds) {
  fs::remove_all(folder);
  host::Document& document = Open(document_file);
  const auto host_document = QueryRoot<IHostDocument>(&document);
  return host::CallingPlugIn([&] {
    const auto package = CreateObject<IW7SPPackage>(kW7SPPackageClass);
    const auto report = CreateObject<IPackageReport>(kPackageReportClass);
    if (!package || !report) throw host::HostError("The plug-in offers no packaging.");
    const double start = clock();
    package->SetDocument(host_document.get());
    package->SetPackageFolder(TRFile(folder.native()));
    if (package->Package() != PackageResultCode::kDone || !report->WriteReport(*package, nullptr, false)) {
      throw host::HostError("Packaging failed.");
    }
    const double seconds = clock() - start;
    host::CloseDocument(document);
    return seconds;
  });
}

double CopyWithCp(const fs::path& links, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const double start = WallSeconds();
  const std::string command = "cp -R '" + links.string() + "' '" + folder.string() + "/'";
  if (std::system(command.c_str()) != 0) throw host::HostError("cp failed.");
  return WallSeconds() - start;
}

struct Chapters {
  int32_t pages = kChapterPages;
  // Each chapter goes on this many pages after the one before it.
  int32_t step = kChapterStep;
  uintmax_t link_bytes = kLinkBytes;
};

// Chapters from the long document's generator beside it, sharing its linked files and its fonts, and a book of
// the first `chapters` of them.
fs::path WriteBook(const fs::path& folder, int32_t chapters, const Chapters& shape = {}) {
  std::string list;
  for (int32_t chapter = 0; chapter < chapters; ++chapter) {
    char name[32];
    std::snprintf(name, sizeof name, "chapter-%04d.json", chapter);
    WriteLongDocument(folder / name, shape.pages, shape.link_bytes, chapter * shape.step);
    list += std::string(list.empty() ? "" : ", ") + "\"" + name + "\"";
  }
  const fs::path book = folder / ("book-" + std::to_string(chapters) + ".json");
  std::FILE* out = std::fopen(book.c_str(), "w");
  if (!out || std::fprintf(out, "{\"chapters\": [%s]}\n", list.c_str()) < 0 || std::fclose(out) != 0) {
    throw host::HostError("Cannot write " + book.string() + ".");
  }
  return book;
}

struct BookRun {
  double check = 0;  // Seconds of this thread in each part.
  double summary = 0;
  double package = 0;

  double Total() const { return check + summary + package; }
};

// The book preflight of every chapter with every rule on and its results gathered for the report; the summary
// preflight of the book with its report; the book's inventory and package with its instructions, as the program
// runs them. The book and its chapters are open and composed first, as the user has them on screen, so that no part
// pays for opening them.
BookRun RunBook(const fs::path& book_file, const fs::path& package_folder) {
  fs::remove_all(package_folder);
  host::Book& book = host::OpenBook(TRFile(book_file.native()));
  const auto root = QueryRoot<IHostBook>(&book);
  const auto entries = Query<IBookEntries>(root);
  std::vector<host::Document*> chapters;
  UIDList contents(&book);
  for (int32_t index = 0; index < entries->Count(); ++index) {
    contents.Append(entries->At(index));
    const auto entry = Query<IBookEntry>(&book, entries->At(index));
    TRFile chapter;
    if (!entry || !entry->DocumentFile(chapter)) throw host::HostError("A chapter of the book names no file.");
    chapters.push_back(&Open(fs::path(chapter.Path())));
  }
  const size_t open_documents = host::OpenDocumentList().size();
  BookRun run = host::CallingPlugIn([&] {
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto options = utils ? utils->CreateBookOptions(utils->QueryBookOptions(&book).get()) : nullptr;
    const auto working = utils ? utils->QueryWorkingProfile() : nullptr;
    const auto target = QueryApplication<IBookTarget>();
    if (!books || !options || !working || !target) throw host::HostError("The plug-in offers no book preflight.");
    options->SetProfileChoice(ProfileChoice::kWorkingProfile);
    options->SetProfileName(working->GetName());
    target->SetTarget(root.get());
    BookRun times;

    double start = WorkSeconds();
    const auto checked = books->RunBookPreflight(root, &contents, options.get(), nullptr);
    const auto tree = checked ? checked->BuildResults(&contents) : nullptr;
    times.check = WorkSeconds() - start;
    for (const UID content : contents) {
      const auto record = checked ? checked->QueryContentData(content) : nullptr;
      if (!tree || !record || record->GetStatus() != BookContentStatus::kDone) {
        throw host::HostError("The book preflight of " + book_file.string() + " did not complete.");
      }
    }

    start = WorkSeconds();
    const auto summary = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    const auto summary_report = CreateObject<IPreflightReport>(kPreflightReportClass);
    if (!summary || !summary_report) throw host::HostError("The plug-in offers no summary preflight of a book.");
    summary->SetBook(root.get());
    summary->Preflight();
    fs::create_directories(package_folder.parent_path());
    if (!summary_report->WriteReportForObject(TRFile(package_folder.native() + "-summary.txt"), *root, false)) {
      throw host::HostError("The summary report of " + book_file.string() + " could not be written.");
    }
    times.summary = WorkSeconds() - start;

    start = WorkSeconds();
    const auto inventory = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
    const auto package = CreateObject<IW7SPPackageBook>(kW7SPPackageBookClass);
    const auto instructions = CreateObject<IPackageReport>(kPackageReportClass);
    if (!inventory || !package || !instructions) throw host::HostError("The plug-in offers no packaging of books.");
    inventory->SetBook(root.get());
    inventory->Preflight();
    package->SetBook(root.get());
    package->SetPackageFolder(TRFile(package_folder.native()));
    if (package->PackageBook() != PackageResultCode::kDone ||
        !instructions->WriteBookReport(*package, nullptr, false)) {
      throw host::HostError("Packaging " + book_file.string() + " failed.");
    }
    times.package = WorkSeconds() - start;
    target->SetTarget(nullptr);
    return times;
  });
  if (host::OpenDocumentList().size() != open_documents) {
    throw host::HostError("The book's runs opened their own copies of its chapters.");
  }
  for (host::Document* chapter : chapters) host::CloseDocument(*chapter);
  host::CloseBook(book);
  fs::remove_all(package_folder);
  fs::remove(package_folder.native() + "-summary.txt");
  return run;
}

std::string Described(const BookRun& run) {
  return std::to_string(run.Total()) + " s (check " + std::to_string(run.check) + ", summary " +
         std::to_string(run.summary) + ", package " + std::to_string(run.package) + ")";
}

std::string PagesFile(int32_t pages) { return "pages-" + std::to_string(pages) + ".json"; }

// A document of one shape at a small and a ten times larger size; answers the seconds that `measure` took of each.
struct Growth {
  double small = 0;
  double large = 0;
};

Growth MeasureGrowth(const fs::path& folder, const char* shape, std::array<int32_t, 2> sizes,
                     void (*write)(const fs::path&, int32_t), const std::function<double(const fs::path&)>& measure) {
  Growth growth;
  for (const int32_t size : sizes) {
    const fs::path file = folder / (std::string(shape) + "-" + std::to_string(size) + ".json");
    write(file, size);
    double& figure = size == sizes.front() ? growth.small : growth.large;
    // The first small run also pays for what the session sets up once, and a run of a tenth of a second or less
    // is easily thrown off by others on the machine: the best of three runs of each size is taken.
    constexpr int kRuns = 3;
    figure = measure(file);
    for (int run = 1; run < kRuns; ++run) figure = std::min(figure, measure(file));
  }
  Note(std::string(shape) + ": " + std::to_string(sizes[0]) + " in " + std::to_string(growth.small) + " s, " +
       std::to_string(sizes[1]) + " in " + std::to_string(growth.large) + " s");
  return growth;
}

double CheckFile(const fs::path& file) {
  host::Document& document = Open(file);
  const ScopeGuard closed([&document] { host::CloseDocument(document); });
  return RunCheck(document, kShapeLimit).work;
}

// Shapes of real work that each grow in one direction: each must cost in proportion to its size.
void RunShapes(const fs::path& folder) {
  const fs::path shapes = folder / "shapes";
  const auto growth = [&](const char* row, const char* shape, std::array<int32_t, 2> sizes,
                          void (*write)(const fs::path&, int32_t),
                          const std::function<double(const fs::path&)>& measure) {
    try {
      const Growth figures = MeasureGrowth(shapes, shape, sizes, write, measure);
      Print({row, figures.large / figures.small, 12});
    } catch (const host::HostError& error) {
      Note(std::string(shape) + ": " + error.what());
      Print({row, std::numeric_limits<double>::infinity(), 12});
    }
  };
  growth("table-rows", "table-rows", {1000, 10000}, WriteTableDocument, CheckFile);
  growth("font-package", "fonts", {1000, 10000}, WriteFontsDocument,
         [&](const fs::path& file) { return Package(file, shapes / "package", WorkSeconds); });
  fs::remove_all(shapes / "package");
  growth("page-shapes", "shape-pages", {1000, 10000}, WriteShapePages, CheckFile);
  growth("story-pages", "story-pages", {100, 1000}, WriteThreadedStory, CheckFile);
  growth("spread-items", "spread-items", {1000, 10000}, WriteCrowdedSpread, CheckFile);

  // Two-page chapters, each on its own pages, with small linked files of their own.
  constexpr std::array<int32_t, 2> kBookChapters = {200, 2000};
  constexpr Chapters kTwoPages{.pages = 2, .step = 2, .link_bytes = 1000};
  const fs::path books = folder / "two-page-chapters";
  // The better time of two runs of each book, and the larger peak.
  std::array<ChildRun, 2> runs{};
  for (size_t i = 0; i < kBookChapters.size(); ++i) {
    const fs::path book = WriteBook(books, kBookChapters[i], kTwoPages);
    runs[i] = CheckWithProgram(book);
    const ChildRun again = CheckWithProgram(book);
    runs[i] = {.megabytes = std::max(runs[i].megabytes, again.megabytes), .work = std::min(runs[i].work, again.work)};
  }
  Note("book of two-page chapters: 200 in " + std::to_string(runs[0].work) + " s, " +
       std::to_string(runs[0].megabytes) + " MB; 2000 in " + std::to_string(runs[1].work) + " s, " +
       std::to_string(runs[1].megabytes) + " MB");
  Print({"book-chapters", runs[1].work / runs[0].work, 12});
  Print({"book-memory", runs[1].megabytes, 150, " MB"});
}

int Run(const Options& options) {
  const fs::path& folder = options.folder;
  if (options.shapes_only) {
    host::Host host(host::HostOptions::BesideProgram());
    UseStrictProfile();
    RunShapes(folder);
    host.Shutdown();
    return 0;
  }
  Note("Writing the documents and their linked files into " + folder.string() + " ...");
  const LongDocument small =
      WriteLongDocument(folder / PagesFile(options.small_pages), options.small_pages, kLinkBytes);
  const LongDocument long_document =
      WriteLongDocument(folder / PagesFile(options.long_pages), options.long_pages, kLinkBytes);

  host::Host host(host::HostOptions::BesideProgram());
  UseStrictProfile();
  // The first check also pays for what the session sets up once.
  Check small_check;
  for (int i = 0; i < 2; ++i) {
    host::Document& document = Open(small.file);
    const Check check = RunCheck(document);
    if (i == 0 || check.work < small_check.work) small_check = check;
    host::CloseDocument(document);
  }
  host::Document& document = Open(long_document.file);
  const Check long_check = RunCheck(document);
  Note(std::to_string(options.small_pages) + " pages: " + std::to_string(small_check.work) + " s, " +
       std::to_string(small_check.problems) + " problems; " + std::to_string(options.long_pages) +
       " pages: " + std::to_string(long_check.work) + " s, " + std::to_string(long_check.problems) + " problems, " +
       std::to_string(long_check.slices.size()) + " slices");
  Print({"check-growth", long_check.work / small_check.work, 12});

  const double drawing = DrawAllSpreads(document);
  Note("drawing " + std::to_string(options.long_pages) + " pages alone: " + std::to_string(drawing) + " s");
  Print({"check-overhead", long_check.work / drawing, 3});
  if (options.checks_only) {
    host::CloseDocument(document);
    host.Shutdown();
    return 0;
  }

  Editor editor(document, long_document);
  const Check recheck = editor.MoveOne(long_document.shapes.size() / 2);
  Note("recheck after one move: " + std::to_string(recheck.work) + " s");
  Print({"recheck", recheck.work / long_check.work, 0.01});

  const double p99 = Percentile(long_check.slices, 0.99);
  Print({"slice", p99 / Seconds(host::IdleLoop::kSlice).count(), 1.25});

  host::CloseDocument(document);
  Print({"memory", PeakMegabytesOfCheck(long_document.file), 120, " MB"});

  {
    host::Document& edited = Open(long_document.file);
    RunCheck(edited);
    Editor random_edits(edited, long_document);
    double after_few = 0;
    for (int32_t edit = 1; edit <= kManyEdits; ++edit) {
      random_edits.MoveRandom();
      if (edit == kFewEdits) after_few = HeapMegabytes();
    }
    const double after_many = HeapMegabytes();
    Note("heap after 200 edits: " + std::to_string(after_few) + " MB, after 2000: " + std::to_string(after_many) +
         " MB");
    host::CloseDocument(edited);
    Print({"memory-drift", after_many / after_few, 1.1});
  }

  const fs::path links = folder / "Links";
  CopyWithCp(links, folder / "cp-copy");  // So that both read from the page cache.
  // Wall time of copies is thrown off by others on the machine: the best of three of each, taken in turn.
  double packaged = std::numeric_limits<double>::infinity();
  double copied = std::numeric_limits<double>::infinity();
  for (int run = 0; run < 3; ++run) {
    packaged = std::min(packaged, Package(long_document.file, folder / "package"));
    copied = std::min(copied, CopyWithCp(links, folder / "cp-copy"));
  }
  Note("package: " + std::to_string(packaged) + " s, cp: " + std::to_string(copied) + " s");
  Print({"package", packaged / copied, 1.0});
  fs::remove_all(folder / "package");
  fs::remove_all(folder / "cp-copy");

  const fs::path few_chapters = WriteBook(folder, kFewChapters);
  const fs::path many_chapters = WriteBook(folder, kManyChapters);
  // The first run also pays for what books set up once; the better of two runs of each book is taken.
  const auto best_of_two = [&folder](const fs::path& book) {
    const BookRun first = RunBook(book, folder / "book-package");
    const BookRun second = RunBook(book, folder / "book-package");
    return second.Total() < first.Total() ? second : first;
  };
  const BookRun few = best_of_two(few_chapters);
  const BookRun many = best_of_two(many_chapters);
  Note("10 chapters: " + Described(few) + "; 100 chapters: " + Described(many));
  Print({"book-growth", many.Total() / few.Total(), 12});

  RunShapes(folder);

  host.Shutdown();
  return 0;
}

}  // namespace
}  // namespace bench

namespace bench {
namespace {

int32_t PageCount(const std::string& text) {
  size_t end = 0;
  const int32_t pages = std::stoi(text, &end);
  if (end != text.size() || pages < 1) throw std::invalid_argument("Not a page count: " + text + ".");
  return pages;
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--pages" && i + 2 < arguments.size()) {
      options.small_pages = PageCount(arguments[++i]);
      options.long_pages = PageCount(arguments[++i]);
    } else if (arguments[i] == "--checks-only") {
      options.checks_only = true;
    } else if (arguments[i] == "--shapes-only") {
      options.shapes_only = true;
    } else if (options.folder.empty() && !arguments[i].starts_with("--")) {
      options.folder = arguments[i];
    } else {
      throw std::invalid_argument(
          "Usage: preflight-bench [--pages SMALL LONG] [--checks-only | --shapes-only] [FOLDER]");
    }
  }
  if (options.folder.empty()) {
    options.folder = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bench-work";
  }
  return options;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "--check-alone") return bench::CheckAlone(argv[2]);
    if (argc > 3 && std::string(argv[1]) == "--measure") return bench::Measure(argv[2], argv + 3);
    return bench::Run(bench::ReadOptions(argc, argv));
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
}
