/*
 * Offers the address book as a built-in extension: a table of entry points, an init and terminate
 * pair, and a globals block holding the one book. contactsInit resolves the book's host path,
 * loads it and stores it in the globals; each entry point fetches it through book() and fails when
 * there is none. Changes go through changeAndSave, which copies the book, applies the change,
 * saves, and restores the copy when the save fails, so memory and file stay in step. Errors are
 * raised through contactsFail with the code and its name.
 */
#include "host/devices/services/contacts/contacts.h"

#include <new>
#include <string>

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/drives/drives.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/services/contacts/address_book.h"

namespace {

// Indexed by field id; only the first QVO_ADDRESS_BOOK_FIELDS of these hold stored values.
constexpr const char* kFieldNames[QVO_CONTACTS_FIELD_COUNT] = {
    "DisplayName",     "FirstName",       "LastName",       "MiddleName",       "NickName",
    "HomePhone",       "MobilePhone",     "WorkPhone",      "EMailAddr",        "URL",
    "Address",         "City",            "PostalCode",     "Country",          "PhotoURL",
    "FormattedName",   "HonorificPrefix", "HonorificSuffix", "PhoneNumber",     "AddressFormatted",
    "Region",          "PhoneNumberType", "PhoneNumberPref", "EMailAddrType",   "EMailAddrPref",
    "IMID",            "IMType",          "IMPref",         "AddressPref",      "AddressType",
    "OrganizationPref", "OrganizationType", "Organization",  "Department",       "Title",
    "Birthday",        "Note",            "PhotoURLPref",   "PhotoURLType",     "UserDataPref",
    "UserDataType",    "UserData",        "URLPref",        "URLType",
};

// The extension's globals block: the book, while the extension is in use.
struct ContactsGlobals {
  qvoAddressBook* book;
};

// Null when there is no globals block or init has not stored a book.
qvoAddressBook* book() {
  auto* g = static_cast<ContactsGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_CONTACTS_EXT_ID)));
  return g ? g->book : nullptr;
}

const char* errorName(int32_t code) {
  switch (code) {
    case QVO_CONTACTS_ERR_PARAM: return "QVO_CONTACTS_ERR_PARAM";
    case QVO_CONTACTS_ERR_UNAVAIL: return "QVO_CONTACTS_ERR_UNAVAIL";
    case QVO_CONTACTS_ERR_DEVICE: return "QVO_CONTACTS_ERR_DEVICE";
    case QVO_CONTACTS_ERR_INSUFF: return "QVO_CONTACTS_ERR_INSUFF";
    // Codes outside these four get an empty name.
    default: return "";
  }
}

void contactsFail(int32_t code) { qvoHostExtFail<QVO_CONTACTS_EXT_ID>(code, errorName(code)); }

// Fields 0-13 hold values; the others are named but never stored.
bool hasProperty(int32_t field) { return field >= 0 && field < QVO_ADDRESS_BOOK_FIELDS; }

// Reads the file into the book; false when it cannot be used (told to
// the user when the file is damaged, which is then left untouched).
bool readBook(qvoAddressBook* book) {
  switch (book->Load()) {
    case qvoAddressBook::LoadResult::kLoaded:
    case qvoAddressBook::LoadResult::kAbsent: return true;
    case qvoAddressBook::LoadResult::kDamaged:
      qvoErrorReport("The address book %s is damaged; it has been left as it is and cannot be used.",
                     book->Path().c_str());
      return false;
    case qvoAddressBook::LoadResult::kUnreadable:
    // An unreadable file fails without a message to the user.
    default: return false;
  }
}

// Applies a change and writes the book; a book that cannot be written
// keeps what it had.
template <typename Change>
bool changeAndSave(qvoAddressBook* book, Change change) {
  // The whole book is copied for every change. When change returns false nothing is restored, so a
  // change must return false only before it alters the book.
  qvoAddressBook before = *book;
  if (!change(book)) return false;
  if (book->Save()) return true;
  *book = before;
  return false;
}

