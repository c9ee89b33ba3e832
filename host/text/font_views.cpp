// The fonts of the session and of a document as the plug-in asks for them by name.
#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/core/boss.h"
#include "host/layout/document.h"
#include "host/text/composition.h"

namespace host {
namespace {

// Answers the plug-in's questions about fonts by name and about the stories of a document. Both
// font catalogs look a name up with FindNamed and wrap the outcome in a HostFont, which stands for
// a missing font as well as a found one. StoryRoster lists a document's stories, and
// StoryFormatting cuts a story's text into stretches of one format and finds the frame at an
// index. The views fetch the document through their own object's database at each call.
constexpr auto kHostFontClass = ClassID::Named("host font");

class HostFont final : public CVXUnknown<IHostFont> {
 public:
  using CVXUnknown::CVXUnknown;

  // An installed font goes by its full name, whatever name it was asked for.
  void Become(const VXString& name, const FontFace* face) {
    // A missing font keeps the name it was asked for, so that it can still be named to the user.
    name_ = face ? VXString::FromUtf8(face->full_name) : name;
    // The face is copied, so the font does not depend on the catalog's pointer. Without a face the
    // default values stay: empty style and full name, no files.
    if (face) face_ = *face;
    available_ = face != nullptr;
  }

  int32_t State() const override { return available_ ? 1 : 2; }
  VXString Name() const override { return name_; }
  VXString StyleName() const override { return VXString::FromUtf8(face_.style); }
  VXString FullName() const override { return VXString::FromUtf8(face_.full_name); }
  int32_t TypeNumber() const override { return face_.type_number; }
  int32_t Technology() const override { return face_.technology; }
  N4Vector<TRFile> Files() const override { return face_.files; }
  N4Vector<int32_t> ProtectionCodes() const override { return face_.protection; }

 private:
  VXString name_;
  FontFace face_;
  bool available_ = false;
};

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// A face answers to its full name, to its family and style with a blank or a hyphen between them, and, in its
// regular style, to its family name alone.
const FontFace* FindNamed(const FontCatalog& catalog, const std::string& name) {
  for (const FontFace* face : catalog.Faces()) {
    // The first match in catalog order wins, and case counts. A family "Some Sans" with style
    // "Bold Italic" answers to "Some Sans Bold Italic" and, as blanks are dropped on both sides,
    // to "SomeSans-BoldItalic".
    if (name == face->full_name || name == face->family + " " + face->style ||
        WithoutBlanks(name) == WithoutBlanks(face->family + "-" + face->style) ||
        (name == face->family && face->style == "Regular")) {
      return face;
    }
  }
  return nullptr;
}

// A null `face` still yields a font object, one that reports itself as not available, so callers
// learn of a missing font from its State.
InterfacePtr<IHostFont> MakeFont(const VXString& name, const FontFace* face) {
  auto font = CreateObject<HostFont>(kHostFontClass, IHostFont::kIID);
  font->Become(name, face);
  return font;
}

class SessionFontCatalog final : public CVXUnknown<IFontCatalog> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IHostFont> QueryFontNamed(const VXString& name) const override {
    return MakeFont(name, FindNamed(FontCatalog::Installed(), name.Utf8()));
  }
};

class DocumentFontCatalog final : public CVXUnknown<IFontCatalog> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IHostFont> QueryFontNamed(const VXString& name) const override {
    const auto* document = dynamic_cast<const Document*>(GetDataBase(this));
    // The document's own fonts come first, so one of them hides an installed font that answers to
    // the same name. Without a document only the installed ones are searched.
    const FontFace* face = document ? FindNamed(document->Text().fonts, name.Utf8()) : nullptr;
    return MakeFont(name, face ? face : FindNamed(FontCatalog::Installed(), name.Utf8()));
  }
};

class StoryRoster final : public CVXUnknown<IStoryRoster> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t StoryCount() const override { return static_cast<int32_t>(Stories().size()); }
  UIDRef StoryAt(int32_t index) const override {
    const auto& stories = Stories();
    // An index out of range gives an empty UIDRef rather than an error.
    return index >= 0 && index < StoryCount() ? UIDRef(GetDataBase(this), stories[index]) : UIDRef();
  }

 private:
  // The cast is to a reference, so a database of another type throws std::bad_cast; this view
  // belongs on the document's class only.
  const std::vector<UID>& Stories() const { return dynamic_cast<const Document&>(*GetDataBase(this)).Model().stories; }
};

class StoryFormatting final : public CVXUnknown<IStoryFormatting> {
 public:
  using CVXUnknown::CVXUnknown;

  TextChunk FormatRunAt(int32_t index) const override {
    TextChunk chunk;
    const StoryModel* story = Story();
    const auto length = story ? static_cast<int32_t>(story->text.size()) : 0;
    // A bad index or a story without runs gives an empty chunk.
    if (!story || story->formats.empty() || index < 0 || index >= length) return chunk;
    // The binary search relies on the runs being sorted by start. It finds the first run beyond
    // the index, so the one before it covers the index; an index ahead of the first run takes that
    // run's format.
    const auto after = std::ranges::upper_bound(story->formats, index, {}, &FormatRun::start);
    const auto run = after == story->formats.begin() ? after : after - 1;
    const int32_t run_end = after == story->formats.end() ? length : after->start;
    int32_t end = index;
    while (end < run_end && story->text[end] != U'\r') ++end;
    // Takes in the paragraph's end mark, but never passes the end of the run. With the text
    // "ab\rcd" and runs starting at 0 and 4, index 1 gives "b\r", while index 3 gives "c", cut off
    // by the second run.
    end = std::min(end + 1, run_end);
    for (int32_t i = index; i < end; ++i) chunk.text.Append(story->text[i]);
    // The format is the run's position in the story's list, so it can change when an edit adds or
    // removes runs.
    chunk.format = static_cast<int32_t>(run - story->formats.begin());
    chunk.font_family = VXString::FromUtf8(run->format.font);
    chunk.font_style = VXString::FromUtf8(run->format.font_style);
    return chunk;
  }

  UID FrameUIDAt(int32_t index) const override {
    const auto* document = dynamic_cast<const Document*>(GetDataBase(this));
    const StoryModel* story = Story();
    return document && story ? FrameAt(*document, *story, index) : kInvalidUID;
  }

 private:
  const StoryModel* Story() const {
    const auto* document = dynamic_cast<const Document*>(GetDataBase(this));
    // The view's own UID is the story's; null when the database is no document or holds no such
    // story.
    return document ? document->Model().store.Find<StoryModel>(UIDOf(this)) : nullptr;
  }
};

// Session and document both offer IFontCatalog, so the object that is asked decides whether
// document fonts are searched.
const ClassTable kFontViewClasses{
    {kHostFontClass, {Bind<HostFont>()}},
    {kSessionClass, {Bind<SessionFontCatalog>()}},
    {kDocumentClass, {Bind<DocumentFontCatalog>(), Bind<StoryRoster>()}},
    {kStoryClass, {Bind<StoryFormatting>()}},
};

}  // namespace
}  // namespace host
