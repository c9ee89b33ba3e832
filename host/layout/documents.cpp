/*
 * Keeps the host's open documents and carries out opening, creating, saving, closing and selecting
 * in them. The free functions build a command, run it and read the outcome from its item list and
 * failure text, while the commands load or make the document, list it and tell subscribers. One
 * OpenDocuments state, reached through Host::Current(), is shared by the commands, the interface
 * classes and the look-ups. A document must be listed before its signals go out, and it leaves the
 * list only after its closing has been announced.
 */
#include "host/layout/documents.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/session.h"
#include "host/core/signals.h"
#include "host/layout/books.h"
#include "host/layout/document_writer.h"
#include "host/layout/file_names.h"
#include "host/layout/model_object.h"

namespace host {
namespace {

// The vector owns the documents; the map, the last look-up and front only borrow them. Whatever
// removes a document must therefore clear it from all four, as CloseDocument does. Growth of the
// vector moves the owning pointers and not the documents, so references to a document hold until
// it is closed.
struct OpenDocuments {
  std::vector<std::unique_ptr<Document>> documents;
  // The same documents by their databases: the views ask for a database's document at nearly every call, and a
  // book keeps many chapters open.
  std::unordered_map<const IDataBase*, Document*> by_database;
  // What the last look-up found: nearly every call asks for the same document as the one before.
  const IDataBase* last_database = nullptr;
  Document* last_document = nullptr;
  Document* front = nullptr;
  // Counts up only, so closing Untitled-2 does not free its name: the next one is Untitled-3.
  int untitled_count = 0;
  // Filled when an open fails and cleared for that path when a later open succeeds.
  std::map<std::string, std::string> failures;  // By canonical path.

  // The newest document becomes the front one. The move comes last because it leaves the parameter
  // null, and both lines before it still read the pointer.
  void Add(std::unique_ptr<Document> document) {
    by_database.emplace(document.get(), document.get());
    front = document.get();
    documents.push_back(std::move(document));
  }
};

OpenDocuments& TheList() { return Host::Current().State<OpenDocuments>(); }

// Gives null for a null database and for one that is not a Document, so callers must test the
// result.
Document* AsDocument(const IDataBase* database) { return dynamic_cast<Document*>(const_cast<IDataBase*>(database)); }

IHostDocument* HostDocumentOf(Document* document) {
  return document ? QueryRoot<IHostDocument>(document).get() : nullptr;
}

void AnnounceToDocumentList(ClassID change, ICommand& command) {
  const auto application = Query<IHostApplication>(Host::Current().Application());
  if (const auto subject = Query<ISubject>(application->QueryOpenDocuments())) {
    subject->Announce(change, kDocumentListProtocol, static_cast<ICommand*>(&command));
  }
}

class HostDocument final : public CVXUnknown<IHostDocument> {
 public:
  using CVXUnknown::CVXUnknown;

  UIDRef WorkspaceRef() const override { return {GetDataBase(this), Document::kWorkspaceUID}; }
  VXString Name() const override {
    const Document* document = AsDocument(GetDataBase(this));
    return document ? document->Name() : VXString();
  }
};

class OpenDocumentsList final : public CVXUnknown<IOpenDocuments> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Count() const override { return static_cast<int32_t>(TheList().documents.size()); }

  IHostDocument* At(int32_t index) const override {
    const auto& documents = TheList().documents;
    return index >= 0 && index < Count() ? HostDocumentOf(documents[index].get()) : nullptr;
  }

  IHostDocument* WithFile(const TRFile& file) const override {
    // Worked out once, before the loop, and handed to each document for its comparison.
    const std::string path = file.CanonicalPath();
    for (const auto& document : TheList().documents) {
      if (document->HasFileAt(file, path)) return HostDocumentOf(document.get());
    }
    return nullptr;
  }

