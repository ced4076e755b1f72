// The layer that runs one track: it owns the track's world, the bodies of
// the player and the pursuers, the camera, the run's gadgets, the on-screen
// buttons, the pause layer, the start countdown and the debug tools, and
// drives every frame of the run, the player's keys, the pause, the restart
// fade and the run's end. The world reaches it as its RunScene. Its code
// goes by what it does: its life (scene.cpp), its build, its frame and run
// flow, its input and events, and the developer's tools (scene_*.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/base/point3d.h"
#include "module/game/base/event_dispatcher.h"
#include "module/game/base/event_listener.h"
#include "module/game/services/conditions/run_result.h"
#include "module/game/world/run/run_scene.h"

class BotMarker;
class Building;
class GameCamera;
class HelpHint;
class KeyCombination;
class ModelHuman;
class PauseLayer;
class PlacedSprites;
class RunGadgetList;
class SceneGadjets;
class SpawnRunner;
class TrackTimer;
class TrackWorld;
class layerToPoint;

namespace scene2d {
class CCLabelTTF;
class CCLayerColor;
class CCMenu;
class CCMenuItemFont;
class CCObject;
class CCScene;
class CCTexture2D;
class MenuItemSpriteAnimated;
}  // namespace scene2d

class Scene : public scene2d::CCLayer, public EventDispatcher, public RunScene {
 public:
  // The running track's scene (RunScene::current) as the gameplay scene;
  // null outside a run.
  static Scene* running();

  // A new screen holding a new, initialised scene (z 1, tag 101), which
  // becomes the current one; the memory figures logged around it.
  static scene2d::CCScene* create();

  Scene();
  ~Scene() override;

