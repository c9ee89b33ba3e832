/*
 * Does the arithmetic of rectangles and affine matrices in doubles, narrowing to float only for
 * the engine. Points are row vectors: x' = a*x + c*y + tx and y' = b*x + d*y + ty, and products,
 * inverses and rectangle transforms all follow from that.
 */
#include "host/api/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

bool Near(VXReal a, VXReal b) { return std::abs(a - b) <= kRealTolerance; }

// Converting a double beyond the range of float is undefined, hence the clamp first.
float ToFloat(VXReal value) {
  constexpr VXReal kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

}  // namespace

bool VXRect::operator==(const VXRect& other) const {
  return Near(left, other.left) && Near(top, other.top) && Near(right, other.right) && Near(bottom, other.bottom);
}

// Strict comparisons: rectangles that merely share an edge do not intersect.
bool Intersect(const VXRect& a, const VXRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

VXRect Intersection(const VXRect& a, const VXRect& b) {
  // For rectangles that lie apart, the formula below would give one with its edges swapped.
  if (!Intersect(a, b)) return kEmptyRect;
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

VXRect Union(const VXRect& a, const VXRect& b) {
  // The empty rectangle adds nothing; its coordinates must not stretch the result.
  if (a == kEmptyRect) return b;
  if (b == kEmptyRect) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

VXMatrix VXMatrix::Rotation(VXReal degrees) {
  // Quarter turns come out exact.
  const auto snapped = [](VXReal value) { return std::abs(value) < 1e-15 ? 0.0 : value; };
  // Reducing to one turn first keeps the rounding error below what snapped removes. 450 degrees
  // becomes 90, and the matrix {0, 1, -1, 0, 0, 0}.
  const VXReal radians = std::fmod(degrees, 360.0) * std::numbers::pi / 180;
  const VXReal cosine = snapped(std::cos(radians));
  const VXReal sine = snapped(std::sin(radians));
  return {cosine, sine, -sine, cosine, 0, 0};
}

HLDCoordMatrix VXMatrix::ToEngine() const {
  return {ToFloat(a), ToFloat(b), ToFloat(c), ToFloat(d), ToFloat(tx), ToFloat(ty)};
}

// Applies this matrix first and `then` second: doubling followed by a move of 10 takes x = 3 to
// 16.
VXMatrix VXMatrix::operator*(const VXMatrix& then) const {
  const VXPoint origin = then.Transform(VXPoint{tx, ty});
  return {a * then.a + b * then.c,
          a * then.b + b * then.d,
          c * then.a + d * then.c,
          c * then.b + d * then.d,
          origin.x,
          origin.y};
}

// A matrix with no inverse gives the default matrix. Doubling with a move of 10 inverts to a scale
// of 0.5 and a move of -5, taking 16 back to 3.
VXMatrix VXMatrix::Inverse() const {
  const VXReal det = a * d - b * c;
  if (det == 0) return {};
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

VXPoint VXMatrix::Transform(const VXPoint& point) const {
  return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
}

// Answers the upright box around all four corners, since rotation changes which corner is
// outermost. Left 0, top 0, right 2, bottom 1 turned by 90 degrees gives -1, 0, 0, 2.
VXRect VXMatrix::Transform(const VXRect& rect) const {
  const VXPoint first = Transform(VXPoint{rect.left, rect.top});
  VXRect box{first.x, first.y, first.x, first.y};
  for (const VXPoint& corner : {VXPoint{rect.right, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom}}) {
    const VXPoint point = Transform(corner);
    box = {std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x),
           std::max(box.bottom, point.y)};
  }
  return box;
}

// A length, so never negative: mirroring does not show.
VXReal VXMatrix::GetXScale() const { return std::hypot(a, b); }

VXReal VXMatrix::GetYScale() const { return std::hypot(c, d); }
