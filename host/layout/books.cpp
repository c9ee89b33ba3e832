/*
 * Keeps the list of open books, reads and writes their JSON files, and changes their chapters.
 * Chapters are added, removed and replaced through commands whose Execute changes the book and
 * whose Notify announces the change. A Book owns its entries and two indexes over them, by UID and
 * by canonical file path, which Index rebuilds after a change. The interface classes hold no
 * chapter data: those of a book or a chapter find their Book through the database they belong to.
 * The open books, the current one and the target live in the session's state, which CloseAll
 * empties book by book.
 */
#include "host/layout/books.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/json.h"
#include "host/core/plug_in_data.h"
#include "host/layout/composition.h"
#include "host/layout/document_reader.h"
#include "host/layout/document_writer.h"
#include "host/layout/documents.h"

namespace host {
namespace {

// The folder that holds the file, absolute: a book opened by a relative name must still find its chapters when it is
// written elsewhere.
std::filesystem::path FolderOf(const TRFile& file) {
  return std::filesystem::absolute(file.Path()).lexically_normal().parent_path();
}

// The file's path as a chapter entry stores it, from the book's folder.
std::string RelativeTo(const TRFile& file, const std::filesystem::path& folder) {
  // Purely a matter of names, without a look at the disk: /a/b/one.x seen from /a/c becomes
  // ../b/one.x.
  return std::filesystem::absolute(file.Path()).lexically_normal().lexically_relative(folder).generic_string();
}

inline constexpr auto kBookEntryClass = ClassID::Named("book entry");
// Each announces the change named for it.
inline constexpr ClassID kAddChaptersCmdClass = kBookContentsAddedChange;
inline constexpr ClassID kRemoveChapterCmdClass = kBookContentsRemovedChange;
inline constexpr auto kReplaceChapterCmdClass = ClassID::Named("replace chapter command");
inline constexpr auto kOpenChapterCmdClass = ClassID::Named("open chapter command");

// The vector owns the books. `current` and `target` only point into it and are set apart from each
// other; Unlist clears them before their book goes.
struct OpenBooks {
  std::vector<std::unique_ptr<Book>> books;
  Book* current = nullptr;
  Book* target = nullptr;
};

OpenBooks& TheList() { return Host::Current().State<OpenBooks>(); }

// Nil for a nil database and for one that is not a book, such as a document's, so callers can pass
// whatever database they were handed.
Book* AsBook(const IDataBase* database) { return dynamic_cast<Book*>(const_cast<IDataBase*>(database)); }

void Unlist(Book& book) {
  OpenBooks& list = TheList();
  const auto listed = std::ranges::find(list.books, &book, &std::unique_ptr<Book>::get);
  if (listed == list.books.end()) return;
  // Cleared while the book still exists, so that nothing the destructor sets off can reach it
  // through these pointers.
  if (list.current == &book) list.current = nullptr;
  if (list.target == &book) list.target = nullptr;
  // Taken out of the vector before it is destroyed at the end of the function, so the book's
  // destructor runs when the list no longer has it.
  std::unique_ptr<Book> closing = std::move(*listed);
  list.books.erase(listed);
}

IHostBook* HostBookOf(Book* book) { return book ? QueryRoot<IHostBook>(book).get() : nullptr; }

// Size and time of change, the two marks by which EntryState tells whether a chapter's file is
// still the one last recorded. Empty when the file cannot be inspected.
std::optional<std::pair<uint64_t, int64_t>> FactsOf(const TRFile& file) {
  const auto facts = FileSystem::Inspect(file);
  if (!facts) return std::nullopt;
  return std::pair(facts->size, facts->modified);
}

}  // namespace

// Reads the book file: its chapters in order, each a path or {"file", "uid"}, the designated chapter, and the
// plug-in's data.
class BookReader {
 public:
  BookReader(Book& book, const JsonValue& root) : book_(book), root_(root) {}

