// The results tree of one preflight run: nodes by number, children in one chain each, sorted when they are read.
#include <algorithm>
#include <utility>
#include <vector>

#include "api/engine_ids.h"
#include "api/results.h"
#include "api/results_ids.h"
#include "host/api/class_table.h"

namespace results {
namespace {

bool IsDigit(UTF32TextChar c) { return c >= '0' && c <= '9'; }

// Names with numbers in them compare as people read them: "Page 9" before "Page 10". A longer run of digits is the
// greater number, so a leading zero counts.
int NaturalNameCompare(const VXString& a, const VXString& b) {
  const int32_t a_length = a.WCharLength();
  const int32_t b_length = b.WCharLength();
  const int32_t m = std::min(a_length, b_length);
  // Stops at the first difference; all that follows depends on what stands there and just before
  // it.
  int32_t i = 0;
  while (i < m && a.GetWChar(i) == b.GetWChar(i)) ++i;
  // One name is the beginning of the other, or both are equal: "Page" comes before "Page 1".
  if (i == m) return a_length == b_length ? 0 : (a_length < b_length ? -1 : 1);

  const UTF32TextChar x = a.GetWChar(i);
  const UTF32TextChar y = b.GetWChar(i);
  const bool x_digit = IsDigit(x);
  const bool y_digit = IsDigit(y);
  // Tells whether the difference lies inside a number: "10" and "1a" differ after a digit, so "10"
  // is the greater, while in "1" and "a" no digit goes before and "1" comes first.
  const bool previous_digit = i > 0 && IsDigit(a.GetWChar(i - 1));
  // Without a digit on either side the character codes decide, so "B" (66) comes before "a" (97).
  if (!x_digit && !y_digit) return x > y ? 1 : -1;
  if (x_digit != y_digit) {
    // At the start of a number digits come first; inside one, the run that goes on is the greater number.
    return previous_digit == x_digit ? 1 : -1;
  }
  // Counts only if both runs of digits turn out equally long. "Page 10" and "Page 9" differ at 1
  // and 9, which alone would put "Page 10" first; its further digit then makes it the greater.
  const int first_difference = x > y ? 1 : -1;
  for (int32_t j = i + 1; j < m; ++j) {
    if (!IsDigit(a.GetWChar(j))) return IsDigit(b.GetWChar(j)) ? -1 : first_difference;
    if (!IsDigit(b.GetWChar(j))) return 1;
  }
  // Both runs reached the end of the shorter name, so only the next character of the longer one
  // can still extend a number.
  if (a_length == b_length) return first_difference;
  if (a_length < b_length) return IsDigit(b.GetWChar(m)) ? -1 : first_difference;
  return IsDigit(a.GetWChar(m)) ? 1 : first_difference;
}

// In the number fields 0 stands for none, which works because node numbers start at 1. Children
// form a single chain from first_child through next_sibling.
struct ResultNodeSlot {
  InterfacePtr<IPreflightResultNodeInfo> node;
  uint32_t parent = 0;
  uint32_t first_child = 0;
  uint32_t last_child = 0;
  uint32_t next_sibling = 0;
  uint32_t child_count = 0;
  bool children_unsorted = false;
  bool removed = false;
};

// A node's number is its position in the slots plus one, so every access is direct and removal never moves a node.
// Reading sorts a chain that was added to since it was last read, which is why the readers are not const.
class PreflightAggregatedResults final : public CVXUnknown<IPreflightAggregatedResults> {
 public:
  explicit PreflightAggregatedResults(IBossIdentity* boss) : CVXUnknown(boss) { Clear(); }

  bool IsValidNode(uint32_t id) const override { return id >= 1 && id <= slots_.size() && !slots_[id - 1].removed; }
  uint32_t GetRootNode() const override { return 1; }

  void Clear() override {
    slots_.clear();
    // The root must be the first slot after clearing, since GetRootNode answers 1 without looking.
    // Numbers given out before a Clear no longer name the same nodes.
    AppendNodeSlot(0, NewRoot());
  }

  uint32_t AddChild(uint32_t parent, IPreflightResultNodeInfo* node) override {
    if (!IsValidNode(parent) || !node) return 0;
    return AppendNodeSlot(parent, InterfacePtr<IPreflightResultNodeInfo>(node));
  }

