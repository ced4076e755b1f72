// Points, sizes, rectangles and colours as GoogleTest compares and prints
// them: EXPECT_EQ(sprite->getPosition(), CCPoint(10, 20)) shows both values
// when they differ. Exact comparison, as equals() compares.
#pragma once

#include <ostream>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {

inline bool operator==(const CCPoint& a, const CCPoint& b) { return a.equals(b); }
inline bool operator==(const CCSize& a, const CCSize& b) { return a.equals(b); }
inline bool operator==(const CCRect& a, const CCRect& b) { return a.equals(b); }
inline bool operator==(const ccColor3B& a, const ccColor3B& b) { return a.equals(b); }

inline void PrintTo(const CCPoint& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }
inline void PrintTo(const CCSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }
inline void PrintTo(const CCRect& rect, std::ostream* out) {
  *out << "(" << rect.origin.x << ", " << rect.origin.y << ") " << rect.size.width << " x " << rect.size.height;
}
inline void PrintTo(const ccColor3B& colour, std::ostream* out) {
  *out << "rgb(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ")";
}

}  // namespace scene2d
