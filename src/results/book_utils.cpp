// The book-level operations of preflight: a book's book-preflight object and options, whether a document's options
// agree with the book's, keeping the book's records in step with the documents' own processes, and the book run.
//
// A content counts as preflighted when a process stands for it (its record's process ID) and that process's options
// agree with the book options. While the document is open that process is its own; after it closed, the engine keeps
// the process, paused, as long as an open book refers to it.
#include "api/book.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/results_ids.h"
#include "host/api/alerts.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/session.h"

namespace results {
namespace {

// Carries out preflight for whole books and decides whether a document's process may stand for its
// entry in a book. DocumentMatchesBookOptions is the test for that, and MakeDocumentOptions builds
// options meant to pass it, so the two must change together. The sync methods put that verdict
// into the records by setting or clearing process IDs, and ResetContent gives up a process once no
// open book needs it. RunBookPreflight copies the options in, then drives the controller in slices
// of kRunSlice until it reports the end.
constexpr double kRunSlice = 0.5;  // Seconds.

InterfacePtr<IPreflightUtils> Utils() { return UtilsBoss::QueryUtils<IPreflightUtils>(); }

InterfacePtr<IPreflightProcessManager> Processes() {
  const auto utils = Utils();
  return utils ? utils->QueryProcessManager() : nullptr;
}

// Borrowed, in the order of the open-book list.
template <class Visit>
void ForEachOpenBook(Visit&& visit) {
  const auto open = QuerySession<IOpenBooks>();
  // The count is read once, so a visitor must not open or close books.
  const int32_t count = open ? open->Count() : 0;
  for (int32_t index = 0; index < count; ++index) {
    if (IHostBook* book = open->At(index)) visit(*book);
  }
}

class PreflightBookUtils final : public CVXUnknown<IPreflightBookUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  // Null when the book has no book-preflight object yet; asking does not create one.
  InterfacePtr<IPreflightBookData> QueryBookPreflight(AnyInterface book) const override {
    const auto reference = Query<IPreflightBookRef>(book);
    return reference ? reference->GetBookPreflight() : nullptr;
  }

  InterfacePtr<IPreflightBookData> QueryBookPreflightOfDB(IDataBase* book) const override {
    return QueryBookPreflight(QueryRoot<IPreflightBookRef>(book));
  }

  // These are the options of the run copy, which sit on the book-preflight object, not the ones
  // stored on the book's root.
  InterfacePtr<IPreflightBookOptions> GetBookOptions(AnyInterface book) const override {
    return Query<IPreflightBookOptions>(QueryBookPreflight(book));
  }

  InterfacePtr<IPreflightBookOptions> GetBookOptionsOfDB(IDataBase* book) const override {
    return Query<IPreflightBookOptions>(QueryBookPreflightOfDB(book));
  }

  // The database is that of the open document, or null when the document is closed and its
  // embedded profiles cannot be asked for.
  bool DocumentMatchesBookOptions(const IPreflightBookOptions* book, const IPreflightOptions* document,
                                  IDataBase* database) const override {
    if (!book || !document) return false;
    // The book options have no page scope, so a check of part of the pages cannot stand for the
    // document.
    if (document->GetPageScope() != PageScope::kAllPages) return false;
    if (book->GetLayerScope() != document->GetLayerScope() ||
        book->GetIncludePasteboard() != document->GetIncludePasteboard() ||
        book->GetIncludeNonPrinting() != document->GetIncludeNonPrinting()) {
      return false;
    }
    if (book->GetProfileChoice() != ProfileChoice::kEmbeddedProfile) {
      // An embedded profile of the same name does not count as the chosen one.
      return !document->IsWorkingProfileEmbedded() && document->GetWorkingProfileName() == book->GetProfileName();
    }
    // The book wants the document's own profile, whatever its name, so the name is not compared.
    if (document->IsWorkingProfileEmbedded()) return true;
    const auto utils = Utils();
    if (!utils) return false;
    if (database) {
      const auto profiles = utils->QueryProfileManagerOfDataBase(database);
      // The document has a profile of its own but ran with an application profile, which is not
      // what the book asked for.
      if (profiles && profiles->GetProfileCount() > 0) return false;
    }
    // A document without an embedded profile is checked with the application's working profile,
    // the same fallback that MakeDocumentOptions takes. If that profile is A and the document ran
    // with A, it matches; after the application goes over to B, it does not.
    const auto application = utils->QueryDataBaseOptions(nullptr);
    return application && document->GetWorkingProfileName() == application->GetWorkingProfileName();
  }

