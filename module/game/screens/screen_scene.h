// The scene a screen's createScene hands the director, the fade from one
// screen to the next, and the window's shape that some layouts follow.
#pragma once

#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_fade.h"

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

// Whether the window is exactly 1136 x 640.
inline bool isScreen1136x640() {
  const scene2d::CCSize& win = scene2d::CCDirector::shared()->getWinSize();
  return win.width == 1136 && win.height == 640;
}

// The fade, in seconds, between one screen and the next.
inline constexpr float kScreenFade = 0.5f;

// The director fades over `seconds` from the running screen to `scene`;
// nothing without a scene.
inline void replaceWithFade(float seconds, scene2d::CCScene* scene) {
  if (scene) scene2d::CCDirector::shared()->replaceScene(scene2d::CCTransitionFade::create(seconds, scene));
}
