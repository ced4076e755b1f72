// A parsed bitmap-font description (.fnt): for every character a
// rectangle in the one page image and how to place it, the line height,
// the padding and the kerning pairs. Lines are told by how they begin;
// within a line each key is found by its first occurrence and its value
// runs to the next space (or carriage return). A key that is missing reads
// as 0.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_rect.h"

namespace scene2d {

struct ccBMFontDef {
  uint32_t charID = 0;
  CCRect rect;  // in the page image, pixels
  int16_t xOffset = 0;
  int16_t yOffset = 0;
  int16_t xAdvance = 0;
};

struct ccBMFontPadding {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CCBMFontConfiguration : public CCObject {
 public:
  CCBMFontConfiguration() = default;
  ~CCBMFontConfiguration() override;

  // Autoreleased; null when the file cannot be read.
  static CCBMFontConfiguration* create(const char* fntFile);
  bool initWithFNTfile(const char* fntFile);

  // The definition of a character the font defines, else null.
  const ccBMFontDef* definitionOf(uint32_t id) const;
  int32_t getCommonHeight() const { return commonHeight_; }
  // The page image, beside the description.
  const char* getAtlasName() const { return atlasName_.c_str(); }
  // The kerning amount of the pair; 0 for a pair the font does not list.
  int32_t kerningAmount(uint32_t first, uint32_t second) const;
  size_t characterCount() const { return characterSet_.size(); }

 private:
  friend struct CCBMFontConfigurationTestAccess;
  using DefinitionMap = std::unordered_map<uint32_t, ccBMFontDef, std::hash<uint32_t>, std::equal_to<uint32_t>,
                                           ccAllocator<std::pair<const uint32_t, ccBMFontDef>>>;
  using KerningMap = std::unordered_map<uint32_t, int32_t, std::hash<uint32_t>, std::equal_to<uint32_t>,
                                        ccAllocator<std::pair<const uint32_t, int32_t>>>;
  using CharacterSet = std::set<uint32_t, std::less<uint32_t>, ccAllocator<uint32_t>>;

  bool parseConfigFile(const char* fntFile);
  void parseInfoArguments(std::string_view line);
  void parseCommonArguments(std::string_view line);
  void parseImageFileName(std::string_view line, const char* fntFile);
  void parseCharacterDefinition(std::string_view line, ccBMFontDef* definition);
  void parseKerningEntry(std::string_view line);

  DefinitionMap fontDefs_;
  int32_t commonHeight_ = 0;
  ccBMFontPadding padding_;
  ccText atlasName_;
  KerningMap kerning_;
  CharacterSet characterSet_;
};

}  // namespace scene2d
