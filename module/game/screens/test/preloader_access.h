// What tests read of Preloader beyond its public face.
#pragma once

#include "module/game/screens/menus/preloader.h"

// Reads a Preloader's members. The texture list comes back by reference, so it follows later
// changes while the preloader lives; the bar pieces, background and fade layer come back as its
// pointers.
struct PreloaderTestAccess {
  static const std::vector<std::string>& textureList(const Preloader& self) { return self.textures_; }
  static int32_t done(const Preloader& self) { return self.done_; }
  static scene2d::CCSprite* barMiddle(const Preloader& self) { return self.barMiddle_; }
  static scene2d::CCSprite* barRight(const Preloader& self) { return self.barRight_; }
  static scene2d::CCSprite* background(const Preloader& self) { return self.background_; }
  static scene2d::CCLayerColor* fadeLayer(const Preloader& self) { return self.fade_; }
};
