/*
 * Turns the address book into one byte format and back, and keeps it in a file through the
 * platform file layer. Encode writes a magic, the next UID, the contact count, then for each
 * contact its UID, a field mask and the present values with length prefixes, all little-endian,
 * ending with a CRC-32 of everything before it. Decode checks size, magic and CRC before parsing,
 * builds into a local vector, and commits to contacts_ and nextUid_ only once the whole body is
 * consumed, so a refusal leaves the book unchanged. Save writes a temporary file beside the book
 * and replaces the book with it.
 */
#include "host/devices/services/contacts/address_book.h"

#include <zlib.h>

#include <cstring>

#include "host/core/file/drives/file_platform.h"

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'O', 'B', 'O', 'O', 'K', 1};
constexpr size_t kTrailerSize = 4;  // CRC-32 of everything before it
// A larger file comes back from the platform read as too large, which Load reports as damaged.
constexpr size_t kMaxFileSize = 512 * 1024 * 1024;

// Low byte first: 0x01020304 appends 04 03 02 01.
void put32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

uint32_t crcOf(const uint8_t* data, size_t size) {
  uLong crc = crc32(0, nullptr, 0);
  // zlib takes 32-bit lengths; the book is far smaller, but stay exact.
  while (size > 0) {
    // Chunks of 2^30 bytes keep each length within uInt.
    const uInt part = size > 0x40000000 ? 0x40000000 : uInt(size);
    crc = crc32(crc, data, part);
    data += part;
    size -= part;
  }
  return uint32_t(crc);
}

