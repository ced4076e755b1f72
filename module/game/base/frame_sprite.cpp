/*
 * Makes a sprite of the named frame, or an initialised, autoreleased empty sprite when creation
 * returns null.
 */
#include "module/game/base/frame_sprite.h"

#include "module/framework/sprites/cc_sprite.h"

scene2d::CCSprite* frameSpriteOrEmpty(const std::string& frameName) {
  if (scene2d::CCSprite* sprite = scene2d::CCSprite::createWithFrameName(frameName.c_str())) return sprite;
  auto* empty = new scene2d::CCSprite;
  empty->init();
  empty->autorelease();
  return empty;
}
