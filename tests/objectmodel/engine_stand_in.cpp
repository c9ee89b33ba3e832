// The few answers of the engine that the native object model asks for, until the engine itself is part of the
// plug-in: the document registry, the object model's QueryObject, the page names of the utilities and the objects that
// stand for one preflight object. Each answers as the engine's own will.
#include "engine_stand_in.h"
#include "api/book.h"
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/options.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"

namespace test {
namespace {

// Numbers databases from 1 in the order in which they are first asked about, with 0 for none. An
// entry is never removed, so a number keeps its meaning for the life of the registry, and only the
// lookup back to a database depends on whether its document is still open.
class DocumentRegistry final : public CVXUnknown<IPreflightManager> {
 public:
  using CVXUnknown::CVXUnknown;

  uint32_t GetDocumentIDOfObject(AnyInterface object) override { return GetDocumentID(::GetDataBase(object)); }
  // Searches the list by address and appends on a miss. The first database gets 1 and the second
  // 2, and asking about the first again gives 1, so a call may add an entry but never renumbers
  // one.
  uint32_t GetDocumentID(IDataBase* database) override {
    if (!database) return 0;
    for (size_t index = 0; index < databases_.size(); ++index) {
      if (databases_[index] == database) return static_cast<uint32_t>(index + 1);
    }
    databases_.push_back(database);
    return static_cast<uint32_t>(databases_.size());
  }
  // With two entries, 1 and 2 pass the range check, while 0 and 3 give null. A number in range
  // still gives null once its document has closed.
  IDataBase* GetDataBase(uint32_t number, bool /*flag*/) const override {
    if (number == 0 || number > databases_.size()) return nullptr;
    // The stored pointer may belong to a document that has closed since, so it is only compared
    // with the databases of the open documents, never dereferenced, before it is returned.
    IDataBase* database = databases_[number - 1];
    // Only while the document is open.
    const auto documents = QueryApplication<IHostApplication>()->QueryOpenDocuments();
    for (int32_t index = 0; index < documents->Count(); ++index) {
      if (::GetDataBase(documents->At(index)) == database) return database;
    }
    return nullptr;
  }
  // The entry stays in the list: removing it would shift the index of each later database and so
  // change numbers already handed out.
  void DocumentClosing(const IHostDocument& /*document*/) override {}

  // From here on the members do nothing or give a fixed empty answer, except QueryDocument.
  void Startup() override {}
  void Shutdown() override {}
  InterfacePtr<IPreflightProfileManager> QueryProfileManager(const IHostDocument*) const override { return nullptr; }
  InterfacePtr<IPreflightProfileManager> QueryProfileManagerOfDataBase(IDataBase*) const override { return nullptr; }
  InterfacePtr<IPreflightObjectModel> QueryObjectModel() const override { return nullptr; }
  InterfacePtr<IPreflightProcessManager> QueryProcessManager() const override { return nullptr; }
  InterfacePtr<IPreflightRuleManager> QueryRuleManager() const override { return nullptr; }
  // Goes through GetDataBase, so 0, an unknown number or that of a closed document reaches
  // QueryRoot as a null database.
  InterfacePtr<IHostDocument> QueryDocument(uint32_t number, bool flag) const override {
    return QueryRoot<IHostDocument>(GetDataBase(number, flag));
  }
  TRFile GetDocumentFile(uint32_t) const override { return {}; }
  void SetDocumentSetUpState(DocumentSetUpState) override {}
  DocumentSetUpState GetDocumentSetUpState() const override { return DocumentSetUpState::kNone; }
  void DocumentOpened(const IHostDocument&) override {}
  void DocumentChanged(const IHostDocument&) override {}
  void DocumentAdded(const IHostDocument&) override {}
  void DocumentFileChanged(const IHostDocument&) override {}
  void UpdateDocumentFile(const IHostDocument&) override {}
  void BookClosed(AnyInterface) override {}
  void HandleSettingsChange(const IPreflightSettingsChangeInfo&) override {}

