// The built HalvikSteam library in the real host: loaded by the host's
// loader from the "extensions" folder beside this test, bound to a record
// of the host's own, and called as the game calls it, on the engine thread
// through its registered table. The Steam client is the stand-in, beside
// this test, playing in a data folder of the test's own.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "extensions/stand_in/steam_client/steam_client_test_hooks.h"
#include "host/boot/api_record.h"
#include "host/boot/extension_libraries.h"
#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/ext/ext_library.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/test/os_thread_access.h"
#include "host/core/window/window_hooks.h"
#include "host/test_support/ext_slot_call.h"
#include "host/test_support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;
using callbacks_test::hostCall;

// Used as the device when the test asks whether the overlay callback is registered.
constexpr int32_t kDevice = 1082749662;  // the folded hash of "HalvikSteam"

// The slots of the extension's registered table, in the order of its ten functions.
enum Slot : int { kInit = 0, kTerminate = 1, kRunCallbacks = 2, kReserved3 = 3, kReserved4 = 4, kSet = 5,
                  kClear = 6, kReset = 7, kLanguage = 8, kRegister = 9 };

// The kernel thread id, the same kind of id that SteamClientTest_LastCallThread and the OS
// thread's test access report.
uint32_t currentThread() { return uint32_t(syscall(SYS_gettid)); }

// A missing file reads as an empty string, so a Stored step on it finds nothing achieved.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the overlay handlers heard, and on which thread.
struct Heard {
  // Atomic because the handlers run inside the host's callback delivery while the test body reads
  // the values.
  std::atomic<int> calls{0};
  std::atomic<uint32_t> thread{0};
};
Heard g_shown;
Heard g_hidden;
int32_t onShown(void*, void*) {
  ++g_shown.calls;
  g_shown.thread = currentThread();
  return 0;
}
int32_t onHidden(void*, void*) {
  ++g_hidden.calls;
  g_hidden.thread = currentThread();
  return 0;
}

class HalvikSteamInHost : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    unsetenv("QVO_STEAM_CLIENT");
    unsetenv("QVO_STEAM_STORE");
    // SDL's dummy video driver lets the host start without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The OS thread is started before the host fixture is set up, and TearDown stops it only after
    // the fixture is torn down.
    ASSERT_EQ(qvoOSThreadStart(), 0);
    HostTest::SetUp();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE), 0);
    // Loader messages are captured so that any line naming HalvikSteam fails the test and is
    // printed with the failure.
    testing::internal::CaptureStderr();
    hostCall([] { return qvoExtLoadDlls(); });
    const std::string loading = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loading.find("HalvikSteam"), std::string::npos) << loading;
    record_ = qvoExtFindRecord(qvoHashNameFolded("HalvikSteam"));
    ASSERT_NE(record_, nullptr) << loading;
    ASSERT_NE(record_->library, nullptr);
    // Copies the registered table of ten pointers into table_, which the table test later compares
    // byte by byte with the record.
    ASSERT_EQ(hostCall([this] { return qvoExtGet("HalvikSteam", table_, sizeof table_); }), 0);
    SteamClientTest_ClearRegistrationLog();
    g_shown.calls = 0;
    g_hidden.calls = 0;
  }

  void TearDown() override {
    // The stop runs only when the extension was found, so a failed SetUp does not call through a
    // null record.
    if (record_) call(kTerminate);
    HostTest::TearDown();
    qvoOSThreadStop();
    // Resets the window hooks to their defaults so the next test does not inherit changes made
    // during this one.
    qvoWindowHooksGet() = qvoWindowHookDefaults;
    unsetenv("QVO_STEAM_CLIENT");
  }

  // Calls a slot of the registered table as the game's thunk does.
  template <typename... Args>
  int32_t call(int slot, Args... args) {
    return qvoTestCallExtSlot<int32_t, Args...>(record_, slot, args...);
  }
  void yield() {
    // A yield on the test's thread is where events queued for that thread reach their handlers.
    hostCall([] { return qvoDeviceYield(0); });
  }

  qvoTempDataFolder folder_{"halvik-steam-host"};
  qvoExtRecord* record_ = nullptr;
  void* table_[10] = {};
};

