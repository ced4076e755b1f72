// A track's tree of files read into its description: the track file, set
// files (one named twice) and library files, written into the fake host.
#include "module/game/world/track/track_description.h"

#include <memory>
#include <string>
#include <vector>

#include "module/framework/director/cc_director.h"
#include "module/game/stage/runner.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/track_description_access.h"
#include "module/game/test/xml_document_cache_access.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/elements/level_object.h"
#include "module/game/world/runners/texture_folders.h"

namespace {

using Names = std::vector<std::string>;

class TrackDescriptionTest : public GameTest {
 protected:
  // The layers' nodes made the director.
  void TearDown() override {
    // Deleting the shared director after each test means a director made by one test cannot carry
    // into the next; the base teardown runs after it.
    delete scene2d::CCDirector::sharedIfAny();
    GameTest::TearDown();
  }
  // Replaces the whole text at that path, so a test can rewrite track.xml after putTree.
  void put(const std::string& path, const std::string& text) { host().files[path].bytes = text; }
  void setDevice(const char* identifier) { host().deviceStrings[QVO_DEVICE_PROP_DEVICE] = identifier; }

  // In Play, Nothing has no building definition and yields no placement, so the placements are
  // Roof, Roof and House. The second Roof, the one with BoxX, becomes placement 1 and the only one
  // with a box. Only the first Music element is read. lib_a lists two Library entries and one
  // Fonts entry.
  void putTree() {
    put("track.xml", R"(<Root>
      <Sets><A FileName="set_a.xml"/><B FileName="set_b.xml"/><Again FileName="set_a.xml"/></Sets>
      <Coins Value="42"/>
      <Models><Player Name="Runner" Type="1" Color="0x102030"/><Bot Name="Hunter" Color="0xFF0000"/></Models>
      <Music Name="track_theme" Volume="0.75"/><Music Name="second" Volume="1"/>
      <Layers>
        <Far Factor="0.25" DeltaX="1" DeltaY="2" Type="1"><House DeltaX="0" DeltaY="0"/></Far>
        <Detail Factor="0.5" Type="2"><Roof DeltaX="5" DeltaY="0"/></Detail>
        <Play Factor="1" DeltaX="-3" DeltaY="4.5" Type="3">
          <Roof DeltaX="0" DeltaY="0"/><Nothing DeltaX="1" DeltaY="1"/><Roof DeltaX="10" DeltaY="0" BoxX="0"/><House/>
        </Play>
      </Layers></Root>)");
    put("set_a.xml", R"(<Root>
      <Buildings><Roof Width="300"><Chimney X="5"/></Roof><House Width="100"/></Buildings>
      <Sets><L FileName="lib_a.xml"/></Sets></Root>)");
    put("set_b.xml", R"(<Root>
      <Buildings><Roof Width="500"/></Buildings>
      <Sets><L FileName="lib_b.xml"/></Sets></Root>)");
    put("lib_a.xml", R"(<Root>
      <Sets><Library FileName="roofs.plist"/><Fonts FileName="fonts.plist"/><Library FileName="sky.plist"/></Sets>
      <Objects><Paper/><Dust/><Birds/><Crate><Elements><Image/></Elements><Objects><Dust/></Objects></Crate></Objects>
      </Root>)");
    put("lib_b.xml", R"(<Root>
      <Sets><Library FileName="bricks.plist"/></Sets><Objects><Lamp/></Objects></Root>)");
  }

  // The library lines among the game's log (the player's profile logs too).
  Names ddLines() {
    Names lines;
    // rfind with position 0 is a starts-with test, so only lines beginning with "dd = " are kept.
    for (const std::string& line : logLines())
      if (line.rfind("dd = ", 0) == 0) lines.push_back(line);
    return lines;
  }

  static Names names(const std::vector<pugi::xml_node>& elements) {
    Names out;
    for (const pugi::xml_node& element : elements) out.emplace_back(element.name());
    return out;
  }
  static Names names(const std::vector<LevelObject*>& objects) {
    Names out;
    for (const LevelObject* object : objects) out.push_back(object->name());
    return out;
  }

