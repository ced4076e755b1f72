/*
 * Reads a BMFont text description into per-character definitions, kerning pairs, line height,
 * padding and the page's path. parseConfigFile reads the file through CCFileUtils, splits it into
 * lines and hands each line to one parser chosen by its leading words. The parsers fill the
 * object's maps and fields, which definitionOf and kerningAmount then look up. Each key is found
 * by a text search within its line, and a missing or unreadable value reads as 0.
 */
#include "module/framework/text/cc_bmfont_configuration.h"

#include <charconv>
#include <cmath>

#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_file_utils.h"

namespace scene2d {
namespace {

// The value of the key's first occurrence: up to the next space or
// carriage return; empty when the key is missing.
std::string_view valueOf(std::string_view line, std::string_view key) {
  // The key's first occurrence anywhere in the line counts; for "lineHeight=" in "common
  // lineHeight=32 base=26" the value is "32".
  const size_t at = line.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view value = line.substr(at + key.size());
  return value.substr(0, value.find_first_of(" \r"));
}

// The number at the start of the text, as a scanf conversion reads it
// there; 0 when there is none or it does not fit.
template <class Number>
Number numberAt(std::string_view text) {
  // from_chars rejects a leading '+', so it is dropped here to match scanf; "12,3" reads 12,
  // stopping at the comma.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, text with no leading digits and numbers out of range all give 0.
  if (error != std::errc()) return Number{};
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) return Number{};
  }
  return value;
}

int32_t intValue(std::string_view line, std::string_view key) {
  return int32_t(numberAt<int64_t>(valueOf(line, key)));
}

float floatValue(std::string_view line, std::string_view key) { return numberAt<float>(valueOf(line, key)); }

bool begins(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

}  // namespace

CCBMFontConfiguration::~CCBMFontConfiguration() = default;

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* fntFile) {
  auto* configuration = new CCBMFontConfiguration;
  // A failed parse releases the new object and returns null; on success the object is handed out
  // autoreleased.
  if (!configuration->initWithFNTfile(fntFile)) {
    configuration->release();
    return nullptr;
  }
  configuration->autorelease();
  return configuration;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* fntFile) { return parseConfigFile(fntFile); }

const ccBMFontDef* CCBMFontConfiguration::definitionOf(uint32_t id) const {
  // An id is found only when it is both in the character set and in the definitions.
  if (!characterSet_.count(id)) return nullptr;
  const auto found = fontDefs_.find(id);
  return found == fontDefs_.end() ? nullptr : &found->second;
}

int32_t CCBMFontConfiguration::kerningAmount(uint32_t first, uint32_t second) const {
  // Pairs are keyed by first in the high bits and second's low 16 bits: first 65 and second 86
  // give 0x410056, the same key parseKerningEntry stores.
  const auto found = kerning_.find(first << 16 | (second & 0xFFFF));
  return found == kerning_.end() ? 0 : found->second;
}

bool CCBMFontConfiguration::parseConfigFile(const char* fntFile) {
  const ccText path = CCFileUtils::shared()->fullPathForFilename(fntFile);
  const CCString* contents = CCString::createWithContentsOfFile(path.c_str());
  // Only an unreadable file fails; a file with no recognised lines still succeeds.
  if (!contents) return false;
  std::string_view rest(contents->getCString(), contents->length());
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a newline consumes the rest whole, which ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // In this order: "chars c" before "char".
    if (begins(line, "info face")) {
      parseInfoArguments(line);
    } else if (begins(line, "common lineHeight")) {
      parseCommonArguments(line);
    } else if (begins(line, "page id")) {
      parseImageFileName(line, fntFile);
    } else if (begins(line, "chars c")) {
      // The count is not needed.
    } else if (begins(line, "char")) {
      ccBMFontDef definition;
      parseCharacterDefinition(line, &definition);
      // A repeated id overwrites the earlier definition.
      fontDefs_[definition.charID] = definition;
      characterSet_.insert(definition.charID);
    } else if (begins(line, "kerning first")) {
      parseKerningEntry(line);
    }
  }
  return true;
}

void CCBMFontConfiguration::parseInfoArguments(std::string_view line) {
  // "padding=top,right,bottom,left"; kept, not used by the layout.
  std::string_view value = valueOf(line, "padding=");
  // Fields are filled in this order: "padding=1,2,3,4" gives top 1, right 2, bottom 3 and left 4,
  // while a value without commas sets only top.
  int32_t* fields[] = {&padding_.top, &padding_.right, &padding_.bottom, &padding_.left};
  for (int32_t* field : fields) {
    *field = int32_t(numberAt<int64_t>(value));
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
}

void CCBMFontConfiguration::parseCommonArguments(std::string_view line) {
  // scaleW, scaleH and pages are not used: one page.
  commonHeight_ = intValue(line, "lineHeight=");
}

void CCBMFontConfiguration::parseImageFileName(std::string_view line, const char* fntFile) {
  // The page number is not used: one page.
  const size_t open = line.find('"');
  const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
  // The name is the text between the first two double quotes, and it is empty when there is no
  // closing quote; it is then resolved against the .fnt file's path.
  const ccText file(close == std::string_view::npos ? std::string_view() : line.substr(open + 1, close - open - 1));
  atlasName_ = CCFileUtils::shared()->pathBesideFile(file.c_str(), fntFile);
}

void CCBMFontConfiguration::parseCharacterDefinition(std::string_view line, ccBMFontDef* definition) {
  definition->charID = uint32_t(numberAt<int64_t>(valueOf(line, "id=")));
  definition->rect = CCRect(floatValue(line, "x="), floatValue(line, "y="), floatValue(line, "width="),
                            floatValue(line, "height="));
  // The offsets and the advance are narrowed to 16 bits.
  definition->xOffset = int16_t(intValue(line, "xoffset="));
  definition->yOffset = int16_t(intValue(line, "yoffset="));
  definition->xAdvance = int16_t(intValue(line, "xadvance="));
}

void CCBMFontConfiguration::parseKerningEntry(std::string_view line) {
  const auto first = uint32_t(intValue(line, "first="));
  const auto second = uint32_t(intValue(line, "second="));
  kerning_[first << 16 | (second & 0xFFFF)] = intValue(line, "amount=");
}

}  // namespace scene2d
