// Profiles, their rule lists and the identity of each rule instance. Each works persistently, through PreDirty and
// ReadWrite, when its object lives in a database, and in memory otherwise; which, is fixed at construction.
#include "api/profile.h"
#include "api/engine_ids.h"
#include "api/rule_visitor.h"
#include "host/api/class_table.h"

namespace {

// Holds what a profile is made of: its name and description, its ordered list of rules, and the
// identity and state that each rule instance carries. Adding a rule to the list also sets the
// owner in the rule, and removing it clears the owner, so the two sides change together. Code that
// changes stored members calls PreDirty before the change, and the setters that compare first skip
// both when nothing differs. Copying a list empties the target and then has each source rule clone
// itself into the target's database, while comparing asks the utilities of each rule.
class PreflightProfile final : public CVXUnknown<IPreflightProfile> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString GetName() const override { return name_; }
  void SetName(const VXString& name) override { Store(name_, name); }
  VXString GetDescription() const override { return description_; }
  void SetDescription(const VXString& description) override { Store(description_, description); }

  void CopyFrom(const IPreflightProfile* source) override {
    if (!source) return;
    SetName(source->GetName());
    SetDescription(source->GetDescription());
  }

  void ReadWrite(IVXStream& stream) {
    name_.ReadWrite(stream);
    description_.ReadWrite(stream);
  }

 private:
  // An equal value returns before PreDirty, so setting a name to what it already is does not mark
  // the object as changed. CopyFrom relies on this, as it passes both texts on without comparing
  // them.
  void Store(VXString& field, const VXString& value) {
    if (field == value) return;
    PreDirty(this);
    field = value;
  }

  VXString name_;
  VXString description_;
};

// In memory the list holds a reference to each rule; persistently it owns the rules' objects by UID.
class PreflightProfileRules final : public CVXUnknown<IPreflightProfileRules> {
 public:
  explicit PreflightProfileRules(IBossIdentity* boss)
      : CVXUnknown(boss), database_(GetDataBase(this)), uids_(database_) {}

  // A script may still hold a rule of an in-memory profile; it must not find an owner that is gone.
  ~PreflightProfileRules() override {
    // Only a list without a database fills rules_, so for a persistent one this loop has nothing
    // to do.
    for (const auto& rule : rules_) rule->SetOwnerProfile(nullptr);
  }

  int32_t GetRuleCount() const override { return database_ ? uids_.Count() : static_cast<int32_t>(rules_.size()); }

  InterfacePtr<IPreflightRuleInfo> QueryNthRule(int32_t index) const override {
    // The check lets a caller pass on the -1 of a failed search, as QueryRuleByID does, and get
    // nil back.
    if (index < 0 || index >= GetRuleCount()) return nullptr;
    return database_ ? Query<IPreflightRuleInfo>(database_, uids_[index]) : rules_[index];
  }

  InterfacePtr<IPreflightRuleInfo> QueryRuleByID(const WideString& rule_id) const override {
    return QueryNthRule(GetRuleIndexByID(rule_id));
  }

  int32_t GetRuleIndex(const IPreflightRuleInfo* rule) const override {
    if (!rule) return -1;
    if (database_) return uids_.PositionOf(UIDOf(rule));
    // The search runs from the end, so a rule that was added twice, at 0 and at 2, is reported at
    // 2.
    for (auto index = static_cast<int32_t>(rules_.size()) - 1; index >= 0; --index) {
      if (rules_[index].get() == rule) return index;
    }
    return -1;
  }

  int32_t GetRuleIndexByID(const WideString& rule_id) const override {
    // Here too the last match wins: with the IDs A, B, A, a search for A gives 2. An entry whose
    // rule cannot be queried is passed over.
    for (int32_t index = GetRuleCount() - 1; index >= 0; --index) {
      const auto rule = QueryNthRule(index);
      if (rule && rule->GetRuleID() == rule_id) return index;
    }
    return -1;
  }

  void AddRule(IPreflightRuleInfo* rule) override {
    if (!rule) return;
    if (database_) {
      PreDirty(this);
      uids_.Append(UIDOf(rule));
    } else {
      rules_.emplace_back(rule);
    }
    rule->SetOwnerProfile(Query<IPreflightProfile>(this).get());
  }

  void RemoveRule(int32_t index, bool delete_rule) override {
    if (index < 0 || index >= GetRuleCount()) return;
    // This reference keeps an in-memory rule alive to the end of the method, after the list has
    // dropped its own.
    const auto rule = QueryNthRule(index);
    if (database_) {
      PreDirty(this);
      if (rule) rule->SetOwnerProfile(nullptr);
      // The UID is copied out while the entry still exists, since both the removal of the object
      // and the log of changes to the list come later. ReleaseRule has to run before RemoveObject,
      // because it is called on the very object that is removed.
      const UID uid = uids_[index];
      if (delete_rule) {
        if (const auto utilities = Query<IPreflightRuleUtilities>(rule)) utilities->ReleaseRule();
        database_->RemoveObject(uid);
      }
      uids_.Remove(index);
    } else {
      // Without a database delete_rule makes no difference: the list gives up its reference, and a
      // rule that a script still holds lives on without an owner.
      if (rule) rule->SetOwnerProfile(nullptr);
      rules_.erase(rules_.begin() + index);
    }
  }

  void RemoveAllRules(bool delete_rules) override {
    while (GetRuleCount() > 0) RemoveRule(0, delete_rules);
  }

