/*
 * Grows a tree of preflight objects breadth first from a root. Expand takes nodes from a queue and
 * passes a NodeHelper for each to the service's ExpandNode; the helper's add calls lead back into
 * the driver, where Add creates and queues nodes and Own links them to a parent. Nodes refer to
 * each other by index, and index_ keeps one node for each object ID. ChildrenOf and TreeText read
 * the result afterwards.
 */
#include <algorithm>

#include "api/process.h"

#include "expansion_driver.h"

namespace test {

// The expansion helper of one node.
class NodeHelper final : public IPreflightExpansionHelper {
 public:
  // The ID is copied because nodes_ can grow while the helper is in use. object_ is built from id_
  // and so must be declared after it.
  NodeHelper(ExpansionDriver& driver, int node)
      : driver_(driver), node_(node), id_(driver.nodes_[node].id), object_(NativeService()->CreateObjectInfo(id_)) {}

  InterfacePtr<IPreflightProcess> QueryProcess() const override { return nullptr; }
  InterfacePtr<IPreflightOptions> QueryOptions() const override { return driver_.options_; }
  const PreflightObjectID& GetObjectID() const override { return id_; }
  IPreflightObject* GetObject() override { return object_.get(); }
  IDataBase* GetDataBase() override { return driver_.database_; }
  bool IsTypeRelevant(const ObjectTypeID& type) const override { return !driver_.irrelevant.contains(type); }
  bool IsObjectInTree(const PreflightObjectID& id) const override { return driver_.Holds(id); }
  // With without_owner set the child is still queued and expanded, but hangs under no parent until
  // another call claims it.
  uint32_t AddChildObject(const PreflightObjectID& id, bool without_owner) override {
    if (!IsTypeRelevant(id.ObjectType())) return ExpansionResult::kNotRelevant;
    const int child = driver_.Add(id);
    if (!without_owner) driver_.Own(node_, child, false);
    return ExpansionResult::kLinked;
  }
  uint32_t AddFallbackChildObject(const PreflightObjectID& id) override {
    if (!IsTypeRelevant(id.ObjectType())) return ExpansionResult::kNotRelevant;
    driver_.Own(node_, driver_.Add(id), true);
    return ExpansionResult::kLinked;
  }
  void PostponeExpansion(AnyInterface, uint32_t) override {}
  bool IsCancelled(bool& node_still_exists) const override {
    node_still_exists = true;
    return false;
  }

 private:
  ExpansionDriver& driver_;
  int node_;
  PreflightObjectID id_;
  InterfacePtr<IPreflightObject> object_;
};

// A known ID returns its node without queueing it again, so objects that refer to each other do
// not expand forever.
int ExpansionDriver::Add(const PreflightObjectID& id) {
  if (const auto found = index_.find(id); found != index_.end()) return found->second;
  nodes_.push_back({id});
  const int node = static_cast<int>(nodes_.size() - 1);
  index_.emplace(id, node);
  queue_.push_back(node);
  return node;
}

// The first firm claim wins, and a fallback claim holds only until a firm one comes. If node 1
// holds node 5 as a fallback, a firm claim by 2 moves it there, and a later claim by 3 changes
// nothing.
void ExpansionDriver::Own(int parent, int child, bool fallback) {
  Node& node = nodes_[child];
  if (node.owner >= 0 && (fallback || !node.fallback)) return;
  if (node.owner >= 0) std::erase(nodes_[node.owner].children, child);
  node.owner = parent;
  node.fallback = fallback;
  nodes_[parent].children.push_back(child);
}

void ExpansionDriver::Expand(const PreflightObjectID& root) {
  const auto service = NativeService();
  const auto expandable = service->GetExpandableTypes();
  Add(root);
  while (!queue_.empty()) {
    const int node = queue_.front();
    queue_.erase(queue_.begin());
    // Types that cannot be expanded stay in the tree as leaves.
    if (std::ranges::find(expandable, nodes_[node].id.ObjectType()) == expandable.end()) continue;
    expanded.push_back(nodes_[node].id);
    NodeHelper helper(*this, node);
    service->ExpandNode(helper);
  }
}

std::vector<PreflightObjectID> ExpansionDriver::ChildrenOf(const PreflightObjectID& id) const {
  std::vector<PreflightObjectID> children;
  if (const auto found = index_.find(id); found != index_.end()) {
    for (const int child : nodes_[found->second].children) children.push_back(nodes_[child].id);
  }
  return children;
}

void ExpansionDriver::Write(int node, int depth, std::string& text) const {
  const auto service = NativeService();
  const PreflightObjectID& id = nodes_[node].id;
  VXString description = service->GetObjectDescription(id);
  text += std::string(2 * depth, ' ') + service->GetTypeName(id.ObjectType()).Utf8() + " " +
          service->GetObjectKey(id).Utf8() + " \"" + description.Translate().Utf8() + "\"";
  if (const VXString name = service->GetObjectName(id); !name.IsNull()) text += " on " + name.Utf8();
  text += "\n";
  for (const int child : nodes_[node].children) Write(child, depth + 1, text);
}

std::string ExpansionDriver::TreeText() const {
  std::string text;
  // Node 0 is the root, as Expand adds it first. Nodes without an owner are not reached from it
  // and stay out of the text.
  if (!nodes_.empty()) Write(0, 0, text);
  return text;
}

}  // namespace test
