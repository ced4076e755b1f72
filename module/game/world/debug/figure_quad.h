// A rectangle of the world (a platform's or a trigger's bounds, y
// downwards): outlined, or filled by a stretched sprite that follows it.
#pragma once

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_rect.h"
#include "module/game/world/debug/figure.h"

namespace scene2d {
class CCSprite;
}

class Figure_quad : public Figure {
 public:
  // The fill sprite of "v_back.png" (none without the image), black and
  // opaque, anchored at its top-left corner.
  Figure_quad();
  // Takes the sprite from its parent and frees an owned rectangle.
  ~Figure_quad() override;

  // The outline when not filled or given an outline colour; then the
  // sprite moves to where the rectangle is now.
  void draw() override;
  // Clearing it also takes the sprite away for good.
  void setFilled(bool filled) override;

  // Follows the rectangle, not owned, from now on.
  void setRect(const scene2d::CCRect* rect);
  // A rectangle of the quad's own.
  void setRectValues(float x, float y, float width, float height);
  // The sprite's tint and opacity, each 0..1 made a byte by rounding.
  void setColor(float r, float g, float b, float a);
  void setOutlineColor(float r, float g, float b, float a);

  const scene2d::CCRect* rect() const { return rect_; }
  scene2d::CCSprite* sprite() const { return sprite_; }
  const scene2d::ccColor4F& outlineColor() const { return outlineColor_; }

 private:
  friend struct FigureQuadTestAccess;
  void placeSprite();
  void dropSprite();

  // Retained while the quad has it.
  scene2d::CCSprite* sprite_ = nullptr;
  scene2d::ccColor3B fillColor_ = {255, 255, 255};
  // Opaque white until set, so an outline without a colour still shows.
  scene2d::ccColor4F outlineColor_ = {1.0f, 1.0f, 1.0f, 1.0f};
  const scene2d::CCRect* rect_ = nullptr;
  float windowHeight_;
  bool hasOutlineColor_ = false;
  bool ownsRect_ = false;
};
