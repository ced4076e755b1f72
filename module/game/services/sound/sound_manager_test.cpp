// The sound manager on the fake host's recording mixer and audio player.
#include "module/game/services/sound/sound_manager.h"

#include <algorithm>

#include "module/engine/test/fake_host_sound.h"
#include "module/game/services/sound/test/wav_test_files.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/sound_manager_access.h"

namespace {

using qkfake::audioPlayer;
using qkfake::mixer;

// Six samples, twelve data bytes, so each play should hand the mixer six samples.
const std::vector<int16_t> kSamples = {100, -200, 300, -400, 500, -600};

// SetUp writes hit.wav to the fake host. TearDown clears the preload list by hand, because
// shutdown leaves it alone, and then shuts the manager down, so neither the cache nor the list
// carries over into the next test.
class SoundManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host().files["hit.wav"].bytes = wavFile(wavFormat() + wavChunk("data", wavSamples(kSamples)));
  }
  void TearDown() override {
    SoundManager::getPreloadList().clear();
    SoundManager::shutdown();
    GameTest::TearDown();
  }

  // Every call goes through instance, so the first call in a test makes the manager and sets the
  // mixer's rate.
  static SoundManager* sound() { return SoundManager::instance(); }

  // Counts the recorded opens of one path, which shows whether the cache really avoided a second
  // read.
  int opens(const std::string& path) const {
    const auto& requests = qkfake::FakeHost::get().openRequests;
    return int(std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.first == path; }));
  }
};

// The empty call list before the first instance shows nothing is set early; the second sound()
// call must not repeat the setInt.
TEST_F(SoundManagerTest, TheFirstInstanceSetsTheEffectRate) {
  EXPECT_TRUE(mixer().calls.empty());
  SoundManager* manager = sound();
  EXPECT_EQ(mixer().defaultRate, 22050);
  EXPECT_EQ(sound(), manager);
  EXPECT_EQ(mixer().calls, std::vector<std::string>{"setInt 2 22050"}) << "once, at the first instance";
  EXPECT_FALSE(manager->isSoundMuted());
  EXPECT_FALSE(manager->isMusicMuted());
}

// A master volume of 0.75 becomes 192 on both channels; the first play answers channel 0 and the
// second channel 1.
TEST_F(SoundManagerTest, AnEffectPlaysItsSamplesOnTheFirstFreeChannelAtTheMasterVolume) {
  sound()->setSoundVolume(0.75f);
  EXPECT_EQ(sound()->playSound("hit.wav", true), 0);
  EXPECT_EQ(sound()->playSound("hit.wav", false), 1);
  ASSERT_EQ(mixer().plays.size(), 2u);
  for (const qkfake::ChannelPlay& play : mixer().plays) {
    EXPECT_EQ(play.sampleCount, int32_t(kSamples.size())) << "size / 2 samples";
    EXPECT_EQ(play.samples, kSamples);
    EXPECT_EQ(play.volume, 192);
    EXPECT_EQ(play.loopFrom, 0);
  }
  EXPECT_EQ(mixer().plays[0].repeatCount, 0) << "looping: without end";
  EXPECT_EQ(mixer().plays[1].repeatCount, 1) << "else once";
  EXPECT_EQ(opens("hit.wav"), 1) << "a name is read once";
  // One error read per play: two plays, two reads.
  EXPECT_EQ(mixer().errorReads, 2) << "the mixer's error is cleared after every play";
}

// 0.5 gives 128, 1.0 gives 256, and 0.999 gives 255.744, truncated to 255; none of these touches
// the master volume.
TEST_F(SoundManagerTest, AnEffectWithItsOwnVolumePlaysOnceAtThatVolume) {
  EXPECT_EQ(sound()->playSoundWithVolume("hit.wav", 0.5f), 0);
  EXPECT_EQ(sound()->playSoundWithVolume("hit.wav", 1.0f), 1);
  EXPECT_EQ(sound()->playSoundWithVolume("hit.wav", 0.999f), 2);
  ASSERT_EQ(mixer().plays.size(), 3u);
  EXPECT_EQ(mixer().plays[0].volume, 128);
  EXPECT_EQ(mixer().plays[1].volume, 256);
  EXPECT_EQ(mixer().plays[2].volume, 255) << "truncated, not rounded";
  EXPECT_EQ(mixer().plays[0].repeatCount, 1);
  EXPECT_EQ(mixer().masterVolume, 256) << "the master volume stays";
}

