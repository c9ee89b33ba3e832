/*
 * Answers, from the composed run and its story, which font draws a mark and whether the mark
 * overprints. The constructor only checks the adornment's class; each getter then looks the
 * adornment up again through FindDrawn, as the run may have stopped drawing it. A list marker is
 * asked through its own run font, while kenten and ruby are read from the attributes at the run's
 * start. Outputs are cleared before anything can fail, so a caller that gets false does not see
 * old values.
 */
#include "rules/wax_adornment.h"

#include <algorithm>
#include <optional>

#include "api/text_objects.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/text_views.h"

namespace {

// For an adornment of another class the helper is invalid, and both getters return false without a
// lookup.
constexpr ClassID kInspectedAdornments[] = {kKentenAdornmentClass, kRubyAdornmentClass,
                                            kBulletsAndNumberingAdornmentClass};
// The states of a list marker's font that make it unusable.
constexpr int32_t kUnusableFontStates = 0x02 | 0x10;

// The adornment as the run still draws it, with the run's place in its story.
struct DrawnAdornment {
  ClassID kind;
  InterfacePtr<IComposedRun> run;
  InterfacePtr<IVXUnknown> adornment;
  UIDRef story;
};

// Gives nothing when the object lacks one of the three interfaces, the run is gone, or the run has
// no adornment of the recorded class.
std::optional<DrawnAdornment> FindDrawn(IPreflightObject* object) {
  const auto wax = Query<IPreflightWaxInfo>(object);
  const auto info = Query<IPreflightWaxAdornmentInfo>(object);
  const auto range = Query<IPreflightTextRangeInfo>(object);
  if (!wax || !info || !range) return std::nullopt;
  auto run = wax->QueryWaxRun();
  auto adornment = run ? run->FindAdornment(info->GetAdornmentClass()) : nullptr;
  if (!adornment) return std::nullopt;
  return DrawnAdornment{info->GetAdornmentClass(), std::move(run), std::move(adornment), range->GetStoryRef()};
}

// The fonts and overprints of the kenten, ruby and list marker of the run's text.
std::optional<IRunMarkFonts::MarkFonts> MarksOf(const DrawnAdornment& drawn) {
  const auto marks = Query<IRunMarkFonts>(drawn.story);
  // A negative start is no position in the story, so no attributes are read for it.
  if (!marks || drawn.run->Start() < 0) return std::nullopt;
  return marks->MarkFontsAt(drawn.run->Start());
}

// How many font families the document misses; its text is tested for them only when there are some.
InterfacePtr<IAbsentFonts> AbsentFontsOf(const UIDRef& story) { return QueryRoot<IAbsentFonts>(story.GetDataBase()); }

}  // namespace

// The family "Sample" with the style "Bold" gives "Sample Bold"; with a null style it stays
// "Sample", without a trailing blank.
VXString FullFontName(const VXString& family, const VXString& style) {
  return style.IsNull() ? family : VXString(family).Append(" ").Append(style);
}

WaxAdornmentHelper::WaxAdornmentHelper(IPreflightObject* object) : object_(object) {
  const auto info = Query<IPreflightWaxAdornmentInfo>(object);
  valid_ = info && std::ranges::count(kInspectedAdornments, info->GetAdornmentClass()) > 0;
}

bool WaxAdornmentHelper::GetFontName(VXString* name, bool* missing) const {
  if (name) *name = VXString();
  if (missing) *missing = false;
  const std::optional<DrawnAdornment> drawn = valid_ ? FindDrawn(object_.get()) : std::nullopt;
  if (!drawn) return false;
  // Looked up only when the caller asks about a missing font. Without the interface the count
  // stays 0, and the tests for a missing font below are skipped.
  const auto absent = missing ? AbsentFontsOf(drawn->story) : nullptr;
  const int32_t absent_count = absent ? absent->Count() : 0;

  if (drawn->kind == kBulletsAndNumberingAdornmentClass) {
    const auto font = Query<IRunFont>(drawn->adornment);
    if (!Query<IAdornmentText>(drawn->adornment) || !font) return false;
    if (name) {
      const auto marks = MarksOf(*drawn);
      // List kind 1 takes the bullet's font and 2 the number's. For another kind, without marks or
      // with a null family, the name comes from the run font instead.
      const IRunMarkFonts::FamilyAndStyle* marker = nullptr;
      if (marks && marks->list_kind == 1) marker = &marks->bullet;
      if (marks && marks->list_kind == 2) marker = &marks->number;
      *name = marker && !marker->family.IsNull() ? FullFontName(marker->family, marker->style) : font->FontName();
      name->SetTranslatable(false);
    }
    // The state is tested against both bits, 0x12 together: a state of 0x10 makes the font
    // missing, a state of 0x04 does not.
    if (missing && absent_count > 0) {
      const auto host_font = font->QueryHostFont();
      *missing = font->IsFontMissing() != 0 || (host_font && (host_font->State() & kUnusableFontStates) != 0);
    }
    return true;
  }

  const auto marks = MarksOf(*drawn);
  if (!marks) return false;
  const IRunMarkFonts::FamilyAndStyle& face = drawn->kind == kRubyAdornmentClass ? marks->ruby : marks->kenten;
  if (face.family.IsNull()) return false;
  if (name) *name = FullFontName(face.family, face.style).SetTranslatable(false);
  // Kenten and ruby are missing by their family, whatever their style.
  for (int32_t i = 0; missing && i < absent_count; ++i) {
    // The family names are compared whole, and one match settles the answer.
    if (absent->FamilyAt(i) == face.family) {
      *missing = true;
      break;
    }
  }
  return true;
}

bool WaxAdornmentHelper::GetOverprintFlags(bool* fill, bool* stroke) const {
  if (fill) *fill = false;
  if (stroke) *stroke = false;
  const std::optional<DrawnAdornment> drawn = valid_ ? FindDrawn(object_.get()) : std::nullopt;
  if (!drawn) return false;
  if (drawn->kind == kBulletsAndNumberingAdornmentClass) {
    const auto font = Query<IRunFont>(drawn->adornment);
    if (!Query<IAdornmentText>(drawn->adornment) || !font) return false;
    if (fill) *fill = font->Overprints(0) != 0;
    if (stroke) *stroke = font->Overprints(1) != 0;
    return true;
  }
  const auto marks = MarksOf(*drawn);
  if (!marks) return false;
  const auto& overprints = drawn->kind == kRubyAdornmentClass ? marks->ruby_overprints : marks->kenten_overprints;
  // Only values above 0 count as on, so a negative one reads as off. For a list marker, above, any
  // value other than 0 counts as on.
  if (fill) *fill = overprints[0] > 0;
  if (stroke) *stroke = overprints[1] > 0;
  return true;
}
