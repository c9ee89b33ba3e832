// What every rule implements, and what every provider of rules implements.
#pragma once

#include "host/api/database.h"
#include "host/api/script_data.h"

class IPreflightAggregatedResults;
class IPreflightProcess;
class IPreflightRuleInfo;
class IPreflightVisitInfo;

// On every rule's component object.
class IPreflightRuleVisitor : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80406};

  // The object types whose objects the rule visits; asked once when a process starts.
  virtual N4Vector<ObjectTypeID> GetInterestClasses() const = 0;
  // Checks the one object that the visit names, and records what it finds there.
  virtual void Visit(IPreflightVisitInfo& visit) = 0;
  // Builds the rule's part of the results tree below `parent`, the node of the rule's category, from the rule's
  // result nodes in the process.
  virtual void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                                IPreflightAggregatedResults& results, uint32_t parent) = 0;
  // Declares the rule's parameters in its own rule data: right-typed values stay, others get their defaults,
  // obsolete keys go.
  virtual void UpdateRuleData() = 0;
  // 0 when the rule accepts the value for the key; else kScriptInvalidParameterError or kScriptOutOfRangeError.
  virtual ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const = 0;
};

// Implemented by every provider of kPreflightRuleService.
class IPreflightRuleService : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80414};

  virtual N4Vector<WideString> GetRuleIDs() const = 0;
  // A rule category key; empty for a rule that the service does not offer, and for script rules.
  virtual VXString GetRuleCategory(const WideString& rule_id) const = 0;
  // The rule's place within its category: "RA", "RB" ...; empty for a rule that the service does not offer.
  virtual VXString GetRuleOrderCode(const WideString& rule_id) const = 0;
  // A new rule instance in the database, or in memory for nil; nil for a rule that the service does not offer.
  virtual InterfacePtr<IPreflightRuleInfo> CreateRule(const WideString& rule_id, IDataBase* database) const = 0;
};
