// The nesting limit of the game's XML files: a file whose elements nest
// deeper than 256 levels is refused with one log line and read as a
// missing one, whatever its depth; 256 levels are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "module/engine/test/thread_cpu_time.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/base/xml_file.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/xml_document_cache_access.h"

namespace {

// `depth` nested elements, the innermost holding a text.
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e a=\"1\">";
  text += "deep";
  for (int i = 0; i < depth; ++i) text += "</e>";
  return text;
}

class XmlNestingTest : public GameTest {};

TEST_F(XmlNestingTest, TenThousandLevelsAreRefusedQuicklyWithOneLine) {
  host().files["deep.xml"].bytes = "<?xml version=\"1.0\"?>" + nested(10000);
  pugi::xml_document document;
  const double start = qkfake::threadCpuSeconds();
  EXPECT_FALSE(loadXmlFile(document, "deep.xml"));
  EXPECT_LT(qkfake::threadCpuSeconds() - start, 1.0);
  EXPECT_FALSE(document.first_child());
  EXPECT_EQ(logLines(), std::vector<std::string>{"deep.xml: elements nested deeper than 256 levels"});
}

TEST_F(XmlNestingTest, TwoHundredAndFiftySixLevelsAreTheDeepestRead) {
  host().files["ok.xml"].bytes = nested(256);
  host().files["over.xml"].bytes = "<root/>" + nested(257);
  host().files["siblings.xml"].bytes = "<r>" + nested(255) + nested(255) + "<x/></r>";
  pugi::xml_document document;
  EXPECT_TRUE(loadXmlFile(document, "ok.xml"));
  EXPECT_TRUE(loadXmlFile(document, "siblings.xml"));
  EXPECT_TRUE(logLines().empty());
  EXPECT_FALSE(loadXmlFile(document, "over.xml"));
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(XmlNestingTest, TheDocumentCacheReadsARefusedFileAsAMissingOne) {
  host().files["deep.xml"].bytes = nested(300);
  XmlDocumentCache* cache = XmlDocumentCache::instance();
  EXPECT_FALSE(cache->getDocument("deep.xml").first_child());
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache), 0u);
  host().files["deep.xml"].bytes = nested(3);
  EXPECT_TRUE(cache->getDocument("deep.xml").first_child());
}

// Texts are looked up many times a frame: a refused file is read once, and
// again only when its size or write time changes; a missing one is looked
// for at each request.
TEST_F(XmlNestingTest, TheDocumentCacheReadsARefusedFileOnceUntilItChanges) {
  XmlDocumentCache* cache = XmlDocumentCache::instance();
  auto reads = [&](const std::string& path) {
    return std::count_if(host().openRequests.begin(), host().openRequests.end(),
                         [&](const auto& request) { return request.first == path; });
  };
  host().files["texts.xml"].bytes = nested(300);
  for (int i = 0; i < 1700; ++i) EXPECT_FALSE(cache->getDocument("texts.xml").first_child());
  EXPECT_EQ(reads("texts.xml"), 1);
  EXPECT_EQ(logLines().size(), 1u);

  host().files["texts.xml"].modifiedMs = 1000;
  EXPECT_FALSE(cache->getDocument("texts.xml").first_child());
  EXPECT_EQ(reads("texts.xml"), 2) << "written again";
  host().files["texts.xml"].bytes = "<log><a b=\"c\"/></log>";
  EXPECT_TRUE(cache->getDocument("texts.xml").first_child());
  EXPECT_EQ(reads("texts.xml"), 3) << "mended";

  host().files["broken.xml"].bytes = "<log><a";
  cache->getDocument("broken.xml");
  cache->getDocument("broken.xml");
  EXPECT_EQ(reads("broken.xml"), 1) << "malformed";
  cache->remove("broken.xml");
  cache->getDocument("broken.xml");
  EXPECT_EQ(reads("broken.xml"), 2) << "forgotten";

  cache->getDocument("missing.xml");
  cache->getDocument("missing.xml");
  EXPECT_EQ(reads("missing.xml"), 2);
  host().files["missing.xml"].bytes = "<log/>";
  EXPECT_TRUE(cache->getDocument("missing.xml").first_child());
}

}  // namespace
