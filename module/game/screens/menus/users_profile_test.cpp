// The profiles screen and its two dialogs on a real profile index: the
// queued commands and what apply makes of them, back leaving the index
// alone, the scroll indicators, the name filter and checks of the add
// dialog, the remove dialog's last-profile form and the keys afterwards.
#include "module/game/screens/menus/users_profile.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/cc_ime_dispatcher_access.h"
#include "module/framework/input/cc_ime_dispatcher.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/text/cc_text_field_ttf.h"
#include "module/game/screens/dialogs/dialog_add_user.h"
#include "module/game/screens/dialogs/dialog_remove_user.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/test/dialog_add_user_access.h"
#include "module/game/screens/test/dialog_remove_user_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/shop_screens_kit.h"
#include "module/game/screens/test/users_profile_access.h"
#include "module/game/screens/test/users_profile_plate_access.h"
#include "module/game/screens/test/vertical_scroller_access.h"
#include "module/game/screens/widgets/users_profile_plate.h"
#include "module/game/screens/widgets/vertical_scroller_with_plates.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// Each test builds the screen over a fresh harness. SetUp writes the shop screens' kit and texts
// first, so the screen has its graphics and captions to load.
class ProfilesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeShopScreensKit();
    screenkit::writeTexts(screenkit::kShopScreensTexts);
  }

  // The index holds DemoUser and then `others`; `active` is switched to.
  UsersProfile* start(const std::vector<std::string>& others, const std::string& active = "DemoUser") {
    // Profiles are added before the scene is made, so the screen reads them when it starts. The
    // 1024 by 768 window is what puts the remove dialog's lone button at x 512 below.
    ProfileIndex* index = ProfileIndex::instance();
    for (const std::string& name : others) index->addUser(name);
    index->switchTo(active);
    window(1024, 768);
    run(UsersProfile::createScene());
    // The screen is looked up only after settle has run the harness on.
    settle();
    return screen<UsersProfile>();
  }

  std::string file(const std::string& path) {
    PlayerFileWriter::instance()->waitIdle();
    auto it = host().files.find(path);
    return it == host().files.end() ? "<none>" : it->second.bytes;
  }
  static std::vector<std::string> listed() {
    std::vector<std::string> names;
    // Gives the names in the index's order, for comparing with the plates and with what apply
    // leaves.
    for (const ProfileEntry& entry : ProfileIndex::instance()->entries) names.push_back(entry.name);
    return names;
  }
  static std::string active() { return ProfileIndex::instance()->currentEntry().name; }
  // Gives the names in the scroller's plate order, which is expected to match the index's order
  // when the screen opens.
  static std::vector<std::string> plateNames(UsersProfile* s) {
    std::vector<std::string> names;
    for (VerticalScrollerPlate* plate : s->getScroller()->getPlates())
      names.push_back(static_cast<UsersProfilePlate*>(plate)->getName());
    return names;
  }
  static UsersProfilePlate* plateNamed(UsersProfile* s, const std::string& name) {
    for (VerticalScrollerPlate* plate : s->getScroller()->getPlates())
      if (static_cast<UsersProfilePlate*>(plate)->getName() == name) return static_cast<UsersProfilePlate*>(plate);
    return nullptr;
  }
  // The scroll indicators count as shown when the scroller's thumb exists and is visible.
  static bool indicatorsShown(UsersProfile* s) {
    CCSprite* thumb = VerticalScrollerTestAccess::thumb(*s->getScroller());
    return thumb && thumb->isVisible();
  }
  // Returns null unless exactly one add dialog is found under the screen, so no dialog or a second
  // one both fail the callers' checks.
  static DialogAddUser* openAdd(UsersProfile* s) {
    s->onAddButton(nullptr);
    auto dialogs = screenkit::all<DialogAddUser>(s);
    return dialogs.size() == 1 ? dialogs[0] : nullptr;
  }
  static DialogRemoveUser* openRemove(UsersProfile* s) {
    s->onRemoveButton(nullptr);
    auto dialogs = screenkit::all<DialogRemoveUser>(s);
    return dialogs.size() == 1 ? dialogs[0] : nullptr;
  }
  // Frames of the harness's clock for that long.
  void wait(float seconds) { frames(int(std::ceil(seconds * 1000 / float(kFrameMs)))); }
  // Sends text to the IME dispatcher as a keyboard would. It reaches whichever delegate is active,
  // so it passes through the dialog's filter.
  static void type(const std::string& text) {
    CCIMEDispatcher::shared()->dispatchInsertText(text.c_str(), int32_t(text.size()));
  }
};

