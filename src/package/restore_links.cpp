#include "package/restore_links.h"

#include "host/api/commands.h"
#include "host/api/layout_views.h"
#include "host/api/package_views.h"

namespace package {
namespace {

using Status = ILinkDesc::Status;
using Kind = ILinkDesc::Kind;

// Stored content and missing links keep what they have; some stored graphics carry a linked kind, so the status
// decides as well as the kind.
bool IsRestorable(const ILinkDesc& link, bool only_text) {
  if (link.GetStatus() == Status::kMissing || link.GetStatus() == Status::kEmbedded) return false;
  if (only_text) return link.GetKind() == Kind::kText;
  return link.IsGraphic() || link.GetKind() == Kind::kText;
}

// By the file that both name: a path that the host writes another way, "a/../b" as "b", still names the original.
bool NamesOriginal(const UIDRef& link_ref, const URI& original) {
  const auto link = Query<IFileLink>(link_ref);
  const auto file = link ? Query<ILinkedFile>(link_ref.GetDataBase(), link->ResourceUID()) : nullptr;
  const auto conversion = UtilsBoss::QueryUtils<IUriConversion>();
  return file && conversion && TRFile(VXString(file->FullPath()).Utf8()) == conversion->FileOf(original);
}

}  // namespace

bool RestoreLinks(const N4Vector<InterfacePtr<ILinkDesc>>& links, bool only_text) {
  if (links.empty()) return true;
  IDataBase* database = links.front()->GetLinkRef().GetDataBase();
  const auto actions = QueryRoot<ILinkFileActions>(database);
  N4Vector<UID> to_update;
  bool restored = true;
  for (const auto& desc : links) {
    if (!IsRestorable(*desc, only_text)) continue;
    const UIDRef link_ref = desc->GetLinkRef();
    const URI original = desc->GetOriginalURI();
    if (desc->GetStatus() != Status::kOutOfDate) to_update.push_back(link_ref.GetUID());
    const auto link = Query<IFileLink>(link_ref);
    {
      const auto sequence = CmdUtils::BeginAutoUndoSequence();
      if (actions && link) actions->Repoint(link->ResourceUID(), original);
    }
    restored = restored && NamesOriginal(link_ref, original);
  }
  if (actions && !to_update.empty()) actions->Refresh(to_update, 1);
  return restored;
}

}  // namespace package
