#include "module/game/screens/content_archives.h"

#include "module/engine/dz/dz.h"

namespace {

bool g_packAttached = false;

void mountPack() {
  if (g_packAttached) return;
  if (QkDzAttach(contentPackFileName().c_str()) == 0) g_packAttached = true;
}

}  // namespace

void attachContentArchives() {
  QkDzAttach("GUI_2048_1536.dz");
  QkDzAttach("track_content_2048.dz");
  QkDzAttach("track_content_universal.dz");
  mountPack();
  QkDzAttach("common_xml.dz");
  QkDzAttach("level_xml.dz");
  QkDzAttach("sound.dz");
}

std::string contentPackFileName() { return "track_techno_2048.dz"; }
void attachContentPack() { mountPack(); }
void releaseContentArchives() { QkDzDetachAll(); }
void forgetContentPack() { g_packAttached = false; }
