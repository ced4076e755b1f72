#include "module/game/screens/gameplay/scene.h"

#include <cstring>
#include <sstream>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/framework/actions/cc_fade_out.h"
#include "module/framework/actions/cc_move_to.h"
#include "module/framework/actions/cc_remove_from_parent.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/actions/cc_show.h"
#include "module/framework/actions/cc_spawn.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_font.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/base/frame_sprite.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/key_combination.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model_object.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/screens/gameplay/bot_marker.h"
#include "module/game/screens/gameplay/help_hint.h"
#include "module/game/screens/gameplay/layer_to_point.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene_gadjets.h"
#include "module/game/screens/gameplay/track_timer.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/cheat_console.h"
#include "module/game/screens/menus/credits.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/catalogue/shop_item.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/gadgets/gadjet_double_jump.h"
#include "module/game/world/gadgets/gadjet_kill_bot.h"
#include "module/game/world/gadgets/gadjet_slow_mode.h"
#include "module/game/world/gadgets/run_gadget_list.h"
#include "module/game/world/humans/human_run_record.h"
#include "module/game/world/items/distribute_coins.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/track/track_world.h"
#include "module/game/world/triggers/help_event.h"
#include "module/game/world/triggers/trick_event.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "module/game/world/triggers/triggers_help.h"

using namespace scene2d;

Scene* Scene::running() { return dynamic_cast<Scene*>(current); }

namespace {

constexpr const char* kDamnTrack = "DOWNTOWN_STORY_01";
constexpr const char* kCreditsTrack = "TECHPARK_STORY_11";
constexpr int32_t kSceneTag = 101;
constexpr int32_t kTrickTag = 888;
constexpr int32_t kOverlayFadeStep = 5;
constexpr float kMessageSeconds = 1.5f;
constexpr float kTrickFloat = 1.7f;
// One frame of the run in milliseconds: 1000/60 in single precision.
constexpr double kFrameMs = double(1000.0f / 60.0f);

// The arrows' navigation codes and the direction each puts in the key
// buffer.
struct ArrowRow {
  int32_t code;
  int32_t direction;
};
constexpr ArrowRow kArrowDirections[] = {
    {kNavUp, kDirectionUp}, {kNavDown, kDirectionDown}, {kNavLeft, kDirectionBack}, {kNavRight, kDirectionForward}};

void logMemory() {
  ccLog(" MEMORY USE: %f kB", double(qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_USED)) / 1024.0);
  ccLog("MEMORY FREE: %f kB", double(qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_FREE)) / 1024.0);
  const char* error = qkapi::qvoMemoryGetErrorString();
  ccLog("MEMORI ERROR: %s", error ? error : "");
  // The host gives "" before any error and " " for none: only a real text is
  // worth a dialog at every run start and end.
  if (error && *error && std::strcmp(error, " ") != 0) qkapi::qvoDebugErrorShow(0, error);
}

// A black bar of "v_back.png"; none when the picture is missing.
void addBar(CCNode* parent, const CCPoint& anchor, const CCPoint& at, float scaleX, float scaleY) {
  CCSprite* bar = screenSprite("v_back.png");
  if (!bar) return;
  bar->setColor(palette::kBlack);
  bar->setAnchorPoint(anchor);
  bar->setPosition(at);
  bar->setScaleX(scaleX);
  bar->setScaleY(scaleY);
  parent->addChildZ(bar, 1000);
}

