// Views of the model for packaging: copying linked files into a folder and relinking, the copy test of a link, and
// writing a copy of a document.
#include <functional>
#include <map>
#include <optional>

#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/host_ids.h"
#include "host/api/package_views.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/layout/document.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"

namespace host {
namespace {

Document* DocumentOf(const IDataBase* database) { return dynamic_cast<Document*>(const_cast<IDataBase*>(database)); }

const LinkResourceModel* ResourceOfLink(const Document& document, UID link_uid) {
  const auto* link = document.Model().store.Find<LinkModel>(link_uid);
  return link ? document.Model().store.Find<LinkResourceModel>(link->resource) : nullptr;
}

// "name.ext" becomes "name-2.ext", "name-3.ext", ... until the name is free.
TRFile FreeNameFor(const TRFile& folder, const std::string& name, const std::function<bool(const TRFile&)>& taken) {
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string extension = stem.size() == name.size() ? "" : name.substr(dot);
  for (int n = 2;; ++n) {
    TRFile candidate = folder.Child(WideString(stem + "-" + std::to_string(n) + extension));
    if (!taken(candidate)) return candidate;
  }
}

// Only what was read counts: two files that cannot be read, or are too large to be, are not alike.
bool SameContent(FileSystem& files, const TRFile& copy, const TRFile& source) {
  const std::optional<std::string> copied = files.Read(copy);
  return copied && copied == files.Read(source);
}

class LinkFileActions final : public CVXUnknown<ILinkFileActions> {
 public:
  using CVXUnknown::CVXUnknown;

  // The copies are made side by side while the links are gone through; a name that this call copies to counts as
  // taken, by a copy of its source, though the copy may not have its name yet.
  int32_t CopyIntoFolder(const N4Vector<UID>& links, const TRFile& folder, bool relink, int32_t /*mode*/) override {
    Document* document = DocumentOf(::GetDataBase(this));
    if (!document || !FileUtils::IsDirectory(folder)) return kFailure;
    FileSystem& files = Host::Current().Files();
    // The sources met so far, by the identity of their files, with the files that stand for them in the folder.
    // Sources are told apart by their canonical paths, as a file linked by two names is still copied once, but only
    // the sources of one file need them: a file of another identity has another path.
    struct Placed {
      TRFile source;
      std::optional<std::string> canonical;
      TRFile target;
    };
    std::map<std::pair<uint64_t, uint64_t>, std::vector<Placed>> placed;
    // Names in the folder that this call copies to, with their sources.
    std::map<std::string, TRFile> planned;
    // The copies start as their links are found; each target in the order of its copy.
    FileSystem::CopyBatch copies(files);
    std::vector<TRFile> copied;
    const auto give_up = [&](int32_t code) {
      const size_t made = copies.Made();
      copies.Discard();
      for (size_t i = 0; i < made; ++i) files.Remove(copied[i]);
      return code;
    };
    std::vector<std::pair<UID, TRFile>> targets;
    const auto taken = [&planned](const TRFile& name) {
      return planned.contains(name.Path()) || FileSystem::IsTaken(name);
    };
    for (const UID uid : links) {
      const auto* link = document->Model().store.Find<LinkModel>(uid);
      const LinkResourceModel* resource = ResourceOfLink(*document, uid);
      if (!link || !resource || resource->stored) continue;
      const TRFile source = document->LinkedFile(*resource);
      const auto facts = FileSystem::Inspect(source);
      if (!facts || !facts->is_regular) return give_up(kFileNotFoundError);
      std::vector<Placed>& same_file = placed[facts->identity];
      std::optional<std::string> key;
      const Placed* found = nullptr;
      for (Placed& earlier : same_file) {
        if (!key) key = source.CanonicalPath();
        if (!earlier.canonical) earlier.canonical = earlier.source.CanonicalPath();
        if (*earlier.canonical == *key) {
          found = &earlier;
          break;
        }
      }
      if (!found) {
        const std::string name = source.Path().substr(source.Path().rfind('/') + 1);
        TRFile target = folder.Child(WideString(name));
        const auto copied_to = planned.find(target.Path());
        // Whether the name is taken on disk, while it is known: nothing is named between the look and the copy.
        std::optional<bool> target_taken;
        if (copied_to != planned.end()) {
          // The copy of another source with this name: the same content serves again.
          if (!SameContent(files, copied_to->second, source)) target = FreeNameFor(folder, name, taken);
        } else {
          const bool is_taken = FileSystem::IsTaken(target);
          target_taken = is_taken;
          // A link at the name is no copy in the folder, whatever it points at: the package would not hold the file.
          const bool own_file = is_taken && !FileUtils::IsLink(target);
          if (own_file && target.IsSameFile(source)) {
            // Already in the folder: it stands for itself.
          } else if (own_file && SameContent(files, target, source)) {
            // An earlier package's copy of this very content serves again, and stays as it was.
          } else if (is_taken) {
            target = FreeNameFor(folder, name, taken);
            target_taken.reset();
          }
        }
        if (!planned.contains(target.Path()) && !(target_taken ? *target_taken : FileSystem::IsTaken(target))) {
          planned.emplace(target.Path(), source);
          copied.push_back(target);
          if (!copies.Add({source, target})) return give_up(kFailure);
        }
        found = &same_file.emplace_back(Placed{.source = source, .canonical = std::move(key), .target = target});
      }
      targets.emplace_back(link->resource, found->target);
    }
    if (!copies.Finish()) return give_up(kFailure);
    if (relink) {
      for (const auto& [resource_uid, target] : targets) {
        if (auto* resource = document->Change<LinkResourceModel>(resource_uid)) {
          resource->path = document->PathToFile(target);
          document->Recheck(*resource);
        }
      }
    }
    return kSuccess;
  }

