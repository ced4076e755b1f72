// Decides when the player has earned one of the game's Steam achievements
// and reports it by its API name to the Steam extension. Progress comes
// from the active profile's record and from hooks the world, the screens
// and the record call. One-shot achievements, once reached, are kept by
// name in "./Saves/ach.sou" (one file for every profile) and never
// reported again; the repeatable kinds are reported whenever their
// condition holds again. A report the extension loses (absent, or its
// statistics not yet received) is not retried: the bookkeeping here goes on
// all the same. Engine thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "module/game/services/achievements/achievement_def.h"
#include "module/game/services/achievements/achievement_kind.h"

class Achievements {
 public:
  // The tracker, made on first use (it reads "./Saves/ach.sou" and
  // "Achievements.xml" then) and kept for the process.
  static Achievements* instance();
  // Forgets the tracker, as a new process would (tests).
  static void destroy();

  // ---- hooks ----
  // The end-of-run screen, once the stars were shown: `gainedStars` is how
  // much the run raised the rating.
  static void onRunFinished(int32_t gainedStars, std::string locationName);
  // The record, before a spending changes the coins: adds to SpendMoney.
  static void onCoinsSpent(int32_t amount);
  // The record's distance before and after a run was added.
  static void onDistanceChanged(int32_t oldDistance, int32_t newDistance);
  // The run's end as a failure: tests the death the run's statistics will
  // add, leaving the record's Deaths alone.
  static void onDeath();
  // The player's body died of broken bones.
  static void onBoneBreakDeath();
  // `count`: the glass broken in this run so far.
  static void onGlassBroken(int32_t count);
  // A body's move controller was made: the run starts clean.
  static void resetTrickChain();
  // The player's body started the move.
  static void onTrick(const std::string& moveName);
  // The record stored an item of the shop group.
  static void onItemBought(std::string group);
  // The location was bought.
  static void onLocationUnlocked(std::string locationName);
  static void unlockDamn();
  static void unlockFriendship();
  static void unlockLazy();
  static void unlockFlash();
  static void unlockHypnotic();

  // ---- state, read by tests and the game ----
  // The kind's definitions still held; null when the file had no group of it.
  const std::vector<AchievementDef>* getDefinitions(AchievementKind kind) const;

 private:
  friend struct AchievementsTestAccess;
  using CounterSlots = std::array<std::optional<AchievementDef>, 3>;

  Achievements();

  void loadActivated();
  void loadDefinitions();
  void save() const;
  // False for a one-shot kind whose name was reached already.
  bool isPending(AchievementKind kind, const std::string& apiName) const;
  // Reports the name and remembers it.
  void unlock(const std::string& apiName);
  // Reports and remembers the named built-in achievement, once.
  static void unlockNamed(const char* apiName);
  // A built-in counter, when not reached yet.
  std::optional<AchievementDef> counter(const char* apiName, int32_t value) const;
  // Unlocks and empties each slot whose value equals `count`; saves.
  void checkCounters(CounterSlots& slots, int32_t count);
  // Reports every definition of the kind whose value lies in (low, high].
  void reportCrossed(AchievementKind kind, int64_t low, int64_t high, int64_t scale = 1) const;
  // Unlocks, removes and destroys every definition of the kind that `reached`
  // accepts, saving after each.
  template <typename Reached>
  void unlockWhere(AchievementKind kind, Reached reached);
  void checkZone(const std::string& locationName);

  std::vector<std::string> collisionMoves;
  // The counts under test, recomputed from the active record at each event.
  int32_t deathCount = 0;
  int32_t boneBreakDeathCount = 0;
  int32_t glassCount = 0;
  // "Bonebreaker" 50, "BREAKER" 25, "KAMIKAZE" 10, against boneBreakDeathCount.
  CounterSlots boneBreakAchievements;
  std::optional<AchievementDef> cleanRunAchievement;
  // "Rebel" 50, "CLUMSY" 10, "BADLUCK" 25, against glassCount.
  CounterSlots glassAchievements;
  std::vector<std::string> activatedNames;
  std::map<AchievementKind, std::vector<AchievementDef>> definitions;
};
