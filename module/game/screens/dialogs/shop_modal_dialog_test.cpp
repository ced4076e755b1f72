// The purchase dialog on the screens' kit, opened by a recording owner:
// which buttons it offers, what buy and cancel hand back, the gadget's
// repeated purchases, the not-enough-coins panel and the item's picture.
#include "module/game/screens/dialogs/shop_modal_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/run_end_kit.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/shop_modal_dialog_access.h"
#include "module/game/services/catalogue/purchase_request.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

using Calls = std::vector<std::string>;

// A screen that opens the dialog, notes what it is told and, when asked
// to, buys as the shop does: the item and its price in one save.
class ShopOwner : public CCLayer, public ModalDialogCallback {
 public:
  // Each notification is stored as a short string, so tests can compare whole call sequences.
  void setControlsEnabled(bool enabled) override { calls.push_back(enabled ? "on" : "off"); }
  void onDialogClosed(bool result) override { calls.push_back(result ? "closed 1" : "closed 0"); }
  void onPurchaseConfirmed(std::string item, std::string group, float price) override {
    // to_string of the float price prints six decimals, e.g. 100 reads "100.000000".
    calls.push_back("bought " + item + " " + group + " " + std::to_string(price));
    // With buys off, only the call is recorded and the profile stays as it was.
    if (!buys) return;
    UserRecord* record = UserRecord::current();
    // The item and the coins change within one change set, as the shop does.
    UserRecord::ChangeSet change(record);
    record->addShopItem(item, group, true);
    record->addCoins(-int32_t(price));
  }
  Calls calls;
  bool buys = true;
};

class ShopDialogTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeRunEndKit();
    // The window is 1024 x 768, and place below relies on that size.
    window(1024, 768);
    // Preloads the sheets whose frames the dialog's buttons and the picture cases look up.
    for (const char* sheet : {"common_content2_2048.plist", "shop_content_2048.plist", "pictures_2048.plist"})
      CCSpriteFrameCache::shared()->addFramesWithFile(sheet);
    owner = new ShopOwner;
    owner->init();
    // The owner is autoreleased, and the scene it joins keeps it alive.
    owner->autorelease();
    CCScene* scene = CCScene::create();
    scene->addChild(owner);
    run(scene);
  }

  static PurchaseRequest request(const std::string& item, const std::string& group, int32_t price, bool owned,
                                 const std::string& picture = "trick_roll.png") {
    PurchaseRequest r;
    r.itemName = item;
    r.group = group;
    r.price = price;
    r.owned = owned;
    // Caption and description come from the item name, e.g. ROLL gives "ROLL caption".
    r.caption = item + " caption";
    r.description = item + " description";
    r.imageName = picture;
    return r;
  }
  // Opened as the owners do: controls off, made, built, added at z 10.
  ShopModalDialog* open(const PurchaseRequest& r) {
    // Controls go off first, so every recorded call list starts with "off".
    owner->setControlsEnabled(false);
    auto* dialog = new ShopModalDialog(owner, r);
    // init is called by hand, because the constructor sets up only the base layer.
    dialog->init();
    owner->addChildZ(dialog, 10);
    frame();
    return dialog;
  }
  ShopModalDialog* dialog() const {
    // Searches under the owner, so a null result shows that the dialog has left it.
    auto found = screenkit::all<ShopModalDialog>(owner);
    return found.empty() ? nullptr : found.front();
  }
  // Adds the difference, e.g. going from 40 coins to 100 adds 60.
  static void setCoins(int32_t coins) { UserRecord::current()->addCoins(coins - UserRecord::current()->getCoins()); }
  // Counts the mixer plays whose first sample is the cash register's.
  static int cashSounds() {
    const auto& plays = qkfake::mixer().plays;
    return int(std::count_if(plays.begin(), plays.end(), [](const qkfake::ChannelPlay& p) {
      return !p.samples.empty() && p.samples[0] == screenkit::kCashSample;
    }));
  }
  // A design place of the dialog's layout on the 1024 x 768 window.
  static CCPoint place(float dx, float dy) { return CCPoint(512 + dx, 384 + dy); }

  ShopOwner* owner = nullptr;
};

