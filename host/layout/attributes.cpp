/*
 * Turns the character formats of the model into lists of attribute objects sorted by class, and
 * finds where a format departs from its styles. One table describes the attributes that have a key
 * of their own, another the yes/no flags that share the key "on". FillAttributes, StyleAttributes
 * and LocalOverrides walk these tables, read values as strings and hand them to Add, which wraps
 * each in a reference-counted TextAttribute and files it in an AttributeBossList. StyleChain
 * settles which style along the based-on links decides a key. The list's binary searches and its
 * merge depend on the order that its own methods keep.
 */
#include "host/layout/attributes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <type_traits>

#include "host/api/text_views.h"
#include "host/core/host.h"

const boost::shared_ptr<AttributeBossList> AttributeBossList::kNil_shared_ptr;

// Keeps the entries sorted by class with at most one entry for a class. Every lookup below is a
// binary search, so an entry added at the wrong place could no longer be found.
void AttributeBossList::Set(Entry entry) {
  const auto at = std::ranges::lower_bound(entries_, entry.attribute, {}, &Entry::attribute);
  if (at != entries_.end() && at->attribute == entry.attribute) {
    *at = std::move(entry);
  } else {
    entries_.insert(at, std::move(entry));
  }
}

// Both lists are sorted by class, so one merge replaces and inserts all at once.
void AttributeBossList::ApplyAttributes(const AttributeBossList& other) {
  if (other.entries_.empty()) return;
  if (entries_.empty()) {
    entries_ = other.entries_;
    return;
  }
  // With classes 2 and 5 here and 3 and 5 in the other list, the loop moves over 2, adds 3, steps
  // past this list's 5 and adds the other's 5, giving 2, 3, 5.
  std::vector<Entry> merged;
  merged.reserve(entries_.size() + other.entries_.size());
  auto mine = entries_.begin();
  for (const Entry& entry : other.entries_) {
    for (; mine != entries_.end() && mine->attribute < entry.attribute; ++mine) merged.push_back(std::move(*mine));
    // The entry of the same class is dropped here, since the other list's entry takes its place;
    // without this step the class would stand in the list twice.
    if (mine != entries_.end() && mine->attribute == entry.attribute) ++mine;
    merged.push_back(entry);
  }
  for (; mine != entries_.end(); ++mine) merged.push_back(std::move(*mine));
  entries_ = std::move(merged);
}

void AttributeBossList::ClearNonStyleOverrides() { ClearOverride(kAppliedConditionsAttribute); }

// A class that the list does not have leaves it unchanged. Erasing keeps the order of the rest.
void AttributeBossList::ClearOverride(ClassID attribute) {
  const auto at = std::ranges::lower_bound(entries_, attribute, {}, &Entry::attribute);
  if (at != entries_.end() && at->attribute == attribute) entries_.erase(at);
}

// Nil has three causes that the caller cannot tell apart: a position outside the list, an entry
// without an object, or an object that does not answer the interface, as with IFlagAttribute on an
// attribute that is not yes/no.
InterfacePtr<IVXUnknown> AttributeBossList::QueryBossN(int32_t position, VXIID iid) const {
  if (position < 0 || position >= CountBosses()) return nullptr;
  return entries_[position].object ? entries_[position].object->QueryInterface(iid) : nullptr;
}

InterfacePtr<IVXUnknown> AttributeBossList::QueryByClassID(ClassID attribute, VXIID iid) const {
  const auto at = std::ranges::lower_bound(entries_, attribute, {}, &Entry::attribute);
  if (at == entries_.end() || at->attribute != attribute || !at->object) return nullptr;
  return at->object->QueryInterface(iid);
}

// Compares the values as strings, and only for classes that both lists have. A class found in just
// one of them is no difference, so two lists with no class in common give false.
bool AttributeBossList::IntersectionContainsDifferences(const AttributeBossList& other) const {
  return std::ranges::any_of(entries_, [&](const Entry& entry) {
    const auto at = std::ranges::lower_bound(other.entries_, entry.attribute, {}, &Entry::attribute);
    return at != other.entries_.end() && at->attribute == entry.attribute && at->value != entry.value;
  });
}

ClassID AttributeBossList::ClassAt(int32_t position) const {
  return position >= 0 && position < CountBosses() ? entries_[position].attribute : kInvalidClass;
}