  // The four facts compared for each layer: its element name, Type, the index it was given, and
  // the names of its placements in order.
  struct LayerShape {
    std::string name;
    int32_t type, index;
    Names placements;
  };
  static std::vector<LayerShape> shapes(const TrackDescription& track) {
    std::vector<LayerShape> out;
    for (const auto& layer : track.layers()) {
      Names placed;
      for (const auto& placement : layer->placements()) placed.push_back(placement->name());
      out.push_back({layer->name(), layer->type(), layer->index(), placed});
    }
    return out;
  }
  static void expectShapes(const TrackDescription& track, const std::vector<LayerShape>& expected) {
    const std::vector<LayerShape> got = shapes(track);
    // Asserting the size first keeps the indexed loop inside both vectors.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, expected[i].name) << i;
      EXPECT_EQ(got[i].type, expected[i].type) << got[i].name;
      EXPECT_EQ(got[i].index, expected[i].index) << got[i].name;
      EXPECT_EQ(got[i].placements, expected[i].placements) << got[i].name;
    }
  }
};

// Set files are read in Sets order, duplicates included, giving 3 building nodes. The libraries
// they name then give 3 object nodes. Every Sets child of a library is logged as a "dd = " line, 3
// + 1 + 3 = 7 in all, but only the Library entries become sheet libraries, so Fonts never does.
TEST_F(TrackDescriptionTest, TheWholeTreeIsReadInOrder) {
  putTree();
  const TrackDescription track("track.xml", nullptr);
  EXPECT_EQ(track.path(), "track.xml");
  EXPECT_EQ(std::string(track.document().first_child().name()), "Root");

  // The three nodes come from set_a, set_b and set_a, and buildingNodes()[2] is the repeat of
  // set_a.
  EXPECT_EQ(TrackDescriptionTestAccess::buildingNodes(track).size(), 3u) << "the set file named twice is read twice";
  EXPECT_EQ(TrackDescriptionTestAccess::objectNodes(track).size(), 3u);
  EXPECT_EQ(TrackDescriptionTestAccess::sheetLibraries(track), (Names{"roofs.plist", "sky.plist", "bricks.plist", "roofs.plist", "sky.plist"}));
  EXPECT_EQ(ddLines(), (Names{"dd = Library", "dd = Fonts", "dd = Library", "dd = Library", "dd = Library",
                               "dd = Fonts", "dd = Library"}));
  // Definitions follow library order lib_a, lib_b, lib_a. Dust is dropped, and Crate's nested
  // Objects make no definitions of their own, so seven entries remain.
  EXPECT_EQ(names(TrackDescriptionTestAccess::objectDefinitions(track)),
            (Names{"Paper", "Birds", "Crate", "Lamp", "Paper", "Birds", "Crate"}))
      << "Dust never, Paper and Birds at high detail";
  const std::vector<LevelObject*>& objects = TrackDescriptionTestAccess::objectDefinitions(track);
  // Each name maps to its last definition, so index 6, the repeat of lib_a, wins over index 2.
  EXPECT_EQ(TrackDescriptionTestAccess::objectsByName(track).at("Crate"), objects[6])
      << "the second reading of lib_a wins";
  EXPECT_EQ(TrackDescriptionTestAccess::objectsByName(track).at("Lamp"), objects[3]);
  EXPECT_EQ(TrackDescriptionTestAccess::objectsByName(track).count("Dust"), 0u);
  EXPECT_EQ(objects[2]->sets().size(), 1u) << "Crate's Elements; its Objects' Dust is never placed";
  // After a leading entry, one texture folder follows per sheet library, in the same order as
  // sheetLibraries.
  EXPECT_EQ(textureFolders(), (Names{"", "./Textures/roofs/", "./Textures/sky/", "./Textures/bricks/",
                                     "./Textures/roofs/", "./Textures/sky/"}));

  EXPECT_EQ(track.coins(), 42);
  ASSERT_EQ(track.participants().size(), 2u);
  EXPECT_EQ(track.participants()[0]->name, "Runner");
  EXPECT_TRUE(track.participants()[0]->isPlayer());
  EXPECT_EQ(track.participants()[1]->name, "Hunter");
  ASSERT_EQ(track.music().size(), 1u) << "only the first Music element";
  EXPECT_EQ(track.music()[0].name, "track_theme");
  EXPECT_EQ(track.music()[0].volume, 0.75f);
  // The cache records every set file before any library file: track, then set_a, set_b, set_a,
  // then lib_a, lib_b, lib_a.
  EXPECT_EQ(XmlDocumentCacheTestAccess::temporaryPaths(*XmlDocumentCache::instance()),
            (Names{"track.xml", "set_a.xml", "set_b.xml", "set_a.xml", "lib_a.xml", "lib_b.xml", "lib_a.xml"}));
}

