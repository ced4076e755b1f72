// What reaches the scene from outside: the player's keys and touches, and
// the world's events of a help prompt and of a trick.
#include "module/game/screens/gameplay/scene.h"

#include <sstream>

#include "module/framework/actions/cc_fade_out.h"
#include "module/framework/actions/cc_move_to.h"
#include "module/framework/actions/cc_remove_from_parent.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/actions/cc_show.h"
#include "module/framework/actions/cc_spawn.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/key_combination.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/screens/gameplay/help_hint.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene_gadjets.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/services/catalogue/shop_item.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/triggers/help_event.h"
#include "module/game/world/triggers/trick_event.h"
#include "module/game/world/triggers/trigger_runner_help.h"

using namespace scene2d;

namespace {

// The trick text sits in the top layer under this tag, so onTrickHidden can find it and remove it
// early.
constexpr int32_t kTrickTag = 888;
// Seconds that the trick text takes to fade and rise, both at once.
constexpr float kTrickFloat = 1.7f;

// The arrows' navigation codes and the direction each puts in the key
// buffer.
struct ArrowRow {
  int32_t code;
  int32_t direction;
};
// Left maps to back and right to forward; any other code falls through to the switch below.
constexpr ArrowRow kArrowDirections[] = {
    {kNavUp, kDirectionUp}, {kNavDown, kDirectionDown}, {kNavLeft, kDirectionBack}, {kNavRight, kDirectionForward}};

// Uses default stream formatting, so 12.5 prints as "12.5" and 100 prints as "100", with no
// trailing zeros.
std::string scoreText(double score) {
  std::ostringstream out;
  out << score;
  return out.str();
}

}  // namespace

// ---- keys and touches ----

void Scene::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kRunScene); }

// Every code that reaches this point counts as interaction, whether or not it maps to anything.
// That flag decides whether the next fade-in ends in the pause layer. An arrow sends a
// single-entry combination and returns before the switch.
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
      // Acts only when a force blaster button was built, that is, when the player owns one and has
      // placed it in a slot. The sender is null because no menu item was pressed.
      if (gadgetLayer_ && gadgetLayer_->forceBlasterButton()) gadgetLayer_->useForceBlaster(nullptr);
      break;
    case kNavBack:
      // Keys press only buttons that are visible. While the buttons are hidden, during a help
      // prompt or a pending victory, Back and Extra do nothing.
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
  // While a help prompt shows, a combination that does not answer it is dropped instead of being
  // buffered. Without a player body the combination is discarded as well.
  if (TriggerRunnerHelp::helpShown && !TriggerRunnerHelp::answer(&combination->keys())) return;
  if (ModelHuman* player = playerBody()) player->keyInput().setIfEnabled(std::move(combination));
}

void Scene::keyBackClicked() {
  // Back pauses only a running run whose pause button is shown; while paused, the pause layer
  // handles its own keys. The null sender makes pauseButton play the click.
  if (!paused_ && isPauseButtonVisible()) pauseButton(nullptr);
}

void Scene::touchesBegan(CCSet*, CCEvent*) {
  // Touches made while the pause layer is showing do not count as interaction.
  if (!pauseLayer_ || !pauseLayer_->isVisible()) interacted_ = true;
}

void Scene::touchesMoved(CCSet*, CCEvent*) {}

void Scene::touchesEnded(CCSet*, CCEvent*) {}

// ---- global events ----

void Scene::onHelpShown(void* payload) {
  // The scene takes ownership of the event allocated by the sender, so the event is deleted on
  // every return path.
  std::unique_ptr<HelpEvent> event(static_cast<HelpEvent*>(payload));
  if (!event) return;
  // Replaces any earlier hint; the reset deletes the previous HelpHint object.
  helpHint_ = std::make_unique<HelpHint>(palette::blackAt(150), event->key, event->description);
  if (CCLayer* container = helpHint_->container()) {
    hudLayer_->addChildZ(container, 500);
    container->setVisible(false);
    container->setVisible(true);
  }
  helpHint_->animate();
  // The pause and restart buttons stay disabled and hidden for as long as the prompt shows;
  // onHelpClosed brings them back.
  enableButtons(false);
  showButtons(false);
}

void Scene::onHelpClosed(void* payload) {
  auto* keys = static_cast<const std::vector<KeyEntry>*>(payload);
  // Closing requires a trigger's prompt to be pending. When keys are given they must match the
  // hint's keys; a null payload closes without that check.
  if (!TriggerRunnerHelp::currentHelp) return;
  if (keys && helpHint_ && !helpHint_->matchesKeys(*keys)) return;
  enableButtons(true);
  showButtons(true);
  // Normal time and an unpaused run come back together with the buttons, whatever state they were
  // in before the prompt.
  GameSettings::instance()->setTimeFactor(false);
  paused_ = false;
  // The container is detached before the hint object is reset below.
  if (helpHint_ && helpHint_->container()) helpHint_->container()->removeFromParentCleanup(true);
  TriggerRunnerHelp::helpShown = false;
  TriggerRunnerHelp::currentHelp = nullptr;
  helpHint_.reset();
}

void Scene::onTrickShown(void* payload) {
  // Owned and deleted here, just as in onHelpShown.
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
  // Locked texts are light yellow, which the tests see as blue 153; available texts are white.
  label->setColor(event->available ? palette::kWhite : palette::kLightYellow);
  topLayer_->addChildZTag(label, 0, kTrickTag);
  // Shown, then faded and floated up together, then gone.
  label->runAction(CCSequence::create(
      CCShow::create(),
      CCSpawn::createWithTwo(CCFadeOut::create(kTrickFloat), CCMoveTo::create(kTrickFloat, CCPoint(w / 2, h / 2 + 502))),
      CCRemoveFromParent::create(), nullptr));
}

void Scene::onTrickHidden(void*) {
  // Removes the text early, in case its action has not already removed it.
  if (CCNode* text = topLayer_ ? topLayer_->getChildByTag(kTrickTag) : nullptr) text->removeFromParentCleanup(true);
}
