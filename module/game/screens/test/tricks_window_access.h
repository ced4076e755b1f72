// What tests read of TricksWindow beyond its public face.
#pragma once

#include "module/game/screens/menus/tricks_window.h"

// The three vectors come back by const reference into the window and follow its later changes. The
// flags and the int32_t values are copies taken at the call, and the pointers are the window's
// own.
struct TricksWindowTestAccess {
  static ModalDialogCallback* hostLayer(const TricksWindow& self) { return self.hostLayer_; }
  static HorizontalScroller* trickScroller(const TricksWindow& self) { return self.trickScroller_; }
  static GadjetSlots* gadgetPanel(const TricksWindow& self) { return self.gadgetPanel_; }
  static scene2d::CCMenu* buttonMenu(const TricksWindow& self) { return self.buttonMenu_; }
  static scene2d::CCLayer* textLayer(const TricksWindow& self) { return self.textLayer_; }
  static scene2d::CCLayer* plateLayer(const TricksWindow& self) { return self.plateLayer_; }
  static const std::vector<TrickPlate>& plates(const TricksWindow& self) { return self.plates_; }
  static const std::vector<scene2d::CCSprite*>& plateSprites(const TricksWindow& self) { return self.plateSprites_; }
  static const std::vector<std::string>& trickNames(const TricksWindow& self) { return self.trickNames_; }
  static Scene* pausedRun(const TricksWindow& self) { return self.pausedRun_; }
  static bool isEmbedded(const TricksWindow& self) { return self.embedded_; }
  static bool isFromSelection(const TricksWindow& self) { return self.fromSelection_; }
  // touchedPlate and hasMoved read the window's touch state directly, so a test can check it
  // between touch events.
  static int32_t touchedPlate(const TricksWindow& self) { return self.touchedPlate_; }
  static bool hasMoved(const TricksWindow& self) { return self.moved_; }
};
