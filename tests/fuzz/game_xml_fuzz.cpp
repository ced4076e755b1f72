// libFuzzer target: the game's XML readers. The input is every file they
// read at once (a track, which may name itself as its set and library
// files; the catalogue's two lists; the texts; the credits; the
// achievements' definitions; a body description; the moves library) and
// each reader runs over it in turn, as the game would at start and when a
// track loads.
#include <string>

#include "module/game/body/body_description.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/credits.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/test/achievements_access.h"
#include "module/game/test/game_fixture.h"
#include "module/game/world/track/track_description.h"
#include "tests/fuzz/fuzz_host.h"

namespace {
volatile size_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  for (const char* path : {"f.xml", "List_payed.xml", "Shop_payed.xml", "localization_all.xml", "credits_eng.xml",
                           "Achievements.xml", "Moves_new.xml"})
    qkfuzz::putFile(path, data, size);

  size_t seen = 0;
  {
    TrackDescription track("f.xml", nullptr);
    seen += track.layers().size() + track.participants().size() + size_t(track.coins());
  }
  GameCatalogue* catalogue = GameCatalogue::instance();
  seen += catalogue->getLocationList().size() + catalogue->getTricks().size();
  seen += Localization::instance()->getString("MENU_PLAY").size();
  seen += Credits::read("credits_eng.xml").entries.size();
  seen += AchievementsTestAccess::getActivatedNames(*Achievements::instance()).size();
  BodyDescription body;
  body.load("f.xml");
  seen += body.nodes().size() + body.edges().size() + body.figures().size();
  MovesLibrary::free(MovesLibrary::load());
  g_sink = seen;

  GameCatalogue::destroy();
  resetGameState();
  qkfuzz::endInput();
  return 0;
}
