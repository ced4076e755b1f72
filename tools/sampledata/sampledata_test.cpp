// The sample world's generators and files: the same bytes on every run and
// in the build's archives; the level files keep the rules a playable track
// needs; every catalogue id and manifest key has its texts.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/bodysample/moves_sample.h"
#include "tools/dzpack/dz_writer.h"
#include "tools/sampledata/manifest.h"
#include "tools/sampledata/picture_files.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file under the folder by its relative path, with its bytes.
std::map<std::string, std::string> tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    if (item.is_regular_file()) files[fs::relative(item.path(), folder).generic_string()] = slurp(item.path());
  return files;
}

// A picture's pixels, four bytes each, row by row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  std::vector<uint8_t> row(int y) const { return {at(0, y), at(0, y) + size_t(width) * 4}; }
};

Pixels readPng(const fs::path& path) {
  const std::string bytes = slurp(path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Pixels pixels;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return pixels;
  image.format = PNG_FORMAT_RGBA;
  pixels.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) return {};
  pixels.width = int(image.width);
  pixels.height = int(image.height);
  return pixels;
}

class GeneratorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qvo-sample-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path generate(const std::string& name) {
    const fs::path stage = root_ / name;
    for (const char* tool : {QVO_LEVELGEN, QVO_ARTGEN, QVO_SOUNDGEN})
      EXPECT_EQ(std::system((std::string(tool) + " " + stage.string()).c_str()), 0) << tool;
    return stage;
  }

  fs::path root_;
};

TEST_F(GeneratorRun, TwoRunsGiveTheSameBytesAsTheBuildsOwn) {
  const auto first = tree(generate("first"));
  const auto second = tree(generate("second"));
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(first.size(), second.size());
  for (const auto& [path, bytes] : first) {
    const auto other = second.find(path);
    ASSERT_NE(other, second.end()) << path;
    EXPECT_TRUE(other->second == bytes) << path << " differs between two runs";
  }
  // The build's stage holds the same files, the hand-written XML besides.
  const auto built = tree(QVO_SAMPLE_STAGE);
  for (const auto& [path, bytes] : first) {
    const auto other = built.find(path);
    ASSERT_NE(other, built.end()) << path;
    EXPECT_TRUE(other->second == bytes) << path << " differs from the build's";
  }
}

// The build's stage holds what a run makes (above); its archives in the
// data folder hold the stage's files.
TEST(BuiltArchives, HoldTheStagedFiles) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  for (const char* archive : {"level_xml", "sound", "track_content_2048", "GUI_2048_1536"}) {
    // Packed as dzpack packs: sorted paths, the LZ codec, one chunk a file.
    std::vector<dzpack::Entry> entries;
    for (const auto& [path, bytes] : tree(stage / archive))
      entries.push_back({path, std::vector<uint8_t>(bytes.begin(), bytes.end()), dzpack::Method::kLz, 0});
    std::map<int, std::vector<uint8_t>> parts;
    std::string error;
    ASSERT_TRUE(dzpack::BuildArchive(entries, {}, &parts, &error)) << error;
    const std::string packed(parts[0].begin(), parts[0].end());
    EXPECT_TRUE(packed == slurp(fs::path(QVO_DATA_DIR) / (std::string(archive) + ".dz"))) << archive;
  }
}

// Every piece of music is MPEG audio layer III at 22050 Hz, mono, from its
// first byte (no tag in front).
TEST(Music, IsMp3At22050HzMono) {
  int pieces = 0;
  for (const auto& [path, bytes] : tree(fs::path(QVO_SAMPLE_STAGE) / "sound")) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".mp3") != 0) continue;
    ++pieces;
    ASSERT_GT(bytes.size(), 1000u) << path;
    const auto byte = [&bytes](size_t i) { return uint8_t(bytes[i]); };
    EXPECT_EQ(byte(0), 0xFF) << path;
    EXPECT_EQ(byte(1) & 0xE0, 0xE0) << path << ": frame sync";
    EXPECT_EQ(byte(1) >> 3 & 3, 2) << path << ": MPEG-2, whose rates are 22050, 24000 and 16000 Hz";
    EXPECT_EQ(byte(1) >> 1 & 3, 1) << path << ": layer III";
    EXPECT_EQ(byte(2) >> 2 & 3, 0) << path << ": 22050 Hz";
    EXPECT_EQ(byte(3) >> 6, 3) << path << ": mono";
  }
  EXPECT_EQ(pieces, 5);
}

// The play layer's rules, read back from the generated files.
class LevelFiles : public ::testing::TestWithParam<const char*> {
 protected:
  static pugi::xml_node load(pugi::xml_document& document, const std::string& name) {
    const fs::path path = fs::path(QVO_SAMPLE_STAGE) / "level_xml" / name;
    EXPECT_TRUE(document.load_file(path.c_str())) << path;
    return document.child("Root");
  }
};