 private:
  // The position plus one is the document number, so entries may only be appended. These are plain
  // pointers, which do not keep the databases alive.
  std::vector<IDataBase*> databases_;
};

// Answers for managers, reach and page names by asking the session, the utilities and the
// document's page sequence, and keeps no state of its own. The remaining members refuse or return
// nothing.
class UtilsStandIn final : public CVXUnknown<IPreflightUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  // The table at the end binds DocumentRegistry to the session class for this interface.
  InterfacePtr<IPreflightManager> QueryPreflightManager() override { return QuerySession<IPreflightManager>(); }
  // Asks the session directly, since DocumentRegistry::QueryObjectModel returns null.
  InterfacePtr<IPreflightObjectModel> QueryObjectModel() override { return QuerySession<IPreflightObjectModel>(); }
  // True only if the reach test is there and answers 0. Without a reach test each object counts as
  // excluded.
  bool IsNotExcludedByHost(const UIDRef& object) override {
    const auto reach = UtilsBoss::QueryUtils<IItemReachTest>();
    return reach && reach->IsOutOfReach(object.GetDataBase(), object.GetUID()) == 0;
  }
  // The page sequence belongs to the document, so it is taken from the root of the page's database
  // and asked by the page's UID. Without one the name stays empty.
  VXString GetPageName(AnyInterface page) override {
    const auto pages = QueryRoot<IPageSequence>(::GetDataBase(page));
    VXString name;
    if (pages) pages->NameOf(UIDOf(page), name, IPageSequence::Numbering::kDisplayed);
    return name;
  }
  // Gathers the UIDs of the spread's pages in spread order and leaves the wording of the range to
  // the page sequence. The result is empty if the document has no page sequence or the object is
  // not a page spread.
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

  // From here on queries and creators return null, changes report kFailure and the void members do
  // nothing, so a caller must cope with a missing profile, process or options object.
  InterfacePtr<IPreflightRuleManager> QueryRuleManager() override { return nullptr; }
  InterfacePtr<IPreflightProcessManager> QueryProcessManager() override { return nullptr; }
  InterfacePtr<IPreflightProfileManager> QueryProfileManager(const IHostDocument*) override { return nullptr; }
  InterfacePtr<IPreflightProfileManager> QueryProfileManagerOfDataBase(IDataBase*) override { return nullptr; }
  InterfacePtr<ISubject> QuerySessionSubject() override { return nullptr; }
  InterfacePtr<ISubject> QueryProfilesSubject(IDataBase*) override { return nullptr; }
  InterfacePtr<IPreflightOptions> QueryOptions(IDataBase*) override { return nullptr; }
  InterfacePtr<IPreflightProcess> QueryDocumentProcess(IDataBase*) override { return nullptr; }
  void ApplyDocumentOptions(IDataBase*, const IPreflightOptions*) override {}
  InterfacePtr<IPreflightProfile> QueryFirstProfile(IDataBase*) override { return nullptr; }
  InterfacePtr<IPreflightProfile> QueryWorkingProfile() override { return nullptr; }
  InterfacePtr<IPreflightProfile> QueryDefaultProfile() override { return nullptr; }
  void BeginShapeMarker(AnyInterface, const UID&, const uint32_t&) override {}
  void EndShapeMarker(AnyInterface) override {}
  // The UID behind the last parameter is left unwritten, so a caller must look at the error code
  // before reading it.
  ErrorCode CreateProfile(IDataBase*, const VXString&, const VXString&, bool, UID*) override { return kFailure; }
  ErrorCode UpdateProfile(const UIDRef&, const IPreflightProfile*) override { return kFailure; }
  ErrorCode SetProfileNameAndDescription(const UIDRef&, bool, const VXString&, bool, const VXString&) override {
    return kFailure;
  }
  InterfacePtr<IPreflightBookOptions> QueryBookOptions(IDataBase*) override { return nullptr; }
  InterfacePtr<IPreflightBookOptions> QueryBookOptionsOfRef(IDataBase*) override { return nullptr; }
  InterfacePtr<IPreflightBookOptions> CreateBookOptions(const IPreflightBookOptions*) override { return nullptr; }
  ErrorCode SetBookOptions(IDataBase*, const IPreflightBookOptions*) override { return kFailure; }
  ErrorCode ApplyBookOptions(IDataBase*, const IPreflightBookOptions*) override { return kFailure; }
  InterfacePtr<IPreflightOptions> QueryDataBaseOptions(IDataBase*) override { return nullptr; }
  InterfacePtr<IPreflightOptions> CreateOptionsCopy(const IPreflightOptions*) override { return nullptr; }
  ErrorCode SetDocumentOptions(IDataBase*, const IPreflightOptions*) override { return kFailure; }
  ErrorCode SetOptions(IDataBase*, const IPreflightOptions*) override { return kFailure; }
};

// Keeps five settings in memory: layer scope, pasteboard, nonprinting, page scope and page range.
// The others accept a value, drop it and read back as constants.
class ScratchOptions final : public CVXUnknown<IPreflightOptions> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetLayerScope(LayerScope scope) override { layers_ = scope; }
  LayerScope GetLayerScope() const override { return layers_; }
  void SetIncludePasteboard(bool include) override { pasteboard_ = include; }
  bool GetIncludePasteboard() const override { return pasteboard_; }
  void SetIncludeNonPrinting(bool include) override { nonprinting_ = include; }
  bool GetIncludeNonPrinting() const override { return nonprinting_; }
  void SetPageScope(PageScope scope) override { pages_ = scope; }
  PageScope GetPageScope() const override { return pages_; }
  // Stores the text alone, unchecked. The page scope stays as it was, so a test that wants a range
  // sets both.
  void SetPageRange(const VXString& range) override { range_ = range; }
  VXString GetPageRange() const override { return range_; }