  void Read() {
    // Held back until the whole object is read: the data and the designated chapter refer to UIDs
    // that are settled only once all the chapters are known.
    std::optional<PlugInData> plug_in_data;
    std::optional<JsonValue> designated;
    root_.ReadObject([&](JsonObject& object) {
      const JsonValue chapters = object.Require("chapters");
      const std::vector<JsonValue> list = chapters.AsArray();
      if (list.size() > Book::kMostEntries) {
        chapters.Fail("more than " + std::to_string(Book::kMostEntries) + " entries");
      }
      for (const JsonValue& chapter : list) ReadChapter(chapter);
      designated = object.Find("designated");
      object.Read("pagination", book_.pagination_, 0, 2);
      if (const auto print = object.Find("print")) ReadPrintSettings(*print, book_.print_.emplace());
      if (const auto data = object.Find(PlugInData::kKey)) plug_in_data.emplace(*data);
    });
    // Comes before NewUID, so that the chapters without a UID are not given one that the plug-in's
    // data already uses.
    if (plug_in_data) plug_in_data->ReserveUIDsIn(book_);
    for (BookEntryModel& entry : book_.entries_) {
      // Done after all chapters are read. If a chapter got its UID during reading, a later one in
      // the file might name that same UID as its own.
      if (entry.uid == kInvalidUID) entry.uid = book_.NewUID();
      book_.PlaceObject(entry.uid, kBookEntryClass);
      entry.recorded = FactsOf(entry.file);
    }
    // IndexOf answers from the index, so the designated chapter can be checked only after this.
    book_.Index();
    if (designated) {
      const auto uid = UID(static_cast<uint32_t>(designated->AsInteger(0, Database::kLargestStoredUID.value)));
      if (book_.IndexOf(uid) < 0) designated->Fail("no chapter has the UID " + std::to_string(uid.value));
      book_.designated_ = uid;
    }
    // Last, when the chapters have been placed under their UIDs and the data can find the objects
    // it belongs to.
    if (plug_in_data) plug_in_data->LoadInto(book_);
  }

 private:
  void ReadChapter(const JsonValue& chapter) {
    BookEntryModel& entry = book_.entries_.emplace_back();
    std::optional<JsonValue> path_value;
    if (chapter.IsString()) {
      // The short form of a chapter, a bare path; its UID stays invalid here and is filled in by
      // Read.
      path_value = chapter;
    } else {
      chapter.ReadObject([&](JsonObject& fields) {
        path_value = fields.Require("file");
        if (const auto uid = fields.Find("uid")) {
          entry.uid =
              UID(static_cast<uint32_t>(uid->AsInteger(Book::kFirstFileUID.value, Database::kLargestStoredUID.value)));
          if (!uids_.insert(entry.uid).second)
            uid->Fail("the UID " + std::to_string(entry.uid.value) + " is given twice");
          // Keeps NewUID from giving this number to a chapter that names none.
          book_.ReserveUID(entry.uid);
        }
      });
    }
    entry.path = path_value->AsString();
    if (entry.path.empty()) path_value->Fail("expected the path of a document file");
    const auto file = book_.File();
    // A path from the root replaces the folder, any other is added to it: for a book in /a/b,
    // "ch/one.x" gives /a/b/ch/one.x and "/c/one.x" stays as it is.
    entry.file = TRFile((FolderOf(*file) / entry.path).lexically_normal().native());
    entry.key = entry.file.CanonicalPath();
    // Compares canonical paths, so a second spelling of the same file is refused as well.
    if (!files_.insert(entry.key).second) path_value->Fail("this file is already a chapter");
  }

