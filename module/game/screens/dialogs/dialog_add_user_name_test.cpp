// The name a player types for a new profile, as it reaches the profile
// index, the record, the log and the plates: no blank and no control
// character (a line feed or an escape sequence in a log line, a name that
// shows as nothing, two names that look the same).
#include <gtest/gtest.h>

#include <string>

#include "module/game/screens/dialogs/dialog_add_user.h"

namespace {

TEST(DialogAddUserName, SpacesAndControlCharactersAreRemovedAndTheRestKept) {
  const struct {
    std::string typed;
    std::string name;
  } cases[] = {
      {std::string(" B\to\rb\0", 7), "Bob"},
      {"Ann\nLee", "AnnLee"},
      {"\x01Zed\x1b[31m", "Zed[31m"},
      {"Del\x7f", "Del"},
      {"Jo\xc2\x85" "e", "Joe"},                 // NEL, a C1 control
      {"\xc3\x9cnal", "\xc3\x9cnal"},            // a letter whose second byte looks like C1
      {"\xd0\x81\xd0\xb6", "\xd0\x81\xd0\xb6"},  // Cyrillic
      {"\xc2\xa0x", "\xc2\xa0x"},                // a no-break space is no control
      {"a\xc2", "a\xc2"},                        // cut short: kept as it is
      {"\n\r\t \v\f", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DialogAddUser::cleanName(c.typed), c.name) << c.typed;
}

}  // namespace