TEST_F(TrackDescriptionTest, LaterBuildingDefinitionsWinTheLookupAndEveryPlacementGetsItsOwnBuilding) {
  putTree();
  const TrackDescription track("track.xml", nullptr);
  // Five definitions: Roof and House from set_a, Roof from set_b, and Roof and House from the
  // repeat of set_a. The lookup keeps only two names.
  EXPECT_EQ(TrackDescriptionTestAccess::buildingDefinitionCount(track), 5u) << "replaced definitions are kept to be deleted";
  ASSERT_EQ(TrackDescriptionTestAccess::buildingsByName(track).size(), 2u);
  const Building* roof = TrackDescriptionTestAccess::buildingsByName(track).at("Roof");
  const Building* house = TrackDescriptionTestAccess::buildingsByName(track).at("House");
  // Index 2 is the repeat reading of set_a, whose Roof and House are the last definitions of those
  // names.
  const pugi::xml_node secondSetA = TrackDescriptionTestAccess::buildingNodes(track)[2];
  EXPECT_EQ(roof->element(), secondSetA.child("Roof")) << "the last reading, of set_a named again, wins";
  EXPECT_EQ(roof->width(), 300.0f) << "not set_b's 500";
  EXPECT_EQ(house->element(), secondSetA.child("House"));

  const Layer& play = *track.layers().back();
  ASSERT_EQ(play.placements().size(), 3u);
  std::vector<const Building*> seen{roof, house};
  // Each of the three placements must own a building built from the winning definition's element
  // and sharing the track's object lookup. No placement may reuse another's instance or a
  // definition's.
  for (const auto& placement : play.placements()) {
    const Building* building = placement->building();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->element(), TrackDescriptionTestAccess::buildingsByName(track).at(placement->name())->element());
    EXPECT_EQ(&building->objectLookup(), &TrackDescriptionTestAccess::objectsByName(track));
    for (const Building* other : seen) EXPECT_NE(building, other) << "a fresh instance per placement";
    seen.push_back(building);
  }
  // Index 1 is the second Roof, the one with BoxX, since Nothing added no placement.
  EXPECT_TRUE(play.placements()[1]->box().has_value());
  EXPECT_EQ(play.factor(), 1.0f);
  EXPECT_EQ(play.deltaX(), -3.0f);
  EXPECT_EQ(play.deltaY(), 4.5f);
}

