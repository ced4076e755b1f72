// The start reads and decodes each picture once, and the decoding threads
// change nothing of the preloader's schedule: the same uploads land in the
// same frames with them as without them, while the pictures whose frame is
// known ahead (the logo and the loading picture from the game's start, the
// menu's during the splash, the list's during the loading) are decoded on
// those threads, not the one that draws.
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/preloader.h"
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

size_t hashOf(const void* bytes, size_t length) {
  return std::hash<std::string_view>()(std::string_view(static_cast<const char*>(bytes), length));
}

// Every PNG decode opens its bytes as a memory file: the bytes' hash and
// the thread that decoded them. A decode off the engine thread of the held
// bytes waits at its start until they are let go.
std::mutex g_decodesLock;
std::condition_variable g_decodesChanged;
std::multimap<size_t, std::thread::id> g_decodes;
std::thread::id g_engineThread;
std::optional<size_t> g_heldHash;

qvoFile recordDecode(void* buffer, int32_t length) {
  {
    const size_t hash = hashOf(buffer, size_t(length));
    std::unique_lock<std::mutex> lock(g_decodesLock);
    g_decodes.emplace(hash, std::this_thread::get_id());
    g_decodesChanged.wait(lock, [hash] { return g_heldHash != hash || std::this_thread::get_id() == g_engineThread; });
  }
  using Open = qvoFile (*)(void*, int32_t);
  return reinterpret_cast<Open>(qkfake::FakeHost::function("qvoFileOpenFromMemory"))(buffer, length);
}

using Upload = std::pair<int, int>;  // width, height
using FrameUploads = std::vector<std::vector<Upload>>;

// The first frame that uploads the picture, or -1.
int firstFrameUploading(const FrameUploads& frames, Upload picture) {
  for (size_t frame = 0; frame < frames.size(); ++frame)
    if (std::count(frames[frame].begin(), frames[frame].end(), picture)) return int(frame);
  return -1;
}

// How often the frames upload the picture.
size_t uploadCount(const FrameUploads& frames, Upload picture) {
  size_t count = 0;
  for (const std::vector<Upload>& frame : frames) count += size_t(std::count(frame.begin(), frame.end(), picture));
  return count;
}

class PreloaderDecodeTest : public ScreenTest {
 protected:
  void TearDown() override {
    letGo();
    ScreenTest::TearDown();
    std::lock_guard<std::mutex> guard(g_decodesLock);
    g_decodes.clear();
  }

  // The thread's decode of the picture waits until letGo().
  void hold(const std::string& name) {
    const std::string& bytes = host().files.at(name).bytes;
    std::lock_guard<std::mutex> guard(g_decodesLock);
    g_heldHash = hashOf(bytes.data(), bytes.size());
  }
  bool holding() {
    std::lock_guard<std::mutex> guard(g_decodesLock);
    return g_heldHash.has_value();
  }
  void letGo() {
    std::lock_guard<std::mutex> guard(g_decodesLock);
    g_heldHash.reset();
    g_decodesChanged.notify_all();
  }

  // The kit, each picture that the preloader's list and the menu load of a
  // size of its own, so that its upload and its bytes tell it apart.
  void distinctPictures() {
    int side = 5;
    for (const std::string& name : screenkit::kitPreloadList()) pictures_[name] = {side++, 3};
    pictures_["track_preloader_bg_1024.png"] = {side++, 3};
    for (const char* name : {"Graphics/GUI/MainMenu_Back.png", "Graphics/GUI/MainMenu_Upper.png",
                             "Graphics/GUI/MainMenu_Bottom.png"})
      pictures_[name] = {side++, 4};
    // The sheets' frames are 16 pixels square down the first column: wider
    // sheets keep every frame.
    pictures_["main_menu_content_2048.png"] = {side++, 64};
    pictures_["common_content1_2048.png"] = {side++, 16};
    pictures_["pause_content_2048.png"] = {side++, 16};
    for (const auto& [name, size] : pictures_)
      host().files[name].bytes = screenkit::flatPng(size.first, size.second, {20, 40, 60});
  }

