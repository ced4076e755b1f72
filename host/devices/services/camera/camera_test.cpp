// The camera extensions against a fake camera library: starting and
// stopping the preview, the frames the device tick delivers, and still
// captures written as JPEG files. The fake's scene is a picture whose top
// half is red and bottom half blue; the fake keeps it bottom-up with blue
// first, as camera libraries do, so that only the right swap and flip show
// it upright in the right colours.
#include "host/devices/services/camera/camera.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/drives/drives.h"
#include "host/core/system/subsystems.h"
#include "host/devices/services/camera/camera_source.h"
#include "host/devices/services/camera/test/camera_access.h"
#include "host/test_support/temp_data_folder.h"

namespace {

using callbacks_test::hostCall;
namespace fs = std::filesystem;

// A colour in red, green, blue order, the order the decoded JPEG and 24-bit frames are checked in.
struct Rgb {
  uint8_t r, g, b;
};
// The scene's top half is kTop and its bottom half kBottom; they differ in every channel, so a
// picture swapped or flipped wrongly fails the checks.
constexpr Rgb kTop = {250, 10, 20};
constexpr Rgb kBottom = {15, 30, 240};

// What the fake library is and does; the test sets it before the library
// is made.
struct FakeSetup {
  int32_t devices = 1;
  int32_t width = 16, height = 16;
  bool setupWorks = true;
  // Negative turns these off; while either is set, IsFrameNew reports a new frame on every call.
  int32_t framesBeforePress = -1;  // capture: press the button after this many frames
  int32_t framesBeforeQuit = -1;   // capture: request a quit after this many frames
  // Seen by the test.
  int32_t made = 0, deleted = 0;
  // The size last asked for through the three-argument SetupDevice.
  int32_t askedWidth = 0, askedHeight = 0;
  // Counted by GetPixels; the press and quit thresholds compare against it.
  int32_t framesTaken = 0;
  bool deviceOpen = false;
  // For the preview tests: each poll with frames pending takes one and reports a new frame.
  int32_t pendingFrames = 0;
};
FakeSetup g_fake;

class FakeCamera final : public qvoCameraSource {
 public:
  FakeCamera() { ++g_fake.made; }
  ~FakeCamera() override { ++g_fake.deleted; }
  int32_t DeviceCount() override { return g_fake.devices; }
  const char* DeviceName(int32_t) override { return "Fake Camera"; }
  void SetVerbose(bool) override {}
  bool SetupDevice(int32_t, int32_t width, int32_t height) override {
    g_fake.askedWidth = width;
    g_fake.askedHeight = height;
    return open();
  }
  bool SetupDevice(int32_t) override { return open(); }
  // The press is checked first, then the quit, each once framesTaken reaches its threshold. With
  // framesBeforePress 3, the fourth call sees framesTaken 3 and presses.
  bool IsFrameNew(int32_t) override {
    if (g_fake.framesBeforePress >= 0 && g_fake.framesTaken >= g_fake.framesBeforePress)
      qvoCameraCaptureOnCommand(nullptr, QVO_WM_COMMAND, QVO_CAMERA_CAPTURE_BUTTON_ID, 0);
    if (g_fake.framesBeforeQuit >= 0 && g_fake.framesTaken >= g_fake.framesBeforeQuit) qvoDeviceRequestQuit();
    if (g_fake.framesBeforePress >= 0 || g_fake.framesBeforeQuit >= 0) return true;
    if (g_fake.pendingFrames == 0) return false;
    --g_fake.pendingFrames;
    return true;
  }
  bool IsDeviceSetup(int32_t) override { return g_fake.deviceOpen; }
  // Fills width x height x 3 bytes. Without the flip, stored row 0 holds the scene's last row;
  // with it, row 0 holds the top. Without the swap, byte 0 is blue.
  bool GetPixels(int32_t, uint8_t* buffer, bool swapRedBlue, bool flipVertically) override {
    ++g_fake.framesTaken;
    const int32_t w = g_fake.width, h = g_fake.height;
    for (int32_t row = 0; row < h; ++row) {
      // Stored bottom-up: stored row 0 is the scene's last row.
      const int32_t sceneRow = flipVertically ? row : h - 1 - row;
      // With h 16, scene rows 0 to 7 are kTop and rows 8 to 15 kBottom.
      const Rgb colour = sceneRow < h / 2 ? kTop : kBottom;
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = buffer + (size_t(row) * w + x) * 3;
        p[0] = swapRedBlue ? colour.r : colour.b;
        p[1] = colour.g;
        p[2] = swapRedBlue ? colour.b : colour.r;
      }
    }
    return true;
  }
  int32_t Width(int32_t) override { return g_fake.width; }
  int32_t Height(int32_t) override { return g_fake.height; }
  int32_t Size(int32_t) override { return g_fake.width * g_fake.height * 3; }
  void StopDevice(int32_t) override { g_fake.deviceOpen = false; }

