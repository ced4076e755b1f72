// The sample world through the real host's file API: the data folder as
// rom://, the preloader's archives and the moves archive mounted, and every
// file the manifest names found and read by the name the game uses.
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "module/engine/dz/dz.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "tools/sampledata/manifest.h"

namespace {

constexpr const char* kArchives[] = {"GUI_2048_1536.dz", "track_content_2048.dz", "track_content_universal.dz",
                                     "common_xml.dz",    "level_xml.dz",          "sound.dz",
                                     "animations.dz"};

class SampleWorldHostTest : public DzTest {
 protected:
  void SetUp() override {
    DzTest::SetUp();
    // rom:// moves from the fixture's empty folder to the data folder.
    ASSERT_EQ(qvoFileDriveSetFolder("rom://", nullptr), 0);
    ASSERT_EQ(qvoFileDriveSetFolder("rom://", QVO_DATA_DIR), 0);
    std::string error;
    ASSERT_TRUE(sampledata::readManifest(QVO_SAMPLE_MANIFEST, &manifest_, &error)) << error;
  }

  void mountAll() {
    for (const char* archive : kArchives) ASSERT_EQ(QkDzAttach(archive), QK_DZ_OK) << archive;
  }

  sampledata::Manifest manifest_;
};

TEST_F(SampleWorldHostTest, EveryFileTheManifestNamesIsFoundAndRead) {
  mountAll();
  ASSERT_GT(manifest_.files.size(), 100u);
  for (const std::string& name : manifest_.files) {
    EXPECT_EQ(qvoFileCheckExists(name.c_str()), 1) << name;
    const std::string bytes = readFile(name.c_str());
    EXPECT_NE(bytes, "<not opened>") << name;
    EXPECT_FALSE(bytes.empty()) << name;
  }
}

TEST_F(SampleWorldHostTest, EverySheetNamesItsFramesOverATextureBesideIt) {
  mountAll();
  for (const sampledata::ManifestSheet& sheet : manifest_.sheets) {
    pugi::xml_document plist;
    const std::string bytes = readFile(sheet.name.c_str());
    ASSERT_TRUE(plist.load_buffer(bytes.data(), bytes.size())) << sheet.name;
    // Keys of the frames dictionary, and the metadata's texture.
    const pugi::xml_node root = plist.child("plist").child("dict");
    std::set<std::string> names;
    std::string texture;
    for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key")) {
      const pugi::xml_node value = key.next_sibling();
      if (std::string(key.text().get()) == "frames")
        for (pugi::xml_node frame = value.child("key"); frame; frame = frame.next_sibling("key"))
          names.insert(frame.text().get());
      if (std::string(key.text().get()) == "metadata")
        for (pugi::xml_node entry = value.child("key"); entry; entry = entry.next_sibling("key"))
          if (std::string(entry.text().get()) == "textureFileName") texture = entry.next_sibling().text().get();
    }
    for (const std::string& frame : sheet.frames) EXPECT_TRUE(names.count(frame)) << sheet.name << " " << frame;
    const size_t slash = sheet.name.rfind('/');
    const std::string besides = slash == std::string::npos ? texture : sheet.name.substr(0, slash + 1) + texture;
    EXPECT_EQ(qvoFileCheckExists(besides.c_str()), 1) << sheet.name << " " << besides;
  }
}

TEST_F(SampleWorldHostTest, TechparksPicturesComeOnlyWithTheContentPack) {
  mountAll();
  // Shown before any download, so outside the pack.
  EXPECT_EQ(qvoFileCheckExists("TECHPARK.png"), 1);
  EXPECT_EQ(qvoFileCheckExists("tp_floor.png"), 0);
  EXPECT_FALSE(std::filesystem::exists(std::string(QVO_DATA_DIR) + "/track_techno_2048.dz"));
  // Downloaded into the writable folder, then mounted.
  std::filesystem::copy_file(QVO_TECHNO_PACK, root_ / "ram" / "track_techno_2048.dz");
  ASSERT_EQ(QkDzAttach("ram://track_techno_2048.dz"), QK_DZ_OK);
  for (const char* picture : {"tp_floor.png", "tp_arc_left.png", "tp_sky.jpg", "tp_sign.plist", "tp_sign.png"})
    EXPECT_EQ(qvoFileCheckExists(picture), 1) << picture;
}

}  // namespace
