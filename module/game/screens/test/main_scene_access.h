// What tests read of MainScene beyond its public face.
#pragma once

#include "module/game/screens/menus/main_scene.h"

struct MainSceneTestAccess {
  static const std::vector<scene2d::CCMenuItem*>& buttons(const MainScene& self) { return self.buttons_; }
  static scene2d::CCMenuItem* selectedButton(const MainScene& self) { return self.selected_; }
  static scene2d::CCNode* contentLayer(const MainScene& self) { return self.content_; }
};
