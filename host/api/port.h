// The port boss through which items are drawn or walked: its options, the area to which it keeps, and the drawing of
// a spread into the graphics engine.
#pragma once

#include <optional>

#include "host/api/database.h"
#include "host/api/geometry.h"
#include "host/api/unknown.h"

class DrawInterrupter;
class ShellGraphicsContext;

class IPortOptions : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5635};

  // Removes every option.
  virtual void Reset() = 0;
  // A bool is stored as 0 or 1.
  virtual void SetOption(uint32_t key, int32_t value) = 0;
  virtual int32_t GetOption(uint32_t key, int32_t default_value = 0) const = 0;
};

// Options that the host's drawing obeys.
// Layers to draw: 1 all, 2 visible, 3 visible and printable; unset counts as 1.
inline constexpr uint32_t kLayerScopeOption = 2572;
// Not 0: the port receives no shape, text-run or table markers.
inline constexpr uint32_t kNoMarkersOption = 26115;

enum class DrawnLayers : int32_t { kAll = 1, kVisible = 2, kVisibleAndPrintable = 3 };

// Flags of draws and walks.
enum DrawFlags : uint32_t {
  kOnlyVisibleContent = 0x4,  // Leaves out hidden layers and hidden items.
  kForOutput = 0x10,
  kWithoutMasterItems = 0x20,
  kOnlyPrintableLayers = 0x100,  // Comes with kOnlyVisibleContent.
  kWithoutScreenAids = 0x200,
  kWithHiddenItems = 0x400,  // Hidden items and layers are delivered however the other flags read.
};

class IDrawDriver : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5660};

  // Drawings and walks through this boss reach only the items that meet the rectangle under the matrix.
  virtual void RestrictToArea(const VXRect& rect, const VXMatrix& matrix) = 0;
  virtual void LiftRestriction() = 0;
  // The restriction in the drawn spread's coordinates; none while there is none.
  virtual std::optional<VXRect> RestrictedArea() const = 0;

  // Consulted by the following draws; nil: never interrupted. The driver holds a reference until Finish.
  virtual void SetInterrupter(DrawInterrupter* interrupter) = 0;
  // Draws the spread's items in drawing order into the engine port and sends the drawing events. An empty spread
  // succeeds; an interrupted drawing does not.
  virtual bool DrawSpread(const ShellGraphicsContext& context, const UIDRef& spread, uint32_t flags) = 0;
  // Ends the drawing and drops the interrupter.
  virtual void Finish() = 0;
  // Whether the interrupter stopped a draw since the interrupter was set; still valid after Finish.
  virtual bool WasInterrupted() const = 0;
};

// The host's implementations of both, which the plug-in binds into its port boss.
inline constexpr auto kPortOptionsImpl = ImplementationID::Named("port options");
inline constexpr auto kDrawDriverImpl = ImplementationID::Named("draw driver");
