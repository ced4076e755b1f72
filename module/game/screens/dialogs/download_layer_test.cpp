// The pack's download screen over a test owner, with a fake dialog
// extension whose answers the test gives, and the network switched off so
// that every attempt fails at once.
#include "module/game/screens/dialogs/download_layer.h"

#include <string>
#include <vector>

#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/test/download_layer_access.h"
#include "module/game/screens/test/download_layer_fixture.h"

namespace {

using namespace scene2d;
using namespace download_layer_test;

// Before any answer, the layer sits hidden over the owner at kZOrder, with "0 %" and only the
// question alert, and makes no network check. Thirty frames change nothing. The final Cancel
// removes the layer.
TEST_F(DownloadLayerTest, ItAsksHiddenOverTheOwner) {
  withDialogs();
  DownloadLayer* layer = open();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getParent(), owner);
  EXPECT_EQ(layer->getZOrder(), DownloadLayer::kZOrder);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(g_alerts, std::vector<Alert>{kQuestion});
  EXPECT_STREQ(DownloadLayerTestAccess::percentageLabel(*layer)->getString(), "0 %");
  EXPECT_EQ(g_networkChecks, 0) << "nothing before the answer";
  frames(30);
  EXPECT_TRUE(layerShown()) << "it waits for the answer";
  EXPECT_EQ(owner->controls, std::vector<bool>{false});
  answer(1);
}

// The answer handler unregisters itself before acting. Cancel then removes the layer and turns the
// owner's controls back on, without touching the network or raising a second alert.
TEST_F(DownloadLayerTest, CancelDownloadsNothingAndGivesTheControlsBack) {
  withDialogs();
  open();
  answer(1);
  EXPECT_EQ(g_answerCallback, nullptr) << "unregistered";
  EXPECT_FALSE(layerShown());
  EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
  EXPECT_EQ(g_networkChecks, 0);
  EXPECT_EQ(g_alerts.size(), 1u);
}

// With no network, every attempt fails at once. onContentFailed retries kRetries (3) times, which
// gives 4 network checks. It then removes the layer, gives the controls back and shows the give-up
// alert. Later frames add nothing more.
TEST_F(DownloadLayerTest, OkWithoutNetworkTriesFourTimesThenSaysSo) {
  withDialogs();
  open();
  answer(0);
  EXPECT_EQ(g_networkChecks, 4);
  EXPECT_FALSE(layerShown());
  EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
  EXPECT_EQ(g_alerts, (std::vector<Alert>{kQuestion, kGiveUp}));
  frames(5);
  EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
}

// With no setting the address is empty. With one, it is the base, a slash and the pack's file
// name.
TEST_F(DownloadLayerTest, WithoutTheSettingEveryAttemptIsRefused) {
  host().settings.clear();
  EXPECT_EQ(DownloadLayer::packUrl(), "");
  host().setSetting("MySettings", "ContentPackUrl", "http://cdn.example");
  EXPECT_EQ(DownloadLayer::packUrl(), "http://cdn.example/track_techno_2048.dz");
}

// When the callback cannot be registered, giveUp is scheduled instead of asking. Within two frames
// the layer is gone and the controls are back on.
TEST_F(DownloadLayerTest, WithoutTheDialogExtensionTheOwnerGetsItsControlsBackNextFrame) {
  DownloadLayer* layer = open();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(owner->controls, std::vector<bool>{false});
  frames(2);
  EXPECT_FALSE(layerShown());
  EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
  EXPECT_EQ(g_networkChecks, 0);
}

// A ready pack before any answer removes the layer at once. The later answer then finds no parent
// and only lets go of the layer.
TEST_F(DownloadLayerTest, ReadyRemovesTheLayerAndGivesTheControlsBack) {
  withDialogs();
  DownloadLayer* layer = open();
  layer->onContentReady();
  EXPECT_FALSE(layerShown());
  EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
  answer(0);  // a late answer finds the layer gone: nothing starts
  EXPECT_EQ(g_networkChecks, 0);
  EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
}

// Per cent values are rounded by %.0f: 2048 of 3000 is 68.27, giving "68 %", and 1024 of 3145728
// gives "0 %". A total of 0 shows whole kilobytes: 5 bytes is "0 KB" and 1536000 is "1500 KB".
TEST_F(DownloadLayerTest, ProgressShowsTheWholePercent) {
  withDialogs();
  DownloadLayer* layer = open();
  struct Case {
    int32_t done, total;
    const char* shown;
  };
  const Case cases[] = {
      {1024, 3145728, "0 %"}, {1572864, 3145728, "50 %"}, {3145728, 3145728, "100 %"},
      {2048, 3000, "68 %"},   {5, 0, "0 KB"},         {1536000, 0, "1500 KB"},
  };
  for (const Case& c : cases) {
    layer->onContentProgress(c.done, c.total);
    EXPECT_STREQ(DownloadLayerTestAccess::percentageLabel(*layer)->getString(), c.shown) << c.done << " of " << c.total;
  }
  answer(1);
}

// Each step turns the spinner 30 degrees at once and then waits 0.1 s, so a second gives about ten
// steps, or 300 degrees. The bounds allow one step either way, and the angle always stays a
// multiple of 30.
TEST_F(DownloadLayerTest, TheSpinnerTurnsThirtyDegreesATenthOfASecond) {
  withDialogs();
  DownloadLayer* layer = open();
  ASSERT_NE(DownloadLayerTestAccess::spinner(*layer), nullptr);
  frames(60);  // one second
  const float rotation = DownloadLayerTestAccess::spinner(*layer)->getRotation();
  EXPECT_GE(rotation, 270.0f);
  EXPECT_LE(rotation, 330.0f);
  EXPECT_EQ(int(rotation) % 30, 0);
  answer(1);
}

}  // namespace
