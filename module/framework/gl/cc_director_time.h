// The director's running time as the programs' time uniforms see it. The
// programs ask it here, below the director, which defines it
// (director/cc_director_time.cpp).
#pragma once

namespace scene2d {

// The director's total frames (unsigned) times its animation interval, in
// seconds; 0 while no director runs.
double ccDirectorAnimationTime();

}  // namespace scene2d
