// The test build's game main: records its arguments, runs the test's body
// and answers the test's exit code.
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"

TestGameMain& testGameMain() {
  static TestGameMain state;
  return state;
}

int gameMain(int argc, char** argv) {
  TestGameMain& state = testGameMain();
  state.argc = argc;
  state.argv.clear();
  for (int i = 0; i < argc; ++i) state.argv.push_back(argv[i] ? argv[i] : "(null)");
  state.argvEndsWithNull = argv[argc] == nullptr;
  if (state.body) state.body();
  return state.result;
}
