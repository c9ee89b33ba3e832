// How the plug-in reads the attributes of text and tables: lists of attribute objects keyed by their class, the
// strands that say which styles and local overrides apply where, the styles themselves, and the yes/no settings of
// tables and cells.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "host/api/database.h"
#include "host/api/vx_string.h"

struct GridAddress;

// On every text attribute. An attribute that answers true to both never counts as an override.
class IAttributeTraits : public IVXUnknown {
 public:
  static constexpr VXIID kIID{562};

  // It applies to whole paragraphs.
  virtual bool IsParagraphSetting() const = 0;
  // The host sets it, not the user.
  virtual bool IsHostManaged() const = 0;
};

// On a yes/no text attribute.
class IFlagAttribute : public IVXUnknown {
 public:
  static constexpr VXIID kIID{6914};

  virtual int16_t IsOn() const = 0;
};

// Attribute objects keyed by their class, each class at most once, in the order of their classes.
class AttributeBossList {
 public:
  // The list that is never written: a caller that wants no list passes it.
  static const boost::shared_ptr<AttributeBossList> kNil_shared_ptr;

  struct Entry {
    ClassID attribute;
    InterfacePtr<IAttributeTraits> object;
    std::string value;  // Two attributes of one class are equal when their values are.
  };

  // Adds the entry, replacing the one of its class.
  void Set(Entry entry);
  // Adds the other list's attributes, replacing those of the same classes.
  void ApplyAttributes(const AttributeBossList& other);
  // Removes what no style can hold.
  void ClearNonStyleOverrides();
  void ClearOverride(ClassID attribute);
  int32_t CountBosses() const { return static_cast<int32_t>(entries_.size()); }
  // Nil outside the list or when the attribute lacks the interface. Removing an attribute moves no earlier one.
  InterfacePtr<IVXUnknown> QueryBossN(int32_t position, VXIID iid) const;
  InterfacePtr<IVXUnknown> QueryByClassID(ClassID attribute, VXIID iid) const;
  template <class T>
  InterfacePtr<T> QueryBossN(int32_t position) const {
    return QueryBossN(position, T::kIID).template DownCast<T>();
  }
  template <class T>
  InterfacePtr<T> QueryByClassID(ClassID attribute) const {
    return QueryByClassID(attribute, T::kIID).template DownCast<T>();
  }
  // Whether a class that both lists hold has different values in them.
  bool IntersectionContainsDifferences(const AttributeBossList& other) const;
  // The class of the attribute at the position; kInvalidClass outside the list.
  ClassID ClassAt(int32_t position) const;

 private:
  std::vector<Entry> entries_;
};

// Classes of text attributes, which every run and style may set; each answers IAttributeTraits.
inline constexpr ClassID kFontAttribute{6914};
inline constexpr ClassID kLanguageAttribute{6941};
inline constexpr ClassID kFillColorAttribute{6913};
inline constexpr ClassID kKerningMethodAttribute{6919};
inline constexpr ClassID kTrackingAttribute{6923};
inline constexpr ClassID kKerningAttribute{6931};
// More kerning and tracking attributes, which count as such only under the locales of some products; nothing tells
// them apart beyond that, so they are numbered.
inline constexpr ClassID kLocaleKerningTracking1Attribute{16931};
inline constexpr ClassID kLocaleKerningTracking2Attribute{16930};
inline constexpr ClassID kLocaleKerningTracking3Attribute{16925};
inline constexpr ClassID kLocaleKerningTrackingAttributes[] = {
    kLocaleKerningTracking1Attribute, kLocaleKerningTracking2Attribute, kLocaleKerningTracking3Attribute};

// Yes/no text attributes, each answering IFlagAttribute: whether a paint of text overprints, and whether a paragraph
// has its rules above and below.
inline constexpr ClassID kOverprintFillAttribute{6980};
inline constexpr ClassID kOverprintStrokeAttribute{6979};
inline constexpr ClassID kRuleAboveAttribute{7004};
inline constexpr ClassID kRuleAboveOverprintStrokeAttribute{7002};
inline constexpr ClassID kRuleAboveOverprintGapAttribute{7033};
inline constexpr ClassID kRuleBelowAttribute{7005};
inline constexpr ClassID kRuleBelowOverprintStrokeAttribute{7003};
inline constexpr ClassID kRuleBelowOverprintGapAttribute{7037};
inline constexpr ClassID kUnderlineOverprintStrokeAttribute{7058};
inline constexpr ClassID kUnderlineOverprintGapAttribute{7055};
inline constexpr ClassID kStrikethroughOverprintStrokeAttribute{7067};
inline constexpr ClassID kStrikethroughOverprintGapAttribute{7064};

