// The pack's download screen over a test owner, with a fake dialog
// extension whose answers the test gives, and the network switched off so
// that every attempt fails at once.
#include "module/game/screens/dialogs/download_layer.h"

#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/test/download_layer_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"

namespace {

using namespace scene2d;

struct Alert {
  std::string message, title, buttons[3];
  bool operator==(const Alert&) const = default;
};
std::vector<Alert> g_alerts;
qvoCallback g_answerCallback = nullptr;
void* g_answerUser = nullptr;
int g_networkChecks = 0;

int32_t answersNothing() { return 0; }
int32_t registerAnswer(int32_t id, qvoCallback function, void* userData) {
  EXPECT_EQ(id, 0);
  g_answerCallback = function;
  g_answerUser = userData;
  return 0;
}
int32_t unregisterAnswer(int32_t id, qvoCallback function) {
  EXPECT_EQ(id, 0);
  if (function == g_answerCallback) g_answerCallback = nullptr;
  return 0;
}
int32_t alertBox(qvoDialogAlert* alert) {
  g_alerts.push_back({alert->message, alert->title, {alert->buttons[0], alert->buttons[1], alert->buttons[2]}});
  return 0;
}
int32_t noNetwork(int32_t) {
  ++g_networkChecks;
  return 0;
}

const Alert kQuestion{"Please download the technopark graphics pack (3 mb)", "Message", {"Ok", "Cancel", ""}};
const Alert kGiveUp{"Please connect to internet to download technopark graphics pack", "Message", {"Ok", "", ""}};

// The location selection's part: a layer that hears its dialogs.
class SelectionOwner : public CCLayer, public ModalDialogCallback {
 public:
  std::vector<bool> controls;
  void setControlsEnabled(bool enabled) override { controls.push_back(enabled); }
};

class DownloadLayerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_alerts.clear();
    g_answerCallback = nullptr;
    g_networkChecks = 0;
    host().replaced["qvoSocketGetInt"] = reinterpret_cast<void*>(noNetwork);
    host().bind();
    host().setSetting("MySettings", "ContentPackUrl", "http://127.0.0.1:8765");
    host().files["load_rotate.png"].bytes = screenkit::flatPng(32, 32, {255, 255, 255});
    window(1024, 768);
    owner = new SelectionOwner;
    owner->init();
    owner->autorelease();
    CCScene* scene = CCScene::create();
    scene->addChild(owner);
    run(scene);
  }
  void withDialogs() {
    host().registerExtension("qvoDialog", {reinterpret_cast<void*>(answersNothing),
                                           reinterpret_cast<void*>(answersNothing),
                                           reinterpret_cast<void*>(registerAnswer),
                                           reinterpret_cast<void*>(unregisterAnswer),
                                           reinterpret_cast<void*>(alertBox)});
  }
  // As the location selection opens it.
  DownloadLayer* open() {
    DownloadLayer* layer = DownloadLayer::show(owner);
    owner->setControlsEnabled(false);
    return layer;
  }
  static void answer(int32_t button) {
    ASSERT_NE(g_answerCallback, nullptr);
    qvoDialogAnswer event{0, button};
    g_answerCallback(&event, g_answerUser);
  }
  bool layerShown() const { return !all<DownloadLayer>().empty(); }
  template <class Node>
  std::vector<Node*> all() const {
    return screenkit::all<Node>(owner);
  }

  SelectionOwner* owner = nullptr;
};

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

TEST_F(DownloadLayerTest, WithoutTheSettingEveryAttemptIsRefused) {
  host().settings.clear();
  EXPECT_EQ(DownloadLayer::packUrl(), "");
  host().setSetting("MySettings", "ContentPackUrl", "http://cdn.example");
  EXPECT_EQ(DownloadLayer::packUrl(), "http://cdn.example/track_techno_2048.dz");
}

TEST_F(DownloadLayerTest, WithoutTheDialogExtensionTheOwnerGetsItsControlsBackNextFrame) {
  DownloadLayer* layer = open();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(owner->controls, std::vector<bool>{false});
  frames(2);
  EXPECT_FALSE(layerShown());
  EXPECT_EQ(owner->controls, (std::vector<bool>{false, true}));
  EXPECT_EQ(g_networkChecks, 0);
}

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

TEST_F(DownloadLayerTest, ProgressShowsTheWholePercent) {
  withDialogs();
  DownloadLayer* layer = open();
  struct Case {
    int32_t done, total;
    const char* shown;
  };
  const Case cases[] = {
      {1024, 3145728, "0 %"}, {1572864, 3145728, "50 %"}, {3145728, 3145728, "100 %"},
      {2048, 3000, "68 %"},   {5, 0, "0 %"},
  };
  for (const Case& c : cases) {
    layer->onContentProgress(c.done, c.total);
    EXPECT_STREQ(DownloadLayerTestAccess::percentageLabel(*layer)->getString(), c.shown) << c.done << " of " << c.total;
  }
  answer(1);
}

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
