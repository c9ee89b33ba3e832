// The results of a check as the program prints them: by category, criteria and object, with each object's page,
// problem and fix.
#pragma once

#include <cstdint>
#include <string>

class IPreflightAggregatedResults;
class PreflightObjectID;
class VXString;

namespace cli {

struct ResultsText {
  std::string text;
  int32_t problems = 0;  // How many objects have problems.
};

// Below the tree's root, as the results panel shows it, indented two blanks for each level of `depth`. Needs the
// session that made the tree.
ResultsText PrintResults(IPreflightAggregatedResults& tree, int depth = 0);

// Where the object lies, as a line of the results ends: " on page 3", " on the pasteboard", or " on page" and the
// page name that its node was given when the object itself cannot be placed; nothing when it has no page at all.
std::string PlaceOf(const PreflightObjectID& id, const VXString& page_name);

}  // namespace cli
