/*
 * Keeps one human body's run state behind the HumanRun interface. The trigger dispatcher is made
 * for the body and answers the moves' queries about the areas it stands in. Items, coins and
 * collected tricks are stored as plain pointers, and each is also counted in the statistics as it
 * arrives. Ends of the run are passed to the MainGame arbiter with the body. On destruction, a
 * player body's statistics are added to the current user record.
 */
#include "module/game/world/humans/human_run_record.h"

#include "module/game/base/rounding.h"
#include "module/game/body/human/model_human.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/triggers/trigger_admission.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/triggers_catching.h"

HumanRunRecord::HumanRunRecord(ModelHuman& body)
    : body_(body), dispatcher_(std::make_unique<TriggerDispatcher>(&body)) {}

HumanRunRecord::~HumanRunRecord() {
  // The dispatcher is destroyed before the statistics are handed over.
  dispatcher_.reset();
  if (body_.isPlayer())
    if (UserRecord* record = UserRecord::current()) statistics_.addTo(*record);
}

// ---- the body's frame ----

void HumanRunRecord::tickTriggers() { dispatcher_->tick(); }

void HumanRunRecord::meetTrigger(QuadRunner& trigger) {
  // Every trigger met here is treated as a TriggerRunner.
  dispatcher_->checkRunner(static_cast<TriggerRunner*>(&trigger));
}

void HumanRunRecord::restart() {
  dispatcher_->clearActive();
  // Only active triggers and items are reset; coins, tricks, statistics and the pending trick
  // carry over.
  items_.clear();
}

// ---- what the moves ask ----

const std::vector<TriggerRunner*>& HumanRunRecord::activeTriggers() const { return dispatcher_->activeTriggers(); }

bool HumanRunRecord::triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition) {
  // The leading :: picks the free function, not this member, which would call itself.
  return ::triggerLetsTake(trigger, transition, body_);
}

void HumanRunRecord::queuePendingTrick() {
  // A pending trick is queued once, then forgotten; with none this does nothing.
  if (!pendingTrick_) return;
  pendingTrick_->queueTrickEvent();
  pendingTrick_ = nullptr;
}

void HumanRunRecord::collectTricks() {
  for (TriggerRunner* trigger : activeTriggers()) {
    // Only trick triggers are considered, and of those only open ones.
    if (trigger->getType() != kTriggerTrick) continue;
    auto* trick = static_cast<TriggerRunnerTrick*>(trigger);
    if (!trick->isOpen()) continue;
    // Deactivated with true before it is kept and counted.
    trick->deactivate(true);
    tricks_.push_back(trick);
    statistics_.countTrick(trick);
  }
}

void HumanRunRecord::catchAll() {
  // Without a catching handler nothing is caught.
  if (TriggersCATCHING* handler = dispatcher_->getCatchingHandler()) handler->catchAll();
}

void HumanRunRecord::followAITriggers(const KeyCombination& keys) {
  followMatchingAITriggers(activeTriggers(), keys, &body_);
}

// ---- the run's end ----

void HumanRunRecord::endInDeath() { MainGame::instance()->endRunDeath(&body_); }

void HumanRunRecord::endTasered() { MainGame::instance()->endRunTasered(&body_); }

// ---- what it took ----

void HumanRunRecord::addItem(ItemRunner* item) {
  items_.push_back(item);
  statistics_.countBonus(item);
}

void HumanRunRecord::addCoin(CoinRunner* coin) {
  coins_.push_back(coin);
  statistics_.countCoin(coin);
}

int32_t HumanRunRecord::collectedScore() const {
  int32_t score = 0;
  // Each item is truncated before it is added: 10.6 and 5.6 give 15, where truncating their sum
  // would give 16.
  for (const ItemRunner* item : items_) score = saturatedAdd(score, truncateToInt32(item->score()));
  for (const TriggerRunnerTrick* trick : tricks_) score = truncateToInt32(score + trick->score());
  return score;
}

// The factory that hands each body its record.
std::unique_ptr<HumanRun> makeHumanRunRecord(ModelHuman& body) { return std::make_unique<HumanRunRecord>(body); }
