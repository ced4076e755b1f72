// The XML document cache on the fake host, whose file layer counts opens.
#include <algorithm>
#include <string>

#include "module/game/base/xml_document_cache.h"
#include "module/game/base/xml_file.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/xml_document_cache_access.h"

namespace {

class XmlDocumentCacheTest : public GameTest {
 protected:
  void put(const std::string& path, const std::string& text) { host().files[path].bytes = text; }
  // Counts open requests whose path matches exactly, so "./a.xml" and "a.xml" are tallied apart.
  int opens(const std::string& path) const {
    const auto& requests = qkfake::FakeHost::get().openRequests;
    return int(std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.first == path; }));
  }
  static XmlDocumentCache* cache() { return XmlDocumentCache::instance(); }
  // The name of a document's first child, or an empty string when the document is empty.
  static std::string name(const pugi::xml_node& document) { return document.first_child().name(); }
};

TEST_F(XmlDocumentCacheTest, EachPathIsReadOnceAsItIsSpelt) {
  put("./a.xml", "<one/>");
  put("a.xml", "<two/>");
  const pugi::xml_node first = cache()->getDocument("./a.xml");
  const pugi::xml_node second = cache()->getDocument("a.xml");
  EXPECT_EQ(name(first), "one");
  EXPECT_EQ(name(second), "two");
  // Two spellings of one file name are two keys, each with its own parsed document.
  EXPECT_NE(first, second);
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 2u);
  // A later request returns the same node rather than parsing again, so each spelling is opened
  // once.
  EXPECT_EQ(cache()->getDocument("./a.xml"), first) << "the cached document itself";
  EXPECT_EQ(cache()->getDocument("a.xml"), second);
  EXPECT_EQ(opens("./a.xml"), 1);
  EXPECT_EQ(opens("a.xml"), 1);
  EXPECT_EQ(host().openRequests[0].second, "rb");
  EXPECT_TRUE(host().openFiles.empty()) << "every file is closed again";
}

TEST_F(XmlDocumentCacheTest, AKeptPathAskedForAsTemporaryIsDroppedByTheNextClear) {
  put("texts.xml", "<texts/>");
  put("track.xml", "<track/>");
  put("moves.xml", "<moves/>");
  const pugi::xml_node texts = cache()->getDocument("texts.xml");
  cache()->getDocument("track.xml");
  cache()->getDocument("moves.xml", true);
  // Asking again as temporary for a path already kept lists it for clear() without reading it
  // again. The list keeps the order of the requests.
  EXPECT_EQ(cache()->getDocument("track.xml", true), cache()->getDocument("track.xml")) << "still the cached one";
  EXPECT_EQ(opens("track.xml"), 1);
  EXPECT_EQ(XmlDocumentCacheTestAccess::temporaryPaths(*cache()), (std::vector<std::string>{"moves.xml", "track.xml"}));

  cache()->clear();
  EXPECT_TRUE(XmlDocumentCacheTestAccess::temporaryPaths(*cache()).empty());
  // Only texts.xml is left, because moves.xml and track.xml were both listed.
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 1u);
  EXPECT_EQ(name(texts), "texts") << "kept documents and their handles survive";
  EXPECT_EQ(cache()->getDocument("texts.xml"), texts);
  EXPECT_EQ(opens("texts.xml"), 1);
  EXPECT_EQ(name(cache()->getDocument("track.xml")), "track");
  EXPECT_EQ(opens("track.xml"), 2) << "dropped, so read again";
}

TEST_F(XmlDocumentCacheTest, AClearOfAPathListedTwiceOrNeverLoadedIsHarmless) {
  put("set.xml", "<set/>");
  cache()->getDocument("set.xml", true);
  cache()->getDocument("set.xml", true);
  cache()->getDocument("missing.xml", true);
  // set.xml is listed twice and missing.xml once, though it loaded nothing. clear() copes with the
  // duplicate and with a path that has no document, and nothing is left.
  EXPECT_EQ(XmlDocumentCacheTestAccess::temporaryPaths(*cache()).size(), 3u) << "a failed load is listed too";
  cache()->clear();
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 0u);
}