// Six cases cover each group with and without ownership; only an owned trick or piece of clothing
// loses buy.
TEST_F(ShopDialogTest, BuyIsOfferedUnlessTheItemIsOwnedAndNoGadget) {
  const struct {
    bool owned;
    const char* group;
    bool buy;
  } cases[] = {
      {false, "TRICK", true},    {true, "TRICK", false},  {false, "CLOTHING", true},
      {true, "CLOTHING", false}, {false, "GADGETS", true}, {true, "GADGETS", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + (c.owned ? " owned" : " not owned"));
    ShopModalDialog* d = open(request("GADGET_FORCEBLASTER", c.group, 30, c.owned));
    EXPECT_EQ(ShopModalDialogTestAccess::buyButton(*d) != nullptr, c.buy);
    // The z order of 10 comes from open.
    EXPECT_EQ(d->getZOrder(), 10);
    EXPECT_TRUE(d->isKeypadEnabled());
    const bool gadget = std::string(c.group) == "GADGETS";
    EXPECT_EQ(ShopModalDialogTestAccess::greenCorner(*d) != nullptr, gadget);
    EXPECT_EQ(ShopModalDialogTestAccess::gadgetCountLabel(*d) != nullptr, gadget);
    EXPECT_EQ(ShopModalDialogTestAccess::captionLabel(*d)->getString(), std::string("GADGET_FORCEBLASTER caption"));
    EXPECT_EQ(ShopModalDialogTestAccess::priceLabel(*d)->getString(), std::string("30 "));
    if (c.buy) {
      expectAt(ShopModalDialogTestAccess::buyButton(*d), place(-330, -320));
      expectAt(ShopModalDialogTestAccess::buyLabel(*d), place(-320, -322));
      expectAt(ShopModalDialogTestAccess::cancelButton(*d), place(330, -320));
      expectAt(ShopModalDialogTestAccess::cancelLabel(*d), place(336, -322));
      EXPECT_EQ(ShopModalDialogTestAccess::highlighted(*d), ShopModalDialogTestAccess::buyButton(*d));
      // Right moves the highlight to cancel and leaves buy unselected.
      key(qvoKeyRight);
      EXPECT_EQ(ShopModalDialogTestAccess::highlighted(*d), ShopModalDialogTestAccess::cancelButton(*d));
      EXPECT_FALSE(ShopModalDialogTestAccess::buyButton(*d)->isSelected());
      key(qvoKeyLeft);
      EXPECT_EQ(ShopModalDialogTestAccess::highlighted(*d), ShopModalDialogTestAccess::buyButton(*d));
    } else {
      // Cancel alone, in the middle; the arrows keep it.
      expectAt(ShopModalDialogTestAccess::cancelButton(*d), place(0, -320));
      expectAt(ShopModalDialogTestAccess::cancelLabel(*d), place(6, -322));
      for (int32_t code : {qvoKeyLeft, qvoKeyRight}) {
        key(code);
        EXPECT_EQ(ShopModalDialogTestAccess::highlighted(*d), ShopModalDialogTestAccess::cancelButton(*d));
        EXPECT_TRUE(ShopModalDialogTestAccess::cancelButton(*d)->isSelected());
      }
    }
    // Each case closes before the next, so dialog finds at most one.
    key(qvoKeyEsc);
    frame();
    ASSERT_EQ(dialog(), nullptr);
  }
}

TEST_F(ShopDialogTest, CoinsEqualToThePriceConfirmAndATrickClosesTheDialog) {
  // Coins equal to the price buy: 100 - 100 = 0 is not below zero.
  setCoins(100);
  const int clicksBefore = clicks();
  open(request("ROLL", "TRICK", 100, false));
  key(qvoKeyEnter);
  frame();
  EXPECT_EQ(dialog(), nullptr);
  // The purchase is reported before the close.
  EXPECT_EQ(owner->calls, (Calls{"off", "bought ROLL TRICK 100.000000", "closed 1"}));
  EXPECT_EQ(UserRecord::current()->getCoins(), 0);
  EXPECT_TRUE(UserRecord::current()->hasShopItem("ROLL", "TRICK"));
  EXPECT_EQ(cashSounds(), 1);
  // A completed purchase rings the till and makes no click.
  EXPECT_EQ(clicks(), clicksBefore) << "a purchase rings the till, not the click";
}

