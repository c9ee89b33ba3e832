// The responders to the host's document and workspace signals: a document's options and embedded profile as it
// arrives, its observers while it is open, and the default profile of every new workspace.
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/options.h"
#include "api/preflight_manager.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/services.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

const VXString kDefaultProfileName(kDefaultProfileNameKey);

// The three observers that live on a document's object, in the order in which they attach and detach.
void AttachDocObservers(const IHostDocument* document, bool attach) {
  for (const VXIID observer_iid :
       {kPreflightContentObserverIID, kPreflightDocSettingsObserverIID, kPreflightDocObserverIID}) {
    const auto observer = Query<IObserver>(document, observer_iid);
    if (!observer) continue;
    if (attach) {
      observer->AutoAttach();
    } else {
      observer->AutoDetach();
    }
  }
}

// A new document takes the application's options, and its working profile when the application embeds it.
void SetUpNewDocument(IDataBase& database, IPreflightOptions& options, const IPreflightOptions& application) {
  options.CopyFrom(&application);
  if (!application.GetEmbedWorkingProfile()) return;
  const VXString name = application.GetWorkingProfileName();
  const auto list = Query<IPreflightProfileManager>(&application);
  const int32_t index = list ? list->GetProfileIndexByName(name) : -1;
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  if (index < 0 || name == kDefaultProfileName || !facade) return;
  // Whether the copy came about does not matter here: the document's set-up names its profile again.
  facade->EmbedProfile(&database, UIDRef(GetDataBase(list), list->GetNthProfileUID(index)), nullptr);
  if (application.GetProfileSource() == ProfileChoice::kEmbeddedProfile) options.SetWorkingProfileEmbedded(true);
}

// An opened document keeps its pages, and takes the rest of the application's options. A process that already runs
// for it takes them through the document options command.
void AlignOpenedDocument(IDataBase& database, bool opened, IPreflightOptions& options,
                         const IPreflightOptions& application) {
  InterfacePtr<IPreflightOptions> copy;
  const auto utils = Utils();
  if (opened && utils) {
    const auto manager = utils->QueryPreflightManager();
    const auto processes = utils->QueryProcessManager();
    if (manager && processes && processes->FindProcess(kDocumentProcessClass, manager->GetDocumentID(&database)) >= 0) {
      copy = utils->CreateOptionsCopy(&options);
    }
  }
  IPreflightOptions& target = copy ? *copy : options;
  target.SetPreflightOff(application.IsPreflightOff());
  target.SetLayerScope(application.GetLayerScope());
  target.SetIncludePasteboard(application.GetIncludePasteboard());
  target.SetIncludeNonPrinting(application.GetIncludeNonPrinting());
  const auto embedded = Query<IPreflightProfileManager>(&options);
  if (application.GetProfileSource() == ProfileChoice::kEmbeddedProfile && embedded &&
      embedded->GetProfileCount() > 0) {
    const auto first = embedded->QueryNthProfile(0);
    target.SetWorkingProfileName(first ? first->GetName() : VXString());
    target.SetWorkingProfileEmbedded(true);
  } else {
    target.SetWorkingProfileName(application.GetWorkingProfileName());
  }
  if (copy) utils->SetDocumentOptions(&database, copy.get());
}

