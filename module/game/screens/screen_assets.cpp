#include "module/game/screens/screen_assets.h"

#include "module/framework/nodes/cc_node.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"

MissingPictureTrace& MissingPictureTrace::shared() {
  // Created on first use and never freed, so report stays usable however late it is called.
  static auto* trace = new MissingPictureTrace;
  return *trace;
}

void MissingPictureTrace::report(const std::string& name) {
  // insert gives false for a name already in the set, so each name is logged at most once.
  if (traced_.insert(name).second) scene2d::ccLog("missing picture: %s", name.c_str());
}

namespace {

template <class Node>
Node* reported(Node* node, const std::string& name) {
  // The name traced is the one passed, so a failed label reports the font path, not its text.
  if (!node) MissingPictureTrace::shared().report(name);
  return node;
}

}  // namespace

scene2d::CCSprite* screenSprite(const std::string& path) {
  return reported(scene2d::CCSprite::create(path.c_str()), path);
}

scene2d::CCSprite* screenFrameSprite(const std::string& frame) {
  // The cache is checked first, so a missing frame is reported by name without asking CCSprite to
  // create it.
  if (!scene2d::CCSpriteFrameCache::shared()->frameByName(frame.c_str())) return reported<scene2d::CCSprite>(nullptr, frame);
  return reported(scene2d::CCSprite::createWithFrameName(frame.c_str()), frame);
}

scene2d::CCLabelTTF* screenLabel(const std::string& text, float size) {
  return reported(scene2d::CCLabelTTF::create(text.c_str(), kScreenFont, size), kScreenFont);
}

scene2d::CCSprite* emptySprite() {
  auto* sprite = new scene2d::CCSprite;
  sprite->init();
  sprite->autorelease();
  return sprite;
}

scene2d::CCSprite* batchFrameSprite(const std::string& frame, scene2d::CCNode* batch, scene2d::CCNode* elsewhere,
                                    int z) {
  if (scene2d::CCSprite* sprite = screenFrameSprite(frame)) {
    // Only a real frame sprite goes into the batch; the empty fallback goes to `elsewhere`.
    batch->addChildZ(sprite, z);
    return sprite;
  }
  scene2d::CCSprite* empty = emptySprite();
  elsewhere->addChildZ(empty, z);
  return empty;
}

scene2d::CCSprite* orEmpty(scene2d::CCSprite* sprite) { return sprite ? sprite : emptySprite(); }

void addScreenSheets(const std::vector<std::string>& bases, const std::string& suffix) {
  std::vector<scene2d::ccText> plists;
  for (const std::string& base : bases) plists.emplace_back((base + suffix + ".plist").c_str());
  scene2d::CCSpriteFrameCache::shared()->addFramesWithFiles(plists);
}

scene2d::CCNode* batchOf(const std::string& image) {
  if (scene2d::CCSpriteBatchNode* batch = scene2d::CCSpriteBatchNode::create(image.c_str(), 29)) return batch;
  return scene2d::CCNode::create();
}

void addIfAny(scene2d::CCNode* parent, scene2d::CCNode* child, int z) {
  if (parent && child) parent->addChildZ(child, z);
}

void keepLooseImages(scene2d::CCNode* item, std::span<scene2d::CCNode* const> images) {
  scene2d::CCNode* keeper = nullptr;
  for (scene2d::CCNode* image : images) {
    // Null images and those already in a parent are skipped; the keeper is made only for the first
    // loose image, so nothing is added when all are placed.
    if (!image || image->getParent()) continue;
    if (!keeper) {
      keeper = scene2d::CCNode::create();
      keeper->setVisible(false);
      item->addChild(keeper);
    }
    keeper->addChild(image);
  }
}

void show(scene2d::CCNode* node, bool visible) {
  if (node) node->setVisible(visible);
}

void hide(scene2d::CCNode* node) { show(node, false); }

void setColor(scene2d::CCLabelTTF* label, scene2d::ccColor3B colour) {
  if (label) label->setColor(colour);
}

// A missing node measures 0 wide.
float widthOf(scene2d::CCNode* node) { return node ? node->getContentSize().width : 0.0f; }
