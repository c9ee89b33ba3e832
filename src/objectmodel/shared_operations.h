// What several handlers answer alike: where an object lies, and how graphics and page items are described.
#pragma once

#include <array>

#include "api/object_model.h"
#include "api/objectmodel_ids.h"

// The name of the page that holds the object; for an object on the pasteboard, the page range of its spread.
VXString GetItemPageName(AnyInterface object);
// "kPreflightOD_EmbeddedGraphic" for an embedded graphic, else its file's name, else "kPreflightOD_Graphic".
VXString GetGraphicDescription(IPreflightObject* object);
// The host's own text for the item, else the translated "kPreflightOD_OtherPageItem".
VXString GetPageItemDescription(AnyInterface item);
// Whether the item has text on a path; its frame's UID goes to `frame` when given.
bool GetTOPFrameUID(AnyInterface item, UID* frame);

class IParcelBox;

// The page of the frame that shows the story index; empty for overset and hidden text.
VXString GetTextIndexPageName(IDataBase* database, UID story, int32_t index);
class IViewSelection;

// The selection of the database's layout view, emptied; nil when it has no layout view.
InterfacePtr<IViewSelection> QueryClearedSelection(const IDataBase* database);
// Selects the story's range in the layout; false when the document has no layout view.
bool SelectTextRange(const UIDRef& story, int32_t index, int32_t length);
// The OTTextParcel of one parcel of a holder; its offset is 0 and its length the parcel's span.
PreflightObjectID MakeTextParcelID(AnyInterface holder, uint32_t parcel_key, uint32_t document_number);
// Those of every parcel that the box's column shows: its own, then the areas of paragraphs that span or split columns
// and the parts of the column below them.
std::vector<PreflightObjectID> MakeParcelIDsOfBox(const IParcelBox& parcel, uint32_t document_number);
// A text range or character at a story index, named by the parcel that shows it; nil outside any flow.
PreflightObjectID MakeTextPositionID(ObjectTypeID type, const UIDRef& story, int32_t index, int32_t length);
// The characters that the host ignores are taken out; answers how many.
int32_t RemoveIgnoredCharacters(WideString& text);
// The page of the text frame that shows the table frame.
VXString GetTableFramePageName(IDataBase* database, UID table_frame);
// Selects the area of the table in the layout; false when the document has no layout view.
bool SelectTableCells(const UIDRef& table, const std::array<int32_t, 4>& area);

class IParcelRanges;

// The parcel list that holds the record's parcel: through the holder that it names, else through its flow.
InterfacePtr<IParcelRanges> QueryParcelList(const TextPositionRecord& record, IDataBase* database);
// Fills words 0 to 6 of a record from the parcel list that shows the index.
void FillTextRecordFromParcel(TextPositionRecord& record, UID story, const IParcelRanges& parcels, uint32_t key,
                              int32_t index, int32_t length);
