/*
 * Copies fonts and linked files for a package run and tells failure by return value. A font must
 * pass a permission test and a status test before its files are copied and recorded one by one.
 * Links are first sorted into text links and others; the host then copies each list as a whole and
 * repoints its links where asked. Linked documents with unsaved edits are saved during the
 * sorting, so before any linked file is copied. Check-in comes last, after both lists have
 * succeeded.
 */
#include "package/package_steps.h"

#include <algorithm>

#include "host/api/alerts.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/package_views.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "inventory/font_record.h"
#include "package/folders.h"

namespace package {
namespace {

// An OK font gives all its files, an incomplete Type 1 font those of its files that exist.
N4Vector<TRFile> FilesToCopy(const FontDesc& font, FontFiles source) {
  if (!IsCopiedByStatus(font)) return {};
  N4Vector<TRFile> files;
  for (const TRFile& file : source == FontFiles::kStoredInRecord ? font.stored_files : font.GetFontFiles()) {
    // The existence test applies to the incomplete font alone. An OK font's file that has vanished
    // still reaches the copy, so it is not dropped in silence.
    if (font.status == FontStatus::kOK || FileUtils::DoesFileExist(file)) files.push_back(file);
  }
  return files;
}

// A linked document that the user has changed and not saved would be packaged as it was on disk.
void SaveLinkedDocument(const IFileLink& link, const IDataBase* database, SaveQuestion& question) {
  // The caller's variable holds the answer, so one refusal ends this step for all later links too.
  if (question == SaveQuestion::kRefused) return;
  const auto kinds = UtilsBoss::QueryUtils<ILinkKindTest>();
  const auto resource = Query<ILinkedFile>(database, link.ResourceUID());
  const auto application = QueryApplication<IHostApplication>();
  const auto open_documents = application ? application->QueryOpenDocuments() : nullptr;
  if (!kinds || !kinds->IsSharedContentLink(link) || !resource || !open_documents) return;
  const TRFile file(VXString(resource->FullPath()).Utf8());
  IHostDocument* open = FileUtils::DoesFileExist(file) ? open_documents->WithFile(file) : nullptr;
  if (!open || !open_documents->IsEdited(*open) || !open_documents->IsSavable(*open)) return;
  // With two edited documents among the links, the first raises the alert and OK turns kNotAsked
  // into kSave; the second is then saved without a question.
  if (question == SaveQuestion::kNotAsked) {
    question = CAlert::ModalAlert(VXString("W7SaveExternalDocuments")) == CAlert::Button::kOK ? SaveQuestion::kSave
                                                                                              : SaveQuestion::kRefused;
  }
  if (question == SaveQuestion::kSave) open_documents->SaveInPlace(*open);
}

// The files that the document links to after the copy, each once, for version control. The first link of a list
// decides for the whole list whether its files are under version control.
void CheckInLinkedFiles(const std::vector<std::pair<const N4Vector<UID>*, bool>>& lists, IDataBase* database,
                        const N4Vector<InterfacePtr<ILinkDesc>>& links) {
  const auto version_control = UtilsBoss::QueryUtils<IVersionControl>();
  if (!version_control) return;
  N4Vector<TRFile> files;
  for (const auto& [uids, taken] : lists) {
    // `taken` is the relink flag of the list. Links that were not pointed at their copies still
    // name the originals, which must stay out of the check-in.
    if (!taken || uids->empty()) continue;
    const std::optional<TRFile> first = LinkedFileOf(UIDRef(database, uids->front()));
    if (first && !version_control->IsManaged(*first)) continue;
    for (const UID uid : *uids) {
      const std::optional<TRFile> file = LinkedFileOf(UIDRef(database, uid));
      // Several links may name one file, so a file is added only when the list does not hold it
      // yet.
      if (file && std::find(files.begin(), files.end(), *file) == files.end()) files.push_back(*file);
    }
  }
  if (files.empty()) return;
  if (files.size() == 1) {
    version_control->SetComment(files.front(), VXString());
    version_control->CheckInFile(files.front(), nullptr, 2);
  } else {
    version_control->CheckInFiles(files, VXString());
  }
  for (const auto& link : links) version_control->RefreshLink(link->GetLinkRef());
}

}  // namespace

bool IsCopiedByStatus(const FontDesc& font) {
  return font.status == FontStatus::kOK || (font.status == FontStatus::kIncomplete && font.type == FontType::kType1);
}

namespace {

inventory::HostFontFacts HostFontOf(const FontDesc& font) {
  return inventory::LookUpFont(font.family.GetDataBase(), font.name);
}

bool IsRestricted(const FontDesc& font, const inventory::HostFontFacts& host_font) {
  // The record's own technology wins and the host's is the fallback. A book's copy of a record
  // depends on this, having no database to look its font up through.
  const int32_t technology = font.technology != kAnyFontTechnology ? font.technology : host_font.technology;
  return inventory::IsRestrictedTechnology(technology);
}

}  // namespace

bool IsFoundByHost(const FontDesc& font) {
  // Without a database the kept files are the evidence. A record with neither goes on to the host
  // lookup.
  if (!font.family.GetDataBase() && !font.stored_files.empty()) return true;
  return HostFontOf(font).available;
}

bool IsRestrictedFont(const FontDesc& font) { return IsRestricted(font, HostFontOf(font)); }

bool MayPackageFont(const FontDesc& font) {
  // Looked up once for both tests below. A restricted font is refused when the host has no font
  // object for it or the text utilities are unavailable.
  const inventory::HostFontFacts host_font = HostFontOf(font);
  if (!IsRestricted(font, host_font)) return true;
  const auto tools = UtilsBoss::QueryUtils<ITextUtilities>();
  return tools && host_font.font && tools->MayCopyFont(*host_font.font);
}

bool CopyFontFiles(const N4Vector<const FontDesc*>& fonts, const TRFile& subfolder,
                   const std::function<void(const TRFile&)>& record, FontFiles source) {
  TaskProgressBar bar(VXString("W7PackageFonts"), static_cast<int32_t>(fonts.size()));
  bool ok = true;
  for (const FontDesc* font : fonts) {
    if (bar.CancelRequested()) break;
    bar.DoTask(VXString());
    // After a failure the loop goes on only to advance the progress bar; nothing more is copied.
    if (!ok || !MayPackageFont(*font)) continue;
    for (const TRFile& file : FilesToCopy(*font, source)) {
      const VXString name = FileUtils::GetFileName(file);
      TRFile target = subfolder;
      FileUtils::AppendPath(target, name);
      // Two fonts can share a file: the first copies and records it, and the second finds the name
      // taken and passes on, so that it is recorded once.
      if (FileUtils::DoesFileExist(target)) continue;
      if (!CopyFileViaTempName(file, subfolder, name)) {
        ok = false;
        break;
      }
      // Reached only after a successful copy, so the record never lists a file that failed.
      record(target);
    }
  }
  return ok;
}

std::optional<TRFile> LinkedFileOf(const UIDRef& link_ref) {
  const auto link = Query<IFileLink>(link_ref);
  const auto resource = link ? Query<ILinkedFile>(link_ref.GetDataBase(), link->ResourceUID()) : nullptr;
  // The path is checked here so that callers never get a TRFile made from an empty one.
  if (!resource || resource->Storage() != 0 || resource->FullPath().empty()) return std::nullopt;
  return TRFile(VXString(resource->FullPath()).Utf8());
}

bool CopyLinkedFiles(const N4Vector<InterfacePtr<ILinkDesc>>& links, const TRFile& subfolder,
                     const LinkOptions& options, SaveQuestion& question) {
  if (links.empty()) return true;
  TaskProgressBar bar(VXString("W7PackageLinks"), static_cast<int32_t>(links.size()));
  // The first link's database serves for the whole list, so all links must belong to one document.
  // The empty list has already returned, which makes front() valid.
  IDataBase* database = links.front()->GetLinkRef().GetDataBase();
  const auto actions = QueryRoot<ILinkFileActions>(database);
  const auto copy_test = UtilsBoss::QueryUtils<ILinkCopyTest>();
  const auto version_control = UtilsBoss::QueryUtils<IVersionControl>();
  N4Vector<UID> text_links;
  N4Vector<UID> other_links;
  for (const auto& desc : links) {
    bar.DoTask(VXString());
    const UIDRef link_ref = desc->GetLinkRef();
    const auto link = Query<IFileLink>(link_ref);
    // Comes before the copy test, so links that the test then turns down are refreshed as well.
    if (version_control && link) version_control->RefreshLinkResource(UIDRef(database, link->ResourceUID()));
    if (!copy_test || !copy_test->CanCopy(link_ref) || !link) continue;
    if (!options.from_book) SaveLinkedDocument(*link, database, question);
    // Text links are collected whatever copy_links says; the option governs the other kinds alone.
    if (desc->GetKind() == ILinkDesc::Kind::kText) {
      text_links.push_back(link_ref.GetUID());
    } else if (options.copy_links) {
      other_links.push_back(link_ref.GetUID());
    }
  }
  // Pairs each list with whether its links are to be repointed. The pairs hold pointers to the two
  // vectors above, which must outlive them.
  const std::vector<std::pair<const N4Vector<UID>*, bool>> lists = {{&text_links, true},
                                                                    {&other_links, options.update_graphic_links}};
  for (const auto& [uids, relink] : lists) {
    if (uids->empty()) continue;
    if (!actions || actions->CopyIntoFolder(*uids, subfolder, relink, options.mode) != kSuccess) {
      // Clears the host's global error, so that the failure reaches the caller through the return
      // value alone.
      ErrorUtils::VXSetGlobalErrorCode(kSuccess);
      return false;
    }
  }
  if (!options.from_book) CheckInLinkedFiles(lists, database, links);
  return true;
}

// Remembers the present values before forcing them. Call Restore before applying again: with value
// 3 and flag true stored, a second Apply would read back the forced 1 and false, and the 3 would
// be lost.
bool SavedCopyOverride::Apply(IHostDocument& document) {
  setting_ = QueryPreferences<ISavedCopySetting>(&document);
  if (!setting_) return false;
  value_ = setting_->Value();
  flag_ = setting_->Flag();
  // A document that already has value 1 and a clear flag gets no command sequence and no write.
  if (value_ != kForcedValue || flag_) {
    const CommandSequence sequence = CmdUtils::BeginAutoUndoSequence();
    setting_->SetValue(kForcedValue);
    setting_->SetFlag(false);
  }
  return true;
}

void SavedCopyOverride::Restore() {
  if (!setting_) return;
  const CommandSequence sequence = CmdUtils::BeginAutoUndoSequence();
  setting_->SetValue(value_);
  setting_->SetFlag(flag_);
  // Makes a second Restore do nothing, as it does when Apply found no setting.
  setting_ = nullptr;
}

}  // namespace package
