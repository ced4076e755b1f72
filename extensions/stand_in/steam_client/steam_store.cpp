#include "extensions/stand_in/steam_client/steam_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

namespace {

constexpr char kRoot[] = "SteamClient";

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
std::string systemProblem(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// write may accept fewer bytes than asked, so the loop advances by what was written and retries a
// call interrupted by a signal; any other error ends it with false.
bool writeAll(int descriptor, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(written);
  }
  return true;
}

// The rename is durable only once the folder is flushed too.
void flushFolderOf(const std::string& path) {
  // The folder is everything before the last slash: "state.xml" gives ".", "/state.xml" gives "/",
  // and "a/b/state.xml" gives "a/b".
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is passed over, because the rename has already happened by
  // then.
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

// Collects pugixml's output into a string so it can be written to the raw descriptor with
// writeAll.
struct StringWriter : pugi::xml_writer {
  std::string bytes;
  void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
};

}  // namespace

SteamStore::Load SteamStore::load(const std::string& path, std::string& problem) {
  *this = SteamStore{};
  pugi::xml_document document;
  // A file that does not exist is reported as Missing and leaves `problem` untouched; any other
  // parse failure is Damaged.
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (parsed.status == pugi::status_file_not_found) return Load::Missing;
  if (!parsed) {
    problem = path + ": " + parsed.description();
    return Load::Damaged;
  }
  const pugi::xml_node root = document.child(kRoot);
  if (!root) {
    problem = path + ": no <" + std::string(kRoot) + "> element";
    return Load::Damaged;
  }
  // The current values serve as fallbacks: with no AppId attribute appId stays 1, and with no
  // Language attribute language stays "english".
  appId = root.attribute("AppId").as_uint(appId);
  language = root.attribute("Language").as_string(language.c_str());
  for (const pugi::xml_node node : root.children("Achievement")) {
    // operator[] creates the entry on first sight of a name and reuses it on a repeat; absent
    // attributes read as false, 0 or "".
    SteamStoredAchievement& achievement = achievements[node.attribute("Name").as_string()];
    achievement.achieved = node.attribute("Achieved").as_bool();
    achievement.time = node.attribute("Time").as_llong();
    achievement.displayName = node.attribute("DisplayName").as_string();
    achievement.description = node.attribute("Description").as_string();
  }
  for (const pugi::xml_node node : root.children("Stat"))
    stats[node.attribute("Name").as_string()] = node.attribute("Value").as_string();
  return Load::Loaded;
}

bool SteamStore::save(const std::string& path, std::string& problem) const {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child(kRoot);
  root.append_attribute("AppId") = appId;
  root.append_attribute("Language") = language.c_str();
  for (const auto& [name, achievement] : achievements) {
    pugi::xml_node node = root.append_child("Achievement");
    node.append_attribute("Name") = name.c_str();
    node.append_attribute("Achieved") = achievement.achieved;
    node.append_attribute("Time") = static_cast<long long>(achievement.time);
    node.append_attribute("DisplayName") = achievement.displayName.c_str();
    node.append_attribute("Description") = achievement.description.c_str();
  }
  for (const auto& [name, value] : stats) {
    pugi::xml_node node = root.append_child("Stat");
    node.append_attribute("Name") = name.c_str();
    node.append_attribute("Value") = value.c_str();
  }
  StringWriter writer;
  // Tab indentation, one attribute list per element line, as in the example in the header.
  document.save(writer, "\t");

  // The new file sits beside the target so the rename stays on one filesystem and replaces the
  // file in one step.
  const std::string fresh = path + ".new";
  // O_TRUNC discards whatever an earlier failed save may have left under the same name.
  const int descriptor = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    problem = systemProblem("cannot create", fresh);
    return false;
  }
  // fsync before the rename, so the name never points at a file whose bytes are not yet on disk.
  bool written = writeAll(descriptor, writer.bytes) && fsync(descriptor) == 0;
  if (!written) problem = systemProblem("cannot write", fresh);
  // A close error replaces the problem only when everything before it succeeded, so the first
  // failure is the one reported.
  if (close(descriptor) != 0 && written) {
    problem = systemProblem("cannot write", fresh);
    written = false;
  }
  if (written && std::rename(fresh.c_str(), path.c_str()) != 0) {
    problem = systemProblem("cannot replace", path);
    written = false;
  }
  if (!written) {
    // Only the new file is removed; the target was never touched unless the rename succeeded.
    unlink(fresh.c_str());
    return false;
  }
  flushFolderOf(path);
  return true;
}
