// Identifiers of native objects, and the pages and spreads that a run's page scope selects.
#pragma once

#include <array>

#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "host/api/geometry.h"

class IPageSpread;

// The number that the preflight manager gives the database, registering it when new; 0 without manager or database.
uint32_t DocumentNumberOf(IDataBase* database);
// The database that the manager knows under the number, or nil.
IDataBase* DataBaseOfNumber(uint32_t document_number);

// {type, the document number of the reference's database, the UID}.
PreflightObjectID MakeObjectIDFromUIDRef(ObjectTypeID type, const UIDRef& ref);
PreflightObjectID MakeObjectIDFromObject(ObjectTypeID type, AnyInterface object);
// {type, the document number, the UID}, for a child of a node whose number is known.
PreflightObjectID MakeUIDObjectID(ObjectTypeID type, uint32_t document_number, UID uid);

// The identifier of a table area: the frame's OTTableFrame for the whole table, OTTableFrameArea for an area of a
// frame, OTTableArea for an area of a table without frame; nil without any valid reference.
PreflightObjectID MakeTableObjectID(const UIDRef& table_model, const UIDRef& table_frame,
                                    const std::array<int32_t, 4>& area);

// The spread's pages in its order.
UIDList SpreadPageUIDs(const IPageSpread& spread);
// The document's pages and spreads that the page scope selects; a range that does not parse selects none.
UIDList DocumentPageUIDs(const IPreflightOptions& options, IDataBase* database);
// Each spread once, in the order of its first page in the range.
UIDList DocumentSpreadUIDs(const IPreflightOptions& options, IDataBase* database);
UIDList SpreadPageUIDsInRange(const IPreflightOptions& options, const IPageSpread& spread);

// The page areas, each with its matrix onto the spread, to which the analysis of the spread keeps. Both lists stay
// empty when the whole spread is analysed, and when none of its pages is selected.
void GetSpreadPageAreas(const IPreflightOptions& options, const IPageSpread& spread, bool with_bleed,
                        N4Vector<VXRect>& areas, N4Vector<VXMatrix>& matrices);