// A bounds-checked reader of little-endian words and byte runs.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Word(uint32_t* value) {
    // Subtracts instead of adding to at_, so no count can overflow; at_ never passes size_.
    if (size_ - at_ < 4) return false;
    *value = uint32_t(data_[at_]) | uint32_t(data_[at_ + 1]) << 8 | uint32_t(data_[at_ + 2]) << 16 |
             uint32_t(data_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }
  bool Bytes(size_t count, std::string* out) {
    if (size_ - at_ < count) return false;
    out->assign(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return true;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> qvoAddressBook::Encode() const {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  put32(&out, uint32_t(nextUid_));
  put32(&out, uint32_t(contacts_.size()));
  for (const qvoAddressBookContact& contact : contacts_) {
    put32(&out, uint32_t(contact.uid));
    uint32_t mask = 0;
    // Bit f is set exactly when field f is present, which needs QVO_ADDRESS_BOOK_FIELDS of 32 or
    // fewer.
    for (int f = 0; f < QVO_ADDRESS_BOOK_FIELDS; ++f)
      if (contact.present[f]) mask |= 1u << f;
    put32(&out, mask);
    for (int f = 0; f < QVO_ADDRESS_BOOK_FIELDS; ++f) {
      if (!contact.present[f]) continue;
      put32(&out, uint32_t(contact.values[f].size()));
      out.insert(out.end(), contact.values[f].begin(), contact.values[f].end());
    }
  }
  // The CRC covers the magic as well as the contacts.
  put32(&out, crcOf(out.data(), out.size()));
  return out;
}

bool qvoAddressBook::Decode(const std::vector<uint8_t>& bytes) {
  // The smallest book is magic, next UID, count and trailer: 8 + 8 + 4 = 20 bytes, with no
  // contacts.
  if (bytes.size() < sizeof kMagic + 8 + kTrailerSize) return false;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  const size_t body = bytes.size() - kTrailerSize;
  Reader trailer(bytes.data() + body, kTrailerSize);
  uint32_t storedCrc = 0;
  // The CRC is checked before anything in the body is parsed, so a body with any single flipped
  // bit is refused here.
  if (!trailer.Word(&storedCrc) || storedCrc != crcOf(bytes.data(), body)) return false;

  Reader in(bytes.data() + sizeof kMagic, body - sizeof kMagic);
  uint32_t nextUid = 0, count = 0;
  if (!in.Word(&nextUid) || !in.Word(&count)) return false;
  // The UID bound matches the cap in Add, so a decoded nextUid always fits in int32_t.
  if (nextUid < 1 || nextUid > 0x7FFFFFFF || count > QVO_ADDRESS_BOOK_MAX_CONTACTS) return false;
  std::vector<qvoAddressBookContact> contacts;
  for (uint32_t i = 0; i < count; ++i) {
    qvoAddressBookContact contact{};
    uint32_t uid = 0, mask = 0;
    if (!in.Word(&uid) || !in.Word(&mask)) return false;
    // UIDs are handed out in rising order and never reach the next one.
    if (uid < 1 || uid >= nextUid || (!contacts.empty() && uid <= uint32_t(contacts.back().uid))) return false;
    // Bits at or above the field count are refused, so the mask can only name fields that exist.
    if (mask >> QVO_ADDRESS_BOOK_FIELDS) return false;
    contact.uid = int32_t(uid);
    for (int f = 0; f < QVO_ADDRESS_BOOK_FIELDS; ++f) {
      if (!(mask & (1u << f))) continue;
      uint32_t length = 0;
      if (!in.Word(&length) || length > QVO_ADDRESS_BOOK_MAX_VALUE) return false;
      if (!in.Bytes(length, &contact.values[f])) return false;
      // A stored value must hold no zero byte.
      if (contact.values[f].find('\0') != std::string::npos) return false;
      contact.present[f] = true;
    }
    contacts.push_back(std::move(contact));
  }
  // Any bytes left between the last contact and the trailer make the book refused.
  if (!in.AtEnd()) return false;
  contacts_ = std::move(contacts);
  nextUid_ = int32_t(nextUid);
  return true;
}

qvoAddressBook::LoadResult qvoAddressBook::Load() {
  std::vector<uint8_t> bytes;
  switch (qvoFileHostReadWhole_platform(path_.c_str(), kMaxFileSize, &bytes)) {
    case qvoFileHostRead::kAbsent:
      contacts_.clear();
      nextUid_ = 1;
      return LoadResult::kAbsent;
    case qvoFileHostRead::kUnreadable:
      return LoadResult::kUnreadable;
    case qvoFileHostRead::kTooLarge:
      // A file too large to be a book counts as damaged rather than unreadable.
      return LoadResult::kDamaged;
    case qvoFileHostRead::kRead:
      break;
  }
  return Decode(bytes) ? LoadResult::kLoaded : LoadResult::kDamaged;
}

bool qvoAddressBook::Save() const {
  const std::vector<uint8_t> bytes = Encode();
  // The book file changes only if both the write and the replace succeed; on either failure the
  // temporary file is removed and the old file stays.
  const std::string temporary = path_ + ".tmp";
  if (qvoFileHostWritePrivate_platform(temporary.c_str(), bytes.data(), bytes.size()) != 0 ||
      qvoFileHostReplace_platform(temporary.c_str(), path_.c_str()) != 0) {
    qvoFileHostRemove_platform(temporary.c_str());
    return false;
  }
  return true;
}

// Linear search; the pointer stays valid only until contacts_ next changes.
qvoAddressBookContact* qvoAddressBook::Find(int32_t uid) {
  for (qvoAddressBookContact& contact : contacts_)
    if (contact.uid == uid) return &contact;
  return nullptr;
}

qvoAddressBookContact* qvoAddressBook::Add() {
  // Refused at the contact cap, or when nextUid_ reaches 0x7FFFFFFF, so every saved nextUid passes
  // the check in Decode.
  if (contacts_.size() >= QVO_ADDRESS_BOOK_MAX_CONTACTS || nextUid_ >= 0x7FFFFFFF) return nullptr;
  qvoAddressBookContact contact{};
  // nextUid_ only rises and Remove never lowers it, so a UID is never handed out twice within a
  // book.
  contact.uid = nextUid_++;
  contacts_.push_back(std::move(contact));
  return &contacts_.back();
}

bool qvoAddressBook::Remove(int32_t uid) {
  // Erasing shifts the later contacts, so pointers from Find or Add become invalid.
  for (auto it = contacts_.begin(); it != contacts_.end(); ++it) {
    if (it->uid != uid) continue;
    contacts_.erase(it);
    return true;
  }
  return false;
}
