// The game's own start on the sample world, in process: the generated
// files in the fake host (the downloadable pack's among them, loose), the
// window extensions answering a window of the test's size, never full
// screen, Mesa with the GL state shadowed as the game runs it (so every
// frame is planned), and the application launched as the game's main
// launches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "module/engine/ext/ext_stubs.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/test/director_fixture.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/game/app/app_delegate.h"
#include "module/game/bench/sample_world_files.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/test/game_fixture.h"
#include "module/game/world/elements/level_object.h"

namespace sample_start {

// The main window's size the window extensions answer.
inline int32_t g_windowWidth = 1024, g_windowHeight = 768;

inline int32_t windowRegister(int32_t, qvoCallback, void*) { return 0; }
inline int32_t windowModes(qvoDisplayMode*, int32_t* count) {
  *count = 0;
  return 0;
}
inline int32_t windowAnswer() { return 0; }
inline int32_t windowSize(int32_t, int32_t) { return 0; }
inline int32_t winWidth() { return g_windowWidth; }
inline int32_t winHeight() { return g_windowHeight; }
inline int32_t winStore(int32_t, int32_t, int32_t) { return 0; }
inline int32_t winFlag(int32_t) { return 0; }

template <typename F>
void* fn(F f) {
  return reinterpret_cast<void*>(f);
}

class SampleStartTest : public DirectorTest {
 protected:
  // The sample world's files and the window extensions; Mesa on a window
  // of that size.
  void startOn(int32_t width, int32_t height) {
    g_windowWidth = width;
    g_windowHeight = height;
    putSampleWorld(host());
    host().registerExtension("qvoWindow", {nullptr, nullptr, fn(windowRegister), nullptr, nullptr, nullptr,
                                           fn(windowModes), nullptr, fn(windowAnswer), fn(windowSize), nullptr,
                                           nullptr, nullptr, nullptr});
    host().registerExtension("qvoWinAPI", {fn(windowAnswer), fn(windowAnswer), fn(windowAnswer), fn(windowAnswer),
                                           fn(winStore), fn(winWidth), fn(winHeight), fn(winWidth), fn(winHeight),
                                           fn(winWidth), fn(winHeight), fn(windowAnswer), fn(winFlag)});
    host().setSetting("MySettings", "isFullscreen", "0");
    QkExtResetAll();
    shadowGLState = true;  // as the game runs
    ASSERT_TRUE(startMesa(width, height, 0));
    host().utcMs = 0;
  }

  void TearDown() override {
    endScenesAndPurgeCaches();
    delete app_;
    MovesLibrary::setShared(nullptr);
    GameCatalogue::destroy();
    destroyAllLevelObjects();
    resetGameState();
    DirectorTest::TearDown();
  }

  // The application's launch, as the game's main calls it.
  void launch() {
    app_ = new AppDelegate;
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    director = scene2d::CCDirector::shared();
  }

  // What the running scene shows: "preloader", "loading", "run", "main
  // menu", "transition" or "other" (another screen).
  std::string shown() const {
    scene2d::CCScene* scene = director->getRunningScene();
    if (!scene) return "";
    if (dynamic_cast<scene2d::CCTransitionScene*>(scene)) return "transition";
    if (dynamic_cast<Preloader*>(scene->getChildByTag(101))) return "preloader";
    if (dynamic_cast<TrackLoader*>(scene->getChildByTag(101))) return "loading";
    if (Scene::running()) return "run";
    scene2d::CCArray* children = scene->getChildren();
    if (children)
      for (scene2d::CCObject* child : *children)
        if (dynamic_cast<MainScene*>(child)) return "main menu";
    return "other";
  }

  void frame() {
    host().utcMs += 1000 / 60;
    director->mainLoop();
  }
  // Frames until the screen shows (at most n).
  bool framesUntil(const std::string& screen, int n) {
    for (int i = 0; i < n; ++i) {
      frame();
      if (shown() == screen) return true;
    }
    return false;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // A press and release of a host key.
  void key(int32_t code) {
    app().key(code, 1);
    app().key(code, 0);
  }

  AppDelegate* app_ = nullptr;
  scene2d::CCDirector* director = nullptr;
};

}  // namespace sample_start
