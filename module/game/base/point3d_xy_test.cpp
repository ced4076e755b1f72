// The plane operations of points that the runners and layers use: z is
// never touched, and the float difference is narrowed per coordinate.
#include <gtest/gtest.h>

#include "module/game/base/point3d.h"

namespace {

TEST(Point3DPlaneTest, AddAndSubtractLeaveZ) {
  Point3D p{1, 2, 3};
  p.addXY(Point3D{10, 20, 30});
  EXPECT_EQ(p.x, 11.0);
  EXPECT_EQ(p.y, 22.0);
  EXPECT_EQ(p.z, 3.0);
  p.subtractXY(Point3D{1.5, -2, 100});
  EXPECT_EQ(p.x, 9.5);
  EXPECT_EQ(p.y, 24.0);
  EXPECT_EQ(p.z, 3.0);
}

TEST(Point3DPlaneTest, DifferenceXYFNarrowsEachCoordinateAndLeavesOutZ) {
  const Point3D a{0.3, 1e-10, 5};
  const Point3D b{0.1, 0, 1};
  Point3D out{7, 7, 7};
  a.differenceXYF(out, b);
  EXPECT_EQ(out.x, double(float(0.3 - 0.1)));
  EXPECT_NE(out.x, 0.3 - 0.1);
  EXPECT_EQ(out.y, double(1e-10f));
  EXPECT_EQ(out.z, 7.0);

  Point3D self{4, 6, 1};
  self.differenceXYF(self, Point3D{1, 1, 1});  // out may be the point itself
  EXPECT_EQ(self.x, 3.0);
  EXPECT_EQ(self.y, 5.0);
  EXPECT_EQ(self.z, 1.0);
}

}  // namespace
