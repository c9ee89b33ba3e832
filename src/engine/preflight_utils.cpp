// The common entry of every subsystem into the engine: the session's engine objects, the profile lists, options and
// subjects of each database, a document's own process, and the commands through which profiles and options change.
#include "api/preflight_utils.h"
#include "api/artwork.h"
#include "api/book.h"
#include "api/command_data.h"
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/options.h"
#include "api/preflight_manager.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/results_ids.h"
#include "api/rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"

namespace {

// The object that holds a database's profile list, its options and its global preflight subject: a document's
// workspace, or the application's for nil and for any database that is no document.
InterfacePtr<IVXUnknown> QueryProfilesHolder(IDataBase* database) {
  // A root that is an IHostDocument decides the case, so a book's database falls through to the
  // application's workspace just as nil does.
  if (const auto document = QueryRoot<IHostDocument>(database)) return Query<IBossIdentity>(document->WorkspaceRef());
  // Outside a session there is no workspace to give, so the options and the subject that callers
  // ask of this holder can be missing.
  const IHostSession* session = GetExecutionContextSession();
  return session ? session->QueryAppWorkspace() : nullptr;
}

// Runs a command that `fill` prepares; 1 when the command or its data cannot be had.
template <class Data>
ErrorCode RunCommand(ClassID command_class, const std::function<bool(ICommand&, Data&)>& fill) {
  // The data is an interface of the command itself, so testing the data alone also covers a
  // command that could not be created.
  const auto command = CmdUtils::CreateCommand(command_class);
  const auto data = Query<Data>(command);
  // A `fill` that answers false stops the command before it is processed, and the caller gets the
  // same kFailure as for missing data.
  if (!data || !fill(*command, *data)) return kFailure;
  return CmdUtils::ProcessCommand(*command);
}

// The session's objects are asked for on every call and not kept: the host ends the session before the utilities,
// and a kept reference would outlive it.
class PreflightUtils final : public CVXUnknown<IPreflightUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  // The object model, the rule manager, the process manager and the profile managers are all
  // reached through this one, so each of them is null whenever the session has no preflight
  // manager.
  InterfacePtr<IPreflightManager> QueryPreflightManager() override { return QuerySession<IPreflightManager>(); }
  InterfacePtr<IPreflightObjectModel> QueryObjectModel() override {
    const auto manager = QueryPreflightManager();
    return manager ? manager->QueryObjectModel() : nullptr;
  }
  InterfacePtr<IPreflightRuleManager> QueryRuleManager() override {
    const auto manager = QueryPreflightManager();
    return manager ? manager->QueryRuleManager() : nullptr;
  }
  InterfacePtr<IPreflightProcessManager> QueryProcessManager() override {
    const auto manager = QueryPreflightManager();
    return manager ? manager->QueryProcessManager() : nullptr;
  }

  // Asks by document, where the next method asks by database. Methods that have to reach the
  // application's list use the other one with a null database.
  InterfacePtr<IPreflightProfileManager> QueryProfileManager(const IHostDocument* document) override {
    const auto manager = QueryPreflightManager();
    return manager ? manager->QueryProfileManager(document) : nullptr;
  }
  InterfacePtr<IPreflightProfileManager> QueryProfileManagerOfDataBase(IDataBase* database) override {
    const auto manager = QueryPreflightManager();
    return manager ? manager->QueryProfileManagerOfDataBase(database) : nullptr;
  }

  InterfacePtr<ISubject> QuerySessionSubject() override { return QuerySession<ISubject>(); }
  InterfacePtr<ISubject> QueryProfilesSubject(IDataBase* database) override {
    return Query<ISubject>(QueryProfilesHolder(database));
  }
  InterfacePtr<IPreflightOptions> QueryOptions(IDataBase* database) override {
    return Query<IPreflightOptions>(QueryProfilesHolder(database));
  }

  // Finds the process by two keys together, the process class and the document's number.
  // FollowOptions gives a new process exactly these two, which is how it is found here later.
  InterfacePtr<IPreflightProcess> QueryDocumentProcess(IDataBase* database) override {
    const auto manager = QueryPreflightManager();
    const auto processes = QueryProcessManager();
    // A null database has no process of its own, although elsewhere in this class null stands for
    // the application.
    if (!database || !manager || !processes) return nullptr;
    // A negative index means that no process matches, for instance while preflight is off for the
    // document and FollowOptions has removed it.
    const int32_t index = processes->FindProcess(kDocumentProcessClass, manager->GetDocumentID(database));
    return index >= 0 ? processes->QueryNthProcess(index) : nullptr;
  }

