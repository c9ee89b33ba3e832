// Open documents.
#pragma once

#include "host/api/database.h"

// On a document's root object. The pointer stays the same while the document is open.
class IHostDocument : public IVXUnknown {
 public:
  static constexpr VXIID kIID{3586};

  virtual UIDRef WorkspaceRef() const = 0;
  // Also of a document that was never saved.
  virtual VXString Name() const = 0;
};

// Its object has the subject of kDocumentListProtocol.
class IOpenDocuments : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IOpenDocuments");

  virtual int32_t Count() const = 0;
  // Both are borrowed, and nil when there is none. The order is stable.
  virtual IHostDocument* At(int32_t index) const = 0;
  virtual IHostDocument* WithFile(const TRFile& file) const = 0;

  virtual bool IsEdited(const IHostDocument& document) const = 0;
  virtual bool IsSavable(const IHostDocument& document) const = 0;
  // Writes the document's own file. A failure shows in the global error code.
  virtual void SaveInPlace(IHostDocument& document) = 0;
};

class IFrontContext : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IFrontContext");

  // Borrowed; nil when no document is active.
  virtual IHostDocument* FrontDocument() const = 0;
};