std::string scoreText(double score) {
  std::ostringstream out;
  out << score;
  return out.str();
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

void Scene::buildLayers() {
  baseLayer_ = CCLayer::create();
  worldLayer_ = CCLayer::create();
  hudLayer_ = CCLayer::create();
  topLayer_ = CCLayer::create();
  fadeOverlay_ = CCLayerColor::create(palette::blackAt(255));
  fadeOverlay_->setScale(4.0f);
  baseLayer_->setPosition(CCPoint(0, 0));

  selectGraphicsSet();
  const std::string suffix = getGraphicsSuffix();
  CCSpriteFrameCache::shared()->addFramesWithFile(("scene_buttons" + suffix + ".plist").c_str());

  pauseLayer_ = new PauseLayer(this);
  pauseLayer_->init();
  pauseLayer_->setVisible(false);
  setKeypadEnabled(false);  // hiding the layer hands the keys back

  addChildZ(pauseLayer_, 102);
  pauseLayer_->release();
  addChildZ(worldLayer_, 99);
  addChildZ(fadeOverlay_, 102);
  addChildZ(hudLayer_, 101);
  addChildZ(topLayer_, 102);
  worldLayer_->addChildZ(baseLayer_, 300);

  const float s = windowSize_.height / 1536.0f;
  float t = windowSize_.width / 760.0f;
  buildBars(t);
  worldLayer_->setScale(t);
  hudLayer_->setScale(s);
  topLayer_->setScale(s);
}

void Scene::buildWorld() {
  world_ = std::make_unique<TrackWorld>(GameSettings::instance()->makeXmlName(), worldLayer_);
  createBodies();
  placeCoins();
  world_->bindLayers();

  camera_ = std::make_unique<GameCamera>();
  camera_->activate();
  camera_->addLayers(world_->layers());
  camera_->setZoom(0.5f, true);
  camera_->pushToLayers();
  world_->placeCamera();
  coverWithBackLayer();
  // The prompt's pictures now, in the loading screen's frame, rather than
  // in the run's frame that shows the first prompt.
  if (world_->hasHelpTriggers() && TriggersHELP::promptsOnThisTrack()) helpImages_ = HelpHint::loadImagesAhead();
}

void Scene::buildGadgets() {
  gadgets_ = std::make_unique<RunGadgetList>();
  gadgets_->add(new Gadjet_KillBot);
  gadgets_->add(new Gadjet_SlowMode);
  gadgets_->add(new Gadjet_DoubleJump);
  gadgetLayer_ = new SceneGadjets(gadgets_.get());
  gadgetLayer_->init();
  gadgetLayer_->build();
  gadgetLayer_->setScale(windowSize_.height / 1536.0f);
  gadgetLayer_->setPosition(CCPoint(0, 0));
  addChildZ(gadgetLayer_, 101);
  gadgetLayer_->release();
}

// The bars cover what the window has beyond 4:3 or 16:9: they follow its
// shape, so they are sized here.
void Scene::buildBars(float& worldScale) {
  const float w = windowSize_.width, h = windowSize_.height;
  const float aspect = w / h;
  if (aspect < 4.0f / 3.0f) {
    const float barHeight = (h - 3.0f * w / 4.0f) / 2.0f;
    addBar(this, CCPoint(0, 0), CCPoint(0, 0), w, barHeight);
    addBar(this, CCPoint(0, 1), CCPoint(0, h), w, barHeight);
  } else if (aspect > 16.0f / 9.0f) {
    const float v = h * 16.0f / 9.0f;
    addBar(this, CCPoint(0, 0), CCPoint(0, 0), (w - v) / 2.0f, h);
    addBar(this, CCPoint(1, 0), CCPoint(w, 0), (w - v) / 2.0f, h);
    worldScale = v / 760.0f;
  }
}

namespace {

// The HUD's buttons in the HUD layer's own units from its corner, which is
// placed for the window (buildButtons); the pictures keep the graphics
// set's size, so the places are not divided by its scale.
constexpr Placement kHudLayout[] = {
    // element        sheet shows                                      x     y  z
    {"pause button",   0,   shows::frameButton("pauseButton").margin(38),  -206, 0, 1},
    {"restart button", 0,   shows::frameButton("reloadButton").margin(38), -468, 0, 1},
};

}  // namespace

MenuItemSpriteAnimated* Scene::makeButton(const PlacedSprites& hud, const char* element,
                                          void (Scene::*action)(CCObject*), const std::string& hint) {
  MenuItemSpriteAnimated* button = hud.button(element, this, ccMenuSel(action));
  addHint(button->getDisabledImage(), hint);
  button->setAnchorPoint(CCPoint(0.5f, 0.5f));
  button->setScale(getGraphicsScale());
  return button;
}

// The hint bubble under the hover image, the text centred in it: the
// bubble widens to the text's measured width.
void Scene::addHint(CCNode* hover, const std::string& text) {
  CCSprite* bubble = screenSprite("Graphics/GUI/Hint.png");
  if (!bubble) return;
  const float s = windowSize_.height / 1536.0f;
  bubble->setScaleY(2.5f);
  bubble->setAnchorPoint(CCPoint(0.6036036f, 1.0f));
  bubble->setPosition(CCPoint(hover->getContentSize().width / 2, 0));
  hover->addChild(bubble);
  CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kScreenFont, 140.0f * s);
  if (!label) return;
  label->setScaleY(0.4f);
  const float bubbleWidth = bubble->getContentSize().width;
  const float needed = 1.2f * label->getContentSize().width;
  if (bubbleWidth > 0 && needed > bubbleWidth) {
    const float widen = needed / bubbleWidth;
    bubble->setScaleX(widen);
    label->setScaleX(1.0f / widen);
  }
  label->setPosition(CCPoint(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2));
  bubble->addChild(label);
}

