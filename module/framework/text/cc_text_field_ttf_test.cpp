// Text fields and the text-input dispatcher, with the view's character
// path on Mesa.
#include "module/framework/text/cc_text_field_ttf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/test/cc_ime_dispatcher_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/label_fixture.h"
#include "module/framework/input/cc_ime_dispatcher.h"
#include "module/framework/text/cc_text_field_delegate.h"

namespace scene2d {
namespace {

// A receiver whose consent a test sets and which logs what it is told.
class Receiver : public CCIMEDelegate {
 public:
  Receiver(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  bool canAttachWithIME() override { return canAttach; }
  bool canDetachWithIME() override { return canDetach; }
  void didAttachWithIME() override { log_->push_back(name_ + " attached"); }
  void didDetachWithIME() override { log_->push_back(name_ + " detached"); }
  void insertText(const char* text, int32_t length) override {
    log_->push_back(name_ + " got " + std::string(text, size_t(length)));
  }
  bool canAttach = true, canDetach = true;

 private:
  Log* log_;
  std::string name_;
};

// A delegate that refuses what a test says and logs what it is asked.
class FieldDelegate : public CCTextFieldDelegate {
 public:
  explicit FieldDelegate(Log* log) : log_(log) {}
  bool onAttachWithIME(CCTextFieldTTF*) override { return refuseAttach; }
  bool onDetachWithIME(CCTextFieldTTF*) override { return refuseDetach; }
  bool onInsertText(CCTextFieldTTF*, const char* text, int32_t length) override {
    log_->push_back("insert " + std::string(text, size_t(length)));
    return refuseInsert;
  }
  bool onDeleteBackward(CCTextFieldTTF*, const char* text, int32_t length) override {
    log_->push_back("delete " + std::string(text, size_t(length)));
    return refuseDelete;
  }
  bool onDraw(CCTextFieldTTF*) override { return refuseDraw; }
  bool refuseAttach = false, refuseDetach = false, refuseInsert = false, refuseDelete = false, refuseDraw = false;

 private:
  Log* log_;
};

std::vector<std::pair<std::string, int32_t>> g_keyboardOpenings;
const char* readString(const char* prompt, int32_t flags) {
  g_keyboardOpenings.emplace_back(prompt, flags);
  return "";
}

class TextFieldTest : public LabelOnGL {
 protected:
  void SetUp() override {
    LabelOnGL::SetUp();
    // The keyboard opens through the host's read-string dialog.
    g_keyboardOpenings.clear();
    host().registerExtension("qvoOSReadString", {reinterpret_cast<void*>(readString), nullptr, nullptr, nullptr});
    QkExtResetAll();
  }
  CCTextFieldTTF* field(const char* placeHolder = "name") {
    CCTextFieldTTF* made = CCTextFieldTTF::textFieldWithPlaceHolder(placeHolder, kMono, 20);
    EXPECT_NE(made, nullptr);
    return made;
  }
  CCIMEDispatcher* ime() { return CCIMEDispatcher::shared(); }
  // What the label shows.
  static std::string shown(CCTextFieldTTF* f) { return f->CCLabelTTF::getString(); }
};

// ---- the dispatcher ----

TEST_F(TextFieldTest, AttachingAsksBothReceiversAndTellsThem) {
  Receiver a(&log, "A"), b(&log, "B");
  const struct {
    bool aDetaches, bAttaches;
    Log expected;
    bool attached;
  } cases[] = {
      {true, true, {"A detached", "B attached"}, true},
      {false, true, {}, false},
      {true, false, {}, false},
  };
  for (const auto& c : cases) {
    ime()->setActiveDelegate(&a);
    a.canDetach = c.aDetaches;
    b.canAttach = c.bAttaches;
    log.clear();
    EXPECT_EQ(ime()->attachDelegate(&b), c.attached);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), c.attached ? &b : &a);
  }
  // No active receiver: only the new one's consent.
  ime()->clearActiveDelegate();
  b.canAttach = false;
  EXPECT_FALSE(ime()->attachDelegate(&b));
  b.canAttach = true;
  EXPECT_TRUE(ime()->attachDelegate(&b));
  EXPECT_FALSE(ime()->attachDelegate(nullptr));
}

TEST_F(TextFieldTest, DetachingNeedsTheActiveReceiversConsent) {
  Receiver a(&log, "A"), b(&log, "B");
  ime()->setActiveDelegate(&a);
  EXPECT_FALSE(ime()->detachDelegate(&b));  // not the active one
  a.canDetach = false;
  EXPECT_FALSE(ime()->detachDelegate(&a));
  a.canDetach = true;
  EXPECT_TRUE(ime()->detachDelegate(&a));
  EXPECT_EQ(log, (Log{"A detached"}));
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), nullptr);
  ime()->dispatchInsertText("x", 1);  // nobody to take it
}