  // Applies options directly, without a command. For a document the process follows first, then
  // the stored options change, then the books are told. For a null database only the application's
  // options change.
  void ApplyDocumentOptions(IDataBase* database, const IPreflightOptions* options) override {
    const auto current = QueryOptions(database);
    // Null options leave the process, the stored options and the books as they are.
    if (!options) return;
    if (!database) {
      if (current) current->CopyFrom(options);
      return;
    }
    const auto manager = QueryPreflightManager();
    const auto processes = QueryProcessManager();
    // FollowOptions works from the options passed in and from the profile that the process runs,
    // so it does not depend on the stored options, which still have their old values here.
    if (manager && processes) FollowOptions(*manager, *processes, database, *options);
    if (current) current->CopyFrom(options);
    // This comes last, so that the process and the stored options already agree with the new
    // values when the book utilities look at the document.
    if (const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>()) books->SyncOpenDocument(database);
  }

  // Null gives no profile here, although QueryProfileManagerOfDataBase is asked with null
  // elsewhere to reach the application's list.
  InterfacePtr<IPreflightProfile> QueryFirstProfile(IDataBase* database) override {
    if (!database) return nullptr;
    const auto profiles = QueryProfileManagerOfDataBase(database);
    return profiles ? profiles->QueryNthProfile(0) : nullptr;
  }

  // The working profile is kept by name, not by reference. The name comes from the application's
  // options and is looked up in the application's list. When either is missing or no profile has
  // that name, the default profile is the answer.
  InterfacePtr<IPreflightProfile> QueryWorkingProfile() override {
    const auto options = QueryOptions(nullptr);
    const auto profiles = QueryProfileManagerOfDataBase(nullptr);
    if (options && profiles) {
      const int32_t index = profiles->GetProfileIndexByName(options->GetWorkingProfileName());
      if (index >= 0) return profiles->QueryNthProfile(index);
    }
    return QueryDefaultProfile();
  }

  InterfacePtr<IPreflightProfile> QueryDefaultProfile() override {
    const auto profiles = QueryProfileManagerOfDataBase(nullptr);
    return profiles ? profiles->QueryNthProfile(profiles->GetProfileIndexByName(VXString(kDefaultProfileNameKey)))
                    : nullptr;
  }

  // The artwork analysis writes the markers, since it alone knows the engine's dictionaries.
  void BeginShapeMarker(AnyInterface port, const UID& item, Subpart subpart) override {
    // Without the marker service nothing is written, and EndShapeMarker tests for the service in
    // the same way. Each call asks for it anew, so no state is kept here between the two.
    if (const auto markers = UtilsBoss::QueryUtils<IPreflightShapeMarkers>())
      markers->BeginShapeMarker(port, item, subpart);
  }
  void EndShapeMarker(AnyInterface port) override {
    if (const auto markers = UtilsBoss::QueryUtils<IPreflightShapeMarkers>()) markers->EndShapeMarker(port);
  }
  // A missing reach test counts as out of reach.
  bool IsNotExcludedByHost(const UIDRef& object) override {
    const auto reach = UtilsBoss::QueryUtils<IItemReachTest>();
    return reach && reach->IsOutOfReach(object.GetDataBase(), object.GetUID()) == 0;
  }
  // A page is named as the user has chosen to see pages: by its name, or by its position in the document.
  VXString GetPageName(AnyInterface page) override {
    const auto pages = QueryRoot<IPageSequence>(::GetDataBase(page));
    // Without this preference the displayed names are used, as if the user had not chosen
    // positions.
    const auto choice = QuerySessionPreferences<IPageNumberingChoice>();
    const auto numbering = choice && choice->CountsFromStart() ? IPageSequence::Numbering::kPositions
                                                               : IPageSequence::Numbering::kDisplayed;
    VXString name;
    // A null page or a database without pages gives an empty string, not an error.
    if (pages && page.get()) pages->NameOf(UIDOf(page), name, numbering);
    return name;
  }
  // Writes the spread's pages with their displayed names whatever numbering the user has chosen,
  // unlike GetPageName. A missing spread or page sequence gives an empty string.
  VXString GetPageRangeString(AnyInterface spread) override {
    const auto pages = QueryRoot<IPageSequence>(::GetDataBase(spread));
    const auto page_spread = Query<IPageSpread>(spread);
    VXString range;
    if (!pages || !page_spread) return range;
    UIDList list(::GetDataBase(spread));
    for (int32_t index = 0; index < page_spread->PageCount(); ++index) list.Append(page_spread->PageAt(index));
    pages->WriteRange(list, range, IPageSequence::Numbering::kDisplayed);
    return range;
  }

