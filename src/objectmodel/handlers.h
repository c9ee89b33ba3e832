// The handlers of the native object types, by the part of the document they present.
#pragma once

#include "objectmodel/native_handler.h"

// A handler whose description is one fixed key, returned untranslated.
class NativeObjectHandler_Keyed : public NativeObjectHandler_UIDBased {
 public:
  NativeObjectHandler_Keyed(const NativeObjectType& type, const char* key)
      : NativeObjectHandler_UIDBased(type), key_(key) {}

  VXString GetObjectTypeDescription(IPreflightObject* /*object*/) const override { return VXString(key_); }

 private:
  const char* key_;
};

// A handler of something that cannot be selected in the layout.
class NativeObjectHandler_Unselectable : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;

  bool CheckObject(const PreflightObjectID& /*id*/) const override { return false; }
  bool CheckObjectStrict(const PreflightObjectID& /*id*/) const override { return false; }
};

// Document structure.

class NativeObjectHandler_Document final : public NativeObjectHandler_Unselectable {
 public:
  using NativeObjectHandler_Unselectable::NativeObjectHandler_Unselectable;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

class NativeObjectHandler_Spread final : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

class NativeObjectHandler_Page final : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
};

class NativeObjectHandler_SpreadLayer final : public NativeObjectHandler_Unselectable {
 public:
  using NativeObjectHandler_Unselectable::NativeObjectHandler_Unselectable;
  N4Vector<ObjectTypeID> GetExpansionChildTypes() const override;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// The members of a group, the contents of a graphic frame: the items of the host hierarchy.
class NativeObjectHandler_Container final : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;
  void ExpandNode(IPreflightExpansionHelper& helper) const override { ExpandHostHierarchy(helper); }
};

// Page items and graphics.

class NativeObjectHandler_PageItem : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// Never expanded: its type is not expandable.
class NativeObjectHandler_PageItemWithLink final : public NativeObjectHandler_PageItem {
 public:
  using NativeObjectHandler_PageItem::NativeObjectHandler_PageItem;
};

// A graphic frame and the placed content: described by their graphic.
class NativeObjectHandler_GraphicFrame final : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  void ExpandNode(IPreflightExpansionHelper& helper) const override { ExpandHostHierarchy(helper); }
};

class NativeObjectHandler_Graphic final : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// Images, PDF, EPS, placed native documents and media.
class NativeObjectHandler_PlacedContent final : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
};

class NativeObjectHandler_TextFrameWithLink final : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
};

// Text frames and text containers.

// Its items, and a linked-text object when its text comes from a file.
class NativeObjectHandler_TextFrame final : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

class NativeObjectHandler_TOPFrame final : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// Its parcel boxes become text parcels, and the items among its children page items.
class NativeObjectHandler_TextContent final : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;
  void ExpandNode(IPreflightExpansionHelper& helper) const override { ExpandHostHierarchy(helper); }
  void AddHostChildObject(IPreflightExpansionHelper& helper, IVXUnknown* child) const override;
};

class NativeObjectHandler_TextInline final : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// The text of one parcel: what it anchors, its composed runs and its cross-references.
class NativeObjectHandler_TextParcel final : public NativeObjectHandler_TextBase {
 public:
  using NativeObjectHandler_TextBase::NativeObjectHandler_TextBase;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

class NativeObjectHandler_TextFootnote final : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;
  bool CheckObject(const PreflightObjectID& /*id*/) const override { return true; }
  bool CheckObjectStrict(const PreflightObjectID& id) const override;
  VXString GetObjectName(const PreflightObjectID& id) const override;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// A cross-reference in the text, described by the name of what it refers to.
class NativeObjectHandler_XRefInText final : public NativeObjectHandler_UIDBased {
 public:
  using NativeObjectHandler_UIDBased::NativeObjectHandler_UIDBased;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  bool CheckObject(const PreflightObjectID& id) const override;
  bool CheckObjectStrict(const PreflightObjectID& id) const override;
  VXString GetObjectName(const PreflightObjectID& id) const override;
};

// Tables.

class NativeObjectHandler_TableFrame final : public NativeObjectHandler_Keyed {
 public:
  using NativeObjectHandler_Keyed::NativeObjectHandler_Keyed;
  bool CheckObject(const PreflightObjectID& id) const override { return !GetObjectName(id).IsNull(); }
  bool CheckObjectStrict(const PreflightObjectID& id) const override;
  VXString GetObjectName(const PreflightObjectID& id) const override;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

class NativeObjectHandler_TableFrameCell final : public NativeObjectHandler_TableCellBase {
 public:
  using NativeObjectHandler_TableCellBase::NativeObjectHandler_TableCellBase;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// A composed run of a line, or one of its adornments.
class NativeObjectHandler_WaxRun : public NativeObjectHandler_TextBase {
 public:
  using NativeObjectHandler_TextBase::NativeObjectHandler_TextBase;
  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const override;
  // One object for each adornment of the run.
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

// Named by its kind where it has a name of its own, else quoted like the text it adorns.
class NativeObjectHandler_WaxRunAdornment final : public NativeObjectHandler_WaxRun {
 public:
  using NativeObjectHandler_WaxRun::NativeObjectHandler_WaxRun;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
  // Bullets and numbering are selected as the place where they stand.
  bool CheckObjectStrict(const PreflightObjectID& id) const override;
  // An adornment has no parts of its own.
  void ExpandNode(IPreflightExpansionHelper& /*helper*/) const override {}
};

class IParcelRanges;

// Adds the composed runs that show the parcel of the node's record.
void AddParcelWaxRuns(IPreflightExpansionHelper& helper, const TextPositionRecord& node, const IParcelRanges& parcels);

// A single character, described by its Unicode name and code point.
class NativeObjectHandler_TextCharacter final : public NativeObjectHandler_TextBase {
 public:
  using NativeObjectHandler_TextBase::NativeObjectHandler_TextBase;
  VXString GetObjectTypeDescription(IPreflightObject* object) const override;
};

// Swatches, stories and styles.

class NativeObjectHandler_StoryList final : public NativeObjectHandler_Unselectable {
 public:
  using NativeObjectHandler_Unselectable::NativeObjectHandler_Unselectable;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};

class NativeObjectHandler_SwatchList final : public NativeObjectHandler_Unselectable {
 public:
  using NativeObjectHandler_Unselectable::NativeObjectHandler_Unselectable;
  void ExpandNode(IPreflightExpansionHelper& helper) const override;
};