void Scene::buildButtons() {
  CCNode* const sheets[] = {hudLayer_};
  const PlacedSprites hud = place(kHudLayout, {.suffix = getGraphicsSuffix(), .sheets = sheets, .origin = CCPoint(0, 0)});
  Localization* texts = Localization::instance();
  pauseButton_ = makeButton(hud, "pause button", &Scene::pauseButton, texts->getString("ctrl_pause") + " (Esc)");
  restartButton_ = makeButton(hud, "restart button", &Scene::resetUpButtontap, texts->getString("ctrl_restart") + " (R)");
  buttonsMenu_ = CCMenu::create({pauseButton_, restartButton_});
  buttonsMenu_->setPosition(CCPoint(0, 0));
  buttonsMenu_->setAnchorPoint(CCPoint(0.5f, 0.5f));
  hudLayer_->addChildZ(buttonsMenu_, 1001);
  // The HUD's corner follows the window's shape.
  const float w = windowSize_.width, h = windowSize_.height;
  const float k = w / 2048.0f, s = h / 1536.0f;
  const float x = s >= k ? w / 2 + 860.0f : w / 2 + 860.0f * (1.0f + 2.0f * (k - s));
  hudLayer_->setPosition(CCPoint(s * x, s * (h / 2 + 640.0f)));
}

