// A document: its database, and the model that its objects stand for.
#pragma once

#include <array>
#include <memory>

#include "host/api/notifications.h"
#include "host/core/database.h"
#include "host/core/plug_in_data.h"
#include "host/layout/composition.h"
#include "host/layout/model.h"

namespace host {

// What the user has selected in the document's view. The host keeps one for each open document; it is no part of
// the file and of no undo step.
struct Selection {
  bool operator==(const Selection&) const = default;

  std::vector<UID> items;
  UID story;  // A stretch of text, possibly empty.
  int32_t start = 0;
  int32_t end = 0;
  UID table;  // Cells: first row and column, then the exclusive ends.
  std::array<int32_t, 4> cells{};
};

class Document final : public Database {
 public:
  static constexpr UID kWorkspaceUID{2};
  // The first UID that a file may give to an object of its own.
  static constexpr UID kFirstFileUID{3};
  // The styles of unstyled text, which no file lists.
  static constexpr UID kRootParagraphStyleUID{kLargestStoredUID.value + 1};
  static constexpr UID kNoCharacterStyleUID{kLargestStoredUID.value + 2};

  // Reads a document file; throws HostError naming the file and the place in it.
  static std::unique_ptr<Document> Load(const TRFile& file);
  // A document that has no file: one page of the given size on one spread, one layer, and the colours that every
  // document has.
  static std::unique_ptr<Document> Create(VXReal page_width, VXReal page_height, std::string name);
  ~Document() override;

  UID WorkspaceUID() const override { return kWorkspaceUID; }

  DocumentModel& Model() { return model_; }
  const DocumentModel& Model() const { return model_; }
  Selection& Selected() { return selection_; }
  const Selection& Selected() const { return selection_; }
  TextState& Text() { return text_; }
  const TextState& Text() const { return text_; }
  // The version of the plug-in's data that the file held; the current one for a file without any.
  DataVersion StoredVersion() const { return stored_version_; }
  // The file's name; "Untitled" for a document that has none.
  VXString Name() const;

  // Enters the object that a record stands for; throws HostError when the UID is taken.
  void Enter(UID uid, ClassID boss_class);

  // The record, kept as it is now so that undo brings it back; call before changing it. Nil when there is none.
  template <class T>
  T* Change(UID uid) {
    T* record = model_.store.Find<T>(uid);
    if (record) KeepForUndo(*model_.store.FindNode(uid));
    return record;
  }
  // The same for the document's lists and setup.
  DocumentModel& ChangeLists();
  // Makes the pages' places and numbers again; undo and redo do it too.
  void Reindex();

  // Where a link's file is: its path, from the document's folder.
  TRFile LinkedFile(const LinkResourceModel& resource) const;
  // The link's path as a file at `target` gives it, so that it leads to the same file.
  std::string LinkPathFrom(const TRFile& target, const LinkResourceModel& resource) const;
  // How a link names the file: from the document's folder, or in full for a document that has none.
  std::string PathToFile(const TRFile& file) const;
  // Before the document takes another file.
  void RebaseLinks(const TRFile& target);
  // Made from its file as from a template: it keeps all that the file holds but the file itself, and its links still
  // lead to the same files.
  void BecomeUntitled(std::string name);
  // Reads the state of the link's file from the disk; answers whether it changed.
  bool Recheck(LinkResourceModel& resource);

 private:
  friend class DocumentReader;

  Document();
  void KeepForUndo(ModelNode& node);

  DocumentModel model_;
  std::string untitled_name_;
  TextState text_;
  Selection selection_;
  DataVersion stored_version_ = kCurrentDataVersion;
};

// The spread on which the item, page or spread layer lies, or itself for a spread; an inline, and what it holds, lie
// where the frame that shows its anchor does. kInvalidUID for anything else, and for an inline in overset text.
UID HoldingSpread(const Document& document, UID uid);
// From the item's own coordinates to its spread's, through all its ancestors.
VXMatrix ToSpread(const Document& document, UID item);

// The page's name as the user sees it: its own, or its position in the document; a master page's is its prefix.
std::string PageName(const Document& document, const PageModel& page);

}  // namespace host
