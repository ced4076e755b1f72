// The contacts extension over the host's address book in a data folder of
// the test's own.
#include "host/devices/services/contacts/contacts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/drives/drives.h"
#include "host/core/system/subsystems.h"
#include "host/devices/services/contacts/address_book.h"
#include "host/test_support/temp_data_folder.h"

namespace {

using callbacks_test::hostCall;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The extension's last error as its code plus the part of its error string after the first " - ",
// so one comparison checks both.
struct LastError {
  int32_t code;
  std::string detail;
};
// EXPECT_EQ on LastError needs this; code and detail must both match.
bool operator==(const LastError& a, const LastError& b) { return a.code == b.code && a.detail == b.detail; }
// Lets gtest print a mismatch as the code followed by the quoted detail.
std::ostream& operator<<(std::ostream& out, const LastError& e) { return out << e.code << " \"" << e.detail << "\""; }

// lastError() returns this whenever the code is 0, whatever the error string holds.
const LastError kNone{0, ""};
const LastError kParam{QVO_CONTACTS_ERR_PARAM, "QVO_CONTACTS_ERR_PARAM"};
const LastError kUnavail{QVO_CONTACTS_ERR_UNAVAIL, "QVO_CONTACTS_ERR_UNAVAIL"};
const LastError kInsuff{QVO_CONTACTS_ERR_INSUFF, "QVO_CONTACTS_ERR_INSUFF"};

class ContactsTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The file subsystem is started before the drive folder is set; an ASSERT failure here ends
    // the test before any call reaches the extension.
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE), 0);
    ASSERT_EQ(qvoFileDriveSetFolder("ram://", folder_.path().c_str()), 0);
  }

  // Loads the extension through the registry by name; the tests expect 0 on success and 1 when the
  // book on disk is damaged.
  int32_t open() { return hostCall([] { return qvoExtGet(QVO_CONTACTS_EXT_NAME, nullptr, 0); }); }

  // The Ext subsystem stopped and started again, as a new run of the host.
  void restart() {
    // Only Ext is stopped; the file drive and the book file stay in place, so a later open() reads
    // back what was written before.
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_EXT);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_EXT), 0);
  }

  // For a string "X - QVO_CONTACTS_ERR_PARAM" the detail is "QVO_CONTACTS_ERR_PARAM"; a string
  // without " - " gives an empty detail.
  LastError lastError() {
    return hostCall([] {
      const std::string text = qvoHostExtGetErrorString<QVO_CONTACTS_EXT_ID>();
      const int32_t code = qvoHostExtGetError<QVO_CONTACTS_EXT_ID>();
      if (code == 0) return kNone;
      const size_t dash = text.find(" - ");
      return LastError{code, dash == std::string::npos ? "" : text.substr(dash + 3)};
    });
  }

  // Reads value 0 into a zeroed 256-byte buffer; any nonzero return becomes "<failed>", so a
  // failed read can be compared like a value.
  std::string field(int32_t uid, int32_t id) {
    char buffer[256] = {};
    if (hostCall([&] { return qvoContactsGetField(uid, id, buffer, sizeof buffer, 0); }) != 0) return "<failed>";
    return buffer;
  }

  // The raw bytes of the book file; if the file is missing the stream fails to open and the result
  // is empty.
  std::string bookBytes() {
    std::ifstream in(folder_.path() / "contacts.book", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // A member, so the folder exists before SetUp mounts it.
  qvoTempDataFolder folder_{"qvo-contacts"};
};

// Without a book the count is 0, index 0 is out of range, and neither update nor the reads create
// the file.
TEST_F(ContactsTest, WithNoBookYetTheExtensionHasNoContacts) {
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(hostCall([] { return qvoContactsGetCount(); }), 0);
  EXPECT_EQ(hostCall([] { return qvoContactsGetUID(0); }), -1);
  EXPECT_EQ(lastError(), kParam);
  EXPECT_EQ(hostCall([] { return qvoContactsUpdate(); }), 0);
  EXPECT_FALSE(fs::exists(folder_.path() / "contacts.book")) << "reading writes nothing";
}

// Only field 14 is reported unsupported; ids outside 0-43 are named "Invalid" yet still report 1.
// These calls need no open().
TEST_F(ContactsTest, FieldNamesAndWhichAreSupported) {
  const struct Case {
    int32_t id;
    const char* name;
    uint8_t supported;
  } cases[] = {{0, "DisplayName", 1}, {9, "URL", 1},      {13, "Country", 1}, {14, "PhotoURL", 0},
               {15, "FormattedName", 1}, {43, "URLType", 1}, {44, "Invalid", 1}, {-1, "Invalid", 1}};
  for (const Case& c : cases) {
    EXPECT_STREQ(qvoContactsFieldName(c.id), c.name) << c.id;
    EXPECT_EQ(qvoContactsIsFieldSupported(c.id), c.supported) << c.id;
  }
}

TEST_F(ContactsTest, PropertiesAndTheFixedAnswers) {
  ASSERT_EQ(open(), 0);
  // GetInt returns 1 for property 0 as well; only the error code tells the two apart.
  EXPECT_EQ(hostCall([] { return qvoContactsGetInt(1); }), 1);
  EXPECT_EQ(lastError(), kNone);
  EXPECT_EQ(hostCall([] { return qvoContactsGetInt(0); }), 1);
  EXPECT_EQ(lastError(), kParam);
  EXPECT_EQ(hostCall([] { return qvoContactsUnavailable(); }), 1);
  EXPECT_EQ(lastError(), kUnavail);
  EXPECT_EQ(hostCall([] { return qvoContactsAnswerOne(); }), 1);
  EXPECT_EQ(lastError(), kNone);
}

// A new contact is counted and gets a uid above 0 and a display name, field 0, right away.
TEST_F(ContactsTest, ACreatedContactIsNamedAndCountedAtOnce) {
  ASSERT_EQ(open(), 0);
  const int32_t uid = hostCall([] { return qvoContactsCreate(); });
  ASSERT_GT(uid, 0);
  EXPECT_EQ(hostCall([] { return qvoContactsGetCount(); }), 1);
  EXPECT_EQ(hostCall([] { return qvoContactsGetUID(0); }), uid);
  EXPECT_EQ(field(uid, 0), "NewContact");
  EXPECT_EQ(hostCall([&] { return qvoContactsGetFieldValueCount(uid, 0); }), 1);
  EXPECT_EQ(hostCall([&] { return qvoContactsGetFieldValueCount(uid, 1); }), 0);
  // Field 20 reports one value yet sets the parameter error, since the contact stores nothing for
  // it.
  EXPECT_EQ(hostCall([&] { return qvoContactsGetFieldValueCount(uid, 20); }), 1);
  EXPECT_EQ(lastError(), kParam) << "a field without a stored value";
  const int32_t second = hostCall([] { return qvoContactsCreate(); });
  EXPECT_NE(second, uid);
  EXPECT_EQ(hostCall([] { return qvoContactsGetCount(); }), 2);
}

// Bob is deleted before the restart, so only Ada and Cy come back, in the order they were created,
// and a read of Bob's field fails.
TEST_F(ContactsTest, ContactsWrittenAreReadBackAfterARestart) {
  ASSERT_EQ(open(), 0);
  const int32_t ada = hostCall([] { return qvoContactsCreate(); });
  const int32_t bob = hostCall([] { return qvoContactsCreate(); });
  ASSERT_EQ(hostCall([&] { return qvoContactsSetField(ada, 0, "Ada Lovelace", 0); }), 0);
  ASSERT_EQ(hostCall([&] { return qvoContactsSetField(ada, 6, "+44 20 7946 0000", 0); }), 0);
  ASSERT_EQ(hostCall([&] { return qvoContactsSetField(bob, 11, "Z\xC3\xBCrich", 0); }), 0);
  ASSERT_EQ(hostCall([&] { return qvoContactsDelete(bob); }), 0);
  const int32_t cy = hostCall([] { return qvoContactsCreate(); });

  restart();
  ASSERT_EQ(open(), 0);
  ASSERT_EQ(hostCall([] { return qvoContactsGetCount(); }), 2);
  EXPECT_EQ(hostCall([] { return qvoContactsGetUID(0); }), ada);
  EXPECT_EQ(hostCall([] { return qvoContactsGetUID(1); }), cy);
  EXPECT_EQ(field(ada, 0), "Ada Lovelace");
  EXPECT_EQ(field(ada, 6), "+44 20 7946 0000");
  EXPECT_EQ(field(cy, 0), "NewContact");
  EXPECT_EQ(field(bob, 11), "<failed>");
}

// "Smith" needs 6 bytes with its terminator: length 5 fails with INSUFF and leaves the buffer
// untouched, while length 6 succeeds.
TEST_F(ContactsTest, GettingAFieldNeedsRoomForItsTerminator) {
  ASSERT_EQ(open(), 0);
  const int32_t uid = hostCall([] { return qvoContactsCreate(); });
  ASSERT_EQ(hostCall([&] { return qvoContactsSetField(uid, 2, "Smith", 0); }), 0);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(hostCall([&] { return qvoContactsGetField(uid, 2, buffer, 5, 0); }), 1);
  EXPECT_EQ(lastError(), kInsuff);
  EXPECT_EQ(buffer[0], '#') << "nothing written";
  EXPECT_EQ(hostCall([&] { return qvoContactsGetField(uid, 2, buffer, 6, 0); }), 0);
  EXPECT_STREQ(buffer, "Smith");
  // The byte past the terminator still holds '#', so a get writes only the value and its
  // terminator.
  EXPECT_EQ(buffer[6], '#');
}

// An empty text is stored as a single blank, not as no value.
TEST_F(ContactsTest, SettingTheEmptyTextStoresOneBlank) {
  ASSERT_EQ(open(), 0);
  const int32_t uid = hostCall([] { return qvoContactsCreate(); });
  ASSERT_EQ(hostCall([&] { return qvoContactsSetField(uid, 4, "", 0); }), 0);
  EXPECT_EQ(field(uid, 4), " ");
}

// With only one contact, uid + 100 is always unknown. A get of an unknown uid returns 1 without
// setting an error; a delete of one sets UNAVAIL rather than PARAM.
TEST_F(ContactsTest, BadUidsFieldsAndIndexesGetTheirAnswers) {
  ASSERT_EQ(open(), 0);
  const int32_t uid = hostCall([] { return qvoContactsCreate(); });
  char buffer[32] = "kept";
  // One character past the largest value the book accepts.
  const std::string overlong(QVO_ADDRESS_BOOK_MAX_VALUE + 1, 'x');
  const struct Case {
    const char* what;
    int32_t (*call)(int32_t uid, char* buffer, const char* longText);
    int32_t result;
    LastError error;
  } cases[] = {
      {"uid of index 1", [](int32_t, char*, const char*) { return qvoContactsGetUID(1); }, -1, kParam},
      {"uid of index -1", [](int32_t, char*, const char*) { return qvoContactsGetUID(-1); }, -1, kParam},
      {"get of an unknown uid",
       [](int32_t u, char* b, const char*) { return qvoContactsGetField(u + 100, 0, b, 32, 0); }, 1, kNone},
      {"get of value 1", [](int32_t u, char* b, const char*) { return qvoContactsGetField(u, 0, b, 32, 1); }, 1,
       kParam},
      {"get of a field without a value",
       [](int32_t u, char* b, const char*) { return qvoContactsGetField(u, 3, b, 32, 0); }, 1, kParam},
      {"get of field 20", [](int32_t u, char* b, const char*) { return qvoContactsGetField(u, 20, b, 32, 0); }, 1,
       kParam},
      {"get into no buffer", [](int32_t u, char*, const char*) { return qvoContactsGetField(u, 0, nullptr, 32, 0); },
       1, kParam},
      {"set of an unknown uid",
       [](int32_t u, char*, const char*) { return qvoContactsSetField(u + 100, 0, "x", 0); }, 1, kParam},
      {"set of field 14", [](int32_t u, char*, const char*) { return qvoContactsSetField(u, 14, "x", 0); }, 1,
       kParam},
      {"set of value 2", [](int32_t u, char*, const char*) { return qvoContactsSetField(u, 0, "x", 2); }, 1, kParam},
      {"set of no text", [](int32_t u, char*, const char*) { return qvoContactsSetField(u, 0, nullptr, 0); }, 1,
       kParam},
      {"set of an overlong text", [](int32_t u, char*, const char* t) { return qvoContactsSetField(u, 0, t, 0); }, 1,
       kParam},
      {"delete of an unknown uid", [](int32_t u, char*, const char*) { return qvoContactsDelete(u + 100); }, 1,
       kUnavail},
  };
  // kNone follows cases that set kParam, so each call resets the error or sets its own.
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall([&] { return c.call(uid, buffer, overlong.c_str()); }), c.result) << c.what;
    EXPECT_EQ(lastError(), c.error) << c.what;
  }
  // No failing get wrote into the shared buffer.
  EXPECT_STREQ(buffer, "kept");
  EXPECT_EQ(field(uid, 0), "NewContact") << "nothing changed";
}

