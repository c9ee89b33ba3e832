// Expands a document as a preflight process does, through the native object-model service, into a tree that tests
// read as text.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "api/object_model.h"
#include "api/options.h"

namespace test {

// A copy of the application's options, in memory.
InterfacePtr<IPreflightOptions> NewOptions();
// The same, taking in every layer and page, the pasteboard and non-printing objects.
InterfacePtr<IPreflightOptions> OptionsForEverything();

// A profile in memory whose one rule visits the types of `visited_types`, and finds nothing.
inline constexpr auto kVisitingProfileClass = ClassID::Named("test visiting profile");
inline constexpr auto kVisitingRuleClass = ClassID::Named("test visiting rule");
inline N4Vector<ObjectTypeID> visited_types;
// Each object that the rule visited, in order; the test empties it.
inline std::vector<PreflightObjectID> visits;

// Aims a process at the document of a database, with these options and the visiting profile.
void AimWithVisitingProfile(IPreflightProcess& process, const IPreflightOptions& options, const IDataBase& document);

// The native object-model service among the providers.
InterfacePtr<IPreflightObjectModelService> NativeService();

class ExpansionDriver {
 public:
  ExpansionDriver(IDataBase* database, InterfacePtr<IPreflightOptions> options)
      : database_(database), options_(std::move(options)) {}

  // Types that the run does not need: their objects are neither added nor expanded.
  std::set<ObjectTypeID> irrelevant;

  // Expands the root and everything added below it.
  void Expand(const PreflightObjectID& root);
  // One line for each object that its owner holds, indented by depth: type name, key, description and name.
  std::string TreeText() const;
  // The objects that were added, owned or not.
  bool Holds(const PreflightObjectID& id) const { return index_.contains(id); }
  std::vector<PreflightObjectID> ChildrenOf(const PreflightObjectID& id) const;
  // Each object whose expansion was asked for, in order.
  std::vector<PreflightObjectID> expanded;

 private:
  friend class NodeHelper;
  struct Node {
    PreflightObjectID id;
    int owner = -1;
    bool fallback = false;
    std::vector<int> children;
  };

  int Add(const PreflightObjectID& id);
  void Own(int parent, int child, bool fallback);
  void Write(int node, int depth, std::string& text) const;

  IDataBase* database_;
  InterfacePtr<IPreflightOptions> options_;
  std::vector<Node> nodes_;
  std::unordered_map<PreflightObjectID, int> index_;
  std::vector<int> queue_;
};

}  // namespace test
