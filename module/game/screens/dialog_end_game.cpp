/*
 * Keeps the owning pause layer and the quit flag; closing gives the owner its dialog state and
 * controls back before the dialog removes itself.
 */
#include "module/game/screens/dialog_end_game.h"

#include "module/game/world/scene/pause_layer.h"

DialogEndGame::DialogEndGame(PauseLayer* owner, bool quit) : owner_(owner), quit_(quit) {}

void DialogEndGame::close() {
  owner_->setDialogOpen(false);
  owner_->setControlsEnabled(true);
  removeFromParentCleanup(true);
}
