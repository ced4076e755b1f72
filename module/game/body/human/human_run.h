// The run's side of a human body: the trigger areas it stands in, with the
// handlers that act on it; what it took (items, coins, tricks); its
// statistics; and the arbiter its end goes to. All of these are the
// world's: the body reaches them through this face, which the maker it is
// built with makes for it, and the world reads them back through the body.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CoinRunner;
class Gadjet;
class ItemRunner;
class KeyCombination;
class ModelHuman;
class Move;
class MoveTransition;
class QuadRunner;
class RunStatistics;
class TriggerDispatcher;
class TriggerRunner;
class TriggerRunnerTrick;
struct Point3D;

class HumanRun {
 public:
  // Owned by the body; the player's statistics reach the active profile
  // as it goes.
  virtual ~HumanRun() = default;

  // ---- the body's frame ----
  // The handlers of the triggers the body stands in tick.
  virtual void tickTriggers() = 0;
  // The body's collision step met a trigger area.
  virtual void meetTrigger(QuadRunner& trigger) = 0;
  // A new run: no trigger listed, no item taken; coins, tricks and
  // statistics stay.
  virtual void restart() = 0;

  // ---- what the moves ask ----
  virtual const std::vector<TriggerRunner*>& activeTriggers() const = 0;
  virtual bool triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition) = 0;
  virtual void setPendingTrick(TriggerRunnerTrick* trick) = 0;
  // The pending trick, if any, queues its event and is pending no more.
  virtual void queuePendingTrick() = 0;
  // The open trick areas the body stands in are done, and counted.
  virtual void collectTricks() = 0;
  // A catching trigger holding the body catches all it holds.
  virtual void catchAll() = 0;
  virtual void followAITriggers(const KeyCombination& keys) = 0;

  // ---- the run's end ----
  virtual void endInDeath() = 0;
  virtual void endTasered() = 0;

  // ---- what it took ----
  virtual void addItem(ItemRunner* item) = 0;
  virtual void addCoin(CoinRunner* coin) = 0;
  virtual int32_t collectedScore() const = 0;
  virtual const std::vector<ItemRunner*>& takenItems() const = 0;
  virtual const std::vector<TriggerRunnerTrick*>& doneTricks() const = 0;

  // ---- the statistics ----
  virtual void countMove(const Move* move) = 0;
  virtual void countTrigger(const TriggerRunner* trigger) = 0;
  virtual void countGadgetUse(const Gadjet* gadget) = 0;
  virtual void countEnd(int32_t code) = 0;
  virtual void addDistance(const Point3D& point) = 0;

  // ---- the world's records, for the world to read ----
  virtual TriggerDispatcher* dispatcher() const = 0;
  virtual RunStatistics& statistics() = 0;
};

// Makes the run's side of a human body, once, as the body is built.
using HumanRunMaker = std::unique_ptr<HumanRun> (*)(ModelHuman& body);
