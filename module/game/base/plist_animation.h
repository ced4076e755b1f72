// The frame animation of a sprite sheet, as bonus items, the taser,
// trigger animations and visual runners play it.
#pragma once

#include <string>

namespace scene2d {
class CCAnimate;
}

// The sheet folder + name + ".plist" is loaded into the sprite-frame
// cache, and its n frames "name_1.png" to "name_<n>.png" (the folder is no
// part of a frame's name) each shown for `delay` seconds, once. The action
// is autoreleased; callers usually repeat it for ever.
scene2d::CCAnimate* makePlistAnimation(const std::string& name, const std::string& folder, float delay);
