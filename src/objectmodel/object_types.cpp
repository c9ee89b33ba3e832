// The native object types: their names, containment and handlers.
#include <functional>

#include "host/api/text_views.h"
#include "objectmodel/handlers.h"

namespace {

using Make = std::function<std::unique_ptr<NativeObjectHandler>(const NativeObjectType&)>;

template <class Handler, class... Extra>
Make Made(Extra... extra) {
  return [=](const NativeObjectType& type) { return std::make_unique<Handler>(type, extra...); };
}

struct TypeRow {
  NativeObjectType type;
  Make make;
};

const N4Vector<ObjectTypeID> kPageItemKinds = {kOTGroup,       kOTGraphicFrame, kOTTextFrame, kOTGraphic,
                                               kOTTextInline,  kOTTOPFrame,     kOTMedia,     kOTPageItemWithLink,
                                               kOTEPSTextItem, kOTTextContent};

const std::vector<TypeRow>& TypeTable() {
  using Keyed = NativeObjectHandler_Keyed;
  using Unselectable = NativeObjectHandler_Unselectable;
  using StyleList = NativeObjectHandler_StyleListBase;
  using Text = NativeObjectHandler_TextBase;
  using TableCell = NativeObjectHandler_TableCellBase;
  static const std::vector<TypeRow> kTable = {
      {{"OTBook", kOTBook, true, true, {kOTDocument}}, Made<Unselectable>("kPreflightOD_Book")},
      {{"OTDocument",
        kOTDocument,
        true,
        true,
        {kOTSpread, kOTPage, kOTDocumentLayer, kOTSpelling, kOTTrackedChange, kOTStoryList, kOTSwatchList,
         kOTCharStyleList, kOTParaStyleList, kOTObjectStyleList, kOTTableStyleList, kOTTableCellStyleList}},
       Made<NativeObjectHandler_Document>("Document")},
      {{"OTSpread", kOTSpread, true, true, {kOTPage, kOTSpreadLayer}}, Made<NativeObjectHandler_Spread>()},
      {{"OTPage", kOTPage, true, true, {}}, Made<NativeObjectHandler_Page>()},
      {{"OTDocumentLayer", kOTDocumentLayer, true, true, {}}, Made<Unselectable>("kPreflightOD_Layer")},
      {{"OTSpreadLayer", kOTSpreadLayer, true, true, {kOTPageItem}},
       Made<NativeObjectHandler_SpreadLayer>("kPreflightOD_Layer")},
      {{"OTPageItem", kOTPageItem, true, true, kPageItemKinds}, Made<NativeObjectHandler_PageItem>()},
      {{"OTGroup", kOTGroup, true, true, {kOTPageItem}}, Made<NativeObjectHandler_Container>("kPreflightOD_Group")},
      {{"OTGraphicFrame", kOTGraphicFrame, true, true, {kOTPageItem}}, Made<NativeObjectHandler_GraphicFrame>()},
      {{"OTGraphic", kOTGraphic, true, true, {kOTImage, kOTPDF, kOTEPS, kOTTRMD}}, Made<NativeObjectHandler_Graphic>()},
      {{"OTImage", kOTImage, false, true, {}}, Made<NativeObjectHandler_PlacedContent>()},
      {{"OTPDF", kOTPDF, false, true, {}}, Made<NativeObjectHandler_PlacedContent>()},
      {{"OTEPS", kOTEPS, false, true, {}}, Made<NativeObjectHandler_PlacedContent>()},
      {{"OTTRMD", kOTTRMD, false, true, {}}, Made<NativeObjectHandler_PlacedContent>()},
      {{"OTMedia", kOTMedia, false, true, {}}, Made<NativeObjectHandler_PlacedContent>()},
      {{"OTTextFrame", kOTTextFrame, true, true, {kOTPageItem, kOTTextColumn, kOTTextFrameWithLink}},
       Made<NativeObjectHandler_TextFrame>("kPreflightOD_TextFrame")},
      {{"OTTOPFrame", kOTTOPFrame, true, true, {kOTPageItem}},
       Made<NativeObjectHandler_TOPFrame>("kPreflightOD_TextOnPath")},
      {{"OTTextContent", kOTTextContent, true, true, {kOTPageItem, kOTTextParcel}},
       Made<NativeObjectHandler_TextContent>("kPreflightOD_TextFrame")},
      {{"OTTextColumn", kOTTextColumn, true, true, {}}, Made<Keyed>("kPreflightOD_TextFrame")},
      {{"OTStoryList", kOTStoryList, true, true, {kOTStory}}, Made<NativeObjectHandler_StoryList>("Story List")},
      {{"OTSwatchList", kOTSwatchList, true, true, {kOTSwatch}}, Made<NativeObjectHandler_SwatchList>("Swatch List")},
      {{"OTCharStyleList", kOTCharStyleList, true, true, {kOTCharStyle}},
       Made<StyleList>(kOTCharStyle, "Char Style List", IStyleCatalog::kCharacterStylesIID)},
      {{"OTParaStyleList", kOTParaStyleList, true, true, {kOTParaStyle}},
       Made<StyleList>(kOTParaStyle, "Para Style List", IStyleCatalog::kParagraphStylesIID)},
      {{"OTObjectStyleList", kOTObjectStyleList, true, true, {kOTObjectStyle}},
       Made<StyleList>(kOTObjectStyle, "Object Style List", IStyleCatalog::kObjectStylesIID)},
      {{"OTTableStyleList", kOTTableStyleList, true, true, {kOTTableStyle}},
       Made<StyleList>(kOTTableStyle, "Table Style List", IStyleCatalog::kTableStylesIID)},
      {{"OTTableCellStyleList", kOTTableCellStyleList, true, true, {kOTTableCellStyle}},
       Made<StyleList>(kOTTableCellStyle, "TableCell Style List", IStyleCatalog::kCellStylesIID)},
      {{"OTStory", kOTStory, true, true, {}}, Made<Keyed>("kPreflightOD_Story")},
      {{"OTSwatch", kOTSwatch, false, true, {}}, Made<Keyed>("kPreflightOD_Swatch")},
      {{"OTCharStyle", kOTCharStyle, false, true, {}}, Made<Keyed>("Character Style")},
      {{"OTParaStyle", kOTParaStyle, false, true, {}}, Made<Keyed>("Paragraph Style")},
      {{"OTObjectStyle", kOTObjectStyle, false, true, {}}, Made<Keyed>("Object Style")},
      {{"OTTableStyle", kOTTableStyle, false, true, {}}, Made<Keyed>("Table Style")},
      {{"OTTableCellStyle", kOTTableCellStyle, false, true, {}}, Made<Keyed>("Table Cell Style")},
      {{"OTTableModel", kOTTableModel, true, true, {kOTTableCell, kOTTableFrame}}, Made<Keyed>("kPreflightOD_Table")},
      {{"OTTableFrame", kOTTableFrame, true, true, {kOTTableFrameCell, kOTTextParcel}},
       Made<NativeObjectHandler_TableFrame>("kPreflightOD_Table")},
      {{"OTTableFrameCell", kOTTableFrameCell, true, true, {kOTTextParcel}},
       Made<NativeObjectHandler_TableFrameCell>()},
      {{"OTTableCell", kOTTableCell, true, true, {kOTTableFrameCell}}, Made<TableCell>()},
      {{"OTTextFootnote", kOTTextFootnote, true, true, {kOTTextParcel}},
       Made<NativeObjectHandler_TextFootnote>("kPreflightOD_Footnote")},
      {{"OTTextNote", kOTTextNote, false, true, {}}, Made<Keyed>("kPreflightOD_Note")},
      {{"OTTextOtherWaxOwner", kOTTextOtherWaxOwner, true, true, {kOTTextParcel}},
       Made<Keyed>("kPreflightOD_TextFrame")},
      {{"OTTextInline", kOTTextInline, true, true, {kOTGroup}},
       Made<NativeObjectHandler_TextInline>("kPreflightOD_Inline")},
      {{"OTTextParcel",
        kOTTextParcel,
        true,
        true,
        {kOTPageItem, kOTWaxRun, kOTTableFrame, kOTTextFootnote, kOTXRefInText}},
       Made<NativeObjectHandler_TextParcel>()},
      {{"OTXRefInText", kOTXRefInText, true, true, {}}, Made<NativeObjectHandler_XRefInText>()},
      {{"OTTableArea", kOTTableArea, true, true, {}}, Made<TableCell>()},
      {{"OTTableFrameArea", kOTTableFrameArea, true, true, {}}, Made<TableCell>()},
      {{"OTTextRange", kOTTextRange, true, true, {}}, Made<Text>()},
      {{"OTTextCharacter", kOTTextCharacter, true, true, {}}, Made<NativeObjectHandler_TextCharacter>()},
      {{"OTWaxRun", kOTWaxRun, true, true, {kOTWaxRunAdornment}}, Made<NativeObjectHandler_WaxRun>()},
      {{"OTSpelling", kOTSpelling, true, true, {}}, Made<Unselectable>("kPreflightOD_SpellCheckState")},
      {{"OTTrackedChange", kOTTrackedChange, true, true, {}}, Made<Unselectable>("kPreflightOD_TrackedChange")},
      {{"OTTextFrameWithLink", kOTTextFrameWithLink, true, true, {}}, Made<NativeObjectHandler_TextFrameWithLink>()},
      {{"OTWaxRunAdornment", kOTWaxRunAdornment, true, true, {}}, Made<NativeObjectHandler_WaxRunAdornment>()},
      {{"OTPageItemWithLink", kOTPageItemWithLink, false, false, kPageItemKinds},
       Made<NativeObjectHandler_PageItemWithLink>()},
      {{"OTEPSTextItem", kOTEPSTextItem, false, true, {}}, Made<Keyed>("kPreflightOD_Graphic")},
  };
  return kTable;
}

}  // namespace

std::vector<std::unique_ptr<NativeObjectHandler>> BuildNativeObjectHandlers() {
  std::vector<std::unique_ptr<NativeObjectHandler>> handlers;
  for (const TypeRow& row : TypeTable()) handlers.push_back(row.make(row.type));
  return handlers;
}
