// What tests read of Scene beyond its public face.
#pragma once

#include <memory>
#include <utility>

#include "module/game/screens/gameplay/scene.h"
#include "module/game/world/track/track_world.h"

struct SceneTestAccess {
  // The scene runs that world without building its screen: for tests of
  // the parts that reach the scene. The scene deletes the world's bodies
  // with it.
  static void runWorld(Scene& self, std::unique_ptr<TrackWorld> world) { self.world_ = std::move(world); }
  static bool isRestarting(const Scene& self) { return self.restarting_; }
  static bool hasInteracted(const Scene& self) { return self.interacted_; }
  static int32_t overlayOpacity(const Scene& self) { return self.overlayOpacity_; }
  static BotMarker* botMarker(const Scene& self) { return self.botMarker_.get(); }
  static HelpHint* helpHint(const Scene& self) { return self.helpHint_.get(); }
  static scene2d::CCLayer* hudLayer(const Scene& self) { return self.hudLayer_; }
  static scene2d::CCLayer* topLayer(const Scene& self) { return self.topLayer_; }
  static SceneGadjets* gadgetLayer(const Scene& self) { return self.gadgetLayer_; }
  static scene2d::CCLayerColor* fadeOverlay(const Scene& self) { return self.fadeOverlay_; }
  static scene2d::CCMenu* debugMenu(const Scene& self) { return self.debugMenu_; }
  static scene2d::CCLabelTTF* messageLabel(const Scene& self) { return self.messageLabel_; }
  static scene2d::MenuItemSpriteAnimated* pauseButtonItem(const Scene& self) { return self.pauseButton_; }
  static scene2d::MenuItemSpriteAnimated* restartButtonItem(const Scene& self) { return self.restartButton_; }
  static layerToPoint* pointOverlay(const Scene& self) { return self.pointOverlay_; }
};