TEST_F(ShopDialogTest, AGadgetStaysOnSaleAndItsCornerCountsEachPurchase) {
  setCoins(1000);
  ShopModalDialog* d = open(request("GADGET_FORCEBLASTER", "GADGETS", 30, false));
  EXPECT_EQ(ShopModalDialogTestAccess::gadgetCountLabel(*d)->getString(), std::string("0 "));
  expectAt(ShopModalDialogTestAccess::greenCorner(*d), place(562, 384));
  EXPECT_FLOAT_EQ(ShopModalDialogTestAccess::greenCorner(*d)->getScale(), 1.22f);
  // Three buys at 30 from 1000 leave 910, and the dialog stays open after each one.
  for (int n = 1; n <= 3; ++n) {
    key(qvoKeyEnter);
    frame();
    ASSERT_EQ(dialog(), d) << "purchase " << n;
    EXPECT_EQ(ShopModalDialogTestAccess::gadgetCountLabel(*d)->getString(), std::to_string(n) + " ");
    EXPECT_EQ(cashSounds(), n);
    EXPECT_EQ(ShopModalDialogTestAccess::highlighted(*d), ShopModalDialogTestAccess::buyButton(*d));
  }
  EXPECT_EQ(UserRecord::current()->getCoins(), 910);
  EXPECT_EQ(UserRecord::current()->countGadget("GADGET_FORCEBLASTER"), 3);
  // A gadget purchase never closes the dialog.
  EXPECT_EQ(std::count(owner->calls.begin(), owner->calls.end(), "closed 1"), 0);
}

TEST_F(ShopDialogTest, ShortCoinsShowWhatTheItemCostsAndLeaveOnlyCancel) {
  for (const char* group : {"TRICK", "GADGETS"}) {
    SCOPED_TRACE(group);
    owner->calls.clear();
    // 99 coins against a price of 100 is one short.
    setCoins(99);
    ShopModalDialog* d = open(request("ROLL", group, 100, false));
    const int clicksBefore = clicks();
    key(qvoKeyEnter);
    frame();
    ASSERT_EQ(dialog(), d);
    EXPECT_TRUE(ShopModalDialogTestAccess::isShowingNotEnoughCoins(*d));
    // The short-coins path clicks exactly once.
    EXPECT_EQ(clicks() - clicksBefore, 1);
    EXPECT_EQ(cashSounds(), 0);
    // The owner hears nothing beyond the first "off".
    EXPECT_EQ(owner->calls, Calls{"off"});
    EXPECT_EQ(ShopModalDialogTestAccess::captionLabel(*d)->getString(), std::string("Not enough coins "));
    // "Not enough coins " is 17 bytes, not over 25, so the caption keeps size 86.
    EXPECT_FLOAT_EQ(ShopModalDialogTestAccess::captionLabel(*d)->getFontSize(), 86) << "17 bytes keep the size";
    EXPECT_FALSE(ShopModalDialogTestAccess::buyButton(*d)->isVisible());
    // Its pictures are drawn by the sheet's batch, not by the button.
    auto* buy = dynamic_cast<MenuItemSpriteAnimated*>(ShopModalDialogTestAccess::buyButton(*d));
    ASSERT_NE(buy, nullptr);
    // The batch draws the button's images, so each image must be hidden as well as the item.
    for (CCNode* image : {buy->getNormalImage(), buy->getSelectedImage(), buy->getDisabledImage()})
      EXPECT_FALSE(image && image->isVisible());
    EXPECT_FALSE(ShopModalDialogTestAccess::buyLabel(*d)->isVisible());
    EXPECT_FALSE(ShopModalDialogTestAccess::picture(*d)->isVisible());
    EXPECT_FALSE(ShopModalDialogTestAccess::descriptionLabel(*d)->isVisible());
    if (ShopModalDialogTestAccess::greenCorner(*d)) {
      EXPECT_FALSE(ShopModalDialogTestAccess::greenCorner(*d)->isVisible());
      EXPECT_FALSE(ShopModalDialogTestAccess::gadgetCountLabel(*d)->isVisible());
    }
    expectAt(ShopModalDialogTestAccess::cancelButton(*d), place(0, -320));
    expectAt(ShopModalDialogTestAccess::cancelLabel(*d), place(6, -322));

    // The row: the text, the coin, the price, centred on 100 units of gaps.
    CCLabelTTF* need = screenkit::labelWith(d, "You need ");
    ASSERT_NE(need, nullptr);
    const float w1 = need->getContentSize().width,
                w2 = ShopModalDialogTestAccess::priceLabel(*d)->getContentSize().width;
    // The same centring as the dialog: half of both widths plus 100 units of gaps.
    const float x0 = -(w1 + w2 + 100) / 2;
    expectAt(need, place(x0, 86));
    expectAt(ShopModalDialogTestAccess::coinIcon(*d), place(x0 + w1, 86));
    expectAt(ShopModalDialogTestAccess::priceLabel(*d), place(x0 + w1 + 76, 86));
    EXPECT_FLOAT_EQ(ShopModalDialogTestAccess::priceLabel(*d)->getScale(), 0.76f);
    EXPECT_FLOAT_EQ(ShopModalDialogTestAccess::coinIcon(*d)->getAnchorPoint().x, 0);

    for (int32_t code : {qvoKeyLeft, qvoKeyRight}) {
      key(code);
      EXPECT_EQ(ShopModalDialogTestAccess::highlighted(*d), ShopModalDialogTestAccess::cancelButton(*d));
    }
    // A direct call skips the keys; the flag keeps it from clicking again.
    d->onBuyButton(nullptr);  // a stray buy changes nothing now
    EXPECT_EQ(clicks() - clicksBefore, 1);
    // Enter now lands on cancel, the only button left.
    key(qvoKeyEnter);
    frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(owner->calls, (Calls{"off", "closed 1"}));
    // The coins and the shop items are untouched.
    EXPECT_EQ(UserRecord::current()->getCoins(), 99);
    EXPECT_FALSE(UserRecord::current()->hasShopItem("ROLL", group));
  }
}

