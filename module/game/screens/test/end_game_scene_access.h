// What tests read of EndGameScene beyond its public face.
#pragma once

#include "module/game/screens/menus/end_game_scene.h"

// Lets tests read the end-of-run screen's private state: the run result, the star and coin counts,
// the paid flag, the track, and the layers, labels, stars and menu items it built. result returns
// a const reference into the screen, so it is valid only while the screen lives. star indexes
// stars_ with no range check, so the index must lie within that array. The screen is taken by
// const reference, so reading never changes it, yet the returned node pointers are non-const and
// let a test alter those nodes.
struct EndGameSceneTestAccess {
  static const RunResult& result(const EndGameScene& self) { return self.result_; }
  static int32_t newStars(const EndGameScene& self) { return self.newStars_; }
  static int32_t rewardCoins(const EndGameScene& self) { return self.rewardCoins_; }
  static bool isRewardPaid(const EndGameScene& self) { return self.rewardPaid_; }
  static const TrackData* track(const EndGameScene& self) { return self.track_; }
  static scene2d::CCLayer* frontLayer(const EndGameScene& self) { return self.frontLayer_; }
  static scene2d::CCLayer* backLayer(const EndGameScene& self) { return self.backLayer_; }
  static scene2d::CCLabelTTF* titleLabel(const EndGameScene& self) { return self.titleLabel_; }
  static scene2d::CCLabelTTF* timeValue(const EndGameScene& self) { return self.timeValue_; }
  static scene2d::CCLabelTTF* scoreValue(const EndGameScene& self) { return self.scoreValue_; }
  static scene2d::CCLabelTTF* bonusesValue(const EndGameScene& self) { return self.bonusesValue_; }
  static scene2d::CCLabelTTF* tricksValue(const EndGameScene& self) { return self.tricksValue_; }
  static scene2d::CCLabelTTF* bestTime(const EndGameScene& self) { return self.bestTime_; }
  static scene2d::CCLabelTTF* bestScore(const EndGameScene& self) { return self.bestScore_; }
  static scene2d::CCSprite* star(const EndGameScene& self, int32_t index) { return self.stars_[index]; }
  static scene2d::CCMenuItem* restartItem(const EndGameScene& self) { return self.restartItem_; }
  static scene2d::CCMenuItem* backItem(const EndGameScene& self) { return self.backItem_; }
  static scene2d::CCMenuItem* continueItem(const EndGameScene& self) { return self.continueItem_; }
};
