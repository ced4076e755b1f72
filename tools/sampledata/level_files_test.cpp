// The level files keep the rules a playable track needs, and the first
// story track teaches the jump before its first obstacle.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/bodysample/moves_sample.h"
#include "tools/sampledata/test/sample_files.h"

namespace sample_test {
namespace {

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

}  // namespace
}  // namespace sample_test
