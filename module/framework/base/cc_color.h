// Colours of four floats, each 0-1.
#pragma once

namespace scene2d {

struct ccColor4F {
  float r, g, b, a;
};

}  // namespace scene2d
