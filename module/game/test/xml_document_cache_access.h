// What tests read of XmlDocumentCache beyond its public face.
#pragma once

#include "module/game/base/xml_document_cache.h"

struct XmlDocumentCacheTestAccess {
  // What is cached, for tests and traces.
  static size_t documentCount(const XmlDocumentCache& self) { return self.documents_.size(); }
  static const std::vector<std::string>& temporaryPaths(const XmlDocumentCache& self) { return self.temporary_; }
};
