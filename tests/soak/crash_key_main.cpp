// The crash module (crash_key.q86): the game run whole on the frame-pacing
// driver until its main menu shows and its save writer has written the
// player's first record, then the key K, which a keypad delegate of this
// file answers with a null access. The host must write the crash log and end
// at once, although the save writer's thread waits for work for ever.
// Lines on the debug output:
//   CRASH_KEY: <frame> K at <wall-clock ns> saves=<files written> writer=<1 when a thread writes>
#include <time.h>

#include <cinttypes>
#include <cstdint>
#include <string>

#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_keypad_delegate.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/game/app/app_delegate.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/test/player_file_writer_access.h"
#include "tests/fixtures/check_output/check_output.h"
#include "tests/replay/replay_driver.h"

namespace {

constexpr int32_t kKeyK = 33;
constexpr int kFrameLimit = 2000;

int* volatile g_nowhere = nullptr;

class CrashingKey : public scene2d::CCKeypadDelegate {
 public:
  void keyDown(int32_t code) override {
    if (code != kKeyK) return;
    *g_nowhere = 1;  // the null access the test names by its line
  }
};
CrashingKey g_crashingKey;

int64_t wallClockNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The main menu is up and the writer has written the first record.
bool readyToCrash() {
  const PlayerFileWriter* writer = PlayerFileWriter::instance();
  return replay::screensNow().find("main_menu") != std::string::npos && PlayerFileWriterTestAccess::submittedCount(*writer) > 0 &&
         PlayerFileWriterTestAccess::threaded(*writer);
}

}  // namespace

int gameMain(int, char**) {
  replay::bindServices();
  AppDelegate* delegate = replay::launchGame();
  scene2d::CCDirector::shared()->getKeypadDispatcher()->addDelegate(&g_crashingKey);
  for (int64_t frame = 1; frame <= kFrameLimit; ++frame) {
    replay::setFrame(frame);
    replay::beginFrame();
    if (readyToCrash()) {
      const PlayerFileWriter* writer = PlayerFileWriter::instance();
      checks::say("CRASH_KEY: %" PRId64 " K at %" PRId64 " saves=%" PRIu64 " writer=%d", frame, wallClockNs(),
                  PlayerFileWriterTestAccess::submittedCount(*writer),
                  PlayerFileWriterTestAccess::threaded(*writer) ? 1 : 0);
      replay::handKey(kKeyK, true);
    }
    if (!delegate->runPass()) break;
  }
  checks::say("CRASH_KEY: no crash by frame %d", kFrameLimit);
  replay::endGame(delegate);
  return 1;
}
