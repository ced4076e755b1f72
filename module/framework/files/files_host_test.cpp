// File lookup, property lists and images over the real host: archive
// contents read through its file API like plain files, text mode read by
// its own rules, PNGs decoded through its memory files.
#include <png.h>

#include <algorithm>
#include <string>

#include "module/engine/dz/dz.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/images/test/test_images.h"

using namespace scene2d;

namespace {

// The archive fixture with the run-time layer started. Teardown purges the file lookup and the
// autorelease stack before shutting the layer down, and shuts it down only when it is still
// started.
class FilesHostTest : public DzTest {
 protected:
  void SetUp() override {
    DzTest::SetUp();
    ASSERT_EQ(QkCrtStartup(), 0);
  }
  void TearDown() override {
    CCFileUtils::purgeShared();
    CCAutoreleaseStack::purge();
    if (QkCrtStarted()) QkCrtShutdown(0);
    DzTest::TearDown();
  }
};

// A property list with CR LF line ends: a root dictionary holding one string and a two-entry array
// of an integer and a true element.
const char kSheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<plist version=\"1.0\">\r\n"
    "<dict>\r\n"
    "\t<key>texture</key>\r\n\t<string>ui/pic.png</string>\r\n"
    "\t<key>frames</key>\r\n\t<array>\r\n\t\t<integer>3</integer>\r\n\t\t<true/>\r\n\t</array>\r\n"
    "</dict>\r\n"
    "</plist>\r\n";

TEST_F(FilesHostTest, APngAndACrLfPropertyListAreReadFromAnArchive) {
  test_images::PngSpec spec;
  spec.width = 2;
  spec.colorType = PNG_COLOR_TYPE_RGBA;
  // Two RGBA pixels, four bytes each.
  spec.pixels = {255, 128, 0, 128, 9, 8, 7, 255};
  const test_images::Bytes png = test_images::png(spec);
  const std::string sheet = kSheet;
  pack("content.dz", {{"ui/pic.png", png, dzpack::Method::kLz, 0},
                      {"ui/sheet.plist", toBytes(sheet), dzpack::Method::kZlib, 0}});
  ASSERT_EQ(QkDzAttach("content.dz"), QK_DZ_OK);

  CCFileUtils* files = CCFileUtils::shared();
  EXPECT_EQ(std::string(files->fullPathForFilename("ui/pic.png").c_str()), "ui/pic.png");
  const FileData image = files->getFileData("ui/pic.png", "rb");
  ASSERT_TRUE(image);
  ASSERT_EQ(image.size(), png.size());
  EXPECT_TRUE(std::equal(png.begin(), png.end(), image.data()));
  auto* decoded = new CCImage;
  ASSERT_TRUE(decoded->decode(image.data(), image.size(), kImageFormatUndetermined));
  EXPECT_TRUE(decoded->hasAlpha());
  // Colour channels come back scaled by alpha: at alpha 128, 255 becomes 128 and 128 becomes 64,
  // while the opaque second pixel is unchanged.
  EXPECT_EQ(std::vector<int>(decoded->getData(), decoded->getData() + 8), (std::vector<int>{128, 64, 0, 128, 9, 8, 7, 255}));
  decoded->release();

  // Text mode reads each CR LF as LF; the file's size stays, its tail zero.
  const FileData text = files->getFileData("ui/sheet.plist", "rt");
  ASSERT_TRUE(text);
  ASSERT_EQ(text.size(), sheet.size());
  // The expected text is the sheet with every CR removed, padded with zero bytes back to the
  // file's size.
  std::string lines = sheet;
  lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
  lines.resize(sheet.size(), '\0');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data()), text.size()), lines);

  CCDictionary* root = CCDictionary::createWithContentsOfFile("ui/sheet.plist");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->valueForKey("texture")->getCString(), "ui/pic.png");
  const auto* frames = dynamic_cast<CCArray*>(root->objectForKey("frames"));
  ASSERT_NE(frames, nullptr);
  ASSERT_EQ(frames->count(), 2u);
  EXPECT_EQ(static_cast<CCString*>(frames->objectAtIndex(0))->intValue(), 3);
  // A true element is stored as the string "1".
  EXPECT_STREQ(static_cast<CCString*>(frames->objectAtIndex(1))->getCString(), "1");
  // The root dictionary is not autoreleased, so the caller releases it.
  root->release();
}

TEST_F(FilesHostTest, FortyPngDecodesHoldNoMemoryFile) {
  test_images::PngSpec spec;
  spec.pixels = {1, 2, 3};
  const test_images::Bytes good = test_images::png(spec);
  // The valid PNG without its last 13 bytes. Decoding alternates between the two files, and only
  // the even rounds, which use the whole file, succeed.
  const test_images::Bytes cut(good.begin(), good.end() - 13);
  for (int i = 0; i < 40; ++i) {
    auto* image = new CCImage;
    const test_images::Bytes& data = i % 2 ? cut : good;
    EXPECT_EQ(image->decode(data.data(), uint32_t(data.size()), kImageFormatPng), i % 2 == 0) << i;
    image->release();
  }
}

}  // namespace