namespace host {
namespace {

using Reader = std::string (*)(const CharacterFormat&);
// Whether two formats surely read alike for one attribute, without reading them.
using Same = bool (*)(const CharacterFormat&, const CharacterFormat&);

// Equal values read alike; numbers only when equal to the bit, since -0 reads apart from 0.
template <auto Field>
bool SameValue(const CharacterFormat& a, const CharacterFormat& b) {
  // The field is read through a const reference, so the const and the reference must come off
  // before the types can match. Comparing bits also lets a NaN equal itself, which == would deny.
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(a.*Field)>, VXReal>) {
    return std::bit_cast<uint64_t>(a.*Field) == std::bit_cast<uint64_t>(b.*Field);
  } else {
    return a.*Field == b.*Field;
  }
}

// Add tests for exactly "1" to learn whether an attribute is on, so the two must change together.
std::string Flag(bool on) { return on ? "1" : "0"; }
// As std::to_string writes it ("%f"), without going through printf.
std::string Number(VXReal value) {
  std::array<char, 400> digits;  // The longest double in fixed notation with six decimals.
  // The largest double has 309 digits before the point; with a sign, the point and six decimals
  // that makes 317 characters, so the buffer cannot run out and the error code needs no test.
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 6);
  return std::string(digits.data(), written.ptr);
}
// The tab keeps the two parts apart, so that "A" with "BC" does not read like "AB" with "C". No
// font gives an empty string, while a pair of two empty strings still gives the tab.
std::string FontOf(const std::optional<std::pair<std::string, std::string>>& font) {
  return font ? font->first + '\t' + font->second : std::string();
}

// The attributes of text that a run and a style set, each by the key that sets it in a file.
struct TextAttributeRow {
  ClassID attribute;
  // Also the name under which a style's `defines` and a format's `set_by_application` list the
  // attribute.
  const char* key;
  bool paragraph;  // It applies to whole paragraphs.
  // Decides whether the attribute object answers IFlagAttribute.
  bool yes_no;
  Reader read;
  // Must look at the same field as `read`: LocalOverrides skips the attribute without reading it
  // when this says true.
  Same same;
};

// A class may stand in only one row of the two tables, since ValueIn stops at the first match and
// a list keeps one entry for a class. The order of the rows has no effect on a list, which sorts
// by class.
constexpr TextAttributeRow kTextAttributes[] = {
    {kFontAttribute, "font", false, false, [](const CharacterFormat& f) { return f.font; },
     SameValue<&CharacterFormat::font>},
    {ClassID::Named("font style"), "fontStyle", false, false, [](const CharacterFormat& f) { return f.font_style; },
     SameValue<&CharacterFormat::font_style>},
    {ClassID::Named("point size"), "size", false, false, [](const CharacterFormat& f) { return Number(f.size); },
     SameValue<&CharacterFormat::size>},
    {kKerningMethodAttribute, "kerningMethod", false, false, [](const CharacterFormat& f) { return f.kerning_method; },
     SameValue<&CharacterFormat::kerning_method>},
    {kTrackingAttribute, "tracking", false, false, [](const CharacterFormat& f) { return Number(f.tracking); },
     SameValue<&CharacterFormat::tracking>},
    {kKerningAttribute, "kerning", false, false, [](const CharacterFormat& f) { return Number(f.kerning); },
     SameValue<&CharacterFormat::kerning>},
    {kLanguageAttribute, "language", false, false, [](const CharacterFormat& f) { return f.language; },
     SameValue<&CharacterFormat::language>},
    {kFillColorAttribute, "fill", false, false, [](const CharacterFormat& f) { return std::to_string(f.fill.value); },
     SameValue<&CharacterFormat::fill>},
    {kOverprintFillAttribute, "overprintFill", false, true,
     [](const CharacterFormat& f) { return Flag(f.overprints_fill); }, SameValue<&CharacterFormat::overprints_fill>},
    {kOverprintStrokeAttribute, "overprintStroke", false, true,
     [](const CharacterFormat& f) { return Flag(f.overprints_stroke); },
     SameValue<&CharacterFormat::overprints_stroke>},
    {kAppliedConditionsAttribute, "conditions", false, false,
     [](const CharacterFormat& f) {
       // Each name ends with a line break, so the conditions "a" and "b" read as "a\nb\n" and
       // differ from a single "ab". The order of the names in the format counts as part of the
       // value.
       std::string names;
       for (const std::string& name : f.conditions) names += name + '\n';
       return names;
     },
     SameValue<&CharacterFormat::conditions>},
    {ClassID::Named("kenten kind"), "kentenKind", false, false,
     [](const CharacterFormat& f) { return std::to_string(f.kenten_kind); }, SameValue<&CharacterFormat::kenten_kind>},
    {ClassID::Named("kenten font"), "kentenFont", false, false,
     [](const CharacterFormat& f) { return FontOf(f.kenten_font); }, SameValue<&CharacterFormat::kenten_font>},
    {ClassID::Named("ruby font"), "rubyFont", false, false,
     [](const CharacterFormat& f) { return FontOf(f.ruby_font); }, SameValue<&CharacterFormat::ruby_font>},
    {ClassID::Named("column setting"), "columnSetting", true, false,
     [](const CharacterFormat& f) { return std::to_string(f.column_setting); },
     SameValue<&CharacterFormat::column_setting>},
    {ClassID::Named("list kind"), "listKind", true, false,
     [](const CharacterFormat& f) { return std::to_string(f.list_kind); }, SameValue<&CharacterFormat::list_kind>},
    {ClassID::Named("bullet font"), "bulletFont", true, false,
     [](const CharacterFormat& f) { return FontOf(f.bullet_font); }, SameValue<&CharacterFormat::bullet_font>},
    {ClassID::Named("number font"), "numberFont", true, false,
     [](const CharacterFormat& f) { return FontOf(f.number_font); }, SameValue<&CharacterFormat::number_font>},
};