  Book& book_;
  const JsonValue& root_;
  std::unordered_set<UID> uids_;
  std::unordered_set<std::string> files_;
};

Book::Book() : Database(kBookClass) { ReserveUID(kFirstFileUID); }

// Closed here and not left to the base class, whose destructor runs when the entries and indexes
// of the book are already gone.
Book::~Book() { Close(); }

std::unique_ptr<Book> Book::Load(const TRFile& file) {
  std::unique_ptr<Book> book(new Book());
  // Must come before the reading, which resolves the chapters' paths from the folder of this file.
  book->SetFile(file);
  const JsonFile json(file);
  book->BeginLoadFixUp();
  const ScopeGuard loaded([&book] { book->EndLoadFixUp(); });
  BookReader(*book, json.Root()).Read();
  book->MarkSaved();
  // Taken after loading and in the form that ToJson writes, so NeedsSaving compares like with like
  // and a mere difference in the file's layout does not count as a change.
  book->saved_plug_in_data_ = PlugInData::ToJson(*book);
  return book;
}

VXString Book::Name() const {
  const std::string path = File()->Path();
  // Without a slash the search gives npos, and adding 1 wraps round to 0, so the whole path is the
  // name.
  return VXString::FromUtf8(path.substr(path.find_last_of('/') + 1));
}

// The pointer leads into the vector of entries and is good only until chapters are added or
// removed.
const BookEntryModel* Book::Entry(UID uid) const {
  const auto found = by_uid_.find(uid);
  return found == by_uid_.end() ? nullptr : &entries_[found->second];
}

UID Book::FindEntry(const TRFile& file) const {
  const auto found = by_file_.find(file.CanonicalPath());
  return found == by_file_.end() ? kInvalidUID : found->second;
}

int32_t Book::IndexOf(UID uid) const {
  const auto found = by_uid_.find(uid);
  return found == by_uid_.end() ? -1 : static_cast<int32_t>(found->second);
}

void Book::NoteOpened(const TRFile& file) {
  // A file that is no chapter gives the invalid UID, which no entry has, so nothing is recorded
  // for it.
  const auto found = by_uid_.find(FindEntry(file));
  if (found != by_uid_.end()) entries_[found->second].recorded = FactsOf(file);
}

UID Book::AddEntry(const TRFile& file) {
  // Refuses a file that is already a chapter, under whatever name it is given, and reports this by
  // the invalid UID; the book is then not marked as changed.
  if (FindEntry(file) != kInvalidUID) return kInvalidUID;
  BookEntryModel& entry = entries_.emplace_back();
  entry.uid = NewUID();
  entry.path = RelativeTo(file, FolderOf(*File()));
  entry.file = file;
  entry.key = file.CanonicalPath();
  entry.recorded = FactsOf(file);
  PlaceObject(entry.uid, kBookEntryClass);
  Index();
  MarkChanged();
  return entry.uid;
}

bool Book::RemoveEntry(UID uid) {
  const int32_t index = IndexOf(uid);
  if (index < 0) return false;
  entries_.erase(entries_.begin() + index);
  UnplaceObject(uid);
  // A designated chapter must be one of the entries: the reader rejects a file that designates any
  // other UID.
  if (designated_ == uid) designated_ = kInvalidUID;
  // The positions after the removed chapter have moved: of three chapters, taking out the second
  // puts the third at 1 where the index still says 2.
  Index();
  MarkChanged();
  return true;
}

// The chapter keeps its UID and its place in the order, so references to it and its designation
// stay good while the file behind it changes.
bool Book::RepointEntry(UID uid, const TRFile& file) {
  const int32_t index = IndexOf(uid);
  if (index < 0) return false;
  BookEntryModel& entry = entries_[static_cast<size_t>(index)];
  entry.path = RelativeTo(file, FolderOf(*File()));
  entry.file = file;
  entry.key = file.CanonicalPath();
  entry.recorded = FactsOf(file);
  // The new file has another key, so FindEntry would go on answering for the old file without
  // this.
  Index();
  MarkChanged();
  return true;
}

// The plug-in's data can change without the book being marked, so its present text is compared
// with the text last loaded or saved.
bool Book::NeedsSaving() const { return HasUnsavedChanges() || PlugInData::ToJson(*this) != saved_plug_in_data_; }

void Book::Index() {
  by_file_.clear();
  by_uid_.clear();
  for (size_t index = 0; index < entries_.size(); ++index) {
    // Both calls keep the first entry of a key and ignore later ones.
    by_file_.emplace(entries_[index].key, entries_[index].uid);
    by_uid_.emplace(entries_[index].uid, index);
  }
}

namespace {

class HostBook final : public CVXUnknown<IHostBook> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString Name() const override { return Own().Name(); }
  TRFile File() const override { return *Own().File(); }
  UID DesignatedEntry() const override { return Own().Designated(); }

 private:
  const Book& Own() const { return *AsBook(GetDataBase(this)); }
};

class BookPagination final : public CVXUnknown<IBookPagination> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Mode() const override { return AsBook(GetDataBase(this))->Pagination(); }
};

class BookEntries final : public CVXUnknown<IBookEntries> {
 public:
  using CVXUnknown::CVXUnknown;

