/*
 * Computes the trial's expected player data without the game. step numbers each operation, apply
 * plays one on a copy of a state, and stateAfter replays operations 1..n from the first start's
 * state, so the module and the driver derive the same states from a count alone. State::text and
 * parseState carry a state between processes as one line. judge sorts what a start loaded against
 * the states before and after the operation a kill interrupted.
 */
#include "tests/kill_trial/trial_model.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace killtrial {
namespace {

// Operation n for n = 1 and 2 adds kPermanent[n], so DemoUser is never added: it is the only
// profile in the first start's state.
constexpr const char* kPermanent[] = {"DemoUser", "P1", "P2"};
// After adding P1 and P2 the cycle repeats: coins, switch, coins, add the
// throw-away profile, a coin for it, remove it (its neighbour becomes
// active), a run's end, switch.
constexpr Operation kCycle[] = {Operation::kCoins,        Operation::kSwitch,          Operation::kCoins,
                                Operation::kAddThrowAway, Operation::kCoins,           Operation::kRemoveThrowAway,
                                Operation::kRunEnd,       Operation::kSwitch};
// Operation n above this takes kCycle[(n - 3) % 8], so operation 3 is the cycle's first coin and
// operation 11 starts the cycle again.
constexpr uint64_t kSetUpSteps = 2;
// A run's end adds this much glass and these coins; the glass achievements
// come at exactly their counts, as the game's do.
constexpr int32_t kGlassPerRun = 5;
constexpr int32_t kCoinsPerRun = 3;
// Glass grows by 5 per run, so a profile reaches 10, 25 and 50 on its 2nd, 5th and 10th run end;
// apply compares with ==, which matches because each count is a multiple of kGlassPerRun.
constexpr std::pair<int32_t, const char*> kGlassAchievements[] = {{10, "CLUMSY"}, {25, "BADLUCK"}, {50, "Rebel"}};

// Linear search that returns nullptr when the name is not listed; apply dereferences the result
// for the active name without a check.
Profile* findIn(State& state, const std::string& name) {
  for (Profile& profile : state.profiles)
    if (profile.name == name) return &profile;
  return nullptr;
}

// Cycles DemoUser, P1, P2 and back to DemoUser; any other name, such as the throw-away profile,
// leads to DemoUser.
std::string nextPermanent(const std::string& active) {
  for (size_t i = 0; i < std::size(kPermanent); ++i)
    if (active == kPermanent[i]) return kPermanent[(i + 1) % std::size(kPermanent)];
  return kPermanent[0];
}

// Adding a name that is already listed keeps its one entry and only makes it active, so applying
// the same add twice leaves the state as applying it once.
void addProfile(State& state, const std::string& name) {
  if (!findIn(state, name)) state.profiles.push_back(Profile{name});
  state.active = name;
}

// Keeps empty pieces: "a,,b" gives three parts and "" gives one empty part, which is why
// parseState tests for an empty list before splitting it.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

// Matches "key=" at the very start of part; on a match value gets the rest, otherwise value is
// left untouched.
bool takeField(const std::string& part, const char* key, std::string& value) {
  const std::string head = std::string(key) + "=";
  if (part.compare(0, head.size(), head) != 0) return false;
  value = part.substr(head.size());
  return true;
}

}  // namespace

const Profile* State::find(const std::string& name) const { return findIn(const_cast<State&>(*this), name); }

std::string State::text() const {
  std::string line = "active=" + active + ";profiles=";
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (i) line += ",";
    line += profiles[i].name + ":" + std::to_string(profiles[i].coins) + ":" + std::to_string(profiles[i].glass);
  }
  line += ";ach=";
  for (size_t i = 0; i < achievements.size(); ++i) line += (i ? "," : "") + achievements[i];
  return line;
}

// Needs exactly the three fields in text's order. Numbers go through atoi, so a non-number reads
// as 0. On false, state may already hold a new active name or cleared lists.
bool parseState(const std::string& text, State& state) {
  const std::vector<std::string> parts = split(text, ';');
  std::string profiles, achievements;
  if (parts.size() != 3 || !takeField(parts[0], "active", state.active) || !takeField(parts[1], "profiles", profiles) ||
      !takeField(parts[2], "ach", achievements))
    return false;
  state.profiles.clear();
  state.achievements.clear();
  if (!profiles.empty()) {
    for (const std::string& entry : split(profiles, ',')) {
      const std::vector<std::string> fields = split(entry, ':');
      if (fields.size() != 3) return false;
      state.profiles.push_back(
          Profile{fields[0], int32_t(std::atoi(fields[1].c_str())), int32_t(std::atoi(fields[2].c_str()))});
    }
  }
  if (!achievements.empty()) state.achievements = split(achievements, ',');
  return true;
}

