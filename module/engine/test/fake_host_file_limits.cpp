// The fake host's file system at its limits and edges: a disk that fills
// up, folders that refuse changes, and folder listings, over the in-memory
// files of fake_host_files.cpp.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

// The host's listing handle is opaque to its callers; this is the fake's.
struct qvoFileList {
  // names is a sorted snapshot taken at open; next is the index of the name the next call returns.
  std::vector<std::string> names;
  size_t next = 0;
};

namespace qkfake {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Listings handed out and not yet closed. Calls with any other pointer fail with a parameter error
// without touching it.
std::set<qvoFileList*> g_listings;

// "./Saves" and "./Saves/" name one folder; "." and "" the top one.
std::string folderPrefix(std::string path) {
  if (path.empty() || path == ".") return "";
  if (path.back() != '/') path += '/';
  return path;
}

// The names of the files and folders right inside the folder, sorted.
std::set<std::string> namesIn(const std::string& prefix) {
  std::set<std::string> names;
  auto add = [&](const std::string& path) {
    // Only paths longer than the prefix and starting with it count. One trailing slash is dropped,
    // and anything still holding a slash is deeper and skipped. With prefix "./Saves/",
    // "./Saves/a.sav" gives "a.sav" while "./Saves/x/b" gives nothing.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return;
    std::string rest = path.substr(prefix.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (!rest.empty() && rest.find('/') == std::string::npos) names.insert(rest);
  };
  for (const auto& [path, file] : host().files) add(path);
  for (const std::string& folder : host().directories) add(folder);
  return names;
}

qvoFileList* fileListDirectory(const char* path) {
  Guard guard(host().lock);
  if (!path) return failFileCall(kFileErrorParam, 0), nullptr;
  // A forced error for the exact path as passed wins before any lookup.
  if (auto forced = host().listErrors.find(path); forced != host().listErrors.end())
    return failFileCall(forced->second, 0), nullptr;
  const std::string prefix = folderPrefix(path);
  std::set<std::string> names = namesIn(prefix);
  // A non-top folder with no entries counts as missing unless it was made as a folder, with or
  // without its trailing slash. The top folder lists even when empty.
  if (!prefix.empty() && names.empty() && !host().directories.count(prefix) &&
      !host().directories.count(prefix.substr(0, prefix.size() - 1)))
    return failFileCall(kFileErrorNotFound, 0), nullptr;
  auto* listing = new qvoFileList{std::vector<std::string>(names.begin(), names.end())};
  g_listings.insert(listing);
  ++host().openListings;
  return listing;
}

int32_t fileListNext(qvoFileList* listing, char* out, int32_t size) {
  Guard guard(host().lock);
  if (!g_listings.count(listing) || !out || size <= 0) return failFileCall(kFileErrorParam, 1);
  // Past the last name the call fails with 1004 and leaves the listing open, so it still has to be
  // closed.
  if (listing->next == listing->names.size()) return failFileCall(1004, 1);
  const std::string& name = listing->names[listing->next++];
  // Long names are cut to fit. With size 4, "abcdef" comes back as "abc" plus the terminator, and
  // the call still returns 0.
  const size_t length = std::min(name.size(), size_t(size) - 1);
  std::memcpy(out, name.data(), length);
  out[length] = '\0';
  return 0;
}

int32_t fileListClose(qvoFileList* listing) {
  Guard guard(host().lock);
  // An unknown or already-closed handle fails before any delete, so a second close reports an
  // error.
  if (!g_listings.erase(listing)) return failFileCall(kFileErrorParam, 1);
  delete listing;
  --host().openListings;
  return 0;
}

}  // namespace

// A prefix match on the path as given: folder "./Saves/" covers "./Saves/a" but not "./Saves"
// itself. A match sets fileError to the access error.
bool inReadOnlyFolder(const std::string& path) {
  for (const std::string& folder : host().readOnlyFolders) {
    if (path.compare(0, folder.size(), folder) != 0) continue;
    host().fileError = kFileErrorAccess;
    return true;
  }
  return false;
}

// With no limit (-1) this returns true and counts nothing. Growth above what is left sets the
// device error and takes nothing: with 10 left, asking for 12 fails and 10 stay.
bool takeDiskSpace(size_t growth) {
  int64_t& left = host().diskSpaceLeft;
  if (left < 0) return true;
  if (int64_t(growth) > left) {
    host().fileError = kFileErrorDevice;
    return false;
  }
  left -= int64_t(growth);
  return true;
}

// Freed bytes go back only while a limit is set, so an unlimited disk stays at -1.
void giveDiskSpace(size_t freed) {
  if (host().diskSpaceLeft >= 0) host().diskSpaceLeft += int64_t(freed);
}

// Frees listings the module never closed, so they do not carry over into the next test.
void resetFileListings() {
  for (qvoFileList* listing : g_listings) delete listing;
  g_listings.clear();
  host().openListings = 0;
}

void addFileListingFunctions(std::map<std::string, void*>& functions) {
  functions["qvoFileListDirectory"] = reinterpret_cast<void*>(fileListDirectory);
  functions["qvoFileListNext"] = reinterpret_cast<void*>(fileListNext);
  functions["qvoFileListClose"] = reinterpret_cast<void*>(fileListClose);
}

}  // namespace qkfake