  // Starts from a copy of the document's options, so settings the book does not know are kept, and
  // the document's own object stays as it is until the caller sets the result.
  InterfacePtr<IPreflightOptions> MakeDocumentOptions(const IPreflightBookOptions* book,
                                                      IDataBase* database) const override {
    const auto utils = Utils();
    if (!book || !utils) return nullptr;
    auto options = utils->CreateOptionsCopy(utils->QueryDataBaseOptions(database).get());
    if (!options) return nullptr;
    // A document with preflight switched off must still be checked in a book run.
    options->SetPreflightOff(false);
    const auto embedded = utils->QueryFirstProfile(database);
    if (book->GetProfileChoice() == ProfileChoice::kWorkingProfile) {
      options->SetWorkingProfileEmbedded(false);
      options->SetWorkingProfileName(book->GetProfileName());
    } else if (book->GetProfileChoice() == ProfileChoice::kEmbeddedProfile && embedded) {
      options->SetWorkingProfileEmbedded(true);
      options->SetWorkingProfileName(embedded->GetName());
    } else {
      const auto application = utils->QueryDataBaseOptions(nullptr);
      options->SetWorkingProfileEmbedded(false);
      options->SetWorkingProfileName(application ? application->GetWorkingProfileName() : VXString());
    }
    options->SetLayerScope(book->GetLayerScope());
    options->SetIncludePasteboard(book->GetIncludePasteboard());
    options->SetIncludeNonPrinting(book->GetIncludeNonPrinting());
    options->SetPageScope(PageScope::kAllPages);
    return options;
  }

  // An open document is judged by its own process, a closed one by the process its record names.
  void SyncBookContents(AnyInterface book) override {
    const auto entries = Query<IBookEntries>(book);
    const auto data = QueryBookPreflight(book);
    const auto options = Query<IPreflightBookOptions>(data);
    const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
    const auto utils = Utils();
    const auto processes = Processes();
    // The options are asked from the book data, so having them also means that data is not null
    // below.
    if (!entries || !options || !access || !utils || !processes) return;
    IDataBase* book_database = GetDataBase(entries);
    for (int32_t index = 0; index < entries->Count(); ++index) {
      const UID content = entries->At(index);
      TRFile file;
      bool unusable = false;
      if (const IHostDocument* document = access->FindOpenDocument(book_database, content, file, unusable)) {
        IDataBase* database = GetDataBase(document);
        if (!database) continue;
        const auto process = utils->QueryDocumentProcess(database);
        // The flag is only raised here. That this book does not take the process says nothing of
        // the other open books; SyncOpenDocument, which asks them all, may also lower it.
        if (SyncDocumentWithBook(book, database, process.get()) && process) process->SetFlagA(true);
        continue;
      }
      const auto record = data->QueryContentData(content);
      if (!record || record->GetProcessID() == 0) continue;
      const int32_t found = processes->GetProcessIndexByID(record->GetProcessID());
      if (found < 0) {
        // The ID goes first, because SetStatus announces the change and listeners should not find
        // a process that no longer counts.
        record->SetProcessID(0);
        record->SetStatus(BookContentStatus::kOutOfDate);
        continue;
      }
      const auto process = processes->QueryNthProcess(found);
      if (!DocumentMatchesBookOptions(options.get(), process->QueryOptions().get(), nullptr)) {
        record->SetProcessID(0);
        record->SetStatus(BookContentStatus::kOutOfDate);
        processes->RemoveProcess(found);
      }
    }
  }