// The yes/no attributes of a run's "on" list, which a style sets all at once.
struct TextFlagRow {
  ClassID attribute;
  // Looked up in a format's `on` and `set_by_application`; `defines` is asked for the shared key
  // instead.
  const char* name;
  bool paragraph;
};

constexpr TextFlagRow kTextFlags[] = {
    {kRuleAboveAttribute, "ruleAbove", true},
    {kRuleAboveOverprintStrokeAttribute, "ruleAboveOverprintStroke", true},
    {kRuleAboveOverprintGapAttribute, "ruleAboveOverprintGap", true},
    {kRuleBelowAttribute, "ruleBelow", true},
    {kRuleBelowOverprintStrokeAttribute, "ruleBelowOverprintStroke", true},
    {kRuleBelowOverprintGapAttribute, "ruleBelowOverprintGap", true},
    {ClassID::Named("underline"), "underline", false},
    {kUnderlineOverprintStrokeAttribute, "underlineOverprintStroke", false},
    {kUnderlineOverprintGapAttribute, "underlineOverprintGap", false},
    {ClassID::Named("strikethrough"), "strikethrough", false},
    {kStrikethroughOverprintStrokeAttribute, "strikethroughOverprintStroke", false},
    {kStrikethroughOverprintGapAttribute, "strikethroughOverprintGap", false},
    {ClassID::Named("kenten overprint fill"), "kentenOverprintFill", false},
    {ClassID::Named("kenten overprint stroke"), "kentenOverprintStroke", false},
    {ClassID::Named("ruby overprint fill"), "rubyOverprintFill", false},
    {ClassID::Named("ruby overprint stroke"), "rubyOverprintStroke", false},
};
// Stops the build when a flag is added to one table and not to the other. It compares only the
// counts, so the spelling of the names is still for the maintainer to match.
static_assert(std::size(kTextFlags) == std::size(kTextFlagNames));

// The one key under which a style defines its flags: it sets them all or none, whatever their
// names.
constexpr char kFlagsKey[] = "on";

// One attribute of every class above, as a view of a format.
struct Attribute {
  ClassID attribute;
  const char* key;
  bool paragraph;
  bool yes_no;
  std::string value;
  bool set_by_application = false;
};

// Reads only the attributes that `wanted` takes.
template <class Visit, class Wanted>
void ForEachAttribute(const CharacterFormat& format, Visit visit, Wanted wanted) {
  for (const TextAttributeRow& row : kTextAttributes) {
    // Asked before the reader runs, so a narrow request does not pay for building the strings of
    // the other attributes.
    if (!wanted(row.attribute)) continue;
    visit(Attribute{row.attribute, row.key, row.paragraph, row.yes_no, row.read(format),
                    row.paragraph && format.set_by_application.contains(row.key)});
  }
  for (const TextFlagRow& row : kTextFlags) {
    if (!wanted(row.attribute)) continue;
    visit(Attribute{row.attribute, kFlagsKey, row.paragraph, true, Flag(format.on.contains(row.name)),
                    row.paragraph && format.set_by_application.contains(row.name)});
  }
}

template <class Visit>
void ForEachAttribute(const CharacterFormat& format, Visit visit) {
  ForEachAttribute(format, visit, [](ClassID) { return true; });
}

