/*
 * Resolves file names against search paths and resolution directories, and reads files and
 * property lists through the host's file functions. fullPathForFilename first swaps a name through
 * the filename lookup dictionary, then tries each search path with each resolution directory in
 * order and caches the first path that exists. getFileData opens the resolved path and reads it
 * into a buffer padded with zeros. One shared instance is made on first use by shared(), and both
 * purgeShared and purgeCachedEntries empty the resolved path cache.
 */
#include "module/framework/files/cc_file_utils.h"

#include <algorithm>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/framework/base/cc_class_name_hash.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_dict_maker.h"
#include "module/framework/files/resolved_path_cache.h"

namespace scene2d {
namespace {

CCFileUtils* g_sharedFileUtils = nullptr;

struct BundledFont {
  const char* name;
  const char* bundled;
};
// Requested font names paired with the bundled files that stand for them; init puts each pair in
// the lookup dictionary.
constexpr BundledFont kBundledFonts[] = {
    {"fonts/Arial.ttf", "fonts/DejaVuSans.ttf"},
    {"./Fonts/Play-Bold.ttf", "./Fonts/DejaVuSans-Bold.ttf"},
};

// A null name is treated as empty.
std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Everything up to and including the last "/"; empty without one.
std::string_view directoryOf(std::string_view path) {
  // For "fonts/Arial.ttf" this gives "fonts/"; for "Arial.ttf" it gives an empty view.
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

void endWithSlash(ccText& path) {
  // An empty path stays empty, so empty search paths and resolution directories add no leading
  // slash.
  if (!path.empty() && path.back() != '/') path += '/';
}

}  // namespace

void* CCFileUtils::operator new(size_t size) { return ccAllocate(size); }

void CCFileUtils::operator delete(void* block) { ccFree(block); }

CCFileUtils* CCFileUtils::shared() {
  if (!g_sharedFileUtils) {
    g_sharedFileUtils = new CCFileUtils;
    g_sharedFileUtils->init();
  }
  return g_sharedFileUtils;
}

void CCFileUtils::purgeShared() {
  if (!g_sharedFileUtils) return;
  resolved_paths::clear();
  delete g_sharedFileUtils;
  g_sharedFileUtils = nullptr;
}

void CCFileUtils::purgeCachedEntries() { resolved_paths::clear(); }

CCFileUtils::~CCFileUtils() {
  if (filenameLookupDictionary_) filenameLookupDictionary_->release();
}

bool CCFileUtils::init() {
  defaultRoot_.clear();
  // One empty resolution directory and one empty search path mean a name is tried once, as a
  // relative path.
  resolutionDirectories_.assign(1, ccText());
  searchPaths_.assign(1, defaultRoot_);
  // The last font the text renderer falls back to is the bundled DejaVu
  // Sans, and the screens' bold font its bold face: no font file bears
  // another font's name.
  auto* lookup = new CCDictionary;
  for (const BundledFont& font : kBundledFonts) {
    auto* bundled = new CCString(font.bundled);
    lookup->setObject(bundled, font.name);
    // The dictionary keeps its own reference, so the creation reference is dropped here, and
    // lookup's after the setter retains it.
    bundled->release();
  }
  setFilenameLookupDictionary(lookup);
  lookup->release();
  return true;
}

uint32_t CCFileUtils::classTypeHash() const {
  // Computed once on first call and shared by every instance.
  static const uint32_t hash = ccClassNameHash("CCFileUtils");
  return hash;
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* dictionary) {
  // Retaining before releasing keeps the dictionary alive when the one already held is passed
  // again; null clears the lookup.
  if (dictionary) dictionary->retain();
  if (filenameLookupDictionary_) filenameLookupDictionary_->release();
  filenameLookupDictionary_ = dictionary;
}

ccText CCFileUtils::fullPathForFilename(const char* name) {
  const std::string_view passed = textOf(name);
  // An absolute path skips the lookup, the search and the cache.
  if (!passed.empty() && passed.front() == '/') return ccText(passed);
  // The cache is keyed by the name as passed, before the lookup swaps it.
  if (const ccText* cached = resolved_paths::find(passed)) return *cached;
  const ccText lookedUp = lookupFilename(name);
  for (const ccText& searchPath : searchPaths_) {
    for (const ccText& directory : resolutionDirectories_) {
      // With search path "res", resolution directory "hd" and name "fonts/Arial.ttf" the candidate
      // is "res/fonts/hd/DejaVuSans.ttf"; with both empty it is "fonts/DejaVuSans.ttf".
      ccText candidate = composePath(lookedUp, directory, searchPath);
      if (qkapi::qvoFileCheckExists(candidate.c_str()) == 1) {
        resolved_paths::insert(passed, candidate);
        return candidate;
      }
    }
  }
  // When no candidate exists, the name comes back as passed, neither looked up nor cached, so a
  // later call searches again.
  return ccText(passed);
}

ccText CCFileUtils::lookupFilename(const char* name) const {
  if (filenameLookupDictionary_ && name) {
    const auto* replacement = dynamic_cast<const CCString*>(filenameLookupDictionary_->objectForKey(name));
    // Only a non-empty string replaces the name; any other entry is ignored.
    if (replacement && replacement->length() > 0) return ccText(replacement->getCString());
  }
  return ccText(textOf(name));
}

ccText CCFileUtils::composePath(std::string_view name, std::string_view resolutionDirectory,
                                std::string_view searchPath) {
  const std::string_view directory = directoryOf(name);
  const std::string_view file = name.substr(directory.size());
  ccText path(searchPath);
  endWithSlash(path);
  path += directory;
  path += resolutionDirectory;
  endWithSlash(path);
  path += file;
  return path;
}

const char* CCFileUtils::pathBesideFile(const char* name, const char* relativeFile) const {
  ccText path(directoryOf(textOf(relativeFile)));
  path += lookupFilename(name);
  // The text is copied into a CCString from create, so the returned pointer does not point into
  // the local path; for "b.png" beside "ui/menu.plist" it is "ui/b.png".
  return CCString::create(path.data(), uint32_t(path.size()))->getCString();
}

FileData CCFileUtils::getFileData(const char* name, const char* mode) {
  const ccText path = fullPathForFilename(name);
  const qvoFile file = qkapi::qvoFileOpen(path.c_str(), mode);
  // A file that cannot be opened gives empty data.
  if (!file) return {};
  const int32_t size = qkapi::qvoFileGetSize(file);
  // One byte at least, so that an empty file reads as empty, not as missing.
  const size_t capacity = size > 0 ? size_t(size) : 1;
  // A negative size allocates nothing, so the file is closed unread and empty data comes back.
  auto* bytes = size < 0 ? nullptr : static_cast<unsigned char*>(qkapi::qvoMallocBase(capacity));
  if (!bytes) {
    qkapi::qvoFileClose(file);
    return {};
  }
  // The data keeps the reported size, not the count read, so a short text read leaves zeros at the
  // end of that size.
  FileData data(bytes, uint32_t(size));
  const int32_t read = size > 0 ? qkapi::qvoFileRead(bytes, 1, size, file) : 0;
  qkapi::qvoFileClose(file);
  // Only what the read left is zeroed: a whole file is not written twice.
  const size_t filled = read > 0 ? std::min(size_t(read), capacity) : 0;
  // A 10-byte text file read as 8 bytes has bytes 8 and 9 zeroed; an empty file zeroes its single
  // byte.
  std::memset(bytes + filled, 0, capacity - filled);
  // A text read is short by every CR LF read as LF; a binary one only when
  // the file could not be read whole.
  const bool binary = std::strchr(mode, 'b') != nullptr;
  // A short binary read counts as a failure; a short text read is expected.
  if (binary && read != size) return {};
  return data;
}

CCDictionary* CCFileUtils::dictionaryFromFile(const char* path) {
  // A fresh maker for each call keeps parse state from carrying between files; the caller owns the
  // returned root.
  CCDictMaker maker;
  return maker.readDictionary(path);
}

}  // namespace scene2d
