/*
 * Implements the hidden console. Each touch-began count is checked against expected_ at position_,
 * and a match marks the step in matched_. promptCommand runs after every match, but it only acts
 * once all ten steps are marked. It then asks for a code word and searches the kCommands rows in
 * order; each row reads its words from a MySettings setting. The first row that contains the word
 * runs its member function with the word's index in that row. Commands change
 * UserRecord::current(), flip the in-memory switches, or delete files. After the tenth step the
 * sequence restarts, so each full sequence prompts once.
 */
#include "module/game/screens/menus/cheat_console.h"

#include <algorithm>
#include <string>
#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/game/base/number_text.h"
#include "module/game/base/text_utils.h"
#include "module/game/screens/content_archives.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/location_data.h"
#include "module/game/services/catalogue/record_stars.h"
#include "module/game/services/catalogue/track_data.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/stats/run_statistics.h"


namespace {

// The finger counts of the ten steps.
constexpr std::array<int16_t, CheatConsole::kSequenceLength> kSteps = {2, 3, 2, 3, 4, 2, 3, 2, 3, 4};

// These flags are passed to qvoOSReadStringAsk to tell it which kind of input the prompt wants.
constexpr int32_t kCommandInput = 4;  // the prompt's input flags: a code word
constexpr int32_t kNumberInput = 8;   // a number
constexpr int32_t kSettingSize = 256;

// The leading decimal number of a typed answer; 0 for none.
int32_t askNumber(const char* prompt) {
  const char* answer = qvoOSReadStringAsk(prompt, kNumberInput);
  // A cancelled prompt (null) counts as 0. The tests show "250 coins" read as 250 and "lots" read
  // as 0.
  return answer ? leadingInt32(answer) : 0;
}

// The words of a command's setting; none when it is absent or empty.
std::vector<std::string> wordsOf(const char* setting) {
  // A nonzero return from the config read, or an empty value, leaves the row without words, so
  // nothing can match it.
  char text[kSettingSize] = {};
  std::vector<std::string> words;
  if (qkapi::qvoConfigGetString("MySettings", setting, text) != 0 || !text[0]) return words;
  // For example, "Pim1|Pim2" becomes {"Pim1", "Pim2"}, and typing "Pim2" runs the row with word 1.
  splitString(text, "|", words);
  return words;
}

}  // namespace

// The rows are searched top to bottom and the first row containing the word wins. The index passed
// to the action is the word's position within its own row only.
const CheatConsole::Command CheatConsole::kCommands[] = {
    {"CheatStars", &CheatConsole::allTrackStars},
    {"CheatStarsReplace", &CheatConsole::allTrackStarsReplaced},
    {"CheatTrack", &CheatConsole::askTrack},
    {"CheatClear", &CheatConsole::clearData},
    {"CheatCoins", &CheatConsole::addCoins},
    {"CheatGadgets", &CheatConsole::toggleUnlimitedGadgets},
    {"CheatLabels", &CheatConsole::toggleDiagnosticLabels},
    {"CheatBots", &CheatConsole::toggleBots},
    {"CheatLocation", &CheatConsole::locationStars},
    {"CheatLocationBonus", &CheatConsole::bonusLocationStars},
};

CheatConsole::CheatConsole() : expected_(kSteps) {}

CheatConsole* CheatConsole::instance() {
  if (!instance_) instance_ = new CheatConsole;
  return instance_;
}

void CheatConsole::restartSequence() {
  matched_.fill(false);
  position_ = 0;
}

void CheatConsole::feedTouchCount(int32_t fingers) {
  // position_ is always below kSequenceLength here, because the sequence restarts as soon as the
  // tenth step is reached.
  if (expected_[size_t(position_)] != fingers) {
    // For example, after seven good steps, a 3 where a 2 is expected goes back to step 0. That 3
    // is not checked again as step 1.
    restartSequence();  // the mismatching touch is not tried as a first step
    return;
  }
  matched_[size_t(position_)] = true;
  ++position_;
  // This call comes before the restart below, so the tenth touch is the one that opens the prompt.
  promptCommand();
  // Restarting right after the prompt means a second full sequence prompts again. It also restarts
  // when the text input was missing.
  if (position_ == kSequenceLength) restartSequence();
}