 private:
  bool open() {
    // A failed setup leaves the device shut, so IsDeviceSetup then answers false.
    g_fake.deviceOpen = g_fake.setupWorks;
    return g_fake.setupWorks;
  }
};

// The factory the tests install; each call makes a new FakeCamera, counted in g_fake.made.
qvoCameraSource* makeFake() { return new FakeCamera; }
// A factory for a host without a camera library: it never makes an instance.
qvoCameraSource* noLibrary() { return nullptr; }

// What the game's callbacks received.
struct Delivered {
  int32_t statusEvents = 0;
  std::vector<qvoCameraFrame> frames;
  std::vector<std::vector<uint8_t>> pixels;
};
Delivered g_delivered;

// Status events carry no data, which is checked before the event is counted.
int32_t onStatus(void* data, void*) {
  EXPECT_EQ(data, nullptr);
  ++g_delivered.statusEvents;
  return 0;
}

// Keeps a copy of the header and of pitch x height bytes of pixels, so the checks can run after
// the callback returns.
int32_t onFrame(void* data, void*) {
  const auto* frame = static_cast<const qvoCameraFrame*>(data);
  g_delivered.frames.push_back(*frame);
  const auto* bytes = static_cast<const uint8_t*>(frame->data);
  g_delivered.pixels.emplace_back(bytes, bytes + size_t(frame->pitch) * size_t(frame->height));
  return 0;
}

struct CameraError {
  int32_t code;
  std::string detail;
};

// Returns what follows the first " - " in an error string, or empty when there is none. "X -
// QVO_CAMERA_ERR_NOT_FOUND" gives "QVO_CAMERA_ERR_NOT_FOUND".
std::string detailOf(const char* text) {
  const std::string s = text ? text : "";
  const size_t dash = s.find(" - ");
  return dash == std::string::npos ? "" : s.substr(dash + 3);
}

// The capture's screen: counts instead of windows and drawing.
struct ScreenSeen {
  int32_t buttonsMade = 0, buttonsGone = 0, presents = 0;
};
ScreenSeen g_screen;
void fakeCreateButton() { ++g_screen.buttonsMade; }
void fakeDestroyButton() { ++g_screen.buttonsGone; }
void fakePresent(const uint8_t*, int32_t, int32_t) { ++g_screen.presents; }
// Put in place of the host screen, so captures run without a window or a surface.
constexpr qvoCameraCaptureScreen kFakeScreen = {fakeCreateButton, fakeDestroyButton, fakePresent};

class CameraTest : public callbacks_test::HostTest {
 protected:
  // Each test starts from a fresh fake, fresh deliveries and screen counts, the fake library and
  // screen, and a capture counter at 0. File names therefore start at output_capture0.jpg.
  void SetUp() override {
    HostTest::SetUp();
    g_fake = FakeSetup{};
    g_delivered = Delivered{};
    g_screen = ScreenSeen{};
    qvoCameraTestAccess::SetSourceFactory(makeFake);
    qvoCameraTestAccess::SetCaptureScreen(&kFakeScreen);
    qvoCameraTestAccess::ResetCaptureCounter();
  }
  // After the host is torn down, every acquired use must be back; the factory and screen are then
  // set to null.
  void TearDown() override {
    HostTest::TearDown();
    EXPECT_EQ(qvoCameraTestAccess::VideoInputUses(), 0) << "every use of the library is given back";
    qvoCameraTestAccess::SetSourceFactory(nullptr);
    qvoCameraTestAccess::SetCaptureScreen(nullptr);
  }

