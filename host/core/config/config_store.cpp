// The store: a pair array (key, offset of the value text) in first-stored
// order and a pool of NUL-terminated value texts, each text stored once.
// The record also carries the state of the text parser that fills it.
#include <cstring>

#include "abi/qvo_abi.h"
#include "host/core/boot/state_blocks.h"
#include "host/core/boot/subsystems.h"
#include "host/core/config/config.h"
#include "host/core/config/config_internal.h"
#include "host/core/device/error.h"
#include "host/core/device/identity.h"
#include "host/core/memory/memory.h"
#include "host/core/util/qvo_string.h"

namespace {

struct qvoConfigPair {
  uint32_t key;
  uint32_t offset;
};

struct qvoConfigStore {
  qvoConfigPair* pairs;
  uint32_t pairCount;
  uint32_t pairCapacity;
  char* pool;
  uint32_t poolLength;
  uint32_t poolCapacity;
  qvoConfigParserState parser;
};

struct qvoConfigState {
  qvoConfigStore* store;
};

qvoConfigState g_config;

// Both arrays grow by 2 while small, then by an eighth.
uint32_t grownCapacity(uint32_t needed, uint32_t capacity) {
  return capacity < 16 ? needed + 2 : needed + capacity / 8;
}

template <typename T>
bool reserve(T*& array, uint32_t& capacity, uint32_t needed) {
  if (needed <= capacity) return true;
  uint32_t newCapacity = grownCapacity(needed, capacity);
  void* grown = qvoReallocOS(array, size_t(newCapacity) * sizeof(T), 1);
  if (!grown) return false;
  array = static_cast<T*>(grown);
  capacity = newCapacity;
  return true;
}

// Offset of an identical text already in the pool, else of a new copy;
// -1 when the pool cannot grow.
int64_t internText(qvoConfigStore& store, const char* value) {
  for (uint32_t at = 0; at < store.poolLength;) {
    const char* text = store.pool + at;
    if (std::strcmp(text, value) == 0) return at;
    at += uint32_t(std::strlen(text)) + 1;
  }
  uint32_t length = uint32_t(std::strlen(value)) + 1;
  if (!reserve(store.pool, store.poolCapacity, store.poolLength + length)) return -1;
  std::memcpy(store.pool + store.poolLength, value, length);
  uint32_t offset = store.poolLength;
  store.poolLength += length;
  return offset;
}

const char* findValue(uint32_t key) {
  qvoConfigStore* store = g_config.store;
  if (!store) return nullptr;
  for (uint32_t i = 0; i < store->pairCount; ++i)
    if (store->pairs[i].key == key) return store->pool + store->pairs[i].offset;
  return nullptr;
}

bool configActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_CONFIG); }

void copyValue(char* out, const char* value) {
  qvoStrLCopy(out, value, QVO_CONFIG_VALUE_SIZE);
}

}  // namespace

uint32_t qvoConfigKey(const char* section, const char* name) {
  return qvoHashNameFoldedFrom(qvoHashNameFolded(section), name);
}

int qvoConfigInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_CONFIG, &g_config, sizeof g_config);
  g_config.store = static_cast<qvoConfigStore*>(qvoLoaderAlloc(sizeof(qvoConfigStore)));
  // Lines parsed outside a text (write-backs, tests) see the host's own
  // device and take effect.
  if (qvoConfigStore* store = g_config.store) {
    store->parser.conditionFlag = 1;
    qvoConfigParserSetDevice(store->parser, QVO_IDENTITY_OS_NAME, QVO_IDENTITY_DEVICE_CLASS,
                             QVO_IDENTITY_DEVICE_ID);
  }
  return 0;
}

int qvoConfigTerminate() {
  if (qvoConfigStore* store = g_config.store) {
    qvoFreeOS(store->pairs);
    qvoFreeOS(store->pool);
    qvoLoaderFree(store);
  }
  qvoStateBlockRelease(QVO_STATE_BLOCK_CONFIG, &g_config, sizeof g_config);
  return 0;
}

