// The content archives every screen draws from, and the downloadable
// graphics pack among them.
#pragma once

#include <string>

// Mounts the content archives, and remembers whether the pack among them
// is mounted: it mounts once per run of the program. The functions below
// use the shared one.
class ContentArchives {
 public:
  static ContentArchives& shared();

  // Mounts the content archives in their order (results ignored).
  void attachAll();
  // Mounts the pack unless it is mounted already.
  void attachPack();

 private:
  bool packAttached_ = false;
};

void attachContentArchives();
// "track_techno_2048.dz", the downloadable graphics pack.
std::string contentPackFileName();
void attachContentPack();
// Unmounts every archive (the end of the application).
void releaseContentArchives();