  // Loads the camera extension and registers both callbacks; any failure stops the test.
  void useCamera() {
    ASSERT_EQ(hostCall([] { return qvoExtGet(QVO_CAMERA_EXT_NAME, nullptr, 0); }), 0);
    ASSERT_EQ(hostCall([] { return qvoCameraRegisterCallback(QVO_CAMERA_CALLBACK_STATUS, onStatus, nullptr); }), 0);
    ASSERT_EQ(hostCall([] { return qvoCameraRegisterCallback(QVO_CAMERA_CALLBACK_FRAME, onFrame, nullptr); }), 0);
  }

  // The device tick's poll, then the queued events, as a yield runs them.
  void tick() {
    hostCall([] {
      qvoCameraPollFrame();
      qvoCallbacksProcessQueue();
      return 0;
    });
  }

  // Reads the extension's error code and the detail after " - " in its error string, inside the
  // host.
  CameraError cameraError() {
    return hostCall([] {
      const std::string detail = detailOf(qvoHostExtGetErrorString<QVO_CAMERA_EXT_ID>());
      return CameraError{qvoHostExtGetError<QVO_CAMERA_EXT_ID>(), detail};
    });
  }
  CameraError captureError() {
    return hostCall([] {
      const std::string detail = detailOf(qvoHostExtGetErrorString<QVO_CAMERA_CAPTURE_EXT_ID>());
      return CameraError{qvoHostExtGetError<QVO_CAMERA_CAPTURE_EXT_ID>(), detail};
    });
  }
};

// A factory that makes nothing has both extensions refused when loaded, again on a second try,
// each with its device error.
TEST_F(CameraTest, WithoutACameraLibraryNeitherExtensionIsAvailable) {
  qvoCameraTestAccess::SetSourceFactory(noLibrary);
  for (const char* name : {QVO_CAMERA_EXT_NAME, QVO_CAMERA_CAPTURE_EXT_NAME}) {
    EXPECT_EQ(hostCall([&] { return qvoExtGet(name, nullptr, 0); }), 1) << name;
    EXPECT_EQ(hostCall([&] { return qvoExtGet(name, nullptr, 0); }), 1) << name << " refused for good";
  }
  EXPECT_EQ(cameraError().code, QVO_CAMERA_ERR_DEVICE);
  EXPECT_EQ(captureError().code, QVO_CAMERACAPTURE_ERR_DEVICE);
}

// With a null factory the test expects the host's own library: no devices, a start that fails with
// NOT_FOUND, and a capture that fails before the name is touched.
TEST_F(CameraTest, TheHostsOwnLibraryHasNoDeviceAndStartFindsNone) {
  qvoCameraTestAccess::SetSourceFactory(nullptr);
  ASSERT_EQ(hostCall([] { return qvoExtGet(QVO_CAMERA_EXT_NAME, nullptr, 0); }), 0);
  // Property 0 is the device count while stopped.
  EXPECT_EQ(hostCall([] { return qvoCameraGetInt(0); }), 0);
  EXPECT_EQ(hostCall([] { return qvoCameraStart(2, QVO_CAMERA_PIXEL_BEST, 0); }), 1);
  const CameraError error = cameraError();
  EXPECT_EQ(error.code, QVO_CAMERA_ERR_NOT_FOUND);
  EXPECT_EQ(error.detail, "QVO_CAMERA_ERR_NOT_FOUND");
  char name[64] = "untouched";
  ASSERT_EQ(hostCall([] { return qvoExtGet(QVO_CAMERA_CAPTURE_EXT_NAME, nullptr, 0); }), 0);
  EXPECT_EQ(hostCall([&] { return qvoCameraCaptureToFile(name, sizeof name, 1); }), 1);
  EXPECT_EQ(captureError().code, QVO_CAMERACAPTURE_ERR_NOT_FOUND);
  EXPECT_STREQ(name, "untouched");
}

