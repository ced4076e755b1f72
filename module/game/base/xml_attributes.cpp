/*
 * Attribute readers that check for presence first, then parse the text with the number_text
 * readers or the first-character rule. They return the caller's default only when the attribute is
 * absent.
 */
#include "module/game/base/xml_attributes.h"

#include <cstring>

#include "module/game/base/number_text.h"

int32_t readInt(const pugi::xml_attribute& attribute, int32_t absent) {
  return attribute ? leadingInt32(attribute.value()) : absent;
}

float readFloat(const pugi::xml_attribute& attribute, float absent) {
  return attribute ? float(leadingDouble(attribute.value())) : absent;
}

double readDouble(const pugi::xml_attribute& attribute, double absent) {
  return attribute ? leadingDouble(attribute.value()) : absent;
}

bool readBool(const pugi::xml_attribute& attribute, bool absent) {
  if (!attribute) return absent;
  const char first = attribute.value()[0];
  // Only the first character decides: "yes" is true and " yes" is false. A present but empty value
  // is false even when the default is true.
  return first != '\0' && std::strchr("1TYty", first) != nullptr;
}

const char* readText(const pugi::xml_attribute& attribute, const char* absent) {
  return attribute ? attribute.value() : absent;
}