// The developer's items and labels hang from the window's top and left
// edges, spaced wider on a large window: placed here.
void Scene::buildDebugTools() {
  const float h = windowSize_.height;
  const float m = windowSize_.width > 2000.0f ? 2.0f : 1.0f;
  const bool shown = CheatConsole::instance()->showsDiagnosticLabels();
  struct Item {
    const char* text;
    float d;
    void (Scene::*action)(CCObject*);
    int32_t tag;
  };
  const Item items[] = {
      {"PAUSE", 20, &Scene::togglePauseItem, -1},   {"SLOW MODE", 80, &Scene::toggleSlowMode, 0},
      {"by Frame", 140, &Scene::stepOneFrame, -1},  {"Debug", 200, &Scene::toggleOverlayItem, -1},
      {"Where bot?", 260, &Scene::toggleWhereBot, 1}, {"KILL!", 320, &Scene::killPlayer, 1},
  };
  debugMenu_ = CCMenu::createEmpty();
  for (const Item& spec : items) {
    CCMenuItemFont* item = CCMenuItemFont::create(spec.text, this, ccMenuSel(spec.action));
    if (!item) continue;
    item->setAnchorPoint(CCPoint(0, 1));
    item->setScale(0.6f * m);
    item->setPosition(CCPoint(20, h - m * spec.d));
    if (spec.tag >= 0) item->setTag(spec.tag);
    debugMenu_->addChild(item);
    if (spec.action == &Scene::togglePauseItem) pauseItem_ = item;
    if (spec.action == &Scene::toggleSlowMode) slowModeItem_ = item;
    if (spec.action == &Scene::toggleWhereBot) whereBotItem_ = item;
  }
  debugMenu_->setPosition(CCPoint(0, 0));
  debugMenu_->setVisible(shown);
  addChildZ(debugMenu_, 30000);

  const auto diagnostic = [&](const std::string& text, float y) {
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kScreenFont, 40.0f);
    if (!label) return label;
    label->setScale(0.4f);
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(0, y));
    label->setVisible(shown);
    addChildZ(label, 3000);
    return label;
  };
  trackLabel_ = diagnostic(GameSettings::instance()->makeXmlName(), 200.0f * m);
  messageLabel_ = diagnostic("", 180.0f * m);
  if (messageLabel_) messageLabel_->setColor(palette::kRed);
}

void Scene::coverWithBackLayer() {
  if (Layer* back = world_->backLayer()) CCDirector::shared()->setViewCover(back->node());
}

void Scene::createBodies() {
  Layer* main = world_ ? world_->mainLayer() : nullptr;
  if (main) {
    const bool noBots = CheatConsole::instance()->botsDisabled();
    for (const auto& participant : world_->participants()) {
      if (participant->isBot() && noBots) continue;
      auto* body = new ModelHuman(participant.get(), main->node(), makeHumanRunRecord);
      world_->addBody(body);
      body->respawn(findRunnerByName(participant->birthSpawn));
    }
  }
  // Only now is there a player body for the settings to name.
  GameSettings::instance()->setModels(world_.get());
  setPointOverlay(false);
  overlayOn_ = false;
  ModelHuman* player = playerBody();
  botMarker_.reset();
  if (player && main) botMarker_ = std::make_unique<BotMarker>(player, firstActiveBot(), main->node(), this);
}

void Scene::placeCoins() { distributeCoins(world_->coinTarget(), world_->coinRunners()); }