TEST_F(CameraTest, PropertiesAndPixelTypes) {
  useCamera();
  g_fake.devices = 3;
  EXPECT_EQ(hostCall([] { return qvoCameraGetInt(0); }), 3) << "the number of devices while stopped";
  EXPECT_EQ(hostCall([] { return qvoCameraGetInt(1); }), 0);
  EXPECT_EQ(hostCall([] { return qvoCameraGetInt(9); }), 0);
  // Setting property 1 is refused as unsupported.
  EXPECT_EQ(hostCall([] { return qvoCameraSetInt(1, 1); }), 1);
  EXPECT_EQ(cameraError().code, QVO_CAMERA_ERR_UNSUPPORTED);
  const struct Case {
    int32_t type;
    uint8_t supported;
  } cases[] = {{0xABCD, 1}, {0x445, 1}, {0x422, 0}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(qvoCameraIsPixelTypeSupported(c.type), c.supported) << c.type;
  ASSERT_EQ(hostCall([] { return qvoCameraStart(2, 0x1234, 0); }), 0);
  // While running, properties 0, 1 and 2 each read 1.
  for (int32_t property : {0, 1, 2}) EXPECT_EQ(hostCall([&] { return qvoCameraGetInt(property); }), 1) << property;
  EXPECT_EQ(hostCall([] { return qvoCameraStop(); }), 0);
}

TEST_F(CameraTest, StartAndStopKeepTheirStatesAndEachStopQueuesTwoStatusEvents) {
  useCamera();
  // A stop before any start is the wrong state.
  EXPECT_EQ(hostCall([] { return qvoCameraStop(); }), 1);
  EXPECT_EQ(cameraError().code, QVO_CAMERA_ERR_WRONG_STATE);
  ASSERT_EQ(hostCall([] { return qvoCameraStart(2, 0x1234, 0); }), 0);
  // A running camera holds one use of the library.
  EXPECT_EQ(qvoCameraTestAccess::VideoInputUses(), 1);
  EXPECT_EQ(hostCall([] { return qvoCameraStart(2, 0x1234, 0); }), 1);
  const CameraError error = cameraError();
  EXPECT_EQ(error.code, QVO_CAMERA_ERR_WRONG_STATE);
  EXPECT_EQ(error.detail, "QVO_CAMERA_ERR_WRONG_STATE");
  EXPECT_EQ(hostCall([] { return qvoCameraStop(); }), 0);
  EXPECT_FALSE(g_fake.deviceOpen);
  EXPECT_EQ(qvoCameraTestAccess::VideoInputUses(), 0);
  EXPECT_EQ(g_fake.deleted, g_fake.made) << "the last use deletes the library's instance";
  tick();
  // One stop queues two status events, delivered only when tick runs the queue.
  EXPECT_EQ(g_delivered.statusEvents, 2);
}

TEST_F(CameraTest, TheBestTypeDeliversUprightFrames565WithPitchTwiceTheWidth) {
  useCamera();
  g_fake.width = 4;
  g_fake.height = 2;
  ASSERT_EQ(hostCall([] { return qvoCameraStart(2, QVO_CAMERA_PIXEL_BEST, 0); }), 0);
  tick();
  EXPECT_TRUE(g_delivered.frames.empty()) << "no new frame, no event";
  g_fake.pendingFrames = 1;
  tick();
  ASSERT_EQ(g_delivered.frames.size(), 1u);
  const qvoCameraFrame& frame = g_delivered.frames[0];
  EXPECT_EQ(frame.width, 4);
  EXPECT_EQ(frame.height, 2);
  // 4 pixels of 2 bytes each give a pitch of 8.
  EXPECT_EQ(frame.pitch, 8);
  EXPECT_EQ(frame.pixelType, QVO_CAMERA_PIXEL_BEST);
  EXPECT_EQ(frame.reserved[0], 0);
  // Packs 5-6-5 bits: kTop (250, 10, 20) gives 31 << 11 | 2 << 5 | 2 = 63554.
  const auto pack = [](Rgb c) { return uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); };
  const std::vector<uint8_t>& bytes = g_delivered.pixels[0];
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t x = 0; x < 4; ++x) {
      uint16_t value;
      std::memcpy(&value, &bytes[size_t(row) * 8 + size_t(x) * 2], 2);
      // Row 0 must be the scene's top, so the frame arrives upright.
      EXPECT_EQ(value, pack(row == 0 ? kTop : kBottom)) << row << "," << x;
    }
  g_fake.pendingFrames = 1;
  tick();
  ASSERT_EQ(g_delivered.frames.size(), 2u);
  EXPECT_EQ(g_delivered.frames[1].pitch, 8) << "every frame is converted";
  EXPECT_EQ(hostCall([] { return qvoCameraStop(); }), 0);
}