int32_t contactsInit() {
  auto* g = static_cast<ContactsGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_CONTACTS_EXT_ID)));
  char path[QVO_FILE_HOST_PATH_SIZE];
  int resolved;
  {
    // Errors raised while resolving the path are suspended; any failure becomes the single device
    // error below.
    qvoErrorSuspendScope internal;
    resolved =
        qvoFileResolveHostPath(path, QVO_CONTACTS_BOOK_FILE, QVO_FILE_MODE_WRITE, sizeof path, QVO_CONTACTS_EXT_ID);
  }
  // A book is made only when the path resolved and the globals block exists; nothrow keeps a
  // failed allocation on the same failure path.
  auto* made = resolved == 0 && g ? new (std::nothrow) qvoAddressBook(path) : nullptr;
  if (!made || !readBook(made)) {
    delete made;
    contactsFail(QVO_CONTACTS_ERR_DEVICE);
    return 1;
  }
  // g is non-null here, since made can only be non-null when g was.
  g->book = made;
  return 0;
}

void contactsTerminate() {
  auto* g = static_cast<ContactsGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_CONTACTS_EXT_ID)));
  if (!g) return;
  delete g->book;
  // Nulled so that later calls find no book and report it unavailable.
  g->book = nullptr;
}

const qvoExtFunction kContactsFunctions[QVO_CONTACTS_FUNCTION_COUNT] = {
    qvoExtEntry(qvoHostExtGetErrorString<QVO_CONTACTS_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_CONTACTS_EXT_ID>),
    qvoExtEntry(qvoContactsGetInt),
    qvoExtEntry(qvoContactsFieldName),
    qvoExtEntry(qvoContactsUpdate),
    qvoExtEntry(qvoContactsUnavailable),
    qvoExtEntry(qvoContactsGetCount),
    qvoExtEntry(qvoContactsGetUID),
    qvoExtEntry(qvoContactsIsFieldSupported),
    qvoExtEntry(qvoContactsGetFieldValueCount),
    qvoExtEntry(qvoContactsAnswerOne),
    qvoExtEntry(qvoContactsGetField),
    qvoExtEntry(qvoContactsSetField),
    qvoExtEntry(qvoContactsCreate),
    qvoExtEntry(qvoContactsDelete),
};
const uint32_t kContactsFlags[QVO_CONTACTS_FUNCTION_COUNT] = {};

}  // namespace

const qvoExtBuiltin qvoContactsExtension = {
    QVO_CONTACTS_EXT_NAME, nullptr,      kContactsFunctions, sizeof kContactsFunctions,
    kContactsFlags,        contactsInit, contactsTerminate,  sizeof(ContactsGlobals)};

int32_t qvoContactsGetInt(int32_t property) {
  // Only property 1 is valid; any other raises a parameter error but still returns 1.
  if (property != 1) contactsFail(QVO_CONTACTS_ERR_PARAM);
  return 1;
}

const char* qvoContactsFieldName(int32_t field) {
  return field >= 0 && field < QVO_CONTACTS_FIELD_COUNT ? kFieldNames[field] : "Invalid";
}

int32_t qvoContactsUpdate() {
  qvoAddressBook* b = book();
  // Rereads the file; a damaged file leaves the book in memory as it was, yet the call fails.
  if (!b || !readBook(b)) {
    contactsFail(QVO_CONTACTS_ERR_DEVICE);
    return 1;
  }
  return 0;
}

int32_t qvoContactsUnavailable() {
  contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
  return 1;
}

int32_t qvoContactsGetCount() {
  const qvoAddressBook* b = book();
  if (!b) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return -1;
  }
  return int32_t(b->Contacts().size());
}

int32_t qvoContactsGetUID(int32_t index) {
  const qvoAddressBook* b = book();
  if (!b) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return -1;
  }
  if (index < 0 || size_t(index) >= b->Contacts().size()) {
    contactsFail(QVO_CONTACTS_ERR_PARAM);
    return -1;
  }
  const int32_t uid = b->Contacts()[size_t(index)].uid;
  if (uid < 0) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return -1;
  }
  return uid;
}