// One object behind two interfaces. The count starts at zero, so the first InterfacePtr takes
// ownership and the last release deletes the object; the private destructor keeps it off the
// stack. The fields have no setters, so one object can stand in several lists at a time.
class TextAttribute final : public IAttributeTraits, public IFlagAttribute {
 public:
  TextAttribute(bool paragraph, bool yes_no, bool on, bool set_by_application)
      : paragraph_(paragraph), yes_no_(yes_no), on_(on), set_by_application_(set_by_application) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    auto* self = const_cast<TextAttribute*>(this);
    if (iid == IAttributeTraits::kIID) return InterfacePtr<IVXUnknown>(static_cast<IAttributeTraits*>(self));
    // An attribute that is not yes/no answers nil here, which is how a caller learns that asking
    // for on or off makes no sense.
    if (iid == IFlagAttribute::kIID && yes_no_) return InterfacePtr<IVXUnknown>(static_cast<IFlagAttribute*>(self));
    return nullptr;
  }
  void AddRef() const override { ++references_; }
  // The count is a plain integer, so references must not be taken and released by two threads at
  // once.
  void Release() const override {
    if (--references_ == 0) delete this;
  }

  bool IsParagraphSetting() const override { return paragraph_; }
  bool IsHostManaged() const override { return set_by_application_; }
  int16_t IsOn() const override { return on_ ? 1 : 0; }

 private:
  ~TextAttribute() override = default;

  bool paragraph_;
  bool yes_no_;
  bool on_;
  bool set_by_application_;
  mutable int32_t references_ = 0;
};

void Add(AttributeBossList& list, Attribute attribute) {
  // Taken before the value is moved into the entry. An attribute such as the list kind may also
  // read "1" and get the mark, but with `yes_no` false it does not answer the interface that would
  // show it.
  const bool on = attribute.value == "1";
  list.Set({attribute.attribute,
            InterfacePtr<IAttributeTraits>(
                new TextAttribute(attribute.paragraph, attribute.yes_no, on, attribute.set_by_application)),
            std::move(attribute.value)});
}

// Nil when the document does not hold the UID, which callers take to mean that there is no style.
const StyleModel* StyleOf(const Document& document, UID uid) {
  return document.Holds(uid) ? document.Model().store.Find<StyleModel>(uid) : nullptr;
}

// A style and those it is based on, nearest first, found once for all the keys that are looked up in them.
class StyleChain {
 public:
  StyleChain(const Document& document, UID uid) : root_(document.Model().root_paragraph_style) {
    // The search through the styles already found ends the walk when they are based on each other:
    // A on B on A gives A, B and stops.
    for (const StyleModel* style = StyleOf(document, uid); style && std::ranges::find(chain_, style) == chain_.end();
         style = StyleOf(document, style->based_on)) {
      chain_.push_back(style);
    }
    // Kept apart from the chain, which need not reach the root paragraph style; a chain of
    // character styles is one case.
    root_style_ = StyleOf(document, root_);
  }

  // The style of the chain that sets the key; the root paragraph style sets every key.
  const StyleModel* Setting(const char* key) const {
    // The nearest style wins. If a style leaves "size" open and its parent defines it, the parent
    // is returned; nil means that no style in the chain decides the key.
    for (const StyleModel* style : chain_) {
      if (style->uid == root_ || style->defines.contains(key)) return style;
    }
    return nullptr;
  }

  // What a paragraph style gives a key: its own chain's value, else the root's.
  const StyleModel* ParagraphSetting(const char* key) const {
    const StyleModel* style = Setting(key);
    return style ? style : root_style_;
  }

 private:
  UID root_;
  const StyleModel* root_style_ = nullptr;
  std::vector<const StyleModel*> chain_;
};

// The value that the style's format gives the attribute.
std::string ValueIn(const StyleModel& style, const Attribute& attribute) {
  for (const TextAttributeRow& row : kTextAttributes) {
    if (row.attribute == attribute.attribute) return row.read(style.format);
  }
  for (const TextFlagRow& row : kTextFlags) {
    if (row.attribute == attribute.attribute) return Flag(style.format.on.contains(row.name));
  }
  return {};
}

}  // namespace

bool IsParagraphSettingKey(std::string_view key) {
  // A flag is known here by its own name: "ruleAbove" is a paragraph setting, while the shared key
  // "on" is not.
  return std::ranges::any_of(kTextAttributes,
                             [&](const TextAttributeRow& row) { return row.paragraph && row.key == key; }) ||
         std::ranges::any_of(kTextFlags, [&](const TextFlagRow& row) { return row.paragraph && row.name == key; });
}

