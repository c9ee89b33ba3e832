// What book preflight knows of a book: the book's reference to its book-preflight object, the records of its
// documents by entry UID, and the whole book's results built from them.
#include <map>
#include <set>
#include <unordered_map>

#include "api/book.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/results.h"
#include "api/results_ids.h"
#include "host/api/book_views.h"
#include "host/api/class_table.h"
#include "host/api/notifications.h"

namespace results {
namespace {

// Stores what is known of a book's documents and tells listeners when it changes. A record carries
// a document's status, results and process ID, and reports changes to the book data that owns it;
// the book data files records by content, by holder and by process, and builds the book's result
// tree from them. The reference on the book's root object keeps the book data alive and ties the
// observer's attachment to it. A book data object must be given its book before its observer
// attaches.
void AnnounceContentChange(AnyInterface book_preflight) {
  if (const auto subject = Query<ISubject>(book_preflight)) {
    subject->Announce(kBookContentsChange, kPreflightBookDataProtocol, nullptr);
  }
}

// The state of one document in the book. A record without an owner can be filled in, but then its
// changes are announced to nobody.
class PreflightBookContentData final : public CVXUnknown<IPreflightBookContentData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetOwner(IPreflightBookData* owner) override { owner_ = owner; }
  InterfacePtr<IPreflightBookData> QueryOwner() const override { return InterfacePtr<IPreflightBookData>(owner_); }

  void SetStatus(BookContentStatus status) override {
    // An unchanged status stays silent, so repeated syncs do not make listeners redraw or recount
    // for nothing.
    if (status == status_) return;
    status_ = status;
    if (owner_) AnnounceContentChange(owner_);
  }
  BookContentStatus GetStatus() const override { return status_; }

  void SetResults(IPreflightAggregatedResults* results) override {
    results_ = InterfacePtr<IPreflightAggregatedResults>(results);
  }
  InterfacePtr<IPreflightAggregatedResults> QueryResults() const override { return results_; }

  // Answers the mark that stood before the call.
  bool SetNeedsRun(bool needs_run) override { return std::exchange(needs_run_, needs_run); }
  bool GetNeedsRun() const override { return needs_run_; }

  void SetProcessID(uint32_t process_id) override {
    if (process_id == process_id_) return;
    // The new ID is in place before the owner is told, because the owner reads it from the record
    // and gets the old one as an argument. For a change from 0 to 7 it is handed 0 and reads 7.
    const uint32_t before = std::exchange(process_id_, process_id);
    if (owner_) owner_->ContentProcessChanged(*this, before);
  }
  uint32_t GetProcessID() const override { return process_id_; }

  // The record holds an ID and not a pointer, so it does not keep the process alive, and the
  // look-up is made afresh at each call. Callers must expect null.
  InterfacePtr<IPreflightProcess> QueryProcess() const override {
    if (process_id_ == 0) return nullptr;
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto processes = utils ? utils->QueryProcessManager() : nullptr;
    return processes ? processes->QueryProcessByID(process_id_) : nullptr;
  }

 private:
  BookContentStatus status_ = BookContentStatus::kNotPreflighted;
  // Not counted: the owner holds its records through counted pointers, and a counted pointer back
  // would keep both alive for good.
  IPreflightBookData* owner_ = nullptr;
  InterfacePtr<IPreflightAggregatedResults> results_;
  bool needs_run_ = false;
  // Zero stands for no process.
  uint32_t process_id_ = 0;
};

// Three maps describe the same records and must change together. If a record naming process 7 is
// filed for contents 3 and 5, contents_ has two entries for it, holders_ lists 3 and 5 under it,
// and by_process_ has 3 and 5 under 7.
class PreflightBookData final : public CVXUnknown<IPreflightBookData> {
 public:
  using CVXUnknown::CVXUnknown;

  // Keeps the database alone, and QueryBook asks its root object anew each time. Null cuts the tie
  // to the book.
  void SetBook(AnyInterface book) override { book_ = GetDataBase(book); }

  InterfacePtr<IHostBook> QueryBook() const override { return book_ ? QueryRoot<IHostBook>(book_) : nullptr; }

  InterfacePtr<IPreflightBookOptions> QueryBookOptions() const override { return Query<IPreflightBookOptions>(this); }

  void Clear() override {
    contents_.clear();
    holders_.clear();
    by_process_.clear();
    AnnounceContentChange(this);
  }

