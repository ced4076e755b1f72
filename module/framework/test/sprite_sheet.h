// Sprite-sheet property lists written at test time.
#pragma once

#include <string>
#include <vector>

namespace sprite_sheet {

inline std::string key(const std::string& name) { return "<key>" + name + "</key>"; }
inline std::string text(const std::string& value) { return "<string>" + value + "</string>"; }
inline std::string integer(int value) { return "<integer>" + std::to_string(value) + "</integer>"; }
inline std::string real(double value) { return "<real>" + std::to_string(value) + "</real>"; }
inline std::string boolean(bool value) { return value ? "<true/>" : "<false/>"; }
inline std::string dict(const std::string& body) { return "<dict>" + body + "</dict>"; }

// A whole sheet: the frames' entries (key and value each), and metadata
// when given.
inline std::string sheet(const std::string& frames, const std::string& metadata = "") {
  std::string root = key("frames") + dict(frames);
  if (!metadata.empty()) root += key("metadata") + dict(metadata);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + dict(root) + "\n</plist>\n";
}

inline std::string format(int number) { return key("format") + integer(number); }

}  // namespace sprite_sheet
