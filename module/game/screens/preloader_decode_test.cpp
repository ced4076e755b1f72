// The start reads each picture once: from the preloader's first frame to
// the main menu shown alone, no picture file is opened twice, under
// whatever name it was asked for.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "module/game/screens/main_scene.h"
#include "module/game/screens/preloader.h"
#include "module/game/screens/test/screen_harness.h"

namespace {

using namespace scene2d;

// The file a path names: no "./" in front, lower case.
std::string fileOf(std::string path) {
  if (path.rfind("./", 0) == 0) path.erase(0, 2);
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return path;
}

bool isPicture(const std::string& file) {
  for (const char* ending : {".png", ".jpg", ".jpeg", ".tif", ".tiff", ".pvr", ".ccz"})
    if (file.size() > std::strlen(ending) && file.compare(file.size() - std::strlen(ending), std::string::npos, ending) == 0)
      return true;
  return false;
}

class PreloaderDecodeTest : public ScreenTest {};

TEST_F(PreloaderDecodeTest, NoPictureIsReadTwiceOnTheWayToTheMainMenu) {
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 1024}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    window(width, height);
    run(Preloader::createScene());
    int frameCount = 0;
    for (; frameCount < 600 && !screen<MainScene>(); ++frameCount) frame();
    ASSERT_NE(screen<MainScene>(), nullptr) << "no main menu after " << frameCount << " frames";
    frames(5);
    std::map<std::string, int> reads;
    for (const auto& [path, mode] : host().openRequests)
      if (isPicture(fileOf(path))) ++reads[fileOf(path)];
    EXPECT_GT(reads.size(), 5u) << "the preloader and the menu read pictures";
    for (const auto& [file, count] : reads) EXPECT_EQ(count, 1) << file;
    TearDown();
    SetUp();
  }
}

}  // namespace