TEST_P(LevelFiles, TheTrackKeepsThePlayableRules) {
  pugi::xml_document trackDocument, setDocument, libraryDocument;
  const pugi::xml_node track = load(trackDocument, std::string(GetParam()) + ".xml");
  const pugi::xml_node set = load(setDocument, track.child("Sets").first_child().attribute("FileName").value());
  const pugi::xml_node library = load(libraryDocument, set.child("Sets").first_child().attribute("FileName").value());
  const pugi::xml_node objects = library.child("Objects");

  int players = 0;
  std::string playerSpawn;
  for (pugi::xml_node model : track.child("Models").children()) {
    players += model.attribute("Type").as_int() == 1;
    if (model.attribute("Type").as_int() == 1) playerSpawn = model.attribute("BirthSpawn").value();
    EXPECT_TRUE(std::regex_match(model.attribute("Color").value(), std::regex("0x[0-9A-F]{6}"))) << model.name();
  }
  EXPECT_EQ(players, 1);

  // The camera at the start: the play layer's Camera element, where its
  // building is placed; the lowest zoom a zoom trigger asks for; the
  // lowest edge of the grey walls under the roofs.
  struct {
    float x = 0, y = 0;
  } camera;
  bool cameraFound = false;
  float lowestZoom = 0.5f;
  float wallBottom = 1e9f;
  int playLayers = 0;
  int coins = 0;
  bool followZoomAtSpawn = false;
  std::set<int> layerTypes;
  std::vector<std::pair<float, float>> layerStarts;  // factor, left end
  for (pugi::xml_node layer : track.child("Layers").children()) {
    layerTypes.insert(layer.attribute("Type").as_int());
    const bool play = layer.attribute("Type").as_int() == 3;
    playLayers += play;
    // Buildings join end to end (none has an In or Out point of its own).
    float x = layer.attribute("DeltaX").as_float();
    const float firstDeltaX = layer.first_child().attribute("DeltaX").as_float();
    layerStarts.push_back({layer.attribute("Factor").as_float(), x + firstDeltaX});
    for (pugi::xml_node placement : layer.children()) {
      // Without both deltas a building lands 3.4e38 away.
      EXPECT_TRUE(placement.attribute("DeltaX") && placement.attribute("DeltaY")) << placement.name();
      const pugi::xml_node building = set.child("Buildings").child(placement.name());
      ASSERT_TRUE(building) << placement.name();
      x += placement.attribute("DeltaX").as_float();
      bool holdsPlayerSpawn = false, holdsFollowZoom = false;
      if (play) {
        // The box reaches past both ends and well above the ground.
        EXPECT_LE(placement.attribute("BoxX").as_float(), -200) << placement.name();
        EXPECT_GE(placement.attribute("BoxX").as_float() + placement.attribute("BoxWidth").as_float(),
                  building.attribute("Width").as_float() + 200) << placement.name();
        EXPECT_LE(placement.attribute("BoxY").as_float(), 0) << placement.name();
        EXPECT_GE(placement.attribute("BoxY").as_float() + placement.attribute("BoxHeight").as_float(), 700)
            << placement.name();
      }
      for (pugi::xml_node child : building.children()) {
        // A name the library lacks would become an object with a random name.
        const pugi::xml_node object = objects.child(child.name());
        ASSERT_TRUE(object) << child.name();
        for (pugi::xml_node element : object.child("Elements").children()) {
          const std::string kind = element.name();
          if (kind == "Item" && element.attribute("Type").as_int() != 0) coins += element.attribute("Score").as_int();
          if (!play) continue;
          const bool zoom = kind == "Trigger" && element.attribute("Type").as_int() == 2;
          holdsPlayerSpawn |= kind == "Spawn" && std::string(element.attribute("Name").value()) == playerSpawn;
          holdsFollowZoom |= zoom && element.attribute("SubType").as_int() == 2;
          if (zoom && element.attribute("SubType").as_int() == 0)
            lowestZoom = std::min(lowestZoom, 0.5f * element.attribute("Value").as_float());
          if (kind == "Image" && std::string(element.attribute("ClassName").value()) == "v_gray") {
            const float bottom = element.attribute("Y").as_float() + element.attribute("Height").as_float();
            wallBottom = std::min(wallBottom, bottom);
          }
          if (kind == "Camera" && !cameraFound) {
            camera = {x + child.attribute("X").as_float() + element.attribute("X").as_float(),
                      element.attribute("Y").as_float()};
            cameraFound = true;
          }
        }
      }
      followZoomAtSpawn |= holdsPlayerSpawn && holdsFollowZoom;
      x += building.attribute("Width").as_float();
    }
  }
  EXPECT_EQ(playLayers, 1);
  EXPECT_EQ(layerTypes, (std::set<int>{1, 2, 3}));
  EXPECT_TRUE(followZoomAtSpawn) << "the player's first block makes the camera follow it";
  // The screen is scenery to its edges. At the start, at the run's zoom of
  // 0.5, a layer of parallax factor f is drawn at 1 / (1 + f) and shows
  // 380 (1 + f) of its units left of the camera's place in it, f times the
  // camera's. At zoom z the play layer shows 285 / z units below the
  // camera on a 4:3 screen (taller screens get bars).
  ASSERT_TRUE(cameraFound);
  for (const auto& [factor, left] : layerStarts)
    EXPECT_LE(left, camera.x * factor - 380 * (1 + factor)) << "the layer of factor " << factor;
  EXPECT_GE(wallBottom, camera.y + 285 / lowestZoom);
  EXPECT_GT(coins, 0);
  EXPECT_GE(track.child("Coins").attribute("Value").as_int(), coins) << "every coin shown";
}

INSTANTIATE_TEST_SUITE_P(Tracks, LevelFiles,
                         ::testing::Values("DOWNTOWN_STORY_01", "DOWNTOWN_STORY_02", "DOWNTOWN_BONUS_01",
                                           "CONSTRUCTION_STORY_01", "TECHPARK_STORY_11"));

// The eight languages the game offers, by their attribute names.
constexpr const char* kLanguages[] = {"rus", "eng", "ger", "ita", "fre", "spa", "tur", "por"};

