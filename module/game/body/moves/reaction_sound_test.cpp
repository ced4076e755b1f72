// Reaction sounds: what goes on the preload list, and which name plays.
#include <gtest/gtest.h>

#include <map>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host_sound.h"
#include "module/game/body/moves/test/moves_test_fixture.h"
#include "module/game/body/moves/reaction_sound.h"
#include "module/game/services/sound/test/wav_test_files.h"

namespace {

class ReactionSoundTest : public MovesTest {
 protected:
  static std::vector<std::string>& preloaded() { return SoundManager::getPreloadList(); }
  // Every play the fake mixer received, in order.
  static const std::vector<qkfake::ChannelPlay>& played() { return qkfake::mixer().plays; }
  // A WAV file of one sample, the marker by which the mixer's plays tell
  // which file played.
  void putSound(const std::string& file, int16_t marker) {
    // The single sample is the marker: played()[i].samples is {marker} for the file that played.
    putFile(file, wavFile(wavFormat() + wavChunk("data", wavSamples({marker}))));
  }
};

TEST_F(ReactionSoundTest, SoundsOfType0And1ArePreloadedByTheirFileNames) {
  // Each case gives the names string, the type, the names kept after the split, and what the
  // preload list should then hold.
  const struct {
    const char* names;
    int16_t type;
    std::vector<std::string> kept;
    std::vector<std::string> preloaded;
  } cases[] = {
      {"thud|bump|crack", 0, {"thud", "bump", "crack"}, {"thud.wav", "bump.wav", "crack.wav"}},
      {"grab", 1, {"grab"}, {"grab.wav"}},
      {"whoosh", 2, {"whoosh"}, {}},
      {"whoosh", -1, {"whoosh"}, {}},
      {"", 0, {""}, {".wav"}},
      {"step|", 0, {"step", ""}, {"step.wav", ".wav"}},
  };
  for (const auto& c : cases) {
    // The preload list is process-wide and outlives each ReactionSound, so it is cleared for each
    // case.
    preloaded().clear();
    const ReactionSound sound(c.names, c.type);
    EXPECT_EQ(sound.names(), c.kept) << c.names;
    EXPECT_EQ(sound.type(), c.type);
    EXPECT_EQ(preloaded(), c.preloaded) << c.names << " type " << c.type;
  }
}

TEST_F(ReactionSoundTest, TheSameNameInTwoSoundsIsPreloadedTwice) {
  const ReactionSound first("land", 0);
  const ReactionSound second("land", 0);
  // The list appends without removing duplicates.
  EXPECT_EQ(preloaded(), (std::vector<std::string>{"land.wav", "land.wav"}));
}

TEST_F(ReactionSoundTest, OneNamePlaysWithTheVolumeGivenAndDrawsNoRandomNumber) {
  qkcrt::srand(77);
  // Records the first draw after seeding 77, then seeds again, so the last check proves the two
  // plays drew nothing.
  const int firstDraw = qkcrt::rand();
  qkcrt::srand(77);
  putSound("whoosh.wav", 1);
  putSound(".wav", 2);
  ReactionSound("whoosh", 2).playReactionSound(0.25f);
  // The empty name still plays, as the file ".wav".
  ReactionSound("", 0).playReactionSound(1.0f);
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played()[0].samples, std::vector<int16_t>{1}) << "whoosh.wav";
  EXPECT_EQ(played()[0].volume, 64) << "0.25 of the mixer's 256";
  EXPECT_EQ(played()[0].repeatCount, 1) << "once";
  EXPECT_EQ(played()[1].samples, std::vector<int16_t>{2}) << ".wav";
  EXPECT_EQ(played()[1].volume, 256);
  EXPECT_EQ(qkcrt::rand(), firstDraw);
}

TEST_F(ReactionSoundTest, EachOfThreeNamesPlaysAboutAThirdOfTheTime) {
  qkcrt::srand(2024);
  putSound("a.wav", 1);
  putSound("b.wav", 2);
  putSound("c.wav", 3);
  const ReactionSound sound("a|b|c", 0);
  constexpr int kPlays = 3000;
  for (int i = 0; i < kPlays; ++i) {
    sound.playReactionSound(0.5f);
    qkfake::mixer().busy.clear();  // each sound ends before the next, so a channel is always free
  }
  // Every play reached the mixer; none was dropped for want of a channel.
  ASSERT_EQ(played().size(), size_t(kPlays));
  std::map<int16_t, int> counts;
  for (const qkfake::ChannelPlay& play : played()) ++counts[play.samples.at(0)];
  // All three files played at least once.
  ASSERT_EQ(counts.size(), 3u);
  // Each share must be within 0.05 of a third: 1000 ± 150 of the 3000 plays.
  for (const auto& [marker, count] : counts) EXPECT_NEAR(count / double(kPlays), 1.0 / 3.0, 0.05) << "file " << marker;
}

}  // namespace