TEST_F(TextFieldTest, AReceiverRegistersForItsLifeAndTypedTextReachesTheActiveOne) {
  auto* gone = new Receiver(&log, "G");
  Receiver kept(&log, "K");
  EXPECT_TRUE(ime()->isRegistered(gone));
  ime()->setActiveDelegate(gone);
  ime()->dispatchInsertText("ab", 1);
  ime()->dispatchInsertText("", 0);
  ime()->dispatchInsertText(nullptr, 3);
  delete gone;  // an active receiver that goes leaves none
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), nullptr);
  EXPECT_EQ(log, (Log{"G got a"}));
  EXPECT_TRUE(ime()->attachDelegate(&kept));
  // An unregistered receiver cannot be attached.
  ime()->removeDelegate(&kept);
  EXPECT_FALSE(ime()->isRegistered(&kept));
  EXPECT_FALSE(ime()->attachDelegate(&kept));
}

TEST_F(TextFieldTest, AReceiverOutOfTheListIsNeverLeftActiveAfterItIsGone) {
  // Made active without its registration, it would outlive its destructor
  // in the dispatcher, and the next typed letter would call through it.
  auto* unlisted = new Receiver(&log, "U");
  ime()->removeDelegate(unlisted);
  ime()->setActiveDelegate(unlisted);
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), nullptr);
  delete unlisted;
  ime()->dispatchInsertText("x", 1);
  EXPECT_TRUE(log.empty());
}

// ---- the field ----

TEST_F(TextFieldTest, TwoLettersAndABackspaceLeaveTheFirstLetter) {
  CCTextFieldTTF* f = field();
  EXPECT_EQ(shown(f), "name");
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), f);
  host().output.clear();
  for (uint16_t character : {uint16_t('a'), uint16_t('b'), uint16_t(0x08)}) app().character(character);
  EXPECT_STREQ(f->getString(), "a");
  EXPECT_EQ(f->getCharCount(), 1);
  EXPECT_EQ(shown(f), "a");
  // Each insert logs where its backspace is, or -1.
  int backspaceLines = 0, plainLines = 0;
  for (const std::string& line : host().output) {
    backspaceLines += line == "scene2d debug info [0]";
    plainLines += line == "scene2d debug info [-1]";
  }
  EXPECT_EQ(backspaceLines, 1);
  EXPECT_EQ(plainLines, 2);
}

TEST_F(TextFieldTest, DeletingTheLastCharacterShowsThePlaceHolderInGrey) {
  CCTextFieldTTF* f = field("WWW");
  f->setAnchorPoint(CCPoint(0, 0));
  app().character(0xC0);  // Windows-1251: U+0410, two bytes
  EXPECT_STREQ(f->getString(), "\xD0\x90");
  EXPECT_EQ(f->getCharCount(), 1);
  f->deleteBackward();
  EXPECT_STREQ(f->getString(), "");
  EXPECT_EQ(f->getCharCount(), 0);
  EXPECT_EQ(shown(f), "WWW");
  show(f);
  // The brightest pixel of the place-holder: white glyphs tinted grey.
  uint32_t brightest = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) brightest = std::max(brightest, gl().pixel(x, y) >> 24);
  EXPECT_NEAR(int(brightest), 127, 1);
  EXPECT_EQ(f->getColor(), ccWHITE);  // the label's own colour comes back
}

TEST_F(TextFieldTest, ALineFeedEndsTheInputAndClosesTheKeyboard) {
  CCTextFieldTTF* f = field();
  f->insertText("a\nb", 3);
  EXPECT_STREQ(f->getString(), "a");
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), nullptr);
  app().character('c');
  EXPECT_STREQ(f->getString(), "a");
  // Attached again: the keyboard opens.
  EXPECT_TRUE(f->attachWithIME());
  EXPECT_EQ(g_keyboardOpenings.size(), 1u);
  app().character('c');
  EXPECT_STREQ(f->getString(), "ac");
}

