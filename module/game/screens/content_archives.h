// The content archives every screen draws from, and the downloadable
// graphics pack among them.
#pragma once

#include <string>

// Mounts the content archives in their order (results ignored).
void attachContentArchives();
// "track_techno_2048.dz", the downloadable graphics pack.
std::string contentPackFileName();
// Mounts the pack unless it is mounted already.
void attachContentPack();
// Unmounts every archive (the end of the application).
void releaseContentArchives();
// Forgets that the pack was mounted, as after a fresh start.
void forgetContentPack();
