// The text record of a text mark: the font and glyphs that the font engine drew, as the artwork tree keeps them.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "artwork/artwork_ids.h"
#include "artwork/artwork_tree.h"
#include "host/api/class_table.h"

namespace {

using namespace ZOL_NT_MT;

// Engine font types from 0 up to one less than this are passed on; others are reported as unknown.
constexpr uint32_t kFontTypeCount = 10;
constexpr uint32_t kFontTechnologyCount = 5;

// One reference to a font, counted through the font engine.
class FontRef {
 public:
  FontRef() = default;
  explicit FontRef(ZOLObject* font) {
    // The font is kept only when both procedure tables are there and AddRef succeeds. A FontRef
    // that tests true can therefore use the font dictionary procedures, and every reference held
    // has one Release to match.
    const auto* base = ZOLGetProcs<FEBaseProcs>();
    if (font && base && ZOLGetProcs<FEFontDictProcs>() && base->AddRef(font) != 0) font_ = font;
  }
  FontRef(const FontRef&) = delete;
  FontRef& operator=(const FontRef&) = delete;
  FontRef& operator=(FontRef&& other) noexcept {
    // The swap hands the old reference to the other object, whose destructor releases it.
    std::swap(font_, other.font_);
    return *this;
  }
  ~FontRef() {
    const auto* base = ZOLGetProcs<FEBaseProcs>();
    if (font_ && base) base->Release(font_);
  }

  ZOLObject* get() const { return font_; }
  const FEFontDictProcs* operator->() const { return ZOLGetProcs<FEFontDictProcs>(); }
  explicit operator bool() const { return font_ != nullptr; }

 private:
  ZOLObject* font_ = nullptr;
};

// Answers questions about one mark's text. The first question that needs the record loads it
// through the node info on the same object; a mark that is not a text gives empty or zero answers
// throughout.
class PreflightArtworkTextInfo final : public CVXUnknown<IPreflightArtworkTextInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  VXMatrix GetCharMatrix() override { return Load() ? VXMatrix(text_.char_matrix) : VXMatrix(); }
  VXMatrix GetTextMatrix() override { return Load() ? VXMatrix(text_.text_matrix) : VXMatrix(); }
  uint32_t GetNumGlyphs() override { return Load() ? text_.glyph_count : 0; }

  int32_t GetGlyph(uint32_t n, VXPoint* origin, bool* present) override {
    // The outputs are cleared first, so they are defined on the early return too.
    if (origin) *origin = {};
    if (present) *present = false;
    if (!loaded_) Load();
    // The limit is the number of glyphs kept, not the number counted. With 5 counted and 3 kept,
    // index 3 gives glyph 0, marked as not present.
    if (!valid_ || n >= text_.kept_glyphs) return 0;
    const FEGlyph glyph = tree_->GetMarkGlyph(text_, n);
    if (origin) *origin = {glyph.x, glyph.y};
    if (present) *present = IsPresent(glyph.id);
    return glyph.id;
  }

  uint32_t CountMissingGlyphs() override {
    if (!Load()) return 0;
    // Glyphs that the count names but the drawn records lack are not present either.
    uint32_t missing = text_.glyph_count - std::min(text_.glyph_count, text_.kept_glyphs);
    // With 5 glyphs counted and 3 kept, the sum starts at 2; one absent glyph among the 3 makes it
    // 3.
    for (uint32_t n = 0; n < text_.kept_glyphs; ++n) {
      if (!IsPresent(tree_->GetMarkGlyph(text_, n).id)) ++missing;
    }
    return missing;
  }

  uint32_t GetFontType() override {
    const int32_t type = FontValue(&FEFontDictProcs::GetFontType, int32_t{-1});
    // Types are shifted by one to leave 0 for unknown: 0 becomes 1 and 9 becomes 10, while 10 and
    // the fallback -1 both give 0.
    return type >= 0 && static_cast<uint32_t>(type) < kFontTypeCount ? static_cast<uint32_t>(type) + 1 : 0;
  }
  uint32_t GetFontTechnology() override {
    const int32_t technology = FontValue(&FEFontDictProcs::GetFontTechnology, int32_t{-1});
    return technology >= 0 && static_cast<uint32_t>(technology) < kFontTechnologyCount
               ? static_cast<uint32_t>(technology) + 1
               : 0;
  }
  bool IsEmbeddingPermitted() override {
    // The font is tested here because the fallback of 0 below would pass the comparison.
    if (!Load() || !font_) return false;
    return (FontValue(&FEFontDictProcs::GetPermissions, uint32_t{0}) & kFEEmbeddingPermitted) < kFEEmbeddingPermitted;
  }
  bool IsFontAvailable() override {
    // Only status 0 counts as available, so the fallback of -1 cannot be taken for it.
    return Load() && font_ && FontValue(&FEFontDictProcs::GetFontStatus, int32_t{-1}) == 0;
  }