  // The setters from here to CopyFrom keep nothing: after SetPreflightOff(true), IsPreflightOff
  // still returns false.
  void SetPreflightOff(bool) override {}
  bool IsPreflightOff() const override { return false; }
  void SetProfileSource(ProfileChoice) override {}
  ProfileChoice GetProfileSource() const override { return ProfileChoice::kWorkingProfile; }
  void SetWorkingProfileName(const VXString&) override {}
  VXString GetWorkingProfileName() const override { return {}; }
  void SetWorkingProfileEmbedded(bool) override {}
  bool IsWorkingProfileEmbedded() const override { return false; }
  void SetEmbedWorkingProfile(bool) override {}
  bool GetEmbedWorkingProfile() const override { return false; }
  // Reads the source through its interface, so any implementation of the options will do, but it
  // must not be null. The five stored settings are carried over and nothing else.
  void CopyFrom(const IPreflightOptions* source) override {
    SetLayerScope(source->GetLayerScope());
    SetIncludePasteboard(source->GetIncludePasteboard());
    SetIncludeNonPrinting(source->GetIncludeNonPrinting());
    SetPageScope(source->GetPageScope());
    SetPageRange(source->GetPageRange());
  }

 private:
  // A new object covers all layers and all pages, without the pasteboard or nonprinting objects,
  // until a test narrows or widens it.
  LayerScope layers_ = LayerScope::kAllLayers;
  bool pasteboard_ = false;
  bool nonprinting_ = false;
  PageScope pages_ = PageScope::kAllPages;
  VXString range_;
};

// A profile in memory with one rule, which visits the types that the test names and finds nothing.
class VisitingProfile final : public CVXUnknown<IPreflightProfile> {
 public:
  using CVXUnknown::CVXUnknown;

  // The name is fixed, as SetName and CopyFrom change nothing.
  VXString GetName() const override { return VXString::FromUtf8("Visiting"); }
  void SetName(const VXString&) override {}
  VXString GetDescription() const override { return {}; }
  void SetDescription(const VXString&) override {}
  void CopyFrom(const IPreflightProfile*) override {}
};

