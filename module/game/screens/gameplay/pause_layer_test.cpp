// The pause layer on Mesa over a sheet of its frames, the fake host's
// mixer and audio player, the active profile, and the stand-ins of the
// scene and the screens around it.
#include "module/game/screens/gameplay/pause_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/engine/test/fake_host_sound.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/scheduler/cc_scheduler.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/text/text_bitmap_renderer.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/gadjet_slots.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/test/dialog_end_game_access.h"
#include "module/game/screens/test/info_plate_access.h"
#include "module/game/screens/test/pause_layer_access.h"
#include "module/game/screens/test/placement_access.h"
#include "module/game/screens/test/scene_access.h"
#include "module/game/screens/test/screen_texts.h"
#include "module/game/screens/test/track_loader_access.h"
#include "module/game/screens/test/tricks_window_access.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/player_file_writer_access.h"
#include "module/game/world/arbiter/main_game.h"

using namespace scene2d;
using qkfake::audioPlayer;
using qkfake::mixer;

namespace {

// The loading screen the director is changing to (or has changed to), or
// null.
inline TrackLoader* loaderAhead() {
  scene2d::CCDirector* director = scene2d::CCDirector::shared();
  // A pending scene change wins over the running scene, so a change that has been asked for but
  // not yet made still counts.
  scene2d::CCScene* next = CCDirectorTestAccess::getNextScene(*director) ? CCDirectorTestAccess::getNextScene(*director) : director->getRunningScene();
  auto* fade = dynamic_cast<scene2d::CCTransitionScene*>(next);
  // A transition wraps the new scene, so the search goes on in its in-scene; any other scene is
  // searched as it is.
  scene2d::CCScene* shown = fade ? fade->getInScene() : next;
  // The loader is only found as the child tagged 101; a null scene or any other child gives null.
  return shown ? dynamic_cast<TrackLoader*>(shown->getChildByTag(101)) : nullptr;
}

// Every frame the layer asks for; addSheet adds "_2048.png" to each name, the set the layer picks
// for the 1024 x 768 window used here.
const char* const kFrames[] = {"exit", "exit_pressed", "exit_activ", "backButton", "backButton_pressed",
                               "backButton_activ", "soundButton", "soundButton_activ", "soundButtonOff",
                               "soundButtonOff_activ", "musicButton", "musicButton_activ", "musicButtonOff",
                               "musicButtonOff_activ", "playButton", "playButton_pressed", "playButton_activ",
                               "reloadButton", "reloadButton_pressed", "reloadButton_activ"};

class PauseLayerTest : public GameTest {
 protected:
  // The fake GL starts before the director's window size is set, and the sheet is added before the
  // scene, because building the scene already builds a pause layer that reads it.
  void SetUp() override {
    GameTest::SetUp();
    // Placed sprites are watched from here, so TearDown can expect that none are left alive.
    PlacedSpritesTestAccess::watch();
    ASSERT_TRUE(qkfake::FakeGL::get().start(qkfake::GLStart{.width = 16, .height = 16, .reuse = true}) && QkGLInit());
    CCDirector::shared()->setWinSize(CCSize(1024, 768));
    // The profile first: a record applies its sound settings when it opens.
    ASSERT_NE(UserRecord::current(), nullptr);
    addSheet();
    renewScene();
  }
  // Teardown runs roughly in reverse: the scene first, while the director and caches still exist;
  // the autorelease pool is purged again after the director and notification centre go, since
  // their release can autorelease more.
  void TearDown() override {
    dropScene();
    CCAutoreleaseStack::purge();
    delete CCDirector::sharedIfAny();
    CCNotificationCenter::purgeShared();
    CCAutoreleaseStack::purge();
    CCSpriteFrameCache::purgeShared();
    CCTextureCache::purgeShared();
    TextBitmapRenderer::destroyShared();
    // The coin plate's font lookup is cached for the process.
    ccFNTConfigRemoveCache();
    CCFileUtils::purgeShared();
    GameCatalogue::destroy();
    CCShaderCache::purgeShared();
    CCConfiguration::purgeShared();
    ccGLResetStateCache();
    while (g_qkEGL.initCount > 0) QkGLTerminate();
    qkfake::FakeGL::get().stop();
    // The sound manager is shut down so the next test builds a new one from its own profile.
    SoundManager::shutdown();
    PlacedSpritesTestAccess::expectNoneAndStop();
    GameTest::TearDown();
  }