TEST_F(ProfilesTest, ThePlatesFollowTheIndexWithTheActiveOneSelected) {
  // Anna is the second entry, so row 1 starts selected. The unselected plate shows its row
  // background and the selected one hides it.
  UsersProfile* s = start({"Anna", "Bob"}, "Anna");
  EXPECT_EQ(plateNames(s), (std::vector<std::string>{"DemoUser", "Anna", "Bob"}));
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 1);
  EXPECT_TRUE(s->plateAt(1)->isSelected());
  EXPECT_FALSE(s->plateAt(0)->isSelected());
  EXPECT_TRUE(UsersProfilePlateTestAccess::rowBackground(*s->plateAt(0))->isVisible());
  EXPECT_FALSE(UsersProfilePlateTestAccess::rowBackground(*s->plateAt(1))->isVisible());
  EXPECT_EQ(traced("Activ plate - Anna"), 1);
  EXPECT_TRUE(s->isKeypadEnabled());
}

// Each case: what the player does on the screen, then Enter.
TEST_F(ProfilesTest, ApplyRunsTheQueueInOrder) {
  // Apply runs the queue in order, so the last select or create decides the active profile. A
  // create queued after a select wins, and repeated selects leave only the last one in effect.
  const struct {
    const char* what;
    std::function<void(UsersProfile*)> act;
    std::vector<std::string> listed;
    std::string active;
  } cases[] = {
      {"create X then select Anna",
       [](UsersProfile* s) {
         s->addPlate("X");
         s->selectPlate(plateNamed(s, "Anna"), true, true);
       },
       {"DemoUser", "Anna", "Bob", "X"}, "Anna"},
      {"select Anna then create X",
       [](UsersProfile* s) {
         s->selectPlate(plateNamed(s, "Anna"), true, true);
         s->addPlate("X");
       },
       {"DemoUser", "Anna", "Bob", "X"}, "X"},
      {"select Bob three times, then Anna by keys",
       [](UsersProfile* s) {
         for (int i = 0; i < 3; ++i) s->selectPlate(plateNamed(s, "Bob"), true, true);
         // From Bob at row 2, one step up lands on Anna at row 1.
         s->moveSelection(-1);
       },
       {"DemoUser", "Anna", "Bob"}, "Anna"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UsersProfile* s = start({"Anna", "Bob"});
    c.act(s);
    key(qvoKeyEnter);
    EXPECT_EQ(listed(), c.listed);
    EXPECT_EQ(active(), c.active);
    settle();
    EXPECT_NE(screen<MainScene>(), nullptr);
    // Each case needs a fresh index and harness, so the fixture is torn down and set up again
    // inside the loop.
    TearDown();
    SetUp();
  }
}

TEST_F(ProfilesTest, RemovingAndAddingAgainStartsTheProfileAfresh) {
  // Coins are added to the record that is current before the screen opens. The recreated Anna is
  // expected to have zero, both in memory and after a new index reads the saved file.
  ProfileIndex::instance()->addUser("Anna");
  UserRecord::current()->addCoins(500);
  UsersProfile* s = start({}, "DemoUser");
  s->selectPlate(plateNamed(s, "Anna"), true, true);
  s->removeSelectedPlate();
  EXPECT_EQ(plateNames(s), std::vector<std::string>{"DemoUser"});
  s->addPlate("Anna");
  // Selecting Anna queued a select, so the queue reads select, remove, create. The trace lines
  // show apply running them at indices 0, 1 and 2.
  ASSERT_EQ(UsersProfileTestAccess::pendingCommands(*s).size(), 3u);
  EXPECT_EQ(UsersProfileTestAccess::pendingCommands(*s)[1].kind, ProfileCommand::kRemove);
  EXPECT_EQ(UsersProfileTestAccess::pendingCommands(*s)[2].kind, ProfileCommand::kCreate);
  key(qvoKeyEnter);
  EXPECT_EQ(traced("Command Select - 0"), 1);
  EXPECT_EQ(traced("Command Remove - 1"), 1);
  EXPECT_EQ(traced("Command Create - 2"), 1);
  EXPECT_EQ(active(), "Anna");
  EXPECT_EQ(UserRecord::current()->getCoins(), 0);
  // What the file holds, read by a fresh index.
  PlayerFileWriter::instance()->waitIdle();
  ProfileIndex::destroy();
  ProfileIndex::instance()->switchTo("Anna");
  EXPECT_EQ(UserRecord::current()->getCoins(), 0);
}

TEST_F(ProfilesTest, BackLeavesTheIndexFileByteForByte) {
  // The index must have saved its file before the screen changes anything, because the assert
  // below needs a copy to compare.
  ProfileIndex::instance();
  UsersProfile* s = start({"Anna", "Bob"});
  const std::string before = file("./Saves/colgen.rao");
  ASSERT_NE(before, "<none>");
  // A create, a select and a remove are all queued. Esc must drop them, leaving both the file's
  // bytes and the entries as before.
  s->addPlate("X");
  s->selectPlate(plateNamed(s, "Bob"), true, true);
  s->removeSelectedPlate();
  key(qvoKeyEsc);
  settle();
  EXPECT_NE(screen<MainScene>(), nullptr);
  EXPECT_EQ(file("./Saves/colgen.rao"), before);
  EXPECT_EQ(listed(), (std::vector<std::string>{"DemoUser", "Anna", "Bob"}));
}

TEST_F(ProfilesTest, UpAtTheFirstAndDownAtTheLastPlateDoNothing) {
  UsersProfile* s = start({"Anna"});
  // At row 0, Up neither moves nor queues. The first Down queues one select, and a second Down at
  // the last row adds nothing.
  key(qvoKeyUp);
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 0);
  EXPECT_TRUE(UsersProfileTestAccess::pendingCommands(*s).empty());
  key(qvoKeyDown);
  key(qvoKeyDown);
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 1);
  EXPECT_EQ(UsersProfileTestAccess::pendingCommands(*s).size(), 1u);
}