  int32_t Repoint(UID resource_uid, const URI& uri) override {
    Document* document = DocumentOf(::GetDataBase(this));
    const auto conversion = UtilsBoss::QueryUtils<IUriConversion>();
    const TRFile file = conversion ? conversion->FileOf(uri) : TRFile();
    if (!document || file.IsEmpty()) return kFailure;
    // Neither stored content nor a web address is a file to point at; a web address would become a path.
    const auto* found = document->Model().store.Find<LinkResourceModel>(resource_uid);
    if (!found || found->stored || found->url) return kFailure;
    auto* resource = document->Change<LinkResourceModel>(resource_uid);
    resource->path = document->PathToFile(file);
    return kSuccess;
  }

  int32_t Refresh(const N4Vector<UID>& links, int32_t /*options*/) override {
    Document* document = DocumentOf(::GetDataBase(this));
    if (!document) return kFailure;
    // What the disk says is told to the document's observers, and is no step to undo.
    for (const UID uid : links) {
      const auto* link = document->Model().store.Find<LinkModel>(uid);
      if (link && document->Model().store.Find<LinkResourceModel>(link->resource)) {
        RecheckLink(*document, link->resource);
      }
    }
    return kSuccess;
  }
};

class LinkCopyTest final : public CVXUnknown<ILinkCopyTest> {
 public:
  using CVXUnknown::CVXUnknown;

  bool CanCopy(const UIDRef& link) const override {
    const Document* document = DocumentOf(link.GetDataBase());
    const LinkResourceModel* resource = document ? ResourceOfLink(*document, link.GetUID()) : nullptr;
    if (!resource || resource->stored) return false;
    const auto facts = FileSystem::Inspect(document->LinkedFile(*resource));
    return facts && facts->is_regular;
  }
};

// On the document itself.
class DocumentFiler final : public CVXUnknown<IDocumentFiler> {
 public:
  using CVXUnknown::CVXUnknown;

  void CloseDocument(const UIDRef& document) override {
    if (Document* open = DocumentOf(document.GetDataBase())) host::CloseDocument(*open);
  }
};

class DocumentFiling final : public CVXUnknown<IDocumentFiling> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IDocumentFiler> QueryFiler(const UIDRef& document) const override {
    return DocumentOf(document.GetDataBase()) ? QueryRoot<IDocumentFiler>(document.GetDataBase()) : nullptr;
  }

  void WriteCopy(const UIDRef& document, const TRFile& target) override {
    const Document* open = DocumentOf(document.GetDataBase());
    if (!open) {
      ErrorUtils::VXSetGlobalErrorCode(kFailure);
      return;
    }
    try {
      WriteDocumentCopy(*open, target);
    } catch (const HostError&) {
      ErrorUtils::VXSetGlobalErrorCode(kFailure);
    }
  }
};

class SavedCopySetting final : public CVXUnknown<ISavedCopySetting> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Value() const override { return Settings() ? Settings()->saved_copy_value : 0; }
  bool Flag() const override { return Settings() && Settings()->saved_copy_flag; }
  void SetValue(int32_t value) override {
    Change([value](DocumentSettings& settings) { settings.saved_copy_value = value; });
  }
  void SetFlag(bool flag) override {
    Change([flag](DocumentSettings& settings) { settings.saved_copy_flag = flag; });
  }

 private:
  const DocumentSettings* Settings() const {
    const Document* document = DocumentOf(::GetDataBase(this));
    return document ? &document->Model().settings : nullptr;
  }
  template <class F>
  void Change(F change) {
    if (Document* document = DocumentOf(::GetDataBase(this))) {
      ApplyEdit(*document, {.protocol = kDocumentSetupProtocol,
                            .change = [change](Document& changed) { change(changed.ChangeLists().settings); },
                            .on_workspace = true});
    }
  }
};

// This host has no version control, and says so: nothing is under it.
class VersionControl final : public CVXUnknown<IVersionControl> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsManaged(const TRFile& /*file*/) const override { return false; }
  void CheckInFiles(const N4Vector<TRFile>& /*files*/, const VXString& /*comment*/) override {}
  void CheckInFile(const TRFile& /*file*/, const VXString* /*comment*/, int32_t /*option*/) override {}
  void SetComment(const TRFile& /*file*/, const VXString& /*comment*/) override {}
  void SetPrompting(int32_t /*prompting*/) override {}
  void ResetPrompting() override {}
  void SetFolderOption(const TRFile& /*folder*/, int32_t /*option*/) override {}
  void ResetFolderOption(const TRFile& /*folder*/) override {}
  void RefreshLink(const UIDRef& /*link*/) override {}
  void RefreshLinkResource(const UIDRef& /*resource*/) override {}
};

const ClassTable kPackageViewClasses{
    {kDocumentClass, {Bind<LinkFileActions>(), Bind<DocumentFiler>()}},
    {kDocWorkspaceClass, {Bind<SavedCopySetting>()}},
    {kUtilsClass, {Bind<LinkCopyTest>(), Bind<VersionControl>()}},
    {kSessionClass, {Bind<DocumentFiling>()}},
};

}  // namespace
}  // namespace host
