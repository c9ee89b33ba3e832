#pragma once

#include "host/api/units.h"
#include "host/core/settings.h"

namespace host {

// The preferred units of a workspace, wherever it keeps them.
class PreferredUnits : public CVXUnknown<IPreferredUnits> {
 public:
  using CVXUnknown::CVXUnknown;

  UnitCode PageUnit() const override { return Units().page; }
  UnitCode VerticalUnit() const override { return Units().page; }
  UnitCode TypeSizeUnit() const override { return Units().type_size; }
  UnitCode StrokeUnit() const override { return Units().stroke; }

 protected:
  virtual const UnitSettings& Units() const = 0;
};

// A length given in points, as "3.175 mm".
VXString LengthText(VXReal points, UnitCode unit);

}  // namespace host