  void CopyRulesFrom(const IPreflightProfileRules* source) override {
    // Copying a list onto itself would lose every rule, as the next line empties the target before
    // the source is read.
    if (!source || source == this) return;
    RemoveAllRules(true);
    for (int32_t index = 0; index < source->GetRuleCount(); ++index) {
      const auto utilities = Query<IPreflightRuleUtilities>(source->QueryNthRule(index));
      // A rule without utilities, or one whose clone fails, is left out, so the result can be
      // shorter than the source.
      if (!utilities) continue;
      if (const auto clone = utilities->CloneRule(database_)) AddRule(clone.get());
    }
  }

  bool IsEqual(const IPreflightProfileRules* other) const override {
    if (!other || other->GetRuleCount() != GetRuleCount()) return false;
    for (int32_t index = 0; index < GetRuleCount(); ++index) {
      const auto rule = QueryNthRule(index);
      if (!rule) return false;
      // Partners are found by rule ID and not by position, so the lists A, B and B, A are equal
      // when their rules are.
      const auto counterpart = other->QueryRuleByID(rule->GetRuleID());
      const auto utilities = Query<IPreflightRuleUtilities>(rule);
      if (!counterpart || !utilities || !utilities->IsEqual(counterpart.get())) return false;
    }
    return true;
  }

  void UpdateAllRulesData() override {
    for (int32_t index = 0; index < GetRuleCount(); ++index) {
      if (const auto visitor = Query<IPreflightRuleVisitor>(QueryNthRule(index))) visitor->UpdateRuleData();
    }
  }

  // An in-memory list has no UIDs to transfer and leaves the stream untouched.
  void ReadWrite(IVXStream& stream) {
    if (database_) uids_.ReadWriteXferObject(stream);
  }

 private:
  // Must stay declared before uids_, which is constructed from it; members are initialized in the
  // order of their declaration.
  IDataBase* database_;
  N4Vector<InterfacePtr<IPreflightRuleInfo>> rules_;
  UIDList uids_;
};

// The owner lives in one of two fields, owner_uid_ with a database and owner_ without. CopyFrom
// and IsEqual both leave it out, so a copied rule stays with its own profile and rules of
// different profiles can be equal.
class PreflightRuleInfo final : public CVXUnknown<IPreflightRuleInfo> {
 public:
  explicit PreflightRuleInfo(IBossIdentity* boss) : CVXUnknown(boss), database_(GetDataBase(this)) {}

  void SetOwnerProfile(IPreflightProfile* owner) override {
    if (database_) {
      PreDirty(this);
      owner_uid_ = owner ? UIDOf(owner) : kInvalidUID;
    } else {
      owner_ = owner;
    }
  }

  InterfacePtr<IPreflightProfile> QueryOwnerProfile() const override {
    if (!database_) return InterfacePtr<IPreflightProfile>(owner_);
    return owner_uid_ == kInvalidUID ? nullptr : Query<IPreflightProfile>(database_, owner_uid_);
  }

  void SetRuleID(const WideString& rule_id) override { Store(rule_id_, rule_id); }
  WideString GetRuleID() const override { return rule_id_; }
  void SetRuleState(RuleState state) override { Store(state_, state); }
  RuleState GetRuleState() const override { return state_; }

  void SetFlag(bool flag) override {
    // The stored integer is compared as a truth value, so any number other than 0 counts as set
    // and setting true again changes nothing.
    if ((flag_ != 0) == flag) return;
    PreDirty(this);
    flag_ = flag ? 1 : 0;
  }
  bool GetFlag() const override { return flag_ != 0; }

  void SetDescription(const VXString& description) override { Store(description_, description); }
  VXString GetDescription() const override { return description_; }
  void SetRuleSetName(const VXString& name) override { Store(rule_set_name_, name); }
  VXString GetRuleSetName() const override { return rule_set_name_; }

  void CopyFrom(const IPreflightRuleInfo* source) override {
    // The comparison comes first so that PreDirty is called once for all the fields, and only if
    // at least one of them differs.
    if (!source || IsEqual(source)) return;
    PreDirty(this);
    rule_id_ = source->GetRuleID();
    description_ = source->GetDescription();
    flag_ = source->GetFlag() ? 1 : 0;
    rule_set_name_ = source->GetRuleSetName();
    state_ = source->GetRuleState();
  }

  bool IsEqual(const IPreflightRuleInfo* other) const override {
    return other && rule_id_ == other->GetRuleID() && description_ == other->GetDescription() &&
           rule_set_name_ == other->GetRuleSetName() && GetFlag() == other->GetFlag() &&
           state_ == other->GetRuleState();
  }

  void ReadWrite(IVXStream& stream) {
    // The order of these calls is the stored layout. Swapping two of them would make objects that
    // were stored before read back wrongly.
    rule_id_.ReadWrite(stream);
    stream.TransferInt32(flag_);
    description_.ReadWrite(stream);
    rule_set_name_.ReadWrite(stream);
    stream.TransferEnum(state_, RuleState::kDisabled, RuleState::kError);
    stream.TransferUID(owner_uid_);
  }

 private:
  template <class T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    PreDirty(this);
    field = value;
  }

  WideString rule_id_;
  UID owner_uid_;
  // A plain pointer, because the list already holds a reference to the rule and a counted one back
  // would keep both alive forever. The destructor of the list clears it in time.
  IPreflightProfile* owner_ = nullptr;
  int32_t flag_ = 0;
  VXString description_;
  VXString rule_set_name_;
  RuleState state_ = RuleState::kDisabled;
  IDataBase* database_;
};

const Implementation<PreflightProfile> kProfileFactory{kPreflightProfileImpl};
const Implementation<PreflightProfileRules> kProfileRulesFactory{kPreflightProfileRulesImpl};
const Implementation<PreflightRuleInfo> kRuleInfoFactory{kPreflightRuleInfoImpl};

}  // namespace
