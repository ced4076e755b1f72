// The parsed bitmap-font descriptions by path, so that every label of one
// font shares one configuration. The director's purge empties it.
#pragma once

namespace scene2d {

class CCBMFontConfiguration;

// The configuration of the .fnt file, parsed on the first request; null
// when the file cannot be read. The cache holds it.
CCBMFontConfiguration* ccFNTConfigLoadFile(const char* fntFile);
// Releases the cache and every configuration only it holds.
void ccFNTConfigRemoveCache();

}  // namespace scene2d