  // The sheet is a single 8 x 8 PNG with every byte 0xFF; the plist gives each frame only an x key
  // of 0.
  void addSheet() {
    test_images::PngSpec spec{8, 8, 6};
    spec.pixels.assign(8 * 8 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files["scene_buttons_2048.png"].bytes.assign(png.begin(), png.end());
    std::string entries;
    for (const char* frame : kFrames)
      entries += sprite_sheet::key(std::string(frame) + "_2048.png") +
                 sprite_sheet::dict(sprite_sheet::key("x") + sprite_sheet::real(0));
    host().files["scene_buttons_2048.plist"].bytes = sprite_sheet::sheet(entries);
  }

  // A gameplay scene of an empty track, built afresh.
  void renewScene() {
    // Dropping first keeps a single scene alive; input is switched off so that "resume" in
    // sceneAnswer shows up only when the layer turns it on again.
    dropScene();
    MainGame::instance()->setInputActive(false);
    scene = new Scene;
    scene->init();
  }
  void dropScene() {
    // With no scene there is nothing to release.
    if (!scene) return;
    // As the director's scene change does: the fades' timers let go.
    scene->cleanup();
    scene->removeAllChildrenCleanup(true);
    scene->release();
    scene = nullptr;
  }
  // What the layer asked of the scene: "restart" (the fade to black runs),
  // "resume" (the player's input on again), or nothing.
  std::string sceneAnswer() const {
    // Restart is checked before input, so a restart reads "restart" whatever the input flag says.
    if (SceneTestAccess::isRestarting(*scene)) return "restart";
    return MainGame::instance()->isInputActive() ? "resume" : "";
  }

  // As the scene builds it: initialised, hidden, at z 102.
  PauseLayer* makeLayer() {
    // Autoreleased, then added to the scene, so the scene's child list holds the reference that
    // lasts once the pool drains.
    auto* layer = new PauseLayer(scene);
    layer->autorelease();
    EXPECT_TRUE(layer->init());
    layer->setVisible(false);
    scene->addChildZ(layer, 102);
    return layer;
  }

  // Compares the frame on show with the cache's frame of that name plus "_2048.png"; a null node
  // or one that is not a sprite gives false.
  static bool shows(CCNode* node, const std::string& frame) {
    auto* sprite = dynamic_cast<CCSprite*>(node);
    const std::string name = frame + "_2048.png";
    return sprite && sprite->isFrameDisplayed(CCSpriteFrameCache::shared()->frameByName(name.c_str()));
  }

  // The label on the button's active image.
  static std::string activeLabel(PauseLayer* layer, int32_t tag) {
    CCNode* active = layer->button(tag)->getDisabledImage();
    if (!active || !active->getChildren() || active->getChildren()->count() == 0) return "<none>";
    return static_cast<CCLabelTTF*>(active->getChildren()->objectAtIndex(0))->getString();
  }

  void tick(PauseLayer* layer, int frames) {
    CCScheduler* scheduler = CCDirector::shared()->getScheduler();
    // The layer's scheduled callbacks are resumed first so the fade steps run; each update then
    // advances one sixtieth of a second.
    scheduler->resumeTarget(layer);
    for (int i = 0; i < frames; ++i) scheduler->update(1.0f / 60);
  }

  // The active profile, and the saves handed to the player-file writer.
  static UserRecord& record() { return *UserRecord::current(); }
  // Counts the saves the player-file writer has been handed since the process started, so tests
  // compare it before and after.
  static uint64_t saves() { return PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance()); }