const FormatRun* FormatRunAt(const StoryModel& story, int32_t index, int32_t* run_end) {
  const auto length = static_cast<int32_t>(story.text.size());
  if (story.formats.empty() || index < 0 || index >= length) return nullptr;
  // Finds the first run that starts after the index; the one before it holds the index. With runs
  // starting at 0, 5 and 9, index 5 finds the run at 9, so the end is 9 and the answer the run at
  // 5.
  const auto after = std::ranges::upper_bound(story.formats, index, {}, &FormatRun::start);
  if (run_end) *run_end = after == story.formats.end() ? length : after->start;
  // An index that lies before the start of the first run is answered with that first run.
  return after == story.formats.begin() ? &*after : &*(after - 1);
}

// The answer depends on nothing but the format and the classes, and a check asks it of each line of a run in turn:
// the session keeps the last answer for the next question.
void FillAttributes(const CharacterFormat& format, const std::vector<ClassID>& classes, AttributeBossList& list) {
  struct LastAnswer {
    CharacterFormat format;
    std::vector<ClassID> classes;
    AttributeBossList attributes;
    bool given = false;
  };
  LastAnswer& last = Host::Current().State<LastAnswer>();
  // Compares by value, so a format changed in place counts as a new question. The same classes in
  // another order do too, which costs time but gives the same attributes.
  if (!last.given || last.format != format || last.classes != classes) {
    AttributeBossList attributes;
    ForEachAttribute(
        format, [&](Attribute attribute) { Add(attributes, std::move(attribute)); },
        [&](ClassID attribute) { return std::ranges::find(classes, attribute) != classes.end(); });
    last = {format, classes, std::move(attributes), true};
  }
  // Replaces entries of the same classes in the caller's list and leaves its other entries alone.
  list.ApplyAttributes(last.attributes);
}

std::unique_ptr<AttributeBossList> StyleAttributes(const Document& document, UID uid) {
  const StyleModel* style = StyleOf(document, uid);
  if (!style) return nullptr;
  auto list = std::make_unique<AttributeBossList>();
  const bool paragraph = style->kind == StyleKind::kParagraph;
  const StyleChain chain(document, uid);
  ForEachAttribute(style->format, [&](const Attribute& attribute) {
    // A paragraph style falls back to the root, so it gives a value for each attribute. A
    // character style gives only what its chain defines: if that is just "font", the list holds
    // one entry.
    const StyleModel* setting = paragraph ? chain.ParagraphSetting(attribute.key) : chain.Setting(attribute.key);
    if (!setting) return;
    Attribute set = attribute;
    set.value = ValueIn(*setting, attribute);
    Add(*list, std::move(set));
  });
  return list;
}

// Reads a value only where the style's may differ: the check asks this of every run of text.
AttributeBossList LocalOverrides(const Document& document, const CharacterFormat& format, bool paragraph_settings) {
  const DocumentModel& model = document.Model();
  const UID paragraph_style =
      format.paragraph_style != kInvalidUID ? format.paragraph_style : model.root_paragraph_style;
  const UID character_style = format.character_style != kInvalidUID ? format.character_style : model.no_character_style;
  // Paragraph settings are measured against the paragraph style alone, so the character chain is
  // left without a style and each lookup goes on to the paragraph chain.
  const StyleChain characters(document, paragraph_settings ? kInvalidUID : character_style);
  const StyleChain paragraphs(document, paragraph_style);
  const auto setting_of = [&](const char* key) {
    const StyleModel* setting = characters.Setting(key);
    return setting ? setting : paragraphs.ParagraphSetting(key);
  };
  AttributeBossList overrides;
  for (const TextAttributeRow& row : kTextAttributes) {
    if (row.paragraph != paragraph_settings) continue;
    const StyleModel* setting = setting_of(row.key);
    if (!setting || row.same(setting->format, format)) continue;
    std::string value = row.read(format);
    // Values that differ may still read alike: sizes of 12 and 12.0000001 both read "12.000000",
    // and such a difference is no override.
    if (row.read(setting->format) == value) continue;
    Add(overrides, Attribute{row.attribute, row.key, row.paragraph, row.yes_no, std::move(value),
                             row.paragraph && format.set_by_application.contains(row.key)});
  }
  for (const TextFlagRow& row : kTextFlags) {
    if (row.paragraph != paragraph_settings) continue;
    // One style decides all the flags. If it defines "on" with just the underline, a strikethrough
    // in its parent does not count, and a run with strikethrough has an override.
    const StyleModel* setting = setting_of(kFlagsKey);
    const bool on = format.on.contains(row.name);
    if (!setting || setting->format.on.contains(row.name) == on) continue;
    Add(overrides, Attribute{row.attribute, kFlagsKey, row.paragraph, true, Flag(on),
                             row.paragraph && format.set_by_application.contains(row.name)});
  }
  return overrides;
}

}  // namespace host