TEST_F(CameraTest, AnyOtherTypeDeliversTheCaptured24BitFrames) {
  useCamera();
  g_fake.width = 3;
  g_fake.height = 2;
  ASSERT_EQ(hostCall([] { return qvoCameraStart(2, 0x1234, 0); }), 0);
  g_fake.pendingFrames = 1;
  tick();
  ASSERT_EQ(g_delivered.frames.size(), 1u);
  // 3 pixels of 3 bytes give a pitch of 9, so bytes 9 to 11 are the first pixel of row 1.
  EXPECT_EQ(g_delivered.frames[0].pitch, 9);
  EXPECT_EQ(g_delivered.frames[0].pixelType, 0x1234);
  const std::vector<uint8_t>& bytes = g_delivered.pixels[0];
  // The first pixel must be kTop red first, so the fake's blue-first, bottom-up rows were swapped
  // and flipped.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3)), (std::vector<uint8_t>{kTop.r, kTop.g, kTop.b}));
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 9, bytes.begin() + 12)),
            (std::vector<uint8_t>{kBottom.r, kBottom.g, kBottom.b}));
  EXPECT_EQ(hostCall([] { return qvoCameraStop(); }), 0);
  g_fake.pendingFrames = 1;
  tick();
  EXPECT_EQ(g_delivered.frames.size(), 1u) << "a stopped camera delivers nothing";
}

TEST_F(CameraTest, TheSizeHintTakesAPartOfTheSurface) {
  useCamera();
  // No drawing surface in this test: the device is asked for parts of 640 x 480.
  const struct Case {
    int32_t hint, width, height;
  } cases[] = {{0, 160, 120}, {1, 320, 240}, {2, 640, 480}, {7, 640, 480}};
  for (const Case& c : cases) {
    ASSERT_EQ(hostCall([&] { return qvoCameraStart(c.hint, 0x1234, 0); }), 0) << c.hint;
    EXPECT_EQ(g_fake.askedWidth, c.width) << c.hint;
    EXPECT_EQ(g_fake.askedHeight, c.height) << c.hint;
    ASSERT_EQ(hostCall([] { return qvoCameraStop(); }), 0);
  }
}

TEST_F(CameraTest, ADeviceThatCannotBeOpenedFailsTheStartWithoutAnError) {
  useCamera();
  g_fake.setupWorks = false;
  EXPECT_EQ(hostCall([] { return qvoCameraStart(2, 0x1234, 0); }), 1);
  // The start returns 1 yet records no error code, and it gives back its use of the library.
  EXPECT_EQ(cameraError().code, QVO_ERR_NONE);
  EXPECT_EQ(qvoCameraTestAccess::VideoInputUses(), 0);
  // Property 1 still reads 0 after the failed start.
  EXPECT_EQ(hostCall([] { return qvoCameraGetInt(1); }), 0);
}

// ---- capture -------------------------------------------------------------------------------------