TEST_F(XmlDocumentCacheTest, FreeAllDropsEveryDocumentButKeepsTheTemporaryList) {
  put("a.xml", "<a/>");
  put("b.xml", "<b/>");
  cache()->getDocument("a.xml");
  cache()->getDocument("b.xml", true);
  cache()->freeAll();
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 0u);
  EXPECT_EQ(XmlDocumentCacheTestAccess::temporaryPaths(*cache()), std::vector<std::string>{"b.xml"});
  // Loaded again as kept, it still goes at the next clear: its path is listed.
  cache()->getDocument("b.xml");
  cache()->getDocument("a.xml");
  cache()->clear();
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 1u);
  cache()->getDocument("a.xml");
  cache()->getDocument("b.xml");
  // a.xml is read before freeAll and once after, then survives clear, giving 2 opens. b.xml is
  // read before freeAll, after it, and again after clear drops it, giving 3.
  EXPECT_EQ(opens("a.xml"), 2);
  EXPECT_EQ(opens("b.xml"), 3);
}

TEST_F(XmlDocumentCacheTest, RemoveDropsOneDocumentAndIgnoresUnknownPaths) {
  put("a.xml", "<a/>");
  put("b.xml", "<b/>");
  const pugi::xml_node a = cache()->getDocument("a.xml");
  cache()->getDocument("b.xml", true);
  cache()->remove("never.xml");
  // "./a.xml" is not the key "a.xml", so this removes nothing and the count stays at two.
  cache()->remove("./a.xml");
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 2u);
  EXPECT_EQ(XmlDocumentCacheTestAccess::temporaryPaths(*cache()), std::vector<std::string>{"b.xml"});
  EXPECT_EQ(name(a), "a");
  cache()->remove("b.xml");
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 1u);
  EXPECT_EQ(XmlDocumentCacheTestAccess::temporaryPaths(*cache()), std::vector<std::string>{"b.xml"}) << "remove leaves the list alone";
  cache()->getDocument("b.xml");
  // With its document gone, b.xml is read again on the next request, even though that request is
  // not temporary.
  EXPECT_EQ(opens("b.xml"), 2);
}

// A refused file is read once and then remembered until it changes (its
// change is covered with the nesting limit's tests).
TEST_F(XmlDocumentCacheTest, FilesThatFailGiveAnEmptyDocumentAndAreReadOnceUntilTheyChange) {
  // Each case is requested twice. A file that exists must be opened only once, because a refused
  // file is remembered.
  struct Case {
    const char* what;
    const char* text;  // null: no file
  } cases[] = {
      {"missing", nullptr},
      {"malformed", "<root><a></b></root>"},
      {"truncated", "<root><item name=\"x\"/><item"},
      {"without its end tag", "<root><item/>"},
      {"empty", ""},
      {"no element", "<?xml version=\"1.0\"?>"},
  };
  for (const Case& c : cases) {
    const std::string path = std::string(c.what) + ".xml";
    if (c.text) put(path, c.text);
    for (int attempt = 1; attempt <= 2; ++attempt) {
      const pugi::xml_node document = cache()->getDocument(path);
      EXPECT_EQ(document.type(), pugi::node_document) << c.what;
      EXPECT_FALSE(document.first_child()) << c.what << ": no partial tree";
      EXPECT_FALSE(document.child("root").child("item")) << c.what;
      // A missing file is not remembered and is looked for at each request, so its opens go
      // unchecked.
      if (c.text) {
        EXPECT_EQ(opens(path), 1) << c.what << ", request " << attempt;
      }
    }
    // No failure, whether unread or refused, leaves an entry among the documents.
    EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 0u) << c.what;
  }
  EXPECT_TRUE(host().openFiles.empty());
}

// The extra bytes the replaced size call adds. It is a global because the replacement is a plain
// function with no captures.
int32_t g_extraSize = 0;
int32_t sizePlusExtra(qvoFile file) {
  const qkfake::OpenFile& open = qkfake::FakeHost::get().openFiles.at(file);
  return int32_t(qkfake::FakeHost::get().files[open.path].bytes.size()) + g_extraSize;
}

