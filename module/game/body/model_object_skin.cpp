// The body object's skin: a cap at each end of every capsule and a bar
// between them, as sprites of two batches, laid along the capsules every
// frame.
#include "module/framework/director/cc_director.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/body/capsule_placement.h"
#include "module/game/body/draw_triangle_layer.h"
#include "module/game/body/model.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"

using scene2d::CCPoint;
using scene2d::CCSprite;
using scene2d::CCSpriteBatchNode;

namespace {

// Indexes the three sprites each capsule has in skin_.
enum SkinSprite { kStartCap, kBar, kEndCap };

constexpr const char* kCapImage = "circle.png";
constexpr const char* kBarImage = "rect.png";
constexpr int32_t kBatchZ = 2;
constexpr int32_t kBatchTag = 200;
constexpr int32_t kSpriteZ = 1;
constexpr int32_t kSpriteTag = 0;

// Places the capsule from its ends' current positions and its two fractions, passing the window
// height and the bar's previous rotation through.
CapsulePlacement place(const ModelEdge& capsule, float windowHeight, float previousRotation) {
  return placeCapsule(capsule.firstNode()->position(), capsule.secondNode()->position(), capsule.startFraction(),
                      capsule.endFraction(), windowHeight, previousRotation);
}

}  // namespace

void ModelObject::setupSkin(scene2d::CCNode* parent) {
  // The parent is joined before the images are checked, so even an unskinned body is in the scene.
  if (parent) parent->addChildZ(this, 200);
  scene2d::CCTextureCache* textures = scene2d::CCTextureCache::shared();
  scene2d::CCTexture2D* capTexture = textures->addImage(kCapImage);
  scene2d::CCTexture2D* barTexture = textures->addImage(kBarImage);
  const auto count = uint32_t(capsules_.size());
  // Both textures must load. The bar batch is created only after the cap batch, and a failure of
  // either leaves both null.
  circleBatch_ = capTexture && barTexture ? CCSpriteBatchNode::create(kCapImage, count) : nullptr;
  rectangleBatch_ = circleBatch_ ? CCSpriteBatchNode::create(kBarImage, count / 2) : nullptr;
  if (!circleBatch_ || !rectangleBatch_) {
    scene2d::ccLog("body: the skin images %s and %s cannot be used; the body has no skin", kCapImage, kBarImage);
    circleBatch_ = rectangleBatch_ = nullptr;
    // Even with no batches, showSkin sets the triangle layer's visibility from the owner.
    showSkin(skinShown());
    return;
  }
  if (capsules_.size() > kMaxSkinCapsules)
    scene2d::ccLog("body: %u capsules; those past %u have no skin", count, unsigned(kMaxSkinCapsules));

  const float height = scene2d::CCDirector::shared()->getWinSize().height;
  // Only the first kMaxSkinCapsules capsules get sprites. updateSkin stops at the same bound, so
  // the skin_ entries past it are never read.
  for (size_t i = 0; i < capsules_.size() && i < kMaxSkinCapsules; ++i) {
    const ModelEdge& capsule = *capsules_[i];
    // The initial placement uses rotation 0, since no bar exists yet.
    const CapsulePlacement placed = place(capsule, height, 0.0f);
    const float scale = capScale(capsule.width());
    for (const auto& [which, at] : {std::pair{kStartCap, placed.start}, std::pair{kEndCap, placed.end}}) {
      CCSprite* cap = CCSprite::createWithTexture(capTexture);
      cap->setPosition(at);
      cap->setColor(colour_);
      cap->setAnchorPoint(CCPoint(0.5f, 0.5f));
      cap->setScale(scale);
      circleBatch_->addChildZTag(cap, kSpriteZ, kSpriteTag);
      skin_[i][which] = cap;
    }
    CCSprite* bar = CCSprite::createWithTexture(barTexture);
    bar->setScaleX(barScaleX(placed.length));
    bar->setColor(colour_);
    bar->setPosition(placed.start);
    bar->setRotation(placed.rotation);
    bar->setScaleY(barScaleY(scale));
    // The bar is anchored at its left middle and placed at the start point, so scaling X by the
    // length and rotating it stretches it out from the start.
    bar->setAnchorPoint(CCPoint(0.0f, 0.5f));
    rectangleBatch_->addChildZTag(bar, kSpriteZ, kSpriteTag);
    skin_[i][kBar] = bar;
  }
  addChildZTag(circleBatch_, kBatchZ, kBatchTag);
  addChildZTag(rectangleBatch_, kBatchZ, kBatchTag);
  // A skin built while its owner hides it starts hidden; a body with no owner counts as shown.
  if (!skinShown()) showSkin(false);
}

void ModelObject::updateSkin() {
  const bool shown = skinShown();
  showSkin(shown);
  // A hidden skin, or one without batches, is not laid out. With batches, every capsule below the
  // bound has all three sprites.
  if (!shown || !circleBatch_) return;
  const float height = scene2d::CCDirector::shared()->getWinSize().height;
  for (size_t i = 0; i < capsules_.size() && i < kMaxSkinCapsules; ++i) {
    std::array<CCSprite*, 3>& sprites = skin_[i];
    // The bar's current rotation is passed in as the previous rotation.
    const CapsulePlacement placed = place(*capsules_[i], height, sprites[kBar]->getRotation());
    sprites[kStartCap]->setPosition(placed.start);
    sprites[kEndCap]->setPosition(placed.end);
    sprites[kBar]->setScaleX(barScaleX(placed.length));
    sprites[kBar]->setPosition(placed.start);
    sprites[kBar]->setRotation(placed.rotation);
  }
}

// Reports the cap batch's visibility, which showSkin keeps in step with the bar batch and the
// triangle layer; without batches it reports the layer's own flag.
bool ModelObject::isVisible() const { return circleBatch_ ? circleBatch_->isVisible() : CCLayer::isVisible(); }

bool ModelObject::skinShown() const { return !owner_ || owner_->isSkinShown(); }

void ModelObject::showSkin(bool shown) {
  if (circleBatch_) circleBatch_->setVisible(shown);
  if (rectangleBatch_) rectangleBatch_->setVisible(shown);
  triangleLayer_->setVisible(shown);
}