// Every field but the photo URL is reported supported, including ids outside the stored range.
uint8_t qvoContactsIsFieldSupported(int32_t field) { return field != QVO_CONTACTS_FIELD_PHOTO_URL; }

int32_t qvoContactsGetFieldValueCount(int32_t uid, int32_t field) {
  qvoAddressBook* b = book();
  if (!b) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return 1;
  }
  if (!hasProperty(field)) {
    contactsFail(QVO_CONTACTS_ERR_PARAM);
    return 1;
  }
  const qvoAddressBookContact* contact = b->Find(uid);
  // An unknown UID or an absent field gives 0 with no error raised.
  return contact && contact->present[field] ? 1 : 0;
}

int32_t qvoContactsAnswerOne() { return 1; }

int32_t qvoContactsGetField(int32_t uid, int32_t field, char* buffer, int32_t bufferLength, int32_t valueIndex) {
  qvoAddressBook* b = book();
  if (!b) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return 1;
  }
  const qvoAddressBookContact* contact = b->Find(uid);
  // An unknown UID returns 1 with no error raised.
  if (!contact) return 1;
  if (valueIndex != 0 || !hasProperty(field) || !contact->present[field] || !buffer) {
    contactsFail(QVO_CONTACTS_ERR_PARAM);
    return 1;
  }
  const std::string& value = contact->values[field];
  // The buffer must hold the value and its terminating zero: a 5-byte value needs bufferLength of
  // at least 6.
  if (bufferLength <= 0 || size_t(bufferLength) <= value.size()) {
    contactsFail(QVO_CONTACTS_ERR_INSUFF);
    return 1;
  }
  qvoStrLCopy(buffer, value.c_str(), size_t(bufferLength));
  return 0;
}

int32_t qvoContactsSetField(int32_t uid, int32_t field, const char* text, int32_t valueIndex) {
  qvoAddressBook* b = book();
  if (!b) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return 1;
  }
  if (valueIndex != 0 || !hasProperty(field) || !text || qvoStrLen(text) > QVO_ADDRESS_BOOK_MAX_VALUE) {
    contactsFail(QVO_CONTACTS_ERR_PARAM);
    return 1;
  }
  // An empty value is stored as one blank, as the system address book does.
  const std::string value = *text ? text : " ";
  // An unknown UID and a failed save both end in the parameter error below.
  const bool done = changeAndSave(b, [&](qvoAddressBook* changing) {
    qvoAddressBookContact* contact = changing->Find(uid);
    if (!contact) return false;
    contact->present[field] = true;
    contact->values[field] = value;
    return true;
  });
  if (!done) {
    contactsFail(QVO_CONTACTS_ERR_PARAM);
    return 1;
  }
  return 0;
}

int32_t qvoContactsCreate() {
  qvoAddressBook* b = book();
  if (!b) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return -1;
  }
  int32_t uid = -1;
  // The new contact starts with field 0 set to QVO_CONTACTS_NEW_NAME; the result is its UID, or -1
  // when the book is full or cannot be saved.
  const bool done = changeAndSave(b, [&](qvoAddressBook* changing) {
    qvoAddressBookContact* contact = changing->Add();
    if (!contact) return false;
    contact->present[0] = true;
    contact->values[0] = QVO_CONTACTS_NEW_NAME;
    uid = contact->uid;
    return true;
  });
  return done ? uid : -1;
}

int32_t qvoContactsDelete(int32_t uid) {
  qvoAddressBook* b = book();
  if (!b) {
    contactsFail(QVO_CONTACTS_ERR_DEVICE);
    return 1;
  }
  // An unknown UID and a failed save both report the extension unavailable.
  if (!changeAndSave(b, [&](qvoAddressBook* changing) { return changing->Remove(uid); })) {
    contactsFail(QVO_CONTACTS_ERR_UNAVAIL);
    return 1;
  }
  return 0;
}
