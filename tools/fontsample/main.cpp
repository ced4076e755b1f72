// fontsample: writes the sample bitmap font of the director's statistics,
// Fonts/fps_font.fnt with its page Fonts/fps_font.png, into a data folder.
//
//   fontsample DATA_FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/fontsample/block_font.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fontsample DATA_FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Fonts";
  std::filesystem::create_directories(folder);
  const fontsample::BlockFont font = fontsample::blockFont(fontsample::kFpsCharacters);
  const std::string fnt = fontsample::fntText(font, "fps_font.png");
  const std::vector<uint8_t> png = fontsample::pagePng(font);
  std::ofstream(folder / "fps_font.fnt", std::ios::binary).write(fnt.data(), std::streamsize(fnt.size()));
  std::ofstream(folder / "fps_font.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return std::filesystem::file_size(folder / "fps_font.png") == png.size() ? 0 : 1;
}
