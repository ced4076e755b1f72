// The restless player: the same seed gives the same input, the input is
// what a host could send, and every kind of input comes often enough for a
// soak of a few thousand frames to meet it.
#include "tests/soak/soak_input.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using soak::InputEvent;
using soak::RandomInput;

constexpr int32_t kWidth = 1024, kHeight = 768;

std::vector<std::vector<InputEvent>> framesOf(uint64_t seed, int count) {
  RandomInput player(seed, kWidth, kHeight);
  std::vector<std::vector<InputEvent>> frames(static_cast<size_t>(count));
  for (auto& frame : frames) player.nextFrame(frame);
  return frames;
}

std::string textOf(const std::vector<std::vector<InputEvent>>& frames) {
  std::string text;
  for (const auto& frame : frames) text += soak::describe(frame) + "\n";
  return text;
}

TEST(SoakInput, TheSameSeedGivesTheSameFramesAndAnotherSeedOthers) {
  EXPECT_EQ(textOf(framesOf(7, 5000)), textOf(framesOf(7, 5000)));
  EXPECT_NE(textOf(framesOf(7, 5000)), textOf(framesOf(8, 5000)));
}

TEST(SoakInput, DescribesEachKindOfEvent) {
  const std::vector<InputEvent> events = {{InputEvent::kKey, 10, 0, true},
                                          {InputEvent::kCharacter, 97, 0, true},
                                          {InputEvent::kKey, 10, 0, false},
                                          {InputEvent::kButton, 300, 200, true},
                                          {InputEvent::kMotion, 310, 210, false},
                                          {InputEvent::kButton, 310, 210, false}};
  EXPECT_EQ(soak::describe(events), "k10+ c97 k10- b300,200+ m310,210 b310,210-");
  EXPECT_EQ(soak::describe({}), "");
}

// What a host could send: keys go up only after they went down, the button
// likewise, a character right after its key, points inside the window.
TEST(SoakInput, EventsAreWhatAHostCouldSend) {
  std::set<int32_t> down;
  bool buttonDown = false;
  const auto frames = framesOf(3, 20000);
  for (size_t f = 0; f < frames.size(); ++f) {
    const auto& frame = frames[f];
    for (size_t i = 0; i < frame.size(); ++i) {
      const InputEvent& e = frame[i];
      SCOPED_TRACE(testing::Message() << "frame " << f << ": " << soak::describe(frame));
      switch (e.kind) {
        case InputEvent::kKey:
          EXPECT_TRUE(e.a >= 1 && e.a <= 127) << e.a;
          if (e.pressed) {
            EXPECT_TRUE(down.insert(e.a).second) << "pressed twice: " << e.a;
          } else {
            EXPECT_EQ(down.erase(e.a), 1u) << "released unpressed: " << e.a;
          }
          break;
        case InputEvent::kCharacter:
          ASSERT_GT(i, 0u);
          EXPECT_EQ(frame[i - 1].kind, InputEvent::kKey);
          EXPECT_TRUE(frame[i - 1].pressed);
          EXPECT_TRUE(e.a > 0 && e.a <= 0xFF) << e.a;
          break;
        case InputEvent::kButton:
          EXPECT_NE(e.pressed, buttonDown);
          buttonDown = e.pressed;
          [[fallthrough]];
        case InputEvent::kMotion:
          EXPECT_TRUE(e.a >= 0 && e.a < kWidth && e.b >= 0 && e.b < kHeight) << e.a << "," << e.b;
          break;
      }
    }
  }
}

