// The director's content scale factor for code that converts between
// pixels and points.
#pragma once

namespace scene2d {

// Pixels a point; 1 while no director runs.
float ccContentScaleFactor();

}  // namespace scene2d
