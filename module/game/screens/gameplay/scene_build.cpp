// The scene's build: its layers, the track's world with its bodies and
// camera, the gadgets' panel, the bars beyond the window's shape and the
// HUD's buttons.
#include "module/game/screens/gameplay/scene.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/screens/gameplay/bot_marker.h"
#include "module/game/screens/gameplay/help_hint.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene_gadjets.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/cheat_console.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/stage/game_settings.h"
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
#include "module/game/world/triggers/triggers_help.h"

using namespace scene2d;

namespace {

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

}  // namespace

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
