// The content archives every screen draws from, and the downloadable
// graphics pack among them.
#pragma once

#include <string>

// Mounts the content archives, and remembers whether they and the pack
// among them are mounted: the start may mount them before the preloader
// does, and the pack mounts once per run of the program. The functions
// below use the shared one.
class ContentArchives {
 public:
  static ContentArchives& shared();

  // Mounts the content archives in their order (results ignored), unless
  // they are mounted.
  void attachAll();
  // Mounts the pack unless it is mounted already.
  void attachPack();
  // Unmounts every archive (the end of the application).
  void detachAll();

 private:
  bool attached_ = false;
  bool packAttached_ = false;
};

void attachContentArchives();
// "track_techno_2048.dz", the downloadable graphics pack.
std::string contentPackFileName();
void attachContentPack();
// Unmounts every archive (the end of the application).
void releaseContentArchives();