// The first story track teaches the jump before the runner meets its
// first obstacle: a help prompt (a trigger of Type 3) for the up key, with
// its text, ends before the first wall, and the run, the move the runner
// is in when it gets there, is an action interval, the only move in which
// a prompt shows.
TEST(FirstTrack, TeachesTheJumpBeforeItsFirstObstacle) {
  const fs::path levels = fs::path(QVO_SAMPLE_STAGE) / "level_xml";
  pugi::xml_document trackDocument, setDocument, libraryDocument, textDocument;
  ASSERT_TRUE(trackDocument.load_file((levels / "DOWNTOWN_STORY_01.xml").c_str()));
  const pugi::xml_node track = trackDocument.child("Root");
  ASSERT_TRUE(setDocument.load_file((levels / track.child("Sets").first_child().attribute("FileName").value()).c_str()));
  const pugi::xml_node set = setDocument.child("Root");
  ASSERT_TRUE(
      libraryDocument.load_file((levels / set.child("Sets").first_child().attribute("FileName").value()).c_str()));
  const pugi::xml_node objects = libraryDocument.child("Root").child("Objects");
  ASSERT_TRUE(textDocument.load_file((std::string(QVO_SAMPLE_XML) + "/localization_all.xml").c_str()));

  // Along the play layer: each help trigger's span, and the platforms. A
  // building's ground is a platform as wide as the building; a platform
  // standing above the ground's top is an obstacle.
  struct Help {
    float left, right;
    int key;
    std::string description;
  };
  std::vector<Help> helps;
  std::vector<std::pair<float, float>> platforms;  // left end, top
  float groundTop = 1e9f;
  for (pugi::xml_node layer : track.child("Layers").children()) {
    if (layer.attribute("Type").as_int() != 3) continue;
    float x = layer.attribute("DeltaX").as_float();
    for (pugi::xml_node placement : layer.children()) {
      const pugi::xml_node building = set.child("Buildings").child(placement.name());
      ASSERT_TRUE(building) << placement.name();
      x += placement.attribute("DeltaX").as_float();
      for (pugi::xml_node child : building.children())
        for (pugi::xml_node element : objects.child(child.name()).child("Elements").children()) {
          const std::string kind = element.name();
          const float left = x + child.attribute("X").as_float() + element.attribute("X").as_float();
          const float width = element.attribute("Width").as_float(), top = element.attribute("Y").as_float();
          if (kind == "Trigger" && element.attribute("Type").as_int() == 3)
            helps.push_back({left, left + width, element.attribute("Key").as_int(), element.attribute("Description").value()});
          if (kind != "Platform") continue;
          platforms.push_back({left, top});
          if (width >= building.attribute("Width").as_float()) groundTop = std::min(groundTop, top);
        }
      x += building.attribute("Width").as_float();
    }
  }
  float firstObstacle = 1e9f;
  for (const auto& [left, top] : platforms)
    if (top < groundTop) firstObstacle = std::min(firstObstacle, left);
  ASSERT_LT(firstObstacle, 1e9f) << "the first track has an obstacle";
  const auto before = std::find_if(helps.begin(), helps.end(), [&](const Help& help) {
    return help.left > 0 && help.right <= firstObstacle;
  });
  ASSERT_NE(before, helps.end()) << "no help prompt between the start and the first obstacle at " << firstObstacle;
  EXPECT_EQ(before->key, 0) << "the prompt asks for the up key, the jump";
  const pugi::xml_node text = textDocument.child("log").child(before->description.c_str());
  EXPECT_TRUE(text && *text.attribute("eng").value()) << before->description;
  EXPECT_TRUE(textDocument.child("log").child("help_up_pctxt").attribute("eng")) << "the up prompt's own text";

  // The run move's intervals are action intervals.
  const auto files = bodysample::movesSampleFiles();
  ASSERT_FALSE(files.empty());
  pugi::xml_document moves;
  ASSERT_TRUE(moves.load_buffer(files[0].bytes.data(), files[0].bytes.size()));
  const pugi::xml_node run = moves.child("root").child("Moves").child("Run");
  ASSERT_TRUE(run.child("Interval"));
  for (pugi::xml_node interval : run.children("Interval"))
    EXPECT_NE(interval.attribute("Action").as_int(), 0) << "a run interval without Action shows no prompt";
}

class Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"localization_all.xml", "List_payed.xml", "Shop_payed.xml"})
      ASSERT_TRUE(documents_[name].load_file((std::string(QVO_SAMPLE_XML) + "/" + name).c_str())) << name;
  }
  pugi::xml_node texts() { return documents_["localization_all.xml"].child("log"); }
  // The key's text in the language, "" when it has none.
  std::string text(const std::string& key, const char* language) {
    return texts().child(key.c_str()).attribute(language).value();
  }
  std::map<std::string, pugi::xml_document> documents_;
};

// Every language the options offer shows every text: item names have no
// English fallback, and the others would show English in its place.
TEST_F(Texts, EveryManifestKeyHasAllEightLanguages) {
  sampledata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(sampledata::readManifest(QVO_SAMPLE_MANIFEST, &manifest, &error)) << error;
  ASSERT_FALSE(manifest.keys.empty());
  for (const std::string& key : manifest.keys)
    for (const char* language : kLanguages) EXPECT_NE(text(key, language), "") << key << " " << language;
  // The language list is read raw in all eight, with no fallback.
  for (const char* language : kLanguages) EXPECT_NE(text("options_lang_but", language), "") << language;
  // A key of the table the manifest does not list is a key nobody checks.
  const std::set<std::string> listed(manifest.keys.begin(), manifest.keys.end());
  for (pugi::xml_node entry : texts().children()) {
    const std::string key = entry.name();
    if (key.rfind("item_", 0) != 0) {
      EXPECT_EQ(listed.count(key), 1u) << key << " is not in the manifest";
    }
  }
}

// The main menu's five captions share one style in every language: each
// holds a lower-case letter ("EXIT" in capitals under "Play" and "Shop"
// looked like a fault).
TEST_F(Texts, MainMenuCaptionsAreNotInCapitals) {
  // Lower-case letters of the Latin and Cyrillic alphabets the texts use.
  auto hasLowerCase = [](const std::string& utf8) {
    for (size_t at = 0; at < utf8.size();) {
      const auto byte = [&](size_t i) { return unsigned(uint8_t(utf8[i])); };
      const unsigned lead = byte(at);
      const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      unsigned code = extra ? lead & (0x3Fu >> extra) : lead;
      for (size_t i = 1; i <= extra && at + i < utf8.size(); ++i) code = code << 6 | (byte(at + i) & 0x3F);
      at += extra + 1;
      if ((code >= 'a' && code <= 'z') || (code >= 0xDF && code <= 0xFF && code != 0xF7) ||
          (code >= 0x430 && code <= 0x45F))
        return true;
    }
    return false;
  };
  const char* captions[] = {"home_play", "profile_tit", "home_options", "home_store", "ctrl_caps_exit"};
  for (const char* key : captions) {
    const pugi::xml_node entry = texts().child(key);
    ASSERT_TRUE(entry) << key;
    for (pugi::xml_attribute language : entry.attributes())
      EXPECT_TRUE(hasLowerCase(language.value())) << key << " in " << language.name() << ": " << language.value();
  }
}