TEST_F(ProfilesTest, TheIndicatorsShowWithFivePlatesNotFour) {
  // DemoUser plus three others makes four plates and no indicators. A fifth plate shows them, and
  // removing the selected plate brings the count back to four.
  UsersProfile* s = start({"A", "B", "C"});
  EXPECT_FALSE(indicatorsShown(s));
  s->addPlate("D");
  EXPECT_TRUE(indicatorsShown(s));
  s->removeSelectedPlate();
  EXPECT_FALSE(indicatorsShown(s));
  TearDown();
  SetUp();
  // Five plates from the start, with the active profile further down the list, show the indicators
  // as well.
  EXPECT_TRUE(indicatorsShown(start({"A", "B", "C", "D"}, "C")));
}

TEST_F(ProfilesTest, AListedOrPendingNameAddsNothing) {
  UsersProfile* s = start({"Anna"});
  // Anna is already listed and the second X is already pending, so only the first X queues a
  // create.
  s->addPlate("Anna");
  s->addPlate("X");
  s->addPlate("X");
  EXPECT_EQ(plateNames(s), (std::vector<std::string>{"DemoUser", "Anna", "X"}));
  EXPECT_EQ(UsersProfileTestAccess::pendingCommands(*s).size(), 1u);
}

TEST_F(ProfilesTest, TapsOnPlatesSelectOnlyWhileTheScrollerAcceptsThem) {
  UsersProfile* s = start({"Anna"});
  // Taps count only once a touch has begun in the scroller's view. The click at (10, 790) in the
  // scroller's space hits the first plate: the index stays at 0, but a select is still queued.
  s->plateTapped(s->plateAt(1));
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 0) << "no touch began in the view yet";
  const CCPoint inside = s->getScroller()->convertToWorldSpace(CCPoint(10, 790));
  click(inside.x, inside.y);
  EXPECT_TRUE(s->getScroller()->acceptsTaps());
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 0) << "the first plate was tapped";
  EXPECT_EQ(UsersProfileTestAccess::pendingCommands(*s).size(), 1u);
  s->plateTapped(s->plateAt(1));
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 1);
}

// ---- the add dialog ----