  // From the preloader's first frame to a few frames of the main menu: the
  // uploads of each frame, in order. With the decoding thread the start
  // hands the first pictures over for a view of the window's size, or of
  // `startGuess` when given, as the game does before the GL starts.
  // `afterFrame` sees each frame's uploads.
  std::vector<std::vector<Upload>> bootToMenu(bool decodingThread, int32_t width = 1024, int32_t height = 768,
                                              std::optional<CCSize> startGuess = {},
                                              const std::function<void(const std::vector<Upload>&)>& afterFrame = {}) {
    if (decodingThread) {
      host().registerThreadExtension();
      QkExtResetAll();
    }
    host().replaced["qvoFileOpenFromMemory"] = reinterpret_cast<void*>(recordDecode);
    host().bind();
    engineThread_ = g_engineThread = std::this_thread::get_id();
    window(width, height);
    if (decodingThread) Preloader::decodeFirstPicturesAhead(startGuess.value_or(CCSize(float(width), float(height))));
    std::vector<std::vector<Upload>> uploads;
    auto recordedFrame = [&](bool first) {
      // The decoding thread has a frame's time: what it was handed is done,
      // unless it is held.
      if (decodingThread && !holding()) {
        EXPECT_TRUE(qkfake::fakeThreadsWaitUntilIdle());
      }
      const size_t before = gl().calls.size();
      first ? run(Preloader::createScene()) : frame();
      uploads.emplace_back();
      for (size_t i = before; i < gl().calls.size(); ++i)
        if (std::strcmp(gl().calls[i].name, "glTexImage2D") == 0)
          uploads.back().emplace_back(int(gl().calls[i].args[3]), int(gl().calls[i].args[4]));
      if (afterFrame) afterFrame(uploads.back());
    };
    recordedFrame(true);
    while (uploads.size() < 600 && !screen<MainScene>()) recordedFrame(false);
    EXPECT_NE(screen<MainScene>(), nullptr) << "no main menu after " << uploads.size() << " frames";
    for (int i = 0; i < 5; ++i) recordedFrame(false);
    return uploads;
  }

  // The threads that decoded the picture's bytes.
  std::vector<std::thread::id> decodersOf(const std::string& name) {
    const std::string& bytes = host().files.at(name).bytes;
    std::lock_guard<std::mutex> guard(g_decodesLock);
    std::vector<std::thread::id> threads;
    const auto [from, to] = g_decodes.equal_range(hashOf(bytes.data(), bytes.size()));
    for (auto it = from; it != to; ++it) threads.push_back(it->second);
    return threads;
  }

  std::map<std::string, Upload> pictures_;
  std::thread::id engineThread_;
};

TEST_F(PreloaderDecodeTest, TheDecodingThreadLeavesEveryUploadInItsFrame) {
  distinctPictures();
  const std::vector<std::vector<Upload>> alone = bootToMenu(false);
  const std::map<std::string, Upload> pictures = pictures_;
  TearDown();
  SetUp();
  distinctPictures();
  const std::vector<std::vector<Upload>> ahead = bootToMenu(true);
  EXPECT_GT(host().threadsCreated, 0) << "pictures were decoded ahead";
  EXPECT_EQ(ahead, alone);

  // What the schedule gives: the menu's pictures one a frame in the
  // splash, in the menu's order; then the list's one a frame in its order;
  // the frame that builds the menu uploads none of them.
  auto frameOf = [&](const std::string& name) { return firstFrameUploading(alone, pictures.at(name)); };
  auto expectOneAFrameInOrder = [&](const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      ASSERT_GE(frameOf(names[i]), 0);
      EXPECT_EQ(alone[size_t(frameOf(names[i]))].size(), 1u);
      if (i > 0) {
        EXPECT_EQ(frameOf(names[i]), frameOf(names[i - 1]) + 1);
      }
    }
  };
  std::vector<std::string> list = screenkit::kitPreloadList();
  list.push_back("track_preloader_bg_1024.png");
  expectOneAFrameInOrder(list);
  const std::vector<std::string> menu = MainScene::pictures();
  ASSERT_EQ(menu.size(), 6u);
  expectOneAFrameInOrder(menu);
  EXPECT_LT(frameOf(menu.back()), frameOf(list.front()));
  for (const std::string& name : menu)
    EXPECT_EQ(uploadCount(alone, pictures.at(name)), 1u) << name << ": the menu found it in the cache";
}