TEST(SoakInput, AFewThousandFramesMeetEveryKindOfInput) {
  std::map<std::string, int> seen;
  int longestBurst = 0;
  const auto frames = framesOf(11, 6000);
  int run = 0, runKey = 0, sinceLast = 0;
  bool dragging = false;
  for (const auto& frame : frames) {
    ++sinceLast;
    for (size_t i = 0; i < frame.size(); ++i) {
      const InputEvent& e = frame[i];
      if (e.kind == InputEvent::kKey && e.pressed) {
        ++seen[e.a == 1 || e.a == 4 || e.a == 8 || (e.a >= 9 && e.a <= 12) || e.a == 40 || e.a == 48 ? "game key"
                                                                                                      : "other key"];
        // Presses of one of Esc, Enter and R close together: a burst.
        const bool burstKey = e.a == 1 || e.a == 4 || e.a == 40;
        run = burstKey && e.a == runKey && sinceLast <= 8 ? run + 1 : 1;
        runKey = burstKey ? e.a : 0;
        sinceLast = 0;
        if (burstKey) longestBurst = std::max(longestBurst, run);
      }
      if (e.kind == InputEvent::kCharacter) ++seen[e.a >= 0xC0 ? "cyrillic" : e.a >= 'a' ? "letter" : "character"];
      if (e.kind == InputEvent::kButton && e.pressed) {
        const bool released = i + 1 < frame.size() && frame[i + 1].kind == InputEvent::kButton;
        ++seen[released ? "click" : "drag"];
        dragging = !released;
      }
      if (e.kind == InputEvent::kButton && !e.pressed) dragging = false;
      if (e.kind == InputEvent::kMotion) ++seen[dragging ? "drag move" : "hover"];
    }
  }
  for (const char* kind :
       {"game key", "other key", "letter", "cyrillic", "character", "click", "drag", "drag move", "hover"})
    EXPECT_GE(seen[kind], 3) << kind;
  EXPECT_GE(longestBurst, 3);
}

// A calm spell is what lets a run reach its wall or its finish: for 10 to
// 40 s (600 to 2400 frames) nothing but taps of the runner's keys (the
// arrows and Z, down and up in one frame), no click, no drag, no pointer
// move, and every key held when it began goes up within its first frames.
// Found from outside as stretches of such frames; a stretch of ordinary
// play rarely lasts a hundred frames, so the long ones are the spells.
TEST(SoakInput, CalmSpellsLeaveTheRunnerAloneForTenToFortySeconds) {
  auto isRunKey = [](int32_t code) { return code == 9 || code == 10 || code == 11 || code == 12 || code == 48; };
  const auto frames = framesOf(5, 100000);
  std::set<int32_t> down;
  int stretch = 0, spells = 0, taps = 0;
  auto endStretch = [&] {
    if (stretch > 200) {
      ++spells;
      EXPECT_GE(stretch, 600);
      EXPECT_LE(stretch, 2400 + 200);
      EXPECT_GE(taps, 5) << "the runner barely moved in a spell of " << stretch << " frames";
    }
    stretch = taps = 0;
  };
  for (const auto& frame : frames) {
    bool calm = true;
    for (size_t i = 0; i < frame.size(); ++i) {
      const InputEvent& e = frame[i];
      if (e.kind == InputEvent::kKey && e.pressed) {
        down.insert(e.a);
        // A tap: the key's release follows in the same frame, after its character.
        bool releasedNow = false;
        for (size_t j = i + 1; j < frame.size(); ++j)
          releasedNow |= frame[j].kind == InputEvent::kKey && frame[j].a == e.a && !frame[j].pressed;
        if (isRunKey(e.a) && releasedNow)
          ++taps;
        else
          calm = false;
      }
      if (e.kind == InputEvent::kKey && !e.pressed) down.erase(e.a);
      if (e.kind == InputEvent::kMotion || (e.kind == InputEvent::kButton && e.pressed)) calm = false;
    }
    if (!calm) {
      endStretch();
      continue;
    }
    ++stretch;
    if (stretch == 100) {
      EXPECT_TRUE(down.empty()) << "keys still held 100 frames into a calm spell";
    }
  }
  endStretch();
  // One spell starts in about 1500 frames of play and lasts 1500 on average.
  EXPECT_GE(spells, 15);
}

}  // namespace
