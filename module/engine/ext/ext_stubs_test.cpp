#include "module/engine/ext/ext_stubs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "module/engine/test/fixture.h"

namespace {

class ExtStubsTest : public ModuleTest {};

std::string text(int32_t value) { return std::to_string(value); }
std::string text(const char* value) { return value ? "\"" + std::string(value) + "\"" : "null"; }

struct DefaultRow {
  const char* extension;
  const char* wrapper;
  std::function<std::string()> call;
  std::string expected;
};

int32_t onEvent(void*, void*) { return 0; }

// Every wrapper with its extension missing, and the answer the game relies on.
std::vector<DefaultRow> defaultRows() {
  QkDialogAlert alert{"text", "title", {"Ok", "", ""}, -1};
  qvoDisplayMode mode{};
  int32_t count = 0;
  return {
      {"qvoThread", "qvoThread_4", [] { return text(qvoThread_4()); }, "0"},
      {"qvoThread", "qvoThread_9", [] { return text(qvoThread_9()); }, "0"},
      {"qvoThread", "qvoThread_10", [] { return text(qvoThread_10(5000)); }, "1"},
      {"qvoThread", "qvoThread_11", [] { return text(qvoThread_11(5000, -1)); }, "1"},
      {"qvoThread", "qvoThread_12", [] { return text(qvoThread_12(5000)); }, "1"},
      {"qvoThread", "qvoThread_16", [] { return text(qvoThread_16(6000)); }, "1"},
      {"qvoWindow", "qvoWindow_2", [] { return text(qvoWindow_2(2, onEvent, nullptr)); }, "1"},
      {"qvoWindow", "qvoWindow_6", [=]() mutable { return text(qvoWindow_6(nullptr, &count)); }, "1"},
      {"qvoWindow", "qvoWindow_8", [=] { return text(qvoWindow_8(&mode)); }, "1"},
      {"qvoWindow", "qvoWindow_9", [] { return text(qvoWindow_9(800, 600)); }, "1"},
      {"qvoOSExec", "qvoOSExec_0", [] { return text(qvoOSExec_0("game.exe", 0)); }, "1"},
      {"qvoOSReadString", "qvoOSReadString_0", [] { return text(qvoOSReadString_0("Enter", 4)); }, "null"},
      {"HalvikSteam", "HalvikSteamInit", [] { return text(HalvikSteamInit()); }, "1"},
      {"HalvikSteam", "HalvikSteamTerminate", [] { return text(HalvikSteamTerminate()); }, "1"},
      {"HalvikSteam", "HalvikSteamRunCallbacks", [] { return text(HalvikSteamRunCallbacks()); }, "0"},
      {"HalvikSteam", "HalvikSteamSetAchievement", [] { return text(HalvikSteamSetAchievement("ACH_1")); }, "1"},
      {"HalvikSteam", "HalvikSteamGetGameLanguage", [] { return text(HalvikSteamGetGameLanguage()); }, "-1"},
      {"HalvikSteam", "HalvikSteamRegisterCallback", [] { return text(HalvikSteamRegisterCallback(0, onEvent)); }, "1"},
      {"CB_SDK", "CB_SDK_0", [] { return text(CB_SDK_0("app-id")); }, "0"},
      {"CB_SDK", "CB_SDK_1", [] { return text(CB_SDK_1("signature")); }, "0"},
      {"CB_SDK", "CB_SDK_2", [] { return text(CB_SDK_2()); }, "0"},
      {"CB_SDK", "CB_SDK_3", [] { return text(int32_t(CB_SDK_3("location"))); }, "0"},
      {"CB_SDK", "CB_SDK_4", [] { return text(CB_SDK_4("location")); }, "0"},
      {"qvoAppLovin", "qvoAppLovin_1", [] { return text(qvoAppLovin_1()); }, "0"},
      {"qvoTapjoy", "qvoTapjoy_4", [] { return text(qvoTapjoy_4("id", "key", onEvent)); }, "1"},
      {"qvoTapjoy", "qvoTapjoy_5", [] { return text(qvoTapjoy_5()); }, "1"},
      {"qvoTapjoy", "qvoTapjoy_6", [] { return text(qvoTapjoy_6()); }, "1"},
      {"qvoTapjoy", "qvoTapjoy_7", [] { return text(qvoTapjoy_7(10)); }, "1"},
      {"qvoTapjoy", "qvoTapjoy_9", [] { return text(qvoTapjoy_9()); }, "1"},
      {"qvoTapjoy", "qvoTapjoy_10", [] { return text(qvoTapjoy_10(2)); }, "1"},
      {"qvoTapjoy", "qvoTapjoy_14", [] { return text(qvoTapjoy_14(0, onEvent)); }, "1"},
      {"qvoFlurry", "qvoFlurry_2", [] { return text(qvoFlurry_2("event", "name", "value", 0)); }, "0"},
      {"qvoDialog", "qvoDialog_2", [] { return text(qvoDialog_2(0, onEvent, nullptr)); }, "1"},
      {"qvoDialog", "qvoDialog_3", [] { return text(qvoDialog_3(0, onEvent)); }, "1"},
      {"qvoDialog", "qvoDialogAlertBox", [=]() mutable { return text(qvoDialogAlertBox(&alert)); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_0", [] { return text(qvoWinAPI_0()); }, "1"},
      {"qvoWinAPI", "qvoWinAPI_4", [] { return text(qvoWinAPI_4(1024, 768, 1)); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_5", [] { return text(qvoWinAPI_5()); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_6", [] { return text(qvoWinAPI_6()); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_7", [] { return text(qvoWinAPI_7()); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_8", [] { return text(qvoWinAPI_8()); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_9", [] { return text(qvoWinAPI_9()); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_10", [] { return text(qvoWinAPI_10()); }, "0"},
      {"qvoWinAPI", "qvoWinAPI_11", [] { return text(qvoWinAPI_11()); }, "1"},
      {"qvoWinAPI", "qvoWinAPI_12", [] { return text(qvoWinAPI_12(1)); }, "0"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_3", [] { return text(qvoIOSGameCenter_3()); }, "\"\""},
      {"qvoIOSGameCenter", "qvoIOSGameCenterAuthenticate", [] { return text(qvoIOSGameCenterAuthenticate(onEvent)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_5", [] { return text(qvoIOSGameCenter_5()); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_6", [] { return text(qvoIOSGameCenter_6()); }, "-1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_19", [] { return text(qvoIOSGameCenter_19(0)); }, "\"\""},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_22", [] { return text(qvoIOSGameCenter_22(0)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_23", [] { return text(qvoIOSGameCenter_23(0)); }, "0"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_27", [] { return text(qvoIOSGameCenter_27()); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_28", [] { return text(qvoIOSGameCenter_28()); }, "0"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_32", [] { return text(qvoIOSGameCenter_32(0)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_33", [] { return text(qvoIOSGameCenter_33(0)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenter_35", [] { return text(qvoIOSGameCenter_35("board", 10, 0, 0)); }, "1"},
      {"qvoIOSAppStoreBilling", "qvoIOSAppStoreBilling_5", [] { return text(qvoIOSAppStoreBilling_5("ids")); }, "1"},
      {"qvoIOSAppStoreBilling", "qvoIOSAppStoreBilling_7", [] { return text(qvoIOSAppStoreBilling_7("id")); }, "1"},
      {"qvoIOSAppStoreBilling", "qvoIOSAppStoreBilling_10", [] { return text(qvoIOSAppStoreBilling_10(onEvent)); }, "1"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBilling_0", [] { return text(qvoAndroidMarketBilling_0()); }, "1"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBilling_2", [] { return text(qvoAndroidMarketBilling_2()); }, "0"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBilling_3", [] { return text(qvoAndroidMarketBilling_3()); }, "0"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBilling_4", [] { return text(qvoAndroidMarketBilling_4("key")); }, "999"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBilling_5", [] { return text(qvoAndroidMarketBilling_5("id")); }, "999"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBilling_7", [] { return text(qvoAndroidMarketBilling_7()); }, "999"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBilling_9", [] { return text(qvoAndroidMarketBilling_9()); }, "0"},
      {"InAppExtension", "InAppExtension_0", [] { return text(InAppExtension_0()); }, "1"},
      {"InAppExtension", "InAppExtension_2", [] { return text(InAppExtension_2()); }, "1"},
      {"InAppExtension", "InAppExtension_3", [] { return text(InAppExtension_3("id")); }, "1"},
      {"InAppExtension", "InAppExtension_4", [] { return text(InAppExtension_4()); }, "1"},
      {"SoundEvents", "SoundEvents_0", [] { return text(SoundEvents_0(0, onEvent, nullptr)); }, "1"},
      {"qvoNotice", "qvoNotice_0", [] { return text(qvoNotice_0("Cannot save ./Saves/ach.sou")); }, "1"},
  };
}

TEST_F(ExtStubsTest, EveryWrapperAnswersItsDefaultWhenItsExtensionIsMissing) {
  std::map<std::string, int> wrappersOf;
  for (const DefaultRow& row : defaultRows()) {
    for (int call = 0; call < 2; ++call) EXPECT_EQ(row.call(), row.expected) << row.wrapper << " call " << call;
    ++wrappersOf[row.extension];
  }
  // Each extension was asked for once and reported once, however many of
  // its wrappers ran.
  EXPECT_EQ(host().extRequests.size(), wrappersOf.size());
  std::map<std::string, int> reports;
  for (const auto& [level, message] : host().asserts) {
    EXPECT_EQ(level, 2);
    ++reports[message];
  }
  ASSERT_EQ(reports.size(), wrappersOf.size());
  for (const auto& [extension, count] : wrappersOf)
    EXPECT_EQ(reports["error loading extension: " + extension], 1) << extension;
}

int32_t g_dialogId = 0;
void* g_dialogUserData = nullptr;
int32_t dialogRegister(int32_t id, qvoCallback, void* userData) {
  g_dialogId = id;
  g_dialogUserData = userData;
  return 42;
}
const char* g_sdkText = nullptr;
int32_t sdkStart(const char* text) {
  g_sdkText = text;
  return 7;
}

TEST_F(ExtStubsTest, APresentExtensionGetsTheArgumentsAndGivesItsResult) {
  std::vector<void*> dialog(5, nullptr), sdk(11, nullptr);
  dialog[2] = reinterpret_cast<void*>(dialogRegister);
  sdk[0] = reinterpret_cast<void*>(sdkStart);
  host().registerExtension("qvoDialog", dialog);
  host().registerExtension("CB_SDK", sdk);
  int marker;
  EXPECT_EQ(qvoDialog_2(3, onEvent, &marker), 42);
  EXPECT_EQ(g_dialogId, 3);
  EXPECT_EQ(g_dialogUserData, &marker);
  EXPECT_EQ(CB_SDK_0("app-id"), 7);
  EXPECT_STREQ(g_sdkText, "app-id");
  EXPECT_TRUE(host().asserts.empty());
  // The extension id is the folded name hash; the size is the module's table.
  EXPECT_EQ(host().extRequests.front(), qvoHashNameFolded("qvodialog"));
}

struct BindingRow {
  const char* name;
  int registeredSlots;   // 0: not registered
  const char* sequence;  // L load, P probe, in order
  const char* results;   // each call's answer
  int requests;          // times the host was asked
  int reports;           // assert texts issued
};

TEST_F(ExtStubsTest, LoadAndProbeFollowTheirRules) {
  const BindingRow rows[] = {
      {"missing: load, load", 0, "LL", "00", 1, 1},
      {"missing: probe, probe", 0, "PP", "00", 1, 0},
      {"missing: probe, then load tries again and reports", 0, "PLL", "000", 2, 1},
      {"missing: load, then probe does not try", 0, "LP", "00", 1, 1},
      {"present: probe binds, load needs nothing more", 5, "PL", "11", 1, 0},
      {"present: load binds once", 5, "LLP", "111", 1, 0},
      {"table smaller than the module's copy", 4, "PLL", "000", 2, 1},
  };
  for (const BindingRow& row : rows) {
    SCOPED_TRACE(row.name);
    host().reset();
    if (row.registeredSlots) host().registerExtension("qvoDialog", std::vector<void*>(row.registeredSlots, nullptr));
    std::string results;
    for (const char* step = row.sequence; *step; ++step)
      results += char('0' + (*step == 'L' ? qvoDialog_Load() : qvoDialog_Probe()));
    EXPECT_EQ(results, row.results);
    EXPECT_EQ(int(host().extRequests.size()), row.requests);
    EXPECT_EQ(int(host().asserts.size()), row.reports);
    if (row.reports) {
      EXPECT_EQ(host().asserts.front().second, "error loading extension: qvoDialog");
    }
  }
}

}  // namespace
