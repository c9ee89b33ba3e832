// The three steps of a run: collect the rules and the types they need, expand the queued objects into their children,
// and let the rules visit the queued objects.
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/results.h"
#include "engine/engine_clock.h"
#include "engine/preflight_process.h"
#include "host/api/class_table.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace {

// Carries out a run in steps that can stop at any node and go on later, because the remaining work
// lies in the database as links from queue nodes. InitialiseStep must come first: it fills the
// type sets by which the expansion helper decides whether a child gets a node and which queues it
// joins. ExpandStep empties the pending queue and then serves postponed expansions, with the
// helper feeding new nodes back into the queues. VisitStep shows each queued object to the rules
// for its type and stores their records as result nodes. A step ends early when its timer has run
// out or a stop is requested; a null timer never runs out.
bool TimeIsUp(const IdleTimer* timer) { return timer && timer->GetMillisecondsLeft() == 0; }

// The visited object, asked of the object model once for all the rules that visit the node, so that what the object
// learns of itself on the way (its paints, its glyphs) is learnt once.
class VisitedObject {
 public:
  // The step's object model, found once for all the objects it visits.
  VisitedObject(const PreflightObjectID& id, const InterfacePtr<IPreflightObjectModel>& model)
      : id_(id), model_(model) {}

  const PreflightObjectID& ID() const { return id_; }
  InterfacePtr<IPreflightObject> Query() {
    // Only a found object is kept. After a failed query the next rule that asks tries again.
    if (!object_ && model_) object_ = model_->QueryObject(id_);
    return object_;
  }

 private:
  // Both references point to locals of VisitStep, so this object must not outlive the visit of one
  // node.
  const PreflightObjectID& id_;
  const InterfacePtr<IPreflightObjectModel>& model_;
  InterfacePtr<IPreflightObject> object_;
};

// Made anew for each rule on a node, so that the records of one rule never mix with those of
// another, while the VisitedObject behind it is shared by them all.
class PreflightVisitInfo final : public IPreflightVisitInfo {
 public:
  PreflightVisitInfo(VisitedObject& object, ProcessNode node, const InterfacePtr<IPreflightOptions>& options)
      : object_(object), node_(node), options_(options) {}

  InterfacePtr<IPreflightOptions> QueryOptions() const override { return options_; }
  const PreflightObjectID& GetObjectID() const override { return object_.ID(); }
  InterfacePtr<IPreflightObject> QueryObject() override { return object_.Query(); }
  // Stamps the record with the visited object and its node, so a rule has only its own findings to
  // fill in. Returns null when no record can be created.
  InterfacePtr<IPreflightResultRecord> NewResultRecord() override {
    auto record = CreateObject<IPreflightResultRecord>(kPreflightResultRecordClass);
    if (!record) return nullptr;
    record->SetObjectID(object_.ID());
    record->SetObjectNode(node_);
    // The table is made with the first record; a rule that finds nothing costs no table, and
    // Records() then returns null.
    if (!records_) records_ = CreateObject<IPreflightResultRecordTable>(kPreflightResultRecordTableClass);
    if (records_) records_->Add(record.get());
    return record;
  }

  const IPreflightResultRecordTable* Records() const { return records_.get(); }

 private:
  VisitedObject& object_;
  ProcessNode node_;
  const InterfacePtr<IPreflightOptions>& options_;
  InterfacePtr<IPreflightResultRecordTable> records_;
};

// A rule that visits nothing.
class TestingHelperRule final : public CVXUnknown<IPreflightRuleVisitor> {
 public:
  using CVXUnknown::CVXUnknown;

  // With no types named, InitialiseStep enters this rule in no list, so VisitStep never calls its
  // Visit.
  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {}; }
  void Visit(IPreflightVisitInfo&) override {}
  void AggregateResults(IPreflightProcess&, const N4Vector<uint32_t>&, IPreflightAggregatedResults&,
                        uint32_t) override {}
  void UpdateRuleData() override {}
  ErrorCode ValidateRuleData(const VXString&, const ScriptData&) const override { return kSuccess; }
};

const Implementation<TestingHelperRule> kTestingHelperRuleFactory{kTestingHelperRuleImpl};

}  // namespace

