// Each case runs in a child process of its own: the handlers it installs
// would otherwise outlive it in this one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>

#include "host/stand_in/posix_signals/quit_signals.h"

namespace {

class QuitSignalsDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Ends the child with 0 when the signals waiting are exactly `expected`.
template <size_t N>
[[noreturn]] void exitWithTaken(const int (&expected)[N]) {
  int taken[8] = {};
  const int count = qvoQuitSignalsTake(taken, 8);
  bool same = count == int(N) && qvoQuitSignalsTake(taken, 8) == 0;
  for (size_t i = 0; same && i < N; ++i) same = taken[i] == expected[i];
  std::_Exit(same ? 0 : 1);
}

TEST_F(QuitSignalsDeathTest, EachSignalWaitsInTheOrderItCameAndTheProcessGoesOn) {
  EXPECT_EXIT(
      {
        qvoQuitSignalsInstall();
        raise(SIGTERM);
        raise(SIGHUP);
        raise(SIGINT);
        raise(SIGTERM);  // a second one is one more close
        exitWithTaken({SIGTERM, SIGHUP, SIGINT, SIGTERM});
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(QuitSignalsDeathTest, ASignalTheProcessWasStartedToIgnoreStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);  // as nohup starts a program
        qvoQuitSignalsInstall();
        raise(SIGHUP);
        raise(SIGTERM);
        exitWithTaken({SIGTERM});
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(QuitSignalsDeathTest, AWriteToAPeerThatHasGoneFailsAndTheProcessGoesOn) {
  EXPECT_EXIT(
      {
        qvoQuitSignalsInstall();
        int ends[2];
        if (pipe(ends) != 0) std::_Exit(2);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) == -1 && errno == EPIPE;
        // Caught, not ignored: a program the host starts gets the default.
        struct sigaction now;
        sigaction(SIGPIPE, nullptr, &now);
        std::_Exit(failed && now.sa_handler != SIG_IGN && now.sa_handler != SIG_DFL ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(QuitSignals, EachIsNamedForTheLogLine) {
  EXPECT_STREQ(qvoQuitSignalName(SIGTERM), "SIGTERM");
  EXPECT_STREQ(qvoQuitSignalName(SIGINT), "SIGINT");
  EXPECT_STREQ(qvoQuitSignalName(SIGHUP), "SIGHUP");
  EXPECT_STREQ(qvoQuitSignalName(SIGUSR1), "a signal");
}

}  // namespace