// One scenario per row: the stand-in's trouble, its state file, and the
// calls with their answers. Output steps hold the extension's debugger
// lines since the previous output step; Stored steps whether the state
// file shows the achievement achieved.
enum class Op { Init, Terminate, Pump, Set, Clear, Reset, Language, Register, Output, Stored };
// `text` is the achievement name for Set, Clear and Stored, a number for Reset and Register, and
// the expected lines for Output; `answer` is the expected return, or for Stored 1 when the
// achievement should show as achieved.
struct Step {
  Op op;
  std::string text;
  int32_t answer = 0;
};
struct Scenario {
  const char* name;
  const char* trouble;
  const char* store;
  std::vector<Step> steps;
};

// The extension's own lines of what the host wrote to standard error.
std::string extensionLines(const std::string& captured) {
  // Keeps only lines beginning with one of the four prefixes and ends each with "|", so "Received
  // x\nnoise\n" becomes "Received x|".
  std::istringstream lines(captured);
  std::string line, picked;
  while (std::getline(lines, line)) {
    for (const char* start : {"Received ", "Stored ", "StatsStored ", "RequestStats "})
      if (line.rfind(start, 0) == 0) picked += line + "|";
  }
  return picked;
}

TEST_F(HalvikSteamInHost, AnswersInEachStateOfTheClient) {
  // The two lines the extension prints after a set achievement has been stored, in the order they
  // appear.
  const std::string serjeantLines = "Stored stats for Steam|Stored Achievement for Steam|";
  // Set answers 1 until a pump has delivered the statistics, while Clear and Reset answer 0 once
  // started even with nothing done. Register answers 0 before Init because it goes to the host,
  // but 1 for id 2, since there are only two event ids. Language 1 is the default "english",
  // "french" is index 4 and an unknown name gives -1. In "stopped", the only Output follows the
  // stop and still holds the Received line from the earlier pump, because no earlier step read the
  // capture.
  const Scenario scenarios[] = {
      {"before Init", "", nullptr,
       {{Op::Set, "SERJEANT", 1}, {Op::Clear, "SERJEANT", 1}, {Op::Reset, "1", 1}, {Op::Language, "", -1},
        {Op::Register, "0", 0}, {Op::Pump, "", 0}, {Op::Output, ""}, {Op::Stored, "SERJEANT", 0}}},
      {"started, statistics not yet here", "", nullptr,
       {{Op::Init, "", 0}, {Op::Set, "SERJEANT", 1}, {Op::Clear, "SERJEANT", 0}, {Op::Reset, "1", 0},
        {Op::Language, "", 1}, {Op::Stored, "SERJEANT", 0}}},
      {"statistics here", "", nullptr,
       {{Op::Init, "", 0}, {Op::Pump, "", 0}, {Op::Output, "Received stats and achievements from Steam|"},
        {Op::Set, "SERJEANT", 0}, {Op::Stored, "SERJEANT", 1}, {Op::Output, ""},
        {Op::Pump, "", 0}, {Op::Output, serjeantLines},
        {Op::Set, "NOT_IN_THE_TABLE", 0}, {Op::Stored, "NOT_IN_THE_TABLE", 1},
        {Op::Clear, "SERJEANT", 0}, {Op::Stored, "SERJEANT", 0}, {Op::Reset, "1", 0},
        {Op::Stored, "NOT_IN_THE_TABLE", 0}}},
      {"store fails", "store-fail", nullptr,
       {{Op::Init, "", 0}, {Op::Pump, "", 0}, {Op::Set, "SERJEANT", 1}, {Op::Pump, "", 0},
        {Op::Output, "Received stats and achievements from Steam|StatsStored - failed, 2|"},
        {Op::Stored, "SERJEANT", 0}}},
      {"statistics request fails", "stats-fail", nullptr,
       {{Op::Init, "", 0}, {Op::Pump, "", 0}, {Op::Output, "RequestStats - failed, 2|"}, {Op::Pump, "", 0},
        {Op::Output, ""}, {Op::Set, "SERJEANT", 1}, {Op::Clear, "SERJEANT", 0}, {Op::Reset, "1", 0},
        {Op::Stored, "SERJEANT", 0}}},
      {"logged off", "logged-off", nullptr,
       {{Op::Init, "", 0}, {Op::Pump, "", 0}, {Op::Output, ""}, {Op::Set, "SERJEANT", 1},
        {Op::Clear, "SERJEANT", 0}, {Op::Reset, "0", 0}}},
      {"answer for another game", "other-game", nullptr,
       {{Op::Init, "", 0}, {Op::Pump, "", 0}, {Op::Set, "SERJEANT", 1}, {Op::Pump, "", 0}, {Op::Set, "SERJEANT", 1},
        {Op::Output, ""}}},
      {"client absent", "absent", nullptr,
       {{Op::Init, "", 1}, {Op::Register, "1", 0},  // id 0 is registered above {Op::Set, "SERJEANT", 1}, {Op::Language, "", -1},
        {Op::Pump, "", 0}, {Op::Output, ""}}},
      {"french", "", "<SteamClient Language=\"french\" />", {{Op::Init, "", 0}, {Op::Language, "", 4}}},
      {"klingon", "", "<SteamClient Language=\"klingon\" />", {{Op::Init, "", 0}, {Op::Language, "", -1}}},
      {"stopped", "", nullptr,
       {{Op::Init, "", 0}, {Op::Pump, "", 0}, {Op::Set, "SERJEANT", 0}, {Op::Terminate, "", 0},
        {Op::Set, "SERJEANT", 1}, {Op::Clear, "SERJEANT", 1}, {Op::Reset, "1", 1}, {Op::Language, "", -1},
        {Op::Pump, "", 0}, {Op::Output, "Received stats and achievements from Steam|"}}},
      {"started again", "", nullptr,
       {{Op::Init, "", 0}, {Op::Pump, "", 0}, {Op::Terminate, "", 0}, {Op::Init, "", 0},
        {Op::Set, "SERJEANT", 1}, {Op::Pump, "", 0}, {Op::Set, "SERJEANT", 0}, {Op::Pump, "", 0},
        {Op::Output, "Received stats and achievements from Steam|Received stats and achievements from Steam|" +
                         serjeantLines}}},
      // A second start without a stop leaves one set of objects: both
      // answers reach the new one only.
      {"started twice", "", nullptr,
       {{Op::Init, "", 0}, {Op::Init, "", 0}, {Op::Pump, "", 0},
        {Op::Output, "Received stats and achievements from Steam|Received stats and achievements from Steam|"}}},
      {"overlay id out of range", "", nullptr, {{Op::Register, "2", 1}}},
  };

  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // Each scenario starts without the previous one's state file, then writes its own when it has
    // one.
    fs::remove(folder_.path() / "steam_client.xml");
    if (s.store) folder_.write("steam_client.xml", s.store);
    // Set even when empty, so the previous scenario's trouble is replaced.
    setenv("QVO_STEAM_CLIENT", s.trouble, 1);
    testing::internal::CaptureStderr();
    for (const Step& step : s.steps) {
      const char* text = step.text.c_str();
      // atoi yields 0 for names and empty text; the number is used only by Reset and Register.
      const int32_t number = std::atoi(text);
      int32_t answer = 0;
      switch (step.op) {
        case Op::Init: answer = call(kInit); break;
        case Op::Terminate: answer = call(kTerminate); break;
        case Op::Pump: answer = call(kRunCallbacks); break;
        case Op::Set: answer = call(kSet, text); break;
        case Op::Clear: answer = call(kClear, text); break;
        case Op::Reset: answer = call(kReset, number); break;
        case Op::Language: answer = call(kLanguage); break;
        case Op::Register: answer = call(kRegister, number, &onShown); break;
        case Op::Output: {
          EXPECT_EQ(extensionLines(testing::internal::GetCapturedStderr()), step.text);
          // Capture restarts so the next Output step sees only lines printed after this one.
          testing::internal::CaptureStderr();
          continue;
        }
        case Op::Stored: {
          const std::string state = slurp(folder_.path() / "steam_client.xml");
          // The search relies on save writing Name directly before Achieved on each Achievement
          // element.
          const bool achieved = state.find("Name=\"" + step.text + "\" Achieved=\"true\"") != std::string::npos;
          EXPECT_EQ(achieved, step.answer == 1) << step.text << "\n" << state;
          continue;
        }
      }
      EXPECT_EQ(answer, step.answer) << int(step.op) << " " << step.text;
    }
    // Leftover output is dropped and the extension stopped, so the next scenario begins from a
    // stopped client.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(call(kTerminate), 0);
  }
}