// The step's view of the node being expanded, through which the services add its children.
class PreflightExpansionHelper final : public IPreflightExpansionHelper {
 public:
  // One helper serves a whole step and is moved from node to node; MoveTo has to come before each
  // expansion.
  PreflightExpansionHelper(PreflightProcess& process, bool forced)
      : process_(process), database_(process.database_), forced_(forced) {}

  void MoveTo(ProcessNode node) {
    current_ = node;
    // Cleared before the read, so that nothing of the previous node's identifier can remain.
    current_id_ = {};
    database_.ReadObjectID(node, current_id_);
    object_.reset();
    object_fetched_ = false;
  }

  InterfacePtr<IPreflightProcess> QueryProcess() const override { return InterfacePtr<IPreflightProcess>(&process_); }
  InterfacePtr<IPreflightOptions> QueryOptions() const override { return process_.QueryOptions(); }
  const PreflightObjectID& GetObjectID() const override { return current_id_; }
  IPreflightObject* GetObject() override {
    // The flag is set before the lookup, so a failed one is not repeated for this node. MoveTo
    // clears it for the next.
    if (!object_fetched_) {
      object_fetched_ = true;
      if (const auto model = QuerySession<IPreflightObjectModel>()) object_ = model->QueryObject(current_id_);
    }
    return object_.get();
  }
  // Looked up once in the helper's life, by the document number of the node current at the first
  // call. MoveTo does not reset it, so the nodes of one step have to belong to one document.
  IDataBase* GetDataBase() override {
    if (!database_fetched_) {
      database_fetched_ = true;
      if (const auto manager = QuerySession<IPreflightManager>()) {
        document_ = manager->GetDataBase(current_id_.DocumentNumber());
      }
    }
    return document_;
  }
  bool IsTypeRelevant(const ObjectTypeID& type) const override { return process_.relevant_types_.contains(type); }
  bool IsObjectInTree(const PreflightObjectID& id) const override { return database_.FindObjectNode(id) != 0; }

  // Returns a set of flags. A new child of a type that is both expanded and visited gives
  // kNewNode, kQueuedForExpansion, kQueuedForVisit and kLinked; one already owned by the current
  // node gives kAlreadyLinked. With without_owner the node is made and queued, but gets no owning
  // link here.
  uint32_t AddChildObject(const PreflightObjectID& id, bool without_owner) override {
    uint32_t result = 0;
    const ProcessNode node = AddNode(id, result);
    if (!node || without_owner) return result;
    // A node just made has no parents but the queues.
    if ((result & ExpansionResult::kNewNode) != 0) {
      return database_.AddDatabaseLink(current_, node, ProcessLinkKind::kOwning) ? result | ExpansionResult::kLinked
                                                                                 : result;
    }
    const bool linked = database_.IsLinked(current_, node, ProcessLinkKind::kOwning);
    // The fallback goes only once the owning link is there, so that the node is never left without an owner.
    if (!linked && !database_.AddDatabaseLink(current_, node, ProcessLinkKind::kOwning)) return result;
    const uint32_t fallback = RemoveFallbackLink(node) ? ExpansionResult::kFallbackReplaced : 0;
    return result | (linked ? ExpansionResult::kAlreadyLinked : ExpansionResult::kLinked) | fallback;
  }

  // Links only a node that has neither an owner nor a fallback yet. A node thus gets at most one
  // fallback link here, which is why RemoveFallbackLink looks no further than the first.
  uint32_t AddFallbackChildObject(const PreflightObjectID& id) override {
    uint32_t result = 0;
    const ProcessNode node = AddNode(id, result);
    if (!node || database_.GetFirstParentLink(node, ProcessLinkKind::kOwning) ||
        database_.GetFirstParentLink(node, ProcessLinkKind::kFallback)) {
      return result;
    }
    return database_.AddDatabaseLink(current_, node, ProcessLinkKind::kFallback) ? result | ExpansionResult::kLinked
                                                                                 : result;
  }