  // Files the record for the content in place of an earlier one; a null record just removes the
  // earlier one.
  void SetContentData(UID content, IPreflightBookContentData* record) override {
    // Kept to the end: the record may be the one that comes back.
    InterfacePtr<IPreflightBookContentData> replaced;
    if (const auto held = contents_.find(content); held != contents_.end()) {
      // Runs while the old record is still in the map, since Unfile needs the record and its
      // process ID to find the entries in the other two maps.
      Unfile(*held->second, held->second->GetProcessID(), content);
      replaced = std::move(held->second);
      contents_.erase(held);
    }
    if (record) {
      record->SetOwner(this);
      contents_[content] = InterfacePtr<IPreflightBookContentData>(record);
      holders_[record].push_back(content);
      // A record without a process is filed too, under 0, so that ContentProcessChanged can move
      // it like the others when it gets one.
      by_process_[record->GetProcessID()].insert(content);
    }
    AnnounceContentChange(this);
  }

  InterfacePtr<IPreflightBookContentData> QueryContentData(UID content) const override {
    const auto found = contents_.find(content);
    return found == contents_.end() ? nullptr : found->second;
  }

  InterfacePtr<IPreflightBookContentData> CreateContentData(UID content) override {
    auto record = CreateObject<IPreflightBookContentData>(kPreflightBookContentDataClass);
    if (record) SetContentData(content, record.get());
    return record;
  }

  // When several contents share the process, the lowest UID is returned. Taking the first element
  // is sound because Unfile erases a set as soon as it is empty. Asking for 0 finds a content
  // without a process, so callers that mean a real process must rule out 0 themselves.
  UID FindContentByProcessID(uint32_t process_id) const override {
    const auto found = by_process_.find(process_id);
    return found == by_process_.end() ? kInvalidUID : *found->second.begin();
  }

  void ContentProcessChanged(const IPreflightBookContentData& record, uint32_t before) override {
    const auto held = holders_.find(&record);
    // A record that is not filed here has no entries to move.
    if (held == holders_.end()) return;
    for (const UID content : held->second) {
      // The last argument leaves holders_ alone: the contents of the record stay the same, and
      // Unfile would otherwise erase from the very list this loop walks.
      Unfile(record, before, content, false);
      by_process_[record.GetProcessID()].insert(content);
    }
  }

  void GetContentsWithData(UIDList& contents) const override {
    // A UID means something only together with its database, so without a book the answer is an
    // empty list.
    if (!book_) {
      contents.Clear();
      return;
    }
    UIDList listed(book_);
    // The map is ordered, so the contents come out by rising UID and not in the order of the
    // book's entries.
    for (const auto& [uid, record] : contents_) {
      if (uid != kInvalidUID) listed.Append(uid);
    }
    contents = std::move(listed);
  }

  // Makes one node per document under the root and hangs a copy of that document's results below
  // it. A null list stands for every content with a record; a given list sets the order of the
  // nodes.
  InterfacePtr<IPreflightAggregatedResults> BuildResults(const UIDList* contents) const override {
    UIDList walked;
    if (contents) {
      walked = *contents;
    } else {
      GetContentsWithData(walked);
    }
    const auto utils = UtilsBoss::QueryUtils<IPreflightAggregatedResultsUtils>();
    auto tree = utils ? utils->CreateAggregatedResults() : nullptr;
    if (!tree) return nullptr;
    const auto options = QueryBookOptions();
    for (int32_t position = 0; position < walked.Count(); ++position) {
      const auto record = QueryContentData(walked[position]);
      const auto entry = Query<IBookEntry>(walked.GetDataBase(), walked[position]);
      if (!record || !entry) continue;
      const auto node = utils->CreateResultNode();
      const auto data = Query<IPreflightResultNodeData>(node);
      if (!data) continue;
      data->SetKind(ResultNodeKind::kText);
      VXString text("kPreflightBookDocNode ^1", VXString::kTranslateDuringCall);
      StringUtils::ReplaceStringParameters(text, {VXString(entry->DisplayName())});
      data->SetText(text);
      VXString title;
      // The title is the place in the walked list, counted from 0, and skipped contents leave a
      // gap: if the second of three has no record, the titles are 0 and 2.
      title.AppendNumber(position);
      data->SetTitle(title);
      if (options && options->GetProfileChoice() == ProfileChoice::kEmbeddedProfile) AddProfilePair(*record, *data);
      const auto results = record->QueryResults();
      // Done without results is left out on purpose of the test: SyncDocumentWithBook sets that
      // status when a document's own process fits the book, and gives the record no results.
      if (!results && record->GetStatus() != BookContentStatus::kDone) AddUncheckedPair(*record, *data);
      // The node goes into the tree first, because the copy below needs the number it gets there
      // as its parent.
      const uint32_t added = tree->AddChild(tree->GetRootNode(), node.get());
      if (results) tree->CopySubtree(added, results.get(), results->GetRootNode(), false);
    }
    return tree;
  }