// The rule list of the profile above, bound to the same class, so that the two are interfaces of
// one object. It holds one rule, which no call can remove or add to.
class VisitingProfileRules final : public CVXUnknown<IPreflightProfileRules> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t GetRuleCount() const override { return 1; }
  // The rule is created at the first request and kept, so later calls return the same object. That
  // matters because VisitingRule::IsEqual compares addresses. An index other than 0 gives null.
  InterfacePtr<IPreflightRuleInfo> QueryNthRule(int32_t index) const override {
    if (index != 0) return nullptr;
    if (!rule_) rule_ = CreateObject<IPreflightRuleInfo>(kVisitingRuleClass);
    return rule_;
  }
  // Whatever ID is asked for, the answer is the one rule, and the two index lookups below likewise
  // give 0 without looking at their argument.
  InterfacePtr<IPreflightRuleInfo> QueryRuleByID(const WideString&) const override { return QueryNthRule(0); }
  int32_t GetRuleIndex(const IPreflightRuleInfo*) const override { return 0; }
  int32_t GetRuleIndexByID(const WideString&) const override { return 0; }
  // Changes are ignored, which keeps GetRuleCount at 1 and the cached rule valid.
  void AddRule(IPreflightRuleInfo*) override {}
  void RemoveRule(int32_t, bool) override {}
  void RemoveAllRules(bool) override {}
  void CopyRulesFrom(const IPreflightProfileRules*) override {}
  bool IsEqual(const IPreflightProfileRules* other) const override { return other == this; }
  void UpdateAllRulesData() override {}

 private:
  // Mutable because the const QueryNthRule fills it on first use.
  mutable InterfacePtr<IPreflightRuleInfo> rule_;
};

// Describes the single rule with constants: its ID and state stay the same whatever is set. The
// visitor that does the rule's work is bound to the same class in the table below.
class VisitingRule final : public CVXUnknown<IPreflightRuleInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetOwnerProfile(IPreflightProfile*) override {}
  // Null even after SetOwnerProfile, which does not keep its argument.
  InterfacePtr<IPreflightProfile> QueryOwnerProfile() const override { return nullptr; }
  void SetRuleID(const WideString&) override {}
  WideString GetRuleID() const override { return WideString("TEST_Visiting"); }
  void SetRuleState(RuleState) override {}
  RuleState GetRuleState() const override { return RuleState::kError; }
  void SetFlag(bool) override {}
  bool GetFlag() const override { return false; }
  void SetDescription(const VXString&) override {}
  VXString GetDescription() const override { return {}; }
  void SetRuleSetName(const VXString&) override {}
  VXString GetRuleSetName() const override { return {}; }
  void CopyFrom(const IPreflightRuleInfo*) override {}
  bool IsEqual(const IPreflightRuleInfo* other) const override { return other == this; }
};

// Supplies the types to visit and records nothing about the objects it is shown, so a run over it
// exercises the traversal without yielding results.
class VisitingRuleVisitor final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  // Reads visited_types at each call, so a test must fill it before the rule is asked for its
  // types.
  N4Vector<ObjectTypeID> GetInterestClasses() const override { return visited_types; }
  void Visit(IPreflightVisitInfo&) override {}
  void AggregateResults(IPreflightProcess&, const N4Vector<uint32_t>&, IPreflightAggregatedResults&,
                        uint32_t) override {}
  void UpdateRuleData() override {}
  ErrorCode ValidateRuleData(const VXString&, const ScriptData&) const override { return kSuccess; }
};

// Ties each class ID to the implementations that answer for it. Two entries in one row become
// interfaces of one object, which is how a profile leads to its rules and a rule to its visitor.
// ScratchOptions appears in two rows, so a process object can also be asked for options of its
// own.
const ClassTable kStandInClasses{
    {kSessionClass, {host::Bind<DocumentRegistry>()}},
    {kUtilsClass, {host::Bind<UtilsStandIn>()}},
    {kVisitingProfileClass, {host::Bind<VisitingProfile>(), host::Bind<VisitingProfileRules>()}},
    {kVisitingRuleClass, {host::Bind<VisitingRule>(), host::Bind<VisitingRuleVisitor>()}},
    {kScratchOptionsClass, {host::Bind<ScratchOptions>()}},
    {kPreflightProcessClass, {host::Bind<ScratchOptions>()}},
};

}  // namespace

// Finds the native object model among the registered providers by what it does: the first one that
// names the type kOTDocument "OTDocument" is taken. The result is null if none does, and the
// expansion driver uses it unchecked, so the provider must be registered before a test expands
// anything.
InterfacePtr<IPreflightObjectModelService> NativeService() {
  for (const auto& service : QueryProviders<IPreflightObjectModelService>(kPreflightObjectModelService)) {
    if (service->GetTypeName(kOTDocument) == WideString("OTDocument")) return service;
  }
  return nullptr;
}

}  // namespace test
