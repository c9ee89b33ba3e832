// The books of the session: a book is one file that names its chapters, document files that are checked,
// inventoried and packaged together.
#pragma once

#include <memory>
#include <unordered_map>

#include "host/core/database.h"
#include "host/core/file_system.h"
#include "host/layout/model.h"

namespace host {
class Document;
}

namespace host {

// One chapter of a book: the entry's object in the book's database and the document file it names.
struct BookEntryModel {
  UID uid;
  std::string path;  // As the book file has it: from the book's folder.
  TRFile file;
  // The file's canonical path when the book took the file: what finding an entry by its file compares.
  std::string key;
  // The file's size and time when the book last met it open, or when the book opened; none when it was missing.
  std::optional<std::pair<uint64_t, int64_t>> recorded;
};

class Book final : public Database {
 public:
  // The first UID that a book file may give to an entry.
  static constexpr UID kFirstFileUID{2};
  static constexpr size_t kMostEntries = 10000;

  // Reads a book file; throws HostError naming the file and the place in it.
  static std::unique_ptr<Book> Load(const TRFile& file);
  ~Book() override;

  // The file's name.
  VXString Name() const;
  const std::vector<BookEntryModel>& Entries() const { return entries_; }
  const BookEntryModel* Entry(UID uid) const;
  // By the canonical path of the file, through an index.
  UID FindEntry(const TRFile& file) const;
  // Negative when there is none.
  int32_t IndexOf(UID uid) const;
  // 0 next page, 1 odd page, 2 even page.
  int32_t Pagination() const { return pagination_; }
  // The book's own print settings; nil when the book file gives none.
  const PrintSettings* Print() const { return print_ ? &*print_ : nullptr; }
  UID Designated() const { return designated_ == kInvalidUID && !entries_.empty() ? entries_[0].uid : designated_; }

  // The document of the file has just opened: what the entries that name it recorded of it is current again.
  void NoteOpened(const TRFile& file);

  // A new entry at the end, as a path from the book's folder; kInvalidUID when the file is a chapter already.
  UID AddEntry(const TRFile& file);
  // False when there is no such entry.
  bool RemoveEntry(UID uid);
  // The entry names another file from now on, keeping its UID; false when there is no such entry.
  bool RepointEntry(UID uid, const TRFile& file);

  // Whether closing must write the book: it has unsaved changes, or the plug-in's data in it differs from what the
  // file holds. The plug-in's book options change through a command of their own without marking the book changed.
  bool NeedsSaving() const;

 private:
  friend class BookReader;
  friend void SaveBook(Book& book, const TRFile& target);

  Book();
  void Index();

  std::vector<BookEntryModel> entries_;
  std::unordered_map<std::string, UID> by_file_;
  std::unordered_map<UID, size_t> by_uid_;
  UID designated_;
  int32_t pagination_ = 0;
  std::optional<PrintSettings> print_;
  std::string saved_plug_in_data_;
};

// Whether the file holds a book rather than a document: a JSON object with the key "chapters". Reads nothing else.
bool IsBookFile(const TRFile& file);

// Opens a book file and lists it; the first book that opens becomes the current one. Throws HostError that names the
// file and the place in it; nothing is then open.
Book& OpenBook(const TRFile& file);
// Writes the book when it needs saving, announces that it closes, and closes it. The documents of its
// chapters stay as they are.
void CloseBook(Book& book);
// Each is one command that the book's observers hear of, with the command's item list holding the new chapters, or
// after the chapter has gone. Adding throws HostError for a file that is a chapter already, and then adds nothing.
std::vector<UID> AddChapters(Book& book, const std::vector<TRFile>& files);
void RemoveChapter(Book& book, UID chapter);
// Points the chapter at another document file, as the book panel's replace does: one command outside undo that the
// book's observers hear of, with the chapter as its stored reference. Throws HostError for a file that is another
// chapter already, and then changes nothing.
void ReplaceChapter(Book& book, UID chapter, const TRFile& file);
// Opens the chapter's document, or brings it to the front when it is open, as a double click in the book panel does:
// the book becomes the current one, and the observers of the documents hear that the document was opened from it.
// Throws HostError as OpenDocument does.
Document& OpenChapter(Book& book, UID chapter);
// Writes the book file, with its entries' UIDs and the plug-in's data, through a temporary file and a rename; paths
// lead from the target's folder to the same files. Throws HostError with the system's reason.
void SaveBook(Book& book, const TRFile& target);

// In the order in which they were opened.
const std::vector<std::unique_ptr<Book>>& OpenBookList();
// The open book whose database this is, or nil.
Book* FindBook(const IDataBase* database);
// Tells every open book that a document file has just opened.
void NoteDocumentOpened(const TRFile& file);

}  // namespace host
