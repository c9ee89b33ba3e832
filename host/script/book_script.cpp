// The host's books in the object model: the application's open books, each book's chapters, and saving and closing a
// book. A chapter is added, opened, replaced and removed as the book panel does it. Like a document's, a book's script
// object is made anew for each lookup and finds its book by database, so a script that holds one after the book closed
// is told that it is gone.
#include "host/script/book_script.h"

#include "host/api/book_views.h"
#include "host/api/host_ids.h"
#include "host/api/script_ids.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/host_error.h"
#include "host/layout/books.h"
#include "host/script/framework.h"

namespace host::script {
namespace {

const auto kBookScriptClass = ClassID::Named("book script");
const auto kBookEntryScriptClass = ClassID::Named("book entry script");
const auto kBookScriptProviderClass = ClassID::Named("book script provider");

// Which open book, and which of its chapters, a script object stands for.
class IScriptedBook : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptedBook");

  virtual void SetBook(IDataBase* database, UID entry) = 0;
  // Nil once the book is closed.
  virtual Book* GetBook() const = 0;
  // kInvalidUID for the book itself.
  virtual UID GetEntry() const = 0;
};

class ScriptedBook final : public CVXUnknown<IScriptedBook> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetBook(IDataBase* database, UID entry) override {
    database_ = database;
    entry_ = entry;
  }
  Book* GetBook() const override { return FindBook(database_); }
  UID GetEntry() const override { return entry_; }

 private:
  const IDataBase* database_ = nullptr;
  UID entry_;
};

Book* BookOf(const IScript& script) {
  const auto scripted = Query<IScriptedBook>(script);
  return scripted ? scripted->GetBook() : nullptr;
}

// The chapter's model while the book is open and still has it.
const BookEntryModel* EntryOf(const IScript& script) {
  const auto scripted = Query<IScriptedBook>(script);
  const Book* book = scripted ? scripted->GetBook() : nullptr;
  return book ? book->Entry(scripted->GetEntry()) : nullptr;
}

InterfacePtr<IScript> ScriptOfEntry(Book& book, UID entry) {
  auto script = CreateObject<IScript>(kBookEntryScriptClass);
  Query<IScriptedBook>(script)->SetBook(&book, entry);
  return script;
}

class BookScript final : public CVXUnknown<IScript> {
 public:
  using CVXUnknown::CVXUnknown;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kBookScriptType; }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override { return BookOf(*this); }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext&) const override {
    const Book* book = BookOf(*this);
    return {ScriptData(static_cast<int32_t>(book ? book->RootObject().value : 0)), kBookScriptType, kFormID};
  }
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const override {
    return Query<IVXUnknown>(GetExecutionContextSession()->QueryHostApplication(), iid);
  }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override { return BookOf(*this) == nullptr; }
};

// A chapter has the entry's UID and the book's database; its parent is its book.
class BookEntryScript final : public CVXUnknown<IScript> {
 public:
  using CVXUnknown::CVXUnknown;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kBookEntryScriptType; }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override { return BookOf(*this); }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext&) const override {
    const BookEntryModel* entry = EntryOf(*this);
    return {ScriptData(static_cast<int32_t>(entry ? entry->uid.value : 0)), kBookEntryScriptType, kFormID};
  }
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const override {
    Book* book = BookOf(*this);
    return book ? Query<IVXUnknown>(ScriptOfBook(*book), iid) : nullptr;
  }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override { return EntryOf(*this) == nullptr; }
};

// While the book is open and, for a chapter, still has it.
class BookStillAlive final : public CVXUnknown<IStillAlive> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) {
    const auto scripted = Query<IScriptedBook>(&boss);
    const Book* book = scripted ? scripted->GetBook() : nullptr;
    return book && (scripted->GetEntry() == kInvalidUID || book->Entry(scripted->GetEntry()));
  }
};

