// Fonts for the text tests: files of the system's DejaVu package (the one
// the build copies into the sample data) put into the fake host under the
// names a test chooses. After each test the renderer closes its face,
// whose file bytes come from the host's heap.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "module/engine/test/fake_host.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/text/text_bitmap_renderer.h"

// The name the text tests give DejaVu Sans Mono in the fake host's files.
inline constexpr char kMono[] = "fonts/DejaVuSansMono.ttf";

// The bytes of a font of the system's DejaVu folder.
inline std::string systemFont(const std::string& file) {
  std::ifstream in(std::string(QVO_DEJAVU_DIR) + "/" + file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void addFont(const std::string& name, const std::string& systemFile) {
  const std::string bytes = systemFont(systemFile);
  ASSERT_FALSE(bytes.empty()) << systemFile;
  qkfake::FakeHost::get().files[name].bytes = bytes;
}

// How often the host was asked to open the path.
inline int opensOf(const std::string& path) {
  int n = 0;
  for (const auto& [opened, mode] : qkfake::FakeHost::get().openRequests) n += opened == path;
  return n;
}

// What the text tests let go of after each test.
inline void releaseTextState() {
  scene2d::TextBitmapRenderer::destroyShared();
  scene2d::CCFileUtils::purgeShared();
}