// The overprint settings of one line of a table or cell: its stroke and the gaps of its stroke.
struct LineOverprintAttributes {
  ClassID stroke;
  ClassID gap;
};

// Classes of the overprint settings of tables and cells, each answering ITableFlag. Nothing tells the four edges of a
// cell, the ten strokes of a table or its four fills apart, so those are numbered, and each group is also one list.
inline constexpr ClassID kCellFillOverprintAttribute{46649};
inline constexpr ClassID kCellEdge1StrokeOverprintAttribute{46778};
inline constexpr ClassID kCellEdge1GapOverprintAttribute{66609};
inline constexpr ClassID kCellEdge2StrokeOverprintAttribute{46779};
inline constexpr ClassID kCellEdge2GapOverprintAttribute{66610};
inline constexpr ClassID kCellEdge3StrokeOverprintAttribute{46780};
inline constexpr ClassID kCellEdge3GapOverprintAttribute{66611};
inline constexpr ClassID kCellEdge4StrokeOverprintAttribute{46781};
inline constexpr ClassID kCellEdge4GapOverprintAttribute{66612};
inline constexpr ClassID kCellDiagonalStrokeOverprintAttribute{46812};
inline constexpr ClassID kCellDiagonalGapOverprintAttribute{66613};
inline constexpr ClassID kCellInnerRowStrokeOverprintAttribute{46829};
inline constexpr ClassID kCellInnerRowGapOverprintAttribute{66614};
inline constexpr ClassID kCellInnerColumnStrokeOverprintAttribute{46834};
inline constexpr ClassID kCellInnerColumnGapOverprintAttribute{66615};
inline constexpr ClassID kTableStroke1OverprintAttribute{46782};
inline constexpr ClassID kTableStroke1GapOverprintAttribute{66618};
inline constexpr ClassID kTableStroke2OverprintAttribute{46783};
inline constexpr ClassID kTableStroke2GapOverprintAttribute{66619};
inline constexpr ClassID kTableStroke3OverprintAttribute{46784};
inline constexpr ClassID kTableStroke3GapOverprintAttribute{66620};
inline constexpr ClassID kTableStroke4OverprintAttribute{46785};
inline constexpr ClassID kTableStroke4GapOverprintAttribute{66621};
inline constexpr ClassID kTableStroke5OverprintAttribute{46790};
inline constexpr ClassID kTableStroke5GapOverprintAttribute{66622};
inline constexpr ClassID kTableStroke6OverprintAttribute{46791};
inline constexpr ClassID kTableStroke6GapOverprintAttribute{66623};
inline constexpr ClassID kTableStroke7OverprintAttribute{46792};
inline constexpr ClassID kTableStroke7GapOverprintAttribute{66624};
inline constexpr ClassID kTableStroke8OverprintAttribute{46793};
inline constexpr ClassID kTableStroke8GapOverprintAttribute{66625};
inline constexpr ClassID kTableStroke9OverprintAttribute{46794};
inline constexpr ClassID kTableStroke9GapOverprintAttribute{66616};
inline constexpr ClassID kTableStroke10OverprintAttribute{46795};
inline constexpr ClassID kTableStroke10GapOverprintAttribute{66617};
inline constexpr ClassID kTableFill1OverprintAttribute{46786};
inline constexpr ClassID kTableFill2OverprintAttribute{46787};
inline constexpr ClassID kTableFill3OverprintAttribute{46788};
inline constexpr ClassID kTableFill4OverprintAttribute{46789};