TEST_F(ProfilesTest, TheNameFilterTakesThirteenCharactersAndNoBlanks) {
  // Twelve two-byte characters are 24 bytes, yet the limit counts characters, so a thirteenth is
  // taken and a fourteenth is not, in either width. Space, tab, newline, return and an empty
  // insertion are refused.
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += "ж";
  const struct {
    std::string current, inserted;
    bool accepted;
  } cases[] = {
      {twelve, "ж", true},  {twelve + "ж", "ж", false}, {twelve + "ж", "a", false}, {"", " ", false},
      {"Bo", "\t", false},  {"Bo", "\n", false},        {"Bo", "\r", false},        {"Bo", "", false},
      {"", "a", true},      {"Bo", "b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current + "|" + c.inserted);
    EXPECT_EQ(DialogAddUser::acceptsInsertion(c.current, c.inserted), c.accepted);
  }
}

TEST_F(ProfilesTest, TypingThirteenTwoByteCharactersFillsTheFieldAndAFourteenthIsRefused) {
  UsersProfile* s = start({});
  DialogAddUser* dialog = openAdd(s);
  ASSERT_NE(dialog, nullptr);
  // Fourteen characters and then a space are typed, and only the first thirteen land. The log is
  // expected to record a length of 14 twice, matching the two refused insertions.
  for (int i = 0; i < 14; ++i) type("ж");
  type(" ");
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += "ж";
  EXPECT_EQ(std::string(DialogAddUserTestAccess::textField(*dialog)->getString()), thirteen);
  EXPECT_EQ(traced("Utf8 len - 14"), 2);
  EXPECT_EQ(traced("Text - ж"), 1);
  // Enter confirms the name: the plate is added and the dialog closes.
  key(qvoKeyEnter);
  EXPECT_EQ(plateNames(s), (std::vector<std::string>{"DemoUser", thirteen}));
  EXPECT_TRUE(screenkit::all<DialogAddUser>(s).empty());
}

TEST_F(ProfilesTest, BlanksThatReachTheFieldAreDroppedAndCaseMakesANewName) {
  UsersProfile* s = start({"Bob"});
  DialogAddUser* dialog = openAdd(s);
  // setString goes round the insertion filter, so validateName must strip the blanks itself. The
  // cleaned "Bob" is taken, so the error shows and the field is emptied.
  DialogAddUserTestAccess::textField(*dialog)->setString(" Bob\t");
  dialog->validateName(nullptr);
  EXPECT_EQ(plateNames(s).size(), 2u) << "\"Bob\" is taken";
  EXPECT_EQ(screenkit::all<DialogAddUser>(s).size(), 1u);
  EXPECT_NE(screenkit::labelWith(DialogAddUserTestAccess::container(*dialog), "The name is taken "), nullptr);
  EXPECT_EQ(std::string(DialogAddUserTestAccess::textField(*dialog)->getString()), "");
  // Just past four seconds the error is gone, and typing is handed back to the field with its
  // cursor.
  wait(4.1f);
  EXPECT_EQ(screenkit::labelWith(DialogAddUserTestAccess::container(*dialog), "The name is taken "), nullptr);
  EXPECT_TRUE(DialogAddUserTestAccess::cursor(*dialog)->isVisible());
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*CCIMEDispatcher::shared()),
            DialogAddUserTestAccess::textField(*dialog));
  // Names that differ only by case count as different, so "bob" is new.
  type("bob");
  key(qvoKeyEnter);
  EXPECT_EQ(plateNames(s), (std::vector<std::string>{"DemoUser", "Bob", "bob"}));
  // The explicit length 7 keeps the trailing NUL inside the string, so cleanName drops it along
  // with the leading space, the tab and the return.
  EXPECT_EQ(DialogAddUser::cleanName(std::string(" B\to\rb\0", 7)), "Bob");
}

TEST_F(ProfilesTest, AnEmptyNameShowsTheFirstErrorForFourSeconds) {
  UsersProfile* s = start({});
  DialogAddUser* dialog = openAdd(s);
  // Enter on the empty field shows the error, hides the cursor and leaves the IME with no
  // delegate. At 3.9 seconds it still shows, 0.2 seconds later it is gone, and nothing was added.
  key(qvoKeyEnter);
  EXPECT_NE(screenkit::labelWith(DialogAddUserTestAccess::container(*dialog), "Enter a name "), nullptr);
  EXPECT_FALSE(DialogAddUserTestAccess::cursor(*dialog)->isVisible());
  EXPECT_EQ(CCIMEDispatcherTestAccess::activeDelegate(*CCIMEDispatcher::shared()), nullptr) << "typing goes nowhere meanwhile";
  wait(3.9f);
  EXPECT_NE(screenkit::labelWith(DialogAddUserTestAccess::container(*dialog), "Enter a name "), nullptr);
  wait(0.2f);
  EXPECT_EQ(screenkit::labelWith(DialogAddUserTestAccess::container(*dialog), "Enter a name "), nullptr);
  EXPECT_EQ(plateNames(s).size(), 1u);
}