  // An index outside the list gives the invalid UID instead of an error.
  UID At(int32_t index) const override {
    const auto& entries = Own().Entries();
    return index >= 0 && index < Count() ? entries[index].uid : kInvalidUID;
  }
  int32_t Count() const override { return static_cast<int32_t>(Own().Entries().size()); }
  UID FindByFile(const TRFile& file) const override { return Own().FindEntry(file); }
  int32_t IndexOf(UID entry) const override { return Own().IndexOf(entry); }

 private:
  const Book& Own() const { return *AsBook(GetDataBase(this)); }
};

class BookEntry final : public CVXUnknown<IBookEntry> {
 public:
  using CVXUnknown::CVXUnknown;

  WideString DisplayName() const override {
    const BookEntryModel* entry = Own();
    return entry ? WideString(std::filesystem::path(entry->path).filename().string()) : WideString();
  }

  bool DocumentFile(TRFile& file) const override {
    const BookEntryModel* entry = Own();
    if (!entry) return false;
    file = entry->file;
    return true;
  }

 private:
  // Looked up afresh at each call, because a caller may still hold this object after its chapter
  // has been removed; it then gets an empty name or false.
  const BookEntryModel* Own() const {
    const Book* book = AsBook(GetDataBase(this));
    return book ? book->Entry(UIDOf(this)) : nullptr;
  }
};

class OpenBookList final : public CVXUnknown<IOpenBooks> {
 public:
  using CVXUnknown::CVXUnknown;

  IHostBook* At(int32_t index) const override {
    return index >= 0 && index < Count() ? HostBookOf(TheList().books[index].get()) : nullptr;
  }
  int32_t Count() const override { return static_cast<int32_t>(TheList().books.size()); }
  IHostBook* Current() const override { return HostBookOf(TheList().current); }
  IHostBook* FindByFile(const TRFile& file) const override {
    // Worked out once here, so that it need not be found again for each open book.
    const std::string path = file.CanonicalPath();
    for (const auto& book : TheList().books) {
      if (book->HasFileAt(file, path)) return HostBookOf(book.get());
    }
    return nullptr;
  }
};

class BookDocumentAccess final : public CVXUnknown<IBookDocumentAccess> {
 public:
  using CVXUnknown::CVXUnknown;

  // The order of the tests matters: a folder at the chapter's path exists, so it is unreadable and
  // not missing, and only a regular file is compared with the record.
  BookEntryState EntryState(const IBookEntry& entry) const override {
    TRFile file;
    if (!entry.DocumentFile(file)) return BookEntryState::kMissing;
    const auto facts = FileSystem::Inspect(file);
    if (!facts) return BookEntryState::kMissing;
    if (!facts->is_regular) return BookEntryState::kUnreadable;
    const Book* book = AsBook(GetDataBase(entry));
    const BookEntryModel* model = book ? book->Entry(UIDOf(&entry)) : nullptr;
    // An empty record differs from any pair, so a file that could not be inspected when the book
    // was loaded and has appeared since counts as changed.
    if (model && model->recorded != std::pair(facts->size, facts->modified)) return BookEntryState::kChanged;
    return BookEntryState::kInOrder;
  }

  IHostDocument* FindOpenDocument(IDataBase* book, UID entry, TRFile& file, bool& unusable) const override {
    unusable = false;
    const Book* own = AsBook(book);
    const BookEntryModel* model = own ? own->Entry(entry) : nullptr;
    if (!model) return nullptr;
    // Filled in for any known chapter, open or not, so that a caller who gets nil back still has
    // the file to open.
    file = model->file;
    const std::string path = file.CanonicalPath();
    for (const auto& document : OpenDocumentList()) {
      if (!document->HasFileAt(file, path)) continue;
      // A damaged document is returned all the same; the flag leaves the decision to the caller.
      unusable = document->Model().settings.damaged;
      return QueryRoot<IHostDocument>(document.get()).get();
    }
    return nullptr;
  }

  InterfacePtr<ICommand> MakeOpenCommand(const TRFile& file) const override {
    auto command = CmdUtils::CreateCommand(kOpenDocumentCmdClass);
    const auto data = Query<IOpenDocumentData>(command);
    if (!data) return nullptr;
    data->SetFile(file);
    return command;
  }

