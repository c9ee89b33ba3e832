// The implementation of a preflight process. Its run is in three steps (initialise, expand, visit) driven from its
// slice loop; everything it learns is kept in its own database.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>

#include "api/options.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/rule_visitor.h"
#include "engine/process_database.h"

class IStoryRoster;
class PreflightExpansionHelper;

class PreflightProcess final : public CVXUnknown<IPreflightProcess> {
 public:
  explicit PreflightProcess(IBossIdentity* boss);

  uint32_t GetProcessID() const override { return process_id_; }
  void SetProcessID(uint32_t id) override;
  uint32_t GetChangeCount() const override { return change_count_; }
  ClassID GetProcessClass() const override { return process_class_; }
  void SetProcessClass(const ClassID& owner) override { process_class_ = owner; }
  uint32_t GetTargetDocumentID() const override { return target_document_; }
  void SetTargetDocumentID(const uint32_t& document_number) override;
  void SetFlagA(bool taken_by_book) override { flag_a_ = taken_by_book; }
  bool GetFlagA() const override { return flag_a_; }
  bool GetFlagB() const override { return flag_b_; }
  void SetFlagB(bool flag) override { flag_b_ = flag; }

  void Reset() override;
  void SetOptions(const IPreflightOptions* options) override;
  InterfacePtr<IPreflightOptions> QueryOptions() const override { return Query<IPreflightOptions>(this); }
  InterfacePtr<IPreflightProfile> QueryProfile() const override { return profile_; }
  void SetProfile(IPreflightProfile* profile) override;
  ProcessState GetState() const override { return state_; }
  uint32_t IsPaused() const override { return paused_; }
  void SetPaused(uint32_t paused) override;
  bool IsRunning() const override;
  ProcessWorkStatus GetWorkStatus() const override;
  void RunForTimeSlice(const IdleTimer* timer, bool forced) override;

  InterfacePtr<IPreflightAggregatedResults> GatherResults() override;

  ProcessNode GetRootNode() const override { return database_.GetRootNode(); }
  ProcessNode GetTargetNode() const override;
  ProcessNodeKind GetNodeKind(ProcessNode node) const override;
  ProcessLinkKind GetLinkKind(ProcessLink link) const override { return database_.GetLinkKind(link); }
  void GetParentNodes(ProcessNode node, N4Vector<ProcessNode>& parents) const override;
  void GetChildNodes(ProcessNode node, N4Vector<ProcessNode>& children) const override;
  ProcessLink GetFirstParentLink(ProcessNode node) const override { return database_.GetFirstParentLink(node); }
  ProcessLink GetNextParentLink(ProcessLink link) const override { return database_.GetNextParentLink(link); }
  ProcessLink GetFirstChildLink(ProcessNode node) const override { return database_.GetFirstChildLink(node); }
  ProcessLink GetNextChildLink(ProcessLink link) const override { return database_.GetNextChildLink(link); }
  ProcessNode GetLinkParent(ProcessLink link) const override { return database_.GetLinkParent(link); }
  ProcessNode GetLinkChild(ProcessLink link) const override { return database_.GetLinkChild(link); }
  void GetNodeObjectID(ProcessNode node, PreflightObjectID& id) const override;
  void GetResultNodes(N4Vector<ProcessNode>& results) const override { GetChildNodes(results_root_, results); }
  WideString GetResultRuleID(ProcessNode result) const override;
  InterfacePtr<IPreflightResultRecordTable> QueryResultRecords(ProcessNode result) const override;

  void InvalidateObject(const PreflightObjectID& id) override;
  void InvalidateTarget() override;
  void HandleSettingsChange(const IPreflightSettingsChangeInfo& change) override;

  VXString GetStatusText() const override;
  VXString GetResultsText() const override;
  VXString GetTreeText() const override;

 private:
  friend class PreflightExpansionHelper;

  enum Timing { kTotal, kSettingUp, kExpanding, kVisiting, kInvalidating, kCompacting, kTimingCount };

  void SetState(ProcessState state);
  void Announce(ClassID change, bool counted);
  void Restart();
  void ResetDatabase();
  void InitialiseStep();
  // Each answers whether work remains.
  bool ExpandStep(const IdleTimer* timer, bool forced);
  bool VisitStep(const IdleTimer* timer);
  InterfacePtr<IStoryRoster> QueryTargetStories() const;
  // The node's link from the visit queue, or 0.
  ProcessLink QueueLink(ProcessNode node) const;
  VXString NodeLine(ProcessNode node, const VXString& indent) const;
  void TreeLines(ProcessNode node, const VXString& indent, VXString& text) const;

  std::map<VXString, VXString> category_order_;
  ProcessState state_ = ProcessState::kNothingToDo;
  // Read by the const readers; finding an object only uses its scratch buffer.
  mutable ProcessDatabase database_;
  uint32_t process_id_ = 0;
  bool rules_initialised_ = false;
  uint32_t change_count_ = 0;
  PreflightObjectID target_;
  ClassID process_class_;
  uint32_t target_document_ = 0;
  bool flag_a_ = false;
  bool flag_b_ = true;
  InterfacePtr<IPreflightProfile> profile_;
  uint32_t paused_ = 0;
  UID profile_uid_;
  std::array<double, kTimingCount> times_{};
  ProcessNode pending_queue_ = 0;
  ProcessNode deferred_queue_ = 0;
  ProcessNode visit_queue_ = 0;
  ProcessNode target_list_ = 0;
  ProcessNode results_root_ = 0;
  uint32_t run_depth_ = 0;
  bool stop_requested_ = false;
  // Counts whatever may change the database under a visit: a reset, an invalidation, a slice run from within a visit.
  // While it stands still the visited node stays alive and queued, so the visit step need not look again.
  uint32_t interruptions_ = 0;
  // Each list is shared, never changed, so that a visit holds its list through a restart without a copy of it.
  using RuleList = N4Vector<InterfacePtr<IPreflightRuleVisitor>>;
  std::map<ObjectTypeID, std::shared_ptr<const RuleList>> rules_by_type_;
  std::set<ObjectTypeID> expand_types_;
  std::set<ObjectTypeID> visit_types_;
  std::set<ObjectTypeID> relevant_types_;
};
