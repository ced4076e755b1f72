// FFmpeg's libraries are not part of the host's start: a process that links
// the host finds them loaded only once they are asked for, ahead of the
// first media or by it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "host/devices/media/ffmpeg_library.h"
#include "host/devices/media/media.h"

namespace {

bool loaded(const char* library, int major) {
  const std::string file = std::string("lib") + library + ".so." + std::to_string(major);
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST(FfmpegLibrary, IsLoadedWhenAskedForNotWithTheHost) {
  EXPECT_FALSE(loaded("avcodec", LIBAVCODEC_VERSION_MAJOR));
  EXPECT_FALSE(loaded("avformat", LIBAVFORMAT_VERSION_MAJOR));
  qvoMediaLoadLibrariesAhead();
  qvoMediaLoadLibrariesAhead();  // one thread, once
  qvoFfmpegEndLoadAhead();
  EXPECT_TRUE(loaded("avformat", LIBAVFORMAT_VERSION_MAJOR)) << "loaded on the thread";
  const qvoFfmpeg* ffmpeg = qvoFfmpegLibrary();
  ASSERT_NE(ffmpeg, nullptr);
  EXPECT_EQ(qvoFfmpegLibrary(), ffmpeg);
  EXPECT_TRUE(loaded("avcodec", LIBAVCODEC_VERSION_MAJOR));
  EXPECT_TRUE(loaded("swscale", LIBSWSCALE_VERSION_MAJOR));
  const AVRational milliseconds{1, 1000}, seconds{1, 1};
  EXPECT_EQ(ffmpeg->av_rescale_q(2500, milliseconds, seconds), 3) << "a function of the loaded library answers";
}

}  // namespace
