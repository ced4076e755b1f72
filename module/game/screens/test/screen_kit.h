// The menu screens' data for tests, written into the fake host (or a
// folder): flat-coloured format-0 sheets, loose images, the screens' two
// fonts, the texts, a small catalogue and the click sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/engine/test/fake_host.h"

namespace screenkit {

struct Colour {
  uint8_t r, g, b;
};

// Each sheet's one colour, for pixel probes.
inline constexpr Colour kDialogColour{40, 200, 60};   // "common_content2"
inline constexpr Colour kBackdropColour{30, 60, 200};  // the dialog background
inline constexpr Colour kMenuColour{200, 40, 40};     // "main_menu_content"
inline constexpr Colour kPlateColour{220, 220, 40};   // "info_plate_content"
inline constexpr Colour kBarColour{250, 250, 250};    // the preloader's bar
inline constexpr Colour kLogoColour{10, 10, 120};     // the preloader's logo
// Width of the dialog background image, in pixels.
inline constexpr int kDialogBackgroundWidth = 600;

struct KitFile {
  std::string name;
  std::string bytes;
};

// Every file of the kit, made once per process. `withCatalogue` adds a
// catalogue of one location with two tracks and two tricks, and their shop
// images.
const std::vector<KitFile>& kitFiles(bool withCatalogue = true);
// The names of the catalogue's preload images, in the preloader's order.
std::vector<std::string> kitPreloadList();
// A flat format-0 sheet of 16 x 16 frames named base + "_2048.png".
std::vector<KitFile> flatSheet(const std::string& sheet, const std::vector<std::string>& frames, Colour colour);
// A flat PNG image.
std::string flatPng(int width, int height, Colour colour);
// A mono 16-bit WAV of a few samples whose values start at `first`.
std::string wav(int16_t first);

// Into the fake host's files.
inline void writeKit(bool withCatalogue = true) {
  for (const KitFile& file : kitFiles(withCatalogue)) qkfake::FakeHost::get().files[file.name].bytes = file.bytes;
}
// Into a folder (the whole-program run).
void writeKitTo(const std::string& folder, bool withCatalogue = true);

}  // namespace screenkit
