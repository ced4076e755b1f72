/*
 * Reads the sample world's files for its tests, each reader starting from slurp's raw bytes. tree
 * keys each regular file by its path relative to the folder, with '/' separators. readPng decodes
 * through libpng's simplified API into RGBA, and the size readers take a PNG's width and height
 * straight from its header. framesOf picks frames out of a plist's text with one pattern.
 */
#include "tools/sampledata/test/sample_files.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace sample_test {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    if (item.is_regular_file()) files[fs::relative(item.path(), folder).generic_string()] = slurp(item.path());
  return files;
}

Pixels readPng(const fs::path& path) {
  const std::string bytes = slurp(path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Pixels pixels;
  // A PNG that cannot be read comes back as empty Pixels, 0 by 0.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return pixels;
  image.format = PNG_FORMAT_RGBA;
  pixels.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) return {};
  pixels.width = int(image.width);
  pixels.height = int(image.height);
  return pixels;
}

int pngWidth(const fs::path& png) {
  const std::string bytes = slurp(png);
  // Bytes 18 and 19 are the low half of the header's big-endian width, so 0x08, 0x00 gives 2048.
  return bytes.size() < 24 ? 0 : int(uint8_t(bytes[18])) << 8 | int(uint8_t(bytes[19]));
}
int pngHeight(const fs::path& png) {
  const std::string bytes = slurp(png);
  return bytes.size() < 24 ? 0 : int(uint8_t(bytes[22])) << 8 | int(uint8_t(bytes[23]));
}

std::map<std::string, FrameRect> framesOf(const fs::path& plist) {
  std::map<std::string, FrameRect> frames;
  const std::string text = slurp(plist);
  // Matches only entries written with no whitespace between tags and with whole-number values.
  const std::regex entry(
      "<key>([^<]+)</key><dict><key>x</key><real>(\\d+)</real><key>y</key><real>(\\d+)</real>"
      "<key>width</key><real>(\\d+)</real><key>height</key><real>(\\d+)</real>");
  for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
    frames[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])};
  return frames;
}

}  // namespace sample_test
