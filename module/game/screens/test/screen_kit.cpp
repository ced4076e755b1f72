/*
 * Builds the screens' test kit and writes it to a folder: flat-colour PNG and JPEG pictures,
 * sprite sheets whose plists stack 16-pixel frames in one column, four-sample WAV sounds, fonts,
 * texts and an optional small catalogue. Pictures are encoded once per size and colour in
 * process-wide maps. The two file lists, with and without the catalogue, are each built once in a
 * function static, so repeated writes emit the same bytes. writeKitTo takes kitFiles, which comes
 * from makeKitFiles, which calls flatSheet, flatPng, flatJpeg and wav.
 */
#include "module/game/screens/test/screen_kit.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "module/game/screens/test/screen_texts.h"
#include "module/framework/images/test/test_images.h"
#include "tools/bodysample/png_writer.h"
#include "tools/fontsample/block_font.h"

namespace screenkit {
namespace {

// Side in pixels of each sheet frame. Frames stack downwards, so frame i starts at y = 16*i, and a
// sheet of 5 frames is 16 by 80.
constexpr int kFrame = 16;

// Reads a host file whole, in binary. A missing file gives an empty string, because the failed
// stream copies nothing.
std::string systemFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every case writes the kit afresh, and a screen's pictures are the same
// few sizes and colours over and over: each is encoded once per process.
// The files stay the same byte for byte, so no case sees a difference.
using PictureKey = std::tuple<int, int, uint8_t, uint8_t, uint8_t>;

// Runs encode only when the size and colour are not yet in the map. The returned reference points
// into the std::map, which stays valid on later inserts, and the callers copy it out.
template <class Encode>
const std::string& encodedOnce(std::map<PictureKey, std::string>& made, int width, int height, Colour c,
                               Encode encode) {
  const PictureKey key{width, height, c.r, c.g, c.b};
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, encode()).first;
  return it->second;
}

// One plist frame dict at x 0 in row index. For index 2 the entry has y 32, width and height 16,
// and offsets 0.
std::string frameEntry(const std::string& name, int index) {
  auto real = [](const char* key, int value) {
    return "<key>" + std::string(key) + "</key><real>" + std::to_string(value) + "</real>";
  };
  return "<key>" + name + "</key><dict>" + real("x", 0) + real("y", index * kFrame) + real("width", kFrame) +
         real("height", kFrame) + real("offsetX", 0) + real("offsetY", 0) + real("originalWidth", kFrame) +
         real("originalHeight", kFrame) + "</dict>\n";
}

// One location with one story and one bonus track; each ShopImage plus ".png" is a name in
// kitPreloadList.
const char kLocations[] = R"(<?xml version="1.0" encoding="utf-8"?>
<LocationList>
  <Locations>
    <Location Name="DOWNTOWN" ShopImage="loc_downtown">
      <Groups>
        <Group Name="STORY"><Track Name="DOWNTOWN_STORY_01" ShopImage="trk_story_01"/></Group>
        <Group Name="BONUS"><Track Name="DOWNTOWN_BONUS_01" ShopImage="trk_bonus_01"/></Group>
      </Groups>
    </Location>
  </Locations>
</LocationList>
)";

const char kShop[] = R"(<Shop>
  <Category Name="TRICK"><Item Name="FLIP" Price="0" ShopImage="trick_flip"/><Item Name="ROLL" Price="100" ShopImage="trick_roll"/></Category>
</Shop>
)";

// Keeps a map of its own apart from flatPng's, so a JPEG and a PNG of the same size and colour
// never share an entry.
std::string flatJpeg(int width, int height, Colour c) {
  static std::map<PictureKey, std::string> made;
  return encodedOnce(made, width, height, c, [&] {
    test_images::JpegSpec spec;
    spec.width = uint32_t(width);
    spec.height = uint32_t(height);
    for (int i = 0; i < width * height; ++i) spec.pixels.insert(spec.pixels.end(), {c.r, c.g, c.b});
    const test_images::Bytes jpeg = test_images::jpeg(spec);
    return std::string(jpeg.begin(), jpeg.end());
  });
}

}  // namespace

std::string flatPng(int width, int height, Colour c) {
  static std::map<PictureKey, std::string> made;
  return encodedOnce(made, width, height, c, [&] {
    // The size_t product keeps large sizes out of int overflow; each pixel is opaque (alpha 255).
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = c.r;
      rgba[i + 1] = c.g;
      rgba[i + 2] = c.b;
      rgba[i + 3] = 255;
    }
    const std::vector<uint8_t> png = bodysample::encodePng(width, height, rgba);
    return std::string(png.begin(), png.end());
  });
}

// Returns the plist and its image. The plist names each frame as its name plus "_2048.png" and
// points at "<sheet>_2048.png"; with three frames the image is 16 by 48.
std::vector<KitFile> flatSheet(const std::string& sheet, const std::vector<std::string>& frames, Colour colour) {
  std::string entries;
  for (size_t i = 0; i < frames.size(); ++i) entries += frameEntry(frames[i] + "_2048.png", int(i));
  const std::string image = sheet + "_2048.png";
  std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "<key>frames</key><dict>\n" + entries +
                      "</dict>\n<key>metadata</key><dict><key>format</key><integer>0</integer>"
                      "<key>textureFileName</key><string>" + image + "</string></dict>\n</dict>\n</plist>\n";
  return {{sheet + "_2048.plist", plist}, {image, flatPng(kFrame, kFrame * int(frames.size()), colour)}};
}

