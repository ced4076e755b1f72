// The object registries: handles, growth, the suspend and resume walks,
// and where their memory comes from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

// A kind of object whose driver is a list: the map's calls, and records
// that say which object they build.
struct Driver {
  // The destroy, free and rebuild calls in the order the map made them.
  std::vector<std::string> log;
  // Rebuilt objects take names 100, 101, and so on.
  GLuint next = 100;
};
Driver g_driver;

struct Record {
  int id;
};

void destroy(GLuint name) { g_driver.log.push_back("destroy " + std::to_string(name)); }
// Records come from the layer's heap with id 0, so a test sets the id it wants to see logged.
void* makeRecord() {
  auto* record = static_cast<Record*>(QkGLAlloc(sizeof(Record)));
  if (record) record->id = 0;
  return record;
}
void freeRecord(void* record) {
  g_driver.log.push_back("free " + std::to_string(static_cast<Record*>(record)->id));
  QkGLFree(record);
}
// Logs which record was rebuilt and gives it the next driver name.
GLuint rebuild(void* record) {
  g_driver.log.push_back("rebuild " + std::to_string(static_cast<Record*>(record)->id));
  return g_driver.next++;
}

// Kept records with "CacheTextures".
const QkGLObjectKind kKind = {QK_GL_CACHE_TEXTURES, destroy, makeRecord, freeRecord, rebuild};

class GLObjectMapTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    g_driver = Driver{};
    QkGLSettingsLoad(false);  // mapping on, nothing kept
  }
  void TearDown() override {
    QkGLObjectMapReleaseAll(&map_);
    GLTest::TearDown();
  }
  // Zeroed, so the TearDown release walks no slots in a test that never initialised it.
  QkGLObjectMap map_ = {};
};

// A new map has 152 slots, then each case grows from a set capacity by the rule.
TEST_F(GLObjectMapTest, ANewMapHolds152SlotsAndGrowsByItsRule) {
  QkGLObjectMapInit(&map_, "Test", &kKind);
  EXPECT_EQ(map_.capacity, 152);
  EXPECT_EQ(map_.count, 1);
  EXPECT_EQ(map_.items[0].name, 0u);
  struct Case {
    int32_t capacity;
    int64_t needed;
    int32_t grown;
  };
  const Case cases[] = {
      {152, 153, 172},  // + 152 / 8
      {152, 152, 152},  // room enough
      {16, 17, 19},     // + 16 / 8
      {15, 16, 18},     // 15 or less: + 2
      {0, 10, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.capacity) + " needing " + std::to_string(c.needed));
    QkGLObjectMap map = {};
    // The first grow makes real storage; the capacity field is then lowered to the case's value,
    // while the storage holds at least that many slots.
    ASSERT_TRUE(QkGLObjectMapGrow(&map, c.capacity));
    map.capacity = c.capacity;  // as if the rule had left it there
    ASSERT_TRUE(QkGLObjectMapGrow(&map, c.needed));
    EXPECT_EQ(map.capacity, c.grown);
    // Every slot up to the grown capacity must read as free.
    for (int32_t i = 0; i < map.capacity; ++i) ASSERT_EQ(map.items[i].name, 0u) << i;  // new slots zeroed
    QkGLObjectMapReleaseAll(&map);
  }
}

