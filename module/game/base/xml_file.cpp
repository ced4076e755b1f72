/*
 * Reads a whole file through the host's file calls into a buffer from pugixml's allocator, lets
 * pugixml parse it in place, then walks the tree against the nesting limit. Each failure resets
 * the document and is sorted as Unread (open or read failed) or Refused (empty, unparsable, too
 * deep), and loadXmlFile keeps only whether the result was Loaded.
 */
#include "module/game/base/xml_file.h"

#include "module/engine/api/api_stubs.h"
#include "module/framework/base/cc_log.h"

namespace {

// Whether no element lies deeper than `limit` elements; walked without
// recursion, whatever the depth.
bool nestedWithin(const pugi::xml_document& document, int limit) {
  // The document's top children count as depth 1, so with a limit of 256, 256 nested elements
  // pass; a text inside the innermost sits at 257 and passes too, since only elements are checked.
  int depth = 1;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (depth > limit && node.type() == pugi::node_element) return false;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    while (!node.next_sibling()) {
      node = node.parent();
      // Climbing back to the document node brings depth to zero, which means the whole tree has
      // been walked.
      if (--depth == 0) return true;
    }
    node = node.next_sibling();
  }
  return true;
}

}  // namespace

XmlLoad loadXmlFileWithReason(pugi::xml_document& document, const char* path, unsigned options,
                              pugi::xml_encoding encoding) {
  // Reset first, so every early return below leaves the document empty.
  document.reset();
  const qvoFile file = qkapi::qvoFileOpen(path, "rb");
  if (!file) return XmlLoad::Unread;
  const int32_t size = qkapi::qvoFileGetSize(file);
  // An empty file is Refused, not Unread. A negative size allocates no buffer and ends as Unread.
  if (size == 0) {
    qkapi::qvoFileClose(file);
    return XmlLoad::Refused;
  }
  // pugixml takes the buffer over (also when parsing fails) and frees it
  // with its own deallocation function.
  void* buffer = size > 0 ? pugi::get_memory_allocation_function()(size_t(size)) : nullptr;
  const bool read = buffer && qkapi::qvoFileRead(buffer, 1, size, file) == size;
  qkapi::qvoFileClose(file);
  if (!read) {
    // The buffer never reached pugixml, so it is freed here.
    if (buffer) pugi::get_memory_deallocation_function()(buffer);
    return XmlLoad::Unread;
  }
  if (!document.load_buffer_inplace_own(buffer, size_t(size), options, encoding)) {
    document.reset();
    return XmlLoad::Refused;
  }
  if (!nestedWithin(document, kMaxXmlNesting)) {
    scene2d::ccLog("%s: elements nested deeper than %d levels", path, kMaxXmlNesting);
    document.reset();
    return XmlLoad::Refused;
  }
  return XmlLoad::Loaded;
}

bool loadXmlFile(pugi::xml_document& document, const char* path, unsigned options, pugi::xml_encoding encoding) {
  return loadXmlFileWithReason(document, path, options, encoding) == XmlLoad::Loaded;
}
