// The attribute readers of every game XML reader.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <climits>
#include <cmath>

#include "module/game/base/xml_attributes.h"

namespace {

// One attribute value and what each reader must give for it; readText is checked against the value
// itself.
struct AttributeCase {
  const char* value;  // null: the attribute is absent
  int32_t integer;
  float number;
  bool flag;
};

// Each value goes into a fresh document, so every case tests one attribute alone. The absent case
// adds no attribute and so gets the defaults.
TEST(XmlAttributesTest, ValuesReadAsTheGameReadsThem) {
  const AttributeCase cases[] = {
      {"12abc", 12, 12.0f, true},
      {" 7", 7, 7.0f, false},
      {"0x10", 0, 0.0f, false},
      {"true", 0, 0.0f, true},
      {"99999999999", INT32_MAX, 99999999999.0f, false},
      {"-99999999999", INT32_MIN, -99999999999.0f, false},
      {"2.5e1", 2, 25.0f, false},
      {"-3.75", -3, -3.75f, false},
      {"1,5", 1, 1.0f, true},
      {"yes", 0, 0.0f, true},
      {"No", 0, 0.0f, false},
      {"Yes", 0, 0.0f, true},
      {"T", 0, 0.0f, true},
      {"false", 0, 0.0f, false},
      {"0", 0, 0.0f, false},
      {" yes", 0, 0.0f, false},
      {"", 0, 0.0f, false},
      {nullptr, 0, 0.0f, false},
  };
  for (const AttributeCase& c : cases) {
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("e");
    if (c.value) node.append_attribute("v") = c.value;
    const pugi::xml_attribute attribute = node.attribute("v");
    const char* shown = c.value ? c.value : "(absent)";
    // Integers come from leadingInt32, which stops at the point: "2.5e1" reads 2 here, while the
    // float reader gives 25.
    EXPECT_EQ(readInt(attribute), c.integer) << shown;
    EXPECT_EQ(readFloat(attribute), c.number) << shown;
    EXPECT_EQ(readBool(attribute), c.flag) << shown;
    EXPECT_STREQ(readText(attribute), c.value ? c.value : "") << shown;
  }
}

// An attribute that is present but empty or zero parses to 0 or false rather than the default;
// only missing attributes take the default.
TEST(XmlAttributesTest, DefaultsApplyOnlyToAbsentAttributes) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(R"(<e empty="" zero="0" text="a&amp;b"/>)"));
  const pugi::xml_node node = document.child("e");
  EXPECT_EQ(readInt(node.attribute("missing"), 120), 120);
  EXPECT_EQ(readInt(node.attribute("empty"), 120), 0);
  EXPECT_EQ(readFloat(node.attribute("missing"), 3.4e38f), 3.4e38f);
  EXPECT_EQ(readFloat(node.attribute("zero"), 3.4e38f), 0.0f);
  EXPECT_EQ(readDouble(node.attribute("missing"), -1.0), -1.0);
  EXPECT_TRUE(readBool(node.attribute("missing"), true));
  EXPECT_FALSE(readBool(node.attribute("empty"), true));
  EXPECT_STREQ(readText(node.attribute("missing"), "1"), "1");
  // pugixml decodes the entity on load, so the stored text is a&b.
  EXPECT_STREQ(readText(node.attribute("text"), "1"), "a&b");
  EXPECT_EQ(readDouble(node.attribute("missing")), 0.0);
}

// The double reader does not pass through float, so all 13 significant digits survive.
TEST(XmlAttributesTest, DoublesKeepTheirPrecision) {
  pugi::xml_document document;
  document.append_child("e").append_attribute("v") = "0.1234567890123";
  EXPECT_EQ(readDouble(document.child("e").attribute("v")), 0.1234567890123);
}

}  // namespace
