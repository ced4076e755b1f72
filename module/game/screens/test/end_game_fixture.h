// The end-of-run screen's fixture: the run-end kit, a recording Steam
// extension, a window, and the screen shown for a finished run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "module/engine/test/fake_host_steam.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/run_end_kit.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/arbiter/main_game.h"

class EndGameScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeRunEndKit();
    qkfake::registerSteamExtension();
    window(windowWidth(), windowHeight());
    // The run's location, as the track selection that started it has set it.
    SelectionMemory::instance()->currentLocation = 0;
    ASSERT_NE(UserRecord::current(), nullptr);
  }
  void TearDown() override {
    SelectionMemory::destroyAll();
    MainGame::instance()->reset();
    ScreenTest::TearDown();
  }

  virtual int32_t windowWidth() const { return 1024; }
  virtual int32_t windowHeight() const { return 768; }

  // The screen of a run on the track, as the run's end shows it.
  EndGameScene* show(const std::string& track, RunResult result) {
    GameSettings::instance()->setTrackName(track);
    scene2d::CCScene* scene = EndGameScene::createScene(result);
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    frame();
    return screen<EndGameScene>();
  }
  static UserRecord& user() { return *UserRecord::current(); }
};
