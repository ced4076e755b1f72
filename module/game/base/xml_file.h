// Reads a whole XML file through the host's file API (so drive prefixes
// and mounted archives work, which pugixml's own load_file, going to the
// C library, would miss) and parses it. Every game XML file is read here.
#pragma once

#include <pugixml.hpp>

// pugixml's default parse options: CDATA sections, escapes, end-of-line
// normalisation, whitespace conversion in attribute values.
constexpr unsigned kXmlParseDefault = 0x74;

// The deepest nesting of elements a game file may have: the game's own
// files nest a handful of levels, and the readers walk what they are given.
constexpr int kMaxXmlNesting = 256;

// Whether the whole file was read and parsed. A file that cannot be
// opened, is cut short, fails to parse or nests elements deeper than
// kMaxXmlNesting (refused with one log line) leaves `document` empty: a
// partial tree is never handed on.
bool loadXmlFile(pugi::xml_document& document, const char* path, unsigned options = kXmlParseDefault,
                 pugi::xml_encoding encoding = pugi::encoding_utf8);

// The same, telling a file that could not be read whole (missing, not
// opened, cut short: worth another try) from one read whole and refused
// (empty, malformed, nested too deep: refused again until it changes).
enum class XmlLoad { Loaded, Unread, Refused };
XmlLoad loadXmlFileWithReason(pugi::xml_document& document, const char* path, unsigned options = kXmlParseDefault,
                              pugi::xml_encoding encoding = pugi::encoding_utf8);