TEST_F(TextFieldTest, TheDelegateMayRefuseEachChange) {
  CCTextFieldTTF* f = field();
  FieldDelegate delegate(&log);
  f->setDelegate(&delegate);
  f->insertText("ab", 2);
  delegate.refuseInsert = true;
  f->insertText("cd", 2);
  EXPECT_STREQ(f->getString(), "ab");
  EXPECT_EQ(f->getCharCount(), 2);
  delegate.refuseDelete = true;
  f->deleteBackward();
  EXPECT_STREQ(f->getString(), "ab");
  // Refusing the line feed, or refusing to detach, keeps the field active.
  f->insertText("\n", 1);
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), f);
  delegate.refuseInsert = false;
  delegate.refuseDetach = true;
  f->insertText("\n", 1);
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), f);
  EXPECT_EQ(log, (Log{"insert ab", "insert cd", "delete b", "insert \n", "insert \n"}));
  delegate.refuseDetach = false;
  f->insertText("\n", 1);
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*ime()), nullptr);
  // Refused attaching.
  delegate.refuseAttach = true;
  EXPECT_FALSE(f->attachWithIME());
  EXPECT_TRUE(g_keyboardOpenings.empty());
  f->setDelegate(nullptr);
}

TEST_F(TextFieldTest, TheNewestFieldTakesTheTextUntilTheFirstIsAttached) {
  CCTextFieldTTF* first = field();
  CCTextFieldTTF* second = field();
  app().character('x');
  EXPECT_STREQ(first->getString(), "");
  EXPECT_STREQ(second->getString(), "x");
  FieldDelegate delegate(&log);
  second->setDelegate(&delegate);
  delegate.refuseDetach = true;
  EXPECT_FALSE(first->attachWithIME());
  delegate.refuseDetach = false;
  EXPECT_TRUE(first->attachWithIME());
  app().character('y');
  EXPECT_STREQ(first->getString(), "y");
  EXPECT_STREQ(second->getString(), "x");
  second->setDelegate(nullptr);
}

TEST_F(TextFieldTest, MultibyteTextIsDeletedACharacterAtATime) {
  CCTextFieldTTF* f = field();
  f->setString("a\xE2\x82\xAC\xD0\x90");
  EXPECT_EQ(f->getCharCount(), 3);
  f->deleteBackward();
  EXPECT_STREQ(f->getString(), "a\xE2\x82\xAC");
  f->deleteBackward();
  EXPECT_STREQ(f->getString(), "a");
  // Continuation bytes alone: gone at once, never read before the text.
  f->setString("\x80\x80\x80");
  EXPECT_EQ(f->getCharCount(), 0);
  f->deleteBackward();
  EXPECT_STREQ(f->getString(), "");
  f->deleteBackward();  // nothing to delete
  EXPECT_EQ(shown(f), "name");
}

TEST_F(TextFieldTest, EditingKeepsOneTextureAlive) {
  CCTextFieldTTF* f = field();
  // Textures the driver holds: each is made and deleted one at a time.
  auto alive = [this] { return gl().count("glGenTextures") - gl().count("glDeleteTextures"); };
  app().character('a');
  const int afterFirstLetter = alive();
  // Letters, a backspace now and then and the field emptied as a refused
  // name empties it: every edit draws a new label texture.
  for (int i = 0; i < 400; ++i) {
    app().character(uint16_t('a' + i % 26));
    if (i % 7 == 6) app().character(0x08);
    if (i % 50 == 49) f->setString("");
  }
  EXPECT_GT(gl().count("glGenTextures"), 400);
  EXPECT_EQ(alive(), afterFirstLetter);
}

TEST_F(TextFieldTest, ADelegateMayHideTheField) {
  CCTextFieldTTF* f = field("WWW");
  f->setAnchorPoint(CCPoint(0, 0));
  FieldDelegate delegate(&log);
  delegate.refuseDraw = true;
  f->setDelegate(&delegate);
  show(f);
  uint32_t brightest = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) brightest = std::max(brightest, gl().pixel(x, y) >> 24);
  EXPECT_EQ(brightest, 0u);
  f->setDelegate(nullptr);
}

}  // namespace
}  // namespace scene2d