// While muted, neither call loads the file. After unmuting, channel 0 is still free because
// nothing played, so the numbering starts again at 0.
TEST_F(SoundManagerTest, MutedEffectsAnswerZeroAndPlayAgainOnceUnmuted) {
  sound()->setSoundMuted(true);
  EXPECT_TRUE(sound()->isSoundMuted());
  EXPECT_EQ(sound()->playSound("hit.wav", false), 0);
  EXPECT_EQ(sound()->playSoundWithVolume("hit.wav", 0.5f), 0);
  EXPECT_TRUE(mixer().plays.empty());
  EXPECT_EQ(opens("hit.wav"), 0) << "nothing is even loaded";
  sound()->setSoundMuted(false);
  EXPECT_EQ(sound()->playSound("hit.wav", false), 0);
  EXPECT_EQ(sound()->playSound("hit.wav", false), 1);
  EXPECT_EQ(mixer().plays.size(), 2u);
}

// fill takes every channel. The calls are cleared after sound() so that the rate's setInt is not
// counted. The file is still loaded, but no volume set, play or error read follows.
TEST_F(SoundManagerTest, AFullMixerAnswersMinusOneAndCallsNothingMore) {
  mixer().fill();
  mixer().calls.clear();
  sound();
  mixer().calls.clear();
  EXPECT_EQ(sound()->playSound("hit.wav", false), -1);
  EXPECT_EQ(sound()->playSoundWithVolume("hit.wav", 0.5f), -1);
  EXPECT_TRUE(mixer().plays.empty());
  EXPECT_TRUE(mixer().calls.empty());
  EXPECT_EQ(mixer().errorReads, 0);
}

// cut.wav holds only a RIFF tag and is refused with a line, while missing.wav fails to open
// without one. Both answer channel 0 twice, because nothing occupies it, and both stay cached with
// null samples.
TEST_F(SoundManagerTest, AMissingOrRefusedFileAnswersItsChannelAndPlaysNothing) {
  host().files["cut.wav"].bytes = "RIFF";
  for (const char* name : {"missing.wav", "cut.wav"}) {
    mixer().error = 0;
    EXPECT_EQ(sound()->playSound(name, false), 0) << name;
    EXPECT_EQ(sound()->playSound(name, false), 0) << name << ": the channel stays free";
    EXPECT_TRUE(mixer().plays.empty()) << name;
    EXPECT_EQ(opens(name), 1) << name << ": cached like any other";
    ASSERT_TRUE(SoundManagerTestAccess::sampleCache(*sound()).count(name)) << name;
    EXPECT_EQ(SoundManagerTestAccess::sampleCache(*sound()).at(name).samples, nullptr) << name;
  }
  size_t lines = 0;
  // The second play of cut.wav is answered from the cache, so only one refusal line appears.
  for (const std::string& line : host().output) lines += line.find("loadWavFile: cut.wav") != std::string::npos;
  EXPECT_EQ(lines, 1u) << "the refusal is told once";
}

// A volume set while muted does nothing, and unmuting does not apply the dropped 0.25 afterwards.
TEST_F(SoundManagerTest, VolumeChangesWhileMutedAreDropped) {
  sound()->setSoundVolume(0.5f);
  EXPECT_EQ(mixer().masterVolume, 128);
  sound()->setSoundMuted(true);
  sound()->setSoundVolume(0.25f);
  EXPECT_EQ(mixer().masterVolume, 128);
  sound()->setSoundMuted(false);
  EXPECT_EQ(mixer().masterVolume, 128) << "not remembered for later either";
  sound()->setSoundVolume(1.0f);
  EXPECT_EQ(mixer().masterVolume, 256);
}

// The sets go 0.75 unmuted, two while muted, then 0.5 unmuted, giving 192, 0, 0, 128;
// setMusicMuted itself sends nothing.
TEST_F(SoundManagerTest, MusicVolumeIsSentAsIntegersAndZeroWhileMuted) {
  sound()->setMusicVolume(0.75f);
  sound()->setMusicMuted(true);
  EXPECT_TRUE(sound()->isMusicMuted());
  sound()->setMusicVolume(0.75f);
  sound()->setMusicVolume(1.0f);
  sound()->setMusicMuted(false);
  sound()->setMusicVolume(0.5f);
  EXPECT_EQ(audioPlayer().volumes, (std::vector<int32_t>{192, 0, 0, 128}));
}

