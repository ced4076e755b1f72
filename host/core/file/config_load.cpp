// Loading the configuration texts at boot: the exec stack's prepend text,
// qvo.ycf, app.ycf or else game.ycf, and the append text, in that order, so
// that later texts override earlier ones.
#include "host/core/file/config_load.h"

#include <cstdint>

#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/error/identity.h"
#include "host/core/file/api/file_api.h"
#include "host/core/memory/memory.h"
#include "host/core/util/qvo_string.h"

namespace {

// Outside the Config state block: the loader hands the texts over before
// the boot restarts Config, and each load uses them once.
struct qvoConfigExecTexts {
  const char* prepend;
  const char* append;
};
qvoConfigExecTexts g_execTexts;

// Reading is the host's own business and leaves no FILE error behind.
int32_t fileNext(void* context) {
  qvoErrorSuspendScope quiet;
  return qvoFileGetChar(*static_cast<qvoFile*>(context));
}
bool fileAtEnd(void* context) {
  qvoErrorSuspendScope quiet;
  return qvoFileEOF(*static_cast<qvoFile*>(context)) != 0;
}

void parseMemoryText(const char* text, const char* label) {
  if (!text) return;
  size_t length = qvoStrLen(text);
  qvoFile file;
  {
    qvoErrorSuspendScope quiet;
    file = qvoFileOpenFromMemory(const_cast<char*>(text), int32_t(length > INT32_MAX ? INT32_MAX : length));
  }
  if (file) qvoConfigParseNamedFile(file, label);
}

qvoFile openQuietly(const char* name) {
  qvoErrorSuspendScope quiet;
  return qvoFileOpen(name, "rb");
}

int parseFile(qvoFile file, const char* name, const char* osName, const char* deviceClass, int32_t deviceId) {
  qvoConfigSetScreenSettings();
  if (!file) {
    qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Null pointer for Config file.");
    return 1;
  }
  return qvoConfigParseSource({fileNext, fileAtEnd, &file, name}, osName, deviceClass, deviceId);
}

}  // namespace

void qvoConfigSetExecTexts(const char* prepend, const char* append) { g_execTexts = {prepend, append}; }

int qvoConfigLoadFiles() {
  const qvoConfigExecTexts texts = g_execTexts;
  g_execTexts = {};
  if (qvoMemoryIsOutOfMemory()) return 2;

  int result = 0;
  parseMemoryText(texts.prepend, "prepend");

  if (qvoFile file = openQuietly("qvo.ycf")) {
    qvoConfigParseNamedFile(file, "qvo.ycf");
  } else {
    qvoErrorReport("could not find qvo.ycf, either embedded or as an external file");
    result = 1;
  }

  const char* appName = "app.ycf";
  qvoFile app = openQuietly(appName);
  if (app) {
    bool gameToo;
    {
      qvoErrorSuspendScope quiet;
      gameToo = qvoFileCheckExists("game.ycf") != 0;
    }
    if (gameToo) qvoErrorReport("app.ycf and game.ycf both found on device.");
  } else {
    appName = "game.ycf";
    app = openQuietly(appName);
  }
  if (app)
    qvoConfigParseNamedFile(app, appName);
  else
    result = 1;

  parseMemoryText(texts.append, "append");
  return result;
}

int qvoConfigParseNamedFile(qvoFile file, const char* label) {
  int result = parseFile(file, label, QVO_IDENTITY_OS_NAME, QVO_IDENTITY_DEVICE_CLASS, QVO_IDENTITY_DEVICE_ID);
  if (file) {
    qvoErrorSuspendScope quiet;
    qvoFileClose(file);
  }
  return result;
}

int qvoConfigParseFile(qvoFile file, const char* osName, const char* deviceClass, int32_t deviceId) {
  return parseFile(file, "configuration file", osName, deviceClass, deviceId);
}
