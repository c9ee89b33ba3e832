// Keeps a book's preflight records true while the book and the application change: chapters added, replaced or
// removed, a chapter's process with new results, the user at work, and application profiles renamed or deleted.
#include "api/book.h"
#include "api/engine_ids.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results_ids.h"
#include "api/settings_change.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/host_ids.h"
#include "host/api/notifications.h"
#include "host/api/value_holders.h"

namespace results {
namespace {

// Keeps a book's preflight records in step with events from outside by listening on three
// subjects: the book's, the one for application profiles and the session's. Update sorts a
// notification by protocol and change, then drops, creates or resets records through the book
// utilities, announces new results on its own object's subject, or rewrites the profile name in
// the run options. The observer shares its object with the book data and the run options and asks
// that object for them at each call, so it holds no state of its own. Attaching needs the book to
// be set on the data first.
const VXString& DefaultProfileName() {
  static const VXString name(kDefaultProfileNameKey);
  return name;
}

class PreflightBookObserver final : public CObserver {
 public:
  using CObserver::CObserver;

  // Attach and detach share one routine, so that what is added and what is removed come from the
  // same protocol lists.
  void AutoAttach() override { AttachToSubjects(true); }
  void AutoDetach() override { AttachToSubjects(false); }

  // The protocol decides what changed_by points to: a command, a process or a settings change
  // record. The casts from void* are right only under their own protocol, so a new branch must
  // test the protocol before it touches the pointer.
  void Update(ClassID change, ISubject* subject, VXIID protocol, void* changed_by) override {
    const auto data = Query<IPreflightBookData>(this);
    const auto book = data ? data->QueryBook() : nullptr;
    const auto books = UtilsBoss::QueryUtils<IPreflightBookUtils>();
    if (!data || !books) return;
    if (protocol == kBookContentsProtocol) {
      BookContentsChanged(change, subject, static_cast<ICommand*>(changed_by), *data, book, *books);
    } else if (protocol == kPreflightProcessProtocol && change == kProcessResultsChange && changed_by) {
      const auto& process = *static_cast<IPreflightProcess*>(changed_by);
      // The session's subject also reports processes of documents outside this book, so the
      // announcement is made only when a record here names the process.
      if (data->FindContentByProcessID(process.GetProcessID()) != kInvalidUID) {
        if (const auto own = Query<ISubject>(this))
          own->Announce(kBookContentsChange, kPreflightBookDataProtocol, nullptr);
      }
    } else if (protocol == kPreflightEventProtocol && change == kPreflightUserEventChange) {
      // Goes through the open books and resets those contents with a process whose entry is found
      // missing or changed.
      books->ResetAllOpenBooks();
    } else if (protocol == kPreflightSettingsProtocol && changed_by &&
               (change == kSettingsChangeDone || change == kSettingsChangeUndone || change == kSettingsChangeRedone)) {
      SettingsChanged(*static_cast<const IPreflightSettingsChangeInfo*>(changed_by), book, *books);
    }
  }

 private:
  // Detaching must work when the book is already gone: the application's and the session's subjects outlive it.
  void AttachToSubjects(bool attach) {
    const auto data = Query<IPreflightBookData>(this);
    const auto book = data ? data->QueryBook() : nullptr;
    // Without a book there is nothing to follow, so attaching stops here, while detaching goes on
    // to the subjects that remain.
    if (!book && attach) return;
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto apply = [&](const InterfacePtr<ISubject>& subject, std::initializer_list<VXIID> protocols) {
      if (!subject) return;
      for (const VXIID protocol : protocols) {
        if (attach) {
          subject->AddObserver(this, protocol, IObserver::kIID);
        } else {
          subject->RemoveObserver(this, protocol, IObserver::kIID);
        }
      }
    };
    if (const auto subject = Query<ISubject>(book)) {
      apply(subject, {kBookContentsProtocol});
      // The helper takes a braced list, so the protocols of this array are handed over one at a
      // time.
      for (const VXIID protocol : kBookProtocolsHeardOnly) apply(subject, {protocol});
    }
    if (!utils) return;
    apply(utils->QueryProfilesSubject(nullptr),
          {kPreflightProfileListProtocol, kPreflightProfileProtocol, kPreflightSettingsProtocol});
    apply(utils->QuerySessionSubject(), {kPreflightProcessProtocol, kPreflightEventProtocol});
  }

