#include "module/game/services/player/safe_file.h"

#include "module/engine/api/api_stubs.h"
#include "module/framework/platform/cc_log.h"
#include "module/game/world/base/xml_file.h"

using scene2d::ccLog;

bool writeWholeFile(const std::string& path, std::string_view bytes) {
  const qvoFile file = qkapi::qvoFileOpen(path.c_str(), "wb");
  if (!file) return false;
  const int32_t size = int32_t(bytes.size());
  bool written = size == 0 || qkapi::qvoFileWrite(bytes.data(), 1, size, file) == size;
  written = written && qkapi::qvoFileFlush(file) == 0;
  // A failed close may have lost buffered bytes: the copy is not trusted.
  written = qkapi::qvoFileClose(file) == 0 && written;
  return written;
}

namespace {

bool isComplete(const std::string& path, const CompleteCheck& complete, pugi::xml_encoding encoding) {
  if (!qkapi::qvoFileCheckExists(path.c_str())) return false;
  pugi::xml_document document;
  return loadXmlFile(document, path.c_str(), kXmlParseDefault, encoding) && complete(document);
}

// "<file>.damaged", then "<file>.damaged-2", "-3", ...: never over an
// earlier damaged copy.
std::string freeDamagedName(const std::string& path) {
  std::string name = path + ".damaged";
  for (int n = 2; qkapi::qvoFileCheckExists(name.c_str()); ++n) name = path + ".damaged-" + std::to_string(n);
  return name;
}

}  // namespace

bool writeFileSafely(const std::string& path, std::string_view bytes) {
  const std::string fresh = path + ".new", backup = path + ".bak";
  if (!writeWholeFile(fresh, bytes)) {
    ccLog("save failed: cannot write %s (error %d); %s is kept", fresh.c_str(), qkapi::qvoFileGetError(),
          path.c_str());
    qkapi::qvoFileDelete(fresh.c_str());
    return false;
  }
  qkapi::qvoFileDelete(backup.c_str());
  if (qkapi::qvoFileCheckExists(path.c_str()) && qkapi::qvoFileRename(path.c_str(), backup.c_str()) != 0) {
    ccLog("save failed: cannot move %s aside (error %d); it is kept", path.c_str(), qkapi::qvoFileGetError());
    return false;
  }
  if (qkapi::qvoFileRename(fresh.c_str(), path.c_str()) != 0) {
    ccLog("save failed: cannot rename %s (error %d); the last copy is %s", fresh.c_str(), qkapi::qvoFileGetError(),
          backup.c_str());
    return false;
  }
  return true;
}

void recoverFile(const std::string& path, const CompleteCheck& complete, pugi::xml_encoding encoding) {
  if (qkapi::qvoFileCheckExists(path.c_str())) {
    if (isComplete(path, complete, encoding)) return;
    const std::string damaged = freeDamagedName(path);
    ccLog("%s is damaged; kept as %s", path.c_str(), damaged.c_str());
    if (qkapi::qvoFileRename(path.c_str(), damaged.c_str()) != 0) {
      ccLog("cannot move %s aside (error %d); it is left as it is", path.c_str(), qkapi::qvoFileGetError());
      return;
    }
  }
  for (const char* suffix : {".new", ".bak"}) {
    const std::string copy = path + suffix;
    if (!isComplete(copy, complete, encoding)) continue;
    if (qkapi::qvoFileRename(copy.c_str(), path.c_str()) == 0) {
      ccLog("%s restored from %s", path.c_str(), copy.c_str());
      return;
    }
  }
}

void deleteFileAndCopies(const std::string& path) {
  for (const char* suffix : {"", ".new", ".bak"}) qkapi::qvoFileDelete((path + suffix).c_str());
}
