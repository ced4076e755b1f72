// What the menu items over images share: showing an image that may be
// absent, and the colour part that sets every image and reads the normal
// one.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "module/framework/base/cc_color.h"

namespace scene2d {

class CCNode;

// Nothing for a null image.
void ccShowImage(CCNode* image, bool visible);
// To every image with a colour.
void ccSetImagesColor(std::initializer_list<CCNode*> images, const ccColor3B& color);
void ccSetImagesOpacity(std::initializer_list<CCNode*> images, uint8_t opacity);
// The image's, or white and opaque for an image without a colour.
ccColor3B ccImageColor(CCNode* image);
uint8_t ccImageOpacity(CCNode* image);

}  // namespace scene2d
