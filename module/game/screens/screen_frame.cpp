/*
 * Widens the placed top and bottom lines by 0.75 × width / height: 1024 × 768 gives 1.
 */
#include "module/game/screens/screen_frame.h"

#include "module/framework/sprites/cc_sprite.h"

void stretchFrameLines(const PlacedSprites& placed, float width, float height) {
  for (const char* line : {"top line", "bottom line"})
    if (scene2d::CCSprite* sprite = placed[line]) sprite->setScaleX(0.75f * width / height);
}