  // ---- layer slots ----
  void onEnterSceneDone() override;
  void onExitScene() override;
  bool init() override;
  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesMoved(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

  // One body per participant of the track, spawned at its birth point, and
  // the pursuer marker.
  void createBodies();

  // ---- RunScene ----
  ModelHuman* playerBody() const override;
  const std::vector<ModelHuman*>& bodies() const override;
  std::vector<ModelHuman*> findBodiesByNames(const std::vector<std::string>& names) const override;
  void showMessage(const std::string& text) override;
  void setPaused(bool paused) override { paused_ = paused; }
  void onCameraMoved(const Point3D& point) override;
  void setTouchEnabled(bool enabled) override { CCLayer::setTouchEnabled(enabled); }
  void scheduleRunEnd(float delay) override;
  void scheduleVictory(float delay) override;

  // The first bot that is not catching, else null.
  ModelHuman* firstActiveBot() const;
  // The first spawn point of the world of that name, else null.
  SpawnRunner* findRunnerByName(const std::string& name) const;
  void clearMessage(float dt);
  void tickBuilding(Building& building);

  // ---- frame and run flow ----
  void update(float dt) override;
  // Toggles the pause (sender null: a key or the system).
  void pauseButton(scene2d::CCObject* sender);
  // Restarts the run through a fade to black.
  void resetUpButtontap(scene2d::CCObject* sender);
  // The pause layer closes; the run goes on after the countdown, or at once.
  void resumeFromPause(bool withCountdown);
  void onRunEnd(float dt);
  void onVictory(float dt);
  // The result of the run so far, as the victory hands it on.
  RunResult makeRunResult() const;
  void fadeStep(float dt);
  // Once, the frame after the run is shown: the textures the screens
  // before it left in the cache go.
  void dropTexturesLeftBehind(float dt);
  // At full black: the run built again in place.
  void rebuildRun();
  // The player's keys, through a help prompt when one waits.
  void sendKeys(std::unique_ptr<KeyCombination> combination);

  // ---- global events ----
  void onHelpShown(void* event);
  void onHelpClosed(void* keys);
  void onTrickShown(void* event);
  void onTrickHidden(void* event);

  // ---- debug tools ----
  void stepOneFrame(scene2d::CCObject* sender);
  void togglePauseItem(scene2d::CCObject* sender);
  void toggleSlowMode(scene2d::CCObject* sender);
  void toggleOverlayItem(scene2d::CCObject* sender);
  void setPointOverlay(bool on);
  void toggleWhereBot(scene2d::CCObject* sender);
  void killPlayer(scene2d::CCObject* sender);

  // ---- state ----
  bool isPaused() const { return paused_; }
  int32_t frameCounter() const { return frameCounter_; }
  bool isPauseButtonVisible() const;
  TrackWorld* world() const { return world_.get(); }
  GameCamera* camera() const { return camera_.get(); }
  RunGadgetList* gadgets() const { return gadgets_.get(); }
  // The layer the track's layers put their nodes into (scaled to the
  // window).
  scene2d::CCLayer* worldLayer() const { return worldLayer_; }
  PauseLayer* pauseLayer() const { return pauseLayer_; }
  TrackTimer* timer() const { return timer_; }

 private:
  friend struct SceneTestAccess;

  // The parts of init: the layers, the track's world with its bodies and
  // camera, the gadgets' panel, and the HUD's buttons.
  void buildLayers();
  void buildWorld();
  void buildGadgets();
  void buildBars(float& worldScale);
  void buildButtons();
  // The HUD's button of the element, its hint under the hover image, at
  // the graphics set's scale.
  scene2d::MenuItemSpriteAnimated* makeButton(const PlacedSprites& hud, const char* element,
                                              void (Scene::*action)(scene2d::CCObject*), const std::string& hint);
  void addHint(scene2d::CCNode* hover, const std::string& text);
  void buildDebugTools();
  void placeCoins();
  // The layer drawn first (the sky) becomes the view's cover: a frame in
  // which its pictures fill the window clears no colour under it.
  void coverWithBackLayer();
  // Both buttons shown or hidden, and enabled or not.
  void showButtons(bool shown);
  void enableButtons(bool enabled);
  // The fade scheduled ahead of the frame's update, so it runs first.
  void startFade(bool toBlack);
  // The body of a frame: camera, world, gadgets, marker, counter.
  void stepRun();
  void deleteBodies();

  // Fields in the order of the layout.
  std::unique_ptr<HelpHint> helpHint_;
  int32_t frameCounter_ = 0;
  bool fadingToBlack_ = false;
  scene2d::CCMenu* debugMenu_ = nullptr;
  scene2d::CCMenuItemFont* pauseItem_ = nullptr;
  scene2d::CCMenuItemFont* slowModeItem_ = nullptr;
  scene2d::CCMenuItemFont* whereBotItem_ = nullptr;
  SceneGadjets* gadgetLayer_ = nullptr;
  scene2d::CCLabelTTF* trackLabel_ = nullptr;
  scene2d::CCLabelTTF* messageLabel_ = nullptr;
  std::unique_ptr<TrackWorld> world_;
  std::unique_ptr<GameCamera> camera_;
  std::unique_ptr<RunGadgetList> gadgets_;
  bool paused_ = false;
  scene2d::CCLayerColor* fadeOverlay_ = nullptr;
  int32_t overlayOpacity_ = 0;
  bool restarting_ = false;
  scene2d::CCSize windowSize_;
  scene2d::CCLayer* baseLayer_ = nullptr;
  scene2d::CCLayer* hudLayer_ = nullptr;
  scene2d::CCLayer* topLayer_ = nullptr;
  scene2d::CCLayer* worldLayer_ = nullptr;
  scene2d::CCMenu* buttonsMenu_ = nullptr;
  bool overlayOn_ = false;
  bool interacted_ = false;
  layerToPoint* pointOverlay_ = nullptr;
  std::unique_ptr<BotMarker> botMarker_;
  TrackTimer* timer_ = nullptr;
  EventListener helpShownListener_;
  EventListener helpClosedListener_;
  EventListener trickShownListener_;
  EventListener trickHiddenListener_;
  PauseLayer* pauseLayer_ = nullptr;
  scene2d::MenuItemSpriteAnimated* restartButton_ = nullptr;
  scene2d::MenuItemSpriteAnimated* pauseButton_ = nullptr;
  // Beyond the layout: the help prompt's pictures, held for a run that may
  // show one (HelpHint::loadImagesAhead), released with the scene.
  std::vector<scene2d::CCTexture2D*> helpImages_;
};