  void PostponeExpansion(AnyInterface service, uint32_t milliseconds) override {
    // In a forced step the node counts as expanded: retrying there could loop for ever.
    if (forced_ || !CurrentAlive()) return;
    const ProcessNode deferred =
        database_.AddDeferredExpansion(GetClass(service), GetCurrentSeconds() + milliseconds / 1000.0);
    if (!deferred) return;
    database_.AddDatabaseLink(process_.deferred_queue_, deferred, ProcessLinkKind::kOwning);
    // ExpandStep finds the waiting node through this link. If the node is discarded meanwhile, the
    // deferred entry is left without a child and is dropped there as stale.
    database_.AddDatabaseLink(deferred, current_, ProcessLinkKind::kQueue);
  }

  // The two answers are independent: the node may be gone though no stop was requested, so a
  // service has to look at both.
  bool IsCancelled(bool& node_still_exists) const override {
    node_still_exists = CurrentAlive();
    return process_.stop_requested_;
  }

 private:
  // An invalidation during the expansion may have discarded the node, whose index the next new node would take.
  bool CurrentAlive() const { return database_.GetDatabaseNodeKind(current_) == DatabaseNodeKind::kObject; }

  // The node of the identifier, made and queued when new; 0 when none may be linked.
  ProcessNode AddNode(const PreflightObjectID& id, uint32_t& result) {
    // Tested before anything is created, so that types no rule depends on never take up a node.
    if (!process_.relevant_types_.contains(id.ObjectType())) {
      result = ExpansionResult::kNotRelevant;
      return 0;
    }
    if (!CurrentAlive()) {
      result = ExpansionResult::kNotCreated;
      return 0;
    }
    // One lookup: a node that was there leaves the count as it was.
    const uint32_t nodes = database_.GetNodeCount();
    const ProcessNode node = database_.FindOrCreateObjectNode(id);
    // With 41 nodes before and 41 after, the node was already there: it is returned with no flags
    // and is not queued again. With 42 it is new and goes on to the queues.
    if (node && database_.GetNodeCount() == nodes) return node;
    if (!node) {
      result = ExpansionResult::kNotCreated;
      return 0;
    }
    result = ExpansionResult::kNewNode;
    // Each flag is set only if the link was really made. A type that is relevant merely as an
    // ancestor may be in neither set; its node then joins no queue and just holds the tree
    // together.
    if (process_.expand_types_.contains(id.ObjectType()) &&
        database_.AddDatabaseLink(process_.pending_queue_, node, ProcessLinkKind::kQueue)) {
      result |= ExpansionResult::kQueuedForExpansion;
    }
    if (process_.visit_types_.contains(id.ObjectType()) &&
        database_.AddDatabaseLink(process_.visit_queue_, node, ProcessLinkKind::kQueue)) {
      result |= ExpansionResult::kQueuedForVisit;
    }
    return node;
  }

  bool RemoveFallbackLink(ProcessNode node) {
    const ProcessLink fallback = database_.GetFirstParentLink(node, ProcessLinkKind::kFallback);
    if (fallback) database_.RemoveDatabaseLink(fallback, false);
    return fallback != 0;
  }

  PreflightProcess& process_;
  ProcessDatabase& database_;
  bool forced_;
  ProcessNode current_ = 0;
  PreflightObjectID current_id_;
  InterfacePtr<IPreflightObject> object_;
  bool object_fetched_ = false;
  IDataBase* document_ = nullptr;
  bool database_fetched_ = false;
};