TEST_F(HalvikSteamInHost, ReservedSlotsAnswerZero) {
  EXPECT_EQ(call(kReserved3), 0);
  EXPECT_EQ(call(kReserved4), 0);
}

TEST_F(HalvikSteamInHost, EveryBodyRunsOnTheOSThreadAndRegistersForTheCaller) {
  const uint32_t os = qvoOSThreadTestAccess::Id();
  ASSERT_NE(os, 0u);
  // The OS thread must differ from the test's thread, or the check below would pass trivially.
  ASSERT_NE(os, currentThread());
  const struct {
    const char* name;
    std::function<int32_t()> run;
  } calls[] = {
      {"init", [&] { return call(kInit); }},
      {"pump", [&] { return call(kRunCallbacks); }},  // the statistics handler asks the client
      {"set", [&] { return call(kSet, "SERJEANT"); }},
      {"clear", [&] { return call(kClear, "SERJEANT"); }},
      {"reset", [&] { return call(kReset, 0); }},
      {"language", [&] { return call(kLanguage); }},
      {"terminate", [&] { return call(kTerminate); }},
  };
  for (const auto& c : calls) {
    SteamClientTest_ClearRegistrationLog();
    c.run();
    // Each body, whichever Steam call it makes, must reach the client from the OS thread.
    EXPECT_EQ(SteamClientTest_LastCallThread(), os) << c.name;
  }
  // The registration is made on the OS thread but belongs to the caller.
  ASSERT_EQ(call(kRegister, 0, &onShown), 0);
  // The registration belongs to the fixture's engine thread, not the OS thread that made it, and
  // id 1 stays unregistered.
  EXPECT_TRUE(qvoCallbacksIsRegisteredBy(kDevice, 0, 0, engine_));
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(kDevice, 1, 0, nullptr));
}

