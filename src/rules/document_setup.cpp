/*
 * Finds a document's setup by going from an object's database to the root document and on to its
 * workspace. The overload for object-model IDs first resolves the ID to a UIDRef and then hands
 * over to the other. A missing link on the way gives null. The page orientation test stands apart
 * and is plain arithmetic.
 */
#include "rules/document_setup.h"

#include <cmath>
#include <numbers>

#include "api/preflight_utils.h"
#include "host/api/documents.h"
#include "rules/rule_frame.h"

InterfacePtr<IDocumentSetup> QueryDocumentSetup(const UIDRef& object) {
  const auto document = object.GetDataBase() ? QueryRoot<IHostDocument>(object.GetDataBase()) : nullptr;
  return document ? Query<IDocumentSetup>(document->WorkspaceRef()) : nullptr;
}

InterfacePtr<IDocumentSetup> QueryDocumentSetup(const PreflightObjectID& object) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto model = utils ? utils->QueryObjectModel() : nullptr;
  const auto found = model ? model->QueryObject(object) : nullptr;
  return found ? QueryDocumentSetup(found->GetUIDRef()) : nullptr;
}

bool IsLandscape(VXReal width, VXReal height) {
  constexpr VXReal kEighthTurn = std::numbers::pi / 4;
  // The angle is measured from the vertical, in units of 45 degrees: 800 by 600 gives about 53
  // degrees, or 1.18, and a square gives 1.
  return std::atan2(std::abs(width), std::abs(height)) / kEighthTurn > kAboveOne;
}
