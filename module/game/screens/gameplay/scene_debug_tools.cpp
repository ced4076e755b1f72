// The developer's tools: their menu of items, the diagnostic labels, and
// what the items do (pause, one frame, slow time, the point overlay, the
// camera on the first pursuer, the player's end).
#include "module/game/screens/gameplay/scene.h"

#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_font.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_object.h"
#include "module/game/screens/gameplay/layer_to_point.h"
#include "module/game/screens/menus/cheat_console.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/track/track_world.h"

using namespace scene2d;

// The developer's items and labels hang from the window's top and left
// edges, spaced wider on a large window: placed here.
void Scene::buildDebugTools() {
  // Every item and label position below is measured down from this height.
  const float h = windowSize_.height;
  // Spacing and scale double only strictly above 2000 points. A 2000-wide window keeps m = 1, so
  // PAUSE stands at h - 20; a 2048-wide one gets m = 2, so PAUSE stands at h - 40 and each item is
  // scaled 1.2.
  const float m = windowSize_.width > 2000.0f ? 2.0f : 1.0f;
  // Read once at build time: the menu and both labels start shown or hidden together from this one
  // flag.
  const bool shown = CheatConsole::instance()->showsDiagnosticLabels();
  // One row per item: its text, its distance d down from the top before m is applied, its handler,
  // and a starting tag. A tag of -1 leaves the item's tag unset; the 0 and 1 are the starting
  // states that the two toggles read back.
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
    // A failed item is skipped and its pointer field is not assigned. toggleSlowMode and
    // toggleWhereBot return early on a null pointer.
    if (!item) continue;
    item->setAnchorPoint(CCPoint(0, 1));
    item->setScale(0.6f * m);
    item->setPosition(CCPoint(20, h - m * spec.d));
    if (spec.tag >= 0) item->setTag(spec.tag);
    debugMenu_->addChild(item);
    // The items are matched by handler rather than by index, so reordering the table keeps these
    // three pointers right.
    if (spec.action == &Scene::togglePauseItem) pauseItem_ = item;
    if (spec.action == &Scene::toggleSlowMode) slowModeItem_ = item;
    if (spec.action == &Scene::toggleWhereBot) whereBotItem_ = item;
  }
  debugMenu_->setPosition(CCPoint(0, 0));
  debugMenu_->setVisible(shown);
  // At z 30000 the menu stands above the diagnostic labels, which are added at z 3000.
  addChildZ(debugMenu_, 30000);

  // Builds a label scaled to 0.4 and anchored at its bottom-left on the window's left edge, hidden
  // unless diagnostics are shown. A failed creation returns null, and that null is stored as it
  // is.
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
  // Only the message label is coloured, and only after the null check.
  if (messageLabel_) messageLabel_->setColor(palette::kRed);
}

// Runs exactly one stepRun, even while paused, so the frame counter rises by one. The run is left
// paused afterwards, whatever it was before.
void Scene::stepOneFrame(CCObject*) {
  paused_ = false;
  stepRun();
  paused_ = true;
}

void Scene::togglePauseItem(CCObject*) { paused_ = !paused_; }

// The item's tag holds the state, 0 for normal and 1 for slow. The setting receives true on slow,
// which the tests read back as a time factor of 10.
void Scene::toggleSlowMode(CCObject*) {
  if (!slowModeItem_) return;
  slowModeItem_->setTag(slowModeItem_->getTag() == 0 ? 1 : 0);
  GameSettings::instance()->setTimeFactor(slowModeItem_->getTag() == 1);
}

void Scene::toggleOverlayItem(CCObject*) {
  overlayOn_ = !overlayOn_;
  setPointOverlay(overlayOn_);
}

// Any existing overlay is always dropped first, so turning it on twice never stacks two. Without a
// player body or a main layer the overlay stays off, even though overlayOn_ may say on.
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
  // The reference taken by new is released once the main layer's node holds the overlay, so the
  // parent's hold is what keeps it alive.
  pointOverlay_->release();
}

void Scene::toggleWhereBot(CCObject*) {
  if (!whereBotItem_ || !camera_) return;
  // Tag 1 means the camera is on the player and this press moves it to the first active bot. The
  // run is paused while looking at the bot and unpaused on the way back, even when no target
  // exists.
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
  // Does nothing on a track with no player body; the tests expect the body to be a ragdoll
  // afterwards.
  if (ModelHuman* player = playerBody()) player->activate();
}
