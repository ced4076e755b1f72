// File lookup: turns the resource names the framework and the game pass
// around into paths the host's file API opens, remembers every name it
// found, and reads whole files. Every framework reader goes through it.
#pragma once

#include <cstdint>
#include <string_view>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/type_info.h"
#include "module/framework/files/file_data.h"

namespace scene2d {

class CCDictionary;

class CCFileUtils final : public TypeInfo {
 public:
  // The singleton, made (and initialised) on first use.
  static CCFileUtils* shared();
  // Empties the resolved-path cache and destroys the singleton, when there
  // is one; the next shared() starts from the default lists.
  static void purgeShared();
  // Empties the resolved-path cache.
  static void purgeCachedEntries();

  // One empty resolution directory and one search path, the default root
  // ""; the lookup dictionary holds "fonts/Arial.ttf" ->
  // "fonts/DejaVuSans.ttf", the font the build bundles.
  bool init();

  // A name beginning with "/" as it is; else the first candidate (search
  // paths outside, resolution directories inside) that exists, cached
  // under the name as passed; else the name as passed, uncached.
  ccText fullPathForFilename(const char* name);
  // The lookup dictionary's non-empty replacement of the name, or the name.
  ccText lookupFilename(const char* name) const;
  // search path + "/" + the name's directory + resolution directory + "/"
  // + the name's file part, with no "/" doubled or added to an empty path.
  static ccText composePath(std::string_view name, std::string_view resolutionDirectory,
                            std::string_view searchPath);
  // The relative file's directory followed by the looked-up name, in an
  // autoreleased string (valid until the pool drains). Touches no file.
  const char* pathBesideFile(const char* name, const char* relativeFile) const;
  // The whole file, opened with the mode ("rb" or "rt"); an empty FileData
  // when it cannot be opened or a binary read comes back short. A short
  // text read (CR LF read as LF) keeps the file's size with a zero tail.
  FileData getFileData(const char* name, const char* mode);
  // The host's writable data drive.
  const char* getWritablePath() const { return "ram://"; }
  // The property list's root dictionary, or null; the caller owns the
  // reference it is given (it is not autoreleased).
  CCDictionary* dictionaryFromFile(const char* path);

  // Retains the dictionary of name replacements (CCString values) in place
  // of the one held; null clears it.
  void setFilenameLookupDictionary(CCDictionary* dictionary);

  uint32_t classTypeHash() const override;

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  CCFileUtils() = default;
  ~CCFileUtils();

  CCDictionary* filenameLookupDictionary_ = nullptr;
  ccVector<ccText> resolutionDirectories_;
  ccVector<ccText> searchPaths_;
  ccText defaultRoot_;
};

}  // namespace scene2d