  bool IsUnfit(const IHostDocument& document) const override {
    const Document* open = FindDocument(GetDataBase(document));
    return open && open->Model().settings.damaged;
  }
};

class OpenedDocumentSink final : public CVXUnknown<IOpenedDocumentSink> {
 public:
  using CVXUnknown::CVXUnknown;

  // The application lays out a document that a book run opens, as it does one that the user opens, before the run
  // reads where its text lies.
  void NoteOpened(IHostDocument& document) override {
    if (Document* open = FindDocument(GetDataBase(&document))) ComposeNow(*open);
  }
};

class BookTarget final : public CVXUnknown<IBookTarget> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsBook() const override { return TheList().target != nullptr; }
  IHostBook* Book() const override { return HostBookOf(TheList().target); }
  // Nil, or an object whose database is not a book, clears the target, and IsBook then says false.
  void SetTarget(IHostBook* book) override { TheList().target = book ? AsBook(GetDataBase(book)) : nullptr; }
};

class CloseBookRequest final : public CVXUnknown<ICloseBookRequest> {
 public:
  using CVXUnknown::CVXUnknown;

  // The setting has no effect: CloseBookCommand writes a changed book without asking.
  void SetAskUser(bool) override {}
};

class OpenBookRequest final : public CVXUnknown<IOpenBookRequest> {
 public:
  using CVXUnknown::CVXUnknown;

  void Describe(const TRFile& file) override { file_ = file; }
  TRFile File() const override { return file_; }

 private:
  TRFile file_;
};

// Writes a changed book, announces, while the book is still listed, that it closes, and then closes it.
class CloseBookCommand final : public Command {
 public:
  explicit CloseBookCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  void Execute() override {
    const UIDList* items = GetItemList();
    Book* book = items ? AsBook(items->GetDataBase()) : nullptr;
    // Only a listed book can be closed, so a book that is already off the list is neither written
    // nor announced.
    if (!book || !FindBook(book)) return;
    if (book->NeedsSaving()) {
      try {
        SaveBook(*book, *book->File());
      } catch (const HostError&) {
        // Closing goes on after a failed write, with the error code set. CloseAll relies on this,
        // as its loop ends only when each book leaves the list.
        ErrorUtils::VXSetGlobalErrorCode(kFailure);
      }
    }
    if (const auto subject = QuerySession<ISubject>()) {
      subject->Announce(kBookClosingChange, kBookListProtocol, static_cast<ICommand*>(this));
    }
    // Destroying the book waits until Notify, because the item list and the observers still refer
    // to it during Execute.
    closing_ = book;
  }
  void Notify() override {
    // The exchange empties the field first, so that a second call does nothing.
    if (Book* book = std::exchange(closing_, nullptr)) Unlist(*book);
  }

 private:
  Book* closing_ = nullptr;
};

// A failure to read the book leaves the global error code set and nothing open.
class OpenBookCommand final : public Command {
 public:
  explicit OpenBookCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  void Execute() override {
    const auto request = Query<IOpenBookRequest>(this);
    try {
      if (!request || request->File().IsEmpty()) throw HostError("No book file to open.");
      Book& book = OpenBook(request->File());
      // This is how a caller gets at the opened book: the item list holds its root object, and is
      // not set when opening fails.
      SetItemList(UIDList(UIDRef(&book, book.RootObject())));
    } catch (const HostError&) {
      ErrorUtils::VXSetGlobalErrorCode(kFailure);
    }
  }
};

// The book's file at another place; the book itself keeps its own file and its state.
class WriteBookCopyCommand final : public Command {
 public:
  explicit WriteBookCopyCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  void Execute() override {
    const UIDList* items = GetItemList();
    Book* book = items ? AsBook(items->GetDataBase()) : nullptr;
    const auto target = Query<IStoredFile>(this);
    try {
      if (!book || !target || target->Value().IsEmpty()) throw HostError("No book to write.");
      // SaveBook marks the book as saved only when the target is its own file, so a copy elsewhere
      // leaves unsaved changes unsaved.
      SaveBook(*book, target->Value());
    } catch (const HostError&) {
      ErrorUtils::VXSetGlobalErrorCode(kFailure);
    }
  }
};

