// What packaging asks of the host beyond the inventory: copying linked files into a folder and pointing links at
// them, which links may be copied, writing and closing a document, the setting forced in a saved copy, and version
// control. What the application tells of documents of books is in book_views.h.
#pragma once

#include "host/api/database.h"
#include "host/api/files.h"
#include "host/api/session.h"

// On a document. Each answers 0, or an error code when nothing of the request was done.
class ILinkFileActions : public IVXUnknown {
 public:
  static constexpr VXIID kIID{35907};

  // Copies the files of the links into the folder, optionally pointing the links at the copies. Different files of
  // one name are all kept, a file shared by several links is copied once, and a file is never copied onto itself.
  // Mode 2 from a document, 0 from a book; both act alike.
  virtual int32_t CopyIntoFolder(const N4Vector<UID>& links, const TRFile& folder, bool relink, int32_t mode) = 0;
  // Points a link resource at another file, without reading its content again.
  virtual int32_t Repoint(UID resource, const URI& uri) = 0;
  // Reads the state of the links' files again.
  virtual int32_t Refresh(const N4Vector<UID>& links, int32_t options) = 0;
};

// A utility.
class ILinkCopyTest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{35927};

  // False for missing, inaccessible and stored links, whose copy would fail.
  virtual bool CanCopy(const UIDRef& link) const = 0;
};

// A document's file handler.
class IDocumentFiler : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IDocumentFiler");

  // Synchronous; asks nothing and saves nothing, whatever was changed. Release references to the document only after.
  virtual void CloseDocument(const UIDRef& document) = 0;
};

// On the session.
class IDocumentFiling : public IVXUnknown {
 public:
  static constexpr VXIID kIID{351};

  // Nil for what is no open document.
  virtual InterfacePtr<IDocumentFiler> QueryFiler(const UIDRef& document) const = 0;

  // Writes a copy in the document's own format, through a temporary file; the open document keeps its file, name and
  // unsaved changes. A failure shows only in the global error code.
  virtual void WriteCopy(const UIDRef& document, const TRFile& target) = 0;
};

// Closes an open document without asking and without saving what was changed; nothing happens to what is no open
// document. Release references to the document before.
inline void CloseWithoutSaving(const UIDRef& document) {
  const auto filing = QuerySession<IDocumentFiling>();
  if (const auto filer = filing ? filing->QueryFiler(document) : nullptr) filer->CloseDocument(document);
}

// Through QueryPreferences on a document: a setting that packaging forces in the saved copy. The host only keeps it.
// Each setter is one undoable step.
class ISavedCopySetting : public IVXUnknown {
 public:
  static constexpr VXIID kIID{737};

  virtual int32_t Value() const = 0;
  virtual void SetValue(int32_t value) = 0;
  virtual bool Flag() const = 0;
  virtual void SetFlag(bool flag) = 0;
};

// A utility. This host has no version control: nothing is under it, so no check-in is ever asked for, and the other
// calls do nothing.
class IVersionControl : public IVXUnknown {
 public:
  static constexpr VXIID kIID{88591};

  virtual bool IsManaged(const TRFile& file) const = 0;
  virtual void CheckInFiles(const N4Vector<TRFile>& files, const VXString& comment) = 0;
  // Without a comment when it is nil.
  virtual void CheckInFile(const TRFile& file, const VXString* comment, int32_t option) = 0;
  virtual void SetComment(const TRFile& file, const VXString& comment) = 0;
  // Whether check-ins may ask the user: 2 they may, 0 they run unattended.
  virtual void SetPrompting(int32_t prompting) = 0;
  virtual void ResetPrompting() = 0;
  // The check-in option of a folder's files, 0 or 1, until it is reset.
  virtual void SetFolderOption(const TRFile& folder, int32_t option) = 0;
  virtual void ResetFolderOption(const TRFile& folder) = 0;
  virtual void RefreshLink(const UIDRef& link) = 0;
  virtual void RefreshLinkResource(const UIDRef& resource) = 0;
};