// The tricks window sets up to three tricks in a centred row of its own;
// from four on it pages them and centres the third, so that a row of four
// leans to the left of the window. No track offers exactly four.
TEST_F(Texts, NoTrackOffersFourTricks) {
  int tracks = 0;
  for (pugi::xml_node location : documents_["List_payed.xml"].child("LocationList").child("Locations").children())
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children()) {
        ++tracks;
        const auto tricks = track.child("Tricks").children();
        EXPECT_NE(std::distance(tricks.begin(), tricks.end()), 4) << track.attribute("Name").value();
      }
  EXPECT_EQ(tracks, 5);
}

TEST_F(Texts, EveryCatalogueIdIsAnXmlNameWithItsItemTexts) {
  // The id becomes an element name: "item_" + id, and "_des" for shop items.
  const std::regex xmlName("[A-Za-z_][A-Za-z0-9._-]*");
  std::vector<std::pair<std::string, bool>> ids;  // id, is a shop item
  for (pugi::xml_node location : documents_["List_payed.xml"].child("LocationList").child("Locations").children()) {
    ids.emplace_back(location.attribute("Name").value(), false);
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children()) ids.emplace_back(track.attribute("Name").value(), false);
  }
  for (pugi::xml_node category : documents_["Shop_payed.xml"].child("Shop").children())
    for (pugi::xml_node item : category.children()) ids.emplace_back(item.attribute("Name").value(), true);
  ASSERT_EQ(ids.size(), 3u + 5u + 7u);
  for (const auto& [id, shopItem] : ids) {
    EXPECT_TRUE(std::regex_match(id, xmlName)) << id;
    for (const char* language : kLanguages) {
      EXPECT_NE(text("item_" + id, language), "") << id << " " << language;
      if (shopItem) {
        EXPECT_NE(text("item_" + id + "_des", language), "") << id << " " << language;
      }
    }
  }
}

// A PNG picture's size from its header; 0 when it is not there.
int pngWidth(const fs::path& png) {
  const std::string bytes = slurp(png);
  return bytes.size() < 24 ? 0 : int(uint8_t(bytes[18])) << 8 | int(uint8_t(bytes[19]));
}
int pngHeight(const fs::path& png) {
  const std::string bytes = slurp(png);
  return bytes.size() < 24 ? 0 : int(uint8_t(bytes[22])) << 8 | int(uint8_t(bytes[23]));
}

// A sheet's frames by name: their sizes, and where they lie in the picture.
struct FrameRect {
  int x, y, width, height;
  bool operator==(const FrameRect&) const = default;
};

std::map<std::string, FrameRect> framesOf(const fs::path& plist) {
  std::map<std::string, FrameRect> frames;
  const std::string text = slurp(plist);
  const std::regex entry(
      "<key>([^<]+)</key><dict><key>x</key><real>(\\d+)</real><key>y</key><real>(\\d+)</real>"
      "<key>width</key><real>(\\d+)</real><key>height</key><real>(\\d+)</real>");
  for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
    frames[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])};
  return frames;
}

// Both button sheets name the back and play buttons; the frame cache keeps
// the first sheet's frame and a screen draws it with the other's texture.
// One picture and the same places under both names make either right.
TEST(ButtonSheets, CommonAndSceneButtonsAreOnePicture) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  const fs::path common = stage / "GUI_2048_1536" / "common_content2_2048";
  const fs::path scene = stage / "track_content_2048" / "scene_buttons_2048";
  EXPECT_TRUE(slurp(common.string() + ".png") == slurp(scene.string() + ".png"));
  const auto commonFrames = framesOf(common.string() + ".plist");
  const auto sceneFrames = framesOf(scene.string() + ".plist");
  for (const char* button : {"backButton", "playButton"})
    for (const char* state : {"", "_pressed", "_activ"}) {
      const std::string name = std::string(button) + state + "_2048.png";
      ASSERT_TRUE(commonFrames.count(name) && sceneFrames.count(name)) << name;
      EXPECT_EQ(commonFrames.at(name), sceneFrames.at(name)) << name;
    }
}

// The pictures' sizes against the layouts that place them, in design units
// (the 2048 x 1536 set: one pixel of a frame is one unit).
class ArtSizes : public ::testing::Test {
 protected:
  static FrameRect frame(const std::string& sheet, const std::string& name) {
    const auto frames = framesOf(fs::path(QVO_SAMPLE_STAGE) / sheet);
    const auto found = frames.find(name);
    EXPECT_NE(found, frames.end()) << sheet << " " << name;
    return found == frames.end() ? FrameRect{} : found->second;
  }
  // The title underline's bar: its top and bottom edges above the
  // picture's centre (y up), in units, from the picture's drawn rows.
  static std::pair<float, float> underlineBar() {
    const FrameRect underline = frame("GUI_2048_1536/common_content1_2048.plist", "title_underline_2048.png");
    const Pixels sheet = readPng(fs::path(QVO_SAMPLE_STAGE) / "GUI_2048_1536" / "common_content1_2048.png");
    int first = -1, last = -1;
    for (int y = underline.y; y < std::min(sheet.height, underline.y + underline.height); ++y)
      for (int x = underline.x; x < underline.x + underline.width; ++x)
        if (sheet.at(x, y)[3] != 0) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    EXPECT_GE(first, 0) << "the underline draws a bar";
    const float centre = float(underline.y) + underline.height / 2.0f;
    return {centre - float(first), centre - float(last + 1)};
  }
  static float halfWidth(const std::string& button) {
    float half = 0;
    for (const char* state : {"", "_pressed", "_activ"}) {
      const FrameRect image = frame("track_content_2048/scene_buttons_2048.plist", button + state + "_2048.png");
      half = std::max(half, image.width / 2.0f);
    }
    return half;
  }
};

