// The pack's download screen over a test owner, with a fake dialog
// extension whose answers the test gives, and the network switched off so
// that every attempt fails at once, or on with a name lookup that never
// ends, so that an attempt waits for ever.
#pragma once

#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/download_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"

namespace download_layer_test {

using namespace scene2d;

struct Alert {
  std::string message, title, buttons[3];
  bool operator==(const Alert&) const = default;
};
inline std::vector<Alert> g_alerts;
inline qvoCallback g_answerCallback = nullptr;
inline void* g_answerUser = nullptr;
inline int g_networkChecks = 0;

inline int32_t answersNothing() { return 0; }
inline int32_t registerAnswer(int32_t id, qvoCallback function, void* userData) {
  EXPECT_EQ(id, 0);
  g_answerCallback = function;
  g_answerUser = userData;
  return 0;
}
inline int32_t unregisterAnswer(int32_t id, qvoCallback function) {
  EXPECT_EQ(id, 0);
  if (function == g_answerCallback) g_answerCallback = nullptr;
  return 0;
}
inline int32_t alertBox(qvoDialogAlert* alert) {
  g_alerts.push_back({alert->message, alert->title, {alert->buttons[0], alert->buttons[1], alert->buttons[2]}});
  return 0;
}
inline int32_t noNetwork(int32_t) {
  ++g_networkChecks;
  return 0;
}
inline int32_t network(int32_t) {
  ++g_networkChecks;
  return 1;
}
// The lookup is accepted and never answered: a server that stalls.
inline int g_lookups = 0, g_lookupCancels = 0;
inline int32_t lookupForEver(const char*, qvoInetAddress*, qvoCallback, void*) {
  ++g_lookups;
  return 0;
}
inline void cancelLookup() { ++g_lookupCancels; }

// Runs the timers that are due at once (the fake host's clock never runs
// them by itself).
inline void runDueTimers() {
  auto& timers = qkfake::FakeHost::get().timers;
  for (bool ran = true; ran;) {
    ran = false;
    for (const auto& [timer, ms] : timers) {
      if (ms != 0) continue;
      const auto [function, userData] = timer;
      timers.erase(timer);
      function(nullptr, userData);
      ran = true;
      break;
    }
  }
}

// The dialog extension whose answers the test gives.
inline void registerDialogs(qkfake::FakeHost& host) {
  host.registerExtension("qvoDialog", {reinterpret_cast<void*>(answersNothing), reinterpret_cast<void*>(answersNothing),
                                       reinterpret_cast<void*>(registerAnswer),
                                       reinterpret_cast<void*>(unregisterAnswer), reinterpret_cast<void*>(alertBox)});
}

// Binds the network on, with every lookup stalled.
inline void bindStalledNetwork(qkfake::FakeHost& host) {
  host.replaced["qvoSocketGetInt"] = reinterpret_cast<void*>(network);
  host.replaced["qvoInetLookup"] = reinterpret_cast<void*>(lookupForEver);
  host.replaced["qvoInetLookupCancel"] = reinterpret_cast<void*>(cancelLookup);
  host.bind();
}

// The answer to the question: the index of the pressed button.
inline void answerQuestion(int32_t button) {
  ASSERT_NE(g_answerCallback, nullptr);
  qvoDialogAnswer event{0, button};
  g_answerCallback(&event, g_answerUser);
}

inline const Alert kQuestion{"Please download the technopark graphics pack (3 mb)", "Message", {"Ok", "Cancel", ""}};
inline const Alert kGiveUp{"Please connect to internet to download technopark graphics pack", "Message", {"Ok", "", ""}};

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
    g_networkChecks = g_lookups = g_lookupCancels = 0;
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
  void withDialogs() { registerDialogs(host()); }
  // As the location selection opens it.
  DownloadLayer* open() {
    DownloadLayer* layer = DownloadLayer::show(owner);
    owner->setControlsEnabled(false);
    return layer;
  }
  static void answer(int32_t button) { answerQuestion(button); }
  void withStalledNetwork() { bindStalledNetwork(host()); }
  bool layerShown() const { return !all<DownloadLayer>().empty(); }
  template <class Node>
  std::vector<Node*> all() const {
    return screenkit::all<Node>(owner);
  }

  SelectionOwner* owner = nullptr;
};

}  // namespace download_layer_test