// With the default device every layer is kept and indexed 0, 1, 2. After setDevice, the Type 2
// layers D1 and D2 are dropped together with D1's Roof, and Play and Front take indices 0 and 1.
TEST_F(TrackDescriptionTest, DetailLayersAreKeptOnTheDesktopAndSkippedOnALowEndDeviceWithoutTakingAnIndex) {
  putTree();
  {
    const TrackDescription track("track.xml", nullptr);
    expectShapes(track, {{"Far", 1, 0, {"House"}}, {"Detail", 2, 1, {"Roof"}}, {"Play", 3, 2, {"Roof", "Roof", "House"}}});
  }
  setDevice("iPad1,1");
  put("track.xml", R"(<Root><Sets><A FileName="set_a.xml"/></Sets><Layers>
      <D1 Type="2"><Roof DeltaX="0" DeltaY="0"/></D1><D2 Type="2"/><Play Type="3"><House/></Play><Front Type="4"/>
      </Layers></Root>)");
  // Clearing the cache makes the second description read the rewritten track.xml text rather than
  // a document already held for that path.
  XmlDocumentCache::instance()->clear();
  const TrackDescription track("track.xml", nullptr);
  expectShapes(track, {{"Play", 3, 0, {"House"}}, {"Front", 4, 1, {}}});
}

// Every Sets child takes a building-node slot even when it yields nothing: missing file, broken
// XML, no FileName, or an open error. Only slot 2, set_b, holds a node.
TEST_F(TrackDescriptionTest, MissingAndBrokenFilesContributeNothingAndTheRestIsRead) {
  putTree();
  put("broken.xml", "<Root><Buildings><Roof Width=\"7\"/>");
  put("locked.xml", R"(<Root><Sets><L FileName="lib_a.xml"/></Sets></Root>)");
  // The host reports this error code when locked.xml is opened, so its text is never read and
  // lib_a is never named.
  host().openErrors["locked.xml"] = 1003;
  put("track.xml", R"(<Root>
      <Sets><A FileName="missing.xml"/><B FileName="broken.xml"/><C FileName="set_b.xml"/><D/><E FileName="locked.xml"/></Sets>
      <Layers><Play Type="3"><Roof DeltaX="0" DeltaY="0"/></Play></Layers></Root>)");
  const TrackDescription track("track.xml", nullptr);
  ASSERT_EQ(TrackDescriptionTestAccess::buildingNodes(track).size(), 5u);
  EXPECT_FALSE(TrackDescriptionTestAccess::buildingNodes(track)[0]);
  EXPECT_FALSE(TrackDescriptionTestAccess::buildingNodes(track)[1]);
  EXPECT_FALSE(TrackDescriptionTestAccess::buildingNodes(track)[3]) << "a child without FileName names no file";
  EXPECT_FALSE(TrackDescriptionTestAccess::buildingNodes(track)[4]) << "a file that cannot be opened";
  EXPECT_EQ(TrackDescriptionTestAccess::sheetLibraries(track), Names{"bricks.plist"}) << "nothing of the unopened set file's library";
  // With only set_b read, its Roof of width 500 is the sole definition.
  EXPECT_EQ(TrackDescriptionTestAccess::buildingsByName(track).at("Roof")->width(), 500.0f);
  EXPECT_EQ(names(TrackDescriptionTestAccess::objectDefinitions(track)), Names{"Lamp"});
  // No Coins, no Models and no Music elements give 0 coins, no participants, and one default music
  // entry of volume 0.
  EXPECT_EQ(track.coins(), 0);
  EXPECT_TRUE(track.participants().empty());
  ASSERT_EQ(track.music().size(), 1u);
  EXPECT_EQ(track.music()[0].name, "");
  EXPECT_EQ(track.music()[0].volume, 0.0f);
  expectShapes(track, {{"Play", 3, 0, {"Roof"}}});
}

