// The host's own address book: the contacts of the contacts extension, kept
// in one file of the writable data folder. The file is replaced whole on
// every change (a temporary file, flushed and renamed over it), so a crash
// leaves the previous book or the new one, never a mixture; a damaged file
// is refused and left as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Fields with a stored value: ids 0-13 of the contacts extension.
constexpr int QVO_ADDRESS_BOOK_FIELDS = 14;
// Longest value stored, in bytes (without the terminating zero).
constexpr uint32_t QVO_ADDRESS_BOOK_MAX_VALUE = 4096;
constexpr uint32_t QVO_ADDRESS_BOOK_MAX_CONTACTS = 100000;

struct qvoAddressBookContact {
  int32_t uid;  // 1 and above, never reused within a book
  bool present[QVO_ADDRESS_BOOK_FIELDS];
  std::string values[QVO_ADDRESS_BOOK_FIELDS];
};

class qvoAddressBook {
 public:
  enum class LoadResult { kLoaded, kAbsent, kDamaged, kUnreadable };

  explicit qvoAddressBook(std::string hostPath) : path_(std::move(hostPath)) {}

  // Reads the file; on kLoaded the contents are replaced, on kAbsent the
  // book is emptied, otherwise it is left as it was.
  LoadResult Load();
  // Writes the whole book; false (and the file unchanged) on failure.
  bool Save() const;

  const std::vector<qvoAddressBookContact>& Contacts() const { return contacts_; }
  qvoAddressBookContact* Find(int32_t uid);
  // A new contact with the next UID; null when the book is full.
  qvoAddressBookContact* Add();
  bool Remove(int32_t uid);
  const std::string& Path() const { return path_; }

  // The file's bytes for the book, and the book of some bytes (false for
  // anything but a whole, well-formed book).
  std::vector<uint8_t> Encode() const;
  bool Decode(const std::vector<uint8_t>& bytes);

 private:
  std::string path_;
  std::vector<qvoAddressBookContact> contacts_;
  int32_t nextUid_ = 1;
};