  // Does not go through RunCommand, because the new profile's UID has to be read from the
  // command's data after the command has run.
  ErrorCode CreateProfile(IDataBase* database, const VXString& name, const VXString& description, bool with_all_rules,
                          UID* created) override {
    const auto command = CmdUtils::CreateCommand(kNewPreflightProfileCmdClass);
    const auto data = Query<INewPreflightProfileCmdData>(command);
    const auto profiles = QueryProfileManagerOfDataBase(database);
    if (!data || !profiles) return kFailure;
    data->SetDataBase(database);
    // The name is made unique within the list of the target database, so the new profile may bear
    // another name than the one asked for. Use `created` to find it, not the name.
    data->SetName(profiles->MakeUniqueProfileName(name));
    data->SetDescription(description);
    data->SetWithAllRules(with_all_rules);
    const ErrorCode result = CmdUtils::ProcessCommand(*command);
    // Written whatever the command returned, so look at the error code before using it. On the
    // early failure above it is left untouched.
    if (created) *created = data->GetResult().GetUID();
    return result;
  }

  ErrorCode UpdateProfile(const UIDRef& target, const IPreflightProfile* source) override {
    return RunCommand<IUpdatePreflightProfileCmdData>(kUpdatePreflightProfileCmdClass, [&](ICommand&, auto& data) {
      data.SetTarget(target);
      // The second argument is false here, where SetProfileNameAndDescription passes true and then
      // edits the copy that the data holds.
      data.SetSource(source, false);
      return true;
    });
  }

  // Changes the profile through the same command as UpdateProfile, with the profile as its own
  // source. Only the copy in the command's data is edited beforehand, and a text whose flag is off
  // keeps its present value.
  ErrorCode SetProfileNameAndDescription(const UIDRef& profile, bool set_name, const VXString& name,
                                         bool set_description, const VXString& description) override {
    return RunCommand<IUpdatePreflightProfileCmdData>(kUpdatePreflightProfileCmdClass, [&](ICommand&, auto& data) {
      data.SetTarget(profile);
      data.SetSource(Query<IPreflightProfile>(profile).get(), true);
      const auto copy = data.QuerySourceCopy();
      if (copy && set_name) copy->SetName(name);
      if (copy && set_description) copy->SetDescription(description);
      return true;
    });
  }

  InterfacePtr<IPreflightBookOptions> QueryBookOptions(IDataBase* book) override {
    return QueryRoot<IPreflightBookOptions>(book);
  }

  // For a database whose root holds a reference to a book's options, where QueryBookOptions
  // expects the options on the root itself. Null when the root has no such reference.
  InterfacePtr<IPreflightBookOptions> QueryBookOptionsOfRef(IDataBase* book) override {
    const auto reference = QueryRoot<IPreflightBookRef>(book);
    return reference ? Query<IPreflightBookOptions>(reference->GetBookPreflight()) : nullptr;
  }

  // Without a source the new object keeps the values it was created with.
  InterfacePtr<IPreflightBookOptions> CreateBookOptions(const IPreflightBookOptions* source) override {
    auto options = CreateObject<IPreflightBookOptions>(kPreflightBookOptionsClass);
    if (options && source) options->CopyFrom(source);
    return options;
  }

  ErrorCode SetBookOptions(IDataBase* book, const IPreflightBookOptions* options) override {
    return RunCommand<IPreflightBookOptions>(kSetPreflightBookOptionsCmdClass, [&](ICommand& command, auto& data) {
      // The command carries its target as a stored reference and the new options as its data, so
      // the book's options are changed by the command, not here.
      const auto target = Query<IStoredRef>(&command);
      if (!target) return false;
      target->StoreObject(QueryBookOptions(book));
      data.CopyFrom(options);
      return true;
    });
  }

  // Leaves the change to the book utilities, where SetBookOptions runs the command on the given
  // book itself.
  ErrorCode ApplyBookOptions(IDataBase* book, const IPreflightBookOptions* options) override {
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    return books ? books->SetBookOptions(book, options) : kFailure;
  }

