/*
 * Exercises the tree that holds preflight results: how it numbers nodes, sorts siblings, removes,
 * counts and copies. The tests start from a fresh tree that their fixture makes, wrap a text and a
 * kind in a node to add it, and walk from a first child along its siblings to gather the texts.
 * Nodes often go in out of order, so that the walk shows the order the tree gives them. An id of 0
 * stands for no node, both at the end of a walk and as the answer to a refused addition.
 */
#include "api/engine_ids.h"
#include "api/results.h"
#include "api/results_ids.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;

class ResultsTreeTest : public HostTest {
 protected:
  ResultsTreeTest() : tree_(CreateObject<IPreflightAggregatedResults>(kPreflightAggregatedResultsClass)) {}

  // The text and kind are set through the data interface, and the same object is then handed out
  // through the info interface that `AddChild` takes.
  static InterfacePtr<IPreflightResultNodeInfo> Node(const char* text, ResultNodeKind kind = ResultNodeKind::kText) {
    const auto data = CreateObject<IPreflightResultNodeData>(kPreflightResultNodeClass);
    data->SetText(VXString::FromUtf8(text));
    data->SetKind(kind);
    return Query<IPreflightResultNodeInfo>(data);
  }

  uint32_t Add(uint32_t parent, const char* text, ResultNodeKind kind = ResultNodeKind::kText) {
    return tree_->AddChild(parent, Node(text, kind).get());
  }

  // The texts of a node's children, as a reader walks them.
  static std::vector<std::string> Children(IPreflightAggregatedResults& tree, uint32_t parent) {
    // Ids start at 1 with the root, so 0 can end the walk; a node without children gives an empty
    // list.
    std::vector<std::string> texts;
    for (uint32_t child = tree.GetFirstChild(parent); child != 0; child = tree.GetNextSibling(child)) {
      texts.push_back(tree.QueryNode(child)->GetText().Utf8());
    }
    return texts;
  }
  std::vector<std::string> Children(uint32_t parent) { return Children(*tree_, parent); }

  InterfacePtr<IPreflightAggregatedResults> tree_;
};

TEST_F(ResultsTreeTest, ANewTreeIsAnEmptyTextRoot) {
  ASSERT_TRUE(tree_);
  EXPECT_EQ(tree_->GetRootNode(), 1U);
  EXPECT_TRUE(tree_->IsValidNode(1));
  EXPECT_FALSE(tree_->IsValidNode(2));
  const auto root = tree_->QueryNode(1);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetKind(), ResultNodeKind::kText);
  EXPECT_TRUE(root->GetText().IsNull());
  EXPECT_EQ(tree_->GetChildCount(1), 0U);
  EXPECT_EQ(tree_->GetFirstChild(1), 0U);
  EXPECT_EQ(tree_->GetDepth(1), 0);
}

// Numbers in names read as numbers; everything else goes by code unit.
TEST_F(ResultsTreeTest, ChildrenReadInNaturalOrder) {
  // "a05" and "a5" are the same number, and the one without the leading zero goes first, although
  // '0' is below '5' as a code unit. "x12y" goes before "x123" because 12 is less than 123,
  // although '3' is below 'y'.
  const struct {
    std::vector<const char*> added;
    std::vector<std::string> read;
  } kCases[] = {
      {{"Page 10", "Page 9", "Page 1"}, {"Page 1", "Page 9", "Page 10"}},
      {{"a", "1 x"}, {"1 x", "a"}},
      {{"a", "B"}, {"B", "a"}},
      {{"Items", "Item"}, {"Item", "Items"}},
      {{"a10", "a5"}, {"a5", "a10"}},
      {{"a05", "a5"}, {"a5", "a05"}},
      {{"x12y", "x123", "x1"}, {"x1", "x12y", "x123"}},
  };
  for (const auto& [added, read] : kCases) {
    SCOPED_TRACE(read.front());
    // Without this the nodes of the case before would still be counted and read.
    tree_->Clear();
    for (const char* text : added) Add(1, text);
    EXPECT_EQ(tree_->GetChildCount(1), added.size());
    EXPECT_EQ(Children(1), read);
  }
}

TEST_F(ResultsTreeTest, NothingIsAddedUnderNoNode) {
  const uint32_t child = Add(1, "child");
  tree_->RemoveNode(child);
  // The three parents are no node, a node that was removed and an id never given out.
  for (const uint32_t parent : {0U, child, 99U}) EXPECT_EQ(Add(parent, "orphan"), 0U);
  EXPECT_EQ(tree_->AddChild(1, nullptr), 0U);
  EXPECT_EQ(tree_->GetChildCount(1), 0U);
}