  // The first name that is not empty wins: the substitute's, then the full name, then the plain
  // font name.
  VXString GetFontName() override {
    if (!Load() || !font_) return {};
    const char* substitute = nullptr;
    const char* substituted = nullptr;
    ZOLCheck(font_->GetSubstituteData(font_.get(), &substitute, &substituted));
    std::string name = substitute ? substitute : "";
    if (name.empty()) {
      std::u16string buffer(kFEFullNameCapacity, u'\0');
      int32_t length = 0;
      bool success = false;
      ZOLCheck(font_->GetFullName(font_.get(), buffer.data(), &length, &success));
      if (success && length > 0) {
        // The buffer is cut to the reported length, which drops the unused zeros, and the cap
        // keeps it from growing past its capacity.
        buffer.resize(static_cast<size_t>(std::min(length, kFEFullNameCapacity)));
        name = WideString(buffer).Utf8();
      }
    }
    if (name.empty()) {
      const char* font_name = nullptr;
      ZOLCheck(font_->GetFontName(font_.get(), &font_name));
      name = font_name ? font_name : "";
    }
    // An embedded font loses everything up to the first plus sign, so "ABCDEF+Name" becomes
    // "Name". Other fonts keep a plus sign as part of the name.
    if (const size_t plus = name.find('+'); WasEmbedded() && plus != std::string::npos) name.erase(0, plus + 1);
    return VXString::FromUtf8(name);
  }

  bool IsCFF() override { return FontValue(&FEFontDictProcs::IsCFF, false); }
  bool IsSING() override { return FontValue(&FEFontDictProcs::IsSING, false); }
  bool HasOutlines() override { return FontValue(&FEFontDictProcs::HasOutlines, false); }
  bool WasEmbedded() override { return FontValue(&FEFontDictProcs::WasEmbedded, false); }
  bool HasDesignAxes() override { return FontValue(&FEFontDictProcs::GetNumDesignAxes, int32_t{0}) != 0; }

 private:
  // Once: whether the mark is a text, as the tree kept it.
  bool Load() {
    if (loaded_) return valid_;
    // Set before the attempt, so a failure is remembered and not tried again.
    loaded_ = true;
    const auto info = Query<IPreflightArtworkNodeInfo>(this);
    const ArtworkNodeRef node = info ? info->GetNode() : ArtworkNodeRef{};
    if (!node.tree || !node.tree->GetMarkText(node.node, &text_)) return false;
    // The node's object holds the tree while this lives.
    tree_ = node.tree;
    // A text may come without a usable font, which leaves this empty while the record is still
    // valid. That is why callers test the font as well as Load.
    font_ = FontRef(text_.font);
    valid_ = true;
    return true;
  }

  // The font's answer, or `none` without a font.
  template <class Value, class Procedure>
  Value FontValue(Procedure FEFontDictProcs::*query, Value none) {
    // The member pointer picks the engine procedure, which writes its answer into a value that
    // starts out as the fallback.
    if (!Load() || !font_) return none;
    Value value = none;
    ZOLCheck((font_.operator->()->*query)(font_.get(), &value));
    return value;
  }

  bool IsPresent(int32_t glyph) {
    if (!font_) return false;
    if (!valid_glyphs_) {
      ValidGlyphs valid{FontValue(&FEFontDictProcs::GetNotdefGlyphID, int32_t{0}), {}};
      const int32_t ranges = FontValue(&FEFontDictProcs::GetNumValidGlyphIDRanges, int32_t{0});
      for (int32_t i = 0; i < ranges; ++i) {
        // These starting values form an empty range that matches no glyph ID from 0 up.
        int32_t first = 0;
        int32_t last = -1;
        ZOLCheck(font_->GetNthValidGlyphIDRange(font_.get(), i, &first, &last));
        valid.ranges.emplace_back(first, last);
      }
      valid_glyphs_ = std::move(valid);
    }
    // The notdef glyph is absent even when a range covers it. With notdef 0 and a range of 0 to
    // 228, glyph 0 is absent, 228 present and 229 absent.
    if (glyph == valid_glyphs_->notdef) return false;
    return std::ranges::any_of(valid_glyphs_->ranges,
                               [glyph](const auto& range) { return glyph >= range.first && glyph <= range.second; });
  }

  // What the font says of its glyph IDs, read once.
  struct ValidGlyphs {
    int32_t notdef;
    std::vector<std::pair<int32_t, int32_t>> ranges;
  };

  const PreflightArtworkTree* tree_ = nullptr;
  PreflightArtworkTree::MarkText text_;
  FontRef font_;
  bool loaded_ = false;
  bool valid_ = false;
  // Empty until the first glyph is checked against a font.
  std::optional<ValidGlyphs> valid_glyphs_;
};

const Implementation<PreflightArtworkTextInfo> kTextInfoFactory{kPreflightArtworkTextInfoImpl};

}  // namespace
