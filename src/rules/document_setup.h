// What the document rules read of a document: its setup, reached from any of its objects.
#pragma once

#include "api/object_model.h"
#include "host/api/layout_views.h"

// The setup of the document that holds the object; nil when the object has no database, or the document, its
// workspace or the setup is missing.
InterfacePtr<IDocumentSetup> QueryDocumentSetup(const UIDRef& object);
// The same for an object of the object model.
InterfacePtr<IDocumentSetup> QueryDocumentSetup(const PreflightObjectID& object);

// Whether a page of that width and height, each taken at the scale at which it is shown, lies on its side: its
// diagonal leans past 45 degrees, with a margin that keeps a square page upright.
bool IsLandscape(VXReal width, VXReal height);