TEST_F(XmlDocumentCacheTest, AFileReadShortIsNotParsed) {
  put("short.xml", "<root/>");
  // The replacement stands in for the host's size call once bind() is run.
  host().replaced["qvoFileGetSize"] = reinterpret_cast<void*>(sizePlusExtra);
  host().bind();
  // The reported size becomes 7 + 10 = 17 bytes while only 7 can be read. The read comes up short,
  // so the file counts as unread, not refused.
  g_extraSize = 10;
  EXPECT_FALSE(cache()->getDocument("short.xml").first_child());
  g_extraSize = 0;
  // An unread file is not remembered, so this request reads it again and, with the true size,
  // parses it.
  EXPECT_EQ(name(cache()->getDocument("short.xml")), "root");
}

TEST_F(XmlDocumentCacheTest, TheEmptyDocumentIsEmptyAgainAtEveryFailure) {
  pugi::xml_node empty = cache()->getDocument("missing.xml");
  // Scribbling into the shared empty document must not reach the next failure's caller, who gets
  // it emptied again.
  empty.append_child("scribbled");
  EXPECT_FALSE(cache()->getDocument("other.xml").first_child());
  EXPECT_EQ(cache()->getDocument("missing.xml"), empty) << "one shared document";
}

TEST_F(XmlDocumentCacheTest, DocumentsAreParsedWithTheDefaultOptionsAsUtf8) {
  put("texts.xml",
      "<log>\r\n<k eng=\"a&amp;b\tc\" rus=\"\xd0\x9f\xd1\x80\xd0\xb8\"><![CDATA[<raw>]]></k></log>");
  const pugi::xml_node k = cache()->getDocument("texts.xml").child("log").child("k");
  // a&amp;b<tab>c comes back as a&b c.
  EXPECT_STREQ(k.attribute("eng").value(), "a&b c") << "escapes and whitespace in attributes converted";
  // Multi-byte UTF-8 is kept byte for byte under the cache's UTF-8 encoding.
  EXPECT_STREQ(k.attribute("rus").value(), "\xd0\x9f\xd1\x80\xd0\xb8");
  // The CDATA content is returned as the element's text, and its markup is not parsed.
  EXPECT_STREQ(k.child_value(), "<raw>");
}

TEST_F(XmlDocumentCacheTest, DestroyLeavesANewEmptyCacheForTheNextInstance) {
  put("a.xml", "<a/>");
  cache()->getDocument("a.xml", true);
  XmlDocumentCache::destroy();
  XmlDocumentCache::destroy();  // twice is harmless
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*cache()), 0u);
  EXPECT_TRUE(XmlDocumentCacheTestAccess::temporaryPaths(*cache()).empty());
  EXPECT_EQ(name(cache()->getDocument("a.xml")), "a");
  EXPECT_EQ(opens("a.xml"), 2);
}

TEST_F(XmlDocumentCacheTest, TheFileReaderTakesOtherEncodings) {
  // Automatic detection, as the catalogue reads its files: UTF-16 with a
  // byte-order mark.
  const std::u16string text = u"\xfeff<list name=\"x\"/>";
  // The UTF-16 code units are copied as raw bytes, size() * 2 of them, in the host's byte order.
  // The leading mark lets encoding_auto detect them.
  put("list.xml", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  pugi::xml_document document;
  // loadXmlFile is called directly with encoding_auto, unlike the cache's UTF-8 default.
  ASSERT_TRUE(loadXmlFile(document, "list.xml", kXmlParseDefault, pugi::encoding_auto));
  EXPECT_STREQ(document.child("list").attribute("name").value(), "x");
  EXPECT_FALSE(loadXmlFile(document, "nothing.xml"));
  EXPECT_FALSE(document.first_child()) << "the document is emptied by a failure";
  put("partial.xml", "<list><item/><item");
  // partial.xml is opened and read whole but fails to parse, which takes the refused path rather
  // than the unread one.
  EXPECT_FALSE(loadXmlFile(document, "partial.xml"));
  EXPECT_FALSE(document.first_child()) << "no partial tree";
}

}  // namespace