  bool IsEdited(const IHostDocument& document) const override {
    const IDataBase* database = GetDataBase(document);
    return database && database->HasUnsavedChanges();
  }
  // A document without unsaved changes is not savable, even if it has a file.
  bool IsSavable(const IHostDocument& document) const override { return IsEdited(document); }

  // Lets no HostError out: a document that is not open, has no file of its own or cannot be
  // written ends as kFailure in the global error code, and the sentence is dropped.
  void SaveInPlace(IHostDocument& document) override {
    Document* saved = AsDocument(GetDataBase(document));
    try {
      if (!saved) throw HostError("The document is not open.");
      SaveDocument(*saved);
    } catch (const HostError&) {
      ErrorUtils::VXSetGlobalErrorCode(kFailure);
    }
  }
};

class FrontContext final : public CVXUnknown<IFrontContext> {
 public:
  using CVXUnknown::CVXUnknown;

  IHostDocument* FrontDocument() const override { return HostDocumentOf(TheList().front); }
};

// The file that the open command reads.
class OpenDocumentData final : public CVXUnknown<IOpenDocumentData> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetFile(const TRFile& file) override { file_ = file; }
  TRFile File() const override { return file_; }

 private:
  TRFile file_;
};

// Reads the file and lists the document; then announces it, inside the command, as opened.
class OpenDocumentCommand final : public Command {
 public:
  explicit OpenDocumentCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  void Execute() override {
    const auto data = Query<IOpenDocumentData>(this);
    const TRFile file = data ? data->File() : TRFile();
    std::unique_ptr<Document> loaded;
    try {
      loaded = Document::Load(file);
    } catch (const HostError& error) {
      failure = error.what();
      // The text is kept twice: in the command for OpenDocument to throw, and by path for a later
      // OpenFailure.
      TheList().failures[file.CanonicalPath()] = failure;
      // The empty list has no database, which is how Notify knows that there is nothing to signal.
      SetItemList(UIDList());
      ErrorUtils::VXSetGlobalErrorCode(kFailure);
      return;
    }
    TheList().failures.erase(file.CanonicalPath());
    // Taken before the move, which leaves loaded null; the document itself stays where it is.
    Document& document = *loaded;
    TheList().Add(std::move(loaded));
    SetItemList(UIDList(&document, {document.RootObject()}));
    NoteDocumentOpened(file);
    // Conversion comes before the announcement, so subscribers to the opened change meet the
    // document already converted.
    ConvertIfOlder(document, document.StoredVersion());
    AnnounceToDocumentList(kDocumentOpenedChange, *this);
    MarkAllPending(document);
  }

  void Notify() override {
    if (const UIDList* items = GetItemList(); items && items->GetDataBase()) {
      SendDocumentSignal(kAfterOpenDocumentSignal, items->RefAt(0));
    }
  }

  std::string failure;
};

// Makes the document, blank or from a file as from a template, and lists it; the signals follow, and then the change
// that registers it.
class NewDocumentCommand final : public Command {
 public:
  explicit NewDocumentCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  void Execute() override {
    OpenDocuments& list = TheList();
    std::unique_ptr<Document> made;
    if (from) {
      try {
        made = Document::Load(*from);
      } catch (const HostError& error) {
        failure = error.what();
        SetItemList(UIDList());
        ErrorUtils::VXSetGlobalErrorCode(kFailure);
        return;
      }
      // The copy gets a fresh name in place of its file's. The name is drawn after the load, so a
      // failed load uses up no number.
      made->BecomeUntitled(NextUntitledName());
    } else {
      made = Document::Create(page_width, page_height, NextUntitledName());
    }
    Document& document = *made;
    list.Add(std::move(made));
    SetItemList(UIDList(&document, {document.RootObject()}));
    if (from) {
      ConvertIfOlder(document, document.StoredVersion());
      MarkAllPending(document);
    }
  }

