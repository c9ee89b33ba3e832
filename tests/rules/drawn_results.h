// Reads the results of a check whose rule draws spreads: where each object lies, and every node below the categories
// as lines, each node's own line made by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "api/facade.h"
#include "api/object_model.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/results.h"
#include "api/text_objects.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "tests/support/host_fixture.h"

namespace test {

using Params = std::vector<std::pair<std::string, ScriptData>>;
using Lines = std::vector<std::string>;

// Makes a profile of the one rule, switched on with these parameters, the working profile; `number` names it apart
// from the profiles made before it.
inline void UseRuleAlone(const char* rule_id, const Params& params, int number) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  IDataBase* workspace = GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
  UID created;
  ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("Check " + std::to_string(number)), VXString(), false, &created),
            kSuccess);
  const UIDRef profile(workspace, created);
  UID added;
  ASSERT_EQ(facade->AddRule(profile, WideString(rule_id), &added), kSuccess);
  const UIDRef rule(workspace, added);
  ASSERT_EQ(facade->SetRuleEnabled(rule, true), kSuccess);
  for (const auto& [key, value] : params)
    ASSERT_EQ(facade->SetRuleDataValue(rule, VXString::FromUtf8(key), value), kSuccess) << key;
  ASSERT_EQ(facade->SetWorkingProfile(nullptr, profile), kSuccess);
}

// " on page N" for an object that a page shows; text lies where the frame that shows its first character lies.
inline std::string PageOf(const PreflightObjectID& id) {
  const auto model = QuerySession<IPreflightObjectModel>();
  const auto object = model ? model->QueryObject(id) : nullptr;
  UIDRef ref = object ? object->GetUIDRef() : UIDRef();
  if (const auto text = Query<IPreflightTextRangeInfo>(object)) {
    const UIDRef story = text->GetStoryRef();
    const auto formatting = Query<IStoryFormatting>(story);
    const UID frame = formatting ? formatting->FrameUIDAt(text->GetTextIndex()) : kInvalidUID;
    ref = UIDRef(story.GetDataBase(), frame != kInvalidUID ? frame : text->GetFrameUID());
  }
  const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
  const auto target = ref.GetDataBase() ? Query<IVXUnknown>(ref, IBossIdentity::kIID) : nullptr;
  const UID page = locator && target ? locator->PageOrSpreadOf(target) : kInvalidUID;
  if (page == kInvalidUID || Query<IPageSpread>(ref.GetDataBase(), page)) return {};
  const auto shown = Query<IVXUnknown>(ref.GetDataBase(), page, IBossIdentity::kIID);
  return " on page " + UtilsBoss::QueryUtils<IPreflightUtils>()->GetPageName(shown).Utf8();
}

// A node and all below it, indented two blanks a level: the line that `head(node, data)` makes for the node, then each
// detail as "  label: text", then its children.
template <typename Head>
void PrintNode(IPreflightAggregatedResults& tree, uint32_t id, int depth, std::vector<std::string>& lines,
               const Head& head) {
  const auto node = tree.QueryNode(id);
  const auto data = Query<IPreflightResultNodeData>(node);
  if (!node || !data) return;
  const std::string indent(2 * static_cast<size_t>(depth), ' ');
  lines.push_back(indent + head(node, data));
  N4Vector<ResultDetail> details;
  node->GetDetail(details);
  for (ResultDetail& detail : details)
    lines.push_back(indent + "  " + detail.label.Translate().Utf8() + ": " + detail.text.Translate().Utf8());
  for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child))
    PrintNode(tree, child, depth + 1, lines, head);
}

// Each node below the categories and all below it, as PrintNode prints them.
template <typename Head>
std::vector<std::string> ResultLines(IPreflightProcess& process, const Head& head) {
  std::vector<std::string> lines;
  const auto tree = process.GatherResults();
  const uint32_t root = tree ? tree->GetRootNode() : 0;
  for (uint32_t category = tree ? tree->GetFirstChild(root) : 0; category != 0;
       category = tree->GetNextSibling(category)) {
    for (uint32_t child = tree->GetFirstChild(category); child != 0; child = tree->GetNextSibling(child))
      PrintNode(*tree, child, 0, lines, head);
  }
  return lines;
}

}  // namespace test
