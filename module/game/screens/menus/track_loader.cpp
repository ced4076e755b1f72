/*
 * Builds the loading screen shown between the menus and a run: a layer scaled from a 2048×1536
 * design space to the window, holding a background chosen by window size, an icon and a localised
 * loading text. On entry it can purge unused frames and textures. A run-mode loader then waits
 * half a second in step, preloads the run's sounds and fades to the scene made by the registered
 * maker. Menu modes clear the XML document cache; on the next frame menuStep purges again, adds
 * the menu sheets and fades to the screen its mode names. The maker is global state set through
 * setRunSceneMaker.
 */
#include "module/game/screens/menus/track_loader.h"

#include <string>

#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/services/sound/sound_manager.h"

using namespace scene2d;

namespace {

// Seconds before step runs. It is scheduled as step's interval in init, and step unschedules
// itself on its first call, so it runs once.
constexpr float kRunDelay = 0.5f;

// Null until setRunSceneMaker is called; step checks it and leaves the loading screen up when it
// is null.
RunSceneMaker g_runSceneMaker = nullptr;

// The effects a run plays first.
constexpr const char* kRunSounds[] = {"trick_activate.wav", "enemy_charge.wav", "enemy_discharge.wav",
                                      "bonus_pickup.wav"};
// The sheets of the menus a loading screen leads back to.
constexpr const char* kMenuSheets[] = {"info_plate_content", "main_menu_content", "common_content1",
                                       "common_content2", "track_content"};

// Any mode other than locations and the main menu goes to the track selection. Only menuStep calls
// this, and menuStep runs for the non-run modes.
CCScene* menuScene(int32_t mode) {
  switch (mode) {
    case kLoadLocations: return TrackScene::createScene();
    case kLoadMainMenu: return MainScene::createScene(0, false);
    default: return Select_trackScene::createScene(false);
  }
}

}  // namespace

void setRunSceneMaker(RunSceneMaker maker) { g_runSceneMaker = maker; }

// The loader is added to the scene only when its init succeeds, and is released right after. The
// scene's child list therefore holds it, and a failed init returns an empty scene.
CCScene* createTrackLoaderScene(bool purge, int32_t mode) {
  CCScene* screen = CCScene::create();
  auto* loader = new TrackLoader(purge, mode);
  if (loader->init()) screen->addChildZTag(loader, 1, 101);
  loader->release();
  return screen;
}

bool TrackLoader::init() {
  if (!CCLayer::init()) return false;
  windowSize_ = CCDirector::shared()->getWinSize();
  const float w = windowSize_.width, h = windowSize_.height;
  // Maps the 2048×1536 design space onto the window: 1024×768 gives 0.5 on both axes.
  setScaleX(w / 2048.0f);
  setScaleY(h / 1536.0f);
  // Small means both sides fit within 1024×768; 1025×768 already takes the large background. The
  // small picture is drawn at scale 2, so it covers the same design space.
  const bool small = w <= 1024.0f && h <= 768.0f;
  if (CCSprite* background = screenSprite(small ? "track_preloader_bg_1024.png" : "track_preloader_bg.png")) {
    if (small) background->setScale(2.0f);
    background->setPosition(CCPoint(w / 2, h / 2));
    addChildZ(background, -1);
  }
  if (CCSprite* icon = screenSprite("track_preloader_icon.png")) {
    icon->setPosition(CCPoint(w / 2 - 172, h / 2 - 527));
    addChildZ(icon, 0);
  }
  if (CCLabelTTF* text = screenLabel(Localization::instance()->getString("track_loading_txt"), 60)) {
    text->setColor(palette::kWhite);
    text->setAnchorPoint(CCPoint(0.0f, 0.5f));
    text->setPosition(CCPoint(w / 2 - 108, h / 2 - 524));
    addChildZ(text, 0);
  }
  // Only run mode starts its timer here. Menu modes schedule menuStep on entry instead.
  if (mode_ == kLoadRun) scheduleInterval(&TrackLoader::step, kRunDelay);
  return true;
}

void TrackLoader::purgeUnused() {
  CCSpriteFrameCache::shared()->removeUnusedFrames();
  CCTextureCache::shared()->removeUnusedTextures();
  // Logs the textures still cached after the removal, between marker lines.
  ccLog("\n\n LEFT:!!! \n\n");
  CCTextureCache::shared()->reportCachedTextures();
  ccLog("\n\n\n");
}

void TrackLoader::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  if (purge_) purgeUnused();
  // Menu modes clear the XML cache and schedule menuStep for every frame; menuStep unschedules
  // itself on its first call.
  if (mode_ != kLoadRun) {
    XmlDocumentCache::instance()->clear();
    schedule(&TrackLoader::menuStep);
  }
}

void TrackLoader::step(float) {
  // Unscheduled first, so the interval fires only this once.
  unschedule(&TrackLoader::step);
  // A second purge, of textures only, made after the half-second wait.
  if (purge_) CCTextureCache::shared()->removeUnusedTextures();
  for (const char* sound : kRunSounds) SoundManager::instance()->loadSound(sound);
  if (!g_runSceneMaker) {
    ccLog("no run scene to load");
    return;
  }
  // The fade is kept in transition_ and goes to a run scene freshly built by the maker.
  transition_ = CCTransitionFade::create(kScreenFade, g_runSceneMaker());
  CCDirector::shared()->replaceScene(transition_);
}

void TrackLoader::menuStep(float) {
  // Runs once: the purge again, now that the last screen has gone.
  unschedule(&TrackLoader::menuStep);
  if (purge_) purgeUnused();
  const std::string suffix = getGraphicsSuffix();
  // The menu sheets, with the current graphics suffix, are added before the menu scene is created.
  addScreenSheets({std::begin(kMenuSheets), std::end(kMenuSheets)}, suffix);
  replaceWithFade(kScreenFade, menuScene(mode_));
}
