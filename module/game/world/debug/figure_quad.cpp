/*
 * A quad keeps a rectangle it either owns or only points to. Each draw flips the rectangle's y
 * against the window height read at construction. The outline is drawn unless the quad is filled
 * with no outline colour set, and the fill sprite is then moved to the rectangle's current
 * top-left corner. Unfilling drops the sprite from its parent for good.
 */
#include "module/game/world/debug/figure_quad.h"

#include <cmath>

#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_draw_primitives.h"
#include "module/framework/sprites/cc_sprite.h"

using namespace scene2d;

namespace {

// Rounds to the nearest byte: 0.5 gives 127.5 and then 128.
uint8_t toByte(float v) { return uint8_t(std::lround(v * 255.0f)); }

}  // namespace

Figure_quad::Figure_quad()
    : Figure(kFigureQuad), sprite_(CCSprite::create("v_back.png")),
      windowHeight_(CCDirector::shared()->getWinSize().height) {
  // Without the picture the quad has no sprite, and every sprite step below is skipped.
  if (!sprite_) return;
  // This retain is balanced by the release in dropSprite.
  sprite_->retain();
  sprite_->setAnchorPoint(CCPoint(0.0f, 1.0f));
  sprite_->setColor(ccColor3B{0, 0, 0});
  sprite_->setOpacity(255);
}

Figure_quad::~Figure_quad() {
  dropSprite();
  // A rectangle that is only followed belongs to its owner and is left alone.
  if (ownsRect_) delete rect_;
}

void Figure_quad::dropSprite() {
  if (!sprite_) return;
  // The sprite is taken out of the overlay before it is released, so no parent keeps a child the
  // quad has let go.
  sprite_->removeFromParentCleanup(true);
  sprite_->release();
  sprite_ = nullptr;
}

void Figure_quad::draw() {
  if (!rect_) return;
  // With a window height of 64 and a rectangle (10, 20, 30, 5): top is 44, right is 40, bottom is
  // 39.
  const float x = rect_->origin.x, top = windowHeight_ - rect_->origin.y;
  const float right = x + rect_->size.width, bottom = top - rect_->size.height;
  if (!filled || hasOutlineColor_) {
    ccSetDrawColor(outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a);
    const CCPoint outline[4] = {{x, top}, {right, top}, {right, bottom}, {x, bottom}};
    ccDrawPolygon(outline, 4, true);
  }
  // This keeps the sprite on a followed rectangle that has moved since setRect.
  if (sprite_) sprite_->setPosition(CCPoint(x, top));
}

void Figure_quad::setFilled(bool isFilled) {
  Figure::setFilled(isFilled);
  // Setting filled back to true later does not bring the sprite back.
  if (!isFilled) dropSprite();
}

void Figure_quad::setRect(const CCRect* rect) {
  // Frees only a rectangle made by setRectValues, before switching to the followed one.
  if (ownsRect_) delete rect_;
  ownsRect_ = false;
  rect_ = rect;
  placeSprite();
}

void Figure_quad::setRectValues(float x, float y, float width, float height) {
  if (ownsRect_) delete rect_;
  rect_ = new CCRect(x, y, width, height);
  ownsRect_ = true;
  placeSprite();
}

void Figure_quad::placeSprite() {
  if (!sprite_ || !rect_) return;
  // The same y flip as in draw. The scale is the rectangle's size, which covers it exactly when
  // the picture is one point square.
  sprite_->setPosition(CCPoint(rect_->origin.x, windowHeight_ - rect_->origin.y));
  sprite_->setScaleX(rect_->size.width);
  sprite_->setScaleY(rect_->size.height);
}

void Figure_quad::setColor(float r, float g, float b, float a) {
  // The bytes are stored even without a sprite. The alpha is applied only as the sprite's opacity.
  fillColor_ = {toByte(r), toByte(g), toByte(b)};
  if (!sprite_) return;
  sprite_->setColor(fillColor_);
  sprite_->setOpacity(toByte(a));
}

void Figure_quad::setOutlineColor(float r, float g, float b, float a) {
  outlineColor_ = {r, g, b, a};
  hasOutlineColor_ = true;
}