  // Sends the during signal, then the after signal, then the list change. A failed load left an
  // empty item list, so nothing is sent for it.
  void Notify() override {
    const UIDList* items = GetItemList();
    if (!items || !items->GetDataBase()) return;
    const UIDRef root = items->RefAt(0);
    SendDocumentSignal(kDuringNewDocumentSignal, root, from.has_value());
    SendDocumentSignal(kAfterNewDocumentSignal, root);
    // A copy of a file brings the file's own choices, embedded profile and all, as an opened document does.
    AnnounceToDocumentList(from ? kDocumentOpenedChange : kDocumentAddedChange, *this);
  }

  // The page size counts only for a blank document; with a file in from, Execute does not read it.
  VXReal page_width = 612;
  VXReal page_height = 792;
  std::optional<TRFile> from;
  std::string failure;

 private:
  static std::string NextUntitledName() { return "Untitled-" + std::to_string(++TheList().untitled_count); }
};

// Announces that the document in its item list is closing, while it is still usable.
class CloseDocumentCommand final : public Command {
 public:
  explicit CloseDocumentCommand(IBossIdentity* boss) : Command(boss) { SetUndoability(false); }

  // Removes nothing itself: CloseDocument takes the document off the list once this command has
  // been processed.
  void Execute() override { AnnounceToDocumentList(kDocumentClosingChange, *this); }
};

// Reads the list afresh at each turn and ends because each CloseDocument call takes the last
// document away.
void CloseAll() {
  while (!TheList().documents.empty()) CloseDocument(*TheList().documents.back());
}

const SessionHook kCloseAll{Phase::kCloseDocuments, CloseAll};

const ClassTable kDocumentClasses{
    {kDocumentClass, {Bind<HostDocument>(), kSubjectImpl}},
    {kDocWorkspaceClass, {Bind<CVXUnknown<IHostWorkspace>>(), kSubjectImpl}},
    {kOpenDocumentsClass, {Bind<OpenDocumentsList>(), kSubjectImpl}},
    {kSessionClass, {Bind<FrontContext>()}},
    {kOpenDocumentCmdClass, {Bind<OpenDocumentCommand>(), Bind<OpenDocumentData>()}},
    {kNewDocumentCmdClass, {Bind<NewDocumentCommand>()}},
    {kCloseDocumentCmdClass, {Bind<CloseDocumentCommand>()}},
    {kDocumentLayerClass, {Bind<ModelObject>()}},
    {kSpreadClass, {Bind<ModelObject>(), kSubjectImpl}},
    {kMasterSpreadClass, {Bind<ModelObject>(), kSubjectImpl}},
    {kPageClass, {Bind<ModelObject>()}},
    {kSpreadLayerClass, {Bind<ModelObject>()}},
    {kLinkClass, {Bind<ModelObject>()}},
    {kLinkResourceClass, {Bind<ModelObject>()}},
    {kSwatchClass, {Bind<ModelObject>()}},
    {kInkClass, {Bind<ModelObject>()}},
};

// Every page item has a subject, through which its name and lock changes are relayed.
const ClassTable kItemClasses = [] {
  std::vector<ClassTable::Row> rows;
  for (const auto& [name, kind] : kItemKindNames)
    rows.push_back({ClassOfKind(kind), {Bind<ModelObject>(), kSubjectImpl}});
  // These two kinds are added apart from the named ones and get the same implementations.
  for (const ItemKind kind : {ItemKind::kTextContent, ItemKind::kParcel}) {
    rows.push_back({ClassOfKind(kind), {Bind<ModelObject>(), kSubjectImpl}});
  }
  return ClassTable(std::move(rows));
}();

}  // namespace

