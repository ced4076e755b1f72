// The scene's life: its making, its parts' start, what it offers the world
// and the bodies, and its end.
#include "module/game/screens/gameplay/scene.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/screens/gameplay/bot_marker.h"
#include "module/game/screens/gameplay/help_hint.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/track_timer.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/gadgets/run_gadget_list.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/track/track_world.h"
#include "module/game/world/triggers/trigger_runner_help.h"

using namespace scene2d;

Scene* Scene::running() { return dynamic_cast<Scene*>(current); }
namespace {

constexpr int32_t kSceneTag = 101;
constexpr float kMessageSeconds = 1.5f;

void logMemory() {
  ccLog(" MEMORY USE: %f kB", double(qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_USED)) / 1024.0);
  ccLog("MEMORY FREE: %f kB", double(qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_FREE)) / 1024.0);
  const char* error = qkapi::qvoMemoryGetErrorString();
  ccLog("MEMORI ERROR: %s", error ? error : "");
  // The host gives "" before any error and " " for none: only a real text is
  // worth a dialog at every run start and end.
  if (error && *error && std::strcmp(error, " ") != 0) qkapi::qvoDebugErrorShow(0, error);
}

}  // namespace

// ---- construction ----

CCScene* Scene::create() {
  ccLog("=======BEGIN======");
  ccLog("===================");
  logMemory();
  ccLog("===================");
  ccLog("===================");
  CCScene* screen = CCScene::create();
  auto* scene = new Scene;
  current = scene;
  scene->init();
  screen->addChildZTag(scene, 1, kSceneTag);
  scene->release();
  SoundManager::instance()->preloadSounds(SoundManager::getPreloadList());
  return screen;
}

Scene::Scene()
    : helpShownListener_(EventListener::of<&Scene::onHelpShown>(this)),
      helpClosedListener_(EventListener::of<&Scene::onHelpClosed>(this)),
      trickShownListener_(EventListener::of<&Scene::onTrickShown>(this)),
      trickHiddenListener_(EventListener::of<&Scene::onTrickHidden>(this)) {
  const std::string track = "Track_" + std::to_string(GameSettings::instance()->getTrackNumber());
  ccLog(" >>>> %s", track.c_str());
  if (qvoFlurry_Probe()) qvoFlurryLogEvent("StartTrack", "StartTrack", track.c_str(), 0);
}

bool Scene::init() {
  if (!CCLayer::init()) return false;
  GameSettings* settings = GameSettings::instance();
  settings->addListener(kEventHelpShown, helpShownListener_);
  settings->addListener(kEventHelpClosed, helpClosedListener_);
  settings->addListener(kEventTrickShown, trickShownListener_);
  settings->addListener(kEventTrickHidden, trickHiddenListener_);
  ccLog("====== INIT START ===");
  MainGame* arbiter = MainGame::instance();
  arbiter->reset();

  paused_ = false;
  interacted_ = true;
  restarting_ = false;
  setTouchEnabled(true);
  setKeypadEnabled(false);
  windowSize_ = CCDirector::shared()->getWinSize();
  arbiter->setScene(this);

  buildLayers();
  buildWorld();
  buildGadgets();
  buildButtons();

  // A track without music names none.
  if (!world_->music().empty() && !world_->music().front().name.empty())
    SoundManager::instance()->playMusic(world_->music().front().name + ".mp3", true);
  enableButtons(false);

  startFade(false);
  overlayOpacity_ = 255;
  fadeOverlay_->setOpacity(255);
  fadingToBlack_ = false;
  frameCounter_ = 0;

  buildDebugTools();

  timer_ = new TrackTimer(this);
  timer_->init();
  topLayer_->addChildZ(timer_, 300000);
  timer_->release();

  current = this;
  ccLog("====== INIT END =====");
  return true;
}

