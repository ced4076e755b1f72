/*
 * Checks that property list files read through CCFileUtils and CCDictionary become the expected
 * trees, using a fixture that writes files into a fake host. render flattens a tree into compact
 * text so each case compares one string, and read also checks that the caller is left as the
 * root's only owner. Cases cover leaf kinds, nesting, text in pieces, what counts as the root,
 * broken documents, trailing zeros, external definitions and a maker dropped in the middle of a
 * parse.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_dict_maker.h"
#include "module/framework/files/test/files_test_fixture.h"

using namespace scene2d;

namespace {

// A tree as compact text: {key:value,...}, [value,...], "text".
std::string render(const CCObject* object) {
  // A string renders in quotes; a null object renders as null and any other kind as a question
  // mark.
  if (const auto* string = dynamic_cast<const CCString*>(object)) return '"' + std::string(string->getCString()) + '"';
  std::string out;
  if (const auto* array = dynamic_cast<const CCArray*>(object)) {
    for (CCObject* item : *array) out += (out.empty() ? "" : ",") + render(item);
    return '[' + out + ']';
  }
  if (const auto* dictionary = dynamic_cast<const CCDictionary*>(object)) {
    // Keys appear in the order the dictionary walks its elements.
    for (CCDictionaryElement* e = dictionary->firstElement(); e; e = e->next())
      out += (out.empty() ? "" : ",") + std::string(e->getStrKey()) + ':' + render(e->getObject());
    return '{' + out + '}';
  }
  return object ? "?" : "null";
}

std::string plist(const std::string& body) {
  // The body lands inside the plist element, so the test controls everything at the document's top
  // level.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

class DictMakerTest : public FilesTest {
 protected:
  // The tree read from a file holding the bytes; the dictionary is released.
  std::string read(const std::string& bytes) {
    put("test.plist", bytes);
    CCDictionary* root = CCFileUtils::shared()->dictionaryFromFile("test.plist");
    std::string out = render(root);
    if (root) {
      // A reference count of one with nothing pending for autorelease shows the caller is handed
      // the root as its only owner.
      EXPECT_EQ(root->getReferenceCount(), 1u);
      EXPECT_EQ(root->getAutoreleaseCount(), 0u);
      root->release();
    }
    return out;
  }
};

// A date or data element stores nothing and the next key replaces its key; a repeated key keeps
// its last value; a root array gives null unless a dict appears in it, and a second top-level dict
// is dropped. Any parse failure gives null even after a root was built; the truncated case keeps
// 70 characters, which ends inside the first key tag.
TEST_F(DictMakerTest, DocumentsBecomeTreesOfTextLeaves) {
  struct Case {
    const char* what;
    std::string document;
    const char* tree;
  } cases[] = {
      {"true and false", plist("<dict><key>t</key><true/><key>f</key><false/></dict>"), R"({t:"1",f:"0"})"},
      {"numbers as text", plist("<dict><key>i</key><integer>12</integer><key>r</key><real>3.5</real></dict>"),
       R"({i:"12",r:"3.5"})"},
      {"a date dropped, its key replaced",
       plist("<dict><key>d</key><date>2020-01-01T00:00:00Z</date><key>n</key><string>x</string></dict>"),
       R"({n:"x"})"},
      {"data and unknown elements ignored with their text",
       plist("<dict><key>b</key><data>AAEC</data><key>s</key><string>v</string><junk>j</junk></dict>"),
       R"({s:"v"})"},
      {"nesting of depth 4",
       plist("<dict><key>a</key><dict><key>b</key><dict><key>c</key><dict><key>d</key><string>deep</string>"
             "</dict></dict></dict><key>e</key><string>top</string></dict>"),
       R"({a:{b:{c:{d:"deep"}}},e:"top"})"},
      {"array in array",
       plist("<dict><key>l</key><array><string>1</string><array><integer>2</integer><true/></array>"
             "<string>4</string><dict><key>k</key><false/></dict></array></dict>"),
       R"({l:["1",["2","1"],"4",{k:"0"}]})"},
      {"a key and a value in pieces", plist("<dict><key>a&amp;b</key><string>x&lt;y&gt;z</string></dict>"),
       R"({a&b:"x<y>z"})"},
      {"a key in CDATA and text", plist("<dict><key>a<![CDATA[&]]>b</key><string>v</string></dict>"),
       R"({a&b:"v"})"},
      {"an empty string and a repeated key",
       plist("<dict><key>e</key><string></string><key>k</key><string>1</string><key>k</key><string>2</string></dict>"),
       R"({e:"",k:"2"})"},
      {"a root array of strings", plist("<array><string>a</string><string>b</string></array>"), "null"},
      {"a root array holding a dict",
       plist("<array><string>a</string><dict><key>k</key><string>v</string></dict><string>b</string></array>"),
       R"({k:"v"})"},
      {"a second top-level dict",
       plist("<dict><key>a</key><string>1</string></dict>"
             "<dict><key>b</key><string>2</string><key>c</key><array><string>3</string></array></dict>"),
       R"({a:"1"})"},
      {"no plist element", "<dict><key>k</key><integer>-7</integer></dict>", R"({k:"-7"})"},
      {"CR LF line ends", "<plist>\r\n<dict>\r\n<key>k</key>\r\n<string>a\r\nb</string>\r\n</dict>\r\n</plist>\r\n",
       "{k:\"a\nb\"}"},
      {"an empty file", "", "null"},
      {"no root element", "<?xml version=\"1.0\"?>", "null"},
      {"malformed", plist("<dict><key>a</key><string>1</string>"), "null"},
      {"mismatched end", plist("<dict><key>a</key><string>1</dict></string>"), "null"},
      {"truncated", plist("<dict><key>a</key><string>1</string></dict>").substr(0, 70), "null"},
  };
  // Each mismatch is reported with the case's label.
  for (const Case& c : cases) EXPECT_EQ(read(c.document), c.tree) << c.what;
}

TEST_F(DictMakerTest, AMissingFileGivesNull) {
  // Both the file utilities and the dictionary's own factory give null for a missing file rather
  // than an empty dictionary.
  EXPECT_EQ(CCFileUtils::shared()->dictionaryFromFile("missing.plist"), nullptr);
  EXPECT_EQ(CCDictionary::createWithContentsOfFile("missing.plist"), nullptr);
}

TEST_F(DictMakerTest, PropertyListsAreReadInTextMode) {
  put("a.plist", plist("<dict><key>k</key><string>v</string></dict>"));
  CCDictionary* root = CCDictionary::createWithContentsOfFile("a.plist");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(render(root), R"({k:"v"})");
  // The root from createWithContentsOfFile is not autoreleased, so the test must release it
  // itself.
  EXPECT_EQ(root->getAutoreleaseCount(), 0u);
  root->release();
  // The fake host records each open; the last one used mode rt, the text mode.
  EXPECT_EQ(host().openRequests.back(), (std::pair<std::string, std::string>{"a.plist", "rt"}));
}

TEST_F(DictMakerTest, LeafTextConvertsWhenItIsRead) {
  put("a.plist", plist("<dict><key>t</key><true/><key>f</key><false/><key>i</key><integer>12</integer>"
                       "<key>r</key><real>3.5</real></dict>"));
  CCDictionary* root = CCDictionary::createWithContentsOfFile("a.plist");
  ASSERT_NE(root, nullptr);
  // Leaves are stored as text, and boolValue, intValue and floatValue convert it when asked.
  EXPECT_TRUE(root->valueForKey("t")->boolValue());
  EXPECT_FALSE(root->valueForKey("f")->boolValue());
  EXPECT_EQ(root->valueForKey("i")->intValue(), 12);
  EXPECT_EQ(root->valueForKey("r")->floatValue(), 3.5f);
  root->release();
}

// The zeros a text-mode read leaves after the document (its CR LF line
// ends read as LF) are not part of it.
int32_t sizePlusEight(qvoFile file) {
  // Calls the fake host's own size function and adds eight, so the buffer gets eight more bytes
  // than the file holds.
  return reinterpret_cast<int32_t (*)(qvoFile)>(qkfake::FakeHost::function("qvoFileGetSize"))(file) + 8;
}

TEST_F(DictMakerTest, ZerosAfterTheRootAreIgnored) {
  // Binding installs the replacement so that later file reads see the larger size.
  host().replaced["qvoFileGetSize"] = reinterpret_cast<void*>(sizePlusEight);
  host().bind();
  EXPECT_EQ(read(plist("<dict><key>k</key><string>v</string></dict>")), R"({k:"v"})");
}

// A file on the machine's own file system, removed at the end.
class TempFile {
 public:
  explicit TempFile(const std::string& content) {
    // mkstemp replaces the X characters with a unique name and creates the file; the content is
    // then written through that path.
    char name[] = "/tmp/qvo-plist-XXXXXX";
    const int descriptor = mkstemp(name);
    path_ = name;
    std::ofstream(path_) << content;
    // Only a real descriptor is closed; the stream above used its own.
    if (descriptor >= 0) close(descriptor);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST_F(DictMakerTest, NoExternalDefinitionOrEntityIsEverLoaded) {
  // Were the DTD read, "&ext;" would expand to its text.
  const TempFile dtd("<!ENTITY ext \"LOADED\">");
  // Its text would show up as [LOADED] in a value if the entity were fetched.
  const TempFile entity("LOADED");
  // A DTD named by a public or a system identifier is never fetched, so the parse goes on without
  // it and the undeclared &ext; leaves the brackets empty; a declared external entity makes the
  // whole read give null.
  struct Case {
    const char* what;
    std::string document;
    const char* tree;
  } cases[] = {
      {"a public DTD on the net",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist><dict><key>k</key><true/></dict></plist>",
       R"({k:"1"})"},
      {"a system DTD on the disk",
       "<!DOCTYPE plist SYSTEM \"" + dtd.path() + "\"><plist><dict><key>k</key><string>[&ext;]</string></dict></plist>",
       R"({k:"[]"})"},
      {"an external entity",
       "<!DOCTYPE plist [<!ENTITY e SYSTEM \"file://" + entity.path() +
           "\">]><plist><dict><key>k</key><string>[&e;]</string></dict></plist>",
       "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.document), c.tree) << c.what;
}

TEST_F(DictMakerTest, AMakerDestroyedWithoutReadingHoldsNothing) {
  // Events straight from a reader that stops in the middle of a second
  // top-level dict: what was built goes with the maker.
  CCDictMaker maker;
  // Without readDictionary there is no root, so the array is unattached and the dict belongs to
  // the array; the destructor releasing the array frees both, while the key and the unstored value
  // are only text.
  maker.startElement(nullptr, "array", nullptr);
  maker.startElement(nullptr, "dict", nullptr);
  maker.startElement(nullptr, "key", nullptr);
  maker.textHandler(nullptr, "k", 1);
  maker.endElement(nullptr, "key");
  maker.startElement(nullptr, "string", nullptr);
  maker.textHandler(nullptr, "v", 1);
}

}  // namespace
