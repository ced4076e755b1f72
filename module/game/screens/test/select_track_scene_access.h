// What tests read of Select_trackScene beyond its public face.
#pragma once

#include "module/game/screens/menus/select_track_scene.h"

// Each static returns one member of the scene exactly as it stands at the call. The scrollers,
// items and layer come back as the scene's own pointers. The two flags come back as copies, so a
// test reads them again after each step it makes.
struct Select_trackSceneTestAccess {
  static HorizontalScroller* storyScroller(const Select_trackScene& self) { return self.storyScroller_; }
  static HorizontalScroller* bonusScroller(const Select_trackScene& self) { return self.bonusScroller_; }
  static bool storyShown(const Select_trackScene& self) { return self.storyShown_; }
  static bool bonusShown(const Select_trackScene& self) { return self.bonusShown_; }
  static scene2d::CCMenuItem* playItem(const Select_trackScene& self) { return self.playItem_; }
  static scene2d::CCMenuItem* backItem(const Select_trackScene& self) { return self.backItem_; }
  static scene2d::CCMenuItemSprite* storyTab(const Select_trackScene& self) { return self.storyTab_; }
  static scene2d::CCMenuItemSprite* bonusTab(const Select_trackScene& self) { return self.bonusTab_; }
  static scene2d::CCLayer* tabLayer(const Select_trackScene& self) { return self.tabLayer_; }
};
