/*
 * Keeps one parsed bitmap-font configuration per path in a dictionary made on first use. Loading
 * returns the stored entry, or parses and stores a new one. Removal drops the dictionary, so the
 * next load starts over.
 */
#include "module/framework/text/cc_fnt_config_cache.h"

#include "module/framework/base/cc_dictionary.h"
#include "module/framework/text/cc_bmfont_configuration.h"

namespace scene2d {
namespace {

CCDictionary* g_configurations = nullptr;

}  // namespace

CCBMFontConfiguration* ccFNTConfigLoadFile(const char* fntFile) {
  if (!fntFile) return nullptr;
  if (!g_configurations) g_configurations = new CCDictionary;
  if (auto* cached = static_cast<CCBMFontConfiguration*>(g_configurations->objectForKey(fntFile))) return cached;
  CCBMFontConfiguration* configuration = CCBMFontConfiguration::create(fntFile);
  // Only a file that parses is stored, so a file that fails is tried again on every request.
  if (configuration) g_configurations->setObject(configuration, fntFile);
  return configuration;
}

void ccFNTConfigRemoveCache() {
  if (g_configurations) g_configurations->release();
  g_configurations = nullptr;
}

}  // namespace scene2d
