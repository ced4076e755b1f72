// Turns the replay's milestone frames, raw RGBA rows bottom-up as GL reads
// them ("shot_<frame>_<width>x<height>.rgba"), into PNG pictures a person
// can look at ("shot_<frame>.png"): replay_shots <raw folder> <PNG folder>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "module/framework/images/test/test_images.h"

namespace fs = std::filesystem;

namespace {

struct RawName {
  std::string stem;  // "shot_<frame>"
  uint32_t width = 0, height = 0;
};

// The frame's name and size from its file name; false for any other name.
bool parseRawName(const std::string& name, RawName* raw) {
  const size_t split = name.rfind('_');
  unsigned width = 0, height = 0;
  char end = 0;
  if (split == std::string::npos || std::sscanf(name.c_str() + split, "_%ux%u.rgb%c", &width, &height, &end) != 3 ||
      end != 'a' || width == 0 || height == 0 || width > 8192 || height > 8192)
    return false;
  *raw = {name.substr(0, split), width, height};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: replay_shots <raw folder> <PNG folder>\n");
    return 2;
  }
  fs::create_directories(argv[2]);
  int made = 0;
  for (const auto& item : fs::directory_iterator(argv[1])) {
    RawName name;
    if (!parseRawName(item.path().filename().string(), &name)) continue;
    std::ifstream in(item.path(), std::ios::binary);
    const test_images::Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t row = size_t(name.width) * 4;
    if (raw.size() != row * name.height) {
      std::fprintf(stderr, "%s: not a %u x %u RGBA frame\n", item.path().c_str(), name.width, name.height);
      return 1;
    }
    test_images::PngSpec spec{name.width, name.height, 6};
    spec.pixels.reserve(raw.size());
    for (size_t y = name.height; y-- > 0;)
      spec.pixels.insert(spec.pixels.end(), raw.begin() + std::ptrdiff_t(y * row),
                         raw.begin() + std::ptrdiff_t((y + 1) * row));
    const test_images::Bytes png = test_images::png(spec);
    std::ofstream out(fs::path(argv[2]) / (name.stem + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ++made;
  }
  std::printf("%d milestone pictures in %s\n", made, argv[2]);
  return 0;
}