TEST_F(ShopDialogTest, ALongNotEnoughCaptionShrinksToFit) {
  const struct {
    std::string text;  // with the table's trailing space, its length in bytes
    float size;
  } cases[] = {{std::string(42, 'N'), 50}, {std::string(24, 'N'), 86}, {std::string(25, 'N'), 82}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size() + 1);
    // The localization file is replaced with only the two texts, and its cache entry is removed so
    // the new bytes are read.
    host().files["localization_all.xml"].bytes =
        R"(<log><store_need1_txt eng=")" + c.text + R"("/><store_need2_txt eng="You need"/></log>)";
    XmlDocumentCache::instance()->remove("localization_all.xml");
    // Zero coins force the note when buy is pressed.
    setCoins(0);
    ShopModalDialog* d = open(request("ROLL", "TRICK", 100, false));
    key(qvoKeyEnter);
    EXPECT_EQ(ShopModalDialogTestAccess::captionLabel(*d)->getString(), c.text + " ");
    EXPECT_FLOAT_EQ(ShopModalDialogTestAccess::captionLabel(*d)->getFontSize(), c.size);
    key(qvoKeyEsc);
    frame();
  }
}

TEST_F(ShopDialogTest, EscDigitOneAndCancelCloseAlikeAndDropThePlateSheet) {
  // For an owned trick, Esc, digit 1 and Enter (on cancel) close alike, each with one click.
  for (int32_t code : {qvoKeyEsc, qvoKey1, qvoKeyEnter}) {
    SCOPED_TRACE(code);
    owner->calls.clear();
    ShopModalDialog* d = open(request("ROLL", "TRICK", 100, true));
    // The plate sheet loaded by init is present while the dialog is open and gone after it closes.
    ASSERT_NE(CCSpriteFrameCache::shared()->frameByName("InfoPlate_BG_2048.png"), nullptr);
    if (code == qvoKeyEnter) {
      ASSERT_EQ(ShopModalDialogTestAccess::highlighted(*d), ShopModalDialogTestAccess::cancelButton(*d));
    }
    const int clicksBefore = clicks();
    key(code);
    frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(owner->calls, (Calls{"off", "closed 1"}));
    EXPECT_EQ(clicks() - clicksBefore, 1);
    EXPECT_EQ(CCSpriteFrameCache::shared()->frameByName("InfoPlate_BG_2048.png"), nullptr);
  }
}

TEST_F(ShopDialogTest, ThePictureIsAFileElseAFrameElseLeftOut) {
  const struct {
    const char* picture;
    float width;  // 0: none
  } cases[] = {{"trick_roll.png", 4}, {"gadget_pic_2048.png", 16}, {"nothing.png", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    ShopModalDialog* d = open(request("ROLL", "TRICK", 100, false, c.picture));
    if (c.width == 0) {
      EXPECT_EQ(ShopModalDialogTestAccess::picture(*d), nullptr);
      // Without a picture, the description and buy still show.
      EXPECT_TRUE(ShopModalDialogTestAccess::descriptionLabel(*d)->isVisible());
      EXPECT_NE(ShopModalDialogTestAccess::buyButton(*d), nullptr);
    } else {
      ASSERT_NE(ShopModalDialogTestAccess::picture(*d), nullptr);
      EXPECT_FLOAT_EQ(ShopModalDialogTestAccess::picture(*d)->getContentSize().width, c.width);
      expectAt(ShopModalDialogTestAccess::picture(*d), place(-346, 72));
      EXPECT_FLOAT_EQ(ShopModalDialogTestAccess::picture(*d)->getScale(), 1.32f);
    }
    key(qvoKeyEsc);
    frame();
  }
}

}  // namespace
