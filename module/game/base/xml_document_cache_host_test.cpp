// The XML document cache on the real host: documents are read through the
// host's file API, so mounted archives and raw:// paths work.
#include "module/engine/dz/dz.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/test/xml_document_cache_access.h"

namespace {

class XmlDocumentCacheHostTest : public DzTest {
 protected:
  // Destroying the process-wide cache before the fixture's own teardown gives the next test's
  // instance() an empty cache, so its document counts begin at zero.
  void TearDown() override {
    XmlDocumentCache::destroy();
    DzTest::TearDown();
  }
  static XmlDocumentCache* cache() { return XmlDocumentCache::instance(); }
};

TEST_F(XmlDocumentCacheHostTest, ADocumentInsideAMountedArchiveLoads) {
  pack("xml.dz", {{"Moves/Moves_new.xml", toBytes("<Moves><Move ID=\"0\" Name=\"run\"/></Moves>"),
                   dzpack::Method::kLz, 0}});
  ASSERT_EQ(QkDzAttach("xml.dz"), QK_DZ_OK);
  // The file is packed as "Moves/Moves_new.xml" but asked for in lower case, and the load through
  // the mounted archive is expected to find it all the same.
  const pugi::xml_node moves = cache()->getDocument("moves/moves_new.xml", true);
  EXPECT_STREQ(moves.child("Moves").child("Move").attribute("Name").value(), "run");
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 1u);
}

TEST_F(XmlDocumentCacheHostTest, ADocumentNamedByARawPathLoads) {
  put("outside/record.xml", "<Record coins=\"12\"/>");
  const std::string path = "raw://" + (root_ / "outside" / "record.xml").string();
  EXPECT_STREQ(cache()->getDocument(path).child("Record").attribute("coins").value(), "12");
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 1u);
}

TEST_F(XmlDocumentCacheHostTest, ADocumentOnTheDataDriveLoadsAndAMissingOneDoesNot) {
  put("rom/xml/track.xml", "<Root><Sets/></Root>");
  // The file lives under rom/ and is reached by a path starting "./". The missing file gives the
  // empty document and adds no entry, hence the count of one.
  EXPECT_TRUE(cache()->getDocument("./xml/track.xml").child("Root").child("Sets"));
  EXPECT_FALSE(cache()->getDocument("./xml/none.xml").first_child());
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 1u);
}

}  // namespace
