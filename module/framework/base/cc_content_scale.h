// The director's content scale factor for code that converts between
// pixels and points. The layers below the director ask it here; the
// director defines it (director/cc_content_scale.cpp).
#pragma once

namespace scene2d {

// Pixels a point; 1 while no director runs.
float ccContentScaleFactor();

}  // namespace scene2d
