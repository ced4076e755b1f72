/*
 * Helpers that the image menu items use to show or hide images that may be null, to set the
 * visibility each state calls for, and to pass colour and opacity only to images that carry them.
 * The state helpers write all three images, so an image shown in the previous state does not stay
 * shown.
 */
#include "module/framework/menu/menu_item_images.h"

#include "module/framework/nodes/cc_node.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

void ccShowImage(CCNode* image, bool visible) {
  if (image) image->setVisible(visible);
}

// Without a normal image it returns before any write, so the selected and disabled images keep
// whatever visibility they had.
void ccShowPressedImages(CCNode* normal, CCNode* selected, CCNode* disabled) {
  if (!normal) return;
  ccShowImage(disabled, false);
  // The normal image is hidden only when a selected image will replace it; with no selected image,
  // the normal image stays shown while pressed.
  ccShowImage(normal, !selected);
  ccShowImage(selected, true);
}

void ccShowReleasedImages(CCNode* normal, CCNode* selected, CCNode* disabled) {
  ccShowImage(normal, true);
  ccShowImage(selected, false);
  ccShowImage(disabled, false);
}

void ccShowEnabledImages(CCNode* normal, CCNode* selected, CCNode* disabled, bool enabled) {
  // For example, disabled with no disabled image gives showNormal true, so the normal image stays
  // shown rather than leaving nothing visible.
  const bool showNormal = enabled || !disabled;
  ccShowImage(normal, showNormal);
  ccShowImage(selected, false);
  ccShowImage(disabled, !showNormal);
}

void ccSetImagesColor(std::initializer_list<CCNode*> images, const ccColor3B& color) {
  for (CCNode* image : images)
    if (CCRGBAProtocol* rgba = ccRGBAOf(image)) rgba->setColor(color);
}

void ccSetImagesOpacity(std::initializer_list<CCNode*> images, uint8_t opacity) {
  for (CCNode* image : images)
    if (CCRGBAProtocol* rgba = ccRGBAOf(image)) rgba->setOpacity(opacity);
}

ccColor3B ccImageColor(CCNode* image) {
  const CCRGBAProtocol* rgba = ccRGBAOf(image);
  return rgba ? rgba->getColor() : ccWHITE;
}

uint8_t ccImageOpacity(CCNode* image) {
  const CCRGBAProtocol* rgba = ccRGBAOf(image);
  return rgba ? rgba->getOpacity() : 255;
}

}  // namespace scene2d