void Scene::deleteBodies() {
  if (!world_) return;
  GameSettings::instance()->dropModels(world_.get());
  for (ModelHuman* body : world_->bodies()) delete body;
  world_->bodies().clear();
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

// ---- frame ----

void Scene::update(float) {
  if (paused_) return;
  stepRun();
}

void Scene::stepRun() {
  if (camera_) camera_->update();
  if (world_) world_->step();
  if (gadgets_) gadgets_->runGadgetsFrame();
  if (botMarker_) botMarker_->update();
  ++frameCounter_;
}

void Scene::startFade(bool toBlack) {
  fadingToBlack_ = toBlack;
  unschedule(&Scene::update);
  schedule(&Scene::fadeStep);
  schedule(&Scene::update);
}

void Scene::fadeStep(float) {
  overlayOpacity_ += fadingToBlack_ ? kOverlayFadeStep : -kOverlayFadeStep;
  if (overlayOpacity_ < 0) overlayOpacity_ = 0;
  if (overlayOpacity_ > 255) overlayOpacity_ = 255;
  if (fadeOverlay_) fadeOverlay_->setOpacity(uint8_t(overlayOpacity_));
  MainGame* arbiter = MainGame::instance();
  if (!fadingToBlack_ && overlayOpacity_ == 0) {
    unschedule(&Scene::fadeStep);
    if (fadeOverlay_) fadeOverlay_->setVisible(false);
    frameCounter_ = 0;
    if (!paused_) {
      enableButtons(true);
      showButtons(true);
    }
    // Nothing done since the start, or back from the background: the run
    // waits in the pause layer.
    if (!interacted_ || arbiter->isApplicationPaused()) {
      if (gadgetLayer_) gadgetLayer_->setVisible(false);
      if (pauseLayer_) pauseLayer_->setVisible(true);
      showButtons(false);
      paused_ = true;
    }
    interacted_ = false;
    if (pauseLayer_) pauseLayer_->applySoundSettings();
    restarting_ = false;
    setKeypadEnabled(true);
    arbiter->setInputActive(true);
  } else if (fadingToBlack_ && overlayOpacity_ == 255) {
    unschedule(&Scene::fadeStep);
    rebuildRun();
    if (!interacted_) paused_ = true;
  }
}

void Scene::rebuildRun() {
  setPointOverlay(false);
  overlayOn_ = false;
  frameCounter_ = 0;
  botMarker_.reset();
  if (helpHint_ || TriggerRunnerHelp::helpShown) TriggerRunnerHelp::answer(nullptr);
  world_->resetLayers();
  deleteBodies();
  createBodies();
  placeCoins();
  world_->bindLayers();
  camera_->reset();
  camera_->setZoom(0.5f, true);
  world_->placeCamera();
  startFade(false);
  camera_->pushToLayers();
  gadgets_->bindAll();
  MainGame::instance()->reset();
  if (gadgetLayer_) gadgetLayer_->setVisible(true);
  showButtons(true);
  enableButtons(true);
  setTouchEnabled(true);
  paused_ = false;
}

// ---- buttons and flow ----

bool Scene::isPauseButtonVisible() const { return pauseButton_ && pauseButton_->isVisible(); }

void Scene::showButtons(bool shown) {
  if (pauseButton_) pauseButton_->setVisible(shown);
  if (restartButton_) restartButton_->setVisible(shown);
}

void Scene::enableButtons(bool enabled) {
  if (pauseButton_) pauseButton_->setEnabled(enabled);
  if (restartButton_) restartButton_->setEnabled(enabled);
}

void Scene::pauseButton(CCObject* sender) {
  if (restarting_) return;
  if (!paused_ && !sender) playClick();
  paused_ = !paused_;
  ccLog("%s", "Scene::pauseButton");
  if (pauseLayer_) {
    pauseLayer_->setVisible(paused_);
    pauseLayer_->refreshCoins();
  }
  if (gadgetLayer_) gadgetLayer_->setVisible(!paused_);
  showButtons(!paused_);
  enableButtons(true);
}

void Scene::resumeFromPause(bool withCountdown) {
  if (gadgetLayer_) gadgetLayer_->build();
  if (gadgets_) gadgets_->bindAll();
  if (world_) world_->refreshTricks();
  if (pauseLayer_) pauseLayer_->setVisible(false);
  MainGame::instance()->setInputActive(true);
  if (withCountdown && timer_) {
    timer_->start();
    timer_->scheduleTick();
  } else {
    pauseButton(nullptr);
  }
}

void Scene::resetUpButtontap(CCObject*) {
  if (restarting_) return;
  unschedule(&Scene::onVictory);
  interacted_ = true;
  if (gadgetLayer_) gadgetLayer_->setVisible(true);
  if (pauseLayer_) pauseLayer_->setVisible(false);
  enableButtons(false);
  ccLog("%s", "Scene::resetUpButtontap");
  startFade(true);
  paused_ = true;
  if (fadeOverlay_) fadeOverlay_->setVisible(true);
  restarting_ = true;
  if (gadgetLayer_) gadgetLayer_->build();
}

void Scene::scheduleRunEnd(float delay) {
  if (restarting_) return;
  if (GameSettings::instance()->getTrackName() == kDamnTrack) Achievements::unlockDamn();
  enableButtons(false);
  setKeypadEnabled(false);
  scheduleInterval(&Scene::onRunEnd, delay);
}

void Scene::onRunEnd(float) {
  unschedule(&Scene::onRunEnd);
  const bool remembered = interacted_;
  resetUpButtontap(nullptr);
  interacted_ = remembered;
}

void Scene::scheduleVictory(float delay) {
  if (restarting_) return;
  enableButtons(false);
  showButtons(false);
  scheduleInterval(&Scene::onVictory, delay);
}

RunResult Scene::makeRunResult() const {
  RunResult result;
  result.completed = 1;
  result.timeMs = int32_t(double(frameCounter_) * kFrameMs);
  const int32_t seconds = result.timeMs / 1000;
  result.seconds = seconds % 60;
  result.minutes = seconds / 60;
  result.hundredths = (result.timeMs / 10) % 100;
  // A track without a player's body counts nothing of the player's.
  if (const ModelHuman* player = playerBody()) {
    result.points = player->collectedScore();
    result.tricksDone = int32_t(player->doneTricks().size());
    result.bonusesTaken = int32_t(player->takenItems().size());
  }
  if (world_) {
    result.pointsTotal = world_->sumScore();
    result.tricksTotal = world_->countTricks();
    result.bonusesTotal = world_->countBonuses();
  }
  result.stars = 0;
  return result;
}

void Scene::onVictory(float) {
  unschedule(&Scene::onVictory);
  ccLog("----------------------- 1");
  const RunResult result = makeRunResult();
  ccLog("----------------------- 11");
  if (GameSettings::instance()->getTrackName() == kCreditsTrack)
    replaceWithFade(kScreenFade, Credits::createScene(result));
  else
    CCDirector::shared()->replaceScene(EndGameScene::createScene(result));
}

// ---- keys and touches ----

void Scene::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kRunScene); }