void CheatConsole::resetFirstSequence() { restartSequence(); }

void CheatConsole::promptCommand() {
  if (!std::all_of(matched_.begin(), matched_.end(), [](bool step) { return step; })) return;
  // Without the text-input extension, there is no prompt and the sequence ends silently.
  if (!qvoOSReadString_Probe()) return;
  const char* answer = qvoOSReadStringAsk("Enter chit code", kCommandInput);
  // A cancelled or empty answer runs nothing. Matching is exact, so case matters ("ruzmopex1"
  // matches no row).
  if (!answer || !*answer) return;
  const std::string typed = answer;
  for (const Command& command : kCommands) {
    // The settings are read again for every prompt, so edited words take effect without a restart.
    const std::vector<std::string> words = wordsOf(command.setting);
    const auto found = std::find(words.begin(), words.end(), typed);
    if (found == words.end()) continue;
    (this->*command.action)(int(found - words.begin()));
    return;
  }
}

void CheatConsole::allTrackStars(int word) {
  // word 0, 1 and 2 give 1, 2 and 3 stars; any later word in the row is capped at 3.
  if (UserRecord* record = UserRecord::current()) setAllTrackStars(*record, std::min(word + 1, 3), false);
}

void CheatConsole::allTrackStarsReplaced(int word) {
  if (UserRecord* record = UserRecord::current()) setAllTrackStars(*record, std::min(word + 1, 3), true);
}

void CheatConsole::askTrack(int) { askNumber("Enter track ID"); }

void CheatConsole::clearData(int) { clearSavedData(); }

void CheatConsole::addCoins(int) {
  // The amount is asked for before the record check, so the prompt appears even when there is no
  // profile.
  const int32_t amount = askNumber("How money?");
  if (UserRecord* record = UserRecord::current()) record->addCoins(amount);
}

void CheatConsole::toggleUnlimitedGadgets(int) { unlimitedGadgets_ = !unlimitedGadgets_; }
void CheatConsole::toggleDiagnosticLabels(int) { diagnosticLabels_ = !diagnosticLabels_; }
void CheatConsole::toggleBots(int) { botsDisabled_ = !botsDisabled_; }
void CheatConsole::locationStars(int) { setLocationStars(0, 3, false); }
void CheatConsole::bonusLocationStars(int) { setLocationStars(0, 3, true); }

void CheatConsole::setLocationStars(int32_t, int32_t stars, bool bonus) {
  const int32_t index = askNumber("Enter location ID (0-2)");
  const std::vector<LocationData*>& locations = GameCatalogue::instance()->getLocationList();
  // An index outside the catalogue's list changes nothing. With two locations, 5 and -1 are both
  // ignored.
  if (index < 0 || size_t(index) >= locations.size()) return;
  UserRecord* record = UserRecord::current();
  if (!record) return;
  const LocationData* location = locations[size_t(index)];
  // One save for the whole location.
  UserRecord::ChangeSet changes(record);
  for (TrackData* track : bonus ? location->getBonusTracks() : location->getStoryTracks()) {
    // The rating moves by the difference. A track going from 1 to 3 stars adds 2, and one going
    // from 0 to 3 adds 3.
    const int32_t before = record->getStars(track->getName());
    record->storeStars(track->getName(), stars);
    record->addRating(stars - before);
  }
}

void CheatConsole::clearSavedData() {
  // Each file is deleted only when it exists, so clearing twice is harmless.
  deleteStatsFile();
  const std::string pack = contentPackFileName();
  if (qkapi::qvoFileCheckExists(pack.c_str())) qkapi::qvoFileDelete(pack.c_str());
}