// Runs once until rules_initialised_ is cleared. Without a profile or a target the sets stay
// empty, and AddNode then turns down every type as not relevant.
void PreflightProcess::InitialiseStep() {
  if (rules_initialised_) return;
  rules_initialised_ = true;
  expand_types_.clear();
  relevant_types_.clear();
  visit_types_.clear();
  rules_by_type_.clear();
  if (!profile_ || target_.IsNil()) return;

  if (const auto rules = Query<IPreflightProfileRules>(profile_)) {
    std::map<ObjectTypeID, RuleList> collected;
    for (int32_t i = 0, count = rules->GetRuleCount(); i < count; ++i) {
      const auto rule = rules->QueryNthRule(i);
      if (!rule || rule->GetRuleState() == RuleState::kDisabled) continue;
      const auto visitor = Query<IPreflightRuleVisitor>(rule);
      if (!visitor) continue;
      // A visitor is entered under each type it names. Rules that share a type stand in profile
      // order, and VisitStep calls them in that order.
      for (const ObjectTypeID type : visitor->GetInterestClasses()) collected[type].push_back(visitor);
    }
    for (auto& [type, visitors] : collected) {
      // Kept behind a shared pointer so that VisitStep can hold on to a list while the table is
      // emptied.
      rules_by_type_.emplace(type, std::make_shared<const RuleList>(std::move(visitors)));
    }
  }
  N4Vector<ObjectTypeID> visited;
  for (const auto& [type, visitors] : rules_by_type_) visited.push_back(type);
  N4Vector<ObjectTypeID> ancestors;
  N4Vector<ObjectTypeID> expansion_ancestors;
  // Without a model both lists stay empty: the named types can still be visited, but nothing is
  // expanded.
  if (const auto model = QuerySession<IPreflightObjectModel>()) {
    model->GetAncestorTypesOfList(visited, ancestors);
    model->GetExpansionAncestorTypesOfList(visited, expansion_ancestors);
  }
  visit_types_.insert(visited.begin(), visited.end());
  // Relevant is the union of all three lists. If the rules name A, its ancestor is B and its
  // expansion ancestors are B and C, then A is visited, B and C are expanded, and A, B and C may
  // have nodes.
  relevant_types_.insert(visited.begin(), visited.end());
  relevant_types_.insert(ancestors.begin(), ancestors.end());
  relevant_types_.insert(expansion_ancestors.begin(), expansion_ancestors.end());
  expand_types_.insert(expansion_ancestors.begin(), expansion_ancestors.end());
}

// Pending nodes go first; a postponed expansion is looked at only when none is left, and the loop
// then returns to the pending queue, which that expansion may have filled. Returns true while
// either queue holds something, including postponed work that is not due yet.
bool PreflightProcess::ExpandStep(const IdleTimer* timer, bool forced) {
  // Without a timer there is no later step to wait for, so postponed work is done at once,
  // whatever its due time.
  forced = forced || !timer;
  PreflightExpansionHelper helper(*this, forced);
  const auto model = QuerySession<IPreflightObjectModel>();
  while (!stop_requested_ && !TimeIsUp(timer)) {
    if (const ProcessLink link = database_.GetFirstChildLink(pending_queue_)) {
      const ProcessNode node = database_.GetLinkChild(link);
      // Taken off before the expansion, so that a queue link added for the node meanwhile is not
      // removed along with it.
      database_.RemoveDatabaseLink(link, true);
      // A node that nothing owns any more went with its queue link.
      if (database_.GetDatabaseNodeKind(node) != DatabaseNodeKind::kObject) continue;
      helper.MoveTo(node);
      if (model) model->ExpandNode(helper);
      continue;
    }

    const double now = GetCurrentSeconds();
    N4Vector<ProcessLink> stale;
    ProcessLink chosen = 0;
    double earliest = 0.0;
    for (ProcessLink link = database_.GetFirstChildLink(deferred_queue_); link;
         link = database_.GetNextChildLink(link)) {
      const ProcessNode deferred = database_.GetLinkChild(link);
      if (!database_.GetFirstChildLink(deferred)) {
        // Only noted here and removed after the loop, because the walk still needs this link to
        // reach the next one.
        stale.push_back(link);
        continue;
      }
      ClassID service_class;
      double due = 0.0;
      database_.ReadDeferredExpansion(deferred, service_class, due);
      // Picks the earliest due time; on a tie the first in the queue wins. At 10.6, with entries
      // due at 10.2, 10.5 and 11.0, it takes 10.2. A forced step ignores the clock but keeps the
      // same order.
      if ((forced || due < now) && (!chosen || due < earliest)) {
        chosen = link;
        earliest = due;
      }
    }
    for (const ProcessLink link : stale) database_.RemoveDatabaseLink(link, true);
    // Nothing is due, so the step ends instead of spinning until something is; the return value
    // tells the caller that work remains.
    if (!chosen) break;

    const ProcessNode deferred = database_.GetLinkChild(chosen);
    const ProcessNode node = database_.GetLinkChild(database_.GetFirstChildLink(deferred));
    ClassID service_class;
    double due = 0.0;
    // Service and node are read before the link is removed, since the deferred entry may go with
    // its link.
    database_.ReadDeferredExpansion(deferred, service_class, due);
    database_.RemoveDatabaseLink(chosen, true);
    const auto directory = QuerySession<IProviderDirectory>();
    // Only the service that asked for the delay is called again, not the whole model. If it can no
    // longer be found, the postponed expansion is dropped.
    const auto offer = directory ? directory->QueryByClass(kPreflightObjectModelService, service_class) : nullptr;
    if (const auto service = Query<IPreflightObjectModelService>(offer)) {
      helper.MoveTo(node);
      service->ExpandNode(helper);
    }
  }
  return database_.GetFirstChildLink(pending_queue_) || database_.GetFirstChildLink(deferred_queue_);
}