// A decoded JPEG: width, height and RGB rows.
struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Decodes to RGB rows. A header that does not read leaves width and height 0, which the size
// assertions catch.
Decoded decodeJpeg(const std::vector<uint8_t>& bytes) {
  Decoded out;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), (unsigned long)bytes.size());
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return out;
  }
  // Asks for RGB output whatever the file's colour space.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = int(info.output_width);
  out.height = int(info.output_height);
  out.rgb.resize(size_t(out.width) * out.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + size_t(info.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

// Each channel may be off by up to 6, allowing for JPEG's loss.
bool near(const uint8_t* pixel, Rgb colour) {
  const auto close = [](int a, int b) { return a - b <= 6 && b - a <= 6; };
  return close(pixel[0], colour.r) && close(pixel[1], colour.g) && close(pixel[2], colour.b);
}

class CaptureTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE), 0);
    ASSERT_EQ(qvoFileDriveSetFolder("ram://", folder_.path().c_str()), 0);
    ASSERT_EQ(hostCall([] { return qvoExtGet(QVO_CAMERA_CAPTURE_EXT_NAME, nullptr, 0); }), 0);
  }

  // A missing file gives no bytes, which then fail the decode's size checks.
  std::vector<uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  qvoTempDataFolder folder_{"qvo-camera"};
};

TEST_F(CaptureTest, TwoCapturesWriteUprightJpegFilesNumberedFromZero) {
  // Each capture presses at its fourth poll, so four frames, and four presents, reach the screen
  // per capture.
  g_fake.framesBeforePress = 3;
  for (int n = 0; n < 2; ++n) {
    char name[64] = {};
    // Reset per capture, since the threshold compares with the running count.
    g_fake.framesTaken = 0;
    ASSERT_EQ(hostCall([&] { return qvoCameraCaptureToFile(name, sizeof name, QVO_CAMERA_CAPTURE_FORMAT_JPEG); }), 0);
    const std::string expected = "ram://output_capture" + std::to_string(n) + ".jpg";
    EXPECT_EQ(std::string(name), expected);
    const Decoded picture = decodeJpeg(fileBytes("output_capture" + std::to_string(n) + ".jpg"));
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 16);
    EXPECT_TRUE(near(&picture.rgb[0], kTop)) << int(picture.rgb[0]) << " " << int(picture.rgb[1]) << " "
                                             << int(picture.rgb[2]);
    // The bottom-right pixel, at byte (15 x 16 + 15) x 3 = 765.
    EXPECT_TRUE(near(&picture.rgb[(15 * 16 + 15) * 3], kBottom));
  }
  EXPECT_EQ(g_screen.buttonsMade, 2);
  EXPECT_EQ(g_screen.buttonsGone, 2);
  EXPECT_GE(g_screen.presents, 2) << "the live picture is shown while waiting";
  EXPECT_FALSE(g_fake.deviceOpen);
}

TEST_F(CaptureTest, AQuitRequestDuringACaptureEndsItWithADeviceError) {
  // The quit is requested at the third poll and seen at the top of the loop's next pass.
  g_fake.framesBeforeQuit = 2;
  char name[64] = "untouched";
  EXPECT_EQ(hostCall([&] { return qvoCameraCaptureToFile(name, sizeof name, 1); }), 1);
  const CameraError error = captureError();
  EXPECT_EQ(error.code, QVO_CAMERACAPTURE_ERR_DEVICE);
  EXPECT_EQ(error.detail, "QVO_CAMERACAPTURE_ERR_DEVICE");
  EXPECT_STREQ(name, "untouched");
  EXPECT_FALSE(fs::exists(folder_.path() / "output_capture0.jpg"));
  EXPECT_FALSE(g_fake.deviceOpen);
  // Every button made is taken down, even on a quit.
  EXPECT_EQ(g_screen.buttonsGone, g_screen.buttonsMade);
}

