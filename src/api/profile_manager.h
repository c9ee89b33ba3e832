// The list of profiles of a document or of the application workspace, and the operations on whole profiles.
#pragma once

#include "api/engine_ids.h"
#include "host/api/database.h"
#include "host/api/errors.h"

class IPreflightProfile;

// On the workspace object of a document or of the application. The list owns its profiles.
class IPreflightProfileManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightProfileListProtocol;

  virtual int32_t GetProfileCount() const = 0;
  // Nil outside 0 .. count - 1.
  virtual InterfacePtr<IPreflightProfile> QueryNthProfile(int32_t index) const = 0;
  virtual UID GetNthProfileUID(int32_t index) const = 0;
  virtual void GetProfileUIDs(UIDList* out) const = 0;
  // Each -1 when absent.
  virtual int32_t GetProfileIndexOfUID(UID uid) const = 0;
  virtual int32_t GetProfileIndex(const IPreflightProfile* profile) const = 0;
  virtual int32_t GetProfileIndexByName(const VXString& name) const = 0;
  // Before `index`; appended for an index below 0 or at the end.
  virtual void InsertProfile(IPreflightProfile* profile, int32_t index) = 0;
  virtual void InsertProfileCopy(const IPreflightProfile* source, int32_t index) = 0;
  // With `delete_profile`, the profile and its rules are deleted from the database too.
  virtual void RemoveProfile(int32_t index, bool delete_profile) = 0;
  virtual void RemoveAllProfiles(bool delete_profiles) = 0;
  // A name that no profile of the list carries.
  virtual VXString MakeUniqueProfileName(const VXString& base) const = 0;
};

// Which parts of a profile CopyProfileContents changed.
namespace ProfileChangeBits {
inline constexpr uint32_t kName = 1;
inline constexpr uint32_t kDescription = 2;
inline constexpr uint32_t kRules = 4;
}  // namespace ProfileChangeBits

// A utility.
class IPreflightProfileUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80431};

  // A profile with the source's name, description and rules, in the database or in memory for nil.
  virtual InterfacePtr<IPreflightProfile> CreateProfileCopy(const IPreflightProfile* source,
                                                            IDataBase* database) const = 0;
  // Sets what differs; `changed`, when given, receives ProfileChangeBits.
  virtual void CopyProfileContents(const IPreflightProfile* source, IPreflightProfile* target, bool without_rules,
                                   uint32_t* changed) const = 0;
  virtual InterfacePtr<IPreflightProfile> CreateProfileObject(IDataBase* database) const = 0;
  // One disabled instance of every catalogued rule, in rule-ID order.
  virtual InterfacePtr<IPreflightProfile> CreateProfileWithAllRules(IDataBase* database) const = 0;
  virtual void DeleteProfile(const UIDRef& profile) const = 0;
  // Writes an interchange snippet; 0 on success.
  virtual ErrorCode ExportProfiles(const IPreflightProfile* profile, const TRFile& file) const = 0;
  // Reads one profile into the application workspace; nil with the global error code set when none came.
  virtual InterfacePtr<IPreflightProfile> ImportProfiles(const TRFile& file) const = 0;
};
