// The device-model and operating-system tests against the host's answers.
#include "module/game/base/device_model.h"
#include "module/game/test/game_fixture.h"

namespace {

using DeviceModelTest = GameTest;

// Each case writes the identifier into the fixture host's device string; the lowercase,
// trailing-space and empty rows show that only the exact text matches.
TEST_F(DeviceModelTest, ModelTestsReadTheDeviceIdentifier) {
  struct Case {
    const char* identifier;
    bool iPad1, iPad2, iPhone2, iPhone3, lowEnd;
  } cases[] = {
      {"Windows", false, false, false, false, false},
      {"iPad1,1", true, false, false, false, true},
      {"iPad2,1", false, true, false, false, false},
      {"iPhone2,1", false, false, true, false, true},
      {"iPhone3,1", false, false, false, true, true},
      {"iPod4,1", false, false, false, false, true},
      {"ipad1,1", false, false, false, false, false},   // exact text only
      {"iPad1,1 ", false, false, false, false, false},
      {"", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    host().deviceStrings[QVO_DEVICE_PROP_DEVICE] = c.identifier;
    EXPECT_EQ(isIPad1(), c.iPad1) << c.identifier;
    EXPECT_EQ(isIPad2(), c.iPad2) << c.identifier;
    EXPECT_EQ(isIPhone2(), c.iPhone2) << c.identifier;
    EXPECT_EQ(isIPhone3(), c.iPhone3) << c.identifier;
    // iPod4,1 counts as low-end although no single-model test covers it.
    EXPECT_EQ(isLowEndDevice(), c.lowEnd) << c.identifier;
  }
}

// With no override the fixture host reports "Windows", so no model test matches and the full
// content is chosen.
TEST_F(DeviceModelTest, TheHostsOwnIdentityGivesTheFullContent) {
  EXPECT_STREQ(qkapi::qvoDeviceGetString(QVO_DEVICE_PROP_DEVICE), "Windows");
  EXPECT_FALSE(isLowEndDevice());
  EXPECT_FALSE(isIPad1() || isIPad2() || isIPhone2() || isIPhone3());
}

// The rows -1, 0 and 15 show that only the exact ids 14 and 19 match.
TEST_F(DeviceModelTest, OsIdTestsReadDeviceIntegerZero) {
  struct Case {
    int32_t id;
    bool is14, is19;
  } cases[] = {{14, true, false}, {19, false, true}, {0, false, false}, {-1, false, false}, {15, false, false}};
  for (const Case& c : cases) {
    host().deviceInts[QVO_DEVICE_PROP_OS] = c.id;
    EXPECT_EQ(isDeviceOsId14(), c.is14) << c.id;
    EXPECT_EQ(isDeviceOsId19(), c.is19) << c.id;
  }
  // With the OS id zeroed, 14 in the device-class property must not count, since isDeviceOsId14
  // reads only the OS property.
  host().deviceInts[QVO_DEVICE_PROP_OS] = 0;
  host().deviceInts[QVO_DEVICE_PROP_DEVICE_CLASS] = 14;
  EXPECT_FALSE(isDeviceOsId14()) << "another property";
}

}  // namespace
