// Participant elements read into descriptors, and the skin files derived.
#include "module/game/body/participants/participant_descriptor.h"

#include <string>
#include <vector>

#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/game_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Reads descriptors from one-element documents over moves registered per test. TearDown frees the
// registry so one test's moves don't reach the next.
class ParticipantTest : public GameTest {
 protected:
  void TearDown() override {
    freeMoveRegistry();
    GameTest::TearDown();
  }

  static Move* addMove(const char* name, int16_t id, const char* itemName) {
    auto move = std::make_unique<Move>(name);
    move->setId(id);
    move->setItemName(itemName);
    return registerMove(std::move(move));
  }

  static Names moveNames(const ParticipantDescriptor& d) {
    Names names;
    for (const Move* move : d.availableMoves) names.push_back(move->name());
    return names;
  }

  // The element name is Model, but read accepts any name.
  std::unique_ptr<ParticipantDescriptor> read(const std::string& attributes) {
    pugi::xml_document document;
    const std::string xml = "<Model " + attributes + "/>";
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    return ParticipantDescriptor::read(document.first_child());
  }

  // Counts warning lines in the fake host's output. Callers clear the output when they need a
  // count per read.
  size_t colourLines() const {
    size_t count = 0;
    for (const std::string& line : qkfake::FakeHost::get().output)
      if (line.find("is not 0xRRGGBB") != std::string::npos) ++count;
    return count;
  }
};

TEST_F(ParticipantTest, AnElementWithOnlyAColourIsABotWithTheDefaults) {
  const auto bot = read(R"(Color="0x102030")");
  EXPECT_TRUE(bot->isBot());
  EXPECT_FALSE(bot->isPlayer());
  EXPECT_EQ(bot->name, "");
  // ".xml" comes from the single empty Stocks name. "1.xml" comes from the single empty Skins
  // name.
  EXPECT_EQ(bot->skins, (Names{"0.xml", ".xml", "1.xml"}));
  EXPECT_EQ(bot->stocks, Names{""});
  EXPECT_EQ(bot->arrests, Names{""});
  EXPECT_EQ(bot->allowedSpawns, Names{""});
  EXPECT_EQ(bot->birthSpawn, "");
  EXPECT_EQ(bot->ai, 0);
  EXPECT_EQ(bot->startDelay, 0.0f);
  // Without LifeTime the descriptor takes kDefaultLifeTime, already in frames.
  EXPECT_EQ(bot->lifeTime, 120.0f) << "two seconds in frames, not 120 seconds";
  EXPECT_FALSE(bot->trick || bot->item || bot->victory || bot->lose);
  EXPECT_EQ(bot->color.red, 0x10);
  EXPECT_EQ(bot->color.green, 0x20);
  EXPECT_EQ(bot->color.blue, 0x30);
  EXPECT_EQ(colourLines(), 0u);
}

TEST_F(ParticipantTest, EveryAttributeReachesItsField) {
  const auto d =
      read(R"(Name="Hunter" Skins="5|6" Stocks="s1|s2" Type="0" Arrests="Runner|Other" Murders="Runner" )"
           R"(Respawns="A|B|C" AllowedSpawns="sp1" BirthSpawn="start2" Color="0xFF8000" AI="-3" Trick="1" Item="y" )"
           R"(Victory="true" Lose="T" Time="2.5" LifeTime="3" GeneratesBuildings="gen")");
  EXPECT_EQ(d->name, "Hunter");
  EXPECT_EQ(d->skins, (Names{"0.xml", "s1.xml", "s2.xml", "5.xml", "6.xml"}));
  EXPECT_EQ(d->stocks, (Names{"s1", "s2"}));
  EXPECT_EQ(d->arrests, (Names{"Runner", "Other"}));
  EXPECT_EQ(d->murders, Names{"Runner"});
  EXPECT_EQ(d->respawns, (Names{"A", "B", "C"}));
  EXPECT_EQ(d->allowedSpawns, Names{"sp1"});
  EXPECT_EQ(d->birthSpawn, "start2");
  EXPECT_EQ(d->color.red, 255);
  EXPECT_EQ(d->color.green, 128);
  EXPECT_EQ(d->color.blue, 0);
  EXPECT_EQ(d->ai, -3);
  EXPECT_TRUE(d->trick && d->item && d->victory && d->lose);
  EXPECT_EQ(d->startDelay, 2.5f) << "seconds, as written";
  // 3 seconds at 60 frames per second, the rate that 0.5 turning into 30 below also implies.
  EXPECT_EQ(d->lifeTime, 180.0f);
  EXPECT_EQ(d->generatesBuildings, "gen");
}

