// Stand-in for the game catalogue until it is built: it lists no trick
// unless a test names some.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class GameCatalogue {
 public:
  // Made on first use.
  static GameCatalogue* instance();
  // Forgets the catalogue; the next instance() makes a new one.
  static void destroy();

  // Whether the catalogue's trick category holds an item of that name.
  bool hasTrick(std::string_view name) const;

  // The trick items hasTrick finds (stand-in only).
  void setTricks(std::vector<std::string> names) { tricks_ = std::move(names); }

 private:
  GameCatalogue() = default;
  std::vector<std::string> tricks_;
};
