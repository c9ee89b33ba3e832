// The arguments of the profile commands, on each command's own object beside the command. The caller fills them
// before processing; the command and the settings observers read them during and after.
#pragma once

#include "host/api/database.h"

class IPreflightProfile;

class INewPreflightProfileCmdData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80469};

  virtual void SetDataBase(IDataBase* database) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual void SetWithAllRules(bool with_all_rules) = 0;
  virtual bool GetWithAllRules() const = 0;
  virtual void SetName(const VXString& name) = 0;
  virtual VXString GetName() const = 0;
  virtual void SetDescription(const VXString& description) = 0;
  virtual VXString GetDescription() const = 0;
  // The new profile, set by the command.
  virtual void SetResult(const UIDRef& profile) = 0;
  virtual UIDRef GetResult() const = 0;
};

class IDeletePreflightProfileCmdData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80467};

  virtual void SetProfiles(const UIDList& profiles) = 0;
  virtual UIDList GetProfiles() const = 0;
};

class IDuplicatePreflightProfileCmdData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80468};

  virtual void SetTargetDataBase(IDataBase* database) = 0;
  virtual IDataBase* GetTargetDataBase() const = 0;
  virtual void SetSource(const UIDRef& profile) = 0;
  virtual UIDRef GetSource() const = 0;
  // The copy, set by the command.
  virtual void SetResult(const UIDRef& profile) = 0;
  virtual UIDRef GetResult() const = 0;
};

class IUpdatePreflightProfileCmdData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80461};

  // Also the command's item list.
  virtual void SetTarget(const UIDRef& profile) = 0;
  virtual UIDRef GetTarget() const = 0;
  // Keeps a scratch copy of the source: name and description, and its rules unless `properties_only`.
  virtual void SetSource(const IPreflightProfile* source, bool properties_only) = 0;
  virtual bool IsPropertiesOnly() const = 0;
  // The scratch copy, which the caller may still change before processing.
  virtual InterfacePtr<IPreflightProfile> QuerySourceCopy() const = 0;
  // A copy of the target as it was before the update.
  virtual void SetOriginal(const IPreflightProfile* original) = 0;
  virtual InterfacePtr<IPreflightProfile> QueryOriginalCopy() const = 0;
  // ProfileChangeBits.
  virtual void SetChangeFlags(uint32_t changed) = 0;
  virtual uint32_t GetChangeFlags() const = 0;
};

class IEmbedPreflightProfileCmdData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80465};

  virtual void SetDocument(IDataBase* document) = 0;
  virtual IDataBase* GetDocument() const = 0;
  // Keeps a copy; nil unembeds.
  virtual void SetProfile(const IPreflightProfile* profile) = 0;
  virtual InterfacePtr<IPreflightProfile> QueryProfile() const = 0;
  virtual void SetPreviousEmbeddedUID(const UID& uid) = 0;
  virtual UID GetPreviousEmbeddedUID() const = 0;
  virtual void SetPreviousEmbeddedName(const VXString& name) = 0;
  virtual VXString GetPreviousEmbeddedName() const = 0;
  virtual void SetNewEmbeddedUID(const UID& uid) = 0;
  virtual UID GetNewEmbeddedUID() const = 0;
};
