// The address book's file: what is written is read back whole, and
// anything but a whole book is refused.
#include "host/devices/services/contacts/address_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/test_support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;

// Three adds give UIDs 1, 2 and 3; removing 2 leaves contacts 1 and 3 with nextUid 4, so the round
// trip covers a gap in UIDs, a contact with no fields and a value of the greatest length.
qvoAddressBook sampleBook(const std::string& path) {
  qvoAddressBook book(path);
  qvoAddressBookContact* a = book.Add();
  a->present[0] = true;
  a->values[0] = "Ada Lovelace";
  a->present[8] = true;
  a->values[8] = "ada@example.org";
  book.Add();  // no fields
  qvoAddressBookContact* c = book.Add();
  c->present[13] = true;
  c->values[13] = std::string(QVO_ADDRESS_BOOK_MAX_VALUE, 'x');
  book.Remove(2);
  return book;
}

TEST(AddressBook, WhatIsSavedIsLoadedBackWithItsUids) {
  qvoTempDataFolder folder("qvo-book");
  const std::string path = (folder.path() / "contacts.book").string();
  ASSERT_TRUE(sampleBook(path).Save());
  // A successful save renames the temporary file onto the book, leaving no temporary behind.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  qvoAddressBook loaded(path);
  ASSERT_EQ(loaded.Load(), qvoAddressBook::LoadResult::kLoaded);
  ASSERT_EQ(loaded.Contacts().size(), 2u);
  EXPECT_EQ(loaded.Contacts()[0].uid, 1);
  EXPECT_EQ(loaded.Contacts()[0].values[0], "Ada Lovelace");
  EXPECT_EQ(loaded.Contacts()[0].values[8], "ada@example.org");
  EXPECT_FALSE(loaded.Contacts()[0].present[1]);
  EXPECT_EQ(loaded.Contacts()[1].uid, 3);
  EXPECT_EQ(loaded.Contacts()[1].values[13].size(), QVO_ADDRESS_BOOK_MAX_VALUE);
  EXPECT_EQ(loaded.Add()->uid, 4) << "a removed UID is never handed out again";
}

TEST(AddressBook, AMissingFileIsAnEmptyBook) {
  qvoTempDataFolder folder("qvo-book");
  qvoAddressBook book((folder.path() / "none.book").string());
  EXPECT_EQ(book.Load(), qvoAddressBook::LoadResult::kAbsent);
  EXPECT_TRUE(book.Contacts().empty());
  EXPECT_EQ(book.Add()->uid, 1);
}

TEST(AddressBook, EveryCutAndEveryFlippedByteIsRefused) {
  // Encode never touches the file, so the path is not used.
  const std::vector<uint8_t> whole = sampleBook("unused").Encode();
  qvoAddressBook book("unused");
  ASSERT_TRUE(book.Decode(whole));
  // Every proper prefix, the empty one included, must be refused.
  for (size_t size = 0; size < whole.size(); ++size)
    EXPECT_FALSE(book.Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)))) << size;
  for (size_t at = 0; at < whole.size(); ++at) {
    std::vector<uint8_t> damaged = whole;
    // Flips one bit at each offset in turn; the magic or CRC check must catch each one.
    damaged[at] ^= 0x10;
    EXPECT_FALSE(book.Decode(damaged)) << at;
  }
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  EXPECT_FALSE(book.Decode(longer));
  // The book still holds the two contacts of the first, successful decode.
  EXPECT_EQ(book.Contacts().size(), 2u) << "a refused decode changes nothing";
}

TEST(AddressBook, ADamagedFileIsReportedAndLeftAsItIs) {
  qvoTempDataFolder folder("qvo-book");
  const std::string path = (folder.path() / "contacts.book").string();
  // Seventeen bytes, below the 20-byte minimum, so Decode refuses it and Load reports the file
  // damaged without writing to it.
  folder.write("contacts.book", "not a book at all");
  qvoAddressBook book(path);
  EXPECT_EQ(book.Load(), qvoAddressBook::LoadResult::kDamaged);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "not a book at all");
}

TEST(AddressBook, AFailedSaveKeepsTheOldFile) {
  qvoTempDataFolder folder("qvo-book");
  const std::string path = (folder.path() / "contacts.book").string();
  ASSERT_TRUE(sampleBook(path).Save());
  // The temporary file cannot be made where a folder of its name stands.
  fs::create_directory(path + ".tmp");
  // This book is empty but for one new contact; the failed save must not replace the two-contact
  // file with it.
  qvoAddressBook changed(path);
  changed.Add();
  EXPECT_FALSE(changed.Save());
  qvoAddressBook loaded(path);
  ASSERT_EQ(loaded.Load(), qvoAddressBook::LoadResult::kLoaded);
  EXPECT_EQ(loaded.Contacts().size(), 2u);
}

}  // namespace
