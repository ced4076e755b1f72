// What tests read of PauseLayer beyond its public face.
#pragma once

#include "module/game/screens/gameplay/pause_layer.h"

struct PauseLayerTestAccess {
  static bool isDialogOpen(const PauseLayer& self) { return self.dialogOpen_; }
  static bool isMusicMuted(const PauseLayer& self) { return self.musicMuted_; }
  static bool isEffectsMuted(const PauseLayer& self) { return self.effectsMuted_; }
  static scene2d::CCLayerColor* dimLayer(const PauseLayer& self) { return self.dimLayer_; }
  static TricksWindow* tricksWindow(const PauseLayer& self) { return self.tricksWindow_; }
  // The Back confirmation while it is open, else null.
  static DialogEndGame* leaveDialog(const PauseLayer& self) { return self.leaveDialog_; }
  static scene2d::CCLayer* contentLayer(const PauseLayer& self) { return self.contentLayer_; }
};