  // Removes the children first; each recursive call unlinks its node, so first_child moves on
  // until the loop ends. The slot stays behind marked as removed, and its number is not given out
  // again before Clear. Once the root is removed, nothing can be added until Clear makes a new
  // one.
  void RemoveNode(uint32_t id) override {
    if (!IsValidNode(id)) return;
    while (const uint32_t child = Slot(id).first_child) RemoveNode(child);
    if (const uint32_t parent = Slot(id).parent) Unlink(parent, id);
    // The links are cleared only after Unlink, which still needs this node's next_sibling to close
    // the gap.
    ResultNodeSlot& slot = Slot(id);
    slot.parent = 0;
    slot.next_sibling = 0;
    slot.node.reset();
    slot.removed = true;
  }

  uint32_t GetParent(uint32_t id) const override { return IsValidNode(id) ? Slot(id).parent : 0; }
  uint32_t GetChildCount(uint32_t id) const override { return IsValidNode(id) ? Slot(id).child_count : 0; }

  uint32_t GetFirstChild(uint32_t id) override {
    if (!IsValidNode(id)) return 0;
    SortChildren(id);
    return Slot(id).first_child;
  }

  uint32_t GetNextSibling(uint32_t id) override {
    if (!IsValidNode(id)) return 0;
    // A child added since the last call is sorted in first, so a walk that adds siblings can miss
    // them: standing on "C" when "B" arrives, it gets 0 next. For the root the parent is 0, which
    // SortChildren ignores.
    SortChildren(Slot(id).parent);
    return Slot(id).next_sibling;
  }

  int32_t GetChildIndex(uint32_t parent, uint32_t child) override {
    if (!IsValidNode(parent) || !IsValidNode(child) || Slot(child).parent != parent) return -1;
    SortChildren(parent);
    int32_t index = 0;
    for (uint32_t at = Slot(parent).first_child; at != 0; at = Slot(at).next_sibling, ++index) {
      if (at == child) return index;
    }
    return -1;
  }

  // The root has depth 0 and its children 1; an invalid number also gives 0.
  int32_t GetDepth(uint32_t id) const override {
    int32_t depth = 0;
    for (uint32_t at = GetParent(id); at != 0; at = GetParent(at)) ++depth;
    return depth;
  }

  InterfacePtr<IPreflightResultNodeInfo> QueryNode(uint32_t id) const override {
    return IsValidNode(id) ? Slot(id).node : nullptr;
  }

  // The node itself is not counted. Kind 0 matches every node, and a child that does not match is
  // still searched below when recursive is set. Numbers are appended to ids with each parent
  // before its descendants, and what ids held before stays.
  int32_t CountDescendants(uint32_t id, int32_t kind, bool recursive, N4Vector<uint32_t>* ids) const override {
    if (!IsValidNode(id)) return 0;
    SortChildren(id);
    int32_t count = 0;
    for (uint32_t child = Slot(id).first_child; child != 0; child = Slot(child).next_sibling) {
      const auto& node = Slot(child).node;
      if (kind == 0 || (node && static_cast<int32_t>(node->GetKind()) == kind)) {
        ++count;
        if (ids) ids->push_back(child);
      }
      if (recursive) count += CountDescendants(child, kind, true, ids);
    }
    return count;
  }

  int32_t CopySubtree(uint32_t parent, const IPreflightAggregatedResults* source, uint32_t source_id,
                      bool include_source) override {
    if (!source || !source->IsValidNode(source_id)) return 0;
    // Walking the source may sort its chains, so its reading methods are not const and the cast is
    // needed.
    auto& readable = const_cast<IPreflightAggregatedResults&>(*source);
    uint32_t root = parent;
    int32_t added = 0;
    if (include_source) {
      // The new slot refers to the same node object as the source; only the tree links are made
      // anew. Without include_source the children go directly under parent.
      root = AddChild(parent, source->QueryNode(source_id).get());
      if (root == 0) return 0;
      ++added;
    }
    return IsValidNode(root) ? added + CopyChildren(root, readable, source_id) : 0;
  }

