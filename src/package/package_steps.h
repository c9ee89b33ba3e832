// The steps of a package run that a document and a book share: copying the font files and the linked files into the
// package's subfolders, the lists of what was packaged, and the settings that a run forces and puts back.
#pragma once

#include <array>
#include <functional>

#include "api/inventory.h"
#include "api/package.h"
#include "host/api/package_views.h"
#include "inventory/prefs_options.h"

namespace package {

// Copies the files of every font that may be packaged into the font subfolder, under their own names, and hands each
// copy to `record`. A name that the subfolder holds already is neither copied again nor recorded. False when a copy
// failed; a cancel ends the copying with true, for the run's own cancel test to find.
// A book's run copies the files that its inventory stored in each record, a document's run those that the host
// reports for the font now.
enum class FontFiles { kReportedByHost, kStoredInRecord };
bool CopyFontFiles(const N4Vector<const FontDesc*>& fonts, const TRFile& subfolder,
                   const std::function<void(const TRFile&)>& record, FontFiles source = FontFiles::kReportedByHost);

// Whether a font record stands for files that the font step copies: an OK font, or an incomplete Type 1 font of which
// some files remain. The instructions file calls no other font packaged.
bool IsCopiedByStatus(const FontDesc& font);
// Fonts are looked up as the inventory looked them up: through the record's document, whose own "Document fonts"
// come before the installed ones. A book's copy of a record keeps no document; it keeps the technology and the files
// of its document's font instead.
//
// Whether the record's font is one that the host has; a book's copy has it when it kept files.
bool IsFoundByHost(const FontDesc& font);
// Whether the record's font is of a technology that needs leave to be copied; a font that the host does not know
// needs none.
bool IsRestrictedFont(const FontDesc& font);
// Whether the host allows the record's font files into a package at all.
bool MayPackageFont(const FontDesc& font);

struct LinkOptions {
  bool copy_links = true;            // Graphics and other linked files; text links are always copied.
  bool update_graphic_links = true;  // Point the saved copy's graphics at the copies; text links always are.
  int32_t mode = 2;                  // Of the host's copy: 2 from a document, 0 from a book.
  bool from_book = false;            // A book's run asks no question and checks nothing in.
};

// The one question about linked documents with unsaved changes, asked at most once in a run.
enum class SaveQuestion { kNotAsked, kSave, kRefused };

// Copies the linked files of the document that the links belong to into the links subfolder and points the links
// at the copies as the options say; links that the host cannot copy are passed over. Linked documents with unsaved
// changes are saved first when the user agrees. False when the host could not copy.
bool CopyLinkedFiles(const N4Vector<InterfacePtr<ILinkDesc>>& links, const TRFile& subfolder,
                     const LinkOptions& options, SaveQuestion& question);

// The file that a link names now; none for a stored or unreadable link.
std::optional<TRFile> LinkedFileOf(const UIDRef& link);

// The lists of files that a run has packaged, one list for each kind of file; a kind beyond the lists is dropped.
template <size_t N>
class PackagedFileLists {
 public:
  void Clear() {
    for (N4Vector<TRFile>& list : lists_) list.clear();
  }
  void Add(const TRFile& file, size_t index) {
    if (index < lists_.size()) lists_[index].push_back(file);
  }
  const N4Vector<TRFile>& Get(size_t index) const { return lists_[index]; }

 private:
  std::array<N4Vector<TRFile>, N> lists_;
};

// The document setting that a saved copy is made with, forced for the save and put back afterwards.
class SavedCopyOverride {
 public:
  // False when the document has no such setting.
  bool Apply(IHostDocument& document);
  void Restore();

 private:
  static constexpr int32_t kForcedValue = 1;

  InterfacePtr<ISavedCopySetting> setting_;
  int32_t value_ = 0;
  bool flag_ = false;
};

// The preflight options (of a document's or a book's summary) that a run reads its complete lists with, put back
// when the run is done with them.
template <class Preflight>
class ListOptionsOverride {
 public:
  ListOptionsOverride(Preflight& preflight, bool include_hidden)
      : preflight_(preflight),
        hidden_(preflight.GetIncludeHiddenContent()),
        font_problems_(preflight.GetFontProblemsOnly()),
        link_problems_(preflight.GetLinkProblemsOnly()) {
    preflight_.SetIncludeHiddenContent(include_hidden);
    preflight_.SetFontProblemsOnly(false);
    preflight_.SetLinkProblemsOnly(false);
  }
  ListOptionsOverride(const ListOptionsOverride&) = delete;
  ListOptionsOverride& operator=(const ListOptionsOverride&) = delete;
  ~ListOptionsOverride() {
    preflight_.SetIncludeHiddenContent(hidden_);
    preflight_.SetFontProblemsOnly(font_problems_);
    preflight_.SetLinkProblemsOnly(link_problems_);
  }

 private:
  Preflight& preflight_;
  bool hidden_;
  bool font_problems_;
  bool link_problems_;
};

// The options of one kind of package run, among the application's package options.
struct RunOptions {
  IW7SPPrefs::Option copy_fonts;
  IW7SPPrefs::Option copy_links;
  IW7SPPrefs::Option update_graphic_links;
  IW7SPPrefs::Option include_hidden_layers;
  IW7SPPrefs::Option open_instructions_file;
  IW7SPPrefs::Option override_doc_preference;
};

// The options and the folder of a document's or a book's package run, as its interface offers them: the options read
// and written in the application's package options at each call.
template <class Interface>
class PackageRun : public CVXUnknown<Interface> {
 public:
  PackageRun(IBossIdentity* boss, const RunOptions& options) : CVXUnknown<Interface>(boss), options_(options) {}

  bool GetCopyFonts() const override { return inventory::GetOption(options_.copy_fonts); }
  void SetCopyFonts(bool value) override { inventory::SetOption(options_.copy_fonts, value); }
  bool GetCopyLinks() const override { return inventory::GetOption(options_.copy_links); }
  void SetCopyLinks(bool value) override { inventory::SetOption(options_.copy_links, value); }
  bool GetUpdateGraphicLinks() const override { return inventory::GetOption(options_.update_graphic_links); }
  void SetUpdateGraphicLinks(bool value) override { inventory::SetOption(options_.update_graphic_links, value); }
  bool GetIncludeHiddenLayers() const override { return inventory::GetOption(options_.include_hidden_layers); }
  void SetIncludeHiddenLayers(bool value) override { inventory::SetOption(options_.include_hidden_layers, value); }
  bool GetOpenInstructionsFile() const override { return inventory::GetOption(options_.open_instructions_file); }
  void SetOpenInstructionsFile(bool value) override { inventory::SetOption(options_.open_instructions_file, value); }
  bool GetOverrideDocPreference() const override { return inventory::GetOption(options_.override_doc_preference); }
  void SetOverrideDocPreference(bool value) override { inventory::SetOption(options_.override_doc_preference, value); }

  const TRFile& GetPackageFolder() const override { return folder_; }
  void SetPackageFolder(const TRFile& folder) override { folder_ = folder; }

 private:
  const RunOptions& options_;
  TRFile folder_;
};

}  // namespace package