// Add, Delete and Name through slot reuse, handles never made and the mapping turned off.
TEST_F(GLObjectMapTest, HandlesStartAt1AndFreeSlotsAreReused) {
  QkGLObjectMapInit(&map_, "Test", &kKind);
  EXPECT_EQ(QkGLObjectMapAdd(&map_, 7), 1u);
  EXPECT_EQ(QkGLObjectMapAdd(&map_, 8), 2u);
  EXPECT_EQ(QkGLObjectMapName(&map_, 2), 8u);
  QkGLObjectMapDelete(&map_, 1);
  EXPECT_EQ(g_driver.log, (std::vector<std::string>{"destroy 7"}));
  EXPECT_EQ(QkGLObjectMapName(&map_, 1), 0u);
  EXPECT_EQ(QkGLObjectMapAdd(&map_, 9), 1u);
  EXPECT_EQ(QkGLObjectMapName(&map_, 1), 9u);
  EXPECT_EQ(map_.count, 3);
  // Handles never made mean no object; deleting them does nothing.
  EXPECT_EQ(QkGLObjectMapName(&map_, 0), 0u);
  EXPECT_EQ(QkGLObjectMapName(&map_, 3), 0u);
  // A handle far past count reads as no object instead of indexing outside the slots.
  EXPECT_EQ(QkGLObjectMapName(&map_, 0xFFFFFFFFu), 0u);
  QkGLObjectMapDelete(&map_, 0);
  QkGLObjectMapDelete(&map_, 40);
  QkGLObjectMapDelete(&map_, 0xFFFFFFFFu);
  EXPECT_EQ(g_driver.log.size(), 1u);
  // Without the mapping the handle is the name.
  QkGLSetInt(QK_GL_CONSISTENT_HANDLES, 0);
  EXPECT_EQ(QkGLObjectMapName(&map_, 33), 33u);
}

// Only the second object gets a record, since "CacheTextures" is turned on between the two adds.
TEST_F(GLObjectMapTest, AnObjectWithoutARecordIsGoneAtSuspendAndAKeptOneIsBuiltAgain) {
  QkGLObjectMapInit(&map_, "Test", &kKind);
  QkGLObjectMapAdd(&map_, 7);  // no record: "CacheTextures" is off
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 1);
  const GLuint kept = QkGLObjectMapAdd(&map_, 8);
  ASSERT_NE(QkGLObjectMapRecord(&map_, kept, false), nullptr);
  static_cast<Record*>(QkGLObjectMapRecord(&map_, kept, false))->id = 42;

  std::vector<GLuint> seen;
  // A static pointer, because the callback passed to Suspend must be a captureless lambda.
  static std::vector<GLuint>* s_seen;
  s_seen = &seen;
  QkGLObjectMapSuspend(&map_, [](void*, GLuint name) { s_seen->push_back(name); });
  // The unkept object is deleted; the kept one is only seen by the callback, not destroyed.
  EXPECT_EQ(g_driver.log, (std::vector<std::string>{"destroy 7"}));
  EXPECT_EQ(seen, (std::vector<GLuint>{8}));
  EXPECT_EQ(QkGLObjectMapName(&map_, 1), 0u);  // free
  QkGLObjectMapResume(&map_);
  EXPECT_EQ(g_driver.log.back(), "rebuild 42");
  // The rebuilt object takes the fake driver's next name, 100, under its old handle.
  EXPECT_EQ(QkGLObjectMapName(&map_, kept), 100u);  // same handle, new name
  EXPECT_EQ(QkGLObjectMapName(&map_, 1), 0u);
  QkGLObjectMapReleaseAll(&map_);
  EXPECT_EQ(g_driver.log.back(), "free 42");
  EXPECT_EQ(map_.count, 0);
  EXPECT_EQ(map_.items, nullptr);
}

// Place grows count to handle + 1 and leaves the slots between free.
TEST_F(GLObjectMapTest, PlacingAHandleGrowsTheMapToIt) {
  QkGLObjectMapInit(&map_, "Test", &kKind);
  QkGLObjectMapAdd(&map_, 7);
  QkGLObjectMapAdd(&map_, 8);
  ASSERT_TRUE(QkGLObjectMapPlace(&map_, 500, 9));
  EXPECT_EQ(map_.count, 501);
  EXPECT_GE(map_.capacity, 501);
  EXPECT_EQ(QkGLObjectMapName(&map_, 500), 9u);
  for (GLuint h = 3; h < 500; ++h) ASSERT_FALSE(QkGLObjectMapLive(&map_, h)) << h;
  // The free slots between are handed out first.
  EXPECT_EQ(QkGLObjectMapAdd(&map_, 10), 3u);
  // A handle no storage can reach is refused, the map unchanged.
  EXPECT_FALSE(QkGLObjectMapPlace(&map_, 0xFFFFFFFFu, 11));
  EXPECT_EQ(map_.count, 501);
}

