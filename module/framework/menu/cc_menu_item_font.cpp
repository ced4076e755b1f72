/*
 * Makes label items from text in a class-wide font. Each item copies the default name and size
 * when it is made, so changing the defaults later leaves existing items as they are.
 */
#include "module/framework/menu/cc_menu_item_font.h"

#include <cstring>

#include "module/framework/text/cc_label_ttf.h"

namespace scene2d {
namespace {

// Plain storage: nothing runs at load or exit.
uint32_t g_fontSize = 32;
char g_fontName[64] = "Marker Felt";

}  // namespace

CCMenuItemFont* CCMenuItemFont::create(const char* text, CCObject* target, ccMenuHandler selector) {
  auto* item = new CCMenuItemFont;
  if (!item->initWithString(text, target, selector)) {
    item->release();
    return nullptr;
  }
  item->autorelease();
  return item;
}

bool CCMenuItemFont::initWithString(const char* text, CCObject* target, ccMenuHandler selector) {
  fontName_ = g_fontName;
  fontSize_ = g_fontSize;
  // When the label cannot be made, init fails and create releases the item.
  CCLabelTTF* label = CCLabelTTF::create(text, fontName_.c_str(), float(fontSize_));
  if (!label) return false;
  return initWithLabel(label, target, selector);
}

void CCMenuItemFont::setDefaultFontSize(uint32_t size) { g_fontSize = size; }

uint32_t CCMenuItemFont::defaultFontSize() { return g_fontSize; }

void CCMenuItemFont::setDefaultFontName(const char* name) {
  if (!name) return;
  // At most 63 bytes are copied before the terminator is written, so a longer name is cut and the
  // buffer always ends in a nul. A null name keeps the current default.
  std::strncpy(g_fontName, name, sizeof g_fontName - 1);
  g_fontName[sizeof g_fontName - 1] = '\0';
}

const char* CCMenuItemFont::defaultFontName() { return g_fontName; }

}  // namespace scene2d