Document& OpenDocument(const TRFile& file) {
  const auto command = CmdUtils::CreateCommand(kOpenDocumentCmdClass);
  // The cast relies on kDocumentClasses binding this class ID to OpenDocumentCommand; change the
  // two together.
  auto& open = static_cast<OpenDocumentCommand&>(*command);
  Query<IOpenDocumentData>(command)->SetFile(file);
  // Must stand before the reset on the next line, so that it is made while the caller's error code
  // is still in place.
  const GlobalErrorStatePreserver preserved;
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  CmdUtils::ProcessCommand(*command);
  if (!open.failure.empty()) throw HostError(open.failure);
  return *AsDocument(command->GetItemList()->GetDataBase());
}

// Gives an empty string if the last open of the file succeeded or none was tried. One closing full
// stop is cut so that the text can be set inside a longer sentence: "No such file." becomes "No
// such file".
std::string OpenFailure(const TRFile& file) {
  const auto& failures = TheList().failures;
  const auto found = failures.find(file.CanonicalPath());
  if (found == failures.end()) return {};
  const std::string& sentence = found->second;
  return sentence.ends_with('.') ? sentence.substr(0, sentence.size() - 1) : sentence;
}

// Checks no failure text, since the command sets one only when it loads from a file.
Document& NewDocument(VXReal page_width, VXReal page_height) {
  const auto command = CmdUtils::CreateCommand(kNewDocumentCmdClass);
  auto& making = static_cast<NewDocumentCommand&>(*command);
  making.page_width = page_width;
  making.page_height = page_height;
  CmdUtils::ProcessCommand(*command);
  return *AsDocument(command->GetItemList()->GetDataBase());
}

Document& NewDocumentFrom(const TRFile& file) {
  const auto command = CmdUtils::CreateCommand(kNewDocumentCmdClass);
  auto& making = static_cast<NewDocumentCommand&>(*command);
  making.from = file;
  const GlobalErrorStatePreserver preserved;
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  CmdUtils::ProcessCommand(*command);
  if (!making.failure.empty()) throw HostError(making.failure);
  return *AsDocument(command->GetItemList()->GetDataBase());
}

// Signal and command both run while the document is still listed, so their subscribers can look it
// up. For a listed document, the caller's reference is dead on return.
void CloseDocument(Document& document) {
  const UIDRef root(&document, document.RootObject());
  SendDocumentSignal(kBeforeCloseDocumentSignal, root);
  const auto command = CmdUtils::CreateCommand(kCloseDocumentCmdClass);
  command->SetItemList(UIDList(root));
  CmdUtils::ProcessCommand(*command);

  OpenDocuments& list = TheList();
  const auto listed = std::ranges::find(list.documents, &document, &std::unique_ptr<Document>::get);
  if (listed == list.documents.end()) return;
  // Ownership moves to this local, so the document is destroyed only at the end of the function,
  // when the list, the map, the last look-up and front no longer point to it.
  std::unique_ptr<Document> closing = std::move(*listed);
  list.documents.erase(listed);
  list.by_database.erase(&document);
  // Without this reset FindDocument could answer with the destroyed document, for instance if a
  // new one came to lie at the same address.
  list.last_database = nullptr;
  list.last_document = nullptr;
  // Front passes to the document listed last, not to the one that was in front before: with A, B
  // and C listed and A in front, closing A brings C forward.
  if (list.front == &document) list.front = list.documents.empty() ? nullptr : list.documents.back().get();
}

// The document must be in the list, because only the removal of a listed document clears front
// again.
void MakeFrontDocument(Document& document) { TheList().front = &document; }

// Leaves the document's own file, links and unsaved state as they are; SaveDocument changes those.
// A failed write throws with the path and the file system's reason.
void WriteDocumentCopy(const Document& document, const TRFile& target) {
  FileSystem& files = Host::Current().Files();
  if (!files.Replace(target, WriteDocument(document, target))) {
    throw HostError("Cannot save " + target.Path() + ": " + files.LastFailure() + ".");
  }
}

