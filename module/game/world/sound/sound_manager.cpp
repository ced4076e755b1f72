#include "module/game/world/sound/sound_manager.h"

namespace {

SoundManager* g_manager = nullptr;
std::vector<std::string>* g_preloadList = nullptr;

}  // namespace

SoundManager* SoundManager::instance() {
  if (!g_manager) g_manager = new SoundManager;
  return g_manager;
}

void SoundManager::shutdown() {
  delete g_manager;
  g_manager = nullptr;
  delete g_preloadList;
  g_preloadList = nullptr;
}

std::vector<std::string>& SoundManager::getPreloadList() {
  if (!g_preloadList) g_preloadList = new std::vector<std::string>;
  return *g_preloadList;
}

int32_t SoundManager::playSoundWithVolume(const std::string& name, float volume) {
  played_.push_back({name, volume});
  return -1;
}

void stringListAppend(std::vector<std::string>& list, const std::string& name) { list.push_back(name); }
