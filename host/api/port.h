// The port boss through which items are drawn or walked: its options, and the area to which it keeps.
#pragma once

#include <optional>

#include "host/api/geometry.h"
#include "host/api/unknown.h"

class IPortOptions : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5635};

  // Removes every option.
  virtual void Reset() = 0;
  // A bool is stored as 0 or 1.
  virtual void SetOption(uint32_t key, int32_t value) = 0;
  virtual int32_t GetOption(uint32_t key, int32_t default_value = 0) const = 0;
};

class IDrawDriver : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5660};

  // Drawings and walks through this boss reach only the items that meet the rectangle under the matrix.
  virtual void RestrictToArea(const VXRect& rect, const VXMatrix& matrix) = 0;
  virtual void LiftRestriction() = 0;
  // The restriction in the drawn spread's coordinates; none while there is none.
  virtual std::optional<VXRect> RestrictedArea() const = 0;
};

// The host's implementations of both, which the plug-in binds into its port boss.
inline constexpr auto kPortOptionsImpl = ImplementationID::Named("port options");
inline constexpr auto kDrawDriverImpl = ImplementationID::Named("draw driver");
