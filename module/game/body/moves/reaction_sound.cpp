/*
 * Splits a Sound's names at '|', appends each name's .wav to the preload list for Types 0 and 1
 * only, and plays one name's .wav at a given volume.
 */
#include "module/game/body/moves/reaction_sound.h"

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/base/text_utils.h"
#include "module/game/services/sound/sound_manager.h"

ReactionSound::ReactionSound(const std::string& names, int16_t type) : type_(type) {
  splitString(names, "|", names_);
  if (type_ != 0 && type_ != 1) return;
  // The list is process-wide: loading the moves starts no sound manager.
  std::vector<std::string>& preloadList = SoundManager::getPreloadList();
  for (const std::string& name : names_) stringListAppend(preloadList, name + ".wav");
}

void ReactionSound::playReactionSound(float volume) const {
  const size_t count = names_.size();
  // A single name draws no random number; with three names, a draw of 7 picks 7 % 3 = 1.
  const size_t index = count == 1 ? 0 : size_t(qkcrt::rand()) % count;
  SoundManager::instance()->playSoundWithVolume(names_[index] + ".wav", volume);
}
