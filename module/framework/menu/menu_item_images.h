// What the menu items over images share: showing an image that may be
// absent, the images each state shows, and the colour part that sets every
// image and reads the normal one.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "module/framework/base/cc_color.h"

namespace scene2d {

class CCNode;

// Nothing for a null image.
void ccShowImage(CCNode* image, bool visible);

// The states of an item over a normal, a selected and a disabled image,
// any of them null. Pressed: the selected image in place of the normal one
// when there is one, the disabled one hidden; nothing at all without a
// normal image.
void ccShowPressedImages(CCNode* normal, CCNode* selected, CCNode* disabled);
// Released: the normal image alone.
void ccShowReleasedImages(CCNode* normal, CCNode* selected, CCNode* disabled);
// Enabled, or without a disabled image: the normal image alone; otherwise
// the disabled one alone.
void ccShowEnabledImages(CCNode* normal, CCNode* selected, CCNode* disabled, bool enabled);
// To every image with a colour.
void ccSetImagesColor(std::initializer_list<CCNode*> images, const ccColor3B& color);
void ccSetImagesOpacity(std::initializer_list<CCNode*> images, uint8_t opacity);
// The image's, or white and opaque for an image without a colour.
ccColor3B ccImageColor(CCNode* image);
uint8_t ccImageOpacity(CCNode* image);

}  // namespace scene2d
