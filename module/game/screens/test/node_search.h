// Finding what a screen built: labels by text, nodes of a class, sprites
// by the image or frame they show.
#pragma once

#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace screenkit {

template <class Node>
void collect(scene2d::CCNode* root, std::vector<Node*>& found) {
  if (!root) return;
  if (auto* node = dynamic_cast<Node*>(root)) found.push_back(node);
  if (scene2d::CCArray* children = root->getChildren())
    for (scene2d::CCObject* child : *children) collect(dynamic_cast<scene2d::CCNode*>(child), found);
}

template <class Node>
std::vector<Node*> all(scene2d::CCNode* root) {
  std::vector<Node*> found;
  collect(root, found);
  return found;
}

// The visible TrueType labels' texts, in tree order.
inline std::vector<std::string> visibleTexts(scene2d::CCNode* root) {
  std::vector<std::string> texts;
  for (scene2d::CCLabelTTF* label : all<scene2d::CCLabelTTF>(root))
    if (label->isVisible()) texts.push_back(label->getString());
  return texts;
}

// The first label showing the text, or null.
inline scene2d::CCLabelTTF* labelWith(scene2d::CCNode* root, const std::string& text) {
  for (scene2d::CCLabelTTF* label : all<scene2d::CCLabelTTF>(root))
    if (label->getString() == text) return label;
  return nullptr;
}

// The sprites showing the image file, in tree order.
inline std::vector<scene2d::CCSprite*> spritesOf(scene2d::CCNode* root, const std::string& image) {
  std::vector<scene2d::CCSprite*> found;
  if (scene2d::CCTexture2D* texture = scene2d::CCTextureCache::shared()->textureForKey(image.c_str()))
    for (scene2d::CCSprite* sprite : all<scene2d::CCSprite>(root))
      if (sprite->getTexture() == texture) found.push_back(sprite);
  return found;
}

// The first sprite showing the cached frame, or null.
inline scene2d::CCSprite* spriteOfFrame(scene2d::CCNode* root, const std::string& frame) {
  scene2d::CCSpriteFrame* shown = scene2d::CCSpriteFrameCache::shared()->frameByName(frame.c_str());
  if (!shown) return nullptr;
  for (scene2d::CCSprite* sprite : all<scene2d::CCSprite>(root))
    if (sprite->isFrameDisplayed(shown)) return sprite;
  return nullptr;
}

}  // namespace screenkit
