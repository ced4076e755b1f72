// The readers of XML attribute values every game XML reader uses: an
// integer is the leading base-10 number (pugixml's own as_int would read
// "0x10" as 16), a float the leading decimal number, a boolean is true
// when the text begins with 1, T, Y, t or y. An absent attribute reads as
// `absent` (0, false or "" unless the caller names another default).
#pragma once

#include <cstdint>
#include <pugixml.hpp>

int32_t readInt(const pugi::xml_attribute& attribute, int32_t absent = 0);
float readFloat(const pugi::xml_attribute& attribute, float absent = 0.0f);
double readDouble(const pugi::xml_attribute& attribute, double absent = 0.0);
bool readBool(const pugi::xml_attribute& attribute, bool absent = false);
// Never null; the text lives as long as the attribute's document.
const char* readText(const pugi::xml_attribute& attribute, const char* absent = "");
