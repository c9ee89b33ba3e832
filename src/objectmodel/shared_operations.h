// What several handlers answer alike: where an object lies, and how graphics and page items are described.
#pragma once

#include "api/object_model.h"

// The name of the page that holds the object; for an object on the pasteboard, the page range of its spread.
VXString GetItemPageName(AnyInterface object);
// "kPreflightOD_EmbeddedGraphic" for an embedded graphic, else its file's name, else "kPreflightOD_Graphic".
VXString GetGraphicDescription(IPreflightObject* object);
// The host's own text for the item, else the translated "kPreflightOD_OtherPageItem".
VXString GetPageItemDescription(AnyInterface item);
// Whether the item has text on a path; its frame's UID goes to `frame` when given.
bool GetTOPFrameUID(AnyInterface item, UID* frame);
