#include "module/framework/director/cc_director_time.h"

namespace scene2d {

// No director runs yet: its frames are not counted.
double ccDirectorAnimationTime() { return 0.0; }

}  // namespace scene2d
