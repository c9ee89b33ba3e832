// Preflight processes as script objects: a script makes a process for a document and a profile, runs it to its end
// inside the call, reads its results and saves its report. A book, or one chapter of it, is checked and reported on
// in one call as well.
#include "api/book.h"
#include "api/engine_ids.h"
#include "api/options.h"
#include "api/preflight_manager.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile_command_ids.h"
#include "api/results.h"
#include "engine/engine_clock.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/script_ids.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "scripting/script_support.h"

namespace scripting {
namespace {

// Lets scripts create, run, query and remove preflight processes, and check a book in a single
// call. A process script stores only the process ID, and each access looks the process up again in
// the process manager, so a removed process is noticed at the next use. A process gets its
// document, options and profile when it is created, must reach complete results by running, and
// can then be exported as a report. Books take another route: they are run through the book
// utilities with their stored options and leave no process object with the script. Both report
// paths refuse a file that would replace one of their inputs.
InterfacePtr<IPreflightProcessManager> Processes() {
  const auto utils = Utils();
  return utils ? utils->QueryProcessManager() : nullptr;
}

InterfacePtr<IPreflightManager> Manager() {
  const auto utils = Utils();
  return utils ? utils->QueryPreflightManager() : nullptr;
}

// The ID is kept as a signed integer and cast back here, so large IDs survive the round trip:
// 3000000000 is stored as -1294967296. A script without a stored number gives 0.
uint32_t ProcessIDOf(const IScript& script) {
  const auto stored = Query<IStoredInt>(&script);
  return stored ? static_cast<uint32_t>(stored->Value()) : 0;
}

// A missing manager and an unknown ID both end as -1, and so as null. An index of zero or more
// also proves that the manager exists.
InterfacePtr<IPreflightProcess> QueryScriptProcess(const IScript& script) {
  const auto processes = Processes();
  const int32_t index = processes ? processes->GetProcessIndexByID(ProcessIDOf(script)) : -1;
  return index >= 0 ? processes->QueryNthProcess(index) : nullptr;
}

// A handle on a process, not its owner: dropping the script object does not remove the process,
// and removing the process leaves the script object reporting itself as deleted.
class PreflightProcessScript final : public CProxyScript {
 public:
  using CProxyScript::CProxyScript;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kProcessType; }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext&) const override {
    return {ScriptData(static_cast<int32_t>(ProcessIDOf(*this))), kProcessType, kFormID};
  }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override { return !QueryScriptProcess(*this); }
};

const Implementation<PreflightProcessScript> kProcessScriptFactory{kPreflightProcessScriptImpl};

// The process hangs under the application object whichever target the request came through, since
// even a document's own process belongs to the application's collection.
InterfacePtr<IScript> MakeProcessScript(const IPreflightProcess& process, const IScriptRequestData& request) {
  const auto services = Services();
  if (!services) return nullptr;
  return services->MakeProxy(request.GetContext(), kProcessScriptClass, kProcessType,
                             services->QueryApplicationObject(), static_cast<int32_t>(process.GetProcessID()));
}

// The profile files that scripts read, which no report may replace.
N4Vector<TRFile> ProfileFilesRead() {
  // Without the session interface the list is empty, and only the callers' own files are then
  // protected.
  const auto read = QuerySession<IScriptProfileFiles>();
  return read ? read->All() : N4Vector<TRFile>();
}

// What a book's report may not replace: the book, every chapter, and those profile files.
N4Vector<TRFile> BookFiles(const IHostBook& book) {
  N4Vector<TRFile> files = ProfileFilesRead();
  files.push_back(book.File());
  const auto entries = Query<IBookEntries>(&book);
  // The loop condition also covers a book without an entries interface, which then contributes
  // just its own file.
  for (int32_t index = 0; entries && index < entries->Count(); ++index) {
    const auto entry = Query<IBookEntry>(GetDataBase(&book), entries->At(index));
    // A chapter whose file cannot be determined is skipped.
    if (TRFile chapter; entry && entry->DocumentFile(chapter)) files.push_back(chapter);
  }
  return files;
}

// The open document that the process checks; nil once it is closed.
InterfacePtr<IHostDocument> TargetDocument(const IPreflightProcess& process) {
  const auto manager = Manager();
  return manager ? manager->QueryDocument(process.GetTargetDocumentID()) : nullptr;
}

// A process may have no profile: its working profile was not found.
VXString ProfileNameOf(const IPreflightProcess& process) {
  // The name is empty when there is no profile, and reports and findings are still produced with
  // it.
  const auto profile = process.QueryProfile();
  if (!profile) return {};
  VXString name = profile->GetName();
  // The default profile is stored under an internal key, so the key is swapped for its displayed
  // name. Other names are returned as they are.
  if (name == DefaultProfileKey()) name = Shown(name);
  return name;
}