TEST_F(HalvikSteamInHost, StartAndStopRegisterTheFourSteamCallbacksAndDropThemInReverse) {
  // On stop the three 110x callbacks go in reverse order of their start, and 331 is last both
  // times.
  const std::string start = "+1101 +1102 +1103 +331 ";
  const std::string stop = "-1103 -1102 -1101 -331 ";
  ASSERT_EQ(call(kInit), 0);
  ASSERT_EQ(call(kTerminate), 0);
  EXPECT_EQ(SteamClientTest_RegistrationLog(), start + stop);
  // A second start drops the first start's objects before making new ones.
  SteamClientTest_ClearRegistrationLog();
  ASSERT_EQ(call(kInit), 0);
  // The second Init drops the first objects (a stop sequence) before registering new ones, so one
  // Terminate yields start, stop, start, stop.
  ASSERT_EQ(call(kInit), 0);
  ASSERT_EQ(call(kTerminate), 0);
  EXPECT_EQ(SteamClientTest_RegistrationLog(), start + stop + start + stop);
}

TEST_F(HalvikSteamInHost, OverlayEventsReachTheEngineThreadAtItsNextYield) {
  ASSERT_EQ(call(kRegister, 0, &onShown), 0);
  ASSERT_EQ(call(kRegister, 1, &onHidden), 0);
  ASSERT_EQ(call(kInit), 0);
  const uint32_t engine = currentThread();

  folder_.write("steam_overlay", "1\n");
  call(kRunCallbacks);
  EXPECT_FALSE(fs::exists(folder_.path() / "steam_overlay"));
  EXPECT_EQ(g_shown.calls.load(), 0) << "not before the yield";
  yield();
  EXPECT_EQ(g_shown.calls.load(), 1);
  EXPECT_EQ(g_shown.thread.load(), engine);
  EXPECT_EQ(g_hidden.calls.load(), 0);
  yield();
  EXPECT_EQ(g_shown.calls.load(), 1) << "once";

  // "0" means hidden, which reaches only the hidden handler.
  folder_.write("steam_overlay", "0");
  call(kRunCallbacks);
  yield();
  EXPECT_EQ(g_hidden.calls.load(), 1);
  EXPECT_EQ(g_hidden.thread.load(), engine);
  EXPECT_EQ(g_shown.calls.load(), 1) << "the hidden event is not the shown one";
}

