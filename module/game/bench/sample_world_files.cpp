/*
 * Fills a fake host's file table with the benchmark sample world and tears that world down again.
 * putSampleWorld copies each staged bundle's files under paths relative to the bundle, then the
 * generated moves and body and two images; a later write to the same name replaces an earlier one.
 * endSampleWorld deletes the view and director singletons, purges the shared services, shuts down
 * the run-time layer and stops the fake GL last.
 */
#include "module/game/bench/sample_world_files.h"

#include <fstream>
#include <iterator>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/platform/cc_egl_view.h"
#include "tools/bodysample/moves_sample.h"
#include "tools/bodysample/sample_body.h"

namespace fs = std::filesystem;

std::string readHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, because the stream fails and both
  // iterators compare equal.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putSampleWorld(qkfake::FakeHost& host) {
  for (const auto& bundle : fs::directory_iterator(QVO_SAMPLE_STAGE)) {
    const bool loose = bundle.path().filename() == "loose";
    for (const auto& item : fs::recursive_directory_iterator(bundle.path())) {
      if (!item.is_regular_file()) continue;
      const std::string bytes = readHostFile(item.path());
      // Names use forward slashes and are relative to the bundle, so the same file in two bundles
      // keeps the copy from the bundle iterated last.
      const std::string name = fs::relative(item.path(), bundle.path()).generic_string();
      host.files[name].bytes = bytes;
      // Files from the loose bundle can also be opened with a leading "./".
      if (loose) host.files["./" + name].bytes = bytes;
    }
  }
  for (const bodysample::SampleFile& file : bodysample::movesSampleFiles())
    host.files[file.name].bytes.assign(file.bytes.begin(), file.bytes.end());
  host.files["0.xml"].bytes = bodysample::sampleBodyXml();
  for (const char* image : {"circle.png", "rect.png"})
    host.files[image].bytes = readHostFile(fs::path(QVO_DATA_DIR) / image);
}

void endSampleWorld(qkfake::FakeGL& gl) {
  // Deleting a null pointer does nothing, so this also passes when no view or director exists.
  delete scene2d::CCEGLView::sharedIfAny();
  delete scene2d::CCDirector::sharedIfAny();
  scene2d::CCNotificationCenter::purgeShared();
  scene2d::CCFileUtils::purgeShared();
  scene2d::CCAutoreleaseStack::purge();
  QkCrtShutdown(0);
  gl.stop();
}