// The book's own object answers for the book's script object, and the entry's for a chapter's.
InterfacePtr<IVXUnknown> HostObjectOfScript(IBossIdentity& boss, VXIID iid) {
  const auto scripted = Query<IScriptedBook>(&boss);
  Book* book = scripted ? scripted->GetBook() : nullptr;
  if (!book) return nullptr;
  if (scripted->GetEntry() == kInvalidUID) return QueryRoot<IVXUnknown>(book, iid);
  return book->Entry(scripted->GetEntry()) ? Query<IVXUnknown>(UIDRef(book, scripted->GetEntry()), iid) : nullptr;
}

class BookScriptOffer final : public CServiceProvider {
 public:
  explicit BookScriptOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "HostBookScriptProvider", kScriptProviderService) {}
};

class BookScriptProvider final : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    using Kind = ScriptRoute::Kind;
    return {
        {kApplicationScriptType, kBookScriptType, Kind::kCollection},
        {kBookScriptType, kNameProperty, Kind::kProperty},
        {kBookScriptType, kFileProperty, Kind::kProperty},
        {kBookScriptType, kModifiedProperty, Kind::kProperty},
        {kBookScriptType, kSaveMethod, Kind::kMethod},
        {kBookScriptType, kCloseMethod, Kind::kMethod},
        {kBookScriptType, kBookEntryScriptType, Kind::kCollection},
        {kBookEntryScriptType, kNameProperty, Kind::kProperty},
        {kBookEntryScriptType, kFileProperty, Kind::kProperty},
        {kBookEntryScriptType, kOpenMethod, Kind::kMethod},
        {kBookEntryScriptType, kReplaceMethod, Kind::kMethod},
        {kBookEntryScriptType, kRemoveMethod, Kind::kMethod},
    };
  }

  // Saving writes the book's file, or a copy under the name given; closing writes a changed book first. Creating a
  // chapter adds the file at the end of the book.
  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    if (target.GetObjectType(request.GetContext()) == kBookEntryScriptType) {
      return HandleChapterMethod(method, request, target);
    }
    Book* book = target.GetObjectType(request.GetContext()) == kBookScriptType ? BookOf(target) : nullptr;
    if (!book) return RepresentScriptProvider::HandleMethod(method, request, target);
    if (method == kCreateMethod) {
      TRFile file;
      const ErrorCode code = ReadFileParameter(request, file);
      if (code == kScriptMissingParameterError) return Reporter()->ReportMissingParameter(request, kFileProperty);
      if (code != kSuccess) return code;
      const std::vector<UID> added = AddChapters(*book, {file});
      request.AddResult(&target, method, ScriptData::Object(ScriptOfEntry(*book, added.front())));
      return kSuccess;
    }
    if (method == kCloseMethod) {
      CloseBook(*book);
      return kSuccess;
    }
    if (method != kSaveMethod) return RepresentScriptProvider::HandleMethod(method, request, target);
    // Without a file the book is saved in place.
    TRFile file;
    if (const ErrorCode code = ReadFileParameter(request, file); code == kScriptMissingParameterError) {
      file = *book->File();
    } else if (code != kSuccess) {
      return code;
    }
    SaveBook(*book, file);
    return kSuccess;
  }

  // Opening hands out the chapter's document; replacing needs the new file.
  ErrorCode HandleChapterMethod(ScriptID method, IScriptRequestData& request, IScript& target) {
    const auto scripted = Query<IScriptedBook>(target);
    Book* book = BookOf(target);
    if (!book || !EntryOf(target)) return kScriptUnavailableError;
    const UID chapter = scripted->GetEntry();
    if (method == kOpenMethod) {
      request.AddResult(&target, method, ScriptData::Object(ScriptOf(OpenChapter(*book, chapter))));
      return kSuccess;
    }
    if (method == kRemoveMethod) {
      RemoveChapter(*book, chapter);
      return kSuccess;
    }
    if (method != kReplaceMethod) return RepresentScriptProvider::HandleMethod(method, request, target);
    TRFile file;
    const ErrorCode code = ReadFileParameter(request, file);
    if (code == kScriptMissingParameterError) return Reporter()->ReportMissingParameter(request, kFileProperty);
    if (code != kSuccess) return code;
    ReplaceChapter(*book, chapter, file);
    return kSuccess;
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    if (target.HasBeenDeleted(request.GetContext())) return kScriptUnavailableError;
    if (request.IsWrite()) return Reporter()->ReportReadOnly(request, property);
    if (target.GetObjectType(request.GetContext()) == kBookEntryScriptType) {
      const BookEntryModel* entry = EntryOf(target);
      const auto facts = Query<IBookEntry>(&target);
      if (property == kNameProperty) {
        request.AddResult(&target, property, ScriptData(VXString(facts->DisplayName())));
      } else if (property == kFileProperty) {
        request.AddResult(&target, property, ScriptData(entry->file));
      } else {
        return RepresentScriptProvider::AccessProperty(property, request, target);
      }
      return kSuccess;
    }
    const Book* book = BookOf(target);
    if (property == kNameProperty) {
      request.AddResult(&target, property, ScriptData(book->Name()));
    } else if (property == kFileProperty) {
      request.AddResult(&target, property, ScriptData(*book->File()));
    } else if (property == kModifiedProperty) {
      request.AddResult(&target, property, ScriptData(book->NeedsSaving()));
    } else {
      return RepresentScriptProvider::AccessProperty(property, request, target);
    }
    return kSuccess;
  }

  // A book by its file's name; a chapter by the name of its document file.
  ErrorCode GetObjectByName(IScriptRequestData& request, IScript& parent) override {
    VXString name;
    if (request.GetLookupKey().GetVXString(name) != kSuccess) return kScriptInvalidParameterError;
    ScriptList all;
    if (const ErrorCode code = AppendAllObjects(request, parent, all); code != kSuccess) return code;
    for (const auto& script : all) {
      const VXString listed = request.GetRequestedType() == kBookScriptType
                                  ? BookOf(*script)->Name()
                                  : VXString(Query<IBookEntry>(script)->DisplayName());
      if (listed == name) {
        request.AddResult(&parent, request.GetElementRecord().id, ScriptData::Object(script));
        return kSuccess;
      }
    }
    return kScriptNotFoundError;
  }

  // The open books in the order in which they were opened; a book's chapters in book order.
  ErrorCode AppendAllObjects(IScriptRequestData& request, IScript& parent, ScriptList& out) override {
    if (request.GetRequestedType() == kBookScriptType) {
      for (const auto& book : OpenBookList()) out.push_back(ScriptOfBook(*book));
      return kSuccess;
    }
    Book* book = BookOf(parent);
    if (!book) return kScriptUnavailableError;
    for (const BookEntryModel& entry : book->Entries()) out.push_back(ScriptOfEntry(*book, entry.uid));
    return kSuccess;
  }
};

const ClassTable kBookScriptClasses{
    {kBookScriptClass,
     {Bind<BookScript>(), Bind<ScriptedBook>(), Bind<BookStillAlive>(), Forward(IHostBook::kIID, HostObjectOfScript)}},
    {kBookEntryScriptClass,
     {Bind<BookEntryScript>(), Bind<ScriptedBook>(), Bind<BookStillAlive>(),
      Forward(IBookEntry::kIID, HostObjectOfScript)}},
    {kBookScriptProviderClass, {Bind<BookScriptOffer>(), Bind<BookScriptProvider>()}},
};

}  // namespace

InterfacePtr<IScript> ScriptOfBook(Book& book) {
  auto script = CreateObject<IScript>(kBookScriptClass);
  Query<IScriptedBook>(script)->SetBook(&book, kInvalidUID);
  return script;
}

}  // namespace host::script