  void SyncOpenDocument(IDataBase* database) override {
    const auto open = QuerySession<IOpenBooks>();
    // Without open books the process keeps its flag as it is.
    if (!open || open->Count() == 0) return;
    const auto utils = Utils();
    const auto process = utils ? utils->QueryDocumentProcess(database) : nullptr;
    bool taken = false;
    // The call stands to the left of the || so that it runs for each book. Written the other way
    // round, the first book that takes the process would stop the later ones from having their
    // records updated.
    ForEachOpenBook([&](IHostBook& book) { taken = SyncDocumentWithBook(&book, database, process.get()) || taken; });
    if (process) process->SetFlagA(taken);
  }

  UID GetContentUIDOfDocument(AnyInterface book, IDataBase* database) const override {
    if (!database) return kInvalidUID;
    auto file = database->File();
    // A database without a file of its own is matched by its source file.
    if (!file) file = database->SourceFile();
    const auto entries = Query<IBookEntries>(book);
    return file && entries ? entries->FindByFile(*file) : kInvalidUID;
  }

  void ResetBookContents(AnyInterface book) override {
    const auto data = QueryBookPreflight(book);
    const auto entries = Query<IBookEntries>(book);
    const auto access = UtilsBoss::QueryUtils<IBookDocumentAccess>();
    if (!data || !entries || !access) return;
    IDataBase* book_database = GetDataBase(entries);
    for (int32_t index = 0; index < entries->Count(); ++index) {
      const UID content = entries->At(index);
      const auto record = data->QueryContentData(content);
      // A record without a process has no check that could have gone stale, so its status stays.
      if (!record || record->GetProcessID() == 0) continue;
      const auto entry = Query<IBookEntry>(book_database, content);
      if (!entry) continue;
      const BookEntryState state = access->EntryState(*entry);
      if (state == BookEntryState::kMissing || state == BookEntryState::kChanged) {
        ResetContent(UIDRef(book_database, content));
      }
    }
  }

  void ResetAllOpenBooks() override {
    ForEachOpenBook([this](IHostBook& book) { ResetBookContents(&book); });
  }

  // Gives up the check of one content and marks it out of date. A content without a record is left
  // alone.
  void ResetContent(const UIDRef& content) override {
    const auto data = QueryBookPreflightOfDB(content.GetDataBase());
    const auto record = data ? data->QueryContentData(content.GetUID()) : nullptr;
    if (!record) return;
    if (record->GetProcessID() != 0) {
      // Fetched while the record still has the ID, since QueryProcess finds the process through
      // it.
      const auto process = record->QueryProcess();
      const uint32_t process_id = record->GetProcessID();
      // Cleared before the search below, or this record would count as a book still referring to
      // the process. Say process 7 stands for contents in books A and B: resetting A's finds B and
      // keeps the process; resetting B's then finds no book and removes it.
      record->SetProcessID(0);
      // A paused process waits only for the books that still refer to it.
      if (process && process->IsPaused() == 1) {
        N4Vector<InterfacePtr<IVXUnknown>> books;
        FindContentsOfProcess(process_id, books);
        const auto processes = Processes();
        const int32_t index = processes && books.empty() ? processes->GetProcessIndex(process.get()) : -1;
        if (index >= 0) processes->RemoveProcess(index);
      }
    }
    // A document that has not been preflighted has nothing to be out of date, so that status
    // survives.
    if (record->GetStatus() != BookContentStatus::kNotPreflighted) record->SetStatus(BookContentStatus::kOutOfDate);
  }