  static void BookContentsChanged(ClassID change, ISubject* subject, ICommand* command, IPreflightBookData& data,
                                  const InterfacePtr<IHostBook>& book, IPreflightBookUtils& books) {
    if (change == kBookContentReplacedChange) {
      const auto stored = Query<IStoredRef>(command);
      if (!stored) return;
      // The reset comes before the sync: it drops the old process and marks the record out of
      // date, and the sync may then file the process of an open document and set the record to
      // done. The other way round, the reset would wipe out what the sync had just found.
      books.ResetContent(stored->Value());
      books.SyncBookContents(book);
    } else if (change == kBookContentsRemovedChange) {
      const auto entries = Query<IBookEntries>(subject);
      if (!entries) return;
      UIDList contents;
      // The removed entries are not named by the change, so they are found by comparing the
      // records with the entries left. The loop runs over a separate list because SetContentData
      // erases from the map of records.
      data.GetContentsWithData(contents);
      for (const UID content : contents) {
        if (entries->IndexOf(content) >= 0 || !data.QueryContentData(content)) continue;
        // Must precede dropping the record: ResetContent finds the process through the record, and
        // lets go of a paused process that no open book refers to. With the record gone it would
        // return at once and leave that process behind.
        books.ResetContent(UIDRef(GetDataBase(entries), content));
        data.SetContentData(content, nullptr);
      }
    } else if (change == kBookContentsAddedChange && command) {
      for (const UID content : command->GetItemListReference()) {
        auto record = data.QueryContentData(content);
        if (!record) record = data.CreateContentData(content);
        // Set ahead of the sync, which turns the status to done when an open document's process
        // newly fits the book.
        if (record) record->SetStatus(BookContentStatus::kNotPreflighted);
        books.SyncBookContents(book);
      }
    }
  }

  // Renames and deletions of profiles change the book profile of the run copy only.
  void SettingsChanged(const IPreflightSettingsChangeInfo& record, const InterfacePtr<IHostBook>& book,
                       IPreflightBookUtils& books) const {
    const auto options = Query<IPreflightBookOptions>(this);
    if (!options) return;
    // A change without a database concerns the application's profiles; a document's embedded
    // profiles come with theirs.
    const bool of_application = record.GetDataBase() == nullptr;
    if (record.GetKind() == SettingsChangeKind::kProfileDeleting && of_application) {
      if (options->GetProfileName() != record.GetOldName()) return;
      const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
      const auto working = utils ? utils->QueryWorkingProfile() : nullptr;
      // The working profile may be the very one being deleted. If the book names A and the working
      // profile is B, the book goes over to B; if the working profile is A as well, it takes the
      // default name.
      const bool other = working && working->GetName() != record.GetOldName();
      options->SetProfileName(other ? working->GetName() : DefaultProfileName());
    } else if (record.GetKind() == SettingsChangeKind::kProfileDeleted && of_application) {
      // The name was already exchanged at the deleting stage. Now the records are compared with
      // it, and those whose process ran another profile lose that process.
      books.SyncBookContents(book);
    } else if (record.GetKind() == SettingsChangeKind::kProfileUpdated) {
      if (options->GetProfileName() == record.GetOldName()) options->SetProfileName(record.GetNewName());
    }
  }
};

const Implementation<PreflightBookObserver> kBookObserverFactory{kPreflightBookObserverImpl};

}  // namespace
}  // namespace results
