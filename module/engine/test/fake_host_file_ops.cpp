// The fake host's file operations beyond reading and writing: deleting
// files, making folders and the host path of a file, over the in-memory
// files of fake_host_files.cpp. Host paths are those of a made-up root:
// "ram://a/b" is "/fake/ram/a/b".
#include <cstring>
#include <mutex>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

constexpr int32_t kPropHostPath = 9;

int32_t fileDelete(const char* path) {
  std::lock_guard<std::recursive_mutex> guard(host().lock);
  if (!path) return failFileCall(kFileErrorParam, 1);
  if (!fileOperationAllowed()) return 1;
  auto file = host().files.find(path);
  if (file == host().files.end()) return failFileCall(kFileErrorNotFound, 1);
  if (inReadOnlyFolder(path)) return 1;
  giveDiskSpace(file->second.bytes.size());
  host().files.erase(file);
  return 0;
}

int32_t fileMakeDirectory(const char* path) {
  std::lock_guard<std::recursive_mutex> guard(host().lock);
  if (!path || !path[0]) return failFileCall(kFileErrorParam, 1);
  if (!fileOperationAllowed()) return 1;
  if (host().files.count(path) || host().directories.count(path)) return failFileCall(kFileErrorExists, 1);
  if (inReadOnlyFolder(path)) return 1;
  host().directories.insert(path);
  return 0;
}

char* fileGetFileString(const char* path, int32_t property, char* out, int32_t size) {
  if (!path || !out || size <= 0 || property != kPropHostPath) return failFileCall(kFileErrorParam, 0), nullptr;
  std::string hostPath = "/fake/";
  const char* drive = std::strstr(path, "://");
  if (drive) {
    hostPath.append(path, size_t(drive - path)).append("/").append(drive + 3);
  } else {
    hostPath.append(path);
  }
  if (hostPath.size() >= size_t(size)) return failFileCall(kFileErrorParam, 0), nullptr;
  std::memcpy(out, hostPath.c_str(), hostPath.size() + 1);
  return out;
}

}  // namespace

void addFileOpFunctions(std::map<std::string, void*>& functions) {
  functions["qvoFileDelete"] = reinterpret_cast<void*>(fileDelete);
  functions["qvoFileMakeDirectory"] = reinterpret_cast<void*>(fileMakeDirectory);
  functions["qvoFileGetFileString"] = reinterpret_cast<void*>(fileGetFileString);
}

}  // namespace qkfake
