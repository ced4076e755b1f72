// The game's main until the game itself is built: the module runs end to
// end and says so, with the number of arguments it was given.
#include <cstdio>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"

int gameMain(int argc, char** argv) {
  char line[160];
  std::snprintf(line, sizeof line, "tolvane: the game is not built yet (%d arguments, caption %s)\n", argc,
                argc > 0 && argv[0] ? argv[0] : "");
  qkapi::qvoDebugOutputString(line);
  return 0;
}
