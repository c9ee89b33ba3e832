// Turns the edits of a document into invalidations of the preflight objects they touch, and records them with the
// undo step, so that undo and redo invalidate the same objects again.
#include <algorithm>
#include <set>

#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/process_manager.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/session.h"

namespace {

class PreflightContentObserver;

// What one undo step invalidated.
class PreflightContentInvalCookie final : public IInvalCookie {
 public:
  explicit PreflightContentInvalCookie(PreflightContentObserver* observer) : observer_(observer) {}

  void Merge(IInvalCookie& later) override;
  void Undo() override { Replay(); }
  void Redo() override { Replay(); }

  void AddAll() {
    all_ = true;
    objects_.clear();
  }
  void Add(const PreflightObjectID& id) {
    if (!all_) objects_.insert(id);
  }

 private:
  void Replay() const;

  PreflightContentObserver* observer_;
  bool all_ = false;
  std::set<PreflightObjectID> objects_;
};

class PreflightContentInvalHandler final : public IInvalHandler {
 public:
  PreflightContentInvalHandler(PreflightContentObserver* observer, IDataBase& database)
      : observer_(observer), database_(database) {}
  ~PreflightContentInvalHandler() override;

  std::unique_ptr<IInvalCookie> EndCollectingInvals() override {
    if (!collecting_) return nullptr;
    collecting_ = false;
    return std::move(cookie_);
  }
  InvalHandlerID GetInvalHandlerID() const override { return kContentInvalHandlerID; }
  void UndoAll() override;
  void RedoAll() override { UndoAll(); }

  // The cookie of the step being recorded; nil when the host records no step.
  PreflightContentInvalCookie* CurrentCookie() {
    if (!collecting_) collecting_ = DBUtils::StartCollectingInvals(database_, *this);
    if (collecting_ && !cookie_) cookie_ = std::make_unique<PreflightContentInvalCookie>(observer_);
    return collecting_ ? cookie_.get() : nullptr;
  }
  void ObserverGone() { observer_ = nullptr; }

 private:
  PreflightContentObserver* observer_;
  IDataBase& database_;
  bool collecting_ = false;
  std::unique_ptr<PreflightContentInvalCookie> cookie_;
};

struct Subscription {
  VXIID protocol;
  bool on_workspace = false;
};

class PreflightContentObserver final : public CObserver {
 public:
  explicit PreflightContentObserver(IBossIdentity* boss)
      : CObserver(boss, kPreflightContentObserverIID), database_(GetDataBase(boss)) {}
  ~PreflightContentObserver() override {
    if (handler_) handler_->ObserverGone();
  }

  void AutoAttach() override {
    AttachContentProtocols(true);
    if (!handler_ && database_ && database_->SupportsUndo()) {
      auto handler = std::make_unique<PreflightContentInvalHandler>(this, *database_);
      handler_ = handler.get();
      DBUtils::AttachInvalHandler(*database_, std::move(handler));
    }
  }
  void AutoDetach() override { AttachContentProtocols(false); }

  void Update(ClassID change, ISubject* subject, VXIID protocol, void* changed_by) override;

  void HandlerGone() { handler_ = nullptr; }

  // Whether some process checks this document.
  bool IsPreflightOnForDocument() const {
    const auto processes = QuerySession<IPreflightProcessManager>();
    return processes && processes->HasProcessForDocument(QueryRoot<IHostDocument>(database_));
  }

  void InvalidateAllContent(bool on, bool record) {
    if (on) Invalidate(Utils()->MakeDocumentID(QueryRoot<IHostDocument>(database_)));
    if (auto* cookie = record ? Cookie() : nullptr) cookie->AddAll();
  }

  void InvalidateContentObject(const PreflightObjectID& id, bool on, bool record) {
    if (on) Invalidate(id);
    if (auto* cookie = record ? Cookie() : nullptr) cookie->Add(id);
  }

 private:
  static InterfacePtr<IPreflightObjectModelUtils> Utils() {
    return UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  }

  static void Invalidate(const PreflightObjectID& id) {
    if (const auto processes = QuerySession<IPreflightProcessManager>()) processes->InvalidateObject(id);
  }

  PreflightContentInvalCookie* Cookie() { return handler_ ? handler_->CurrentCookie() : nullptr; }

