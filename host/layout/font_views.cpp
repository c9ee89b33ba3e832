// The fonts of the session and of a document as the plug-in asks for them by name.
#include <algorithm>
#include <memory>
#include <optional>

#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/layout/composition.h"
#include "host/layout/document.h"

namespace host {
namespace {

constexpr auto kHostFontClass = ClassID::Named("host font");

class HostFont final : public CVXUnknown<IHostFont> {
 public:
  using CVXUnknown::CVXUnknown;

  // An installed font goes by its full name, whatever name it was asked for. Most lookups ask only for a fact or
  // two, so the font shares the catalog's face and makes its names when asked for them.
  void Become(const VXString& name, std::shared_ptr<const FontFace> face) {
    if (face) {
      face_ = std::move(face);
    } else {
      name_ = name;
    }
  }

  int32_t State() const override { return face_ ? 1 : 2; }
  VXString Name() const override { return face_ ? VXString::FromUtf8(face_->full_name) : name_; }
  VXString FamilyName() const override { return VXString::FromUtf8(Face().family); }
  VXString StyleName() const override { return VXString::FromUtf8(Face().style); }
  VXString FullName() const override { return VXString::FromUtf8(Face().full_name); }
  VXString AlternateFullName() const override {
    const FontFace& face = Face();
    return VXString::FromUtf8(face.alternate_full_name.empty() ? face.full_name : face.alternate_full_name);
  }
  int32_t TypeNumber() const override { return Face().type_number; }
  int32_t Technology() const override { return Face().technology; }
  // A declared font has no file to read, but may list the files that it would have.
  N4Vector<TRFile> Files() const override {
    const FontFace& face = Face();
    return face.files.empty() ? face.listed_files : face.files;
  }
  N4Vector<int32_t> ProtectionCodes() const override { return Face().protection; }
  int32_t StorageKind() const override { return Face().storage_kind; }
  VXString Revision() const override { return VXString::FromUtf8(Face().revision); }
  uint32_t MissingGlyphID() const override { return FontCatalog::kMissingGlyph; }

 private:
  // What a font that is not there tells of itself.
  const FontFace& Face() const {
    static const FontFace kAbsent;
    return face_ ? *face_ : kAbsent;
  }

  VXString name_;
  std::shared_ptr<const FontFace> face_;
};

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// A face answers to its full name, to its family and style with a blank or a hyphen between them, and, in its
// regular style, to its family name alone.
bool AnswersTo(const FontFace& face, const std::string& name) {
  return name == face.full_name || name == face.family + " " + face.style ||
         WithoutBlanks(name) == WithoutBlanks(face.family + "-" + face.style) ||
         (name == face.family && face.style == "Regular");
}

// A composite font of the document is a font of its own name, which has no files, as its components have them.
std::optional<FontFace> FindComposite(const Document& document, const std::string& name) {
  constexpr int32_t kCompositeType = 3;
  for (const UID uid : document.Model().composite_fonts) {
    const auto* font = document.Model().store.Find<CompositeFontModel>(uid);
    if (!font) continue;
    FontFace face{.family = font->name, .style = "Regular", .full_name = font->name, .type_number = kCompositeType};
    if (AnswersTo(face, name)) return face;
  }
  return std::nullopt;
}

// This host has one user-interface font for every script: the first installed face.
std::string InterfaceFontName() {
  const std::vector<const FontFace*> faces = FontCatalog::Installed().Faces();
  if (faces.empty()) return {};
  const FontFace& face = *faces.front();
  return face.full_name.empty() ? face.family + " " + face.style : face.full_name;
}

bool LacksAFile(const IHostFont& font) {
  return std::ranges::any_of(font.Files(), [](const TRFile& file) { return !FileSystem::Inspect(file); });
}

InterfacePtr<IHostFont> MakeFont(const VXString& name, std::shared_ptr<const FontFace> face) {
  auto font = CreateObject<HostFont>(kHostFontClass, IHostFont::kIID);
  font->Become(name, std::move(face));
  return font;
}

class SessionFontCatalog final : public CVXUnknown<IFontCatalog> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IHostFont> QueryFontNamed(const VXString& name) const override {
    return MakeFont(name, FontCatalog::Installed().ShareNamed(name.Utf8()));
  }
  // A placed file's other name for a font follows the same rules as its own.
  InterfacePtr<IHostFont> QueryFontByAlternateName(const VXString& name) const override { return QueryFontNamed(name); }
  bool LacksListedFile(const IHostFont& font) const override { return LacksAFile(font); }
  std::string FontNameForScript(int32_t /*script*/) const override { return InterfaceFontName(); }
};

class DocumentFontCatalog final : public CVXUnknown<IFontCatalog> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IHostFont> QueryFontNamed(const VXString& name) const override {
    const auto* document = dynamic_cast<const Document*>(GetDataBase(this));
    std::shared_ptr<const FontFace> face = document ? document->Text().fonts.ShareNamed(name.Utf8()) : nullptr;
    if (!face && document) {
      if (std::optional<FontFace> composite = FindComposite(*document, name.Utf8())) {
        return MakeFont(name, std::make_shared<const FontFace>(std::move(*composite)));
      }
    }
    return MakeFont(name, face ? std::move(face) : FontCatalog::Installed().ShareNamed(name.Utf8()));
  }
  InterfacePtr<IHostFont> QueryFontByAlternateName(const VXString& name) const override { return QueryFontNamed(name); }
  bool LacksListedFile(const IHostFont& font) const override { return LacksAFile(font); }
  std::string FontNameForScript(int32_t /*script*/) const override { return InterfaceFontName(); }
};

