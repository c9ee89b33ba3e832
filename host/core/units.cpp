#include "host/core/units.h"

#include "host/api/host_ids.h"
#include "host/core/host.h"

namespace host {
namespace {

VXReal PointsPer(UnitCode unit) {
  switch (unit) {
    case UnitCode::kPicas: return 12;
    case UnitCode::kInches: return 72;
    case UnitCode::kMillimeters: return 72 / 25.4;
    case UnitCode::kCentimeters: return 72 / 2.54;
    case UnitCode::kPoints: break;
  }
  return 1;
}

VXString ShortNumber(VXReal value) {
  VXString text = NumberText(value, 3);
  if (!text.Holds(".")) return text;
  while (text.GetWChar(text.WCharLength() - 1) == '0') text.DropLast();
  if (text.GetWChar(text.WCharLength() - 1) == '.') text.DropLast();
  return text;
}

VXString WithUnit(VXReal value, UnitCode unit) {
  return ShortNumber(value).Append(" ").Append(JsonNameOf(unit, kUnitNames));
}

struct MeasureUnit final : CVXUnknown<IMeasureUnit> {
  using CVXUnknown::CVXUnknown;

  VXReal FromPoints(VXReal points) const override { return points / PointsPer(code); }
  VXString WriteValue(VXReal value) const override { return WithUnit(value, code); }

  UnitCode code = UnitCode::kPoints;
};

constexpr auto kMeasureUnitClass = ClassID::Named("measure unit");

class UnitTable final : public CVXUnknown<IUnitTable> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IMeasureUnit> QueryUnit(UnitCode code) const override {
    auto unit = CreateObject<MeasureUnit>(kMeasureUnitClass);
    unit->code = code;
    return unit;
  }
};

class ApplicationUnits final : public PreferredUnits {
 public:
  using PreferredUnits::PreferredUnits;

  const UnitSettings& Units() const override { return Host::Current().GetSettings().units; }
};

class PercentFormatter final : public CVXUnknown<IValueFormatter> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString WriteValue(VXReal percent) const override { return ShortNumber(percent).Append("%"); }
};

class LengthFormatter final : public CVXUnknown<IValueFormatter> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString WriteValue(VXReal points) const override {
    return LengthText(points, Host::Current().GetSettings().units.page);
  }
};

const ClassTable kUnitClasses{
    {kSessionClass, {Bind<UnitTable>()}},
    {kApplicationClass, {Bind<UnitTable>()}},
    {kAppWorkspaceClass, {Bind<ApplicationUnits>()}},
    {kMeasureUnitClass, {Bind<MeasureUnit>()}},
    {kPercentFormatterClass, {Bind<PercentFormatter>()}},
    {kHorizontalLengthFormatterClass, {Bind<LengthFormatter>()}},
    {kVerticalLengthFormatterClass, {Bind<LengthFormatter>()}},
    {kOverlapFormatterClass, {Bind<LengthFormatter>()}},
};

}  // namespace

VXString LengthText(VXReal points, UnitCode unit) { return WithUnit(points / PointsPer(unit), unit); }

}  // namespace host
