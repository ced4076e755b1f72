/*
 * Keeps one process-wide list of texture folders: the empty folder first, then one for each
 * library file under the textures path. Each call to setTextureFolders replaces the whole list.
 */
#include "module/game/world/runners/texture_folders.h"

#include "module/framework/base/cc_log.h"
#include "module/game/stage/game_settings.h"

namespace {

std::vector<std::string>& folders() {
  // A function-local static is created on first use.
  static std::vector<std::string> list;
  return list;
}

}  // namespace

const std::vector<std::string>& textureFolders() { return folders(); }

void setTextureFolders(const std::vector<std::string>& libraryFiles) {
  std::vector<std::string>& list = folders();
  list.assign(1, std::string());
  for (const std::string& file : libraryFiles) {
    // "city.xml" gives the textures path + "city/"; a name with no dot is used whole, because find
    // returns npos.
    list.push_back(GameSettings::instance()->getTexturesPath() + file.substr(0, file.find('.')) + "/");
    scene2d::ccLog("%s", list.back().c_str());
  }
}