TEST_F(CaptureTest, BadArgumentsAreRefusedBeforeTheCameraRuns) {
  char name[64] = "untouched";
  char shortName[20] = "untouched";  // the name needs 26 bytes
  const struct Case {
    const char* what;
    char* buffer;
    int32_t length;
    int32_t format;
    CameraError error;
  } cases[] = {
      {"no buffer", nullptr, 64, 1, {QVO_CAMERACAPTURE_ERR_PARAM, "QVO_CAMERACAPTURE_ERR_PARAM"}},
      {"zero length", name, 0, 1, {QVO_CAMERACAPTURE_ERR_PARAM, "QVO_CAMERACAPTURE_ERR_PARAM"}},
      {"other format", name, 64, 2, {QVO_ERR_PARAM, "Capture format not supported"}},
      {"name does not fit", shortName, sizeof shortName, 1,
       {QVO_CAMERACAPTURE_ERR_PARAM, "QVO_CAMERACAPTURE_ERR_PARAM"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall([&] { return qvoCameraCaptureToFile(c.buffer, c.length, c.format); }), 1) << c.what;
    const CameraError error = captureError();
    EXPECT_EQ(error.code, c.error.code) << c.what;
    EXPECT_EQ(error.detail, c.error.detail) << c.what;
  }
  // made stays 1 because no case reaches the acquire in captureToFile.
  EXPECT_EQ(g_fake.made, 1) << "only the initialiser's look at the library";
  EXPECT_STREQ(name, "untouched");
  EXPECT_STREQ(shortName, "untouched");
}

TEST_F(CaptureTest, BufferCapturesAndReleases) {
  EXPECT_EQ(qvoCameraCaptureIsFormatSupported(1), 1);
  EXPECT_EQ(qvoCameraCaptureIsFormatSupported(2), 0);
  EXPECT_EQ(hostCall([] { return qvoCameraCaptureToBuffer(1); }), nullptr);
  EXPECT_EQ(captureError().code, QVO_CAMERACAPTURE_ERR_UNSUPPORTED);
  EXPECT_EQ(hostCall([] { return qvoCameraCaptureToBuffer(3); }), nullptr);
  EXPECT_EQ(captureError().detail, "Capture format not supported");
  EXPECT_EQ(hostCall([] { return qvoCameraCaptureRelease(nullptr); }), 1);
  EXPECT_EQ(captureError().detail, "capturedResult is null");
  // A result with null data is refused before anything is freed.
  qvoCameraCaptureResult empty{0, nullptr};
  EXPECT_EQ(hostCall([&] { return qvoCameraCaptureRelease(&empty); }), 1);
  EXPECT_EQ(captureError().detail, "capturedResult contains no data");
}

// Any command is taken and other messages are not; the mark itself is not checked here.
TEST(CameraCaptureHook, TakesEveryCommandAndOnlyTheButtonsMarksThePicture) {
  EXPECT_TRUE(qvoCameraCaptureOnCommand(nullptr, QVO_WM_COMMAND, 0x1234, 0));
  EXPECT_TRUE(qvoCameraCaptureOnCommand(nullptr, QVO_WM_COMMAND, 0x1A625, 0)) << "the low word names the control";
  EXPECT_FALSE(qvoCameraCaptureOnCommand(nullptr, QVO_WM_CHAR, QVO_CAMERA_CAPTURE_BUTTON_ID, 0));
  EXPECT_FALSE(qvoCameraCaptureOnCommand(nullptr, QVO_WM_PAINT, 0, 0));
}

// A 1 x 1 picture encodes and decodes back to red.
TEST(CameraJpeg, AFrameTooSmallForItsHeadersStillEncodes) {
  const std::vector<uint8_t> picture = {255, 0, 0, 0};  // one red pixel
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(qvoCameraCaptureJpeg(picture.data(), 1, 1, &jpeg));
  const Decoded decoded = decodeJpeg(jpeg);
  ASSERT_EQ(decoded.width, 1);
  EXPECT_TRUE(near(decoded.rgb.data(), Rgb{255, 0, 0}));
  // A zero width is refused before any encoding.
  EXPECT_FALSE(qvoCameraCaptureJpeg(picture.data(), 0, 1, &jpeg));
}

}  // namespace