void Scene::keyAction(int32_t code) {
  interacted_ = true;
  for (const ArrowRow& row : kArrowDirections)
    if (row.code == code) {
      KeyEntry entry;
      entry.init(nullptr, row.direction);
      sendKeys(std::make_unique<KeyCombination>(std::vector<KeyEntry>{entry}, std::vector<KeyEntry>{}, true));
      return;
    }
  switch (code) {
    case kNavZ:  // the force blaster
      if (gadgetLayer_ && gadgetLayer_->forceBlasterButton()) gadgetLayer_->useForceBlaster(nullptr);
      break;
    case kNavBack:
      if (pauseButton_ && pauseButton_->isVisible()) pauseButton_->activate();
      break;
    case kNavExtra:
      if (restartButton_ && restartButton_->isVisible()) restartButton_->activate();
      break;
    default:
      break;
  }
}

void Scene::sendKeys(std::unique_ptr<KeyCombination> combination) {
  if (TriggerRunnerHelp::helpShown && !TriggerRunnerHelp::answer(&combination->keys())) return;
  if (ModelHuman* player = playerBody()) player->keyInput().setIfEnabled(std::move(combination));
}

void Scene::keyBackClicked() {
  if (!paused_ && isPauseButtonVisible()) pauseButton(nullptr);
}

void Scene::touchesBegan(CCSet*, CCEvent*) {
  if (!pauseLayer_ || !pauseLayer_->isVisible()) interacted_ = true;
}

void Scene::touchesMoved(CCSet*, CCEvent*) {}

void Scene::touchesEnded(CCSet*, CCEvent*) {}

// ---- global events ----

void Scene::onHelpShown(void* payload) {
  std::unique_ptr<HelpEvent> event(static_cast<HelpEvent*>(payload));
  if (!event) return;
  helpHint_ = std::make_unique<HelpHint>(palette::blackAt(150), event->key, event->description);
  if (CCLayer* container = helpHint_->container()) {
    hudLayer_->addChildZ(container, 500);
    container->setVisible(false);
    container->setVisible(true);
  }
  helpHint_->animate();
  enableButtons(false);
  showButtons(false);
}

