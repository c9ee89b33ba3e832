// What a process found: result records and their tables, kept per rule and object, and the results tree that the
// rules build from them for the user.
#pragma once

#include "api/record_kinds.h"
#include "host/api/preflight_object_id.h"
#include "host/api/script_data.h"
#include "host/api/units.h"
#include "host/api/unknown.h"
#include "host/api/vx_string.h"

class IPreflightProcess;
class PreflightXferStream;

// One problem of one rule on one object. A transient object (kPreflightResultRecordClass).
class IPreflightResultRecord : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80472};

  virtual void SetObjectID(const PreflightObjectID& id) = 0;
  virtual const PreflightObjectID& GetObjectID() const = 0;
  // A set of integers, each once; each Add answers whether anything was new.
  virtual bool AddInt(const uint32_t& value) = 0;
  virtual bool AddInts(const N4Vector<uint32_t>& values) = 0;
  virtual bool AddIntsFrom(const IPreflightResultRecord* other) = 0;
  // Ascending.
  virtual void GetInts(N4Vector<uint32_t>& values) const = 0;
  virtual bool HasInt(const uint32_t& value) const = 0;
  // True when there is exactly one; `value` then receives it, else 0.
  virtual bool GetSingleInt(uint32_t* value) const = 0;
  // A set of reals in which values within kRealTolerance count as one; it keeps the smallest and the largest.
  virtual bool AddReal(const VXReal& value) = 0;
  virtual bool AddReals(const N4Vector<VXReal>& values) = 0;
  virtual bool AddRealsFrom(const IPreflightResultRecord* other) = 0;
  virtual void GetReals(N4Vector<VXReal>& values) const = 0;
  virtual VXReal GetMinReal() const = 0;
  virtual VXReal GetMaxReal() const = 0;
  virtual bool GetSingleReal(VXReal* value) const = 0;
  // The rule's own code for the kind of problem.
  virtual void SetKind(RecordKind kind) = 0;
  virtual RecordKind GetKind() const = 0;
  virtual void SetString(const VXString& text) = 0;
  virtual VXString GetString() const = 0;
  // The object's node in the process's database.
  virtual void SetObjectNode(uint32_t node) = 0;
  virtual uint32_t GetObjectNode() const = 0;
  virtual void Read(PreflightXferStream& stream) = 0;
  virtual void Write(PreflightXferStream& stream) const = 0;
};

// The records of one rule on one object, in order. A transient object (kPreflightResultRecordTableClass).
class IPreflightResultRecordTable : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80473};

  virtual int32_t GetCount() const = 0;
  // Nil outside 0 .. count - 1.
  virtual InterfacePtr<IPreflightResultRecord> QueryNth(int32_t index) const = 0;
  virtual void Add(IPreflightResultRecord* record) = 0;
  // Shares the other table's records.
  virtual void AddAll(const IPreflightResultRecordTable* other) = 0;
  // Reading replaces the records by new ones.
  virtual void Read(PreflightXferStream& stream) = 0;
  virtual void Write(PreflightXferStream& stream) const = 0;
};

// What the results builders set as a node's kind.
enum class ResultNodeKind : int32_t { kText = 1, kCriteria = 2, kObject = 4 };
// The labels of a node's details.
enum class ResultDetailKind : int32_t { kRequired = 0, kProblem = 1, kFix = 2 };

struct ResultDetail {
  VXString label;  // A translatable key.
  VXString text;
  bool operator==(const ResultDetail&) const = default;
};

// The contents of one node of a results tree (kPreflightResultNodeClass), written by the builders and the rules.
class IPreflightResultNodeData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80474};

  // Also fixes the object's key from the object model.
  virtual void SetObjectID(const PreflightObjectID& id) = 0;
  virtual const PreflightObjectID& GetObjectID() const = 0;
  // The title becomes the rule's order code; an empty ID clears it, a rule that no service knows leaves it.
  virtual void SetRule(const WideString& rule_id) = 0;
  // The rule that SetRule named last; empty for none.
  virtual WideString GetRuleID() const = 0;
  virtual void SetTitle(const VXString& title) = 0;
  virtual void SetText(const VXString& text) = 0;
  virtual VXString GetText() const = 0;
  // "title:text", or "title:caption:key" for an object; not translatable.
  virtual VXString GetDisplayText() const = 0;
  // The same for nodes of the same kind, object and text.
  virtual WideString GetKey() const = 0;
  // Any other kind adds nothing.
  virtual void AddDetail(ResultDetailKind kind, const VXString& text) = 0;
  virtual void AddDetailPair(const VXString& label, const VXString& text) = 0;
  // One translated line "label: text" for each detail.
  virtual VXString GetDetailsText() const = 0;
  virtual void GetDetail(N4Vector<ResultDetail>& details) const = 0;
  virtual ResultNodeKind GetKind() const = 0;
  virtual void SetKind(ResultNodeKind kind) = 0;
  virtual VXString GetCaption() const = 0;
  virtual void SetCaption(const VXString& caption) = 0;
};

