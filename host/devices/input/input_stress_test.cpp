// The OS thread feeds keys, buttons and characters while the engine thread
// latches and reads as fast as it can: every edge is seen exactly once by
// the latch, every character read exactly once, every event delivered once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/devices/input/test/input_test_support.h"
#include "host/devices/input/test/input_access.h"

namespace input_test {
namespace {

#if defined(__SANITIZE_THREAD__)
constexpr int kRounds = 60;
#else
constexpr int kRounds = 300;
#endif

constexpr std::array<int32_t, 6> kKeys = {qvoKeyA, qvoKeyB, qvoKeyC, qvoKeyD, qvoKeyE, qvoKeyF};
constexpr int kCharsPerRound = 5;
constexpr int kQueueRoom = 12;  // fewer unread characters than the queue holds: none may drop

// The game's side of the counts, written by the callbacks inside the yield.
struct Delivered {
  std::array<std::vector<int32_t>, QVO_KEY_COUNT> keyEvents;
  std::vector<int32_t> buttonEvents;
  int motionEvents = 0;
  std::u16string characters;
};
Delivered g_delivered;

int32_t countKey(void* data, void*) {
  const auto* e = static_cast<const qvoKeyboardKeyEvent*>(data);
  if (e->key >= 0 && e->key < QVO_KEY_COUNT) g_delivered.keyEvents[e->key].push_back(e->pressed);
  return 0;
}
int32_t countChar(void* data, void*) {
  g_delivered.characters += char16_t(*static_cast<const qvoKeyboardCharEvent*>(data));
  return 0;
}
int32_t countButton(void* data, void*) {
  g_delivered.buttonEvents.push_back(static_cast<const qvoPointerButtonEvent*>(data)->pressed);
  return 0;
}
int32_t countMotion(void*, void*) {
  ++g_delivered.motionEvents;
  return 0;
}

char16_t characterOf(int index) { return char16_t(0x100 + index % 0xE000); }

using InputStress = InputTest;

TEST_F(InputStress, NothingIsLostOrDoubledBetweenTheOSThreadAndTheEngine) {
  g_delivered = Delivered{};
  ASSERT_EQ(hostCall([] { return qvoKeyboardRegister(QVO_KEYBOARD_CALLBACK_KEY, countKey, nullptr); }), 0);
  ASSERT_EQ(hostCall([] { return qvoKeyboardRegister(QVO_KEYBOARD_CALLBACK_CHAR, countChar, nullptr); }), 0);
  ASSERT_EQ(hostCall([] { return qvoPointerRegister(QVO_POINTER_CALLBACK_BUTTON, countButton, nullptr); }), 0);
  ASSERT_EQ(hostCall([] { return qvoPointerRegister(QVO_POINTER_CALLBACK_MOTION, countMotion, nullptr); }), 0);
  ASSERT_EQ(hostCall([] { return qvoKeyboardSetInt(QVO_KEYBOARD_CHAR_INPUT, 1); }), 0);

  // One transition is outstanding at a time: the OS thread waits until the
  // engine has latched it, so a second edge seen for it is a doubled one
  // and one never seen is a lost one (the wait times out).
  std::atomic<int> transitionsSent{0};
  std::atomic<int> transitionsSeen{0};
  std::atomic<int> charactersSent{0};
  std::atomic<int> charactersRead{0};
  std::atomic<bool> timedOut{false};
  std::atomic<bool> done{false};

  auto waitUntil = [&](auto condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && !timedOut) {
      if (std::chrono::steady_clock::now() > limit) {
        timedOut = true;
        return;
      }
      std::this_thread::yield();
    }
  };

  std::thread os([&] {
    int nextCharacter = 0;
    auto transition = [&](auto change) {
      ++transitionsSent;
      change();
      waitUntil([&] { return transitionsSeen.load() >= transitionsSent.load(); });
    };
    for (int round = 0; round < kRounds && !timedOut; ++round) {
      for (int32_t key : kKeys) {
        const uint32_t virtualKey = qvoInputTestAccess::VirtualKeyOf(key);
        transition([&] { qvoKeyboardOnVirtualKey(virtualKey, 1); });
        // Characters race the reads while the key is down.
        waitUntil([&] { return charactersSent.load() - charactersRead.load() <= kQueueRoom - kCharsPerRound; });
        for (int i = 0; i < kCharsPerRound; ++i, ++charactersSent) qvoKeyboardOnChar(characterOf(nextCharacter++));
        transition([&] { qvoKeyboardOnVirtualKey(virtualKey, 0); });
      }
      transition([&] { qvoPointerOnButton(QVO_POINTER_BUTTON_LEFT, 1, round + 1, 2); });
      transition([&] { qvoPointerOnButton(QVO_POINTER_BUTTON_LEFT, 0, -1, -1); });
    }
    done = true;
  });

  std::array<int, QVO_KEY_COUNT> pressedSeen{}, releasedSeen{};
  int buttonPressedSeen = 0, buttonReleasedSeen = 0;
  std::u16string read;
  int loops = 0;
  while (!done || charactersRead.load() < charactersSent.load()) {
    int edges = 0;
    hostCall([&] {
      qvoKeyboardUpdate();
      qvoPointerUpdate();
      for (int32_t key : kKeys) {
        const int32_t state = qvoKeyboardGetState(key);
        if (state & QVO_INPUT_PRESSED) ++pressedSeen[key], ++edges;
        if (state & QVO_INPUT_RELEASED) ++releasedSeen[key], ++edges;
      }
      const int32_t button = qvoPointerGetState(QVO_POINTER_BUTTON_LEFT);
      if (button & QVO_INPUT_PRESSED) ++buttonPressedSeen, ++edges;
      if (button & QVO_INPUT_RELEASED) ++buttonReleasedSeen, ++edges;
      for (uint16_t c; (c = qvoKeyboardGetChar()) != QVO_KEYBOARD_NO_CHAR; ++charactersRead) read += char16_t(c);
      return 0;
    });
    transitionsSeen += edges;
    if (++loops % 16 == 0) hostCall([] { return qvoDeviceYield(0); });
    if (timedOut) break;
  }
  os.join();
  hostCall([] { return qvoDeviceYield(0); });

  ASSERT_FALSE(timedOut) << "an edge was lost: the latch never showed it";
  EXPECT_EQ(transitionsSeen.load(), transitionsSent.load());
  const std::vector<int32_t> alternating = [] {
    std::vector<int32_t> v;
    for (int round = 0; round < kRounds; ++round) v.insert(v.end(), {1, 0});
    return v;
  }();
  for (int32_t key : kKeys) {
    EXPECT_EQ(pressedSeen[key], kRounds) << key;
    EXPECT_EQ(releasedSeen[key], kRounds) << key;
    EXPECT_EQ(g_delivered.keyEvents[key], alternating) << key;
  }
  EXPECT_EQ(buttonPressedSeen, kRounds);
  EXPECT_EQ(buttonReleasedSeen, kRounds);
  EXPECT_EQ(g_delivered.buttonEvents, alternating);
  EXPECT_EQ(g_delivered.motionEvents, kRounds);

  std::u16string sent;
  for (int i = 0; i < charactersSent.load(); ++i) sent += characterOf(i);
  EXPECT_EQ(read.size(), sent.size());
  EXPECT_TRUE(read == sent) << "characters lost, doubled or out of order";
  EXPECT_TRUE(g_delivered.characters == sent) << "character events lost, doubled or out of order";
}

}  // namespace
}  // namespace input_test
