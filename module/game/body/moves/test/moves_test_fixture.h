// The fixture of the moves library's tests: the game's, with the library's
// registries freed, the taser values, the sound manager with its preload
// list and the catalogue put back after each test; and helpers for files
// on the fake host.
#pragma once

#include <string>
#include <vector>

#include "module/game/body/moves/moves_library.h"
#include "module/game/body/moves/taser_settings.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/test/game_fixture.h"

class MovesTest : public GameTest {
 protected:
  void TearDown() override {
    MovesLibrary::free(nullptr);
    taserSettings() = TaserSettings{};
    SoundManager::getPreloadList().clear();
    SoundManager::shutdown();
    GameCatalogue::destroy();
    GameTest::TearDown();
  }

  void putFile(const std::string& name, const std::string& text) { host().files[name].bytes = text; }
  void putFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    host().files[name].bytes.assign(bytes.begin(), bytes.end());
  }
};
