// One body that runs a track, the player's or a pursuer's, as its
// participant element describes it: name, skins, AI group, start delay,
// lifetime after finishing, spawn, the bodies it may catch, attack or
// respawn, and whether its finish wins or its loss loses the run.
#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "module/game/base/text_utils.h"

class Move;

class ParticipantDescriptor {
 public:
  // Reads one participant element (any element name) in the order the
  // track description reads it, then loads the derived lists.
  static std::unique_ptr<ParticipantDescriptor> read(const pugi::xml_node& element);

  bool isPlayer() const { return isPlayerFlag; }
  bool isBot() const { return !isPlayerFlag; }
  void setPlayer(bool player) { isPlayerFlag = player; }
  // A list of one empty name becomes the single skin "1".
  void setSkins(std::vector<std::string> names);
  void setStocks(std::vector<std::string> names) { stocks = std::move(names); }
  // Builds the skin file list and the move list.
  void load();
  // "0", the stocks, the skins and, for the player only, the profile's
  // clothes, each followed by ".xml".
  void buildSkinFiles();
  // Every registered move of ID 0, and the trick moves whose shop item the
  // active profile owns, in the library's name order. Run again when the
  // player's tricks may have changed.
  void collectMoves();
  // The first available move of exactly that name, or null.
  Move* findByName(std::string_view moveName) const;

  ColorBytes color;
  // Moves of the moves library, not owned.
  std::vector<Move*> availableMoves;
  std::string name;
  // The Skins names after reading, the skin files after load.
  std::vector<std::string> skins;
  std::vector<std::string> stocks;
  bool isPlayerFlag = false;
  // Participant names this body may catch, attack with its taser and have
  // respawned, and the spawn names it may be respawned at.
  std::vector<std::string> arrests;
  std::vector<std::string> murders;
  std::vector<std::string> respawns;
  std::vector<std::string> allowedSpawns;
  std::string birthSpawn;
  int32_t ai = 0;
  bool trick = false;
  bool item = false;
  bool victory = false;
  bool lose = false;
  // Seconds.
  float startDelay = 0.0f;
  // Frames.
  float lifeTime = 0.0f;
  std::string generatesBuildings;
};
