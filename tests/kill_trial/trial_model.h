// The kill trial's model: the operations the trial module performs, one
// after another, and the player data each leaves behind. The module and
// the driver share it: the module to know what to do next, the driver to
// know what the saves may hold after a kill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace killtrial {

enum class Operation {
  kAddProfile,     // a permanent profile is added and made active
  kCoins,          // the active profile earns a coin
  kSwitch,         // the next permanent profile is made active
  kAddThrowAway,   // the throw-away profile is added (and made active)
  kRemoveThrowAway,
  kRunEnd,         // the active profile ends a run: glass, coins, achievements
};

struct Step {
  Operation operation;
  std::string profile;  // the profile it adds or switches to
};

struct Profile {
  std::string name;
  int32_t coins = 0;
  int32_t glass = 0;

  bool operator==(const Profile&) const = default;
};

struct State {
  std::vector<Profile> profiles;  // as the index lists them
  std::string active;
  std::vector<std::string> achievements;  // reached, in the order reached

  bool operator==(const State&) const = default;
  const Profile* find(const std::string& name) const;
  // One line: "active=P1;profiles=DemoUser:3:5,P1:2:0;ach=CLUMSY".
  std::string text() const;
};

// Reads State::text back; false for a line that is not one.
bool parseState(const std::string& text, State& state);

inline constexpr char kThrowAway[] = "Temp";

// The n-th operation (n from 1).
Step step(uint64_t n);
// The state after the first n operations; after none, the first start's.
State stateAfter(uint64_t n);
// What operation n does to the state before it.
State apply(State state, uint64_t n);
// The state a run's end leaves when a kill cuts it between its two files:
// the achievements it reached with the record as before it.
State achievementsOnly(const State& before, const State& after);
// What a start loaded compared with the state before the operation in
// flight and after it; empty when sound, else the kind of the fault:
// "lost", "brought back", "rolled back" or "other".
std::string judge(const State& loaded, const State& before, const State& after, const Step& inFlight);

}  // namespace killtrial