// One object answers each document signal, and tells them apart by the service of its own object.
class PreflightDocResponder final : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr& signal) override {
    const auto notice = Query<IDocumentNotice>(&signal);
    const UIDRef ref = notice ? notice->DocumentRef() : UIDRef();
    const auto document = ReadDocument(ref);
    const ServiceID service = signal.CurrentSignal();
    if (service == kDuringNewDocumentSignal || service == kAfterOpenDocumentSignal) {
      OnDocumentArrived(*notice, document.get());
    } else if (service == kAfterNewDocumentSignal) {
      UpdatePageRange(document.get());
    } else if (service == kAfterSaveDocumentSignal || service == kAfterSaveAsDocumentSignal) {
      ForwardDocumentSignal(service, document.get());
    } else if (service == kBeforeCloseDocumentSignal) {
      AttachDocObservers(document.get(), false);
    }
  }

 private:
  static InterfacePtr<IHostDocument> ReadDocument(const UIDRef& ref) {
    return ref.GetDataBase() ? Query<IHostDocument>(ref) : nullptr;
  }

  void OnDocumentArrived(const IDocumentNotice& notice, const IHostDocument* document) const {
    IDataBase* database = GetDataBase(document);
    const auto options = QueryOnWorkspace<IPreflightOptions>(database);
    const auto application = QueryOnWorkspace<IPreflightOptions>(nullptr);
    const auto offer = Query<IServiceOffer>(this);
    const auto arrival = Query<IArrivalKind>(notice.QueryOrigin());
    const bool copy_of_file = arrival && arrival->IsCopyOfFile();
    if (database && options && application && offer) {
      const ServiceID service = offer->GetServiceID();
      if (service == kDuringNewDocumentSignal && !copy_of_file) {
        SetUpNewDocument(*database, *options, *application);
      } else {
        AlignOpenedDocument(*database, service == kAfterOpenDocumentSignal, *options, *application);
      }
    }
    AttachDocObservers(document, true);
  }

  // A new document's range names all of its pages, in the same text that names a spread's pages.
  static void UpdatePageRange(const IHostDocument* document) {
    IDataBase* database = GetDataBase(document);
    const auto options = QueryOnWorkspace<IPreflightOptions>(database);
    const auto pages = Query<IPageSequence>(document);
    if (!database || !options || !pages) return;
    VXString range;
    pages->WriteRange(AllPagesOf(database, *pages), range, IPageSequence::Numbering::kDisplayed);
    options->SetPageRange(range);
  }

  static void ForwardDocumentSignal(ServiceID service, const IHostDocument* document) {
    const auto utils = Utils();
    const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
    if (!manager || !document) return;
    if (service == kAfterSaveDocumentSignal) {
      manager->UpdateDocumentFile(*document);
    } else {
      manager->DocumentFileChanged(*document);
    }
  }
};

// Every new workspace starts with the default profile, under its key: it is translated only where it is shown.
class PreflightNewWSResponder final : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr& signal) override {
    const auto notice = Query<IWorkspaceNotice>(&signal);
    const UIDRef ref = notice ? notice->WorkspaceRef() : UIDRef();
    const auto list = ref.GetDataBase() ? Query<IPreflightProfileManager>(ref) : nullptr;
    const auto utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
    const auto profile = list && utils ? utils->CreateProfileObject(ref.GetDataBase()) : nullptr;
    if (!profile) return;
    profile->SetName(kDefaultProfileName);
    profile->SetDescription(VXString(kDefaultProfileDescriptionKey));
    list->InsertProfile(profile.get(), 0);
  }
};

// The offer through which the host finds a responder for one signal.
template <ServiceID kSignal>
class ResponderService final : public CServiceProvider {
 public:
  explicit ResponderService(IBossIdentity* boss) : CServiceProvider(boss, "PreflightResponderService", kSignal) {}
};

template <ServiceID kSignal>
using ResponderServiceImplementation = Implementation<ResponderService<kSignal>>;

const Implementation<PreflightDocResponder> kDocResponderFactory{kPreflightDocResponderImpl};
const Implementation<PreflightNewWSResponder> kNewWSResponderFactory{kPreflightNewWSResponderImpl};
const ResponderServiceImplementation<kDuringNewDocumentSignal> kNewDocumentService{kNewDocumentResponderServiceImpl};
const ResponderServiceImplementation<kAfterNewDocumentSignal> kNewDocumentPagesService{
    kNewDocumentPagesResponderServiceImpl};
const ResponderServiceImplementation<kAfterOpenDocumentSignal> kOpenDocumentService{kOpenDocumentResponderServiceImpl};
const ResponderServiceImplementation<kAfterSaveAsDocumentSignal> kSaveAsService{kSaveAsDocumentResponderServiceImpl};
const ResponderServiceImplementation<kAfterSaveDocumentSignal> kSaveService{kSaveDocumentResponderServiceImpl};
const ResponderServiceImplementation<kBeforeCloseDocumentSignal> kCloseService{kCloseDocumentResponderServiceImpl};
const ResponderServiceImplementation<kNewWorkspaceSignal> kNewWorkspaceService{kNewWorkspaceResponderServiceImpl};
const ResponderServiceImplementation<kConversionSignal> kConversionService{kConversionResponderServiceImpl};

}  // namespace
}  // namespace profiles
