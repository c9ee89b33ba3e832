// Books: ordered lists of document files that are checked, inventoried and packaged together. What the plug-in asks
// of the open books, of one book and its entries, and of the documents that a book names.
#pragma once

#include "host/api/database.h"
#include "host/api/files.h"
#include "host/api/host_ids.h"

class ICommand;
class IHostDocument;

// On a book's root object. The object also carries the plug-in's book reference and book options.
class IHostBook : public IVXUnknown {
 public:
  static constexpr VXIID kIID{65538};

  virtual VXString Name() const = 0;
  virtual TRFile File() const = 0;
  // The entry whose document stands for the book in the print settings: the first unless the file says otherwise.
  virtual UID DesignatedEntry() const = 0;
};

// On a book: where each chapter after the first begins.
class IBookPagination : public IVXUnknown {
 public:
  static constexpr VXIID kIID{65539};

  enum PaginationMode : int32_t { kNextPage = 0, kOddPage = 1, kEvenPage = 2 };
  virtual int32_t Mode() const = 0;
};

// On the session. Books are borrowed, in the order in which they were opened.
class IOpenBooks : public IVXUnknown {
 public:
  static constexpr VXIID kIID{65537};

  virtual IHostBook* At(int32_t index) const = 0;
  virtual int32_t Count() const = 0;
  // The book that the user works in: the one opened while none was current, until it closes; or nil.
  virtual IHostBook* Current() const = 0;
  virtual IHostBook* FindByFile(const TRFile& file) const = 0;
};

// On a book. Each entry is an object of the book's database; a written copy of a book keeps the entries' UIDs.
class IBookEntries : public IVXUnknown {
 public:
  static constexpr VXIID kIID{65540};

  virtual UID At(int32_t index) const = 0;
  virtual int32_t Count() const = 0;
  // The entry that names this file, by its canonical path; kInvalidUID when none does.
  virtual UID FindByFile(const TRFile& file) const = 0;
  // Negative when the book has no such entry.
  virtual int32_t IndexOf(UID entry) const = 0;
};

// On a book entry.
class IBookEntry : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kBookListProtocol;

  virtual WideString DisplayName() const = 0;
  // False when the entry names no file.
  virtual bool DocumentFile(TRFile& file) const = 0;
};

// What an entry's file is like now.
enum class BookEntryState : int32_t {
  kInOrder = 0,
  kMissing = 1,
  kChanged = 2,  // Since the book last opened it.
  kUnreadable = 3,
};

// A utility: what the application knows of the documents of books, and of documents that it will not process.
class IBookDocumentAccess : public IVXUnknown {
 public:
  static constexpr VXIID kIID{65558};

  // Cheap: asked on every user event.
  virtual BookEntryState EntryState(const IBookEntry& entry) const = 0;
  // The open document of the entry, borrowed, or nil. Always fills the file. Unusable: open, but unfit.
  virtual IHostDocument* FindOpenDocument(IDataBase* book, UID entry, TRFile& file, bool& unusable) const = 0;
  // A command that opens the file, carrying IOpenDocumentData; nil when none can be made.
  virtual InterfacePtr<ICommand> MakeOpenCommand(const TRFile& file) const = 0;
  // True for a document that the application flagged as damaged: it is closed unchecked, neither inventoried nor
  // packaged.
  virtual bool IsUnfit(const IHostDocument& document) const = 0;
};

// A utility, which a host may lack: the documents of a book as the application lists them.
class IBookEntryListing : public IVXUnknown {
 public:
  static constexpr VXIID kIID{39953};

  // Every entry, in book order.
  virtual N4Vector<UID> ListEntries(const IHostBook& book) const = 0;
};

// On the command that opens a document. Its item list then holds the document's root, or nothing when it failed.
class IOpenDocumentData : public IVXUnknown {
 public:
  static constexpr VXIID kIID{29451};

  virtual void SetFile(const TRFile& file) = 0;
  virtual TRFile File() const = 0;
};

// On the session: told of each document that a book run or a book inventory has just opened.
class IOpenedDocumentSink : public IVXUnknown {
 public:
  static constexpr VXIID kIID{3596};

  virtual void NoteOpened(IHostDocument& document) = 0;
};

// On the application: the book that a run works on, which turns document reports into book reports. Set around the
// run and always cleared after it.
class IBookTarget : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80403};

  virtual bool IsBook() const = 0;
  // Borrowed; nil when no book is in work.
  virtual IHostBook* Book() const = 0;
  virtual void SetTarget(IHostBook* book) = 0;
};

// The commands that write, open, repoint and close books. Each runs outside undo.
// Item: the book; IStoredFile: the target. Writes a book file with the same entry UIDs; the book keeps its own file.
inline constexpr ClassID kWriteBookCopyCmdClass{65566};
// IOpenBookRequest: the file. Result 0 when the book is open and listed in IOpenBooks.
inline constexpr ClassID kOpenBookCmdClass{65541};
// IStoredRef: the entry; IStoredFile: the document file that it names from now on; IStoredString: the book's path.
inline constexpr ClassID kRepointBookEntryCmdClass = kBookContentReplacedChange;
// Item: the book; ICloseBookRequest. Writes a changed book, then closes it.
inline constexpr ClassID kCloseBookCmdClass = kBookClosingChange;

// On the open-book command.
class IOpenBookRequest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{65543};

  virtual void Describe(const TRFile& file) = 0;
  virtual TRFile File() const = 0;
};

// On the close-book command. Unattended, a book always closes without a question.
class ICloseBookRequest : public IVXUnknown {
 public:
  static constexpr VXIID kIID{65552};

  virtual void SetAskUser(bool ask) = 0;
};

// A book answers IStoredFlag under this number too: whether a run goes by the book's own list of documents. Absent
// counts as false.
inline constexpr VXIID kBookOwnListFlagIID{80404};