// A node can hang on several queues by links of the same kind, so the parent has to be compared.
// Returns 0 when the node is not waiting for a visit.
ProcessLink PreflightProcess::QueueLink(ProcessNode node) const {
  for (ProcessLink link = database_.GetFirstParentLink(node, ProcessLinkKind::kQueue); link;
       link = database_.GetNextParentLink(link, ProcessLinkKind::kQueue)) {
    if (database_.GetLinkParent(link) == visit_queue_) return link;
  }
  return 0;
}

// Returns false only when the visit queue is empty, and true when the step was cut short. Time and
// stop requests are checked between nodes, not between the rules of one node.
bool PreflightProcess::VisitStep(const IdleTimer* timer) {
  const auto options = QueryOptions();
  const auto model = QuerySession<IPreflightObjectModel>();
  while (true) {
    if (TimeIsUp(timer) || stop_requested_) return true;
    // The link stays in the queue during the visit. A step interrupted halfway leaves the node
    // queued, and the test after each visit needs the link for comparison.
    const ProcessLink link = database_.GetFirstChildLink(visit_queue_);
    if (!link) return false;
    const ProcessNode node = database_.GetLinkChild(link);
    PreflightObjectID id;
    database_.ReadObjectID(node, id);
    const auto visitors = rules_by_type_.find(id.ObjectType());
    if (visitors != rules_by_type_.end()) {
      // Held: a visit may cause a restart, which empties the table.
      const std::shared_ptr<const RuleList> rules = visitors->second;
      VisitedObject object(id, model);
      for (const auto& visitor : *rules) {
        PreflightVisitInfo visit(object, node, options);
        // The counter spares the database lookups in the usual case. If it went from 4 to 5 but
        // the node still exists, is not pending and has the same visit link, the change lay
        // elsewhere and the records are still stored.
        const uint32_t interruptions = interruptions_;
        visitor->Visit(visit);
        // A visit that invalidated its own object leaves nothing to store it under, and the queues to the next step.
        if (interruptions != interruptions_ &&
            (database_.GetDatabaseNodeKind(node) != DatabaseNodeKind::kObject ||
             database_.IsLinked(pending_queue_, node, ProcessLinkKind::kQueue) || QueueLink(node) != link)) {
          return true;
        }
        const IPreflightResultRecordTable* records = visit.Records();
        if (!records || records->GetCount() == 0) continue;
        const auto rule = Query<IPreflightRuleInfo>(visitor);
        // A visitor that offers no rule information has its result stored under an empty rule
        // identifier.
        const ProcessNode result = database_.AddResultNode(rule ? rule->GetRuleID() : WideString(), records);
        if (!result) continue;
        // Two links with different tasks: the owning one ties the result to the object it was
        // found on, the queue link gathers it under the results root. GetResultsText relies on the
        // difference to name the object.
        database_.AddDatabaseLink(node, result, ProcessLinkKind::kOwning);
        database_.AddDatabaseLink(results_root_, result, ProcessLinkKind::kQueue);
      }
      // Told once per object, after its last rule. Objects whose type has no rules, and visits
      // that were interrupted, do not get here.
      if (model) model->ObjectVisited(id);
    }
    // Only now is the node done; a node without rules is taken off here too, or the loop would
    // meet it again for ever.
    database_.RemoveDatabaseLink(link, true);
  }
}