inline constexpr LineOverprintAttributes kCellEdgeOverprintAttributes[] = {
    {kCellEdge1StrokeOverprintAttribute, kCellEdge1GapOverprintAttribute},
    {kCellEdge2StrokeOverprintAttribute, kCellEdge2GapOverprintAttribute},
    {kCellEdge3StrokeOverprintAttribute, kCellEdge3GapOverprintAttribute},
    {kCellEdge4StrokeOverprintAttribute, kCellEdge4GapOverprintAttribute},
};
inline constexpr LineOverprintAttributes kCellDiagonalOverprintAttributes{kCellDiagonalStrokeOverprintAttribute,
                                                                          kCellDiagonalGapOverprintAttribute};
inline constexpr LineOverprintAttributes kCellInnerRowOverprintAttributes{kCellInnerRowStrokeOverprintAttribute,
                                                                          kCellInnerRowGapOverprintAttribute};
inline constexpr LineOverprintAttributes kCellInnerColumnOverprintAttributes{kCellInnerColumnStrokeOverprintAttribute,
                                                                             kCellInnerColumnGapOverprintAttribute};
inline constexpr LineOverprintAttributes kTableStrokeOverprintAttributes[] = {
    {kTableStroke1OverprintAttribute, kTableStroke1GapOverprintAttribute},
    {kTableStroke2OverprintAttribute, kTableStroke2GapOverprintAttribute},
    {kTableStroke3OverprintAttribute, kTableStroke3GapOverprintAttribute},
    {kTableStroke4OverprintAttribute, kTableStroke4GapOverprintAttribute},
    {kTableStroke5OverprintAttribute, kTableStroke5GapOverprintAttribute},
    {kTableStroke6OverprintAttribute, kTableStroke6GapOverprintAttribute},
    {kTableStroke7OverprintAttribute, kTableStroke7GapOverprintAttribute},
    {kTableStroke8OverprintAttribute, kTableStroke8GapOverprintAttribute},
    {kTableStroke9OverprintAttribute, kTableStroke9GapOverprintAttribute},
    {kTableStroke10OverprintAttribute, kTableStroke10GapOverprintAttribute},
};
inline constexpr ClassID kTableFillOverprintAttributes[] = {
    kTableFill1OverprintAttribute, kTableFill2OverprintAttribute, kTableFill3OverprintAttribute,
    kTableFill4OverprintAttribute};

// Strand classes of a story, for IStoryText::QueryStrandOfClass.
inline constexpr ClassID kCharacterStrandClass{565};
inline constexpr ClassID kParagraphStrandClass{566};

// On strands 565 and 566: which style applies where, and which local overrides. Each answer also gives, in
// `length`, how far from the asked index it holds; that is never 0.
class IStyleRuns : public IVXUnknown {
 public:
  static constexpr VXIID kIID{522};

  // For unstyled text too: the root paragraph style, or the character style that sets nothing.
  virtual UID AppliedStyleAt(int32_t index, int32_t& length) const = 0;
  // What the text sets itself where it differs from its styles; nil outside the story.
  virtual std::unique_ptr<AttributeBossList> NewOverridesAt(int32_t index, int32_t& length) const = 0;
};

// On a document.
class IStyleDefinitions : public IVXUnknown {
 public:
  static constexpr VXIID kIID{582};

  // The attributes of a style: a character style holds what it and the styles it is based on set, a paragraph style
  // also what it inherits from the root. Nil for a UID that is no style.
  virtual std::unique_ptr<AttributeBossList> NewAttributeList(UID style) const = 0;
};

// On a style.
class INamedStyle : public IVXUnknown {
 public:
  static constexpr VXIID kIID{536};

  virtual VXString Name() const = 0;
};

// On a table or cell attribute.
class ITableFlag : public IVXUnknown {
 public:
  static constexpr VXIID kIID{46664};

  virtual int16_t IsOn() const = 0;
};

// On a table: its yes/no settings and those of its cells, by attribute class.
class ITableFormatting : public IVXUnknown {
 public:
  static constexpr VXIID kIID{46610};

  // Nil for a class that tables do not have, or where no cell starts.
  virtual InterfacePtr<ITableFlag> QueryCellFlag(const GridAddress& cell, ClassID attribute) const = 0;
  virtual InterfacePtr<ITableFlag> QueryTableFlag(ClassID attribute) const = 0;
};
