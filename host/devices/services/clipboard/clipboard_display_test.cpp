// The clipboard on a real X display (run under xvfb-run): text set through
// the extension is the X selection's, and comes back whole.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/devices/services/clipboard/clipboard.h"

namespace {

class ClipboardDisplayTest : public os_thread_test::OSThreadTest {
 protected:
  const char* videoDriver() const override { return "x11"; }
  void SetUp() override {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    OSThreadTest::SetUp();
  }
};

TEST_F(ClipboardDisplayTest, TextRoundTripsThroughTheDisplaysClipboard) {
  void* table[QVO_CLIPBOARD_FUNCTION_COUNT] = {};
  ASSERT_EQ(qvoExtGet(QVO_CLIPBOARD_EXT_NAME, table, sizeof table), 0);
  const auto set = reinterpret_cast<int32_t (*)(const char*)>(table[2]);
  const auto get = reinterpret_cast<int32_t (*)(char*, int32_t)>(table[3]);
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e, clipboard \xE2\x9C\x93";
  ASSERT_EQ(set(text.c_str()), 0);
  char buffer[64] = {};
  EXPECT_EQ(get(buffer, sizeof buffer), int32_t(text.size() + 1));
  EXPECT_EQ(std::string(buffer), text);
  ASSERT_EQ(set(""), 0);
  EXPECT_EQ(get(buffer, sizeof buffer), 0);
}

}  // namespace