// The entry names another document file from now on; the book is changed, so closing it writes that down.
class RepointBookEntryCommand final : public Command {
 public:
  explicit RepointBookEntryCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  void Execute() override {
    const auto entry = Query<IStoredRef>(this);
    const auto file = Query<IStoredFile>(this);
    Book* book = entry ? AsBook(entry->DataBase()) : nullptr;
    if (!book || !file || file->Value().IsEmpty() || !book->RepointEntry(entry->Value().GetUID(), file->Value())) {
      ErrorUtils::VXSetGlobalErrorCode(kFailure);
    }
  }
};

// Books change outside undo: their entries are the application's list, not part of any document.
class ChangeChaptersCommand : public Command {
 public:
  explicit ChangeChaptersCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

 protected:
  // Finds the book through the item list, which therefore has to name it by the time Notify runs,
  // even if the chapter listed there is gone.
  void Announce(ClassID change) {
    const UIDList* items = GetItemList();
    if (const auto subject = Query<ISubject>(items ? items->GetDataBase() : nullptr, Database::kRootUID)) {
      subject->Announce(change, kBookContentsProtocol, static_cast<ICommand*>(this));
    }
  }
};

// Its item list holds the new chapters.
class AddChaptersCommand final : public ChangeChaptersCommand {
 public:
  using ChangeChaptersCommand::ChangeChaptersCommand;

  // AddEntry gives the invalid UID for a file that the book already has. AddChapters rules that
  // out beforehand, so the item list holds one valid UID for each file, in the order of the files.
  void Execute() override {
    UIDList added(book);
    for (const TRFile& file : files) added.Append(book->AddEntry(file));
    SetItemList(std::move(added));
  }
  void Notify() override { Announce(kBookContentsAddedChange); }

  // Set by AddChapters before the command is processed; Execute uses it without a test for nil.
  Book* book = nullptr;
  std::vector<TRFile> files;
};

// Its item list holds the chapter, which is gone when the book hears of it.
class RemoveChapterCommand final : public ChangeChaptersCommand {
 public:
  using ChangeChaptersCommand::ChangeChaptersCommand;

  void Execute() override {
    const UIDList* items = GetItemList();
    if (Book* book = items ? AsBook(items->GetDataBase()) : nullptr) book->RemoveEntry(items->First());
  }
  void Notify() override { Announce(kBookContentsRemovedChange); }
};

// Its stored reference names the chapter, which names the new file when the book hears of it.
class ReplaceChapterCommand final : public ChangeChaptersCommand {
 public:
  using ChangeChaptersCommand::ChangeChaptersCommand;

  void Execute() override {
    const auto chapter = Query<IStoredRef>(this);
    Book* book = chapter ? AsBook(chapter->DataBase()) : nullptr;
    if (!book || !book->RepointEntry(chapter->Value().GetUID(), file)) ErrorUtils::VXSetGlobalErrorCode(kFailure);
  }
  void Notify() override { Announce(kBookContentReplacedChange); }

  // Filled in by ReplaceChapter; the chapter itself travels in the stored reference.
  TRFile file;
};

// Tells the observers of the documents that the document in its item list was opened from the current book.
class OpenChapterCommand final : public Command {
 public:
  explicit OpenChapterCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  void Execute() override {
    const auto application = Query<IHostApplication>(Host::Current().Application());
    if (const auto subject = Query<ISubject>(application ? application->QueryOpenDocuments() : nullptr)) {
      subject->Announce(kDocumentOpenedFromBookChange, kDocumentListProtocol, static_cast<ICommand*>(this));
    }
  }
};

class BookEntryListing final : public CVXUnknown<IBookEntryListing> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<UID> ListEntries(const IHostBook& book) const override {
    N4Vector<UID> list;
    // The loop tests the pointer too, so a book that does not answer the interface gives an empty
    // list.
    const auto entries = Query<IBookEntries>(&book);
    for (int32_t i = 0; entries && i < entries->Count(); ++i) list.push_back(entries->At(i));
    return list;
  }
};

// Each close takes its book off the list, which is what lets the loop end. Taking the last one
// first spares the vector from moving the others.
void CloseAll() {
  while (!TheList().books.empty()) CloseBook(*TheList().books.back());
}

const SessionHook kCloseAll{Phase::kCloseBooks, CloseAll};

