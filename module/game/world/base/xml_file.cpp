#include "module/game/world/base/xml_file.h"

#include "module/engine/api/api_stubs.h"

bool loadXmlFile(pugi::xml_document& document, const char* path, unsigned options, pugi::xml_encoding encoding) {
  document.reset();
  const qvoFile file = qkapi::qvoFileOpen(path, "rb");
  if (!file) return false;
  const int32_t size = qkapi::qvoFileGetSize(file);
  // pugixml takes the buffer over (also when parsing fails) and frees it
  // with its own deallocation function.
  void* buffer = size > 0 ? pugi::get_memory_allocation_function()(size_t(size)) : nullptr;
  const bool read = buffer && qkapi::qvoFileRead(buffer, 1, size, file) == size;
  qkapi::qvoFileClose(file);
  if (!read) {
    if (buffer) pugi::get_memory_deallocation_function()(buffer);
    return false;
  }
  if (document.load_buffer_inplace_own(buffer, size_t(size), options, encoding)) return true;
  document.reset();
  return false;
}
