// What tests read of TrackScene beyond its public face.
#pragma once

#include "module/game/screens/menus/track_scene.h"

// Each static hands back the scene's stored pointer unchanged, with no search of the node tree, so
// it reflects the scene at the moment of the call.
struct TrackSceneTestAccess {
  static LocationScroller* locationScroller(const TrackScene& self) { return self.scroller_; }
  static InfoPlate* infoPlate(const TrackScene& self) { return self.infoPlate_; }
  static scene2d::CCMenuItem* backItem(const TrackScene& self) { return self.backItem_; }
  static scene2d::CCMenuItem* playItem(const TrackScene& self) { return self.playItem_; }
  static scene2d::CCLayer* contentLayer(const TrackScene& self) { return self.content_; }
};