  Scene* scene = nullptr;
};

// Worked numbers: the window is 1024 x 768 and the set is 2048, so k = 0.5, the window's centre is
// (512, 384) in content units, and the row's y is 384 - 614 = -230.
TEST_F(PauseLayerTest, TheRowOfButtonsStandsAt614BelowTheCentreInDesignUnits) {
  PauseLayer* layer = makeLayer();
  // 1024 x 768 with the 2048 set: k = 0.5, so the content layer spans
  // x from -512 to 1536.
  EXPECT_FLOAT_EQ(PauseLayerTestAccess::contentLayer(*layer)->getScale(), 0.5f);
  const struct {
    int32_t tag;
    float x;
    float margin;
  } row[] = {{kPauseExit, -52, 38}, {kPauseBack, -282, 160}, {-1, 406, 38},
             {-2, 618, 38},         {kPausePlay, 1306, 38},  {kPauseRestart, 1076, 38}};
  for (const auto& button : row) {
    SCOPED_TRACE(button.tag);
    MenuItemSpriteAnimated* item = layer->button(button.tag);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPosition(), (scene2d::CCPoint{button.x, 384 - 614}));
    EXPECT_FLOAT_EQ(item->getTouchMargin(), button.margin);
    // Only the four leaving buttons carry a tag of their own; the toggles are checked by place and
    // margin only.
    if (button.tag >= 0) {
      EXPECT_EQ(item->getTag(), button.tag);
    }
  }
  // The dim sits at z -2, below the content and the tricks window, and is scaled by 5.
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getZOrder(), -2);
  EXPECT_FLOAT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getScale(), 5.0f);
  EXPECT_EQ(layer->mark(false, false)->getPosition(), (scene2d::CCPoint{406, -230}));
  EXPECT_EQ(layer->mark(true, true)->getPosition(), (scene2d::CCPoint{618, -230}));
  // The key hint, the content layer's one label of its own, starts 350
  // from the window's left edge.
  CCLabelTTF* hint = nullptr;
  // The last label among the children is kept; the check relies on there being just one.
  for (CCObject* child : *PauseLayerTestAccess::contentLayer(*layer)->getChildren())
    if (auto* label = dynamic_cast<CCLabelTTF*>(child)) hint = label;
  ASSERT_NE(hint, nullptr);
  // The window's left edge is at 512 - 1024 = -512 in content units, so the hint starts at -162.
  EXPECT_EQ(hint->getPosition(), (scene2d::CCPoint{-512 + 350, -230}));
  EXPECT_EQ(hint->getAnchorPoint(), (scene2d::CCPoint{0, 0.5f}));
  EXPECT_EQ(hint->getZOrder(), 10);
}

// The embedded window is built for the paused scene and hosted by the layer as its dialog
// callback.
TEST_F(PauseLayerTest, TheTricksWindowIsEmbeddedForThePausedRun) {
  PauseLayer* layer = makeLayer();
  TricksWindow* window = PauseLayerTestAccess::tricksWindow(*layer);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getParent(), layer);
  EXPECT_EQ(TricksWindowTestAccess::pausedRun(*window), scene);
  EXPECT_TRUE(TricksWindowTestAccess::isEmbedded(*window));
  EXPECT_TRUE(TricksWindowTestAccess::isFromSelection(*window));
  EXPECT_EQ(TricksWindowTestAccess::hostLayer(*window), static_cast<ModalDialogCallback*>(layer));
  // No catalogue file is written, so the track has no tricks to list.
  EXPECT_TRUE(TricksWindowTestAccess::trickNames(*window).empty()) << "the track is not in the catalogue";
  EXPECT_EQ(TricksWindowTestAccess::buttonMenu(*window), nullptr) << "embedded: no back or play";
  // The layer switched the window's controls on and kept the keys.
  EXPECT_TRUE(window->isTouchEnabled());
  EXPECT_FALSE(window->isKeypadEnabled());
  // The window's coin plate counts to the balance the run changed.
  ASSERT_NE(window->infoPlate(), nullptr);
  EXPECT_EQ(window->infoPlate()->getParent(), window);
  // Coins added after the layer is built reach the plate only through refreshCoins.
  UserRecord::current()->addCoins(250);
  layer->refreshCoins();
  EXPECT_EQ(InfoPlateTestAccess::lastShownCoins(), 250);
}