  // Fills the list with books, not contents; a book is entered once even if several of its
  // contents share the process.
  void FindContentsOfProcess(uint32_t process_id, N4Vector<InterfacePtr<IVXUnknown>>& books) const override {
    books.clear();
    ForEachOpenBook([&](IHostBook& book) {
      const auto data = QueryBookPreflight(&book);
      if (data && data->FindContentByProcessID(process_id) != kInvalidUID) books.emplace_back(&book);
    });
  }

  // Changes the run copy and not the options stored with the book, then syncs, so that processes
  // which no longer fit are dropped from the records. A book without a book-preflight object gives
  // a failure, while a missing book or reference counts as success.
  ErrorCode SetBookOptions(IDataBase* book, const IPreflightBookOptions* options) override {
    const auto root = QueryRoot<IHostBook>(book);
    const auto reference = Query<IPreflightBookRef>(root);
    if (!book || !root || !reference) return kSuccess;
    const auto run_copy = GetBookOptions(reference);
    if (!run_copy) return kFailure;
    run_copy->CopyFrom(options);
    SyncBookContents(root);
    return kSuccess;
  }

  // Creates the book-preflight object when the book has none, and returns it with the results in
  // its records. A cancelled run returns it too, so the caller must read the statuses.
  InterfacePtr<IPreflightBookData> RunBookPreflight(AnyInterface book, const UIDList* contents,
                                                    const IPreflightBookOptions* options,
                                                    RangeProgressBar* bar) override {
    const auto reference = Query<IPreflightBookRef>(book);
    if (!reference) return nullptr;
    auto book_preflight = reference->GetBookPreflight();
    if (!book_preflight) book_preflight = reference->CreateBookPreflight();
    if (!book_preflight) return nullptr;
    SetBookOptions(GetDataBase(reference), options);
    const auto controller = Query<IPreflightBookController>(book_preflight);
    if (!controller) return nullptr;
    // A null list means an empty run here, which the first step reports as over; in BuildResults
    // it means all contents with records.
    controller->Init(contents ? *contents : UIDList());
    for (bool over = false; !over;) {
      // Cancelling does not leave the loop: the controller still has to close a document it opened
      // and to go through the contents that remain.
      if (bar && bar->CancelRequested() && !controller->IsCancelled()) controller->Cancel();
      double progress = 0;
      VXString status;
      controller->GetStatus(progress, status);
      if (bar) {
        bar->SetTaskText(status);
        // Read before the step, so the bar shows the stage about to run. While the second of four
        // documents is being preflighted, progress is (1 + 0.5) / 4 = 0.375 and the bar goes to
        // 37.
        bar->MoveTo(static_cast<int32_t>(progress * 100.0));
      }
      over = controller->Step(kRunSlice);
    }
    controller->Finish();
    return book_preflight;
  }

 private:
  // Answers whether the process now stands for the document in this book. False also covers a book
  // without options and a document that is not in the book; in those cases no record is touched.
  bool SyncDocumentWithBook(AnyInterface book, IDataBase* database, IPreflightProcess* process) {
    const auto data = QueryBookPreflight(book);
    const auto options = Query<IPreflightBookOptions>(data);
    if (!options) return false;
    const UID content = GetContentUIDOfDocument(book, database);
    if (content == kInvalidUID) return false;
    if (process && DocumentMatchesBookOptions(options.get(), process->QueryOptions().get(), database)) {
      auto record = data->QueryContentData(content);
      if (!record) record = data->CreateContentData(content);
      // A record that already names this process keeps its status, so a repeated sync announces
      // nothing.
      if (record && record->GetProcessID() != process->GetProcessID()) {
        record->SetProcessID(process->GetProcessID());
        record->SetStatus(BookContentStatus::kDone);
      }
      return true;
    }
    // A missing process ends up here as well, and the content gives up whatever process its record
    // still names.
    ResetContent(UIDRef(GetDataBase(Query<IBookEntries>(book)), content));
    return false;
  }
};

const Implementation<PreflightBookUtils> kBookUtilsFactory{kPreflightBookUtilsImpl};

}  // namespace
}  // namespace results