// Says which implementations stand behind each class. A command finds its request or stored values
// by querying itself, so whatever its Execute asks for must be bound in its row. AddChapters and
// ReplaceChapter cast the commands they create to the classes bound here; a changed binding would
// break those casts without a word from the compiler.
const ClassTable kBookClasses{
    {kBookClass,
     {Bind<HostBook>(), Bind<BookPagination>(), Bind<BookEntries>(), kSubjectImpl,
      Binding(kBookOwnListFlagIID, kStoredFlagImpl)}},
    {kBookEntryClass, {Bind<BookEntry>()}},
    {kSessionClass, {Bind<OpenBookList>(), Bind<OpenedDocumentSink>()}},
    {kApplicationClass, {Bind<BookTarget>()}},
    {kUtilsClass, {Bind<BookDocumentAccess>(), Bind<BookEntryListing>()}},
    {kCloseBookCmdClass, {Bind<CloseBookCommand>(), Bind<CloseBookRequest>()}},
    {kOpenBookCmdClass, {Bind<OpenBookCommand>(), Bind<OpenBookRequest>()}},
    {kWriteBookCopyCmdClass, {Bind<WriteBookCopyCommand>(), kStoredFileImpl}},
    {kRepointBookEntryCmdClass, {Bind<RepointBookEntryCommand>(), kStoredRefImpl, kStoredFileImpl, kStoredStringImpl}},
    {kAddChaptersCmdClass, {Bind<AddChaptersCommand>()}},
    {kRemoveChapterCmdClass, {Bind<RemoveChapterCommand>()}},
    {kReplaceChapterCmdClass, {Bind<ReplaceChapterCommand>(), kStoredRefImpl}},
    {kOpenChapterCmdClass, {Bind<OpenChapterCommand>()}},
};

}  // namespace

// Looks no further than the member "chapters" at the top, so true does not mean that the book will
// load. A file that cannot be read or parsed gives false.
bool IsBookFile(const TRFile& file) {
  try {
    const JsonFile json = JsonFile::Peek(file);
    const JsonValue root = json.Root();
    if (!root.IsObject()) return false;
    const auto members = root.AsMap();
    return std::ranges::any_of(members, [](const auto& member) { return member.first == "chapters"; });
  } catch (const HostError&) {
    return false;
  }
}

Book& OpenBook(const TRFile& file) {
  // Loading comes before the list is touched, so a failure leaves the open books as they were.
  std::unique_ptr<Book> loaded = Book::Load(file);
  Book& book = *loaded;
  OpenBooks& list = TheList();
  list.books.push_back(std::move(loaded));
  // The first book opened becomes the current one; later ones do not displace it.
  if (!list.current) list.current = &book;
  return book;
}

// The book is destroyed when the command has run, so the reference must not be used after this
// call.
void CloseBook(Book& book) {
  const auto command = CmdUtils::CreateCommand(kCloseBookCmdClass);
  command->SetItemList(UIDList(UIDRef(&book, book.RootObject())));
  CmdUtils::ProcessCommand(*command);
}

std::vector<UID> AddChapters(Book& book, const std::vector<TRFile>& files) {
  std::unordered_set<std::string> seen;
  for (const TRFile& file : files) {
    // All files are checked before any is added, so a refusal leaves the book unchanged. The set
    // catches a file that stands twice in the request, which the book itself cannot know yet.
    if (book.FindEntry(file) != kInvalidUID || !seen.insert(file.CanonicalPath()).second) {
      throw HostError(file.Path() + " is already a chapter of " + book.Name().Wide().Utf8() + ".");
    }
  }
  const auto command = CmdUtils::CreateCommand(kAddChaptersCmdClass);
  auto& adding = static_cast<AddChaptersCommand&>(*command);
  adding.book = &book;
  adding.files = files;
  CmdUtils::ProcessCommand(*command);
  const UIDList* added = command->GetItemList();
  return added ? std::vector<UID>(added->begin(), added->end()) : std::vector<UID>();
}

void RemoveChapter(Book& book, UID chapter) {
  const auto command = CmdUtils::CreateCommand(kRemoveChapterCmdClass);
  command->SetItemList(UIDList(UIDRef(&book, chapter)));
  CmdUtils::ProcessCommand(*command);
}