// The repeat count is 0 for a loop and 1 for a single play; an unmuted play sends no volume, and a
// muted one sends 0 after it starts.
TEST_F(SoundManagerTest, MusicLoopsWithoutEndOrPlaysOnceAndIsSilentWhileMuted) {
  sound()->playMusic("theme.ogg", true);
  sound()->playMusic("end.ogg", false);
  EXPECT_EQ(audioPlayer().plays, (std::vector<std::pair<std::string, int32_t>>{{"theme.ogg", 0}, {"end.ogg", 1}}));
  EXPECT_TRUE(audioPlayer().volumes.empty()) << "the volume is left alone";
  sound()->setMusicMuted(true);
  sound()->playMusic("theme.ogg", true);
  EXPECT_EQ(audioPlayer().plays.size(), 3u) << "muted music still plays";
  EXPECT_EQ(audioPlayer().volumes, std::vector<int32_t>{0});
}

// The mixer's list still opens with the rate setInt from the first instance; stopMusic ignores its
// flag and reaches the audio player.
TEST_F(SoundManagerTest, PauseResumeAndStopReachTheHost) {
  sound()->pauseEffects();
  sound()->resumeEffects();
  sound()->pauseMusic();
  sound()->resumeMusic();
  sound()->stopMusic(true);
  EXPECT_EQ(mixer().calls, (std::vector<std::string>{"setInt 2 22050", "pauseAll", "resumeAll"}));
  EXPECT_EQ(audioPlayer().calls, (std::vector<std::string>{"pause", "resume", "stop"}));
  audioPlayer().playing = 1;
  EXPECT_TRUE(sound()->isMusicPlaying());
  audioPlayer().playing = 0;
  EXPECT_FALSE(sound()->isMusicPlaying());
}

// a.wav has only a two-byte data chunk and no format chunk, which loadWavFile accepts. A second
// preload opens nothing, an unknown name unloads as a no-op, and shutdown keeps the list's names.
TEST_F(SoundManagerTest, PreloadAndUnloadFollowTheList) {
  host().files["a.wav"].bytes = wavFile(wavChunk("data", "ab"));
  std::vector<std::string>& list = SoundManager::getPreloadList();
  EXPECT_TRUE(list.empty());
  stringListAppend(list, "a.wav");
  stringListAppend(list, "hit.wav");
  EXPECT_EQ(&SoundManager::getPreloadList(), &list);
  sound()->preloadSounds(list);
  EXPECT_EQ(SoundManagerTestAccess::sampleCache(*sound()).size(), 2u);
  sound()->preloadSounds(list);
  EXPECT_EQ(opens("a.wav"), 1);
  sound()->unloadSounds({"a.wav", "never.wav"});
  EXPECT_EQ(SoundManagerTestAccess::sampleCache(*sound()).size(), 1u);
  sound()->playSound("a.wav", false);
  EXPECT_EQ(opens("a.wav"), 2) << "an unloaded name is read again";
  SoundManager::shutdown();
  EXPECT_EQ(SoundManager::getPreloadList(), (std::vector<std::string>{"a.wav", "hit.wav"}))
      << "the list is process-wide, not the manager's";
}

// missing.wav is cached with null samples, so hit.wav's buffer is the only block shutdown frees.
TEST_F(SoundManagerTest, ShutdownStopsEverythingAndFreesEverySample) {
  sound()->preloadSounds({"hit.wav", "missing.wav"});
  sound()->playMusic("theme.ogg", true);
  const size_t blocks = host().liveCount();
  SoundManager::shutdown();
  EXPECT_EQ(host().liveCount(), blocks - 1) << "the one sample buffer";
  EXPECT_EQ(mixer().calls.back(), "stopAll");
  EXPECT_EQ(audioPlayer().calls, std::vector<std::string>{"stop"});
  // Without a manager only the music stops, and nothing is made.
  mixer().calls.clear();
  SoundManager::shutdown();
  EXPECT_TRUE(mixer().calls.empty());
  // One music stop for each of the two shutdowns.
  EXPECT_EQ(audioPlayer().calls.size(), 2u);
  // sound() here makes a new manager, which sets the rate again.
  EXPECT_TRUE(SoundManagerTestAccess::sampleCache(*sound()).empty()) << "a new manager starts empty";
}

}  // namespace
