// The one cache through which the game parses its XML files: each path is
// parsed once and kept, and callers get a handle onto the cached document.
// The key is the path exactly as given ("./a.xml" and "a.xml" are two
// entries). Documents asked for as temporary (the running track's files)
// are dropped together by clear(); the others (texts, records) stay.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

class XmlDocumentCache {
 public:
  // The cache, made on first use.
  static XmlDocumentCache* instance();
  // freeAll, then the cache itself; the next instance() makes a new one.
  static void destroy();

  // The document node of the path's document, parsed on the first request.
  // A file that is missing, cut short or refused (empty, malformed, nested
  // too deep) gives the node of an empty document that lives as long as the
  // cache. A file not read whole is tried again at the next request; a
  // refused one is remembered with its size and write time, and read again
  // only once either has changed (texts are looked up many times a frame,
  // and a refused file of a megabyte would be parsed at each). A temporary
  // request lists the path for clear(), whether the document was cached
  // before or not.
  pugi::xml_node getDocument(std::string_view path, bool temporary = false);
  // Drops the path's document, or forgets that it was refused.
  void remove(std::string_view path);
  // Drops the document of every path listed as temporary, then the list.
  void clear();
  // Drops every document and every refusal; the temporary list stays.
  void freeAll();

 private:
  friend struct XmlDocumentCacheTestAccess;
  XmlDocumentCache() = default;

  // What a file looked like when it was refused.
  struct FileStamp {
    int64_t size = -1;
    int64_t writeTime = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp stampOf(const char* path);
  // The empty document, emptied again.
  pugi::xml_node emptyDocument();

  std::map<std::string, std::unique_ptr<pugi::xml_document>, std::less<>> documents_;
  std::map<std::string, FileStamp, std::less<>> refused_;
  std::vector<std::string> temporary_;
  // Handed out for every failed load; emptied again before each hand-out.
  pugi::xml_document empty_;
};