// The catalogue lists CITY_1 with two tricks, flip and roll, in that order.
TEST_F(PauseLayerTest, TheWindowShowsTheTricksOfTheRunningTrack) {
  host().files["List_payed.xml"].bytes =
      R"(<LocationList><Locations><Location Name="CITY"><Groups><Group Name="STORY">)"
      R"(<Track Name="CITY_1"><Tricks><T Name="flip"/><T Name="roll"/></Tricks></Track>)"
      R"(</Group></Groups></Location></Locations></LocationList>)";
  // The track name must be set before the layer is built, since the window reads the tricks then.
  GameSettings::instance()->setTrackName("CITY_1");
  GameCatalogue::destroy();  // the scene's own pause layer read it without the file
  PauseLayer* layer = makeLayer();
  EXPECT_EQ(TricksWindowTestAccess::trickNames(*PauseLayerTestAccess::tricksWindow(*layer)),
            (std::vector<std::string>{"flip", "roll"}));
}

TEST_F(PauseLayerTest, ShowingDimsFromZeroPausesTheSoundAndTakesTheKeysFromTheScene) {
  PauseLayer* layer = makeLayer();
  // Calls made while building are cleared, so only those caused by showing the layer remain.
  mixer().calls.clear();
  audioPlayer().calls.clear();
  scene->setKeypadEnabled(true);
  // A gadget equipped since the layer was built shows once it opens.
  UserRecord::current()->setGadgets({GadgetEntry{"GADGET_FORCEBLASTER", 0}});
  // The gadget panel was filled when the layer was built, before the gadget was set, so it starts
  // empty.
  ASSERT_TRUE(TricksWindowTestAccess::gadgetPanel(*PauseLayerTestAccess::tricksWindow(*layer))->getEquippedNames().empty());
  layer->setVisible(true);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_FALSE(scene->isKeypadEnabled());
  EXPECT_TRUE(layer->isKeypadEnabled());
  EXPECT_EQ(TricksWindowTestAccess::gadgetPanel(*PauseLayerTestAccess::tricksWindow(*layer))->getEquippedNames(),
            (std::vector<GadgetEntry>{{"GADGET_FORCEBLASTER", 0}}));
  EXPECT_EQ(mixer().calls, std::vector<std::string>{"pauseAll"});
  EXPECT_EQ(audioPlayer().calls, std::vector<std::string>{"pause"});
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), 0);
  // After three frames the dim has risen; one more frame adds exactly 10.
  tick(layer, 3);
  const uint8_t partway = PauseLayerTestAccess::dimLayer(*layer)->getOpacity();
  EXPECT_GT(partway, 0);
  tick(layer, 1);
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), partway + 10) << "10 a frame";
  // Opened again: the fade starts over.
  layer->setVisible(true);
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), 0);
  // 25 frames of 10 would reach 250, but the fade stops at 200.
  tick(layer, 25);
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), 200) << "it stops at 200";

  layer->setVisible(false);
  EXPECT_TRUE(scene->isKeypadEnabled());
  EXPECT_FALSE(layer->isKeypadEnabled());
  EXPECT_EQ(mixer().calls.back(), "resumeAll");
  EXPECT_EQ(audioPlayer().calls.back(), "resume");
  // Hiding sets no opacity; the fall begins only on the next ticks.
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), 200);
  tick(layer, 5);
  EXPECT_LT(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), 200);
  // The fall starts at 200 and goes down by 10 a frame, so the value stays a multiple of 10.
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity() % 10, 0);
  // Shown again before the fade out ends: only the fade in runs.
  layer->setVisible(true);
  // If the fade out were still running, it would pull the value below 200 in this check.
  tick(layer, 30);
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), 200);
  layer->setVisible(false);
  // 30 frames of 10 is 300, more than the 200 left, so the value stops at 0.
  tick(layer, 30);
  EXPECT_EQ(PauseLayerTestAccess::dimLayer(*layer)->getOpacity(), 0) << "it stops at 0";
}

