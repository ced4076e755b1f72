/*
 * Tests the extension wrappers against the test host of ModuleTest, which records each extension
 * request in extRequests and each assert as a level and message in asserts. The first test calls
 * every wrapper twice with nothing registered: each must return its fallback, and each extension
 * must be requested and reported exactly once. The second test registers function tables and
 * checks that arguments reach the slot functions and that their results come back. The third runs
 * sequences of Load and Probe calls on the qvoDialog extension and counts the answers, requests
 * and reports each sequence leads to.
 */
#include "module/engine/ext/ext_stubs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "module/engine/test/fixture.h"

namespace {

class ExtStubsTest : public ModuleTest {};

// These overloads turn every answer into a string, so one table can compare integer and string
// results. A null pointer prints as null, which is distinct from an empty string, printed as "".
std::string text(int32_t value) { return std::to_string(value); }
std::string text(const char* value) { return value ? "\"" + std::string(value) + "\"" : "null"; }

// One wrapper call with its expected answer. The extension name is used to count wrappers per
// extension.
struct DefaultRow {
  const char* extension;
  const char* wrapper;
  std::function<std::string()> call;
  std::string expected;
};

// A callback that does nothing, passed wherever a wrapper needs a function pointer.
int32_t onEvent(void*, void*) { return 0; }

// Every wrapper with its extension missing, and the answer the game relies on.
std::vector<DefaultRow> defaultRows() {
  // These locals are captured by copy, so each lambda still owns them after this function returns.
  // The lambdas marked mutable can then pass the address of their own copy.
  QkDialogAlert alert{"text", "title", {"Ok", "", ""}, -1};
  qvoDisplayMode mode{};
  int32_t count = 0;
  // Each expected value is the fallback that ext_slots.inc gives that wrapper, so a changed
  // fallback breaks exactly one row.
  return {
      {"qvoThread", "qvoThreadCurrentId", [] { return text(qvoThreadCurrentId()); }, "0"},
      {"qvoThread", "qvoThreadLockCreate", [] { return text(qvoThreadLockCreate()); }, "0"},
      {"qvoThread", "qvoThreadLockDestroy", [] { return text(qvoThreadLockDestroy(5000)); }, "1"},
      {"qvoThread", "qvoThreadLockAcquire", [] { return text(qvoThreadLockAcquire(5000, -1)); }, "1"},
      {"qvoThread", "qvoThreadLockRelease", [] { return text(qvoThreadLockRelease(5000)); }, "1"},
      {"qvoThread", "qvoThreadSemPost", [] { return text(qvoThreadSemPost(6000)); }, "1"},
      {"qvoWindow", "qvoWindowAddCallback", [] { return text(qvoWindowAddCallback(2, onEvent, nullptr)); }, "1"},
      {"qvoWindow", "qvoWindowListDisplayModes", [=]() mutable { return text(qvoWindowListDisplayModes(nullptr, &count)); }, "1"},
      {"qvoWindow", "qvoWindowApplyDisplayMode", [=] { return text(qvoWindowApplyDisplayMode(&mode)); }, "1"},
      {"qvoWindow", "qvoWindowSetClientSize", [] { return text(qvoWindowSetClientSize(800, 600)); }, "1"},
      {"qvoOSExec", "qvoOSExecRunCommand", [] { return text(qvoOSExecRunCommand("game.exe", 0)); }, "1"},
      {"qvoOSReadString", "qvoOSReadStringAsk", [] { return text(qvoOSReadStringAsk("Enter", 4)); }, "null"},
      {"HalvikSteam", "HalvikSteamInit", [] { return text(HalvikSteamInit()); }, "1"},
      {"HalvikSteam", "HalvikSteamTerminate", [] { return text(HalvikSteamTerminate()); }, "1"},
      {"HalvikSteam", "HalvikSteamRunCallbacks", [] { return text(HalvikSteamRunCallbacks()); }, "0"},
      {"HalvikSteam", "HalvikSteamSetAchievement", [] { return text(HalvikSteamSetAchievement("ACH_1")); }, "1"},
      {"HalvikSteam", "HalvikSteamGetGameLanguage", [] { return text(HalvikSteamGetGameLanguage()); }, "-1"},
      {"HalvikSteam", "HalvikSteamRegisterCallback", [] { return text(HalvikSteamRegisterCallback(0, onEvent)); }, "1"},
      {"CB_SDK", "CB_SDKSetAppId", [] { return text(CB_SDKSetAppId("app-id")); }, "0"},
      {"CB_SDK", "CB_SDKSetAppSignature", [] { return text(CB_SDKSetAppSignature("signature")); }, "0"},
      {"CB_SDK", "CB_SDKStartSession", [] { return text(CB_SDKStartSession()); }, "0"},
      {"CB_SDK", "CB_SDKShowInterstitial", [] { return text(int32_t(CB_SDKShowInterstitial("location"))); }, "0"},
      {"CB_SDK", "CB_SDKCacheInterstitial", [] { return text(CB_SDKCacheInterstitial("location")); }, "0"},
      {"qvoAppLovin", "qvoAppLovinShowFullScreenAd", [] { return text(qvoAppLovinShowFullScreenAd()); }, "0"},
      {"qvoTapjoy", "qvoTapjoyLogin", [] { return text(qvoTapjoyLogin("id", "key", onEvent)); }, "1"},
      {"qvoTapjoy", "qvoTapjoyShowOfferWall", [] { return text(qvoTapjoyShowOfferWall()); }, "1"},
      {"qvoTapjoy", "qvoTapjoyQueryCurrency", [] { return text(qvoTapjoyQueryCurrency()); }, "1"},
      {"qvoTapjoy", "qvoTapjoySpendCurrency", [] { return text(qvoTapjoySpendCurrency(10)); }, "1"},
      {"qvoTapjoy", "qvoTapjoyShowFullScreenAd", [] { return text(qvoTapjoyShowFullScreenAd()); }, "1"},
      {"qvoTapjoy", "qvoTapjoyReportAction", [] { return text(qvoTapjoyReportAction(2)); }, "1"},
      {"qvoTapjoy", "qvoTapjoyAddOffersClosedCallback", [] { return text(qvoTapjoyAddOffersClosedCallback(0, onEvent)); }, "1"},
      {"qvoFlurry", "qvoFlurryLogEvent", [] { return text(qvoFlurryLogEvent("event", "name", "value", 0)); }, "0"},
      {"qvoDialog", "qvoDialogAddCallback", [] { return text(qvoDialogAddCallback(0, onEvent, nullptr)); }, "1"},
      {"qvoDialog", "qvoDialogRemoveCallback", [] { return text(qvoDialogRemoveCallback(0, onEvent)); }, "1"},
      {"qvoDialog", "qvoDialogAlertBox", [=]() mutable { return text(qvoDialogAlertBox(&alert)); }, "0"},
      {"qvoWinAPI", "qvoWinAPITouchesEnded", [] { return text(qvoWinAPITouchesEnded()); }, "1"},
      {"qvoWinAPI", "qvoWinAPIStoreDisplayMode", [] { return text(qvoWinAPIStoreDisplayMode(1024, 768, 1)); }, "0"},
      {"qvoWinAPI", "qvoWinAPIWindowWidth", [] { return text(qvoWinAPIWindowWidth()); }, "0"},
      {"qvoWinAPI", "qvoWinAPIWindowHeight", [] { return text(qvoWinAPIWindowHeight()); }, "0"},
      {"qvoWinAPI", "qvoWinAPIFullscreenWidth", [] { return text(qvoWinAPIFullscreenWidth()); }, "0"},
      {"qvoWinAPI", "qvoWinAPIFullscreenHeight", [] { return text(qvoWinAPIFullscreenHeight()); }, "0"},
      {"qvoWinAPI", "qvoWinAPIFallbackWidth", [] { return text(qvoWinAPIFallbackWidth()); }, "0"},
      {"qvoWinAPI", "qvoWinAPIFallbackHeight", [] { return text(qvoWinAPIFallbackHeight()); }, "0"},
      {"qvoWinAPI", "qvoWinAPIWindowedSetUpDone", [] { return text(qvoWinAPIWindowedSetUpDone()); }, "1"},
      {"qvoWinAPI", "qvoWinAPIMinimise", [] { return text(qvoWinAPIMinimise(1)); }, "0"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterLoginText", [] { return text(qvoIOSGameCenterLoginText()); }, "\"\""},
      {"qvoIOSGameCenter", "qvoIOSGameCenterAuthenticate", [] { return text(qvoIOSGameCenterAuthenticate(onEvent)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterLoadFriends", [] { return text(qvoIOSGameCenterLoadFriends()); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterFriendCount", [] { return text(qvoIOSGameCenterFriendCount()); }, "-1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterPlayerText", [] { return text(qvoIOSGameCenterPlayerText(0)); }, "\"\""},
      {"qvoIOSGameCenter", "qvoIOSGameCenterLoadFriend", [] { return text(qvoIOSGameCenterLoadFriend(0)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterPlayerFlag", [] { return text(qvoIOSGameCenterPlayerFlag(0)); }, "0"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterStartLeaderboards", [] { return text(qvoIOSGameCenterStartLeaderboards()); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterFriendsLoaded", [] { return text(qvoIOSGameCenterFriendsLoaded()); }, "0"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterLoadFriendDetails", [] { return text(qvoIOSGameCenterLoadFriendDetails(0)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterLoadFriendScores", [] { return text(qvoIOSGameCenterLoadFriendScores(0)); }, "1"},
      {"qvoIOSGameCenter", "qvoIOSGameCenterReportScore", [] { return text(qvoIOSGameCenterReportScore("board", 10, 0, 0)); }, "1"},
      {"qvoIOSAppStoreBilling", "qvoIOSAppStoreBillingRequestProducts", [] { return text(qvoIOSAppStoreBillingRequestProducts("ids")); }, "1"},
      {"qvoIOSAppStoreBilling", "qvoIOSAppStoreBillingBuy", [] { return text(qvoIOSAppStoreBillingBuy("id")); }, "1"},
      {"qvoIOSAppStoreBilling", "qvoIOSAppStoreBillingAddCallbacks", [] { return text(qvoIOSAppStoreBillingAddCallbacks(onEvent)); }, "1"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBillingStart", [] { return text(qvoAndroidMarketBillingStart()); }, "1"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBillingSetUpFirst", [] { return text(qvoAndroidMarketBillingSetUpFirst()); }, "0"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBillingSetUpSecond", [] { return text(qvoAndroidMarketBillingSetUpSecond()); }, "0"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBillingSetPublicKey", [] { return text(qvoAndroidMarketBillingSetPublicKey("key")); }, "999"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBillingBuy", [] { return text(qvoAndroidMarketBillingBuy("id")); }, "999"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBillingOrdersChanged", [] { return text(qvoAndroidMarketBillingOrdersChanged()); }, "999"},
      {"qvoAndroidMarketBilling", "qvoAndroidMarketBillingAddCallbacks", [] { return text(qvoAndroidMarketBillingAddCallbacks()); }, "0"},
      {"InAppExtension", "InAppExtensionStart", [] { return text(InAppExtensionStart()); }, "1"},
      {"InAppExtension", "InAppExtensionSetUpFirst", [] { return text(InAppExtensionSetUpFirst()); }, "1"},
      {"InAppExtension", "InAppExtensionBuy", [] { return text(InAppExtensionBuy("id")); }, "1"},
      {"InAppExtension", "InAppExtensionSetUpSecond", [] { return text(InAppExtensionSetUpSecond()); }, "1"},
      {"SoundEvents", "SoundEventsAddCallback", [] { return text(SoundEventsAddCallback(0, onEvent, nullptr)); }, "1"},
      {"qvoNotice", "qvoNoticeWrite", [] { return text(qvoNoticeWrite("Cannot save ./Saves/ach.sou")); }, "1"},
  };
}

// Calling each wrapper twice shows that the fallback holds on the second call without a second
// request. For example, the six qvoThread rows make twelve calls, yet they add only one request
// and one report.
TEST_F(ExtStubsTest, EveryWrapperAnswersItsDefaultWhenItsExtensionIsMissing) {
  std::map<std::string, int> wrappersOf;
  for (const DefaultRow& row : defaultRows()) {
    for (int call = 0; call < 2; ++call) EXPECT_EQ(row.call(), row.expected) << row.wrapper << " call " << call;
    // wrappersOf ends up with one key per distinct extension; its size is what the request and
    // report counts are compared with.
    ++wrappersOf[row.extension];
  }
  // Each extension was asked for once and reported once, however many of
  // its wrappers ran.
  EXPECT_EQ(host().extRequests.size(), wrappersOf.size());
  // Every report must be at level 2, and reports are counted by message text, so a repeated report
  // shows up as a count above 1.
  std::map<std::string, int> reports;
  for (const auto& [level, message] : host().asserts) {
    EXPECT_EQ(level, 2);
    ++reports[message];
  }
  // Equal sizes mean there is no message for an extension that was never called. The loop below
  // then requires exactly one report per extension.
  ASSERT_EQ(reports.size(), wrappersOf.size());
  for (const auto& [extension, count] : wrappersOf)
    EXPECT_EQ(reports["error loading extension: " + extension], 1) << extension;
}

// Plain function pointers cannot capture anything, so the fake slot functions record their
// arguments in these globals.
int32_t g_dialogId = 0;
void* g_dialogUserData = nullptr;
// The result 42 here and 7 in sdkStart differ from every fallback, so a matching answer proves the
// slot function was actually called.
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

// Only the slots these two wrappers use hold functions (qvoDialogAddCallback uses slot 2,
// CB_SDKSetAppId uses slot 0); the other slots stay null.
TEST_F(ExtStubsTest, APresentExtensionGetsTheArgumentsAndGivesItsResult) {
  std::vector<void*> dialog(5, nullptr), sdk(11, nullptr);
  dialog[2] = reinterpret_cast<void*>(dialogRegister);
  sdk[0] = reinterpret_cast<void*>(sdkStart);
  host().registerExtension("qvoDialog", dialog);
  host().registerExtension("CB_SDK", sdk);
  // Only marker's address matters: the same pointer must reach the slot function unchanged.
  int marker;
  EXPECT_EQ(qvoDialogAddCallback(3, onEvent, &marker), 42);
  EXPECT_EQ(g_dialogId, 3);
  EXPECT_EQ(g_dialogUserData, &marker);
  EXPECT_EQ(CB_SDKSetAppId("app-id"), 7);
  EXPECT_STREQ(g_sdkText, "app-id");
  EXPECT_TRUE(host().asserts.empty());
  // The extension id is the folded name hash; the size is the module's table.
  EXPECT_EQ(host().extRequests.front(), qvoHashNameFolded("qvodialog"));
}

// One sequence of Load and Probe calls on the qvoDialog extension, together with the counts it
// must produce.
struct BindingRow {
  const char* name;
  int registeredSlots;   // 0: not registered
  const char* sequence;  // L load, P probe, in order
  const char* results;   // each call's answer
  int requests;          // times the host was asked
  int reports;           // assert texts issued
};

TEST_F(ExtStubsTest, LoadAndProbeFollowTheirRules) {
  // In the last row, a 4-slot table behaves like a missing extension. The probe asks and fails;
  // the first load asks again and reports; the second load is final, giving 2 requests and 1
  // report.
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
    // Each row expects to start with nothing bound and nothing recorded.
    host().reset();
    if (row.registeredSlots) host().registerExtension("qvoDialog", std::vector<void*>(row.registeredSlots, nullptr));
    std::string results;
    // Each step appends '0' or '1', so the results string lines up with the sequence letter by
    // letter.
    for (const char* step = row.sequence; *step; ++step)
      results += char('0' + (*step == 'L' ? qvoDialog_Load() : qvoDialog_Probe()));
    EXPECT_EQ(results, row.results);
    EXPECT_EQ(int(host().extRequests.size()), row.requests);
    EXPECT_EQ(int(host().asserts.size()), row.reports);
    if (row.reports) {
      // The report names the extension exactly as written in ext_list.inc.
      EXPECT_EQ(host().asserts.front().second, "error loading extension: qvoDialog");
    }
  }
}

}  // namespace