TEST_F(ArtSizes, PauseButtonsStandApartInTheirRow) {
  // The row's centres from the left edge; the screen is 2048 units wide
  // at 1024 x 768 and 1920 at 1280 x 1024.
  for (const float width : {2048.0f, 1920.0f}) {
    const std::pair<const char*, float> row[] = {
        {"backButton", 230},          {"exit", 460},          {"soundButton", width / 2 - 106},
        {"musicButton", width / 2 + 106}, {"reloadButton", width - 460}, {"playButton", width - 230},
    };
    EXPECT_GE(row[0].second - halfWidth(row[0].first), 0) << width;
    for (size_t i = 1; i < std::size(row); ++i)
      EXPECT_LT(row[i - 1].second + halfWidth(row[i - 1].first), row[i].second - halfWidth(row[i].first))
          << row[i - 1].first << " and " << row[i].first << " at " << width;
    EXPECT_LE(row[5].second + halfWidth(row[5].first), width);
  }
  EXPECT_EQ(halfWidth("soundButtonOff"), halfWidth("soundButton"));
  EXPECT_EQ(halfWidth("musicButtonOff"), halfWidth("musicButton"));
}

// How wide the game's labels are, in design units, at a font size: the
// text's glyphs advance side by side, each 2 units apart, the last one's
// overhang left out, and the label carries 40 units of blank on its right.
class CaptionWidths {
 public:
  CaptionWidths() {
    const std::string font = std::string(QVO_DATA_DIR) + "/Fonts/DejaVuSans-Bold.ttf";
    ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, font.c_str(), 0, &face_) == 0;
  }
  ~CaptionWidths() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool ok() const { return ok_; }

  float of(const std::string& utf8, int size) {
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
    long width = 0, overhang = 0;
    for (size_t at = 0; at < utf8.size();) {
      if (FT_Load_Char(face_, nextCodePoint(utf8, at), FT_LOAD_DEFAULT) != 0) return 1e9f;
      const FT_Glyph_Metrics& m = face_->glyph->metrics;
      width += (m.horiAdvance >> 6) + 2;
      overhang = (m.horiAdvance - m.width + m.horiBearingX) >> 6;
    }
    return float(width - overhang + 40);
  }

  // The height of a label's line at the size: the face's ascender to its
  // descender, as the text renderer makes its box.
  float lineHeight(int size) {
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
    return float((face_->size->metrics.ascender - face_->size->metrics.descender) >> 6);
  }

 private:
  static FT_ULong nextCodePoint(const std::string& text, size_t& at) {
    const auto byte = [&](size_t i) { return FT_ULong(uint8_t(text[i])); };
    const FT_ULong lead = byte(at);
    const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    FT_ULong code = extra ? lead & (0x3F >> extra) : lead;
    for (size_t i = 1; i <= extra && at + i < text.size(); ++i) code = code << 6 | (byte(at + i) & 0x3F);
    at += extra + 1;
    return code;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

TEST_F(ArtSizes, EndOfRunButtonsLeaveTheirCaptionsFree) {
  // Centres and caption anchors from the screen's centre, in every
  // language: Back's caption starts at -690 right of its button at -793;
  // Restart's ends at 160 left of its button at 260, and Continue's at 690
  // left of its button at 793, so Continue's caption lies between the
  // restart button and its own.
  pugi::xml_document texts;
  ASSERT_TRUE(texts.load_file((std::string(QVO_SAMPLE_XML) + "/localization_all.xml").c_str()));
  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  constexpr float kGap = 20;  // ten pixels at 1024 x 768
  for (const char* language : kLanguages) {
    // A key without the language falls back to English.
    auto caption = [&](const char* key) {
      const pugi::xml_node entry = texts.child("log").child(key);
      const pugi::xml_attribute own = entry.attribute(language);
      return captions.of((own ? own : entry.attribute("eng")).value(), 60);
    };
    EXPECT_LT(-793 + halfWidth("backButton") + kGap, -690) << language;
    EXPECT_LT(-690 + caption("ctrl_back"), 160 - caption("ctrl_restart")) << language;
    EXPECT_LT(160 - 40 + kGap, 260 - halfWidth("reloadButton")) << language;
    EXPECT_LT(260 + halfWidth("reloadButton") + kGap, 690 - caption("ctrl_continue")) << language;
    EXPECT_LT(690 - 40 + kGap, 793 - halfWidth("playButton")) << language;
  }
}

// Every dialog's title, in every language, inside its dialog's panel with
// ten pixels to spare on each side at 1024 x 768 (the dialogs are laid out
// in design units, two to a pixel there). The titles are centred on the
// panel; the purchase dialog's not-enough title shrinks as its text grows.
TEST_F(Texts, DialogTitlesFitTheirDialogs) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  const int panel = pngWidth(stage / "GUI_2048_1536" / "modalDialog_bg_2048.png");
  const int addProfilePanel = pngWidth(stage / "loose" / "Graphics" / "GUI" / "UsersProfile_AddUserDialog.png");
  ASSERT_GT(panel, 0);
  ASSERT_GT(addProfilePanel, 0);

  // The lock message names a location or a track; the purchase dialog a
  // shop item.
  std::vector<std::string> lockTitles, shopTitles;
  for (pugi::xml_node location : documents_["List_payed.xml"].child("LocationList").child("Locations").children()) {
    lockTitles.push_back(std::string("item_") + location.attribute("Name").value());
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children()) lockTitles.push_back(std::string("item_") + track.attribute("Name").value());
  }
  for (pugi::xml_node category : documents_["Shop_payed.xml"].child("Shop").children())
    for (pugi::xml_node item : category.children()) shopTitles.push_back(std::string("item_") + item.attribute("Name").value());
  ASSERT_FALSE(lockTitles.empty());
  ASSERT_FALSE(shopTitles.empty());

  struct Title {
    const char* dialog;
    std::string key;
    int size;  // 0: the purchase dialog's not-enough rule
    int panel;
  };
  std::vector<Title> titles = {
      {"message", "msg_message", 90, panel},       {"message", "store_need1_txt", 90, panel},
      {"quit", "msg_quit_tit", 90, panel},         {"remove profile", "profile_tit", 90, panel},
      {"add profile", "profile_add_tit", 80, addProfilePanel}, {"purchase", "store_need1_txt", 0, panel},
  };
  for (const std::string& key : lockTitles) titles.push_back({"message", key, 90, panel});
  for (const std::string& key : shopTitles) titles.push_back({"purchase", key, 86, panel});

  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  constexpr float kGap = 20;
  for (const Title& title : titles)
    for (const char* language : kLanguages) {
      const std::string shown = text(title.key, language);
      // Longer than 25 bytes, the text gets the size 2150 / its bytes.
      const int size = title.size ? title.size : shown.size() > 25 ? int(2150 / shown.size()) : 86;
      EXPECT_LE(captions.of(shown, size), float(title.panel) - 2 * kGap)
          << "the " << title.dialog << " dialog's title " << title.key << " in " << language << ": \"" << shown
          << "\" at size " << size;
    }
}

