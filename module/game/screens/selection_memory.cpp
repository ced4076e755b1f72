#include "module/game/screens/selection_memory.h"

namespace {

SelectionMemory*& record() {
  static SelectionMemory* memory = nullptr;
  return memory;
}

bool known(int32_t location) { return location >= 0 && location < 3; }

}  // namespace

SelectionMemory* SelectionMemory::instance() {
  if (!record()) record() = new SelectionMemory;
  return record();
}

void SelectionMemory::destroyAll() {
  delete record();
  record() = nullptr;
}

void SelectionMemory::setTrackSelection(int32_t location, std::string storyTrack, std::string bonusTrack,
                                        bool bonusTab) {
  if (!known(location)) return;
  storyTrack_[location] = std::move(storyTrack);
  bonusTrack_[location] = std::move(bonusTrack);
  bonusTab_[location] = bonusTab;
}

std::pair<std::string, std::string> SelectionMemory::getTrackSelection(int32_t location) const {
  if (!known(location)) return {};
  return {storyTrack_[location], bonusTrack_[location]};
}

bool SelectionMemory::getModeFlag(int32_t location) const { return known(location) && bonusTab_[location]; }
