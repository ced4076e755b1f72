/*
 * Tests the thunk table by calling host functions through their thunks the way application code
 * would. Functions with varied argument and result shapes are wrapped by qvoStackMakeThunk and
 * called twice: once on the thread's own stack with switching off, and once from a new application
 * stack with switching on. Each call checks the values that arrived and returned, and which stack
 * the host frame landed on. Further cases check that a function has one thunk whose lock flag
 * comes from the first request, that direct-call threads skip the lock bracket, how the three
 * settings decide thunks, switching and the single-threaded API lock, and that a full table
 * reports and yields null.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>

#include "host/boot/subsystem_start.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/test/api_lock_access.h"
#include "host/core/thread/stack/test/stack_test_fixture.h"

namespace {

using ThunkTest = StackTest;

// ---- host functions of the argument table --------------------------------------------------
// Each records what it received and where its frame was.

struct Received {
  // Argument words in the order the callee saw them; twelve slots cover the widest case in the
  // table.
  int64_t ints[12];
  double floats[12];
  // Address of a local in the host function's frame, compared against stack ranges to tell which
  // stack the host code ran on.
  uintptr_t hostLocal;
};
Received g_got;

// Every host function calls this first so that its frame's position is recorded in
// g_got.hostLocal.
void noteFrame() {
  int local = 0;
  g_got.hostLocal = addressOf(&local);
  // The empty asm takes the local's address and clobbers memory, so the local must live in this
  // frame and its address is a real stack address.
  __asm__ volatile("" ::"r"(&local) : "memory");
}

// Six integers go in registers and three on the stack. The alternating sum makes most dropped or
// misplaced words change the result.
int64_t nineInts(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f, int64_t g, int64_t h,
                 int64_t i) {
  noteFrame();
  const int64_t v[] = {a, b, c, d, e, f, g, h, i};
  std::memcpy(g_got.ints, v, sizeof v);
  return a - b + c - d + e - f + g - h + i;
}

// An int32 in edi and four floats in xmm0-3. Float to double widening is exact, so the table can
// compare with ==.
int32_t intAndFloats(int32_t location, float x, float y, float z, float w) {
  noteFrame();
  g_got.ints[0] = location;
  const double v[] = {x, y, z, w};
  std::memcpy(g_got.floats, v, sizeof v);
  return location + 1;
}

// Six integer and eight floating-point register arguments, then two stack
// words: one of each kind.
double mixed(int64_t i1, double d1, int64_t i2, double d2, int64_t i3, double d3, int64_t i4, double d4, int64_t i5,
             double d5, int64_t i6, double d6, double d7, double d8, int64_t i7, double d9) {
  noteFrame();
  const int64_t iv[] = {i1, i2, i3, i4, i5, i6, i7};
  const double dv[] = {d1, d2, d3, d4, d5, d6, d7, d8, d9};
  std::memcpy(g_got.ints, iv, sizeof iv);
  std::memcpy(g_got.floats, dv, sizeof dv);
  // The table passes d1 = 1.5 and d9 = 9.5, giving 11.0. That covers both the first register
  // double and the last stack word.
  return d1 + d9;
}

// Twelve argument words: six in registers, six on the stack.
int64_t twelveWords(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f, int64_t g, int64_t h,
                    int64_t i, int64_t j, int64_t k, int64_t l) {
  noteFrame();
  const int64_t v[] = {a, b, c, d, e, f, g, h, i, j, k, l};
  std::memcpy(g_got.ints, v, sizeof v);
  // Returning the last argument shows the sixth stack word was copied; the table passes -12.
  return l;
}

uint64_t wide(uint32_t high, uint32_t low) {
  noteFrame();
  // The two halves are joined into one 64-bit value, so the result must come back in the whole of
  // rax.
  return (uint64_t{high} << 32) | low;
}

// Reads its doubles only if the caller's al (vector registers used) came
// through: with al = 0 the prologue does not save xmm0-7.
double sumDoubles(int32_t count, ...) {
  noteFrame();
  va_list args;
  va_start(args, count);
  double sum = 0;
  // The table passes four doubles: 1.25 + 2.5 + 4.0 + 0.125 = 7.875. All are exact in binary, so
  // the sum compares with ==.
  for (int i = 0; i < count; ++i) sum += va_arg(args, double);
  va_end(args);
  return sum;
}

struct IntPair {
  int64_t first, second;  // rax and rdx
};
IntPair intPair(int64_t x) {
  noteFrame();
  // ~x differs from x in every bit, so a lost or swapped rdx cannot go unnoticed.
  return {x, ~x};
}

struct FloatPair {
  double first, second;  // xmm0 and xmm1
};
FloatPair floatPair(double x) {
  noteFrame();
  // -x in xmm1 differs from x in xmm0, so a swap of the two result registers shows.
  return {x, -x};
}

// ---- the table ----------------------------------------------------------------------------
// `call` is application code: it calls the thunk as the game would and
// says whether everything arrived and came back intact.

struct ArgumentCase {
  const char* name;
  void* host;
  bool (*call)(void* thunk);
};

const ArgumentCase kArgumentCases[] = {
    {"nine integers", reinterpret_cast<void*>(&nineInts),
     [](void* t) {
       // 0x7fffffffffff and 0x1234567890 need more than 32 bits, so truncated argument words show.
       const int64_t r = as<decltype(&nineInts)>(t)(1, -2, 3, 0x7fffffffffffLL, 5, 6, 7, -8, 0x1234567890LL);
       const int64_t want[] = {1, -2, 3, 0x7fffffffffffLL, 5, 6, 7, -8, 0x1234567890LL};
       // The signs follow a - b + c - d + e - f + g - h + i with b = -2 and h = -8, so those two
       // add.
       return r == 1 + 2 + 3 - 0x7fffffffffffLL + 5 - 6 + 7 + 8 + 0x1234567890LL &&
              std::memcmp(g_got.ints, want, sizeof want) == 0;
     }},
    {"an integer with four floats", reinterpret_cast<void*>(&intAndFloats),
     [](void* t) {
       const int32_t r = as<decltype(&intAndFloats)>(t)(17, 0.5f, -1.25f, 3.0f, 1e10f);
       return r == 18 && g_got.ints[0] == 17 && g_got.floats[0] == 0.5 && g_got.floats[1] == -1.25 &&
              g_got.floats[2] == 3.0 && g_got.floats[3] == double(1e10f);
     }},
    {"six integers, nine floats, mixed", reinterpret_cast<void*>(&mixed),
     [](void* t) {
       // i1-i6 fill the six integer registers and d1-d8 the eight vector registers, so i7 and then
       // d9 are the two stack words.
       const double r =
           as<decltype(&mixed)>(t)(11, 1.5, 12, 2.5, 13, 3.5, 14, 4.5, 15, 5.5, 16, 6.5, 7.5, 8.5, 17, 9.5);
       const int64_t wantI[] = {11, 12, 13, 14, 15, 16, 17};
       const double wantD[] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5};
       return r == 11.0 && std::memcmp(g_got.ints, wantI, sizeof wantI) == 0 &&
              std::memcmp(g_got.floats, wantD, sizeof wantD) == 0;
     }},
    {"twelve argument words", reinterpret_cast<void*>(&twelveWords),
     [](void* t) {
       const int64_t r = as<decltype(&twelveWords)>(t)(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12);
       const int64_t want[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12};
       return r == -12 && std::memcmp(g_got.ints, want, sizeof want) == 0;
     }},
    {"a 64-bit result", reinterpret_cast<void*>(&wide),
     [](void* t) { return as<decltype(&wide)>(t)(0xdeadbeefu, 0x01234567u) == 0xdeadbeef01234567ull; }},
    {"a variadic call", reinterpret_cast<void*>(&sumDoubles),
     [](void* t) { return as<decltype(&sumDoubles)>(t)(4, 1.25, 2.5, 4.0, 0.125) == 7.875; }},
    {"a result in rax and rdx", reinterpret_cast<void*>(&intPair),
     [](void* t) {
       const IntPair p = as<decltype(&intPair)>(t)(0x0102030405060708LL);
       return p.first == 0x0102030405060708LL && p.second == ~0x0102030405060708LL;
     }},
    {"a result in xmm0 and xmm1", reinterpret_cast<void*>(&floatPair),
     [](void* t) {
       const FloatPair p = as<decltype(&floatPair)>(t)(2.75);
       return p.first == 2.75 && p.second == -2.75;
     }},
};

// What the application side records: the case, its thunk, and where its own local and stack were.
struct AppRun {
  const ArgumentCase* c;
  void* thunk;
  uintptr_t appLocal;
  AddressRange appStack;
};

// Runs on the new application stack. It records its local and the current fibre stack range, then
// calls the case. It returns 1 on success so the verdict comes back as qvoStackRunOnNewStack's
// result.
int32_t callOnAppStack(void* raw) {
  auto* run = static_cast<AppRun*>(raw);
  int local = 0;
  run->appLocal = addressOf(&local);
  run->appStack = currentFibreRange();
  return run->c->call(run->thunk) ? 1 : 0;
}

TEST_F(ThunkTest, ArgumentsAndResultsPassIntactWithoutStackSwitching) {
  loadSettings(false);
  // With SysStackSwitch 0, thunks are still made because SysErrorStrings is on, so each thunk
  // differs from its host function.
  ASSERT_TRUE(qvoStackThunksNeeded());  // error strings still want thunks
  for (const ArgumentCase& c : kArgumentCases) {
    SCOPED_TRACE(c.name);
    void* thunk = qvoStackMakeThunk(c.host, 8, 0, 0);
    ASSERT_NE(thunk, nullptr);
    ASSERT_NE(thunk, c.host);
    // Cleared for each case so that values left by an earlier case cannot pass this one.
    std::memset(&g_got, 0, sizeof g_got);
    EXPECT_TRUE(c.call(thunk));
    // Without switching the host function runs right below its caller.
    EXPECT_TRUE(ownStackRange().holds(g_got.hostLocal));
  }
}

TEST_F(ThunkTest, ArgumentsAndResultsPassIntactFromTheApplicationStackToTheOwnStack) {
  loadSettings(true);
  const AddressRange own = ownStackRange();
  for (const ArgumentCase& c : kArgumentCases) {
    SCOPED_TRACE(c.name);
    // Thunks are made on the own stack before the application stack exists; the same thunk is then
    // called from it.
    AppRun run = {&c, qvoStackMakeThunk(c.host, 8, 0, 0), 0, {}};
    ASSERT_NE(run.thunk, nullptr);
    std::memset(&g_got, 0, sizeof g_got);
    // The result is 1 only if callOnAppStack's case passed on the application stack.
    EXPECT_EQ(qvoStackRunOnNewStack(callOnAppStack, &run, 32 * 1024, nullptr), 1);
    EXPECT_TRUE(run.appStack.holds(run.appLocal));
    EXPECT_FALSE(own.holds(run.appLocal));
    // The host function ran on the thread's own stack and not on the application stack, so the
    // thunk switched stacks.
    EXPECT_TRUE(own.holds(g_got.hostLocal));
    EXPECT_FALSE(run.appStack.holds(g_got.hostLocal));
  }
}

// ---- making thunks -----------------------------------------------------------------------------

struct LockSeen {
  bool owned = false;
  const void* apiFunction = nullptr;
};
LockSeen g_lockSeen;

// Each N gives a distinct function address and so a distinct thunk. The function records whether
// the API lock was held and which API function the device state named during the call.
template <int N>
int32_t noteLock() {
  g_lockSeen.owned = qvoApiLockOwnedByCaller();
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) g_lockSeen.apiFunction = state->currentApiFunction;
  return N;
}

TEST_F(ThunkTest, AFunctionHasOneThunkWithTheLockFlagOfTheFirstRequest) {
  loadSettings(false);
  struct Case {
    void* function;
    int firstNoLock, secondNoLock;
    // locked is what the first request's noLock implies: 0 means locked, 1 means unlocked,
    // whatever the second request asks.
    bool locked;
  } cases[] = {
      {reinterpret_cast<void*>(&noteLock<1>), 0, 1, true},
      {reinterpret_cast<void*>(&noteLock<2>), 1, 0, false},
      {reinterpret_cast<void*>(&noteLock<3>), 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first noLock " << c.firstNoLock << ", second " << c.secondNoLock);
    void* first = qvoStackMakeThunk(c.function, 8, 0, c.firstNoLock);
    // A different reserved value and the opposite noLock must still return the same thunk.
    void* second = qvoStackMakeThunk(c.function, 8, 0x10, c.secondNoLock);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    g_lockSeen = {};
    ASSERT_FALSE(qvoApiLockOwnedByCaller());
    // Called straight from host code with switching off, so only the lock bracket is under test.
    reinterpret_cast<int32_t (*)()>(first)();
    EXPECT_EQ(g_lockSeen.owned, c.locked);
    // The bracket names the function being executed, and clears it after.
    EXPECT_EQ(g_lockSeen.apiFunction, c.function);
    // After the call the bracket has cleared the named function and released any lock it took.
    EXPECT_EQ(qvoDeviceThreadState()->currentApiFunction, nullptr);
    EXPECT_FALSE(qvoApiLockOwnedByCaller());
  }
  EXPECT_NE(qvoStackMakeThunk(reinterpret_cast<void*>(&noteLock<1>), 8, 0, 0),
            qvoStackMakeThunk(reinterpret_cast<void*>(&noteLock<2>), 8, 0, 0));
  // A null function yields null, not a thunk.
  EXPECT_EQ(qvoStackMakeThunk(nullptr, 8, 0, 0), nullptr);
}

TEST_F(ThunkTest, ThreadsMarkedForDirectCallsRunTheTargetWithoutLockOrSwitch) {
  loadSettings(true);
  // Made with noLock 0, so a normal call would take the API lock.
  void* thunk = qvoStackMakeThunk(reinterpret_cast<void*>(&noteLock<4>), 8, 0, 0);
  qvoStackSetDirectCalls(true);
  EXPECT_EQ(qvoStackThunkMode(), QVO_THUNK_DIRECT);
  g_lockSeen = {};
  EXPECT_EQ(reinterpret_cast<int32_t (*)()>(thunk)(), 4);
  EXPECT_FALSE(g_lockSeen.owned);
  EXPECT_EQ(g_lockSeen.apiFunction, nullptr);
  // Unmarking returns to mode SWITCH because the settings loaded above turned switching on.
  qvoStackSetDirectCalls(false);
  EXPECT_EQ(qvoStackThunkMode(), QVO_THUNK_SWITCH);
}

// ---- settings ------------------------------------------------------------------------------------

TEST_F(ThunkTest, SettingsDecideThunksAndTheSingleThreadedHost) {
  // ThreadCore does not run here, so threads are never usable.
  struct Case {
    bool stackSwitch, errorStrings, disableThunks;
    bool thunksNeeded, singleThreaded;
    // The value the boot step writes back for SysStackSwitch under section QVO.
    const char* writtenBack;
  } cases[] = {
      {true, true, false, true, false, "1"},    {false, true, false, true, false, "0"},
      {true, false, false, true, false, "1"},   {false, false, false, false, true, "0"},
      {true, true, true, false, true, "1"},     {false, false, true, false, true, "0"},
  };
  // In these rows, thunks are not needed when both SysStackSwitch and SysErrorStrings are off, or
  // when DisableThunks is on. Exactly those rows make the host single-threaded.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SysStackSwitch " << c.stackSwitch << " SysErrorStrings " << c.errorStrings
                                    << " DisableThunks " << c.disableThunks);
    loadSettings(c.stackSwitch, c.errorStrings, c.disableThunks);
    EXPECT_EQ(qvoStackSwitchEnabled(), c.stackSwitch);
    EXPECT_EQ(qvoStackThunkMode(), c.stackSwitch ? QVO_THUNK_SWITCH : QVO_THUNK_NO_SWITCH);
    EXPECT_EQ(qvoStackThunksNeeded(), c.thunksNeeded);
    EXPECT_EQ(qvoApiLockTestAccess::IsDisabled(), c.singleThreaded);
    char value[QVO_CONFIG_VALUE_SIZE] = "";
    ASSERT_EQ(qvoConfigGetString("QVO", "SysStackSwitch", value), 0);
    EXPECT_STREQ(value, c.writtenBack);
    void* function = reinterpret_cast<void*>(&noteLock<5>);
    void* made = qvoStackMakeThunk(function, 8, 0, 0);
    // With thunks not needed, qvoStackMakeThunk hands back the function itself.
    EXPECT_EQ(made == function, !c.thunksNeeded);
  }
}

TEST_F(ThunkTest, DefaultsSwitchStacksAndShutdownForgetsTheSettings) {
  qvoStackSwitchLoadSettings();  // nothing set: SysStackSwitch 1, SysErrorStrings 1, DisableThunks 0
  EXPECT_TRUE(qvoStackSwitchEnabled());
  EXPECT_TRUE(qvoStackThunksNeeded());
  EXPECT_FALSE(qvoApiLockTestAccess::IsDisabled());
  char value[QVO_CONFIG_VALUE_SIZE] = "";
  ASSERT_EQ(qvoConfigGetString("qvo", "SysStackSwitch", value), 0);
  EXPECT_STREQ(value, "1");

  // All off makes the host single-threaded, which disables the API lock.
  loadSettings(false, false, true);
  ASSERT_TRUE(qvoApiLockTestAccess::IsDisabled());
  // Stopping Fibre clears the loaded settings. Switching reads as off, the API lock is enabled
  // again, and the thunk mode is NO_SWITCH.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_FIBRE);
  EXPECT_FALSE(qvoStackSwitchEnabled());
  EXPECT_FALSE(qvoApiLockTestAccess::IsDisabled());
  EXPECT_EQ(qvoStackThunkMode(), QVO_THUNK_NO_SWITCH);
}

// ---- the full table -------------------------------------------------------------------------------

template <int N>
int64_t thunkTarget(int64_t x) {
  // With x = 3 this gives 6144 + N, so each target's result names its index.
  return x * 2048 + N;
}

template <int... N>
constexpr std::array<int64_t (*)(int64_t), sizeof...(N)> thunkTargetTable(std::integer_sequence<int, N...>) {
  return {&thunkTarget<N>...};
}

// Fills every free entry with a function of its own, checks that each stub
// calls its own function, then asks once more. Exits 0 when all held.
void fillTheTable() {
  // One function more than the table holds, so at least the last request must fail.
  static constexpr auto functions = thunkTargetTable(std::make_integer_sequence<int, QVO_THUNK_COUNT + 1>{});
  std::array<void*, functions.size()> thunks{};
  size_t made = 0;
  while (made < functions.size()) {
    thunks[made] = qvoStackMakeThunk(reinterpret_cast<void*>(functions[made]), 8, 0, 0);
    if (!thunks[made]) break;
    ++made;
  }
  // The table may already hold entries, hence "made > 0" rather than a fixed count. It must stop
  // before all 1025 functions.
  bool ok = made > 0 && made < functions.size();
  // For example, thunk 5 must return 6144 + 5 = 6149, proving it reaches its own function.
  for (size_t i = 0; ok && i < made; ++i)
    ok = reinterpret_cast<int64_t (*)(int64_t)>(thunks[i])(3) == thunkTarget<0>(3) + int64_t(i);
  // Known functions still find their thunk in a full table.
  ok = ok && qvoStackMakeThunk(reinterpret_cast<void*>(functions[0]), 8, 0, 0) == thunks[0];
  // _exit hands the verdict to the death test without running destructors or the fixture's
  // teardown in the child.
  _exit(ok ? 0 : 1);
}

TEST_F(ThunkTest, AFullTableReportsAndGivesNull) {
  loadSettings(false);
  // The threadsafe style runs the child in a new execution of the test binary running only this
  // test. It checks the exit code and that stderr matches the report.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fillTheTable(), testing::ExitedWithCode(0), "Out of dynamic callback space!");
}

}  // namespace
