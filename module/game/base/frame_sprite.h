// A sprite of a registered frame, or an empty sprite when the sheet lacks
// the frame, so that screens are built whatever the data holds.
#pragma once

#include <string>

namespace scene2d {
class CCSprite;
}

// Autoreleased; never null.
scene2d::CCSprite* frameSpriteOrEmpty(const std::string& frameName);
