// The image picker with a dialog the test answers: results, their types
// and texts, the length limits and the refused kinds.
#include "host/devices/services/image_picker/image_picker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/ext/ext_registry.h"
#include "host/devices/services/image_picker/test/image_picker_access.h"
#include "host/test_support/temp_data_folder.h"

namespace {

using callbacks_test::hostCall;

// What the fake dialog returns (picked, items) and what it saw on its last call; reset before each
// test so the call count starts at zero.
struct DialogAnswer {
  bool picked = false;
  std::vector<std::string> items;
  int32_t kindSeen = -1;
  bool multipleSeen = false;
  int32_t calls = 0;
};
DialogAnswer g_answer;

// Stands in for the platform dialog: counts calls, records kind and the multiple flag, and copies
// the prepared items out whatever picked says.
bool fakeDialog(int32_t kind, bool multiple, std::vector<std::string>* items) {
  ++g_answer.calls;
  g_answer.kindSeen = kind;
  g_answer.multipleSeen = multiple;
  *items = g_answer.items;
  return g_answer.picked;
}

TEST(ImagePickerTypes, TheExtensionDecidesTheTypeCaseBlind) {
  const struct Case {
    const char* path;
    int32_t type;
  } cases[] = {
      {"/p/IMG.JPG", 1}, {"/p/a.jpeg", 1}, {"/p/a.Png", 2},  {"/p/a.bmp", 3},  {"/p/a.gif", 4},
      {"/p/a.3gp", 5},   {"/p/a.mp4", 5},  {"/p/a.AVI", 5},  {"/p/a.m4v", 5},  {"/p/a.divx", 5},
      {"/p/a.txt", 7},   {"/p/jpg", 7},    {"/p/a.jpg.txt", 7}, {"", 7},
  };
  // "/p/a.jpg.txt" is unknown because only the final suffix counts, and "" is unknown since it has
  // no dot.
  for (const Case& c : cases) EXPECT_EQ(qvoImagePickerTypeOf(c.path), c.type) << c.path;
}

TEST(ImagePickerFilters, EachKindHasItsFilters) {
  EXPECT_EQ(qvoImagePickerFilters(0).size(), 1u);
  ASSERT_EQ(qvoImagePickerFilters(1).size(), 2u);
  EXPECT_STREQ(qvoImagePickerFilters(1)[0].patterns, "*.jpg;*.jpeg");
  EXPECT_STREQ(qvoImagePickerFilters(1)[1].description, "All (*.*)");
  EXPECT_STREQ(qvoImagePickerFilters(6)[0].patterns, "*.jpg;*.jpeg;*.gif;*.png;*.bmp");
  EXPECT_TRUE(qvoImagePickerFilters(7).empty());
}

class ImagePickerTest : public callbacks_test::HostTest {
 protected:
  // The fake dialog is installed before the extension is loaded through qvoExtGet, which must
  // return 0.
  void SetUp() override {
    HostTest::SetUp();
    g_answer = DialogAnswer{};
    qvoImagePickerTestAccess::SetDialog(fakeDialog);
    ASSERT_EQ(hostCall([] { return qvoExtGet(QVO_IMAGE_PICKER_EXT_NAME, nullptr, 0); }), 0);
  }
  // Restores the platform dialog so later suites see the real hook.
  void TearDown() override {
    HostTest::TearDown();
    qvoImagePickerTestAccess::SetDialog(nullptr);
  }

  int32_t pick(int32_t kind, int32_t count) { return hostCall([&] { return qvoImagePickerPick(kind, count); }); }
  // Returns the recorded code and the message part of the error string, the text after " - ", or
  // an empty text when that separator is absent.
  std::pair<int32_t, std::string> lastError() {
    return hostCall([] {
      const std::string text = qvoHostExtGetErrorString<QVO_IMAGE_PICKER_EXT_ID>();
      const size_t dash = text.find(" - ");
      return std::make_pair(qvoHostExtGetError<QVO_IMAGE_PICKER_EXT_ID>(),
                            dash == std::string::npos ? "" : text.substr(dash + 3));
    });
  }
  std::string resultText(int32_t index) {
    const qvoImagePickerResult* result = hostCall([&] { return qvoImagePickerGetResult(index); });
    return result ? std::string(result->data) : "<none>";
  }

  qvoTempDataFolder folder_{"qvo-picker"};
};

TEST_F(ImagePickerTest, OnePickedFileIsOneResult) {
  const std::string path = (folder_.path() / "IMG.JPG").string();
  g_answer = {true, {path}};
  EXPECT_EQ(pick(1, 1), 1);
  EXPECT_FALSE(g_answer.multipleSeen) << "one file asked for";
  EXPECT_EQ(g_answer.kindSeen, 1);
  ASSERT_EQ(hostCall([] { return qvoImagePickerGetCount(); }), 1);
  const qvoImagePickerResult* result = hostCall([] { return qvoImagePickerGetResult(0); });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->type, QVO_IMAGEPICKER_JPEG);
  EXPECT_EQ(std::string(result->data), "raw://" + path);
  EXPECT_EQ(result->size, int32_t(path.size() + 7));
}

