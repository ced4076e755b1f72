// Points, sizes and rectangles written as text in property lists: {x,y}
// and {{x,y},{w,h}}. Text that does not have the form gives zero.
#pragma once

#include <string_view>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {

// The two texts of a braced pair, viewed inside the text they came from.
struct ccBracedPair {
  std::string_view first;
  std::string_view second;
};

// "{a,b}" with both parts non-empty and no further braces between the first
// "{" and the first "}"; on failure the pair is cleared.
bool ccSplitBracedPair(const char* text, ccBracedPair& parts);
CCPoint ccPointFromText(const char* text);
CCSize ccSizeFromText(const char* text);
CCRect ccRectFromText(const char* text);

}  // namespace scene2d
