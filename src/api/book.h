// Book preflight: a book's options, the records of how far each of its documents got, the run that checks them one
// by one, and the operations that keep the records in line with the documents' own processes.
#pragma once

#include "api/options.h"
#include "api/results_ids.h"
#include "host/api/database.h"
#include "host/api/errors.h"

class IHostBook;
class IPreflightAggregatedResults;
class IPreflightBookData;
class IPreflightOptions;
class IPreflightProcess;
class RangeProgressBar;

// The options of one book preflight; scratch copies are objects of kPreflightBookOptionsClass.
class IPreflightBookOptions : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightBookOptionsProtocol;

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

// How far the preflight of one document of a book got.
enum class BookContentStatus : int32_t {
  kNotPreflighted = 0,
  kOutOfDate = 1,
  kPreflighting = 2,
  kNotOpened = 3,
  kCancelledOrFailed = 4,
  kDone = 5,
};

// The record of one document of a book, on its own transient object.
class IPreflightBookContentData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80458};

  // Not counted: the owner holds the record.
  virtual void SetOwner(IPreflightBookData* owner) = 0;
  virtual InterfacePtr<IPreflightBookData> QueryOwner() const = 0;
  // A change is announced on the owner's subject.
  virtual void SetStatus(BookContentStatus status) = 0;
  virtual BookContentStatus GetStatus() const = 0;
  // The document's results of the last completed book run.
  virtual void SetResults(IPreflightAggregatedResults* results) = 0;
  virtual InterfacePtr<IPreflightAggregatedResults> QueryResults() const = 0;
  // Answers the value before the call.
  virtual bool SetNeedsRun(bool needs_run) = 0;
  virtual bool GetNeedsRun() const = 0;
  // The process whose results stand for the document; 0 for none.
  virtual void SetProcessID(uint32_t process_id) = 0;
  virtual uint32_t GetProcessID() const = 0;
  virtual InterfacePtr<IPreflightProcess> QueryProcess() const = 0;
};

// On the book-preflight object: the records of a book's documents by their entry UIDs, and the book's results.
class IPreflightBookData : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightBookDataProtocol;

  // Keeps the book's database, not counted; nil forgets it.
  virtual void SetBook(AnyInterface book) = 0;
  virtual InterfacePtr<IHostBook> QueryBook() const = 0;
  // The run copy of the book options.
  virtual InterfacePtr<IPreflightBookOptions> QueryBookOptions() const = 0;
  virtual void Clear() = 0;
  // Nil removes the record. Either way the records' change is announced.
  virtual void SetContentData(UID content, IPreflightBookContentData* record) = 0;
  virtual InterfacePtr<IPreflightBookContentData> QueryContentData(UID content) const = 0;
  virtual InterfacePtr<IPreflightBookContentData> CreateContentData(UID content) = 0;
  // The first content, by UID, whose record names the process; kInvalidUID when none does.
  virtual UID FindContentByProcessID(uint32_t process_id) const = 0;
  // A record tells its owner that it names another process than `before` now.
  virtual void ContentProcessChanged(const IPreflightBookContentData& record, uint32_t before) = 0;
  // In ascending UID order, as a list of the book's database.
  virtual void GetContentsWithData(UIDList& contents) const = 0;
  // One node per content of the list (nil: every content with a record), titled by its position, with the
  // document's results below it.
  virtual InterfacePtr<IPreflightAggregatedResults> BuildResults(const UIDList* contents) const = 0;
};

// The run of a book preflight, on the book-preflight object. Init, then GetStatus and Step by turns until Step
// answers true, with Cancel at any time between them; then Finish.
class IPreflightBookController : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80459};

  virtual void Init(const UIDList& contents) = 0;
  // Works for at most that long; true when the run is over.
  virtual bool Step(const double& seconds) = 0;
  // While the run closes a document that it opened itself, the status is the key "PreflightStatusClosing".
  virtual bool GetStatus(double& progress, VXString& status) const = 0;
  virtual bool IsCancelled() const = 0;
  virtual void Cancel() = 0;
  // Ends the run at once, closing the document that it opened.
  virtual void Finish() = 0;
};

// On a book's root object.
class IPreflightBookRef : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPreflightBookRefProtocol;

  // The book-preflight object (IPreflightBookData, IPreflightBookOptions, IPreflightBookController), or nil.
  virtual InterfacePtr<IPreflightBookData> GetBookPreflight() const = 0;
  virtual void SetBookPreflight(IPreflightBookData* book_preflight) = 0;
  virtual InterfacePtr<IPreflightBookData> CreateBookPreflight() = 0;
};

// A utility.
class IPreflightBookUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80460};

  virtual InterfacePtr<IPreflightBookData> QueryBookPreflight(AnyInterface book) const = 0;
  virtual InterfacePtr<IPreflightBookData> QueryBookPreflightOfDB(IDataBase* book) const = 0;
  // The run copy of the book options.
  virtual InterfacePtr<IPreflightBookOptions> GetBookOptions(AnyInterface book) const = 0;
  virtual InterfacePtr<IPreflightBookOptions> GetBookOptionsOfDB(IDataBase* book) const = 0;
  virtual bool DocumentMatchesBookOptions(const IPreflightBookOptions* book, const IPreflightOptions* document,
                                          IDataBase* database) const = 0;
  virtual InterfacePtr<IPreflightOptions> MakeDocumentOptions(const IPreflightBookOptions* book,
                                                              IDataBase* database) const = 0;
  virtual void SyncBookContents(AnyInterface book) = 0;
  // Offers the document's own process to every open book that contains the document.
  virtual void SyncOpenDocument(IDataBase* database) = 0;
  virtual UID GetContentUIDOfDocument(AnyInterface book, IDataBase* database) const = 0;
  // Marks out of date the records of contents whose files went missing or changed.
  virtual void ResetBookContents(AnyInterface book) = 0;
  virtual void ResetAllOpenBooks() = 0;
  virtual void ResetContent(const UIDRef& content) = 0;
  // The open books whose preflight checks a content with that process, in the order of the open-book list.
  virtual void FindContentsOfProcess(uint32_t process_id, N4Vector<InterfacePtr<IVXUnknown>>& books) const = 0;
  // 0 for nil or a database that is no book; 1 when the book has no preflight run or that has no options.
  virtual ErrorCode SetBookOptions(IDataBase* book, const IPreflightBookOptions* options) = 0;
  // Checks the contents one after the other, behind the bar when there is one, whose Cancel stops the run; answers
  // the book-preflight object with the contents' records, or nil.
  virtual InterfacePtr<IPreflightBookData> RunBookPreflight(AnyInterface book, const UIDList* contents,
                                                            const IPreflightBookOptions* options,
                                                            RangeProgressBar* bar) = 0;
};
