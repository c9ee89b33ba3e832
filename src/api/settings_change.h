// The record of a change to a profile, broadcast with kPreflightSettingsProtocol.
#pragma once

#include "host/api/database.h"

enum class SettingsChangeKind : uint32_t {
  kNone = 0,
  kProfileUpdated = 1,  // The name changed.
  kProfileContentsChanged = 2,
  kProfileAdding = 4,
  kProfileAdded = 5,
  kProfileDeleting = 6,
  kProfileDeleted = 7,
  kEmbeddedProfileAdded = 8,
  kEmbeddedProfileRemoved = 9,
  kEmbeddedProfileReplaced = 10,
  kEmbeddedProfileReplacing = 11,
};

// Lives for one broadcast and is not counted: receivers copy what they keep.
class IPreflightSettingsChangeInfo {
 public:
  virtual ~IPreflightSettingsChangeInfo() = default;

  virtual SettingsChangeKind GetKind() const = 0;
  // The change ID of the command notification that made the record.
  virtual ClassID GetChangeClass() const = 0;
  // Made by the application's collector, not by a document's.
  virtual bool IsApplicationLevel() const = 0;
  // The document's database for a document's records; nil for the application's.
  virtual IDataBase* GetDataBase() const = 0;
  virtual UIDRef GetProfile() const = 0;
  virtual const VXString& GetOldName() const = 0;
  virtual const VXString& GetNewName() const = 0;
};
