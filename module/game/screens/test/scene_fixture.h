// The gameplay scene's fixture: the screens' kit with the sample body and
// moves, and a small track ("RUN") of one block with a floor, the spawn
// point "start" and a bonus item, its player and one pursuer born at
// "start".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/framework/images/test/test_images.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/key_combination.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/test/scene_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "tools/bodysample/moves_sample.h"
#include "tools/bodysample/sample_body.h"

using namespace scene2d;

// One block of the play layer with a floor, the spawn point "start" and a
// bonus item; the player and one pursuer are born at "start".
constexpr char kTrack[] = R"(<Root>
  <Sets><S FileName="set.xml"/></Sets><Coins Value="0"/><Music Name="theme" Volume="1"/>
  <Models><P Name="Runner" Type="1" Color="0x000000" BirthSpawn="start"/>
          <B Name="Cop" Color="0xFF0000" BirthSpawn="start"/></Models>
  <Layers><Play Type="3" Factor="1">
    <Block DeltaX="0" DeltaY="0" BoxX="0" BoxY="-1000" BoxWidth="3000" BoxHeight="2000"/>
  </Play></Layers></Root>)";
constexpr char kSet[] = R"(<Root><Buildings><Block Width="3000"><Yard/></Block></Buildings>
  <Sets><L FileName="lib.xml"/></Sets></Root>)";
constexpr char kLibrary[] = R"(<Root><Objects><Yard><Elements>
  <Platform X="0" Y="0" Width="3000" Height="20"/>
  <Spawn Name="start" X="200" Y="-100" Animation="Run|0|0"/>
  <Item X="2500" Y="-2000" Score="3"/>
  </Elements></Yard></Objects></Root>)";

class SceneTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const bodysample::SampleFile& file : bodysample::movesSampleFiles())
      host().files[file.name].bytes.assign(file.bytes.begin(), file.bytes.end());
    library = MovesLibrary::load();
    host().files["0.xml"].bytes = bodysample::sampleBodyXml();
    host().files["1.xml"].bytes = "<Scene/>";
    host().files["RUN.xml"].bytes = kTrack;
    host().files["set.xml"].bytes = kSet;
    host().files["lib.xml"].bytes = kLibrary;
    picture("v_back.png");
    MainGame::instance()->reset();
    MainGame::instance()->setApplicationPaused(false);
    MainGame::instance()->setInputActive(false);
    TriggerRunnerHelp::helpShown = false;
    TriggerRunnerHelp::currentHelp = nullptr;
  }
  void TearDown() override {
    // The scene and its bodies go before the moves they play.
    if (CCDirector* d = CCDirector::sharedIfAny()) {
      d->end();
      d->mainLoop();
    }
    MovesLibrary::free(library);
    MainGame::instance()->setScene(nullptr);
    MainGame::instance()->setApplicationPaused(false);
    ScreenTest::TearDown();
  }

  void picture(const std::string& path) {
    test_images::PngSpec spec{4, 4, 6};
    spec.pixels.assign(4 * 4 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files[path].bytes.assign(png.begin(), png.end());
  }

  // The track's run on screen; with `settled`, past its first fade-in.
  Scene* start(const std::string& track = "RUN", bool settled = true) {
    GameSettings::instance()->setTrackName(track);
    if (director->getRunningScene()) {
      // The run before goes first, as the loading screen between runs
      // does: level objects are one registry.
      director->replaceScene(CCScene::create());
      frame();
    }
    CCScene* screen = Scene::create();
    Scene* scene = Scene::running();
    if (director->getRunningScene()) {
      director->replaceScene(screen);
      frame();
    } else {
      run(screen);
    }
    if (settled) {
      EXPECT_GT(fade(scene), 0);
    }
    return scene;
  }
  // Frames until the fade overlay is gone and no restart runs; the count.
  int fade(Scene* scene, int most = 400) {
    int n = 0;
    while ((SceneTestAccess::isRestarting(*scene) || SceneTestAccess::overlayOpacity(*scene) > 0) && n < most) {
      frame();
      ++n;
    }
    return n;
  }
  // Frames until the scene starts its restart; the count, or -1.
  int framesUntilRestart(Scene* scene, int most = 400) {
    for (int n = 1; n <= most; ++n) {
      frame();
      if (SceneTestAccess::isRestarting(*scene)) return n;
    }
    return -1;
  }

  static std::vector<CCSprite*> bars(Scene* scene) {
    std::vector<CCSprite*> found;
    for (CCObject* child : *scene->getChildren())
      if (auto* sprite = dynamic_cast<CCSprite*>(child); sprite && sprite->getZOrder() == 1000) found.push_back(sprite);
    return found;
  }
  // The scene the director shows next (inside its fade, if any).
  CCScene* nextScreen() const {
    CCScene* next = CCDirectorTestAccess::getNextScene(*director) ? CCDirectorTestAccess::getNextScene(*director) : director->getRunningScene();
    if (auto* fade = dynamic_cast<CCTransitionScene*>(next)) next = fade->getInScene();
    return next;
  }
  template <class Layer>
  static Layer* layerOf(CCScene* screen) {
    if (!screen || !screen->getChildren()) return nullptr;
    for (CCObject* child : *screen->getChildren())
      if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
    return nullptr;
  }
  static std::vector<int32_t> heldKeys(Scene* scene) {
    ModelHuman* player = scene->playerBody();
    const KeyCombination* held = player ? player->keyInput().held() : nullptr;
    return held ? held->keyCodes() : std::vector<int32_t>{};
  }

  MovesLibrary* library = nullptr;
};
