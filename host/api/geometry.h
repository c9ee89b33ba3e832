// Points, rectangles and transforms. Lengths are in points, and y grows downwards.
#pragma once

#include "host/api/ids.h"

struct VXPoint {
  bool operator==(const VXPoint&) const = default;

  VXReal x = 0;
  VXReal y = 0;
};

// The graphics engine's forms.
struct HLDCoordMatrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct HLDCoordBox {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Also holds four distances, one for each side.
struct VXRect {
  static constexpr VXRect FromBox(const HLDCoordBox& box) { return {box.left, box.top, box.right, box.bottom}; }

  VXReal Width() const { return right - left; }
  VXReal Height() const { return bottom - top; }
  void ShiftBy(VXReal dx, VXReal dy) { *this = {left + dx, top + dy, right + dx, bottom + dy}; }

  // Member by member, within kRealTolerance.
  bool operator==(const VXRect& other) const;

  VXReal left = 0;
  VXReal top = 0;
  VXReal right = 0;
  VXReal bottom = 0;
};

// Marks absent bounds.
inline constexpr VXRect kEmptyRect{};

// Whether they overlap. Rectangles that only touch do not; a line inside a rectangle does.
bool Intersect(const VXRect& a, const VXRect& b);
// kEmptyRect when they do not overlap.
VXRect Intersection(const VXRect& a, const VXRect& b);
// The smallest rectangle around both; kEmptyRect adds nothing.
VXRect Union(const VXRect& a, const VXRect& b);

// An affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct VXMatrix {
  struct TransformValues {
    VXReal x_scale;
    VXReal y_scale;
  };

  constexpr VXMatrix() = default;
  constexpr VXMatrix(VXReal a, VXReal b, VXReal c, VXReal d, VXReal tx, VXReal ty)
      : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}
  constexpr explicit VXMatrix(const HLDCoordMatrix& m) : VXMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty) {}

  static constexpr VXMatrix Translation(VXReal dx, VXReal dy) { return {1, 0, 0, 1, dx, dy}; }
  static constexpr VXMatrix Scaling(VXReal x, VXReal y) { return {x, 0, 0, y, 0, 0}; }
  // Clockwise as seen on the page.
  static VXMatrix Rotation(VXReal degrees);

  HLDCoordMatrix ToEngine() const;

  // The left one applies first.
  VXMatrix operator*(const VXMatrix& then) const;
  void PreConcat(const VXMatrix& first) { *this = first * *this; }
  void PostConcat(const VXMatrix& then) { *this = *this * then; }
  // Along the matrix's own axes.
  void Scale(VXReal x, VXReal y) { PreConcat(Scaling(x, y)); }
  // The identity for a matrix that has no inverse.
  VXMatrix Inverse() const;

  VXPoint Transform(const VXPoint& point) const;
  // The box around the transformed rectangle.
  VXRect Transform(const VXRect& rect) const;

  // Lengths of the transformed unit vectors: never negative, and the same under any rotation.
  VXReal GetXScale() const;
  VXReal GetYScale() const;
  TransformValues GetTransformValues() const { return {GetXScale(), GetYScale()}; }

  bool operator==(const VXMatrix&) const = default;

  VXReal a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
