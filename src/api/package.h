// Packaging a document: its folder collected with the document's fonts and links, the record of what was copied and
// the printing instructions that go with it.
#pragma once

#include "api/inventory.h"
#include "api/package_ids.h"
#include "host/api/files.h"

class IHostBook;
class IHostDocument;

// The outcome of a package run. The values are stored by scripts and shown to the user.
enum class PackageResultCode : uint8_t {
  kDone = 0,
  kCancelled = 1,
  kFoldersFailed = 3,
  kFontsFailed = 4,
  kLinksFailed = 6,
  kSaveFailed = 7,
  kRestoreLinksFailed = 9,
  kPreferenceFailed = 10,
  kRefusedBeforeRun = 11,
  kRefusedByResponder = 12,
};

// What the last package run copied, on the document. Not persistent.
class IPackageData : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPackageDataIID;

  enum class Kind : int32_t { kFont = 0, kLink = 1, kProfile = 2 };

  // Changes nothing: the lists hold the last run's files until the next run starts.
  virtual int32_t Reset() = 0;
  virtual void ClearAll() = 0;
  // A kind outside the three is ignored.
  virtual void AddFile(const TRFile& file, Kind kind) = 0;
  virtual const N4Vector<TRFile>& GetFontFiles() const = 0;
  virtual const N4Vector<TRFile>& GetLinkFiles() const = 0;
  virtual const N4Vector<TRFile>& GetProfileFiles() const = 0;
};

// What the package runs of a document and of a book have alike: the options of the run, which are the application's
// package options for that kind of run, read and written at each call; the folder; the instructions file; and the
// files that the last run copied. Reached only through the two run interfaces.
class IPackageRun : public IVXUnknown {
 public:
  virtual bool GetCopyFonts() const = 0;
  virtual void SetCopyFonts(bool value) = 0;
  virtual bool GetCopyLinks() const = 0;
  virtual void SetCopyLinks(bool value) = 0;
  virtual bool GetUpdateGraphicLinks() const = 0;
  virtual void SetUpdateGraphicLinks(bool value) = 0;
  virtual bool GetIncludeHiddenLayers() const = 0;
  virtual void SetIncludeHiddenLayers(bool value) = 0;
  virtual bool GetOpenInstructionsFile() const = 0;
  virtual void SetOpenInstructionsFile(bool value) = 0;
  virtual bool GetOverrideDocPreference() const = 0;
  virtual void SetOverrideDocPreference(bool value) = 0;

  virtual const TRFile& GetPackageFolder() const = 0;
  virtual void SetPackageFolder(const TRFile& folder) = 0;

  // With the option on, opens the instructions file of the package folder with the system's default application.
  virtual void OpenInstructionsFile() = 0;

  // The files that the last run copied.
  virtual N4Vector<TRFile> GetPackagedFontFiles() const = 0;
  virtual N4Vector<TRFile> GetPackagedLinkFiles() const = 0;
  virtual N4Vector<TRFile> GetPackagedProfileFiles() const = 0;
};

// Packages one open document into a folder. The options are the application's package options, read and written at
// each call; the document and the folder stay set across runs.
class IW7SPPackage : public IPackageRun {
 public:
  static constexpr VXIID kIID = kW7SPPackageIID;

  // Held without a reference.
  virtual int32_t SetDocument(IHostDocument* document) = 0;
  virtual IHostDocument* GetDocument() const = 0;

  // Collects the document into the package folder and puts the open document's links back. Whatever the outcome,
  // the caller's global error state, the options and the links of the open document are as before, and a failed run
  // leaves no folder that it made.
  virtual PackageResultCode Package() = 0;

  // The descriptors of the document's links that the last run made, taken as it made them, before it copied the
  // files: every link with the pasteboard's, those on hidden layers only when the run took hidden layers in (as the
  // second answer says). None until a run has put back every link it changed, and after the document is set again. The
  // instructions file and the list of files not copied take them rather than describe each link again.
  virtual const N4Vector<InterfacePtr<ILinkDesc>>* GetRunLinkDescs(bool& include_hidden) const = 0;
};

// What the last package run of a book copied, on the book: the three lists of a document's run and the document
// copies. Not persistent.
class IPackageBookData : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kPackageBookDataIID;

  enum class Kind : int32_t { kFont = 0, kLink = 1, kProfile = 2, kDocument = 3 };

  // Changes nothing: the lists hold the last run's files until the next run starts.
  virtual int32_t Reset() = 0;
  virtual void ClearFiles() = 0;
  // A kind outside the four is ignored.
  virtual void AddFile(const TRFile& file, Kind kind) = 0;
  virtual const N4Vector<TRFile>& GetFontFiles() const = 0;
  virtual const N4Vector<TRFile>& GetLinkFiles() const = 0;
  virtual const N4Vector<TRFile>& GetProfileFiles() const = 0;
  virtual const N4Vector<TRFile>& GetDocumentFiles() const = 0;
};

// Packages a book into a folder: a copy of the book whose entries name copies of its documents, the documents'
// linked files and the fonts that the book's last inventory found. The options are the application's book package
// options, read and written at each call.
class IW7SPPackageBook : public IPackageRun {
 public:
  static constexpr VXIID kIID = kW7SPPackageBookIID;

  // Held without a reference.
  virtual int32_t SetBook(IHostBook* book) = 0;
  virtual IHostBook* GetBook() const = 0;

  // Collects the book into the package folder. The caller's global error state and the options are as before, the
  // documents that were open keep their links, no document that the run opened stays open, and a failed run leaves
  // no folder that it made. A document that is missing, will not open or may not be packaged is left out.
  virtual PackageResultCode PackageBook() = 0;
  // The document copies, in book order; the book's own copy is not among them.
  virtual N4Vector<TRFile> GetPackagedDocumentFiles() const = 0;
  // The byte size of each document copy in that order, up to the first copy that could not be saved.
  virtual const N4Vector<int32_t>& GetPackagedDocumentSizes() const = 0;

  virtual bool GetUseOwnDocumentList() const = 0;
  virtual void SetUseOwnDocumentList(bool value) = 0;
  // The document of the book that the run works on, for responders of the per-document signals; nil between them.
  virtual IHostDocument* GetCurrentDocument() const = 0;
};

// The printing instructions that a package's instructions file carries: its file name, the sender's contact block and
// four lines of instructions. One persistent record, on the application's workspace.
class IJobTicket : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kJobTicketIID;

  // In the order in which they are stored.
  enum class Field {
    kFileName,
    kContact,
    kCompany,
    kAddress1,
    kAddress2,
    kAddress3,
    kAddress4,
    kPhone,
    kFax,
    kEmail,
    kInstructions1,
    kInstructions2,
    kInstructions3,
    kInstructions4,
    kCount,
  };

  // On the workspace's record, fills an empty file name with the default one, without an undo step, and answers 0;
  // on any other record changes nothing and answers 1.
  virtual int32_t ValidateDefaults() = 0;
  virtual VXString Get(Field field) const = 0;
  // An undo step, even when the value does not change.
  virtual void Set(Field field, const VXString& value) = 0;
};