qvoConfigParserState* qvoConfigParser() { return g_config.store ? &g_config.store->parser : nullptr; }

void qvoConfigParserSetDevice(qvoConfigParserState& state, const char* osName, const char* deviceClass,
                              int32_t deviceId) {
  qvoStrLCopy(state.osName, osName ? osName : "", sizeof state.osName);
  qvoStrLCopy(state.deviceClass, deviceClass ? deviceClass : "", sizeof state.deviceClass);
  state.deviceId = deviceId;
}

int qvoConfigSetString(const char* section, const char* name, const char* value) {
  if (!section || !name) return 1;
  return qvoConfigSetStringHash(qvoConfigKey(section, name), value);
}

int qvoConfigSetStringHash(uint32_t key, const char* value) {
  qvoConfigStore* store = g_config.store;
  if (!store || !value) return 1;
  int64_t offset = internText(*store, value);
  if (offset < 0) return 1;
  for (uint32_t i = 0; i < store->pairCount; ++i) {
    if (store->pairs[i].key == key) {
      store->pairs[i].offset = uint32_t(offset);
      return 0;
    }
  }
  if (!reserve(store->pairs, store->pairCapacity, store->pairCount + 1)) return 1;
  store->pairs[store->pairCount++] = {key, uint32_t(offset)};
  return 0;
}

int32_t qvoConfigGetString(const char* section, const char* name, char* out) {
  if (!configActive()) return 1;
  if (!section || !name || !out) {
    qvoErrorSetDetail("Null ptr");
    qvoErrorSet(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
    return 1;
  }
  if (const char* value = findValue(qvoConfigKey(section, name))) {
    copyValue(out, value);
    return 0;
  }
  qvoErrorSetDetail("Configuration setting [%s] [%s] not found", section, name);
  qvoErrorSet(QVO_DEVICE_CONFIG, QVO_ERR_NOT_FOUND, QVO_SEVERITY_EXPECTED);
  return 1;
}

int32_t qvoConfigGetStringHash(uint32_t key, char* out) {
  if (!configActive()) return 1;
  if (!out) {
    qvoErrorSetDetail("Null ptr");
    qvoErrorSet(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
    return 1;
  }
  if (const char* value = findValue(key)) {
    copyValue(out, value);
    return 0;
  }
  qvoErrorSetDetail("Configuration setting [hash=%#x] not found", key);
  qvoErrorSet(QVO_DEVICE_CONFIG, QVO_ERR_NOT_FOUND, QVO_SEVERITY_EXPECTED);
  return 1;
}

int32_t qvoConfigGetInt(const char* section, const char* name, int32_t* out) {
  if (!configActive()) return 1;
  if (!out) {
    qvoErrorSetDetail(nullptr);
    qvoErrorSet(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE);
    return 1;
  }
  char text[QVO_CONFIG_VALUE_SIZE];
  if (qvoConfigGetString(section, name, text) != 0) return 1;
  if (qvoConfigParseInt(text, out) == 0) return 0;
  qvoErrorSetDetail("Config ([%s]%s) value (%s) could not be parsed as an integer", section, name, text);
  qvoErrorSet(QVO_DEVICE_CONFIG, QVO_CONFIG_ERR_PARSE, QVO_SEVERITY_CALLER);
  return 1;
}

int32_t qvoConfigGetIntHash(uint32_t key, int32_t* out) {
  if (!configActive()) return 1;
  if (!out) {
    qvoErrorSetDetail(nullptr);
    qvoErrorSet(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE);
    return 1;
  }
  char text[QVO_CONFIG_VALUE_SIZE];
  if (qvoConfigGetStringHash(key, text) != 0) return 1;
  if (qvoConfigParseInt(text, out) == 0) return 0;
  qvoErrorSetDetail("Config (hash=%#x) value (%s) could not be parsed as an integer", key, text);
  qvoErrorSet(QVO_DEVICE_CONFIG, QVO_CONFIG_ERR_PARSE, QVO_SEVERITY_CALLER);
  return 1;
}