 private:
  // Which profile checked the document, when each document brings its own.
  static void AddProfilePair(const IPreflightBookContentData& record, IPreflightResultNodeData& node) {
    const auto process = record.QueryProcess();
    const auto options = process ? process->QueryOptions() : nullptr;
    // Once the process is gone there is no telling which profile ran, so the pair is left out.
    if (!options) return;
    VXString value = options->GetWorkingProfileName();
    // The name is translated by itself, before the suffix, which brings its own translation, is
    // joined to it.
    value.Translate();
    value.Append(VXString(options->IsWorkingProfileEmbedded() ? "kPreflightBookDocProfileEmbeddedSuffix"
                                                              : "kPreflightBookDocProfileWorkingSuffix",
                          VXString::kTranslateDuringCall));
    node.AddDetailPair(VXString("kPreflightBookDocProfile"), value);
  }

  // A document without results was not checked, which the report must say: an empty node reads as a clean one.
  static void AddUncheckedPair(const IPreflightBookContentData& record, IPreflightResultNodeData& node) {
    // The last text covers the remaining statuses, among them not preflighted and out of date.
    const char* why = record.GetStatus() == BookContentStatus::kNotOpened           ? "kPreflightBookDocNotOpened"
                      : record.GetStatus() == BookContentStatus::kCancelledOrFailed ? "kPreflightBookDocNotFinished"
                                                                                    : "kPreflightBookDocNotReached";
    node.AddDetailPair(VXString("kPreflightBookDocNotChecked"), VXString(why));
  }

  // Takes the content out of the look-up by process, and with `held` out of the record's contents too.
  void Unfile(const IPreflightBookContentData& record, uint32_t process_id, UID content, bool held = true) {
    if (const auto filed = by_process_.find(process_id); filed != by_process_.end()) {
      filed->second.erase(content);
      // An empty set must not stay, as FindContentByProcessID reads the first element without a
      // check.
      if (filed->second.empty()) by_process_.erase(filed);
    }
    if (!held) return;
    if (const auto holder = holders_.find(&record); holder != holders_.end()) {
      std::erase(holder->second, content);
      // The key is the record's bare address, so it must go with the last content; a later record
      // could be created at the same address.
      if (holder->second.empty()) holders_.erase(holder);
    }
  }

  // Not owned; the book's reference clears it when the book goes.
  IDataBase* book_ = nullptr;
  std::map<UID, InterfacePtr<IPreflightBookContentData>> contents_;
  // The contents of each record, and the contents by the process that their records name, so that a book of many
  // documents finds the one of a process without going through every record. A record tells its owner when it names
  // another process.
  std::unordered_map<const IPreflightBookContentData*, N4Vector<UID>> holders_;
  std::map<uint32_t, std::set<UID>> by_process_;
};

// On the book's root object.
class PreflightBookRef final : public CVXUnknown<IPreflightBookRef> {
 public:
  using CVXUnknown::CVXUnknown;

  // The book is going: its book data must not keep the database, and its observer must not stay on the application's
  // and the session's subjects, or the next profile change or user event reaches what is gone.
  ~PreflightBookRef() override {
    if (!book_preflight_) return;
    // Comes before the detach, so that the observer finds no book and does not reach for the
    // subject of one that is being torn down.
    book_preflight_->SetBook(nullptr);
    if (const auto observer = Query<IObserver>(book_preflight_)) observer->AutoDetach();
  }

  InterfacePtr<IPreflightBookData> GetBookPreflight() const override { return book_preflight_; }

  void SetBookPreflight(IPreflightBookData* book_preflight) override {
    // Takes its hold on the new object before the old one is released, as both may be the same.
    InterfacePtr<IPreflightBookData> taken(book_preflight);
    if (book_preflight_) {
      // The old observer is detached here, but a new one is not attached: that is left to whoever
      // made the object, as CreateBookPreflight does.
      if (const auto observer = Query<IObserver>(book_preflight_)) observer->AutoDetach();
    }
    book_preflight_ = std::move(taken);
    if (const auto subject = Query<ISubject>(this)) {
      subject->Broadcast(kBookPreflightChange, kPreflightBookRefProtocol, nullptr);
    }
  }

  InterfacePtr<IPreflightBookData> CreateBookPreflight() override {
    const auto made = CreateObject<IPreflightBookData>(kPreflightBookPreflightClass);
    if (!made) return nullptr;
    // The order matters: attaching does nothing without a book, and SetBookPreflight broadcasts,
    // so by then the object should be ready for listeners.
    made->SetBook(Query<IHostBook>(this));
    if (const auto observer = Query<IObserver>(made)) observer->AutoAttach();
    SetBookPreflight(made.get());
    return GetBookPreflight();
  }

 private:
  InterfacePtr<IPreflightBookData> book_preflight_;
};

const Implementation<PreflightBookRef> kBookRefFactory{kPreflightBookRefImpl};
const Implementation<PreflightBookData> kBookDataFactory{kPreflightBookDataImpl};
const Implementation<PreflightBookContentData> kBookContentDataFactory{kPreflightBookContentDataImpl};

}  // namespace
}  // namespace results