// A file that fails to parse makes open() return 1, report on stderr and set DEVICE, while its
// bytes stay exactly as they were.
TEST_F(ContactsTest, ADamagedBookIsReportedAndNeverOverwritten) {
  folder_.write("contacts.book", "QVOBOOK\x01 but then garbage");
  const std::string before = bookBytes();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(open(), 1);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(report, HasSubstr("contacts.book is damaged"));
  EXPECT_EQ(lastError().code, QVO_CONTACTS_ERR_DEVICE);
  EXPECT_EQ(bookBytes(), before);
}

// Update replaces the book in memory with the file's contents. Restoring the saved bytes brings
// the deleted contact back, and a damaged file returns 1 with DEVICE while the loaded book stays
// in use.
TEST_F(ContactsTest, UpdateReadsWhatChangedOnDiskAndRefusesADamagedFile) {
  ASSERT_EQ(open(), 0);
  const int32_t uid = hostCall([] { return qvoContactsCreate(); });
  const std::string saved = bookBytes();
  ASSERT_EQ(hostCall([&] { return qvoContactsDelete(uid); }), 0);
  EXPECT_EQ(hostCall([] { return qvoContactsGetCount(); }), 0);
  folder_.write("contacts.book", saved);  // another writer put the contact back
  EXPECT_EQ(hostCall([] { return qvoContactsUpdate(); }), 0);
  EXPECT_EQ(hostCall([] { return qvoContactsGetCount(); }), 1);
  folder_.write("contacts.book", "garbage");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(hostCall([] { return qvoContactsUpdate(); }), 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lastError().code, QVO_CONTACTS_ERR_DEVICE);
  EXPECT_EQ(hostCall([] { return qvoContactsGetCount(); }), 1) << "the book in use stays";
}

}  // namespace
