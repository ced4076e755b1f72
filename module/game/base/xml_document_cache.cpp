/*
 * Process-wide cache of parsed XML documents keyed by path. getDocument returns a cached root, or
 * else loads the file. Files read whole but refused are remembered with their size and write time,
 * so they are retried only after the file changes. clear drops the paths requested as temporary,
 * freeAll drops everything, and destroy frees the singleton.
 */
#include "module/game/base/xml_document_cache.h"

#include "module/engine/api/api_stubs.h"
#include "module/game/base/xml_file.h"

namespace {

XmlDocumentCache* g_cache = nullptr;

}  // namespace

XmlDocumentCache* XmlDocumentCache::instance() {
  // Created on first use and freed only by destroy.
  if (!g_cache) g_cache = new XmlDocumentCache;
  return g_cache;
}

void XmlDocumentCache::destroy() {
  if (!g_cache) return;
  g_cache->freeAll();
  delete g_cache;
  g_cache = nullptr;
}

XmlDocumentCache::FileStamp XmlDocumentCache::stampOf(const char* path) {
  constexpr int32_t kSize = 4, kWriteTime = 5;
  // A missing file answers a default FileStamp without asking for its size or write time.
  if (!qkapi::qvoFileCheckExists(path)) return {};
  return {qkapi::qvoFileGetFileInt(path, kSize), qkapi::qvoFileGetFileInt(path, kWriteTime)};
}

pugi::xml_node XmlDocumentCache::emptyDocument() {
  // The empty document is reset on every failure, so edits a caller made to it earlier do not
  // carry over; each failed request gets the same node.
  empty_.reset();
  return empty_;
}

pugi::xml_node XmlDocumentCache::getDocument(std::string_view path, bool temporary) {
  // The path is listed as temporary even on a cache hit or a failed load, and once more for each
  // temporary request. clear removes every listed path.
  if (temporary) temporary_.emplace_back(path);
  if (auto cached = documents_.find(path); cached != documents_.end()) return *cached->second;

  std::string key(path);
  if (auto refused = refused_.find(path); refused != refused_.end()) {
    // An unchanged stamp means the same refused file, so the answer is empty without reading it. A
    // changed stamp drops the record and the file is loaded again.
    if (refused->second == stampOf(key.c_str())) return emptyDocument();
    refused_.erase(refused);
  }
  auto document = std::make_unique<pugi::xml_document>();
  if (const XmlLoad load = loadXmlFileWithReason(*document, key.c_str()); load != XmlLoad::Loaded) {
    // A file read whole and refused is not parsed again until it changes; one
    // that could not be read (missing, cut short) is tried at each request.
    if (load == XmlLoad::Refused) {
      // The refusal is recorded only when the file's size is known; a stamp with a negative size
      // is not kept.
      if (const FileStamp stamp = stampOf(key.c_str()); stamp.size >= 0) refused_.emplace(std::move(key), stamp);
    }
    return emptyDocument();
  }
  // The node is taken before the document moves into the map. The unique_ptr keeps the document at
  // the same address, so the node stays valid.
  pugi::xml_node node = *document;
  documents_.emplace(std::move(key), std::move(document));
  return node;
}

void XmlDocumentCache::remove(std::string_view path) {
  // Drops both the parsed document and any refusal record, so the next request reads the file
  // again.
  if (auto cached = documents_.find(path); cached != documents_.end()) documents_.erase(cached);
  if (auto refused = refused_.find(path); refused != refused_.end()) refused_.erase(refused);
}

void XmlDocumentCache::clear() {
  for (const std::string& path : temporary_) remove(path);
  temporary_.clear();
}

void XmlDocumentCache::freeAll() {
  documents_.clear();
  refused_.clear();
}