// Read from the text as it stands, and again after every change to the document, so that it follows every edit;
// the fonts themselves change only between sessions and when a document opens.
class DocumentAbsentFonts final : public CVXUnknown<IAbsentFonts> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Count() const override { return static_cast<int32_t>(Families().size()); }
  VXString FamilyAt(int32_t index) const override {
    const std::vector<std::string>& families = Families();
    return index >= 0 && index < static_cast<int32_t>(families.size()) ? VXString::FromUtf8(families[index])
                                                                       : VXString();
  }

 private:
  // In the order in which the stories first use them.
  const std::vector<std::string>& Families() const {
    const auto* document = dynamic_cast<const Document*>(GetDataBase(this));
    if (!document || (read_ && read_at_ == document->ChangeCount())) return families_;
    read_ = true;
    read_at_ = document->ChangeCount();
    std::vector<std::string>& families = families_;
    families.clear();
    const auto note = [&](const CharacterFormat& format,
                          const std::optional<std::pair<std::string, std::string>>& font) {
      if (!font) return;
      CharacterFormat face = format;
      std::tie(face.font, face.font_style) = *font;
      if (!FaceOf(*document, face) && std::ranges::count(families, face.font) == 0) families.push_back(face.font);
    };
    for (const UID uid : document->Model().stories) {
      const auto* story = document->Model().store.Find<StoryModel>(uid);
      for (const FormatRun& run : story ? story->formats : std::vector<FormatRun>()) {
        const CharacterFormat& format = run.format;
        note(format, std::pair(format.font, format.font_style));
        if (format.kenten_kind != 0) note(format, format.kenten_font);
        note(format, format.ruby_font);
        if (format.list_kind == 1) note(format, format.bullet_font);
        if (format.list_kind == 2) note(format, format.number_font);
      }
    }
    return families;
  }

  mutable std::vector<std::string> families_;
  mutable bool read_ = false;
  mutable uint64_t read_at_ = 0;
};

const ClassTable kFontViewClasses{
    {kHostFontClass, {Bind<HostFont>()}},
    {kSessionClass, {Bind<SessionFontCatalog>()}},
    {kDocumentClass, {Bind<DocumentFontCatalog>(), Bind<DocumentAbsentFonts>()}},
};

}  // namespace
}  // namespace host