// Set-up steps carry the profile's name; cycle steps carry an empty one.
Step step(uint64_t n) {
  if (n <= kSetUpSteps) return Step{Operation::kAddProfile, kPermanent[n]};
  return Step{kCycle[(n - kSetUpSteps - 1) % std::size(kCycle)], ""};
}

// state is taken by value and returned changed, so the caller's state from before stays intact, as
// judge needs both.
State apply(State state, uint64_t n) {
  const Step s = step(n);
  Profile* active = findIn(state, state.active);
  switch (s.operation) {
    case Operation::kAddProfile: addProfile(state, s.profile); break;
    case Operation::kCoins: active->coins += 1; break;
    case Operation::kSwitch: state.active = nextPermanent(state.active); break;
    case Operation::kAddThrowAway: addProfile(state, kThrowAway); break;
    case Operation::kRemoveThrowAway: {
      auto it = std::find_if(state.profiles.begin(), state.profiles.end(),
                             [](const Profile& p) { return p.name == kThrowAway; });
      const size_t i = size_t(it - state.profiles.begin());
      // The throw-away profile was added two operations earlier in the cycle. Its neighbour in the
      // list takes over: the one before it, or the second when it is first. With DemoUser, P1, P2,
      // Temp that is P2, so the run end that follows falls on P2.
      if (state.active == kThrowAway) state.active = state.profiles[i == 0 ? 1 : i - 1].name;
      state.profiles.erase(it);
      break;
    }
    case Operation::kRunEnd:
      active->glass += kGlassPerRun;
      active->coins += kCoinsPerRun;
      // The find keeps each achievement once, even when a second profile later reaches the same
      // count.
      for (const auto& [count, name] : kGlassAchievements)
        if (active->glass == count &&
            std::find(state.achievements.begin(), state.achievements.end(), name) == state.achievements.end())
          state.achievements.push_back(name);
      break;
  }
  return state;
}

State stateAfter(uint64_t n) {
  // The first start's state: DemoUser alone and active, with no achievements. Replaying costs n
  // applies, each copying the state.
  State state{{Profile{kPermanent[0]}}, kPermanent[0], {}};
  for (uint64_t i = 1; i <= n; ++i) state = apply(std::move(state), i);
  return state;
}

// Models the end-of-run order: the achievements' save lands before the record's, so a kill between
// them leaves before's profiles with after's achievements.
State achievementsOnly(const State& before, const State& after) {
  State mixed = before;
  mixed.achievements = after.achievements;
  return mixed;
}

std::string judge(const State& loaded, const State& before, const State& after, const Step& inFlight) {
  if (loaded == before || loaded == after) return "";
  if (inFlight.operation == Operation::kRunEnd && loaded == achievementsOnly(before, after)) return "";
  // The checks run in a fixed order and the first match names the fault: brought back, then lost,
  // then rolled back, and "other" for a state wrong in none of these ways.
  for (const Profile& profile : loaded.profiles) {
    const Profile* had = before.find(profile.name);
    if (!had && !after.find(profile.name)) return "brought back";
    // While the throw-away profile is being removed, finding it still listed is sound only if it
    // holds exactly its data from before.
    if (had && inFlight.operation == Operation::kRemoveThrowAway && profile.name == kThrowAway && !(profile == *had))
      return "brought back";
  }
  for (const Profile& had : before.profiles) {
    const Profile* now = loaded.find(had.name);
    if (!now && after.find(had.name)) return "lost";
    // A profile that is present but zeroed, when it had coins or glass before, counts as lost
    // rather than rolled back.
    if (now && now->coins == 0 && now->glass == 0 && (had.coins != 0 || had.glass != 0)) return "lost";
  }
  for (const std::string& name : before.achievements)
    if (std::find(loaded.achievements.begin(), loaded.achievements.end(), name) == loaded.achievements.end())
      return "lost";
  for (const Profile& had : before.profiles) {
    const Profile* now = loaded.find(had.name);
    if (now && (now->coins < had.coins || now->glass < had.glass)) return "rolled back";
  }
  // The active name may only be before's or after's.
  if (loaded.active != before.active && loaded.active != after.active) return "rolled back";
  return "other";
}

}  // namespace killtrial