void Scene::onHelpClosed(void* payload) {
  auto* keys = static_cast<const std::vector<KeyEntry>*>(payload);
  if (!TriggerRunnerHelp::currentHelp) return;
  if (keys && helpHint_ && !helpHint_->matchesKeys(*keys)) return;
  enableButtons(true);
  showButtons(true);
  GameSettings::instance()->setTimeFactor(false);
  paused_ = false;
  if (helpHint_ && helpHint_->container()) helpHint_->container()->removeFromParentCleanup(true);
  TriggerRunnerHelp::helpShown = false;
  TriggerRunnerHelp::currentHelp = nullptr;
  helpHint_.reset();
}

void Scene::onTrickShown(void* payload) {
  std::unique_ptr<TrickEvent> event(static_cast<TrickEvent*>(payload));
  if (!event) return;
  std::string text;
  if (event->available) {
    const std::string name =
        event->trick ? Localization::instance()->getItemName(event->trick->getName()) : event->name;
    text = name + "\n+" + scoreText(event->score);
  } else {
    text = Localization::instance()->getString("track_locked_txt");
  }
  CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kScreenFont, 100.0f);
  if (!label) return;
  const float w = windowSize_.width, h = windowSize_.height;
  label->setPosition(CCPoint(w / 2, h / 2 + 400));
  label->setColor(event->available ? palette::kWhite : palette::kLightYellow);
  topLayer_->addChildZTag(label, 0, kTrickTag);
  // Shown, then faded and floated up together, then gone.
  label->runAction(CCSequence::create(
      CCShow::create(),
      CCSpawn::createWithTwo(CCFadeOut::create(kTrickFloat), CCMoveTo::create(kTrickFloat, CCPoint(w / 2, h / 2 + 502))),
      CCRemoveFromParent::create(), nullptr));
}

void Scene::onTrickHidden(void*) {
  if (CCNode* text = topLayer_ ? topLayer_->getChildByTag(kTrickTag) : nullptr) text->removeFromParentCleanup(true);
}

// ---- debug tools ----

void Scene::stepOneFrame(CCObject*) {
  paused_ = false;
  stepRun();
  paused_ = true;
}

void Scene::togglePauseItem(CCObject*) { paused_ = !paused_; }

void Scene::toggleSlowMode(CCObject*) {
  if (!slowModeItem_) return;
  slowModeItem_->setTag(slowModeItem_->getTag() == 0 ? 1 : 0);
  GameSettings::instance()->setTimeFactor(slowModeItem_->getTag() == 1);
}

void Scene::toggleOverlayItem(CCObject*) {
  overlayOn_ = !overlayOn_;
  setPointOverlay(overlayOn_);
}

void Scene::setPointOverlay(bool on) {
  if (pointOverlay_) {
    pointOverlay_->removeFromParentCleanup(true);
    pointOverlay_ = nullptr;
  }
  if (!on) return;
  ModelHuman* player = playerBody();
  Layer* main = world_ ? world_->mainLayer() : nullptr;
  if (!player || !main) return;
  pointOverlay_ = new layerToPoint(player);
  pointOverlay_->init();
  main->node()->addChildZ(pointOverlay_, 500);
  pointOverlay_->release();
}

void Scene::toggleWhereBot(CCObject*) {
  if (!whereBotItem_ || !camera_) return;
  const bool toBot = whereBotItem_->getTag() == 1;
  whereBotItem_->setTag(toBot ? 0 : 1);
  ModelHuman* target = toBot ? firstActiveBot() : playerBody();
  paused_ = toBot;
  if (!target || !target->body()) return;
  camera_->setTarget(target->body()->cameraTarget(), false);
  // Settled at once rather than coasting there.
  for (int i = 0; i < 100000; ++i) camera_->update();
}

void Scene::killPlayer(CCObject*) {
  if (ModelHuman* player = playerBody()) player->activate();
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