TEST_F(ProfilesTest, AfterTheAddDialogEscAndArrowsWorkOnTheScreenAgain) {
  UsersProfile* s = start({"Anna"});
  // While the add dialog is open, the screen's keypad and back button are off and Down moves
  // nothing. Esc closes only the dialog, and a second Esc leaves the screen without applying.
  openAdd(s);
  EXPECT_FALSE(s->isKeypadEnabled());
  EXPECT_FALSE(UsersProfileTestAccess::backButton(*s)->isEnabled());
  key(qvoKeyDown);
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 0) << "the dialog has the keys";
  key(qvoKeyEsc);
  EXPECT_TRUE(screenkit::all<DialogAddUser>(s).empty());
  EXPECT_TRUE(UsersProfileTestAccess::backButton(*s)->isEnabled());
  key(qvoKeyDown);
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 1);
  key(qvoKeyEsc);
  settle();
  EXPECT_NE(screen<MainScene>(), nullptr);
  EXPECT_EQ(active(), "DemoUser") << "nothing was applied";
}

// ---- the remove dialog ----

TEST_F(ProfilesTest, RemovingTheSecondToLastProfileLeavesOneAndThenOnlyTheWarning) {
  // With two profiles the remove dialog starts on OK. Enter removes the active Anna, leaving
  // DemoUser selected at row 0.
  UsersProfile* s = start({"Anna"}, "Anna");
  DialogRemoveUser* dialog = openRemove(s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(DialogRemoveUserTestAccess::highlighted(*dialog), DialogRemoveUserTestAccess::okButton(*dialog));
  key(qvoKeyEnter);
  EXPECT_EQ(plateNames(s), std::vector<std::string>{"DemoUser"});
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 0);
  // With one profile left, the dialog takes its last-profile form. OK is hidden, and Cancel is
  // highlighted and centred at half the 1024 window width; Left cannot move to the hidden OK.
  dialog = openRemove(s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(DialogRemoveUserTestAccess::okButton(*dialog)->isVisible());
  EXPECT_EQ(DialogRemoveUserTestAccess::highlighted(*dialog), DialogRemoveUserTestAccess::cancelButton(*dialog));
  EXPECT_FLOAT_EQ(DialogRemoveUserTestAccess::cancelButton(*dialog)->getPositionX(), 512) << "one centred button";
  EXPECT_EQ(std::string(DialogRemoveUserTestAccess::message(*dialog)->getString()), "The last profile stays ");
  key(qvoKeyLeft);
  EXPECT_EQ(DialogRemoveUserTestAccess::highlighted(*dialog), DialogRemoveUserTestAccess::cancelButton(*dialog))
      << "the hidden OK falls back";
  // Enter now cancels, so the queue still holds only the first removal.
  key(qvoKeyEnter);
  EXPECT_TRUE(screenkit::all<DialogRemoveUser>(s).empty());
  EXPECT_EQ(plateNames(s), std::vector<std::string>{"DemoUser"});
  EXPECT_EQ(UsersProfileTestAccess::pendingCommands(*s).size(), 1u) << "only the first removal";
}

TEST_F(ProfilesTest, AfterTheRemoveDialogEscAndArrowsWorkOnTheScreenAgain) {
  // Esc cancels the remove dialog without removing anything, and the screen gets its keys back for
  // Down and a later Esc.
  UsersProfile* s = start({"Anna", "Bob"});
  openRemove(s);
  EXPECT_FALSE(s->isKeypadEnabled());
  key(qvoKeyEsc);
  EXPECT_EQ(plateNames(s).size(), 3u) << "Esc cancels";
  EXPECT_TRUE(s->isKeypadEnabled());
  key(qvoKeyDown);
  EXPECT_EQ(UsersProfileTestAccess::currentIndex(*s), 1);
  key(qvoKeyEsc);
  settle();
  EXPECT_NE(screen<MainScene>(), nullptr);
}

}  // namespace
