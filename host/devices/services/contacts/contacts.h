// The contacts extension: list, read, change, create and delete the
// contacts of the user's address book. On this host the address book is
// one of our own (address_book.h), a file of the writable data folder.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

#define QVO_CONTACTS_EXT_NAME "qvoContacts"

enum qvoContactsErrorCode : int32_t {
  QVO_CONTACTS_ERR_PARAM = 1,
  QVO_CONTACTS_ERR_UNAVAIL = 5,
  QVO_CONTACTS_ERR_DEVICE = 6,
  QVO_CONTACTS_ERR_INSUFF = 1000,
  QVO_CONTACTS_ERR_ACCESS_DENIED = 1002,  // defined, never raised
};

constexpr int QVO_CONTACTS_FUNCTION_COUNT = 15;
constexpr int32_t QVO_CONTACTS_FIELD_COUNT = 44;
constexpr int32_t QVO_CONTACTS_FIELD_PHOTO_URL = 14;  // the one field reported unsupported
// The book's file on the writable drive.
constexpr const char* QVO_CONTACTS_BOOK_FILE = "ram://contacts.book";
constexpr const char* QVO_CONTACTS_NEW_NAME = "NewContact";

// ---- the extension's table, in slot order ----------------------------------------------------
int32_t qvoContactsGetInt(int32_t property);
const char* qvoContactsFieldName(int32_t field);  // "Invalid" outside 0-43
int32_t qvoContactsUpdate();
int32_t qvoContactsUnavailable();
int32_t qvoContactsGetCount();
int32_t qvoContactsGetUID(int32_t index);
uint8_t qvoContactsIsFieldSupported(int32_t field);
int32_t qvoContactsGetFieldValueCount(int32_t uid, int32_t field);
int32_t qvoContactsAnswerOne();
int32_t qvoContactsGetField(int32_t uid, int32_t field, char* buffer, int32_t bufferLength, int32_t valueIndex);
int32_t qvoContactsSetField(int32_t uid, int32_t field, const char* text, int32_t valueIndex);
int32_t qvoContactsCreate();
int32_t qvoContactsDelete(int32_t uid);

// ---- the host's side ----------------------------------------------------------------------------
constexpr int32_t QVO_CONTACTS_EXT_ID = qvoExtIdOf(QVO_CONTACTS_EXT_NAME);

// The built-in extension qvoContacts.
extern const qvoExtBuiltin qvoContactsExtension;
