// Measures as the user wants to read them.
#pragma once

#include "host/api/unknown.h"
#include "host/api/vx_string.h"

enum class UnitCode : int16_t { kPoints, kPicas, kInches, kMillimeters, kCentimeters };

// A preference of each document and of the application.
class IPreferredUnits : public IVXUnknown {
 public:
  static constexpr VXIID kIID{4610};

  // For page sizes, bleed and slug.
  virtual UnitCode PageUnit() const = 0;
  virtual UnitCode VerticalUnit() const = 0;
  virtual UnitCode TypeSizeUnit() const = 0;
  virtual UnitCode StrokeUnit() const = 0;
};

class IMeasureUnit : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IMeasureUnit");

  virtual VXReal FromPoints(VXReal points) const = 0;
  // A converted value with up to three decimals and the unit: "3.175 mm".
  virtual VXString WriteValue(VXReal value) const = 0;
};

// On the session and the application.
class IUnitTable : public IVXUnknown {
 public:
  static constexpr VXIID kIID{4611};

  virtual InterfacePtr<IMeasureUnit> QueryUnit(UnitCode code) const = 0;
};

// On a new object of one of the classes below. Lengths are given in points and written in the application's unit.
class IValueFormatter : public IVXUnknown {
 public:
  static constexpr VXIID kIID{7013};

  virtual VXString WriteValue(VXReal value) const = 0;
};

inline constexpr ClassID kPercentFormatterClass{7142};
inline constexpr ClassID kHorizontalLengthFormatterClass{7143};
inline constexpr ClassID kVerticalLengthFormatterClass{7144};
inline constexpr ClassID kOverlapFormatterClass{7145};

// A utility that a host may have; this one's measures need no tidying, so it has none.
class IMeasureTextFilter : public IVXUnknown {
 public:
  static constexpr VXIID kIID{1664};

  virtual void Tidy(VXString& measure) const = 0;
};
