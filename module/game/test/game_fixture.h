// The fixture of the game's tests: the framework's (the module bound to a
// fresh fake host, the run-time layer started, no framework block left
// over afterwards), and the game's process-wide state put back after each
// test, so that no test sees another's documents, listeners or constants;
// and the game's log lines.
#pragma once

#include <string>
#include <vector>

#include "module/framework/test/framework_fixture.h"
#include "module/game/base/build_config.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/content_archives.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/info_plate_access.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"

// The game's process-wide state as at start; fixtures on other bases
// (the framework's GL fixtures) call it too.
inline void resetGameState() {
  // The last saves land before the host they write to is reset.
  PlayerFileWriter::shutdown();
  ProfileIndex::destroy();
  Achievements::destroy();
  Localization::destroyAll();
  SelectionMemory::destroyAll();
  InfoPlateTestAccess::resetLastShownCoins();
  focusHandlingEnabled() = false;
  Preloader::dropFirstPicturesAhead();
  ContentArchives::shared() = ContentArchives();
  MissingPictureTrace::shared() = MissingPictureTrace();
  XmlDocumentCache::destroy();
  SoundManager::shutdown();
  GameSettings* settings = GameSettings::instance();
  settings->destroy();
  settings->setTrackName("");
  settings->setTimeFactor(false);
  BuildConfig::shared() = BuildConfig();
}

// The texts the game logged, without the log's frame.
inline std::vector<std::string> gameLogLines() {
  static const std::string kHead = "scene2d debug info [";
  std::vector<std::string> lines;
  for (const std::string& line : qkfake::FakeHost::get().output)
    if (line.rfind(kHead, 0) == 0 && line.back() == ']')
      lines.push_back(line.substr(kHead.size(), line.size() - kHead.size() - 1));
  return lines;
}

class GameTest : public FrameworkTest {
 protected:
  void TearDown() override {
    resetGameState();
    FrameworkTest::TearDown();
  }

  std::vector<std::string> logLines() { return gameLogLines(); }
};