// bare.xml has layers but no Sets, so Roof has no definition. absent.xml and the empty path have
// no file at all. In each case nothing is placed, yet one music entry still exists.
TEST_F(TrackDescriptionTest, ATrackWithoutSetsOrWithoutAFilePlacesNothing) {
  put("bare.xml", R"(<Root><Coins Value="-7"/><Layers><Play Type="3"><Roof DeltaX="0" DeltaY="0"/></Play></Layers></Root>)");
  for (const char* path : {"bare.xml", "absent.xml", ""}) {
    const TrackDescription track(path, nullptr);
    EXPECT_TRUE(TrackDescriptionTestAccess::buildingNodes(track).empty()) << path;
    EXPECT_TRUE(TrackDescriptionTestAccess::objectNodes(track).empty()) << path;
    EXPECT_TRUE(TrackDescriptionTestAccess::buildingsByName(track).empty()) << path;
    EXPECT_TRUE(TrackDescriptionTestAccess::objectDefinitions(track).empty()) << path;
    EXPECT_EQ(track.music().size(), 1u) << path;
    for (const auto& layer : track.layers()) EXPECT_TRUE(layer->placements().empty()) << path;
  }
  // Coins keeps a negative Value as written.
  EXPECT_EQ(TrackDescription("bare.xml", nullptr).coins(), -7);
  EXPECT_EQ(TrackDescription("bare.xml", nullptr).layers().size(), 1u);
}

// Two tracks can be alive at once (the run on its way out and the next
// one): the one that goes deletes its own level objects and runners, and
// the other's stay.
TEST_F(TrackDescriptionTest, ATrackThatGoesDeletesOnlyItsOwnLevelObjects) {
  // One Shed set with a Crate object of two Platforms, placed twice, gives 2 × 2 = 4 runners in
  // the play layer.
  put("shed.xml", R"(<Root><Sets><A FileName="shed_set.xml"/></Sets>
      <Layers><Play Factor="1" Type="3"><Shed DeltaX="0" DeltaY="0"/><Shed DeltaX="50" DeltaY="0"/></Play></Layers></Root>)");
  put("shed_set.xml", R"(<Root><Buildings><Shed Width="40"><Crate X="5"/></Shed></Buildings>
      <Sets><L FileName="shed_lib.xml"/></Sets></Root>)");
  put("shed_lib.xml", R"(<Root><Objects><Crate><Elements><Platform/><Platform/></Elements></Crate></Objects></Root>)");
  auto first = std::make_unique<TrackDescription>("shed.xml", nullptr);
  const size_t ownObjects = registeredLevelObjects().size();
  ASSERT_GT(ownObjects, 0u);
  const TrackDescription second("shed.xml", nullptr);
  // Level objects are one registry shared by both tracks, so the second track doubles the count.
  ASSERT_EQ(registeredLevelObjects().size(), 2 * ownObjects);
  const std::vector<Runner*> runners = second.layers()[0]->activation().runners();
  ASSERT_EQ(runners.size(), 4u) << "two placed crates of two runners";

  first.reset();
  EXPECT_EQ(registeredLevelObjects().size(), ownObjects) << "the second track's objects stay registered";
  // Still alive (the sanitizer twin of this test would catch a freed one).
  for (Runner* runner : runners) {
    // Each runner is still owned by the second track's Crate. restart touches its state, which
    // would fail on a freed runner.
    EXPECT_EQ(runner->owner()->owner()->name(), "Crate");
    runner->restart();
  }
}

TEST_F(TrackDescriptionTest, SkippedNamesAtTheBuildsFixedHighDetail) {
  struct Case {
    const char* name;
    bool skipped;
  };
  // The match is exact and case-sensitive: only "Dust" is skipped, and "dust" is not.
  for (const Case& c : {Case{"Dust", true}, Case{"Paper", false}, Case{"Birds", false}, Case{"dust", false},
                        Case{"Crate", false}})
    EXPECT_EQ(TrackDescription::isSkippedObject(c.name), c.skipped) << c.name;
  // With the default device no layer Type is skipped.
  for (int32_t type : {0, 1, 2, 3, 4}) EXPECT_FALSE(TrackDescription::isSkippedLayer(type)) << type;
  // With this identifier Type 2 is skipped and Type 3 is kept.
  setDevice("iPhone2,1");
  EXPECT_TRUE(TrackDescription::isSkippedLayer(2));
  EXPECT_FALSE(TrackDescription::isSkippedLayer(3));
}

}  // namespace
