// A bonus item of the track: a looping frame animation that a human body
// (never a bot) takes by bringing its centre of mass within reach. On
// pickup it plays a sound and its "off" animation, lets its "+N" score fly
// up, and hands itself to the body, which counts it for the run.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/game/base/point3f.h"
#include "module/game/world/runners/runner.h"

namespace scene2d {
class CCSprite;
}

class ModelHuman;

class ItemRunner : public Runner {
 public:
  // At (X, Y); Type and Score from the element; kind 4; the sheet
  // "bonus_v4"; no sprite until buildSprite.
  explicit ItemRunner(const pugi::xml_node& element);
  // Slot 1: the sprites' actions stop and the sprites are let go.
  ~ItemRunner() override;

  // Slot 0: nothing without a sprite (the item is never placed, so never
  // taken); else the runner moves and the sprite, the touch centre and the
  // digits follow.
  void moveBy(const Point3D& delta) override;
  // Slot 5 (show): back on show and takeable, the digits hidden.
  void restart() override;
  // Slot 6: the looping sprite of the sheet at 100 x 100 and the hidden
  // "+N" digits.
  virtual void buildSprite();
  // Slot 7, each frame per body of its layer: a human body's COM strictly
  // within the touch radius takes the item.
  virtual void touchTest(ModelHuman* body);
  // Slot 8: the sound, then the item to the body.
  virtual void pickup(ModelHuman* body);
  // The digits rise 200 in a second; the sprite plays its "off" sheet
  // once, then hides.
  void playPickup();

  int32_t type() const { return type_; }
  float touchRadius() const { return touchRadius_; }
  scene2d::CCSprite* sprite() const { return sprite_; }
  float width() const { return width_; }
  float height() const { return height_; }
  float score() const { return score_; }
  const std::string& sheetName() const { return sheetName_; }
  const std::vector<scene2d::CCSprite*>& digitSprites() const { return digitSprites_; }

 protected:
  static constexpr char kPickupSound[] = "bonus_pickup.wav";

  // The sprite's looping animation, replacing its other actions.
  void runLoop();
  void placeDigits();

  int32_t type_;
  float touchRadius_ = 80.0f;
  scene2d::CCSprite* sprite_ = nullptr;
  float width_ = 100.0f;
  float height_ = 100.0f;
  std::optional<Point3F> touchCentre_;
  bool taken_ = false;
  float score_;
  std::string sheetName_ = "bonus_v4";
  std::vector<scene2d::CCSprite*> digitSprites_;
  std::vector<float> digitOffsets_;

 private:
  friend struct ItemRunnerTestAccess;
  void buildDigits();
};