TEST_F(PauseLayerTest, EffectsMuteAtOnceAndMusicOnlyWhenTheLayerIsLeft) {
  struct Case {
    const char* what;
    void (*leave)(PauseLayer*);
    std::string sceneCall;
  };
  // Each way of leaving must push both mutes to the sound manager and the profile; a confirmed
  // Back asks nothing of the scene, hence the empty answer.
  const Case cases[] = {
      {"Play", [](PauseLayer* l) { l->button(kPausePlay)->activate(); }, "resume"},
      {"Restart", [](PauseLayer* l) { l->button(kPauseRestart)->activate(); }, "restart"},
      {"the back key", [](PauseLayer* l) { l->keyBackClicked(); }, "resume"},
      {"confirmed Back", [](PauseLayer* l) { l->leaveToTrackSelection(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sound manager each case, built after the profile's volumes and mutes are reset.
    SoundManager::shutdown();
    SoundManager* sound = SoundManager::instance();
    record().setSoundVolume(0.5f);
    record().setMusicVolume(0.75f);
    record().setSoundMuted(false);
    record().setMusicMuted(false);
    // A new scene per case, so a restart left by the previous case cannot colour this answer.
    renewScene();
    const uint64_t savedBefore = saves();
    PauseLayer* layer = makeLayer();
    layer->setVisible(true);
    // The toggles are reached by button(-1) for effects and button(-2) for music.
    layer->button(-1)->activate();
    EXPECT_TRUE(sound->isSoundMuted()) << "effects at once";
    layer->button(-2)->activate();
    EXPECT_TRUE(PauseLayerTestAccess::isMusicMuted(*layer));
    EXPECT_FALSE(sound->isMusicMuted()) << "music not yet";
    EXPECT_EQ(saves(), savedBefore) << "nothing saved while open";
    EXPECT_FALSE(record().isSoundMuted());
    // Cleared so only the volume set while leaving is seen; muted music is set to 0.
    audioPlayer().volumes.clear();
    c.leave(layer);
    EXPECT_TRUE(sound->isMusicMuted());
    EXPECT_EQ(audioPlayer().volumes, std::vector<int32_t>{0});
    // Three saves: the effects volume and then each of the two mutes, all on leaving.
    EXPECT_EQ(saves(), savedBefore + 3) << "the effects volume, then each mute, saved";
    EXPECT_FLOAT_EQ(record().getSoundVolume(), 0.5f);
    EXPECT_TRUE(record().isSoundMuted());
    EXPECT_TRUE(record().isMusicMuted());
    EXPECT_EQ(sceneAnswer(), c.sceneCall);
    // Removed so the next case's checks see only its own layer.
    layer->removeFromParentCleanup(true);
  }
}

TEST_F(PauseLayerTest, UnmutedMusicComesBackAtTheProfilesVolume) {
  // The music starts muted before the layer is built, so the music toggle unmutes it.
  SoundManager::instance()->setMusicMuted(true);
  record().setMusicVolume(0.75f);
  PauseLayer* layer = makeLayer();
  layer->button(-2)->activate();
  audioPlayer().volumes.clear();
  layer->keyBackClicked();
  EXPECT_FALSE(SoundManager::instance()->isMusicMuted());
  // The profile's 0.75 comes back on the player's scale as 192, that is 0.75 x 256.
  EXPECT_EQ(audioPlayer().volumes, std::vector<int32_t>{192});
}

TEST_F(PauseLayerTest, TheBackKeyWaitsWhileAConfirmationIsOpen) {
  // Exit opens the quit question and Back the leave question; both block the back key while they
  // are open.
  for (const int32_t tag : {kPauseExit, kPauseBack}) {
    SCOPED_TRACE(tag);
    renewScene();
    PauseLayer* layer = makeLayer();
    layer->setVisible(true);
    layer->button(tag)->activate();
    EXPECT_TRUE(PauseLayerTestAccess::isDialogOpen(*layer));
    EXPECT_FALSE(layer->isKeypadEnabled());
    DialogEndGame* dialog = nullptr;
    for (uint32_t i = 0; i < layer->getChildren()->count(); ++i)
      if (auto* d = dynamic_cast<DialogEndGame*>(static_cast<CCNode*>(layer->getChildren()->objectAtIndex(i))))
        dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(DialogEndGameTestAccess::highlighted(*dialog), nullptr) << "opened";
    EXPECT_EQ(DialogEndGameTestAccess::isQuit(*dialog), tag == kPauseExit);
    // The quit dialog sits at z 10 and the leave dialog at z 0; only the leave dialog is kept in
    // leaveDialog_.
    EXPECT_EQ(dialog->getZOrder(), tag == kPauseExit ? 10 : 0);
    EXPECT_EQ(PauseLayerTestAccess::leaveDialog(*layer), tag == kPauseBack ? dialog : nullptr);
    // Ignored while the confirmation is open: the scene is asked for nothing.
    layer->keyBackClicked();
    EXPECT_EQ(sceneAnswer(), "");
    // Closing the dialog clears the open flag and gives the keys back, so the next back key
    // resumes.
    dialog->close(nullptr);
    EXPECT_FALSE(PauseLayerTestAccess::isDialogOpen(*layer));
    EXPECT_TRUE(layer->isKeypadEnabled());
    layer->keyBackClicked();
    EXPECT_EQ(sceneAnswer(), "resume");
    layer->removeFromParentCleanup(true);
  }
}

TEST_F(PauseLayerTest, TheLeaveDialogIsKnownOnlyWhileItIsOpen) {
  PauseLayer* layer = makeLayer();
  layer->setVisible(true);
  EXPECT_EQ(PauseLayerTestAccess::leaveDialog(*layer), nullptr);
  layer->button(kPauseBack)->activate();
  DialogEndGame* first = PauseLayerTestAccess::leaveDialog(*layer);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getParent(), layer);
  // The same holds after the leave dialog is cancelled with its own back key.
  first->keyBackClicked();  // cancelled: the dialog leaves the layer
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(PauseLayerTestAccess::leaveDialog(*layer), nullptr) << "no reference to the closed dialog";
  // Back again: the new dialog, while it is open.
  layer->button(kPauseBack)->activate();
  DialogEndGame* second = PauseLayerTestAccess::leaveDialog(*layer);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getParent(), layer);
  EXPECT_FALSE(DialogEndGameTestAccess::isQuit(*second));
  second->keyBackClicked();
  EXPECT_EQ(PauseLayerTestAccess::leaveDialog(*layer), nullptr);
  layer->removeFromParentCleanup(true);
}

TEST_F(PauseLayerTest, TheBackLabelLosesItsFirstQuestionMarkOnly) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {{"Quit the run?", "Quit the run "}, {"Leave", "Leave "}, {"a?b?", "ab? "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The texts are written, then both caches are destroyed, so the new layer reads this file
    // rather than cached texts.
    screenkit::writeTexts(std::string(R"(<log><msg_pause_quit eng=")") + c.text +
                          R"("/><ctrl_play eng="Play?"/></log>)");
    Localization::destroyAll();
    XmlDocumentCache::destroy();
    PauseLayer* layer = makeLayer();
    // The table adds one space to each text.
    EXPECT_EQ(activeLabel(layer, kPauseBack), c.shown);
    // Play's text keeps its question mark; the stripping applies to the Back label only.
    EXPECT_EQ(activeLabel(layer, kPausePlay), "Play? ");
    layer->removeFromParentCleanup(true);
  }
}

TEST_F(PauseLayerTest, MutedMusicAtTheStartShowsTheMusicOffImagesAndMark) {
  SoundManager::instance()->setMusicMuted(true);
  PauseLayer* layer = makeLayer();
  MenuItemSpriteAnimated* music = layer->button(-2);
  // Muted at the start, all three of the music toggle's images come from the off set; effects stay
  // on.
  EXPECT_TRUE(shows(music->getNormalImage(), "musicButtonOff"));
  EXPECT_TRUE(shows(music->getSelectedImage(), "musicButtonOff"));
  EXPECT_TRUE(shows(music->getDisabledImage(), "musicButtonOff_activ"));
  EXPECT_TRUE(layer->mark(true, true)->isVisible());
  EXPECT_FALSE(layer->mark(true, false)->isVisible());
  EXPECT_TRUE(shows(layer->button(-1)->getNormalImage(), "soundButton"));
  EXPECT_TRUE(layer->mark(false, false)->isVisible());

  // Flipped: the unmuted set, at the same place, with the labels.
  CCNode* old = music->getNormalImage();
  music->activate();
  EXPECT_EQ(old->getParent(), nullptr) << "the old images leave the content layer";
  EXPECT_TRUE(shows(music->getNormalImage(), "musicButton"));
  EXPECT_EQ(music->getNormalImage()->getParent(), PauseLayerTestAccess::contentLayer(*layer));
  // The replacement keeps the toggle at x 618 on the row's y of -230.
  EXPECT_EQ(music->getPosition(), (scene2d::CCPoint{618, -230}));
  // In the unmuted set, the pressed and active images each carry one label.
  EXPECT_EQ(music->getSelectedImage()->getChildrenCount(), 1u);
  EXPECT_EQ(music->getDisabledImage()->getChildrenCount(), 1u);
  EXPECT_FALSE(layer->mark(true, true)->isVisible());
  EXPECT_TRUE(layer->mark(true, false)->isVisible());
}

// The toggles' images live only in the content layer once the frame that
// made them has drained its pool: replacing them must never leave the item
// holding an old one that is gone (the soak found the music button's next
// draw showing a freed image).
TEST_F(PauseLayerTest, TogglesFlipAgainAndAgainAcrossFrames) {
  PauseLayer* layer = makeLayer();
  layer->setVisible(true);
  for (int32_t tag : {-1, -2}) {
    SCOPED_TRACE(tag);
    MenuItemSpriteAnimated* toggle = layer->button(tag);
    for (int flip = 0; flip < 4; ++flip) {
      // Popping the pool ends the frame, so anything only autoreleased is freed before the next
      // flip and draw.
      CCAutoreleaseStack::shared()->pop();  // the frame ends
      toggle->activate();
      toggle->draw();
    }
    // Four flips bring each toggle back to its starting state, unmuted, showing the normal frame.
    EXPECT_TRUE(shows(toggle->getNormalImage(), tag == -1 ? "soundButton" : "musicButton"));
    EXPECT_EQ(toggle->getNormalImage()->getParent(), PauseLayerTestAccess::contentLayer(*layer));
    // The extra image must follow the normal one after each replacement.
    EXPECT_EQ(toggle->getExtraImage(), toggle->getNormalImage()) << "as the item was made";
  }
  // One set of images a button: the old ones left the layer.
  size_t sprites = 0;
  for (CCObject* child : *PauseLayerTestAccess::contentLayer(*layer)->getChildren())
    sprites += dynamic_cast<CCSprite*>(child) ? 1 : 0;
  // The pool is drained before the fresh layer is built, as at a frame's end.
  CCAutoreleaseStack::shared()->pop();
  PauseLayer* fresh = makeLayer();
  size_t freshSprites = 0;
  for (CCObject* child : *PauseLayerTestAccess::contentLayer(*fresh)->getChildren())
    freshSprites += dynamic_cast<CCSprite*>(child) ? 1 : 0;
  EXPECT_EQ(sprites, freshSprites);
}

TEST_F(PauseLayerTest, ConvertedKeysPressTheirButtons) {
  const struct {
    int32_t code;
    const char* sceneAnswer;
    bool dialog;
  } cases[] = {{4, "resume", false},  {96, "resume", false}, {107, "resume", false},
               {99, "restart", false}, {97, "", true},      {98, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    renewScene();
    PauseLayer* layer = makeLayer();
    layer->setVisible(true);
    layer->keyAction(c.code);
    // keyDown follows keyAction; since it converts nothing, it adds no second press.
    layer->keyDown(c.code);
    EXPECT_EQ(sceneAnswer(), c.sceneAnswer);
    EXPECT_EQ(PauseLayerTestAccess::isDialogOpen(*layer), c.dialog);
    layer->removeFromParentCleanup(true);
  }
}

// No button of the pause is highlighted and the layer converts no host key:
// Space, Enter and the arrows do nothing, only the back key resumes.
TEST_F(PauseLayerTest, OnlyTheBackKeyReachesThePause) {
  // Host key codes before conversion; none of them is handled by keyDown.
  const int32_t hostKeys[] = {8 /* Space */, 4 /* Enter */, 71 /* pad Enter */, 9, 10, 11, 12 /* arrows */, 40 /* R */};
  for (const int32_t code : hostKeys) {
    SCOPED_TRACE(code);
    renewScene();
    PauseLayer* layer = makeLayer();
    layer->setVisible(true);
    layer->keyDown(code);
    EXPECT_EQ(sceneAnswer(), "");
    EXPECT_FALSE(PauseLayerTestAccess::isDialogOpen(*layer));
    // After each key is ignored, the back key still resumes.
    layer->keyBackClicked();
    EXPECT_EQ(sceneAnswer(), "resume");
    layer->removeFromParentCleanup(true);
  }
}

TEST_F(PauseLayerTest, LeavingForTheTrackSelectionStopsTheMusicAndFadesToTheLoader) {
  PauseLayer* layer = makeLayer();
  audioPlayer().calls.clear();
  // Leaving stops the music outright and asks the director for a fade to a loader that purges and
  // opens the track selection.
  layer->leaveToTrackSelection();
  EXPECT_EQ(audioPlayer().calls, std::vector<std::string>{"stop"});
  TrackLoader* loader = loaderAhead();
  ASSERT_NE(loader, nullptr);
  EXPECT_TRUE(TrackLoaderTestAccess::purges(*loader));
  EXPECT_EQ(TrackLoaderTestAccess::mode(*loader), kLoadTrackSelection);
  auto* fade = dynamic_cast<CCTransitionFade*>(CCDirectorTestAccess::getNextScene(*CCDirector::shared()));
  ASSERT_NE(fade, nullptr);
  // The fade to the loader lasts half a second.
  EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
}

TEST_F(PauseLayerTest, MissingSheetsStillBuildTheLayer) {
  // With the plist gone and the frame cache purged, no button frame can be found.
  host().files.erase("scene_buttons_2048.plist");
  CCSpriteFrameCache::purgeShared();
  PauseLayer* layer = makeLayer();
  EXPECT_NE(layer->button(kPausePlay), nullptr);
  // The toggle still flips its flag with no images to show.
  layer->button(-1)->activate();
  EXPECT_TRUE(PauseLayerTestAccess::isEffectsMuted(*layer));
}

}  // namespace