// A decoding thread too slow for the splash: the splash never waits for
// it, and what it could not upload, the menu uploads itself, each picture
// once and decoded once.
TEST_F(PreloaderDecodeTest, WhatTheSplashCouldNotUploadTheMenuUploads) {
  distinctPictures();
  const std::vector<std::string> menu = MainScene::pictures();
  const Upload firstOfList = pictures_.at(screenkit::kitPreloadList().front());
  hold(menu.front());
  const std::vector<std::vector<Upload>> uploads = bootToMenu(true, 1024, 768, {}, [&](const std::vector<Upload>& frame) {
    if (std::count(frame.begin(), frame.end(), firstOfList)) letGo();
  });
  ASSERT_FALSE(holding()) << "the list's loading began";
  const auto frameOf = [&](const std::string& name) { return firstFrameUploading(uploads, pictures_.at(name)); };
  const int menuBuilt = frameOf(menu.front());
  EXPECT_GT(menuBuilt, frameOf(screenkit::kitPreloadList().front()));
  for (const std::string& name : menu) {
    SCOPED_TRACE(name);
    EXPECT_EQ(frameOf(name), menuBuilt) << "waits behind the first, in the menu's own frame";
    EXPECT_EQ(uploadCount(uploads, pictures_.at(name)), 1u);
    EXPECT_EQ(decodersOf(name).size(), 1u);
  }
}

TEST_F(PreloaderDecodeTest, EachPictureOfTheListAndTheMenuIsDecodedOnceOffTheThreadThatDraws) {
  distinctPictures();
  bootToMenu(true);
  std::vector<std::string> names = {"./Graphics/Preloader/loadingGame.png"};
  for (const auto& [name, size] : pictures_) names.push_back(name);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<std::thread::id> decoders = decodersOf(name);
    ASSERT_EQ(decoders.size(), 1u);
    EXPECT_NE(decoders[0], engineThread_);
  }
}

TEST_F(PreloaderDecodeTest, NoPictureIsReadTwiceOnTheWayToTheMainMenu) {
  // The last: the start guessed another size, so the loading picture it
  // read is not the preloader's.
  const struct {
    int32_t width, height;
    bool decodingThread;
    std::optional<CCSize> startGuess;
  } cases[] = {{1024, 768, false, {}},
               {1280, 1024, false, {}},
               {1024, 768, true, {}},
               {1280, 1024, true, {}},
               {1024, 768, true, CCSize(1280, 1024)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.decodingThread ? ", decoded ahead" : ", decoded in place") +
                 (c.startGuess ? ", the start guessed another size" : ""));
    bootToMenu(c.decodingThread, c.width, c.height, c.startGuess);
    std::map<std::string, int> reads;
    for (const auto& [path, mode] : host().openRequests)
      if (isPicture(fileOf(path))) ++reads[fileOf(path)];
    EXPECT_GT(reads.size(), 5u) << "the preloader and the menu read pictures";
    for (const auto& [file, count] : reads) EXPECT_EQ(count, 1) << file;
    TearDown();
    SetUp();
  }
}

// A start that handed the first pictures over and then shows no preloader
// (the game ends first) ends their thread when it drops them.
TEST_F(PreloaderDecodeTest, FirstPicturesNoPreloaderTookGoWithTheirThread) {
  host().registerThreadExtension();
  QkExtResetAll();
  host().bind();
  window(1024, 768);
  Preloader::decodeFirstPicturesAhead(CCSize(1024, 768));
  EXPECT_GE(host().threadsCreated, 1);
  Preloader::dropFirstPicturesAhead();
  EXPECT_EQ(host().threadsJoined + host().threadsDetached, host().threadsCreated);
}

}  // namespace
