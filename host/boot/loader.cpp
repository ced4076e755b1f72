/*
 * Holds the loader's state in g_loader, registered as the loader's state block, and decides which
 * game module to run. The module's name comes first from the gameExecutablex86 setting, then from
 * gameExecutable, then from a search of the data folder. qvoLoaderRunApp queues that name and runs
 * the exec loop. Any failure sets startFailed, which qvoLoaderEveryGameStarted reads afterwards.
 */
#include "host/boot/loader.h"

#include "host/boot/engine.h"
#include "host/boot/loader_state.h"
#include "host/core/config/config.h"
#include "host/core/error/error_report.h"
#include "host/core/file/api/file_api.h"
#include "host/core/system/state_blocks.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr const char* kModuleExtension = ".q86";

qvoLoaderState g_loader;

// A dot must have a character after it, so "game." counts as having no extension and becomes
// "game..q86".
bool hasExtension(const char* name) {
  const char* dot = qvoStrRChr(name, '.');
  return dot && dot[1] != '\0';
}

// The single module of the data folder; with several, the first listed.
int searchDataFolder(char* out) {
  bool found = false;
  if (qvoFileList* listing = qvoFileListDirectory(".")) {
    char name[128];
    while (qvoFileListNext(listing, name, sizeof name) == 0) {
      size_t length = qvoStrLen(name);
      // The compare is case-sensitive, and names of 4 characters or fewer, ".q86" among them, are
      // skipped.
      if (length <= 4 || qvoStrCompare(name + length - 4, kModuleExtension) != 0) continue;
      if (found) {
        qvoErrorReport(
            "Multiple executable files found.\nPlease use YCF file setting [QVO] GameExecutable=x in app.ycf to "
            "specify which to load");
        // The search stops at the second match and keeps the first.
        break;
      }
      qvoStrLCopy(out, name, QVO_LOADER_PATH_SIZE);
      found = true;
    }
    qvoFileListClose(listing);
  }
  if (found) return 0;
  qvoErrorReport(
      "No executable to load. Place an executable (%s) file in your data directory or use the YCF file setting "
      "[QVO] GameExecutable=x",
      kModuleExtension);
  return 1;
}

}  // namespace

void qvoLoaderStateInit() { qvoStateBlockInit(QVO_STATE_BLOCK_LOADER, &g_loader, sizeof g_loader); }

void qvoLoaderStateRelease() { qvoStateBlockRelease(QVO_STATE_BLOCK_LOADER, &g_loader, sizeof g_loader); }

qvoLoaderState& qvoLoaderStateBlock() { return g_loader; }

int qvoLoaderFindExecutable(char* out) {
  char name[QVO_CONFIG_VALUE_SIZE];
  // The x86 setting is taken as written. gameExecutable is cut at its first ".qvo", so
  // "game.qvo.old" becomes "game" and then "game.q86".
  bool named = qvoConfigGetStringEither("QVO", "Loader", "gameExecutablex86", name) == 0;
  if (!named && qvoConfigGetStringEither("QVO", "Loader", "gameExecutable", name) == 0) {
    if (char* qvo = qvoStrStr(name, ".qvo")) *qvo = '\0';
    named = true;
  }
  if (named) {
    if (!hasExtension(name)) qvoStrLCat(name, kModuleExtension, sizeof name);
    qvoStrLCopy(out, name, QVO_LOADER_PATH_SIZE);
    // When the named file is missing, this is reported and the data folder is searched instead.
    if (qvoFileCheckExists(out)) return 0;
    qvoErrorReport(
        "The executable specified in the YCF (%s) could not be found.  Searching data folder for executable.", name);
  }
  return searchDataFolder(out);
}

void qvoLoaderReportNoMemory() {
  char text[QVO_CONFIG_VALUE_SIZE];
  // A MemTooSmallToLoadApp setting replaces the built-in text.
  if (qvoSettingGetString("MemTooSmallToLoadApp", text) != 0)
    qvoStrLCopy(text, "Insufficient memory to start application. Not enough memory to begin loading qvo file.",
                sizeof text);
  qvoErrorReport("%s", text);
}

int qvoLoaderRunApp() {
  char path[QVO_LOADER_PATH_SIZE];
  // Without a module the loop finds an empty stack and still shuts the
  // subsystems of the first start down in order.
  if (qvoLoaderFindExecutable(path) != 0 || qvoExecPush(path, nullptr, nullptr, nullptr) != 0) {
    // The loop still runs on the empty stack so that it shuts down the subsystems of the first
    // start.
    g_loader.startFailed = 1;
    qvoLoaderExecLoop();
    return 1;
  }
  return qvoLoaderExecLoop();
}

bool qvoLoaderEveryGameStarted() { return !g_loader.startFailed; }
