// Leaving the pack's download: the keys that end a download the server
// has stalled, as a failed attempt the player chose.
#include <string>
#include <vector>

#include "module/game/screens/dialogs/download_layer.h"
#include "module/game/screens/test/download_layer_fixture.h"

namespace {

using namespace download_layer_test;

// The fixture's owner, fake dialog extension and host are shared with the download screen's other
// tests.
class DownloadLayerKeysTest : public DownloadLayerTest {};

// Each case opens the question, answers OK, and runs timers and frames until the attempt stalls at
// its lookup. Then it presses the key. Enter does not leave, so Esc ends that case instead. Every
// case must therefore end the same way: one cancelled lookup, the controls off and then on, only
// the question alert, no timer left, no retry, and the old pack kept with no partial file.
TEST_F(DownloadLayerKeysTest, EscBackspaceAndBackLeaveAStalledDownloadAsAFailedAttempt) {
  // Host key codes: Esc, Backspace, a device's back button; Enter is not one.
  struct Case {
    const char* what;
    int32_t code;
    bool leaves;
  };
  const Case cases[] = {{"Esc", 1, true}, {"Backspace", 3, true}, {"back button", 126, true}, {"Enter", 4, false}};
  withDialogs();
  withStalledNetwork();
  host().files["track_techno_2048.dz"].bytes = "the old pack";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_alerts.clear();
    // The counters and the alerts are reset for each case because the four cases run one after
    // another in one fixture.
    g_lookups = g_lookupCancels = 0;
    owner->controls.clear();
    // A snapshot of the host's timers. Comparing against it later shows that the attempt's
    // time-out was removed.
    const auto timersBefore = host().timers;
    DownloadLayer* layer = open();
    answer(0);
    runDueTimers();
    frames(3);
    ASSERT_TRUE(layerShown());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(g_lookups, 1) << "the attempt waits for its lookup";

    key(c.code);
    frames(3);
    EXPECT_EQ(layerShown(), !c.leaves);
    if (!c.leaves) {
      key(1);  // Esc ends the case
      frames(3);
      EXPECT_FALSE(layerShown());
    }
    EXPECT_EQ(g_lookupCancels, 1) << "the request is cancelled";
    EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
    EXPECT_EQ(g_alerts, std::vector<Alert>{kQuestion}) << "leaving is the player's choice: nothing to tell";
    // The lookup queue moves on to a next lookup it does not have.
    runDueTimers();
    EXPECT_EQ(host().timers, timersBefore) << "no time-out of the attempt is left";
    frames(30);
    EXPECT_EQ(g_lookups, 1) << "no attempt follows";
    EXPECT_EQ(host().files["track_techno_2048.dz"].bytes, "the old pack");
    EXPECT_FALSE(host().files.count("track_techno_2048.dz.part"));
  }
}

// While the question is open the layer is still hidden, so leave() returns early on Esc. The layer
// stays, and the controls have only been switched off. Answering Cancel then removes the layer
// without any network check.
TEST_F(DownloadLayerKeysTest, EscWhileTheQuestionIsOpenLeavesItToTheAnswer) {
  withDialogs();
  withStalledNetwork();
  open();
  key(1);
  frames(3);
  EXPECT_TRUE(layerShown());
  EXPECT_EQ(owner->controls, std::vector<bool>{false});
  answer(1);
  EXPECT_FALSE(layerShown());
  EXPECT_EQ(g_networkChecks, 0);
}

// Replacing the scene takes the layer off the stage. Its onExitScene then cancels the download:
// the lookup is cancelled, no time-out is left and no attempt follows.
TEST_F(DownloadLayerKeysTest, ADownloadWhoseScreenGoesEndsWithIt) {
  withDialogs();
  withStalledNetwork();
  const auto timersBefore = host().timers;
  open();
  answer(0);
  runDueTimers();
  frames(3);
  ASSERT_EQ(g_lookups, 1);
  director->replaceScene(CCScene::create());
  frames(3);
  EXPECT_EQ(g_lookupCancels, 1) << "the request is cancelled";
  runDueTimers();
  EXPECT_EQ(host().timers, timersBefore) << "no time-out of the attempt is left";
  frames(30);
  EXPECT_EQ(g_lookups, 1) << "no attempt follows";
  EXPECT_EQ(g_alerts, std::vector<Alert>{kQuestion});
}

}  // namespace