  void InvalidateContentObjectOfType(ObjectTypeID type) {
    InvalidateContentObject(Utils()->MakeObjectIDFromUIDRef(type, UIDRef(database_, database_->RootObject())),
                            IsPreflightOnForDocument(), true);
  }

  void InvalidateChangedItems(ISubject* subject, VXIID protocol, void* changed_by);

  void AttachContentProtocols(bool attach);

  IDataBase* database_;
  PreflightContentInvalHandler* handler_ = nullptr;
};

PreflightContentInvalHandler::~PreflightContentInvalHandler() {
  if (observer_) observer_->HandlerGone();
}

void PreflightContentInvalHandler::UndoAll() {
  if (observer_) observer_->InvalidateAllContent(observer_->IsPreflightOnForDocument(), false);
}

void PreflightContentInvalCookie::Merge(IInvalCookie& later) {
  if (all_) return;
  auto& other = static_cast<PreflightContentInvalCookie&>(later);
  if (other.all_) {
    AddAll();
  } else {
    objects_.insert(other.objects_.begin(), other.objects_.end());
  }
}

void PreflightContentInvalCookie::Replay() const {
  if (!observer_ || !observer_->IsPreflightOnForDocument()) return;
  if (all_) {
    observer_->InvalidateAllContent(true, false);
    return;
  }
  for (const PreflightObjectID& id : objects_) observer_->InvalidateContentObject(id, true, false);
}

// Protocols on the document's own subject, on its workspace's, on the application workspace's and on the session's.
constexpr VXIID kDocumentProtocols[] = {kItemHierarchyProtocol,
                                        kItemLeavingProtocol,
                                        kPlacedContentProtocol,
                                        kItemArrivedProtocol,
                                        kItemPropertiesProtocol,
                                        kInteractiveItemProtocol,
                                        kFrameTextProtocol,
                                        kItemAttributesProtocol,
                                        kItemTransformProtocol,
                                        kLayersProtocol,
                                        kSpreadsProtocol,
                                        kPagesProtocol,
                                        kColorSettingsProtocol,
                                        kMasterOverrideProtocol,
                                        kAppliedMasterProtocol,
                                        kLinkProtocol,
                                        kLinkResourceProtocol,
                                        kCrossReferenceProtocol,
                                        kItemOutsideCommandProtocol,
                                        kMasterSpreadsProtocol,
                                        kDocumentDefinitionsProtocol,
                                        kStoriesProtocol,
                                        kTrackedChangesProtocol,
                                        kItemVisibilityProtocol};
constexpr VXIID kWorkspaceProtocols[] = {kSwatchProtocol,        kInkSettingsProtocol, kBlendSpaceProtocol,
                                         kDocumentSetupProtocol, kConditionsProtocol,  kInkListProtocol};

void Attach(ISubject* subject, IObserver* observer, VXIID protocol, bool attach) {
  if (!subject) return;
  const bool attached = subject->HasObserver(observer, protocol, kPreflightContentObserverIID);
  if (attach && !attached) subject->AddObserver(observer, protocol, kPreflightContentObserverIID);
  if (!attach && attached) subject->RemoveObserver(observer, protocol, kPreflightContentObserverIID);
}

void PreflightContentObserver::AttachContentProtocols(bool attach) {
  const auto document = QueryRoot<IHostDocument>(database_);
  const auto own = Query<ISubject>(this);
  for (const VXIID protocol : kDocumentProtocols) Attach(own.get(), this, protocol, attach);
  const auto workspace = document ? Query<ISubject>(document->WorkspaceRef()) : nullptr;
  for (const VXIID protocol : kWorkspaceProtocols) Attach(workspace.get(), this, protocol, attach);
  const IHostSession* session = GetExecutionContextSession();
  const auto app_workspace = session ? Query<ISubject>(session->QueryAppWorkspace()) : nullptr;
  Attach(app_workspace.get(), this, kColorSettingsProtocol, attach);
  Attach(Query<ISubject>(session).get(), this, kFontsProtocol, attach);
}

void PreflightContentObserver::Update(ClassID change, ISubject* subject, VXIID protocol, void* changed_by) {
  static constexpr VXIID kWholeDocument[] = {kLayersProtocol,        kSpreadsProtocol,        kPagesProtocol,
                                             kAppliedMasterProtocol, kMasterOverrideProtocol, kLinkProtocol,
                                             kLinkResourceProtocol,  kCrossReferenceProtocol, kSwatchProtocol,
                                             kDocumentSetupProtocol, kInkSettingsProtocol,    kInkListProtocol,
                                             kBlendSpaceProtocol,    kConditionsProtocol};
  static constexpr VXIID kChangedItems[] = {
      kItemPropertiesProtocol,     kFrameTextProtocol,       kPlacedContentProtocol, kItemArrivedProtocol,
      kItemLeavingProtocol,        kItemTransformProtocol,   kItemHierarchyProtocol, kItemAttributesProtocol,
      kItemOutsideCommandProtocol, kInteractiveItemProtocol, kItemVisibilityProtocol};
  const auto is_one_of = [protocol](const auto& protocols) {
    return std::ranges::find(protocols, protocol) != std::end(protocols);
  };
  if (is_one_of(kWholeDocument)) {
    InvalidateAllContent(IsPreflightOnForDocument(), true);
  } else if (protocol == kFontsProtocol) {
    if (change == kInstalledFontsChange) InvalidateAllContent(IsPreflightOnForDocument(), true);
  } else if (protocol == kColorSettingsProtocol) {
    const auto color = QuerySession<IColorSettingsState>();
    if (color && (color->ChangedAspects() & (IColorSettingsState::kProfiles | IColorSettingsState::kPolicies))) {
      InvalidateAllContent(IsPreflightOnForDocument(), true);
    }
  } else if (is_one_of(kChangedItems)) {
    InvalidateChangedItems(subject, protocol, changed_by);
  } else if (protocol == kMasterSpreadsProtocol || protocol == kDocumentDefinitionsProtocol) {
    InvalidateAllContent(IsPreflightOnForDocument(), true);
    InvalidateContentObjectOfType(kOTStoryList);
  } else if (protocol == kStoriesProtocol) {
    InvalidateContentObjectOfType(kOTStoryList);
  } else if (protocol == kTrackedChangesProtocol) {
    InvalidateContentObject(Utils()->MakeTrackedChangeID(QueryRoot<IHostDocument>(database_)),
                            IsPreflightOnForDocument(), true);
  }
}

void PreflightContentObserver::InvalidateChangedItems(ISubject* subject, VXIID protocol, void* changed_by) {
  std::set<UID> spreads;
  const auto add_spread_of = [&](const InterfacePtr<IItemTree>& tree) {
    if (tree) spreads.insert(tree->HoldingSpread());
  };
  if (protocol == kItemOutsideCommandProtocol) {
    add_spread_of(Query<IItemTree>(database_, *static_cast<const UID*>(changed_by)));
  } else if (protocol != kItemPropertiesProtocol && changed_by) {
    const UIDList& items = static_cast<ICommand*>(changed_by)->GetItemListReference();
    for (const UID uid : items) {
      if (database_->Holds(uid)) add_spread_of(Query<IItemTree>(database_, uid));
    }
  } else {
    // An item without a UID of its own concerns its spread only when the host says that it lies on one.
    const auto tree = Query<IItemTree>(subject);
    const auto kinds = UtilsBoss::QueryUtils<IItemKinds>();
    if (tree && (tree->OwnUID() != kInvalidUID || (kinds && kinds->IsTransientOnSpread(*tree)))) add_spread_of(tree);
  }
  const bool on = IsPreflightOnForDocument();
  for (const UID spread : spreads) {
    if (Query<IMasterMarker>(database_, spread)) {
      InvalidateAllContent(on, true);
      return;
    }
  }
  for (const UID uid : spreads) {
    if (const auto spread = Query<IPageSpread>(database_, uid))
      InvalidateContentObject(Utils()->MakeSpreadID(spread), on, true);
  }
}

const Implementation<PreflightContentObserver> kObserverFactory{kPreflightContentObserverImpl};

const ClassTable kContentObserverClasses{
    {kDocumentClass, {Binding(kPreflightContentObserverIID, kPreflightContentObserverImpl)}},
};

}  // namespace