TEST_F(ArtSizes, ScreensHoldWhatTheyPlace) {
  // The loading screen's icon beside its text, which starts 64 units
  // right of the icon's centre.
  const fs::path track = fs::path(QVO_SAMPLE_STAGE) / "track_content_2048";
  EXPECT_LT(pngWidth(track / "track_preloader_icon.png") / 2, 64);
  // The dialog panel, centred 140 above the screen's centre, reaches below
  // its buttons' lower edge at -395.
  EXPECT_GE(pngHeight(fs::path(QVO_SAMPLE_STAGE) / "GUI_2048_1536" / "modalDialog_bg_2048.png") / 2, 140 + 395);
  // The main menu's logo, 1.2 times its size, 250 above the first button.
  const FrameRect logo = frame("GUI_2048_1536/main_menu_content_2048.plist", "mainMenu_tembra_2048.png");
  const FrameRect button = frame("GUI_2048_1536/main_menu_content_2048.plist", "mainMenu_shop_2048.png");
  EXPECT_LT(logo.height * 1.2f / 2 + button.height / 2.0f, 250);
  EXPECT_LT(button.height, 270) << "the buttons' step at 1024 x 768 and 1280 x 1024";
}

// The open drop-down list stacks its background pieces hB apart from 20
// below the header's centre and puts its foot at 20 - hE times the row
// count, right under the last piece only when hE is hB. The pieces make
// one opaque panel behind the rows (no edge where two meet, nothing of the
// options screen showing through), the rows narrower than it.
TEST(DropDownArt, TheOpenListIsOnePanel) {
  const fs::path gui = fs::path(QVO_SAMPLE_STAGE) / "loose" / "Graphics" / "GUI";
  const Pixels piece = readPng(gui / "Dropdown_bg.png");
  const Pixels foot = readPng(gui / "Dropdown_1_end.png");
  const Pixels row = readPng(gui / "Dropdown_1.png");
  ASSERT_GT(piece.height, 0);
  ASSERT_GT(foot.height, 0);
  EXPECT_EQ(foot.height, piece.height) << "the foot follows the last piece";
  EXPECT_EQ(foot.width, piece.width);
  EXPECT_LT(row.width * 0.9f, float(piece.width));
  for (int y = 0; y < piece.height; ++y) {
    EXPECT_TRUE(piece.row(y) == piece.row(0)) << "row " << y << " of a piece differs: an edge across the column";
    for (int x = 0; x < piece.width; ++x) ASSERT_EQ(piece.at(x, y)[3], 255) << x << ", " << y;
  }
  EXPECT_TRUE(foot.row(0) == piece.row(0)) << "the foot meets the column without an edge";
  for (int y = 0; y < foot.height / 2; ++y)
    for (int x = 0; x < foot.width; ++x) ASSERT_EQ(foot.at(x, y)[3], 255) << x << ", " << y;
}

// A shop plate draws the lock in its batch of "shop_content", a track
// plate in its batch of "common_content1", and the frame cache keeps one
// sheet's frame for both: the lock lies at the same place in both sheets,
// the same pixels there, or one of the two shows a piece of whatever its
// sheet holds at that place.
TEST_F(ArtSizes, TheLockIsTheSameInBothSheetsThatDrawIt) {
  const FrameRect lock = frame("GUI_2048_1536/common_content1_2048.plist", "track_lock_2048.png");
  EXPECT_EQ(frame("GUI_2048_1536/shop_content_2048.plist", "track_lock_2048.png"), lock);
  const fs::path gui = fs::path(QVO_SAMPLE_STAGE) / "GUI_2048_1536";
  const Pixels common = readPng(gui / "common_content1_2048.png"), shop = readPng(gui / "shop_content_2048.png");
  ASSERT_GE(std::min(common.width, shop.width), lock.x + lock.width);
  ASSERT_GE(std::min(common.height, shop.height), lock.y + lock.height);
  size_t differing = 0, drawn = 0;
  for (int y = lock.y; y < lock.y + lock.height; ++y)
    for (int x = lock.x; x < lock.x + lock.width; ++x) {
      differing += !std::equal(common.at(x, y), common.at(x, y) + 4, shop.at(x, y));
      drawn += common.at(x, y)[3] != 0;
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(drawn, size_t(lock.width * lock.height) / 10);
}

// A track plate is a page of the track list (650 across, 478 high): it
// writes its points from 334 units left of its centre, 68 below the page's
// top, at size 80, and sets its three stars, 1.18 times their frames, with
// their top right corners 4, 118 and 232 units inside the page's right
// edge and 20 below its top. All of it lies on the plate's picture.
TEST_F(ArtSizes, TrackPlatesHoldTheirPointsAndStars) {
  const std::string sheet = "GUI_2048_1536/track_content_2048.plist";
  const FrameRect plate = frame(sheet, "track_plate_2048.png");
  const FrameRect top = frame(sheet, "track_plate_top_2048.png");
  const FrameRect light = frame(sheet, "light_star_2048.png");
  const FrameRect dark = frame("GUI_2048_1536/common_content1_2048.plist", "dark_star_2048.png");
  const float halfWidth = plate.width / 2.0f, halfHeight = plate.height / 2.0f;
  constexpr float kPageWidth = 650, kPageHeight = 478;
  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  // The points: four figures and the label's trailing space.
  const float pointsLeft = -334, pointsRight = pointsLeft + captions.of("8888 ", 80);
  EXPECT_GE(pointsLeft, -halfWidth + 10) << "the points' first figure on the plate";
  const float starTop = kPageHeight / 2 - 20;
  EXPECT_LE(starTop, halfHeight - 8) << "the stars under the plate's top edge";
  for (const float inset : {4.0f, 118.0f, 232.0f}) {
    const float right = kPageWidth / 2 - inset;
    const float left = right - 1.18f * float(std::max(light.width, dark.width));
    EXPECT_LE(right, halfWidth - 10) << "a star " << inset << " inside the page";
    EXPECT_LT(pointsRight, left) << "the points clear of the star " << inset << " inside the page";
  }
  EXPECT_LE(kPageHeight / 2 - 66 + top.height / 2.0f, halfHeight) << "the plate's top band on the plate";
  EXPECT_EQ(top.width, plate.width);
}

// A title's underline passes under its title: the bar's top stays below
// the title label's box (the line's height at the title's size, centred on
// the title's place) on every screen that sets them together, at 1024 x 768
// and 1280 x 1024. The end-of-run screen scales its title by the smaller
// of W / 2048 and H / 1536 and its underline by H / 1536; the others scale
// both alike.
TEST_F(ArtSizes, TitleUnderlinesPassUnderTheirTitles) {
  const float barTop = underlineBar().first;
  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  struct Screen {
    const char* name;
    float titleY, size, underlineY, underlineScale;
    bool titleByTheSmallerScale;
  };
  const Screen screens[] = {
      {"end of run", 400, 80, 350, 1, true},
      {"location selection", 410, 100, 350, 1, false},
      {"profiles", 414, 100, 355, 1, false},
      {"shop basket and track list", 370, 90, 310, 0.93f, false},
  };
  for (const auto& [width, height] : {std::pair{1024.0f, 768.0f}, std::pair{1280.0f, 1024.0f}})
    for (const Screen& screen : screens) {
      const float k = height / 1536, titleScale = screen.titleByTheSmallerScale ? std::min(width / 2048, k) : k;
      const float boxBottom = (screen.titleY - captions.lineHeight(int(screen.size)) / 2) * titleScale;
      const float bar = (screen.underlineY + barTop * screen.underlineScale) * k;
      EXPECT_LT(bar, boxBottom - 2) << screen.name << " at " << width << " x " << height;
    }
}

// The pictures the game tints are white, so the tint is the colour seen:
// the run's grey tiles and black bars, the preloader's splash. The bars
// scale their picture by their size in points: it is one pixel.
TEST(TintedPictures, AreWhite) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  const sampledata::Drawing white = sampledata::solid({255, 255, 255, 255});
  EXPECT_TRUE(slurp(stage / "track_content_2048" / "v_back.png") == sampledata::picturePng(1, 1, white, "", {}));
  EXPECT_TRUE(slurp(stage / "loose" / "Graphics" / "Preloader" / "pixel.png") ==
              sampledata::picturePng(1, 1, white, "", {}));
}

