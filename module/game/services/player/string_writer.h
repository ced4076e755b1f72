// Player files are serialised on the engine thread and handed to the
// player file writer as bytes: pugixml saves a document through this.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

// Collects the bytes of a saved document.
struct StringWriter : pugi::xml_writer {
  std::string bytes;
  void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
};