void ReplaceChapter(Book& book, UID chapter, const TRFile& file) {
  if (!book.Entry(chapter)) throw HostError("The book " + book.Name().Wide().Utf8() + " has no such chapter.");
  // The chapter's own present file is allowed, and replacing it with itself just records its size
  // and time anew.
  if (const UID other = book.FindEntry(file); other != kInvalidUID && other != chapter) {
    throw HostError(file.Path() + " is already a chapter of " + book.Name().Wide().Utf8() + ".");
  }
  const auto command = CmdUtils::CreateCommand(kReplaceChapterCmdClass);
  auto& replacing = static_cast<ReplaceChapterCommand&>(*command);
  replacing.file = file;
  // Execute reads the chapter from this reference, while Announce finds the book through the item
  // list set next, so both are needed.
  Query<IStoredRef>(command)->Store(UIDRef(&book, chapter));
  command->SetItemList(UIDList(UIDRef(&book, chapter)));
  CmdUtils::ProcessCommand(*command);
}

Document& OpenChapter(Book& book, UID chapter) {
  const BookEntryModel* entry = book.Entry(chapter);
  if (!entry) throw HostError("The book " + book.Name().Wide().Utf8() + " has no such chapter.");
  // A copy, because `entry` points into the book's list and might not outlast what opening the
  // document sets off.
  const TRFile file = entry->file;
  Document* open = nullptr;
  for (const auto& document : OpenDocumentList()) {
    if (document->HasFileAt(file, file.CanonicalPath())) open = document.get();
  }
  Document& document = open ? *open : OpenDocument(file);
  MakeFrontDocument(document);
  // Set before the command runs, since its announcement means that the document was opened from
  // the current book.
  TheList().current = &book;
  const auto command = CmdUtils::CreateCommand(kOpenChapterCmdClass);
  command->SetItemList(UIDList(UIDRef(&document, document.RootObject())));
  CmdUtils::ProcessCommand(*command);
  return document;
}

void SaveBook(Book& book, const TRFile& target) {
  const std::filesystem::path folder = FolderOf(target);
  nlohmann::json chapters = nlohmann::json::array();
  for (const BookEntryModel& entry : book.Entries()) {
    // A path from the root is kept as it was given. Any other is worked out anew from the target's
    // folder: for a book in /a/b, the chapter "one.x" becomes "../b/one.x" in a copy written to
    // /a/c.
    const std::string path = entry.path.starts_with('/') ? entry.path : RelativeTo(entry.file, folder);
    chapters.push_back({{"uid", entry.uid.value}, {"file", path}});
  }
  nlohmann::json file = {{"chapters", chapters}};
  if (book.Designated() != kInvalidUID) file["designated"] = book.Designated().value;
  // Zero is what a missing member stands for, so it is left out; the reader accepts 0 to 2.
  if (book.Pagination() != 0) file["pagination"] = book.Pagination();
  if (const PrintSettings* print = book.Print()) file["print"] = WritePrintSettings(*print);
  const std::string plug_in_data = PlugInData::ToJson(book);
  file[PlugInData::kKey] = nlohmann::json::parse(plug_in_data);
  FileSystem& files = Host::Current().Files();
  if (!files.Replace(target, file.dump(2) + "\n")) {
    throw HostError("Cannot save " + target.Path() + ": " + files.LastFailure() + ".");
  }
  // Reached only after the file was written. A failure throws before this, so the book still
  // counts as changed and a later save tries again.
  if (book.File() == target) {
    book.MarkSaved();
    book.saved_plug_in_data_ = plug_in_data;
  }
}

const std::vector<std::unique_ptr<Book>>& OpenBookList() { return TheList().books; }

// Compares addresses only and does not look into the database, so any pointer can be asked about;
// nil matches no book.
Book* FindBook(const IDataBase* database) {
  for (const auto& book : TheList().books) {
    if (book.get() == database) return book.get();
  }
  return nullptr;
}

void NoteDocumentOpened(const TRFile& file) {
  // The same file may be a chapter of several open books, and each keeps its own record, so all
  // are told. EntryState then measures the chapter against the file as it was at this opening.
  for (const auto& book : TheList().books) book->NoteOpened(file);
}

}  // namespace host