// A node as the results tree holds it and the user interface reads it.
class IPreflightResultNodeInfo : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80453};

  // The object model's check of the node's object.
  static constexpr int32_t kObjectChecked = 3;

  virtual ResultNodeKind GetKind() const = 0;
  virtual VXString GetText() const = 0;
  virtual VXString GetDetailsText() const = 0;
  virtual void GetDetail(N4Vector<ResultDetail>& details) const = 0;
  virtual VXString GetDisplayText() const = 0;
  virtual WideString GetKey() const = 0;
  // kObjectChecked or 0.
  virtual int32_t CheckObject() const = 0;
  virtual bool CheckObjectStrict() const = 0;
  virtual VXString GetCaption() const = 0;
};

// A results tree of node IDs, 0 being none and the root 1. Children come in sorted order.
class IPreflightAggregatedResults : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80452};

  virtual bool IsValidNode(uint32_t id) const = 0;
  virtual uint32_t GetRootNode() const = 0;
  virtual void Clear() = 0;
  // The tree takes a reference; 0 for a parent that is no node, or a nil node.
  virtual uint32_t AddChild(uint32_t parent, IPreflightResultNodeInfo* node) = 0;
  // With its subtree.
  virtual void RemoveNode(uint32_t id) = 0;
  virtual uint32_t GetParent(uint32_t id) const = 0;
  virtual uint32_t GetChildCount(uint32_t id) const = 0;
  virtual uint32_t GetFirstChild(uint32_t id) = 0;
  virtual uint32_t GetNextSibling(uint32_t id) = 0;
  virtual int32_t GetChildIndex(uint32_t parent, uint32_t child) = 0;
  virtual int32_t GetDepth(uint32_t id) const = 0;
  virtual InterfacePtr<IPreflightResultNodeInfo> QueryNode(uint32_t id) const = 0;
  // Children, or all descendants, of a kind (0: any); their IDs are appended to `ids` when given.
  virtual int32_t CountDescendants(uint32_t id, int32_t kind, bool recursive, N4Vector<uint32_t>* ids) const = 0;
  // Shares the source's nodes; answers how many were added.
  virtual int32_t CopySubtree(uint32_t parent, const IPreflightAggregatedResults* source, uint32_t source_id,
                              bool include_source) = 0;
};

// How BuildResultTree groups records; the rules pass none of them.
enum ResultGroupingFlags : uint32_t {
  kGroupOwnersAcrossSubparts = 0x1,  // An owner's records of different subparts merge.
  kGroupTextAcrossReals = 0x2,       // Touching text merges whatever single real its records carry.
  kGroupCellsAcrossReals = 0x4,      // Touching cells likewise.
  kGroupWithoutFinish = 0x8,         // The closing step is left out.
};