// A mono 16-bit PCM WAV at 22050 Hz holding the samples first to first+3 in little-endian order.
// Tests tell sounds apart by that first sample: clicks() counts plays starting with 100.
std::string wav(int16_t first) {
  std::vector<int16_t> samples = {first, int16_t(first + 1), int16_t(first + 2), int16_t(first + 3)};
  const uint32_t data = uint32_t(samples.size() * 2);
  std::string out;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out += char(v >> (8 * i) & 0xFF); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out += char(v >> (8 * i) & 0xFF); };
  out += "RIFF";
  // The RIFF size counts the 36 header bytes after this field plus the 8 data bytes: 44.
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  out += "data";
  u32(data);
  for (int16_t s : samples) u16(uint16_t(s));
  return out;
}

std::vector<std::string> kitPreloadList() {
  return {"trick_flip.png", "trick_roll.png", "loc_downtown.png", "trk_story_01.png", "trk_bonus_01.png"};
}

namespace {

// Lists the kit's files in order. withCatalogue adds the locations, the shop, the images they name
// and the track preloader background.
std::vector<KitFile> makeKitFiles(bool withCatalogue) {
  std::vector<KitFile> files;
  auto add = [&](std::vector<KitFile> more) { files.insert(files.end(), more.begin(), more.end()); };
  add(flatSheet("common_content2", {"button1", "button1_pressed", "button1_activ", "white_star", "InfoPlate_money_btn"},
                kDialogColour));
  add(flatSheet("main_menu_content", {"mainMenu_tembra", "mainMenu_shop", "mainMenu_shop_pressed", "mainMenu_shop_activ"},
                kMenuColour));
  add(flatSheet("info_plate_content", {"InfoPlate_BG", "InfoPlate_star_btn", "InfoPlate_money_btn"}, kPlateColour));
  add(flatSheet("common_content1", {"shop_gadget_icon3"}, kMenuColour));
  add(flatSheet("pause_content", {"pause_btn"}, kMenuColour));
  files.push_back({"modalDialog_bg_2048.png", flatPng(kDialogBackgroundWidth, 400, kBackdropColour)});
  for (const char* backdrop : {"Graphics/GUI/MainMenu_Back.png", "Graphics/GUI/MainMenu_Upper.png",
                               "Graphics/GUI/MainMenu_Bottom.png"})
    files.push_back({backdrop, flatPng(64, 48, {90, 90, 90})});
  files.push_back({"./Graphics/Preloader/preloader.jpg", flatJpeg(64, 48, {0, 120, 0})});
  files.push_back({"./Graphics/Preloader/preloader_1024.jpg", flatJpeg(32, 24, {0, 120, 0})});
  files.push_back({"./Graphics/Preloader/pixel.png", flatPng(1, 1, {255, 255, 255})});
  files.push_back({"./Graphics/Preloader/loadingGame.png", flatPng(40, 40, kLogoColour)});
  files.push_back({"./Graphics/Preloader/line_l.png", flatPng(10, 20, kBarColour)});
  files.push_back({"./Graphics/Preloader/line_m.png", flatPng(1, 20, kBarColour)});
  files.push_back({"./Graphics/Preloader/line_r.png", flatPng(10, 20, kBarColour)});
  // Taken from the host's DejaVu path; where that file is absent, the kit holds an empty font
  // file.
  files.push_back({"./Fonts/DejaVuSans-Bold.ttf", systemFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")});
  const fontsample::BlockFont digits = fontsample::blockFont("0123456789 ");
  files.push_back({"./Fonts/coins_anim.fnt", fontsample::fntText(digits, "coins_anim.png")});
  const std::vector<uint8_t> page = fontsample::pagePng(digits);
  files.push_back({"./Fonts/coins_anim.png", std::string(page.begin(), page.end())});
  files.push_back({"localization_all.xml", kTexts});
  files.push_back({"ui_click.wav", wav(100)});
  if (withCatalogue) {
    files.push_back({"List_payed.xml", kLocations});
    files.push_back({"Shop_payed.xml", kShop});
    for (const std::string& image : kitPreloadList()) files.push_back({image, flatPng(4, 4, {1, 2, 3})});
    files.push_back({"track_preloader_bg.png", flatPng(4, 4, {1, 2, 3})});
  }
  return files;
}

}  // namespace

// Each flag value has its own static, built on the first call and kept for the process, so the
// returned reference stays valid.
const std::vector<KitFile>& kitFiles(bool withCatalogue) {
  if (withCatalogue) {
    static const std::vector<KitFile> files = makeKitFiles(true);
    return files;
  }
  static const std::vector<KitFile> files = makeKitFiles(false);
  return files;
}

// Creates each file's parent folders first, since names such as "./Graphics/Preloader/..." nest,
// then writes the bytes in binary over any file already there.
void writeKitTo(const std::string& folder, bool withCatalogue) {
  for (const KitFile& file : kitFiles(withCatalogue)) {
    const std::filesystem::path path = std::filesystem::path(folder) / file.name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.bytes;
  }
}

}  // namespace screenkit