// The info plate's coin count is written in this font at the plate's
// scale: each digit must be tall enough to read (20 pixels at 1024 x 768),
// a six-figure count with its trailing space must fit the plate right of
// the coin icon (418 units), and each digit must be a white figure of its
// own, not a block (the plate tints the label white).
TEST(CoinFont, DigitsReadOnTheInfoPlate) {
  const fs::path fonts = fs::path(QVO_SAMPLE_STAGE) / "loose" / "Fonts";
  std::map<char, std::map<std::string, int>> glyphs;
  std::istringstream description(slurp(fonts / "coins_anim.fnt"));
  for (std::string line; std::getline(description, line);) {
    if (line.rfind("char ", 0) != 0) continue;
    std::map<std::string, int> values;
    const std::regex field(R"((\w+)=(-?\d+))");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), field); it != std::sregex_iterator(); ++it)
      values[(*it)[1]] = std::stoi((*it)[2]);
    glyphs[char(values["id"])] = values;
  }
  const std::string page = slurp(fonts / "coins_anim.png");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, page.data(), page.size()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));

  std::set<std::vector<bool>> shapes;
  for (char digit = '0'; digit <= '9'; ++digit) {
    ASSERT_EQ(glyphs.count(digit), 1u) << digit;
    auto& g = glyphs[digit];
    EXPECT_GE(g["height"] * 0.83f * 0.5f, 20.0f) << digit;
    EXPECT_LE(7 * g["xadvance"], 418) << digit;
    std::vector<bool> white;
    for (int y = g["y"]; y < g["y"] + g["height"]; ++y)
      for (int x = g["x"]; x < g["x"] + g["width"]; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * image.width + size_t(x)) * 4];
        white.push_back(p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255);
      }
    const size_t drawn = size_t(std::count(white.begin(), white.end(), true));
    EXPECT_GT(drawn, white.size() / 10) << digit;
    EXPECT_LT(drawn, white.size() * 3 / 4) << digit << " is a figure, not a block";
    // A figure drawn all round the edge of its bounds and blank at their
    // centre is an empty box: the mark of a missing glyph (a 0 drawn so
    // was read as one).
    int left = g["width"], right = -1, upper = g["height"], lower = -1;
    for (int y = 0; y < g["height"]; ++y)
      for (int x = 0; x < g["width"]; ++x)
        if (white[size_t(y * g["width"] + x)]) {
          left = std::min(left, x), right = std::max(right, x);
          upper = std::min(upper, y), lower = std::max(lower, y);
        }
    ASSERT_GE(right, 0) << digit;
    auto whiteAt = [&](int x, int y) { return bool(white[size_t(y * g["width"] + x)]); };
    bool outline = true;
    for (int x = left; x <= right; ++x) outline &= whiteAt(x, upper) && whiteAt(x, lower);
    for (int y = upper; y <= lower; ++y) outline &= whiteAt(left, y) && whiteAt(right, y);
    EXPECT_FALSE(outline && !whiteAt((left + right) / 2, (upper + lower) / 2)) << digit << " reads as an empty box";
    shapes.insert(white);
  }
  EXPECT_EQ(shapes.size(), 10u) << "every digit its own figure";
  EXPECT_GT(glyphs[' ']["xadvance"], 0);
}

