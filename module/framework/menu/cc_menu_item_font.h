// A label item whose label is a TrueType label in the class-wide font:
// "Marker Felt", 32, unless a screen changes them.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/menu/cc_menu_item_label.h"

namespace scene2d {

class CCMenuItemFont : public CCMenuItemLabel {
 public:
  CCMenuItemFont() = default;

  // Autoreleased; null when the label cannot be made.
  static CCMenuItemFont* create(const char* text, CCObject* target, ccMenuHandler selector);
  bool initWithString(const char* text, CCObject* target, ccMenuHandler selector);

  // The class-wide font of new items; a name is cut to 63 bytes.
  static void setDefaultFontSize(uint32_t size);
  static uint32_t defaultFontSize();
  static void setDefaultFontName(const char* name);
  static const char* defaultFontName();

  uint32_t getFontSize() const { return fontSize_; }
  const char* getFontName() const { return fontName_.c_str(); }

 private:
  uint32_t fontSize_ = 0;
  ccText fontName_;
};

}  // namespace scene2d
