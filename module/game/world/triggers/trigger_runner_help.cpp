/*
 * Shows and answers the help prompt through static state that all help triggers share. show
 * records the trigger in currentHelp, sets helpShown, slows time and posts event 0. answer checks
 * the player's keys against currentHelp's Key and posts event 1. The constructor adds relays of
 * both events to the game settings and the destructor removes them.
 */
#include "module/game/world/triggers/trigger_runner_help.h"

#include "module/game/base/xml_attributes.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/triggers/help_event.h"

namespace {

EventListener helpShownRelay() { return EventListener::of<&GameSettings::relayHelpShown>(GameSettings::instance()); }
EventListener helpClosedRelay() { return EventListener::of<&GameSettings::relayHelpClosed>(GameSettings::instance()); }

}  // namespace

TriggerRunnerHelp::TriggerRunnerHelp(const std::string& name, int32_t type, double x, double y, double width,
                                     double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set),
      description_(readText(element.attribute("Description"))),
      key_(readInt(element.attribute("Key"))) {
  addListener(kEventShown, helpShownRelay());
  addListener(kEventClosed, helpClosedRelay());
}

TriggerRunnerHelp::~TriggerRunnerHelp() {
  removeListener(kEventShown, helpShownRelay());
  removeListener(kEventClosed, helpClosedRelay());
  // Only clears the marks when they point at this trigger, so another trigger's prompt stays
  // marked.
  if (currentHelp == this) {
    currentHelp = nullptr;
    helpShown = false;
  }
}

// The base restart is not called, so the fired and sound marks survive a new run.
void TriggerRunnerHelp::restart() {}

void TriggerRunnerHelp::show(TriggerRunnerHelp* trigger) {
  helpShown = true;
  currentHelp = trigger;
  GameSettings::instance()->setTimeFactor(true);
  trigger->dispatch(kEventShown, new HelpEvent{trigger->description_, trigger->key_});
}

bool TriggerRunnerHelp::answer(const std::vector<KeyEntry>* keys) {
  if (!currentHelp) return false;
  // A null list counts as fitting; otherwise one matching code is enough. For example, Key 4 fits
  // a list that holds code 5.
  bool fits = keys == nullptr;
  if (keys)
    for (const KeyEntry& entry : *keys) fits = fits || entry.code == currentHelp->key_ + 1;
  // Event 1 is posted whether or not the keys fit.
  currentHelp->dispatch(kEventClosed, const_cast<std::vector<KeyEntry>*>(keys));
  return fits;
}