void SaveDocument(Document& document, const TRFile& target) {
  // Must be settled before SetFile makes the two equal. A document with no file yet also counts as
  // new here.
  const bool is_new_file = document.File() != target;
  // Writing comes first: if it throws, the document keeps its old file and link paths and still
  // counts as unsaved.
  WriteDocumentCopy(document, target);
  if (is_new_file) document.RebaseLinks(target);
  document.SetFile(target);
  document.MarkSaved();
  const UIDRef root(&document, document.RootObject());
  // Both signals come after the new file and the saved mark are set. Saving to a new file sends
  // two, save-as first; saving in place sends only the second.
  if (is_new_file) SendDocumentSignal(kAfterSaveAsDocumentSignal, root);
  SendDocumentSignal(kAfterSaveDocumentSignal, root);
}

// The old selection goes first, so a refused call leaves nothing selected. One item that the
// document does not hold, or that lies on no spread, refuses the whole set; an empty set is
// accepted.
bool SelectItems(Document& document, const std::vector<UID>& items) {
  document.Selected() = {};
  for (const UID uid : items) {
    if (!document.Holds(uid) || HoldingSpread(document, uid) == kInvalidUID) return false;
  }
  document.Selected().items = items;
  return true;
}

bool SelectText(Document& document, UID story, int32_t start, int32_t end) {
  document.Selected() = {};
  const auto* model = document.Model().store.Find<StoryModel>(story);
  const HolderModel* holder = model && document.Holds(story) ? HolderAt(document, *model, start) : nullptr;
  // The range must end within the holder that contains its start. For a holder with start 10 and
  // length 20, an end of 30 is accepted and 31 refused. Equal start and end pass, as an empty
  // range.
  if (!holder || end < start || end > holder->start + holder->length) return false;
  document.Selected() = {.story = story, .start = start, .end = end};
  return true;
}

bool SelectCells(Document& document, UID table, const std::array<int32_t, 4>& cells) {
  document.Selected() = {};
  const auto* model = document.Model().store.Find<AnchoredModel>(table);
  // The end row and column are exclusive: {1, 2, 2, 3} is the single cell at row 1, column 2, and
  // {0, 0, 3, 4} is the whole of a table with 3 rows and 4 columns. An empty range such as {1, 2,
  // 1, 3} is refused.
  const auto [row, column, row_end, column_end] = cells;
  if (!model || model->kind != AnchorKind::kTable || !document.Holds(table) || row < 0 || column < 0 ||
      row_end <= row || column_end <= column || row_end > model->rows || column_end > model->columns) {
    return false;
  }
  document.Selected() = {.table = table, .cells = cells};
  return true;
}

void SaveDocument(Document& document) {
  // A copy, so the target stays intact when SetFile replaces the document's own file.
  const auto file = document.File();
  if (!file) throw HostError(document.Name().Wide().Utf8() + " has no file of its own.");
  SaveDocument(document, *file);
}

// This is the live list: opening or closing a document while walking it invalidates the iterators.
const std::vector<std::unique_ptr<Document>>& OpenDocumentList() { return TheList().documents; }

// Compares the address only and never reads through it, so unlike AsDocument it may be asked about
// a database that is already closed. Null and unlisted databases give null.
Document* FindDocument(const IDataBase* database) {
  OpenDocuments& list = TheList();
  if (database && database == list.last_database) return list.last_document;
  const auto found = list.by_database.find(database);
  if (found == list.by_database.end()) return nullptr;
  // Only hits are remembered. A miss is looked up again each time, so Add has no stale answer to
  // reset.
  list.last_database = database;
  list.last_document = found->second;
  return found->second;
}

// Goes by the object's database and not by the list, so it also works for a document that is not
// listed yet.
Document* ModelObject::OwnDocument() const { return AsDocument(GetDataBase(this)); }

// Looks the node up by UID at each call and keeps no pointer to it; null when the object has no
// document.
ModelNode* ModelObject::Node() const {
  Document* document = OwnDocument();
  return document ? document->Model().store.FindNode(UIDOf(this)) : nullptr;
}

}  // namespace host
