#include "module/game/base/xml_document_cache.h"

#include "module/game/base/xml_file.h"

namespace {

XmlDocumentCache* g_cache = nullptr;

}  // namespace

XmlDocumentCache* XmlDocumentCache::instance() {
  if (!g_cache) g_cache = new XmlDocumentCache;
  return g_cache;
}

void XmlDocumentCache::destroy() {
  if (!g_cache) return;
  g_cache->freeAll();
  delete g_cache;
  g_cache = nullptr;
}

pugi::xml_node XmlDocumentCache::getDocument(std::string_view path, bool temporary) {
  if (temporary) temporary_.emplace_back(path);
  if (auto cached = documents_.find(path); cached != documents_.end()) return *cached->second;

  std::string key(path);
  auto document = std::make_unique<pugi::xml_document>();
  if (!loadXmlFile(*document, key.c_str(), kXmlParseDefault, pugi::encoding_utf8)) {
    empty_.reset();
    return empty_;
  }
  pugi::xml_node node = *document;
  documents_.emplace(std::move(key), std::move(document));
  return node;
}

void XmlDocumentCache::remove(std::string_view path) {
  if (auto cached = documents_.find(path); cached != documents_.end()) documents_.erase(cached);
}

void XmlDocumentCache::clear() {
  for (const std::string& path : temporary_) remove(path);
  temporary_.clear();
}

void XmlDocumentCache::freeAll() { documents_.clear(); }