// The profiles list: the selected profile's plate glows gold; the light
// rows under every other plate are a faint cool band, told apart from the
// selection at a glance. Alpha-weighted mean colours of the two pictures.
TEST(ProfileRows, TheSelectionStandsOutFromALightRow) {
  struct Mean {
    double r = 0, g = 0, b = 0, alpha = 0;
  };
  auto meanOf = [](const Pixels& picture, int x0, int y0, int width, int height) {
    Mean mean;
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x) {
        const uint8_t* p = picture.at(x, y);
        const double a = p[3] / 255.0;
        mean.r += p[0] * a, mean.g += p[1] * a, mean.b += p[2] * a, mean.alpha += a;
      }
    if (mean.alpha > 0) mean.r /= mean.alpha, mean.g /= mean.alpha, mean.b /= mean.alpha;
    mean.alpha /= double(width) * double(height);
    return mean;
  };
  const fs::path stage = QVO_SAMPLE_STAGE;
  const auto frames = framesOf(stage / "GUI_2048_1536" / "common_content1_2048.plist");
  ASSERT_EQ(frames.count("row_light_2048.png"), 1u);
  const FrameRect row = frames.at("row_light_2048.png");
  const Mean light = meanOf(readPng(stage / "GUI_2048_1536" / "common_content1_2048.png"), row.x, row.y, row.width,
                            row.height);
  const Pixels selectionPicture = readPng(stage / "loose" / "Graphics" / "GUI" / "UsersProfile_PlateSelection.png");
  ASSERT_GT(selectionPicture.width, 0);
  const Mean selection = meanOf(selectionPicture, 0, 0, selectionPicture.width, selectionPicture.height);
  EXPECT_GT(selection.r, selection.b + 80) << "the selection is gold";
  EXPECT_GT(light.b, light.r + 40) << "a light row is cool";
  EXPECT_LT(light.alpha, selection.alpha) << "a light row is fainter than the selection";
}

// The location selection shows each location's picture at 1.19 times its
// size, centred 350 units under the title's underline, and writes the
// location's name in light blue (198, 226, 252) at size 70 across it, 219
// units (184 of the picture's rows) below its centre. The underline's bar
// stays in view above the picture, and the picture under the name is dark
// enough for the text: a contrast of at least 4.5 to 1 (WCAG's measure).
TEST_F(ArtSizes, LocationPicturesShowTheUnderlineAndTheirNames) {
  const float barBottom = 350 + underlineBar().second;
  auto luminance = [](double r, double g, double b) {
    auto linear = [](double c) {
      c /= 255;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const double text = luminance(198, 226, 252);
  pugi::xml_document list;
  ASSERT_TRUE(list.load_file((std::string(QVO_SAMPLE_XML) + "/List_payed.xml").c_str()));
  int locations = 0;
  for (pugi::xml_node location : list.child("LocationList").child("Locations").children()) {
    ++locations;
    const std::string name = location.attribute("Name").value();
    const Pixels picture = readPng(fs::path(QVO_SAMPLE_STAGE) / "track_content_universal" / (name + ".png"));
    ASSERT_GT(picture.width, 0) << name;
    EXPECT_LT(picture.height / 2.0f * 1.19f, barBottom - 4) << name << " covers the title's underline";
    const int top = picture.height / 2 + 155, bottom = std::min(picture.height, picture.height / 2 + 213);
    double r = 0, g = 0, b = 0;
    size_t count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = picture.width / 5; x < picture.width * 4 / 5; ++x, ++count) {
        const uint8_t* p = picture.at(x, y);
        r += p[0], g += p[1], b += p[2];
      }
    const double under = luminance(r / double(count), g / double(count), b / double(count));
    EXPECT_GE((text + 0.05) / (under + 0.05), 4.5) << name;
  }
  EXPECT_EQ(locations, 3);
}

// --labels writes each picture's name on it; by default no picture has one.
TEST_F(GeneratorRun, LabelsOnlyWhenAskedFor) {
  const fs::path labelled = root_ / "labelled";
  ASSERT_EQ(std::system((std::string(QVO_ARTGEN) + " --labels " + labelled.string()).c_str()), 0);
  const auto plain = tree(QVO_SAMPLE_STAGE);
  size_t differing = 0;
  for (const auto& [path, bytes] : tree(labelled)) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) continue;
    const auto other = plain.find(path);
    ASSERT_NE(other, plain.end()) << path;
    // A picture too small for a letter stays the same.
    differing += other->second != bytes;
  }
  EXPECT_GT(differing, 50u);
}

// The question before the download names the pack's size, "(3 mb)": the
// pack the build serves is that size, to the nearest megabyte.
TEST(TechnoPack, IsAsLargeAsTheDownloadQuestionSays) {
  constexpr double kMegabyte = 1024 * 1024;
  const double size = double(fs::file_size(QVO_TECHNO_PACK));
  EXPECT_GE(size, 2.5 * kMegabyte);
  EXPECT_LT(size, 3.5 * kMegabyte);
}

TEST(Manifest, ReadsItsThreeKindsAndRefusesAnythingElse) {
  const fs::path path = fs::temp_directory_path() / ("qvo-manifest-" + std::to_string(getpid()) + ".txt");
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"# note\nfile a.png\n\nsheet s.plist\nframe f1.png\nframe f2.png\nkey ctrl_ok\n", true},
      {"frame orphan.png\n", false},    // a frame before any sheet
      {"file two words.png\n", false},  // names hold no spaces
      {"file\n", false},
      {"image a.png\n", false},
  };
  for (const Case& test : cases) {
    std::ofstream(path) << test.text;
    sampledata::Manifest manifest;
    std::string error;
    EXPECT_EQ(sampledata::readManifest(path.string(), &manifest, &error), test.ok) << test.text;
    if (test.ok) {
      EXPECT_EQ(manifest.files, std::vector<std::string>{"a.png"});
      ASSERT_EQ(manifest.sheets.size(), 1u);
      EXPECT_EQ(manifest.sheets[0].frames, (std::vector<std::string>{"f1.png", "f2.png"}));
      EXPECT_EQ(manifest.keys, std::vector<std::string>{"ctrl_ok"});
    } else {
      EXPECT_NE(error.find(":1: "), std::string::npos) << error;
    }
  }
  fs::remove(path);
  std::string error;
  sampledata::Manifest manifest;
  EXPECT_FALSE(sampledata::readManifest("/nonexistent/manifest.txt", &manifest, &error));
}

}  // namespace
