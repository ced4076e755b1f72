// What tests read of InfoPlate beyond its public face.
#pragma once

#include "module/game/screens/widgets/info_plate.h"

struct InfoPlateTestAccess {
  // The coins the counters last ran to; -1 before any plate.
  static int32_t lastShownCoins() { return InfoPlate::lastShownCoins_; }
  // Back to the start of the process.
  static void resetLastShownCoins() { InfoPlate::lastShownCoins_ = -1; }
  static scene2d::CCLabelBMFont* coinsLabel(const InfoPlate& self) { return self.coins_; }
  static scene2d::CCLabelTTF* ratingLabel(const InfoPlate& self) { return self.rating_; }
  static scene2d::CCSprite* starIcon(const InfoPlate& self) { return self.star_; }
  static scene2d::CCSprite* moneyIcon(const InfoPlate& self) { return self.money_; }
  static scene2d::CCNode* contentLayer(const InfoPlate& self) { return self.content_; }
  static int32_t shown(const InfoPlate& self) { return self.shown_; }
  static int32_t step(const InfoPlate& self) { return self.step_; }
  static float interval(const InfoPlate& self) { return self.interval_; }
  static scene2d::CCPoint origin(const InfoPlate& self) { return scene2d::CCPoint(self.originX_, self.originY_); }
};
