/*
 * Mounts the game's .dz archives through one shared ContentArchives, and the free functions at the
 * end forward to it. attachAll mounts the pack in the middle of its list, so a pack already
 * mounted through attachContentPack is not mounted twice. detachAll unmounts everything and clears
 * attached_, but packAttached_ stays set, so a later attachAll mounts the other archives again and
 * skips the pack.
 */
#include "module/game/screens/content_archives.h"

#include "module/engine/dz/dz.h"

ContentArchives& ContentArchives::shared() {
  static ContentArchives archives;
  return archives;
}

void ContentArchives::attachAll() {
  if (attached_) return;
  attached_ = true;
  QkDzAttach("GUI_2048_1536.dz");
  QkDzAttach("track_content_2048.dz");
  QkDzAttach("track_content_universal.dz");
  attachPack();
  QkDzAttach("common_xml.dz");
  QkDzAttach("level_xml.dz");
  QkDzAttach("sound.dz");
}

void ContentArchives::attachPack() {
  if (packAttached_) return;
  // The flag is set only on a zero result, so a failed mount is tried again by the next call.
  if (QkDzAttach(contentPackFileName().c_str()) == 0) packAttached_ = true;
}

void ContentArchives::detachAll() {
  QkDzDetachAll();
  attached_ = false;
}

void attachContentArchives() { ContentArchives::shared().attachAll(); }
std::string contentPackFileName() { return "track_techno_2048.dz"; }
void attachContentPack() { ContentArchives::shared().attachPack(); }
void releaseContentArchives() { ContentArchives::shared().detachAll(); }
