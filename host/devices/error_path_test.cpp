// Every device records its failures through the one error function: a
// failing call of each area leaves its code, and a text of the same form
// (error name, API function, detail), in the calling thread's slot of its
// device, or in the shared slot of an extension.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "abi/qvo_abi.h"
#include "host/core/api/device/device_api.h"
#include "host/core/api/memory/memory_api.h"
#include "host/core/api/thread/thread_ext.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/file/api/file_api.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/net/socket.h"
#include "host/devices/services/compression/compression.h"
#include "host/devices/services/crypto/crypto.h"

namespace {

struct Case {
  const char* area;
  int32_t id;      // the device, or the extension
  void (*fail)();  // a call that fails
  int32_t code;
  int32_t severity;
  const char* text;  // as GetErrorString reads it (an extension has no error names)
};

int32_t noCallback(void*, void*) { return 0; }

class ErrorPathTest : public DeviceStateTest {};

TEST_F(ErrorPathTest, EachAreaRecordsItsCodeAndTextInTheSameForm) {
  qvoErrorAddExtension(QVO_THREAD_EXT_ID);
  const Case cases[] = {
      {"file", QVO_DEVICE_FILE, [] { qvoFileGetFileString(nullptr, 9, nullptr, 0); }, QVO_ERR_PARAM,
       QVO_SEVERITY_CALLER, "QVO_FILE_ERR_PARAM in 0x1234abcd - NULL ptr"},
      {"file descriptor", QVO_DEVICE_FILE, [] { qvoFileClose(qvoFile(0x7777)); }, QVO_ERR_PARAM, QVO_SEVERITY_CALLER,
       "QVO_FILE_ERR_PARAM in 0x1234abcd - Invalid qvoFile descriptor 0x7777"},
      {"callbacks", QVO_DEVICE_DEVICE, [] { qvoDeviceRegister(0, noCallback, nullptr); }, QVO_ERR_UNAVAIL,
       QVO_SEVERITY_FAILURE, "QVO_DEVICE_ERR_UNAVAIL in 0x1234abcd"},
      {"socket", QVO_DEVICE_SOCKET, [] { qvoInetToString(nullptr); }, QVO_ERR_PARAM, QVO_SEVERITY_CALLER,
       "QVO_SOCKET_ERR_PARAM in 0x1234abcd - Null qvoInetAddress"},
      {"compression", QVO_DEVICE_COMPRESSION,
       [] {
         int32_t length = 0;
         qvoCompressionDecomp(nullptr, 0, nullptr, &length, QVO_COMPRESSION_AUTO);
       },
       QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, "QVO_COMPRESSION_ERR_PARAM in 0x1234abcd - Null ptr bufferIn or bufferOut"},
      {"input", QVO_DEVICE_KEYBOARD, [] { qvoKeyboardGetDisplayName(nullptr, 1, 0); }, QVO_ERR_PARAM,
       QVO_SEVERITY_CALLER, "QVO_KEYBOARD_ERR_PARAM in 0x1234abcd - null buffer"},
      {"crypto", QVO_DEVICE_CRYPTO, [] { qvoCryptoSha1("x", 1, nullptr); }, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE,
       "QVO_CRYPTO_ERR_PARAM in 0x1234abcd - qvoCryptoSha1 hash0"},
      {"memory", QVO_DEVICE_MEMORY, [] { qvoMemorySetInt(QVO_MEMORY_PROP_HEAP_ID, 99); }, QVO_ERR_PARAM,
       QVO_SEVERITY_CALLER, "QVO_MEMORY_ERR_PARAM in 0x1234abcd - Invalid heapID 99"},
      {"thread extension", QVO_THREAD_EXT_ID, [] { qvoThreadExtJoin(0x7777, nullptr); }, QVO_ERR_PARAM,
       QVO_SEVERITY_CALLER, " in 0x1234abcd - Invalid qvoThread descriptor 0x7777"},
  };
  for (const Case& c : cases) {
    c.fail();
    const char* text = "";
    EXPECT_EQ(qvoErrorGetState(c.id, &text), c.code) << c.area;
    EXPECT_EQ(std::string(text), c.text) << c.area;
    EXPECT_EQ(qvoErrorSlotOf(c.id)->severity, c.severity) << c.area;
    EXPECT_EQ(qvoErrorTakeCode(c.id), c.code) << c.area;
  }
  qvoErrorDropExtensions();
}

}  // namespace