 private:
  // The root is a text node without text or rule.
  static InterfacePtr<IPreflightResultNodeInfo> NewRoot() {
    if (const auto utils = UtilsBoss::QueryUtils<IPreflightAggregatedResultsUtils>()) {
      return utils->CreateTextNode(VXString(), WideString());
    }
    const auto data = CreateObject<IPreflightResultNodeData>(kPreflightResultNodeClass);
    // The root slot is made even without a node object, so the tree still takes children, and
    // QueryNode for the root gives null.
    if (!data) return nullptr;
    data->SetKind(ResultNodeKind::kText);
    return Query<IPreflightResultNodeInfo>(data);
  }

  // Checks nothing, so callers must pass a number from 1 to the slot count. The reference holds
  // only until a slot is appended, which may move the whole vector.
  ResultNodeSlot& Slot(uint32_t id) const { return slots_[id - 1]; }

  uint32_t AppendNodeSlot(uint32_t parent, InterfacePtr<IPreflightResultNodeInfo> node) {
    slots_.push_back({.node = std::move(node), .parent = parent});
    const auto id = static_cast<uint32_t>(slots_.size());
    if (parent != 0) {
      // Taken after push_back, because growth would invalidate an earlier reference. The new child
      // goes to the front: adding 2 and then 3 gives the chain 3, 2, whose order does not matter
      // before the sort.
      ResultNodeSlot& owner = Slot(parent);
      Slot(id).next_sibling = owner.first_child;
      owner.first_child = id;
      if (owner.last_child == 0) owner.last_child = id;
      ++owner.child_count;
      owner.children_unsorted = true;
    }
    return id;
  }

  void Unlink(uint32_t parent, uint32_t id) {
    ResultNodeSlot& owner = Slot(parent);
    uint32_t previous = 0;
    // The node must be in this parent's chain, as the loop has no other end. Taking a node out
    // keeps the rest in order, so the chain is not marked unsorted.
    for (uint32_t at = owner.first_child; at != id; at = Slot(at).next_sibling) previous = at;
    const uint32_t next = Slot(id).next_sibling;
    if (previous == 0) {
      owner.first_child = next;
    } else {
      Slot(previous).next_sibling = next;
    }
    if (owner.last_child == id) owner.last_child = previous;
    --owner.child_count;
  }

  void SortChildren(uint32_t id) const {
    if (id == 0 || !Slot(id).children_unsorted) return;
    ResultNodeSlot& owner = Slot(id);
    owner.children_unsorted = false;
    if (owner.child_count < 2) return;
    // Each display text is fetched once, before sorting. Children with equal names come in no
    // fixed order, and a text that changes later has no effect until another child is added.
    std::vector<std::pair<VXString, uint32_t>> children;
    children.reserve(owner.child_count);
    for (uint32_t at = owner.first_child; at != 0; at = Slot(at).next_sibling) {
      const auto& node = Slot(at).node;
      children.emplace_back(node ? node->GetDisplayText() : VXString(), at);
    }
    std::ranges::sort(children, [](const auto& a, const auto& b) { return NaturalNameCompare(a.first, b.first) < 0; });
    owner.first_child = children.front().second;
    owner.last_child = children.back().second;
    for (size_t index = 0; index < children.size(); ++index) {
      Slot(children[index].second).next_sibling = index + 1 < children.size() ? children[index + 1].second : 0;
    }
  }

  int32_t CopyChildren(uint32_t root, IPreflightAggregatedResults& source, uint32_t source_id) {
    int32_t added = 0;
    for (uint32_t child = source.GetFirstChild(source_id); child != 0; child = source.GetNextSibling(child)) {
      const uint32_t copy = AddChild(root, source.QueryNode(child).get());
      // A child that cannot be added is left out with everything below it, and the walk goes on to
      // its next sibling.
      if (copy == 0) continue;
      ++added;
      added += CopyChildren(copy, source, child);
    }
    return added;
  }

  // Reading sorts chains in place.
  mutable std::vector<ResultNodeSlot> slots_;
};

const Implementation<PreflightAggregatedResults> kResultsFactory{kPreflightAggregatedResultsImpl};

}  // namespace
}  // namespace results
