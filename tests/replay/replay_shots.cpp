// Turns the replay's milestone frames, raw RGBA rows bottom-up as GL reads
// them ("<frame>.rgba", 1024 x 768), into PNG pictures a person can look
// at: replay_shots <raw folder> <PNG folder>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "module/framework/images/test_images.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: replay_shots <raw folder> <PNG folder>\n");
    return 2;
  }
  constexpr uint32_t kWidth = 1024, kHeight = 768, kRow = kWidth * 4;
  fs::create_directories(argv[2]);
  int made = 0;
  for (const auto& item : fs::directory_iterator(argv[1])) {
    if (item.path().extension() != ".rgba") continue;
    std::ifstream in(item.path(), std::ios::binary);
    const test_images::Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (raw.size() != size_t(kRow) * kHeight) {
      std::fprintf(stderr, "%s: not a 1024 x 768 RGBA frame\n", item.path().c_str());
      return 1;
    }
    test_images::PngSpec spec{kWidth, kHeight, 6};
    spec.pixels.reserve(raw.size());
    for (uint32_t y = kHeight; y-- > 0;)
      spec.pixels.insert(spec.pixels.end(), raw.begin() + y * kRow, raw.begin() + (y + 1) * kRow);
    const test_images::Bytes png = test_images::png(spec);
    std::ofstream out(fs::path(argv[2]) / item.path().stem().concat(".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ++made;
  }
  std::printf("%d milestone pictures in %s\n", made, argv[2]);
  return 0;
}
