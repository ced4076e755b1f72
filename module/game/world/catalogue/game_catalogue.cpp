/*
 * A single catalogue made on first use and kept in a file-level pointer until destroy(), with a
 * lookup of trick names by exact match.
 */
#include "module/game/world/catalogue/game_catalogue.h"

#include <algorithm>

namespace {

GameCatalogue* g_catalogue = nullptr;

}  // namespace

// Creates the catalogue only when none exists, so each call until destroy() returns the same
// object.
GameCatalogue* GameCatalogue::instance() {
  if (!g_catalogue) g_catalogue = new GameCatalogue;
  return g_catalogue;
}

void GameCatalogue::destroy() {
  // Resetting the pointer after deleting it lets the next instance() build a fresh, empty
  // catalogue.
  delete g_catalogue;
  g_catalogue = nullptr;
}

bool GameCatalogue::hasTrick(std::string_view name) const {
  // A linear search over the stored names; a name matches only when it is equal, case included.
  return std::find(tricks_.begin(), tricks_.end(), name) != tricks_.end();
}