// Allocations made while another heap is current still land on heap 6, and the current heap is put
// back after each.
TEST_F(GLObjectMapTest, EverythingTheMapKeepsLivesOnHeap6AndAFailedAllocationChangesNothing) {
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 1);
  host().currentHeap = 2;
  QkGLObjectMapInit(&map_, "Test", &kKind);
  const GLuint handle = QkGLObjectMapAdd(&map_, 7);
  ASSERT_NE(QkGLObjectMapRecord(&map_, handle, false), nullptr);
  EXPECT_EQ(host().liveBlocks.at(map_.items), 6);
  EXPECT_EQ(host().liveBlocks.at(QkGLObjectMapRecord(&map_, handle, false)), 6);
  EXPECT_EQ(host().currentHeap, 2);  // put back after each allocation

  // A record that cannot be made leaves the object unkept.
  host().failNextAllocation = true;
  const GLuint unkept = QkGLObjectMapAdd(&map_, 8);
  EXPECT_NE(unkept, 0u);
  EXPECT_EQ(QkGLObjectMapRecord(&map_, unkept, false), nullptr);
  // Storage that cannot grow leaves the map as it was.
  const QkGLObjectSlot* items = map_.items;
  host().failNextAllocation = true;
  // 1000 slots need a new allocation, which fails; items and capacity stay as they were.
  EXPECT_FALSE(QkGLObjectMapGrow(&map_, 1000));
  EXPECT_EQ(map_.items, items);
  EXPECT_EQ(map_.capacity, 152);
  QkGLObjectMapReleaseAll(&map_);
  EXPECT_TRUE(host().liveBlocks.empty());
}

class GLRegistryTest : public GLTest {};

// Through the GL entry points, textures and buffers take handles from separate registries, each
// from 1.
TEST_F(GLRegistryTest, TexturesAndBuffersAreHandedOutFromTheirRegistries) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  GLuint textures[3] = {};
  glGenTextures(3, textures);
  EXPECT_EQ(std::vector<GLuint>(textures, textures + 3), (std::vector<GLuint>{1, 2, 3}));
  // Deleting handle 2 frees its slot, so the next glGenTextures gives 2 again.
  glDeleteTextures(1, &textures[1]);
  GLuint again = 0;
  glGenTextures(1, &again);
  EXPECT_EQ(again, 2u);
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  EXPECT_EQ(buffer, 1u);
  // A buffer handle never made binds no buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 99);
  EXPECT_EQ(gl().callsOf("glBindBuffer").back().args, (std::vector<double>{GL_ARRAY_BUFFER, 0}));
  GLint bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 99);  // the caller's handle
}

// With "ConsistentHandles" and every Cache row off, handles are driver names and the registries
// hold only slot 0.
TEST_F(GLRegistryTest, WithoutConsistentHandlesHandlesAreDriverNamesAndNothingComesBack) {
  for (const char* row : {"ConsistentHandles", "CacheTextures", "CacheVBOs", "CacheSurfaces", "CacheShaders"})
    host().setSetting("GL", row, "0");
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  GLuint texture = 0, buffer = 0;
  glGenTextures(1, &texture);
  glGenBuffers(1, &buffer);
  glBindTexture(GL_TEXTURE_2D, texture);
  static const uint8_t texel[4] = {1, 2, 3, 4};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  EXPECT_EQ(gl().callsOf("glBindTexture").back().args[1], double(texture));
  EXPECT_EQ(g_qkGLTextures.count, 1);
  EXPECT_EQ(g_qkGLBuffers.count, 1);
  EXPECT_TRUE(gl().driverAs<GLboolean (*)(GLuint)>("glIsTexture")(texture));
  const size_t mark = gl().calls.size();
  gl().loseContext();
  const std::string resumed = gl().names(mark);
  // No records were kept, so after the loss nothing is generated or uploaded again.
  for (const char* call : {"glGenTextures", "glTexImage2D", "glGenBuffers", "glBufferData"})
    EXPECT_EQ(resumed.find(call), std::string::npos) << call;
}

}  // namespace