Scene::~Scene() {
  GameSettings* settings = GameSettings::instance();
  settings->removeListener(kEventHelpShown, helpShownListener_);
  settings->removeListener(kEventHelpClosed, helpClosedListener_);
  settings->removeListener(kEventTrickShown, trickShownListener_);
  settings->removeListener(kEventTrickHidden, trickHiddenListener_);
  SoundManager::instance()->unloadSounds(SoundManager::getPreloadList());
  if (helpHint_) {
    TriggerRunnerHelp::helpShown = false;
    TriggerRunnerHelp::currentHelp = nullptr;
  }
  botMarker_.reset();
  deleteBodies();
  world_.reset();
  if (camera_) camera_->clearLayers();
  camera_.reset();
  gadgets_.reset();
  if (MainGame::instance()->scene() == this) MainGame::instance()->setScene(nullptr);
  if (current == this) current = nullptr;
  // The textures no longer referenced: the run's nodes hold theirs until
  // they go, and a layer's children go after its destructor, so they are
  // let go first; a purge before that dropped nothing of the run's.
  removeAllChildrenCleanup(true);
  for (CCTexture2D* image : helpImages_) image->release();
  helpImages_.clear();
  CCTextureCache::shared()->removeUnusedTextures();
  XmlDocumentCache::instance()->clear();
  ccLog("========+++========");
  ccLog("===================");
  logMemory();
  ccLog("===================");
  ccLog("========END========");
}

// ---- offered to other parts ----

ModelHuman* Scene::playerBody() const {
  for (ModelHuman* body : bodies())
    if (body->participant() && !body->participant()->isBot()) return body;
  return nullptr;
}

ModelHuman* Scene::firstActiveBot() const {
  for (ModelHuman* body : bodies())
    if (body->participant() && body->participant()->isBot() && !body->isCatching()) return body;
  return nullptr;
}

const std::vector<ModelHuman*>& Scene::bodies() const {
  static const std::vector<ModelHuman*> kNone;
  return world_ ? world_->bodies() : kNone;
}

std::vector<ModelHuman*> Scene::findBodiesByNames(const std::vector<std::string>& names) const {
  std::vector<ModelHuman*> found;
  for (const std::string& name : names)
    for (ModelHuman* body : bodies())
      if (body->participant() && body->participant()->name == name) found.push_back(body);
  return found;
}

SpawnRunner* Scene::findRunnerByName(const std::string& name) const {
  if (!world_) return nullptr;
  for (SpawnRunner* spawn : world_->spawnRunners())
    if (spawn->name() == name) return spawn;
  return nullptr;
}

void Scene::showMessage(const std::string& text) {
  if (messageLabel_) messageLabel_->setString(text.c_str());
  scheduleInterval(&Scene::clearMessage, kMessageSeconds);
}

void Scene::clearMessage(float) {
  unschedule(&Scene::clearMessage);
  if (messageLabel_) messageLabel_->setString("");
}

void Scene::tickBuilding(Building& building) { TrackWorld::updateBuilding(building); }

void Scene::onCameraMoved(const Point3D& point) {
  if (world_) world_->setCameraPosition(float(point.x), float(point.y));
}

// ---- enter and exit ----

void Scene::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  if (pauseLayer_) pauseLayer_->refreshGadgetPanel();
  setKeypadEnabled(true);
  // The loading screen purged while it was shown, and while the fade that
  // brought it still held the menu: its own background, the menu's
  // backdrop and sheets stayed cached, held by nothing. The transition
  // that brought the run lets the loading screen go once this returns, so
  // the purge waits one frame.
  scheduleInterval(&Scene::dropTexturesLeftBehind, 0.0f);
}

void Scene::dropTexturesLeftBehind(float) {
  unschedule(&Scene::dropTexturesLeftBehind);
  // Textures only: a sheet's frames stay, since the run's screens may ask
  // for frames no node holds yet.
  CCTextureCache::shared()->removeUnusedTextures();
}

void Scene::onExitScene() {
  MainGame::instance()->setInputActive(false);
  CCLayer::onExitScene();
  SoundManager::instance()->stopEffects();
}