TEST_F(ResultsTreeTest, RemovingKeepsTheOthersInOrderWithTheirCount) {
  Add(1, "c");
  const uint32_t b = Add(1, "b");
  Add(1, "a");
  const uint32_t grandchild = Add(b, "b1");
  EXPECT_EQ(tree_->GetDepth(grandchild), 2);
  EXPECT_THAT(Children(1), ElementsAre("a", "b", "c"));
  tree_->RemoveNode(b);
  // Removing a node takes what is below it along.
  EXPECT_FALSE(tree_->IsValidNode(grandchild));
  EXPECT_EQ(tree_->GetChildCount(1), 2U);
  EXPECT_THAT(Children(1), ElementsAre("a", "c"));
  // The tail goes, then the only child.
  tree_->RemoveNode(tree_->GetNextSibling(tree_->GetFirstChild(1)));
  EXPECT_THAT(Children(1), ElementsAre("a"));
  // The nodes c, b, a and b1 took 2 to 5, so the next is 6: ids of removed nodes are not given out
  // again.
  EXPECT_EQ(Add(1, "d"), 6U);
  EXPECT_THAT(Children(1), ElementsAre("a", "d"));
  tree_->RemoveNode(tree_->GetFirstChild(1));
  tree_->RemoveNode(tree_->GetFirstChild(1));
  EXPECT_EQ(tree_->GetFirstChild(1), 0U);
  EXPECT_EQ(tree_->GetChildCount(1), 0U);

  // Without its root a tree takes nothing until it is cleared.
  tree_->RemoveNode(1);
  EXPECT_FALSE(tree_->IsValidNode(1));
  EXPECT_EQ(Add(1, "x"), 0U);
  tree_->Clear();
  // `Clear` brings the root back as 1 and starts the numbering afresh, so the first child is 2
  // again.
  EXPECT_EQ(Add(1, "x"), 2U);
}

TEST_F(ResultsTreeTest, PositionsAndCountsFollowTheSortedOrder) {
  const uint32_t second = Add(1, "2", ResultNodeKind::kCriteria);
  const uint32_t first = Add(1, "1", ResultNodeKind::kCriteria);
  const uint32_t object = Add(second, "object", ResultNodeKind::kObject);
  const uint32_t other = Add(first, "other", ResultNodeKind::kObject);
  EXPECT_EQ(tree_->GetChildIndex(1, first), 0);
  EXPECT_EQ(tree_->GetChildIndex(1, second), 1);
  EXPECT_EQ(tree_->GetChildIndex(first, object), -1);

  N4Vector<uint32_t> objects;
  EXPECT_EQ(tree_->CountDescendants(1, static_cast<int32_t>(ResultNodeKind::kObject), true, &objects), 2);
  // The objects come in reading order: `other` was added last but lies under "1", which sorts
  // before "2".
  EXPECT_THAT(objects, ElementsAre(other, object));
  // Kind 0 counts nodes of both kinds here, two criteria and two objects; with `false` only the
  // direct children count.
  EXPECT_EQ(tree_->CountDescendants(1, 0, true, nullptr), 4);
  EXPECT_EQ(tree_->CountDescendants(1, 0, false, nullptr), 2);
  EXPECT_EQ(tree_->CountDescendants(object, 0, true, nullptr), 0);
}

TEST_F(ResultsTreeTest, CopyingASubtreeSharesItsNodesInOrder) {
  const uint32_t b = Add(1, "b");
  Add(1, "a");
  Add(b, "b2");
  Add(b, "b1");
  const auto copy = CreateObject<IPreflightAggregatedResults>(kPreflightAggregatedResultsClass);
  // The four copied are a, b, b1 and b2; the root passed as the source is left out unless the last
  // argument is true.
  EXPECT_EQ(copy->CopySubtree(1, tree_.get(), 1, false), 4);
  EXPECT_THAT(Children(*copy, 1), ElementsAre("a", "b"));
  const uint32_t copied_b = copy->GetNextSibling(copy->GetFirstChild(1));
  EXPECT_THAT(Children(*copy, copied_b), ElementsAre("b1", "b2"));
  // The copy has ids of its own but holds the very same node objects, so a change to a node would
  // show in both trees.
  EXPECT_EQ(copy->QueryNode(copied_b), tree_->QueryNode(b));

  const auto with_root = CreateObject<IPreflightAggregatedResults>(kPreflightAggregatedResultsClass);
  EXPECT_EQ(with_root->CopySubtree(1, tree_.get(), 1, true), 5);
  EXPECT_EQ(with_root->CopySubtree(99, tree_.get(), 1, true), 0);
  EXPECT_EQ(with_root->CopySubtree(1, tree_.get(), 99, false), 0);
}

}  // namespace
}  // namespace test