// A utility: the factory of results and the builders that the engine and the rules use.
class IPreflightAggregatedResultsUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80471};

  virtual InterfacePtr<IPreflightAggregatedResults> CreateAggregatedResults() const = 0;
  virtual InterfacePtr<IPreflightResultRecord> CreateResultRecord() const = 0;
  virtual InterfacePtr<IPreflightResultRecordTable> CreateRecordTable() const = 0;
  virtual InterfacePtr<IPreflightResultNodeInfo> CreateResultNode() const = 0;
  // A text node with that text and rule, in no tree yet.
  virtual InterfacePtr<IPreflightResultNodeInfo> CreateTextNode(const VXString& text,
                                                                const WideString& rule_id) const = 0;

  // The records of those result nodes of the process, in list order.
  virtual InterfacePtr<IPreflightResultRecordTable> CollectRecords(const IPreflightProcess& process,
                                                                   const N4Vector<uint32_t>& result_nodes) const = 0;
  // Each problem once per page item, text range and table area that a user would recognise; nil for nil.
  virtual InterfacePtr<IPreflightResultRecordTable> BuildResultTree(const IPreflightProcess& process,
                                                                    const IPreflightResultRecordTable* records,
                                                                    uint32_t flags) const = 0;
  // Records of artwork lifted to the page item, text run or table area that drew it.
  virtual InterfacePtr<IPreflightResultRecordTable> GroupRecordsByObject(const IPreflightProcess& process,
                                                                         const IPreflightResultRecordTable* records,
                                                                         uint32_t flags) const = 0;
  // Records of touching stretches of one story merged into one text range.
  virtual InterfacePtr<IPreflightResultRecordTable> GroupTextRecords(const IPreflightResultRecordTable* records,
                                                                     uint32_t flags) const = 0;
  // Records of touching table cells merged into one area: along rows on the first pass, along columns on the second.
  virtual InterfacePtr<IPreflightResultRecordTable> MergeTableCellRecords(const IPreflightResultRecordTable* records,
                                                                          bool first_pass, uint32_t flags) const = 0;
  // The closing step of BuildResultTree: the same table, unchanged.
  virtual InterfacePtr<IPreflightResultRecordTable> FinishResultTree(const IPreflightResultRecordTable* records,
                                                                     uint32_t flags) const = 0;
  // The records at those positions, in list order; nil for an empty list.
  virtual InterfacePtr<IPreflightResultRecordTable> SelectRecords(const IPreflightResultRecordTable* records,
                                                                  const N4Vector<int32_t>& indices) const = 0;
  // The records of that kind, or with `exclude` of every other kind; nil when none qualifies.
  virtual InterfacePtr<IPreflightResultRecordTable> FilterRecordsByKind(const IPreflightResultRecordTable* records,
                                                                        RecordKind kind, bool exclude) const = 0;
  // One table per kind, string or object, in the order of the key; records keep their order within a table.
  virtual void PartitionByKind(const IPreflightResultRecordTable* records,
                               N4Vector<InterfacePtr<IPreflightResultRecordTable>>& out) const = 0;
  virtual void PartitionByString(const IPreflightResultRecordTable* records,
                                 N4Vector<InterfacePtr<IPreflightResultRecordTable>>& out) const = 0;
  virtual void PartitionByObject(const IPreflightResultRecordTable* records,
                                 N4Vector<InterfacePtr<IPreflightResultRecordTable>>& out) const = 0;
  // Whether the record's object is placed content, so that a fix is made in the placed file rather than here.
  virtual bool TestObjectPageItem(const IPreflightResultRecord* record) const = 0;
  // Neither is translatable.
  virtual VXString FormatNumber(VXReal value) const = 0;
  virtual VXString FormatResolution(VXReal value) const = 0;
  // A length in points written in the unit that the process's document prefers, or the application when the process
  // has no document: the first for page sizes, bleed and slug, the third for stroke weights, the fourth for type
  // sizes. None is translatable.
  virtual VXString FormatMeasureUnits1(const IPreflightProcess& process, VXReal points) const = 0;
  virtual VXString FormatMeasureUnits2(const IPreflightProcess& process, VXReal points) const = 0;
  virtual VXString FormatMeasureUnits3(const IPreflightProcess& process, VXReal points) const = 0;
  virtual VXString FormatMeasureUnits4(const IPreflightProcess& process, VXReal points) const = 0;
  virtual VXString FormatMeasure(VXReal points, UnitCode unit) const = 0;
  // The names of the subparts that the record's integers give; translatable only as a single name.
  virtual VXString JoinNames(const IPreflightResultRecord* record, bool translate) const = 0;
  // A criteria node under `parent`; its id, or 0 when the parent is no node.
  virtual uint32_t AddCriteriaNode(IPreflightAggregatedResults& results, uint32_t parent, const VXString& text,
                                   const WideString& rule_id) const = 0;
  // An object node with the object model's description and name; in no tree yet.
  virtual InterfacePtr<IPreflightResultNodeInfo> CreateObjectNode(const PreflightObjectID& object) const = 0;
  virtual InterfacePtr<IPreflightResultNodeInfo> CreateObjectNodeWithText(const PreflightObjectID& object,
                                                                          const VXString& text,
                                                                          const WideString& rule_id) const = 0;
  virtual uint32_t AddChildNode(IPreflightAggregatedResults& results, uint32_t parent,
                                IPreflightResultNodeInfo* node) const = 0;
  // A criteria node with one node per object whose missing or modified links keep it from being checked.
  virtual void CreateMissingLinksNode(IPreflightAggregatedResults& results, uint32_t parent,
                                      const IPreflightResultRecordTable* records, const VXString& criteria,
                                      const WideString& rule_id) const = 0;
};

// On the results tree: the tree flattened for a report or a script.
class IPreflightAggregatedResultsExport : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80454};

  // Asks the report script which file types it offers and which file it proposes. 260 when there is no report
  // script; the script's error when it fails; 1 when its answer is no list.
  virtual ErrorCode GetExportPrefs(const VXString& document_name, bool is_book, const VXString& profile_name,
                                   TRFile& default_file, N4Vector<std::pair<VXString, VXString>>& file_types) const = 0;
  // Lets the report script write the report; 260 when there is none, else the script's own result.
  virtual ErrorCode Export(const VXString& document_name, bool is_book, const VXString& profile_name,
                           const TRFile& file, bool open_after_create) const = 0;
  // Appends the document name, the profile name and one entry list per node below the root, in reading order.
  virtual void GetResultsData(const VXString& document_name, const VXString& profile_name,
                              ScriptData::List& out) const = 0;
};