// Switches preflight off for the application, and so for every open document, while a script runs a process in
// its call, and back on afterwards when it was on.
class ApplicationPreflightPause {
 public:
  // The earlier state is remembered so that preflight which was already off stays off afterwards.
  // A missing facade counts as off, and then neither switch is touched.
  ApplicationPreflightPause() : facade_(PreflightFacade()), was_on_(facade_ && facade_->IsPreflightOn(nullptr)) {
    if (was_on_) facade_->TurnPreflightOff(nullptr);
  }
  // A copy would switch preflight back on when it is destroyed, while the first pause is still
  // meant to hold.
  ApplicationPreflightPause(const ApplicationPreflightPause&) = delete;
  ApplicationPreflightPause& operator=(const ApplicationPreflightPause&) = delete;
  ~ApplicationPreflightPause() {
    // A set flag implies a facade, so no separate null test is needed.
    if (was_on_) facade_->TurnPreflightOn(nullptr);
  }

 private:
  // Members are initialised in the order of declaration, and was_on_ is computed from facade_, so
  // this one must stay first.
  InterfacePtr<Facade::IPreflightFacade> facade_;
  bool was_on_;
};

class PreflightProcessScriptProvider final : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  // Apart from the process collection, each route has its branch in HandleMethod or AccessProperty
  // below. A new route needs a branch there too, or it falls through to the base class.
  N4Vector<ScriptRoute> GetRoutes() const override {
    return {
        {kApplicationScriptType, kProcessType, Kind::kCollection},
        {kProcessType, kDiscardMethod, Kind::kMethod},
        {kProcessType, kRunNowMethod, Kind::kMethod},
        {kProcessType, kWriteReportMethod, Kind::kMethod},
        {kProcessType, kIDProperty, Kind::kProperty},
        {kProcessType, kDescriptionProperty, Kind::kProperty},
        {kProcessType, kResultsTextProperty, Kind::kProperty},
        {kProcessType, kTreeTextProperty, Kind::kProperty},
        {kProcessType, kFindingsProperty, Kind::kProperty},
        {kProcessType, kProfileProperty, Kind::kProperty},
        {kProcessType, kCheckedDocumentProperty, Kind::kProperty},
        {kDocumentScriptType, kBackgroundProcessProperty, Kind::kProperty},
        {kBookScriptType, kCheckAndReportMethod, Kind::kMethod},
        {kBookEntryScriptType, kCheckAndReportMethod, Kind::kMethod},
    };
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    if (method == kCreateMethod) return CreateProcess(request, target);
    if (method == kDiscardMethod) return DeleteProcess(target);
    if (method == kRunNowMethod) return RunNow(request, target);
    if (method == kWriteReportMethod) return SaveReport(request, target);
    if (method == kCheckAndReportMethod) return CheckAndReportBook(request, target);
    return RepresentScriptProvider::HandleMethod(method, request, target);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    // The ID goes to the base class before the write test, so the base class also answers attempts
    // to write it.
    if (property == kIDProperty) return RepresentScriptProvider::AccessProperty(property, request, target);
    // The remaining properties are read-only, and a write is refused before the process is looked
    // up.
    if (request.IsWrite()) return Reporter()->ReportReadOnly(request, property);
    // This must come before the process lookup, because its target is a document and not a process
    // script.
    if (property == kBackgroundProcessProperty) return AccessBackgroundProcess(request, target);
    const auto process = QueryScriptProcess(target);
    if (!process) return kScriptUnavailableError;
    if (property == kDescriptionProperty) {
      request.AddResult(&target, property, ScriptData(process->GetStatusText()));
    } else if (property == kResultsTextProperty) {
      request.AddResult(&target, property, ScriptData(process->GetResultsText()));
    } else if (property == kTreeTextProperty) {
      request.AddResult(&target, property, ScriptData(process->GetTreeText()));
    } else if (property == kProfileProperty) {
      request.AddResult(&target, property, ScriptData::Object(ScriptOf(process->QueryProfile())));
    } else if (property == kCheckedDocumentProperty) {
      const auto document = TargetDocument(*process);
      const auto services = Services();
      const auto script = document && services ? services->QueryDocumentScript(GetDataBase(document)) : nullptr;
      // Covers a document closed since the process was created, as well as one for which no script
      // object can be had.
      if (!script) return kScriptUnavailableError;
      request.AddResult(&target, property, ScriptData::Object(script));
    } else if (property == kFindingsProperty) {
      return AccessFindings(*process, request, target);
    } else {
      return RepresentScriptProvider::AccessProperty(property, request, target);
    }
    return kSuccess;
  }

  ErrorCode GetObjectByID(IScriptRequestData& request, IScript& parent) override {
    int32_t id = 0;
    // A key that is not a number is looked up as 0 instead of being reported as a wrong type.
    if (request.GetLookupKey().GetInt32(id) != kSuccess) id = 0;
    const auto processes = Processes();
    const auto process = processes ? processes->QueryProcessByID(static_cast<uint32_t>(id)) : nullptr;
    if (!process) return kFailure;
    request.AddResult(&parent, request.GetElementRecord().id, ScriptData::Object(MakeProcessScript(*process, request)));
    return kSuccess;
  }

  int32_t GetNumObjects(IScriptRequestData&, IScript&) override {
    const auto processes = Processes();
    return processes ? processes->GetProcessCount() : 0;
  }

  ErrorCode AppendNthObject(IScriptRequestData& request, IScript&, int32_t n, ScriptList& out) override {
    const auto processes = Processes();
    if (!processes || n < 0 || n >= processes->GetProcessCount()) return kScriptUnavailableError;
    const auto process = processes->QueryNthProcess(n);
    if (!process) return kScriptUnavailableError;
    out.push_back(MakeProcessScript(*process, request));
    return kSuccess;
  }

  ErrorCode AppendAllObjects(IScriptRequestData& request, IScript&, ScriptList& out) override {
    const auto processes = Processes();
    // The count is read again on each round, and a position that yields no process is skipped.
    for (int32_t index = 0; processes && index < processes->GetProcessCount(); ++index) {
      if (const auto process = processes->QueryNthProcess(index)) out.push_back(MakeProcessScript(*process, request));
    }
    return kSuccess;
  }

  int32_t GetObjectIndex(IScriptRequestData&, IScript&, const IScript& object) override {
    const auto processes = Processes();
    return processes ? processes->GetProcessIndexByID(ProcessIDOf(object)) : -1;
  }

 private:
  // Reads and checks the arguments before a process exists, so a refused argument leaves no
  // half-made process in the manager.
  static ErrorCode CreateProcess(IScriptRequestData& request, IScript& parent) {
    const auto manager = Manager();
    const auto processes = Processes();
    if (!manager || !processes) return kFailure;
    ScriptData value;
    if (const ErrorCode code = request.ReadParameter(kCheckedDocumentProperty, value); code != kSuccess) return code;
    const auto document = QueryGiven<IHostDocument>(value);
    if (!document) return kScriptUnavailableError;
    // The process refers to its document by the manager's number, not by pointer. That is why
    // TargetDocument can find nothing later, once the document is closed.
    const uint32_t document_number = manager->GetDocumentIDOfObject(document);
    if (const ErrorCode code = request.ReadParameter(kProfileProperty, value); code != kSuccess) return code;
    const auto profile = QueryGiven<IPreflightProfile>(value);
    if (!profile) return kScriptUnavailableError;
    InterfacePtr<IPreflightOptions> options;
    // Settings are optional, so a failed read means none were given. A value that was given but
    // holds no options object is refused.
    if (request.ReadParameter(kSettingsParameter, value) == kSuccess) {
      options = QueryGiven<IPreflightOptions>(value);
      if (!options) return kScriptUnavailableError;
    }
    const auto process = processes->CreateProcess();
    if (!process) return kFailure;
    process->SetTargetDocumentID(document_number);
    if (options) process->SetOptions(options.get());
    process->SetProfile(profile.get());
    request.AddResult(&parent, kCreateMethod, ScriptData::Object(MakeProcessScript(*process, request)));
    return kSuccess;
  }

  // Other script objects with the same ID need no notice: their next lookup finds no process, and
  // they count as deleted.
  static ErrorCode DeleteProcess(const IScript& target) {
    const auto processes = Processes();
    const int32_t index = processes ? processes->GetProcessIndexByID(ProcessIDOf(target)) : -1;
    if (index < 0) return kScriptUnavailableError;
    processes->RemoveProcess(index);
    return kSuccess;
  }

  // A document's own process is left to the document's options: switching the application off would remove the
  // very process whose results the script waits for.
  static ErrorCode RunNow(IScriptRequestData& request, IScript& target) {
    const auto process = QueryScriptProcess(target);
    if (!process) return kScriptUnavailableError;
    ScriptData value;
    // An unset limit is kept apart from a limit of zero: unset runs without a timer, while zero
    // still creates one.
    std::optional<VXReal> seconds;
    if (request.ReadParameter(kTimeLimitParameter, value) == kSuccess) {
      int32_t whole = 0;
      VXReal real = 0;
      // A real is tried first, then an integer, so 2.5 and 2 are both accepted. A value that is
      // neither is reported as an invalid time limit.
      if (value.GetVXReal(real) == kSuccess) {
        seconds = real;
      } else if (value.GetInt32(whole) == kSuccess) {
        seconds = whole;
      } else {
        return Reporter()->ReportInvalidParameter(request, kTimeLimitParameter, kScriptInvalidParameterError);
      }
    }
    // Wrapped in an optional because the pause is conditional and cannot be copied; emplace builds
    // it in place.
    std::optional<ApplicationPreflightPause> pause;
    if (process->GetProcessClass() != kDocumentProcessClass) pause.emplace();
    if (seconds) {
      // RunForTimeSlice receives the timer's address, so the timer has to outlive that call.
      const CountdownTimer timer(*seconds);
      process->RunForTimeSlice(&timer, true);
    } else {
      process->RunForTimeSlice(nullptr, true);
    }
    // Ends the pause before the answer is formed, so preflight is back on, if it was on, by the
    // time the process is asked whether it is still running.
    pause.reset();
    // The script gets true when the process has not finished, for instance because the time limit
    // ended the run, and false when it is no longer running.
    request.AddResult(&target, kRunNowMethod, ScriptData(process->IsRunning()));
    return kSuccess;
  }

  static ErrorCode SaveReport(IScriptRequestData& request, IScript& target) {
    const auto process = QueryScriptProcess(target);
    if (!process || process->GetFlagA()) return kScriptUnavailableError;
    const ProcessState state = process->GetState();
    if (state == ProcessState::kNothingToDo) return kScriptUnavailableError;
    // Unfinished results get an error of their own, so a script can tell a report that is not
    // ready yet from one that cannot be had at all.
    if (state != ProcessState::kResultsComplete) return kResultsNotReadyError;
    TRFile file;
    if (const ErrorCode code = ReadFileParameter(request, file); code != kSuccess) return code;
    const bool open_afterwards = ReadFlag(request, kOpenAfterwardsParameter, false);
    const auto document = TargetDocument(*process);
    if (!document) return kScriptUnavailableError;
    IDataBase* database = GetDataBase(document);
    N4Vector<TRFile> inputs = ProfileFilesRead();
    // Either file may be absent, and an absent one adds nothing to the list.
    for (const auto& input : {database->File(), database->SourceFile()}) {
      if (input) inputs.push_back(*input);
    }
    // The test comes before the results are gathered and exported, so a refused file is left
    // untouched.
    if (ReplacesAny(file, inputs)) return kReportReplacesInputError;
    const auto tree = process->GatherResults();
    const auto report = Query<IPreflightAggregatedResultsExport>(tree);
    if (!report) return kFailure;
    VXString profile_name = ProfileNameOf(*process);
    const auto options = process->QueryOptions();
    // A profile embedded in the document is marked in the report by a suffix after its name. The
    // suffix is looked up by key through Shown.
    if (options && options->IsWorkingProfileEmbedded()) {
      profile_name.Append(Shown(VXString("kPreflightBookDocProfileEmbeddedSuffix")));
    }
    // The second argument is false for a single document and true in the book report below.
    return report->Export(document->Name(), false, profile_name, file, open_afterwards);
  }

  // The whole book in book order, or the one chapter that is the target, checked with the book's stored options
  // before the file is even looked at. Without a file nothing is written; otherwise the answer is the report's.
  static ErrorCode CheckAndReportBook(IScriptRequestData& request, IScript& target) {
    auto book = Query<IHostBook>(&target);
    UIDList contents;
    if (book) {
      // The list is bound to the book's database, and the entries are appended in the order the
      // book holds them, which gives the order of the check.
      contents = UIDList(GetDataBase(book));
      const auto entries = Query<IBookEntries>(book);
      for (int32_t index = 0; entries && index < entries->Count(); ++index) contents.Append(entries->At(index));
    } else {
      const auto entry = Query<IBookEntry>(&target);
      // When the target is a chapter, the book comes from its parent, and the list holds just that
      // one entry.
      book = target.QueryParent(IHostBook::kIID, request.GetContext()).DownCast<IHostBook>();
      if (!entry || !book) return kScriptUnavailableError;
      contents = UIDList(GetDataBase(book));
      contents.Append(UIDOf(entry));
    }
    const auto utils = Utils();
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    if (!utils || !books) return kFailure;
    // These options serve twice: they steer the run, and later they decide which profile name the
    // report shows.
    const auto options = utils->QueryBookOptions(GetDataBase(book));
    const auto run = books->RunBookPreflight(book, &contents, options.get(), nullptr);
    if (!run) return kFailure;

    ScriptData value;
    // A call without a file is complete at this point: the check has run, and the script gets
    // success without a report.
    if (request.ReadParameter(ScriptCode("kfil"), value) != kSuccess) return kSuccess;
    TRFile file;
    // An empty file path is refused even if reading it succeeded. In that case there is no error
    // code to pass on, so the invalid parameter code is used.
    if (const ErrorCode code = value.GetFile(file); code != kSuccess || file.IsEmpty()) {
      return Reporter()->ReportInvalidParameter(request, ScriptCode("kfil"),
                                                code != kSuccess ? code : kScriptInvalidParameterError);
    }
    // The check has already run by now, but nothing has been written. A path that matches the
    // book, a chapter or a profile file in use stops here.
    if (ReplacesAny(file, BookFiles(*book))) return kReportReplacesInputError;
    const bool open_afterwards = ReadFlag(request, kOpenAfterwardsParameter, false);
    VXString profile_name;
    // The report names a profile only when the options choose a working profile; otherwise the
    // name stays empty.
    if (options && options->GetProfileChoice() == ProfileChoice::kWorkingProfile) {
      profile_name = Shown(options->GetProfileName());
    }
    // The same list is used as for the run, so the report covers exactly the chapters that were
    // checked.
    const auto tree = run->BuildResults(&contents);
    const auto report = Query<IPreflightAggregatedResultsExport>(tree);
    if (!report) return kFailure;
    return report->Export(book->Name(), true, profile_name, file, open_afterwards);
  }

  // Answers with one list for the whole process. The document must still be open, even if the
  // results are complete, because its name is part of the answer.
  static ErrorCode AccessFindings(IPreflightProcess& process, IScriptRequestData& request, IScript& target) {
    const auto document = TargetDocument(process);
    if (!document) return kScriptUnavailableError;
    VXString document_name = document->Name();
    // A document name is the user's own text, so it is marked as not translatable to keep it from
    // being treated as a string key.
    document_name.SetTranslatable(false);
    const VXString profile_name = ProfileNameOf(process);
    ScriptData::List findings;
    switch (process.GetState()) {
      case ProcessState::kResultsComplete: {
        const auto tree = process.GatherResults();
        const auto report = Query<IPreflightAggregatedResultsExport>(tree);
        if (!report) return kFailure;
        report->GetResultsData(document_name, profile_name, findings);
        break;
      }
      case ProcessState::kNothingToDo:
        // With nothing to check, the script still gets a list: the document name, the profile name
        // and an empty list of findings.
        findings = {ScriptData(document_name), ScriptData(profile_name), ScriptData(ScriptData::List())};
        break;
      // Any other state, such as a process that is still running, is an error rather than a
      // partial list.
      default: return kResultsNotReadyError;
    }
    request.AddResult(&target, kFindingsProperty, ScriptData(std::move(findings)));
    return kSuccess;
  }

  static ErrorCode AccessBackgroundProcess(IScriptRequestData& request, IScript& target) {
    // Only a document itself is accepted as target, and its type is tested before the interfaces
    // are queried.
    if (target.GetObjectType(request.GetContext()) != kDocumentScriptType) return kScriptUnavailableError;
    const auto document = Query<IHostDocument>(&target);
    const auto facade = PreflightFacade();
    const auto manager = Manager();
    const auto processes = Processes();
    if (!document || !facade || !manager || !processes) return kScriptUnavailableError;
    // Preflight that is off for this document has its own error, which keeps it apart from a
    // document whose process does not exist yet.
    if (!facade->IsPreflightOn(GetDataBase(document))) return kPreflightOffError;
    const int32_t index = processes->FindProcess(kDocumentProcessClass, manager->GetDocumentIDOfObject(document));
    // With preflight on but no process found, the call succeeds and adds no result, so callers
    // must be ready for an empty answer.
    if (index >= 0) {
      if (const auto process = processes->QueryNthProcess(index)) {
        request.AddResult(&target, kBackgroundProcessProperty,
                          ScriptData::Object(MakeProcessScript(*process, request)));
      }
    }
    return kSuccess;
  }
};

const Implementation<PreflightProcessScriptProvider> kProcessProviderFactory{kPreflightProcessScriptProviderImpl};

}  // namespace
}  // namespace scripting
