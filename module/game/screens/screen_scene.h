// The scene a screen's createScene hands the director.
#pragma once

#include "module/framework/nodes/cc_scene.h"

// A new scene holding `screen` once its init succeeds; a screen whose init
// fails is freed and the scene stays empty.
template <class Screen>
scene2d::CCScene* sceneHolding(Screen* screen) {
  scene2d::CCScene* scene = scene2d::CCScene::create();
  if (screen->init()) {
    screen->autorelease();
    scene->addChild(screen);
  } else {
    delete screen;
  }
  return scene;
}
