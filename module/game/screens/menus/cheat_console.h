// The hidden developer console. On the main menu a fixed sequence of ten
// touches, each counted in fingers, opens a text prompt; a code word then
// changes the active profile (stars, coins), deletes saved data, or toggles
// one of three switches the run reads. The switches live only in memory.
//
// No code word is built in: each command takes its words from one setting
// of the section MySettings, joined by "|"; a command without its setting
// cannot be typed.
#pragma once

#include <array>
#include <cstdint>

class CheatConsole {
 public:
  static CheatConsole* instance();

  bool hasUnlimitedGadgets() const { return unlimitedGadgets_; }
  bool showsDiagnosticLabels() const { return diagnosticLabels_; }
  bool botsDisabled() const { return botsDisabled_; }

  // The number of touches of one touch-began event.
  void feedTouchCount(int32_t fingers);
  // A touch-ended event with exactly one touch: the sequence starts over.
  void resetFirstSequence();
  // Asks for a code word once all ten steps matched, and runs it.
  void promptCommand();
  // Asks for a location index and gives every track of its bonus (or
  // story) list `stars` stars; the rating follows.
  void setLocationStars(int32_t ignored, int32_t stars, bool bonus);
  // Deletes the saved run statistics and the downloaded graphics pack.
  void clearSavedData();

  static constexpr int kSequenceLength = 10;

 private:
  friend struct CheatConsoleTestAccess;

  // The one console, made on first use.
  static inline CheatConsole* instance_ = nullptr;

  CheatConsole();
  void restartSequence();
  // The commands, one per row of the code-word table; `word` is the index
  // of the typed word within its row.
  void allTrackStars(int word);
  void allTrackStarsReplaced(int word);
  void askTrack(int word);
  void clearData(int word);
  void addCoins(int word);
  void toggleUnlimitedGadgets(int word);
  void toggleDiagnosticLabels(int word);
  void toggleBots(int word);
  void locationStars(int word);
  void bonusLocationStars(int word);

  struct Command {
    const char* setting;
    void (CheatConsole::*action)(int word);
  };
  static const Command kCommands[];

  bool unlimitedGadgets_ = false;
  bool diagnosticLabels_ = false;
  bool botsDisabled_ = false;
  std::array<int16_t, kSequenceLength> expected_;
  std::array<bool, kSequenceLength> matched_{};
  int16_t position_ = 0;
};
