/*
 * Checks the order in which matrices are combined and the scales read back from rotated ones, with
 * a tolerance of 1e-9 for rounding.
 */
#include <gmock/gmock.h>

#include "host/api/geometry.h"

namespace test {
namespace {

void ExpectPoint(const VXPoint& point, VXReal x, VXReal y) {
  EXPECT_NEAR(point.x, x, 1e-9);
  EXPECT_NEAR(point.y, y, 1e-9);
}

TEST(MatrixTest, PreConcatAppliesItsArgumentFirst) {
  const VXMatrix shift = VXMatrix::Translation(10, 0);
  const VXMatrix twice = VXMatrix::Scaling(2, 2);

  VXMatrix pre = shift;
  pre.PreConcat(twice);
  // Scaled first, 1 becomes 2, and the shift makes it 12.
  ExpectPoint(pre.Transform(VXPoint{1, 0}), 12, 0);

  VXMatrix post = shift;
  post.PostConcat(twice);
  // Shifted first, 1 becomes 11, and doubling makes it 22. The product applies its left operand
  // first, like PostConcat.
  ExpectPoint(post.Transform(VXPoint{1, 0}), 22, 0);
  ExpectPoint((shift * twice).Transform(VXPoint{1, 0}), 22, 0);
}

TEST(MatrixTest, ScalesAreThoseOfTheAxesWhateverTheRotation) {
  for (const VXReal degrees : {0.0, 30.0, 90.0, 135.0, 180.0, 270.0, -45.0}) {
    VXMatrix scaled = VXMatrix::Scaling(2, 3);
    scaled.PostConcat(VXMatrix::Rotation(degrees));
    EXPECT_NEAR(scaled.GetXScale(), 2, 1e-9) << degrees;
    EXPECT_NEAR(scaled.GetYScale(), 3, 1e-9) << degrees;

    VXMatrix mirrored = VXMatrix::Scaling(-2, 3) * VXMatrix::Rotation(degrees);
    // The scale is a length without a sign, so mirroring by -2 gives 2.
    EXPECT_NEAR(mirrored.GetXScale(), 2, 1e-9) << degrees;

    // Justification scaling taken out of a rotated character matrix of 10 pt type.
    VXMatrix character = VXMatrix::Scaling(12, 10) * VXMatrix::Rotation(degrees);
    // Scale acts before the rotation already in the matrix: 12 * 10 / 12 = 10 along the
    // character's own x axis. Applied after it, at 90 degrees it would shrink the y axis instead.
    character.Scale(10.0 / 12, 1);
    EXPECT_NEAR(character.GetXScale(), 10, 1e-9) << degrees;
    EXPECT_NEAR(character.GetYScale(), 10, 1e-9) << degrees;
  }
}

}  // namespace
}  // namespace test
