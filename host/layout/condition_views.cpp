// The views through which the plug-in reads conditional text: the conditions applied to text, and how the
// document marks them.
#include "host/layout/condition_views.h"

#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/layout/documents.h"

namespace host {
namespace {

// A condition's identifier is its place among the document's conditions, from 1.
class ConditionSet final : public IConditionSet {
 public:
  explicit ConditionSet(std::vector<int32_t> conditions) : conditions_(std::move(conditions)) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    // Other interfaces get nil. The cast is needed because the pointer is to a non-const object,
    // though only the count ever changes.
    return iid == IConditionSet::kIID ? InterfacePtr<IVXUnknown>(const_cast<ConditionSet*>(this)) : nullptr;
  }
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ == 0) delete this;
  }

  std::vector<int32_t> Conditions() const override { return conditions_; }

 private:
  std::vector<int32_t> conditions_;
  // Starts at zero, so the first AddRef must come before any Release: a count that goes to -1
  // would not delete the set.
  mutable int32_t references_ = 0;
};

class ConditionDisplay final : public CVXUnknown<IConditionDisplay> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t IndicatorMode() const override {
    const Document* document = FindDocument(GetDataBase(this));
    // Read afresh at each call; an object without a document answers kShown.
    return document ? document->Model().settings.condition_indicators : kShown;
  }
};

const ClassTable kConditionViewClasses{
    {kDocWorkspaceClass, {Bind<ConditionDisplay>()}},
};

}  // namespace

// The set holds places as they are at the call, so it does not follow later changes to the
// document's conditions.
InterfacePtr<IVXUnknown> QueryConditionsAttribute(const Document& document, const CharacterFormat& format, VXIID iid) {
  const auto& defined = document.Model().settings.conditions;
  std::vector<int32_t> conditions;
  for (const std::string& name : format.conditions) {
    const auto found = std::ranges::find(defined, name, &ConditionModel::name);
    // The format's order is kept and undefined names are dropped: with A, B, C defined, a format
    // naming C, X, A gives 3, 1.
    if (found != defined.end()) conditions.push_back(static_cast<int32_t>(found - defined.begin()) + 1);
  }
  const InterfacePtr<IConditionSet> set(new ConditionSet(std::move(conditions)));
  // The local pointer holds the set until the caller's reference is made.
  return set->QueryInterface(iid);
}

}  // namespace host
