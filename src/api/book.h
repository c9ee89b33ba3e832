// Book preflight as the engine sees it: a book's options and its run, and the helpers that keep the processes of a
// book's documents in line with it.
#pragma once

#include "api/options.h"
#include "host/api/database.h"
#include "host/api/errors.h"

class IPreflightOptions;
class IPreflightProcess;

// The options of one book preflight; scratch copies are objects of kPreflightBookOptionsClass.
class IPreflightBookOptions : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80455};

  // All documents of the book, or only the selected ones.
  virtual void SetAllDocuments(bool all) = 0;
  virtual bool GetAllDocuments() const = 0;
  virtual void SetLayerScope(LayerScope scope) = 0;
  virtual LayerScope GetLayerScope() const = 0;
  virtual void SetIncludePasteboard(bool include) = 0;
  virtual bool GetIncludePasteboard() const = 0;
  virtual void SetIncludeNonPrinting(bool include) = 0;
  virtual bool GetIncludeNonPrinting() const = 0;
  // Each document's embedded profile, or the book profile for all.
  virtual void SetProfileChoice(ProfileChoice choice) = 0;
  virtual ProfileChoice GetProfileChoice() const = 0;
  // The book profile, an application profile.
  virtual void SetProfileName(const VXString& name) = 0;
  virtual VXString GetProfileName() const = 0;
  // Stored and copied; nothing interprets it.
  virtual void SetFlag(bool flag) = 0;
  virtual bool GetFlag() const = 0;
  // Every value, through the setters.
  virtual void CopyFrom(const IPreflightBookOptions* source) = 0;
};

// The run of a book preflight, on its own object.
class IPreflightBookController : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80459};

  // While the run closes a document that it opened itself, the status is the key "PreflightStatusClosing".
  virtual void GetStatus(double& progress, VXString& status) const = 0;
};

// On a book's root object.
class IPreflightBookRef : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80456};

  // The object of the book's preflight run (IPreflightBookOptions, IPreflightBookController), or nil.
  virtual InterfacePtr<IVXUnknown> GetBookPreflight() const = 0;
};

// A utility.
class IPreflightBookUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80460};

  // The open books whose preflight checks a content with that process, in the order of the open-book list.
  virtual void FindContentsOfProcess(uint32_t process_id, N4Vector<InterfacePtr<IVXUnknown>>& books) const = 0;
  virtual bool DocumentMatchesBookOptions(const IPreflightBookOptions* book, const IPreflightOptions* document,
                                          IDataBase* database) const = 0;
  virtual InterfacePtr<IPreflightOptions> MakeDocumentOptions(const IPreflightBookOptions* book,
                                                              IDataBase* database) const = 0;
  virtual void SyncBookContents(AnyInterface book) = 0;
  // Offers the document's own process to every open book that contains the document.
  virtual bool SyncOpenDocument(IDataBase* database) = 0;
  // 0 for nil or a database that is no book; 1 when the book has no preflight run or that has no options.
  virtual ErrorCode SetBookOptions(IDataBase* book, const IPreflightBookOptions* options) = 0;
};
