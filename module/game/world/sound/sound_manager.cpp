/*
 * Keeps one manager in a file-level pointer, made on first instance() call; shutdown deletes it,
 * so the next call makes a fresh, empty one.
 */
#include "module/game/world/sound/sound_manager.h"

namespace {

SoundManager* g_manager = nullptr;

}  // namespace

SoundManager* SoundManager::instance() {
  if (!g_manager) g_manager = new SoundManager;
  return g_manager;
}

void SoundManager::shutdown() {
  delete g_manager;
  g_manager = nullptr;
}

// Each call is appended in call order, and -1 is always answered.
int32_t SoundManager::playSoundWithVolume(const std::string& name, float volume) {
  played_.push_back({name, volume});
  return -1;
}

void stringListAppend(std::vector<std::string>& list, const std::string& name) { list.push_back(name); }