  // Asks the registered utilities, not this object directly, and then QueryOptions there. Null
  // when they are not registered.
  InterfacePtr<IPreflightOptions> QueryDataBaseOptions(IDataBase* database) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    return utils ? utils->QueryOptions(database) : nullptr;
  }

  InterfacePtr<IPreflightOptions> CreateOptionsCopy(const IPreflightOptions* source) override {
    auto options = CreateObject<IPreflightOptions>(kPreflightOptionsClass);
    if (options && source) options->CopyFrom(source);
    return options;
  }

  // The command runs as not undoable; SetOptions passes true for everything that is not a
  // document.
  ErrorCode SetDocumentOptions(IDataBase* database, const IPreflightOptions* options) override {
    return RunOptionsCommand(kSetDocumentPreflightOptionsCmdClass, database, options, false);
  }

  ErrorCode SetOptions(IDataBase* database, const IPreflightOptions* options) override {
    // The null test has to come first, since the class of the root is asked of the database
    // itself. Null goes on to the general command, whose target is then the application's options.
    if (database && database->ClassOf(database->RootObject()) == kDocumentClass) {
      return SetDocumentOptions(database, options);
    }
    return RunOptionsCommand(kSetPreflightOptionsCmdClass, database, options, true);
  }

 private:
  ErrorCode RunOptionsCommand(ClassID command_class, IDataBase* database, const IPreflightOptions* options,
                              bool undoable) {
    return RunCommand<IPreflightOptions>(command_class, [&](ICommand& command, auto& data) {
      const auto target = Query<IStoredRef>(&command);
      if (!target) return false;
      // The target is whatever QueryOptions finds, so a null database or one that is no document
      // aims the command at the application's options.
      target->StoreObject(QueryOptions(database));
      data.CopyFrom(options);
      command.SetUndoability(undoable);
      return true;
    });
  }

  // Creates, re-profiles, re-options or removes the document's own process. The profile is looked up again only
  // when the options choose another one than the process runs.
  void FollowOptions(IPreflightManager& manager, IPreflightProcessManager& processes, IDataBase* database,
                     const IPreflightOptions& options) {
    const uint32_t document_number = manager.GetDocumentID(database);
    const int32_t index = processes.FindProcess(kDocumentProcessClass, document_number);
    InterfacePtr<IPreflightProcess> process = index >= 0 ? processes.QueryNthProcess(index) : nullptr;
    InterfacePtr<IPreflightProfile> running = process ? process->QueryProfile() : nullptr;

    if (options.IsPreflightOff()) {
      if (process) {
        // Both references are let go before the removal, so that this method does not keep the
        // process or its profile alive past it. The index still holds, since no process was added
        // or removed since FindProcess.
        running.reset();
        process.reset();
        processes.RemoveProcess(index);
      }
      return;
    }

    const bool embedded = options.IsWorkingProfileEmbedded();
    InterfacePtr<IPreflightProfile> profile;
    if (!running || running->GetName() != options.GetWorkingProfileName() ||
        (GetDataBase(running) == nullptr) != embedded) {
      // An embedded profile is looked up in the document's own list, any other in the
      // application's, which null asks for.
      if (const auto profiles = QueryProfileManagerOfDataBase(embedded ? database : nullptr)) {
        profile = profiles->QueryNthProfile(profiles->GetProfileIndexByName(options.GetWorkingProfileName()));
      }
    }
    if (!process) {
      process = processes.CreateProcess();
      if (!process) return;
      // The document number and the class are the keys that FindProcess matches, so without them
      // the next change of options would not find this process and would create a second one.
      process->SetTargetDocumentID(document_number);
      process->SetProcessClass(kDocumentProcessClass);
    }
    // A null profile means that the present one stays or that the lookup found none. In both cases
    // the process keeps what it has.
    if (profile) process->SetProfile(profile.get());
    // A paused process is resumed by a change of options, and its whole target is invalidated, so
    // that it does not simply go on from what it had before the pause.
    if (process->IsPaused()) {
      process->SetPaused(false);
      process->InvalidateTarget();
    }
    // The options come last for new and existing processes alike, once the profile that they name
    // is in place.
    process->SetOptions(&options);
  }
};

const Implementation<PreflightUtils> kUtilsFactory{kPreflightUtilsImpl};

}  // namespace
