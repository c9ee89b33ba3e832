// What the two link rules share: the walk over a page item's link and the links inside it, and the step that keeps
// one text frame for each linked story.
#pragma once

#include "host/api/database.h"
#include "rules/rule_frame.h"

// One link that the walk found at fault.
struct LinkEntry {
  VXString name;  // Between single quotes, or "[Unknown]".
  VXString path;  // The links that hold it, innermost first; empty for the item's own link.
  bool missing = false;
  bool modified = false;
};

// How a link is at fault; a link that is not goes on to the links inside it.
enum class LinkTest { kMissingOrModified, kInaccessible };

// The page item's link, or an invalid reference for an object that is no page item or has no link.
UIDRef LinkOfVisited(IPreflightVisitInfo& visit);

// The faulty links of a link tree, depth first, in the order met; the links inside a faulty one are not examined.
void CollectLinkEntries(LinkTest test, const UIDRef& link, const VXString& path, N4Vector<LinkEntry>& entries);

// One record for each linked story among the records of text frames that show linked text, the one of its first
// frame; the records of other objects come first, in their order. A frame whose frame list cannot be read is dropped.
RuleResults::Records DedupeLinkedFrameRecords(const RuleResults::Records& records);
