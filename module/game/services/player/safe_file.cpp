#include "module/game/services/player/safe_file.h"

#include <algorithm>
#include <set>

#include "module/engine/api/api_stubs.h"
#include "module/engine/util/notice.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_file.h"
#include "module/game/services/player/player_file_writer.h"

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

bool readWholeFile(const std::string& path, std::string& bytes) {
  const qvoFile file = qkapi::qvoFileOpen(path.c_str(), "rb");
  if (!file) return false;
  const int32_t size = qkapi::qvoFileGetSize(file);
  bytes.assign(size_t(std::max(size, 0)), '\0');
  const bool read = size >= 0 && (size == 0 || qkapi::qvoFileRead(bytes.data(), 1, size, file) == size);
  qkapi::qvoFileClose(file);
  return read;
}

namespace {

std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// The names in one folder, lower case. The file API finds only files that
// open for reading; one that is there but does not (no permission, a
// foreign owner, a folder of that name) shows only in the listing. It is
// read when first asked for, once: most files open, and their folder need
// not be listed at all.
class FolderNames {
 public:
  explicit FolderNames(std::string folder) : folder_(std::move(folder)) {}

  bool has(const std::string& name) {
    if (!listed_) list();
    return names_.count(lowerCase(name)) > 0;
  }

 private:
  void list() {
    listed_ = true;
    qvoFileList* listing = qkapi::qvoFileListDirectory(folder_.c_str());
    if (!listing) return;
    char entry[256];
    while (qkapi::qvoFileListNext(listing, entry, sizeof entry) == 0) names_.insert(lowerCase(entry));
    qkapi::qvoFileListClose(listing);
  }

  std::string folder_;
  bool listed_ = false;
  std::set<std::string> names_;
};

// False, with the reason, for a file of the folder that is on disk but
// cannot be opened or read whole; true for a readable or a missing one.
bool readableIfOnDisk(FolderNames& folder, const std::string& name, const std::string& path, std::string& reason) {
  if (qkapi::qvoFileCheckExists(path.c_str())) {
    std::string bytes;
    if (readWholeFile(path, bytes)) return true;
    reason = fileErrorReason(qkapi::qvoFileGetError());
    return false;
  }
  if (!folder.has(name)) return true;
  reason = "it is in its folder but does not open for reading";
  return false;
}

}  // namespace

std::string fileErrorReason(int32_t error) {
  return std::string(error == 1003 ? "permission denied" : "refused by the system") + ", file error " +
         std::to_string(error);
}

namespace {

bool isComplete(const std::string& path, const CompleteCheck& complete, pugi::xml_encoding encoding) {
  if (!qkapi::qvoFileCheckExists(path.c_str())) return false;
  pugi::xml_document document;
  return loadXmlFile(document, path.c_str(), kXmlParseDefault, encoding) && complete(document);
}

bool onDisk(const std::string& path) { return qkapi::qvoFileCheckExists(path.c_str()); }

// "<base>-2", "-3", ...: the names after `base` for files kept aside.
std::string numberedName(const std::string& base, int n) { return base + "-" + std::to_string(n); }

// `base`, or the first numbered name after it that is free: never over an
// earlier copy.
std::string firstFreeName(const std::string& base) {
  std::string name = base;
  for (int n = 2; onDisk(name); ++n) name = numberedName(base, n);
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

Recovery recoverFile(const std::string& path, const CompleteCheck& complete, pugi::xml_encoding encoding) {
  // What cannot be read may hold the player's progress: it is no damaged
  // file to set aside, nor a missing one to make anew.
  PlayerFileWriter& writer = *PlayerFileWriter::instance();
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
  writer.checkFolder(folder);
  if (writer.keptAsItIs(path)) return Recovery::kUnreadable;
  FolderNames names(folder);
  for (const char* suffix : {"", ".new", ".bak"}) {
    std::string reason;
    if (readableIfOnDisk(names, name + suffix, path + suffix, reason)) continue;
    writer.keepAsItIs(path, path + suffix, reason);
    return Recovery::kUnreadable;
  }

  bool damaged = false;
  std::string aside;  // where a damaged file was set aside, told to the player
  if (onDisk(path)) {
    if (isComplete(path, complete, encoding)) return Recovery::kWhole;
    damaged = true;
    aside = firstFreeName(path + ".damaged");
    ccLog("%s is damaged; kept as %s", path.c_str(), aside.c_str());
    if (qkapi::qvoFileRename(path.c_str(), aside.c_str()) != 0) {
      QkNotice("%s is damaged and cannot be moved aside (error %d): it is left as it is\n", path.c_str(),
               qkapi::qvoFileGetError());
      return Recovery::kNoWholeCopy;
    }
  }
  for (const char* suffix : {".new", ".bak"}) {
    const std::string copy = path + suffix;
    if (!onDisk(copy)) continue;
    damaged = true;
    if (!isComplete(copy, complete, encoding)) continue;
    if (qkapi::qvoFileRename(copy.c_str(), path.c_str()) == 0) {
      ccLog("%s restored from %s", path.c_str(), copy.c_str());
      if (!aside.empty())
        QkNotice("%s is damaged: it is kept as %s, and the game goes on from its last whole copy, %s\n",
                 path.c_str(), aside.c_str(), copy.c_str());
      return Recovery::kRestored;
    }
  }
  if (!aside.empty())
    QkNotice("%s is damaged: it is kept as %s, and no whole copy of it is left\n", path.c_str(), aside.c_str());
  return damaged ? Recovery::kNoWholeCopy : Recovery::kNone;
}

std::string wholeCopyOf(const std::string& path, const CompleteCheck& complete, pugi::xml_encoding encoding) {
  for (const char* suffix : {"", ".new", ".bak"})
    if (isComplete(path + suffix, complete, encoding)) return path + suffix;
  return {};
}

bool copyFileAside(const std::string& path, const std::string& copyName, std::string& madeAs) {
  madeAs.clear();
  if (PlayerFileWriter::instance()->keptAsItIs(copyName)) return false;
  std::string bytes;
  if (!readWholeFile(path, bytes)) return false;
  std::string name = copyName;
  for (int n = 2; onDisk(name); ++n) {
    std::string held;
    if (readWholeFile(name, held) && held == bytes) return true;
    name = numberedName(copyName, n);
  }
  if (!writeFileSafely(name, bytes)) return false;
  madeAs = name;
  return true;
}

void deleteFileAndCopies(const std::string& path) {
  if (PlayerFileWriter::instance()->keptAsItIs(path)) return;
  for (const char* suffix : {"", ".new", ".bak"}) qkapi::qvoFileDelete((path + suffix).c_str());
}

bool fileOrCopiesExist(const std::string& path) {
  for (const char* suffix : {"", ".new", ".bak"})
    if (onDisk(path + suffix)) return true;
  return false;
}
