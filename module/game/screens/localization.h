// Stand-in of the localised text table until the screens are built: it
// answers every key with a single blank, as the table answers a key it
// does not know, unless a test has put a text for the key.
#pragma once

#include <map>
#include <string>
#include <vector>

class Localization {
 public:
  static Localization* instance();

  // The text of the key: a test's text, else " ".
  std::string getString(std::string key);

  // Stand-in only: texts handed out per key, and the keys asked for.
  std::map<std::string, std::string> texts;
  std::vector<std::string> requests;
};
