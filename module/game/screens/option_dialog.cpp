/*
 * Hands out an empty scene for the options screen, counting every request.
 */
#include "module/game/screens/option_dialog.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* OptionDialog::createScene() {
  ++created();
  return scene2d::CCScene::create();
}

int& OptionDialog::created() {
  static int count = 0;
  return count;
}