TEST_F(HalvikSteamInHost, TheTableIsTenPointersAndAskingForMoreFails) {
  // 80 bytes is ten 8-byte pointers, and no slot carries a flag.
  EXPECT_EQ(record_->tableSize, 80u);
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(record_->flags[slot], 0u) << slot;
  EXPECT_EQ(std::memcmp(table_, record_->table, sizeof table_), 0);
  // The two reserved slots share one function.
  EXPECT_EQ(record_->table[kReserved3], record_->table[kReserved4]);

  // 88 bytes asks for one pointer more than the table holds; the 0xAB fill shows that the failing
  // request writes nothing.
  unsigned char larger[88];
  std::memset(larger, 0xAB, sizeof larger);
  EXPECT_EQ(hostCall([&] { return qvoExtGet("HalvikSteam", larger, sizeof larger); }), 1);
  EXPECT_EQ(qvoExtGetError(), QVO_ERR_PARAM);
  const std::string error = qvoExtGetErrorString();
  const std::string detail = "Requested extension size (88) for HalvikSteam is too large, maximum is 80";
  // Only the end of the error text is compared, since the host may put more in front of it.
  EXPECT_EQ(error.substr(error.size() - std::min(error.size(), detail.size())), detail) << error;
  for (unsigned char byte : larger) EXPECT_EQ(byte, 0xAB);
}

TEST_F(HalvikSteamInHost, ARecordLackingOneNameGetsTheBindersWarning) {
  auto entry = reinterpret_cast<qvoExtMainFn>(dlsym(record_->library, QVO_EXT_MAIN_NAME));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(dlsym(record_->library, "HalvikSteamInit"), nullptr) << "only the two exports are visible";
  // A null record makes the entry answer null.
  EXPECT_EQ(entry(nullptr), nullptr);

  qvoApiRecord full{};
  ASSERT_EQ(hostCall([&] { return qvoApiRecordBuildInto(&full); }), 0);
  // Reserved slots are names the extension binds too.
  std::vector<uint32_t> hashes(full.hashes, full.hashes + full.count);
  // Zeroing slot 409's hash leaves that one name unbound, which the warning must name.
  hashes[409] = 0;
  qvoApiRecord lacking = full;
  lacking.hashes = hashes.data();
  const char* warning = entry(&lacking);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(std::string(warning),
            "Warning: Couldn't bind the following functions (not exported by the loader). Crash is likely.:\n"
            "qvoReservedSlot409\n");
  // Binding the full record afterwards fills the missing slot again and clears the warning.
  EXPECT_EQ(entry(&full), nullptr);
  hostCall([&] {
    // Frees the tables qvoApiRecordBuildInto allocated, inside a host call like the build itself.
    qvoApiRecordFreeTables(&full);
    return 0;
  });
}

}  // namespace