TEST_F(ImagePickerTest, AMultipleSelectionIsAFolderAndItsNames) {
  g_answer = {true, {folder_.path().string(), "clip.m4v", "notes.txt"}};
  // maxCount 5 asks for multiple selection; two names follow the folder, so two results, and
  // notes.txt is kept though its type is unknown.
  EXPECT_EQ(pick(0, 5), 2);
  EXPECT_TRUE(g_answer.multipleSeen);
  EXPECT_EQ(resultText(0), "raw://" + folder_.path().string() + "/clip.m4v");
  EXPECT_EQ(hostCall([] { return qvoImagePickerGetResult(0); })->type, QVO_IMAGEPICKER_VIDEO);
  EXPECT_EQ(hostCall([] { return qvoImagePickerGetResult(1); })->type, QVO_IMAGEPICKER_UNKNOWN);
  // Results accumulate over picks until cleared.
  g_answer = {true, {(folder_.path() / "a.png").string()}};
  EXPECT_EQ(pick(2, 1), 1);
  EXPECT_EQ(hostCall([] { return qvoImagePickerGetCount(); }), 3);
  EXPECT_EQ(hostCall([] { return qvoImagePickerClear(); }), 0);
  EXPECT_EQ(hostCall([] { return qvoImagePickerGetCount(); }), 0);
  EXPECT_EQ(resultText(0), "<none>");
  // Reading index 0 after Clear is what records this PARAM.
  EXPECT_EQ(lastError().first, QVO_IMAGEPICKER_ERR_PARAM);
}

TEST_F(ImagePickerTest, CancellingAddsNothingAndIsRecorded) {
  // With the default answer, picked is false and items empty, so the pick is cancelled and returns
  // 0.
  EXPECT_EQ(pick(6, 3), 0);
  EXPECT_EQ(lastError(), std::make_pair(int32_t(QVO_IMAGEPICKER_ERR_CANCELLED), std::string("QVO_IMAGEPICKER_ERR_CANCELLED")));
  EXPECT_EQ(hostCall([] { return qvoImagePickerGetCount(); }), 0);
}

TEST_F(ImagePickerTest, BadKindsAndCountsAreRefusedBeforeTheDialog) {
  const struct Case {
    int32_t kind, count, result, error;
  } cases[] = {{7, 1, -1, QVO_IMAGEPICKER_ERR_PARAM}, {1, -1, -1, QVO_IMAGEPICKER_ERR_PARAM}, {8, 1, -1, 0},
               {-1, 1, -1, 0}};
  // Kinds 8 and -1 expect no error right after PARAM cases, so the cases rely on each read in
  // lastError leaving none behind.
  for (const Case& c : cases) {
    EXPECT_EQ(pick(c.kind, c.count), c.result) << c.kind << "," << c.count;
    EXPECT_EQ(lastError().first, c.error) << c.kind << "," << c.count;
  }
  // None of the cases reached the dialog.
  EXPECT_EQ(g_answer.calls, 0);
}

TEST_F(ImagePickerTest, PathsPastTheLimitAreRefused) {
  const std::string longFile = "/" + std::string(QVO_IMAGE_PICKER_MAX_PATH, 'a') + ".jpg";
  g_answer = {true, {longFile}};
  EXPECT_EQ(pick(1, 1), -1);
  EXPECT_EQ(lastError().first, 0) << "a single path too long is only traced";
  const std::string folder = folder_.path().string();
  const std::string fits(QVO_IMAGE_PICKER_MAX_PATH - folder.size() - 7, 'b');
  g_answer = {true, {folder, fits, fits + "c"}};
  EXPECT_EQ(pick(1, 2), -1);
  EXPECT_EQ(lastError().first, QVO_IMAGEPICKER_ERR_MEM);
  EXPECT_EQ(hostCall([] { return qvoImagePickerGetCount(); }), 1) << "the one that fitted stays";
}

TEST_F(ImagePickerTest, CaptureAndGalleryAreNotOnThisHost) {
  EXPECT_EQ(hostCall([] { return qvoImagePickerCapture(1, 1); }), -1);
  EXPECT_EQ(lastError().first, QVO_IMAGEPICKER_ERR_UNSUPPORTED);
  // Kind 7 records PARAM rather than UNSUPPORTED.
  EXPECT_EQ(hostCall([] { return qvoImagePickerCapture(7, 1); }), -1);
  EXPECT_EQ(lastError().first, QVO_IMAGEPICKER_ERR_PARAM);
  EXPECT_EQ(hostCall([] { return qvoImagePickerSaveToGallery(); }), 1);
  EXPECT_EQ(lastError(), std::make_pair(int32_t(5), std::string("save to gallery is only supported on iOS")));
}

TEST_F(ImagePickerTest, WithoutADesktopDialogThePickIsCancelled) {
  // Clearing the hook restores the platform dialog, which must find no program on the emptied
  // PATH; EXPECT does not return early, so PATH is always restored.
  qvoImagePickerTestAccess::SetDialog(nullptr);
  const char* path = getenv("PATH");
  const std::string previous = path ? path : "/usr/bin:/bin";
  setenv("PATH", folder_.path().c_str(), 1);  // no dialog program to be found
  EXPECT_EQ(pick(1, 1), 0);
  setenv("PATH", previous.c_str(), 1);
  EXPECT_EQ(lastError().first, QVO_IMAGEPICKER_ERR_CANCELLED);
}

}  // namespace
