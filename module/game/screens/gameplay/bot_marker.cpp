/*
 * Keeps an icon at the left or right window edge for a pursuing body while it is out of view. The
 * constructor caches both bodies' COM nodes, the world layer's scale and the window size, and adds
 * the retained icon to the scene. Each update then reads the layer node's position and scale to
 * choose the icon's visibility, side and height. Without either COM node, the icon or the layer
 * node, update changes nothing.
 */
#include "module/game/screens/gameplay/bot_marker.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/screens/gameplay/scene.h"

namespace {

constexpr int32_t kMarkerZ = 100;
constexpr float kIconScale = 0.36f;
constexpr float kEdgePerScale = 333.33f;

ModelNode* centreOf(const ModelHuman* body) { return body ? body->findNode("COM") : nullptr; }

}  // namespace

BotMarker::BotMarker(ModelHuman* player, ModelHuman* bot, scene2d::CCNode* layerNode, Scene* scene)
    : bot_(bot),
      player_(player),
      playerCentre_(centreOf(player)),
      botCentre_(centreOf(bot)),
      baseScale_(scene && scene->worldLayer() ? scene->worldLayer()->getScale() : 1.0f),
      windowSize_(scene2d::CCDirector::shared()->getWinSize()),
      layerNode_(layerNode) {
  sprite_ = scene2d::CCSprite::create("boticon.png");
  if (!sprite_) return;  // no picture: nothing to show
  sprite_->retain();
  sprite_->setScale(windowSize_.width * (1.0f / 1024.0f) * kIconScale);
  sprite_->setAnchorPoint(scene2d::CCPoint(0.0f, 0.5f));
  if (scene) scene->addChildZ(sprite_, kMarkerZ);
}

BotMarker::~BotMarker() {
  remove();
  if (sprite_) sprite_->release();
}

void BotMarker::remove() {
  if (sprite_) sprite_->removeFromParentCleanup(true);
}

void BotMarker::update() {
  if (!botCentre_ || !playerCentre_ || !sprite_ || !layerNode_) return;
  // Margin that narrows the view on each side as the world layer zooms: scale 1 gives 0, and scale
  // 1.3 gives about 100.
  const float m = (baseScale_ - 1.0f) * kEdgePerScale;
  const scene2d::CCPoint& layerAt = layerNode_->getPosition();
  const float sx = layerNode_->getScaleX();
  const float sy = layerNode_->getScaleY();
  const float w = windowSize_.width;
  const float h = windowSize_.height;
  const float bx = float(botCentre_->position().x) * sx;

  // A bot that has finished and left the run shows nothing.
  const bool present = !(bot_->isFinished() && !bot_->isInPlay());
  // With the layer at x -100, scale 1, m 0 and a 1024 window, the icon shows for bx at most 100 or
  // above 1124.
  const bool show = present && (bx <= m - layerAt.x || !bot_->isActive() || bx > w - m - layerAt.x);
  const bool mirrored = playerCentre_->position().x <= botCentre_->position().x;
  if (sprite_->isFlipX() != mirrored) sprite_->setFlipX(mirrored);
  if (sprite_->isVisible() != show) sprite_->setVisible(show);

  sprite_->setAnchorPoint(mirrored ? scene2d::CCPoint(1.0f, 0.5f) : scene2d::CCPoint(0.0f, 0.5f));
  const float x = mirrored ? w : 0.0f;
  const float y = h * 0.5f + h * sy * 0.5f - float(botCentre_->position().y) * sy + layerAt.y;
  // Outside the window's height the icon keeps its last place.
  if (y > 0.0f && y < h) sprite_->setPosition(scene2d::CCPoint(x, y));
}