TEST_F(ParticipantTest, SkinFilesFromSkinsAndStocks) {
  struct Case {
    const char* attributes;
    Names files;
  };
  // Each case gives its file list as "0", then the stocks, then the skins. "|" splits into two
  // empty skins, so "1" is not used.
  const Case cases[] = {
      {R"(Skins="2")", {"0.xml", ".xml", "2.xml"}},
      {R"(Skins="")", {"0.xml", ".xml", "1.xml"}},
      {R"(Skins="|")", {"0.xml", ".xml", ".xml", ".xml"}},
      {R"(Skins="a|" Stocks="")", {"0.xml", ".xml", "a.xml", ".xml"}},
      {R"(Stocks="x|y")", {"0.xml", "x.xml", "y.xml", "1.xml"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read(std::string(c.attributes) + R"( Color="0x000000")")->skins, c.files) << c.attributes;
}

TEST_F(ParticipantTest, LifeTimeIsSecondsTurnedIntoFrames) {
  EXPECT_EQ(read(R"(LifeTime="0.5" Color="0x000000")")->lifeTime, 30.0f);
  EXPECT_EQ(read(R"(LifeTime="0" Color="0x000000")")->lifeTime, 0.0f);
  // Present but empty reads as 0 frames, unlike a missing LifeTime, which gives 120.
  EXPECT_EQ(read(R"(LifeTime="" Color="0x000000")")->lifeTime, 0.0f) << "present, reading as 0";
}

TEST_F(ParticipantTest, TypeMakesThePlayerWhenItReadsTrue) {
  const std::pair<const char*, bool> cases[] = {
      {R"(Type="yes")", true}, {R"(Type="1")", true},   {R"(Type="true")", true}, {R"(Type="Y")", true},
      {R"(Type="0")", false},  {R"(Type="no")", false}, {R"(Type="")", false},    {"", false},
  };
  for (const auto& [attributes, player] : cases) {
    const auto d = read(std::string(attributes) + R"( Color="0x000000")");
    EXPECT_EQ(d->isPlayer(), player) << attributes;
    EXPECT_EQ(d->isBot(), !player) << attributes;
  }
}

TEST_F(ParticipantTest, ThePlayersSkinFilesEndWithTheProfilesClothes) {
  // The clothes are set on the profile current at this point.
  UserRecord::current()->setClothes({"jacket", "cap"});
  EXPECT_EQ(read(R"(Type="1" Skins="3" Color="0x000000")")->skins,
            (Names{"0.xml", ".xml", "3.xml", "jacket.xml", "cap.xml"}));
  EXPECT_EQ(read(R"(Type="0" Skins="3" Color="0x000000")")->skins, (Names{"0.xml", ".xml", "3.xml"}))
      << "a bot never wears the profile's clothes";
  // Adding a user is expected to make it the current profile, which has no clothes.
  ProfileIndex::instance()->addUser("Plain");
  EXPECT_EQ(read(R"(Type="1" Skins="3" Color="0x000000")")->skins, (Names{"0.xml", ".xml", "3.xml"}))
      << "the active profile's clothes only";
}

// Each case pairs a Color attribute with the number of warnings it should log.
TEST_F(ParticipantTest, ShortOrMissingColoursAreBlackAndSaySo) {
  struct Case {
    const char* attributes;
    size_t lines;
  };
  // Read under AddressSanitizer too: a short text is never read past its end.
  const Case cases[] = {
      {"", 1},
      {R"(Color="")", 1},
      {R"(Color="0x")", 1},
      {R"(Color="0xFF")", 1},
      {R"(Color="0xFFFFF")", 1},
      {R"(Color="0xFFFFFF0")", 0},
      {R"(Color="x")", 0},
  };
  for (const Case& c : cases) {
    // Cleared per case so colourLines counts only this read.
    qkfake::FakeHost::get().output.clear();
    const auto d = read(c.attributes);
    // Black is checked only where a warning is expected; silent texts parse as they may.
    if (c.lines) {
      EXPECT_EQ(d->color.red + d->color.green + d->color.blue, 0) << c.attributes;
    }
    EXPECT_EQ(colourLines(), c.lines) << c.attributes;
  }
}

TEST_F(ParticipantTest, TrickMovesJoinOnceTheProfileOwnsTheirTrick) {
  addMove("run", 0, "");
  addMove("jump", 0, "flip");
  addMove("flip_a", 4, "flip");
  addMove("flip_b", 5, "flip");
  addMove("roll", 6, "roll");
  // ID 7 with an empty item name never matches an owned trick.
  addMove("Zed", 7, "");
  const auto player = read(R"(Type="1" Color="0x000000")");
  // jump has ID 0, so it joins even though its item is the unbought "flip".
  EXPECT_EQ(moveNames(*player), (Names{"jump", "run"})) << "nothing bought yet: only the moves of ID 0";

  UserRecord::current()->addShopItem("flip", "TRICK", false);
  player->collectMoves();
  EXPECT_EQ(moveNames(*player), (Names{"flip_a", "flip_b", "jump", "run"})) << "in name order, rebuilt not added to";
  // The new profile owns nothing yet, so the flip moves owned by the previous profile drop out on
  // the rebuild.
  ProfileIndex::instance()->addUser("Roller");
  // A CLOTHING entry of the same name does not make roll available; the TRICK entry does.
  UserRecord::current()->addShopItem("roll", "CLOTHING", false);
  UserRecord::current()->addShopItem("roll", "TRICK", false);
  player->collectMoves();
  EXPECT_EQ(moveNames(*player), (Names{"jump", "roll", "run"}));
  // collectMoves ignores the player flag, so a bot's list also follows the current profile.
  EXPECT_EQ(moveNames(*read(R"(Color="0x000000")")), (Names{"jump", "roll", "run"}))
      << "a bot's moves follow the profile too";
}

TEST_F(ParticipantTest, FindByNameLooksOnlyAmongTheAvailableMoves) {
  Move* run = addMove("run", 0, "");
  addMove("flip", 3, "flip");
  const auto d = read(R"(Color="0x000000")");
  EXPECT_EQ(d->findByName("run"), run);
  EXPECT_EQ(d->findByName("flip"), nullptr) << "registered, but not bought";
  // Neither case nor trailing spaces are ignored.
  EXPECT_EQ(d->findByName("Run"), nullptr);
  EXPECT_EQ(d->findByName("run "), nullptr);
  EXPECT_EQ(d->findByName(""), nullptr);
}

TEST_F(ParticipantTest, OneEmptySkinNameBecomesSkinOne) {
  ParticipantDescriptor d;
  d.setSkins({""});
  EXPECT_EQ(d.skins, Names{"1"});
  d.setSkins({"", ""});
  EXPECT_EQ(d.skins, (Names{"", ""}));
  // An empty list stays empty, so buildSkinFiles would add no skins.
  d.setSkins({});
  EXPECT_EQ(d.skins, Names{});
}

}  // namespace
