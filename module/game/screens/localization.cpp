#include "module/game/screens/localization.h"

Localization* Localization::instance() {
  static Localization* const table = new Localization;
  return table;
}

std::string Localization::getString(std::string key) {
  requests.push_back(key);
  auto text = texts.find(key);
  return text == texts.end() ? std::string(" ") : text->second;
}
