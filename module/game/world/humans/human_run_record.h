// What the run keeps of one human body: the trigger dispatcher with the
// areas it stands in, the items, coins and tricks it took, the trick
// trigger whose event waits for its next transition, and its statistics.
// Its end goes to the arbiter. Every body the world runs is built with
// makeHumanRunRecord.
#pragma once

#include <memory>
#include <vector>

#include "module/game/body/human/human_run.h"
#include "module/game/world/stats/run_statistics.h"

class HumanRunRecord final : public HumanRun {
 public:
  // The dispatcher made for the body, then the statistics.
  explicit HumanRunRecord(ModelHuman& body);
  // The dispatcher goes; then a player's statistics reach the active
  // profile.
  ~HumanRunRecord() override;
  HumanRunRecord(const HumanRunRecord&) = delete;
  HumanRunRecord& operator=(const HumanRunRecord&) = delete;

  void tickTriggers() override;
  void meetTrigger(QuadRunner& trigger) override;
  void restart() override;

  const std::vector<TriggerRunner*>& activeTriggers() const override;
  bool triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition) override;
  void setPendingTrick(TriggerRunnerTrick* trick) override { pendingTrick_ = trick; }
  void queuePendingTrick() override;
  void collectTricks() override;
  void catchAll() override;
  void followAITriggers(const KeyCombination& keys) override;

  void endInDeath() override;
  void endTasered() override;

  void addItem(ItemRunner* item) override;
  void addCoin(CoinRunner* coin) override;
  // Each item's score truncated, then each trick's added and the sum
  // truncated.
  int32_t collectedScore() const override;
  const std::vector<ItemRunner*>& takenItems() const override { return items_; }
  const std::vector<TriggerRunnerTrick*>& doneTricks() const override { return tricks_; }

  void countMove(const Move* move) override { statistics_.countMove(move); }
  void countTrigger(const TriggerRunner* trigger) override { statistics_.countTrigger(trigger); }
  void countGadgetUse(const Gadjet* gadget) override { statistics_.countGadgetUse(gadget); }
  void countEnd(int32_t code) override { statistics_.countEnd(code); }
  void addDistance(const Point3D& point) override { statistics_.addDistance(point); }

  TriggerDispatcher* dispatcher() const override { return dispatcher_.get(); }
  RunStatistics& statistics() override { return statistics_; }

 private:
  friend struct HumanRunRecordTestAccess;

  ModelHuman& body_;
  std::unique_ptr<TriggerDispatcher> dispatcher_;
  RunStatistics statistics_;
  std::vector<ItemRunner*> items_;
  std::vector<CoinRunner*> coins_;
  std::vector<TriggerRunnerTrick*> tricks_;
  TriggerRunnerTrick* pendingTrick_ = nullptr;
};

// The maker of the world's human bodies: each keeps a HumanRunRecord.
std::unique_ptr<HumanRun> makeHumanRunRecord(ModelHuman& body);
