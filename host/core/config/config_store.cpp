// The store: a pair array (key, offset of the value text) in first-stored
// order and a pool of NUL-terminated value texts, each text stored once.
// Two hash indexes find a key's pair and a text's copy in the pool, so that
// loading and every lookup cost the same however many settings there are.
// The record also carries the state of the text parser that fills it.
#include <cstring>

#include "abi/qvo_abi.h"
#include "host/core/config/config.h"
#include "host/core/config/config_internal.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/memory/memory.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/util/qvo_string.h"

namespace {

struct qvoConfigPair {
  uint32_t key;
  uint32_t offset;
};

// Open addressing over a power-of-two table of entry numbers plus one (0:
// empty), at most half full. An entry is a pair's index or a text's pool
// offset.
struct qvoConfigIndex {
  uint32_t* slots;
  uint32_t size;  // 0 or a power of two
  uint32_t count;
};

struct qvoConfigStore {
  qvoConfigPair* pairs;
  uint32_t pairCount;
  uint32_t pairCapacity;
  char* pool;
  uint32_t poolLength;
  uint32_t poolCapacity;
  qvoConfigIndex keys;   // pairs by key
  qvoConfigIndex texts;  // pool offsets by text
  qvoConfigParserState parser;
};

struct qvoConfigState {
  qvoConfigStore* store;
};

qvoConfigState g_config;

constexpr uint32_t kFirstIndexSize = 64;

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

// Keys are already hashes, but djb2's low bits, which pick the slot, are
// weak for texts that differ only at their end: every bit is mixed into
// them first. Texts get FNV-1a, mixed the same way.
uint32_t mixed(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  return h ^ (h >> 16);
}

uint32_t keySlotHash(uint32_t key) { return mixed(key); }

uint32_t textHash(const char* text) {
  uint32_t h = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = (h ^ *p) * 16777619u;
  return mixed(h);
}

// The slot holding an entry that `matches`, or else the empty slot where
// one with this hash goes. The index must not be empty.
template <typename Matches>
uint32_t probe(const qvoConfigIndex& index, uint32_t hash, Matches matches) {
  const uint32_t mask = index.size - 1;
  for (uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t stored = index.slots[slot];
    if (stored == 0 || matches(stored - 1)) return slot;
  }
}

// Room for one more entry, growing (and refilling) the table when it
// would be more than half full; `hashOf` gives a stored entry's hash.
// False when the OS heap has no room.
template <typename HashOf>
bool indexReserve(qvoConfigIndex& index, HashOf hashOf) {
  if (uint64_t(index.count + 1) * 2 <= index.size) return true;
  const uint32_t size = index.size ? index.size * 2 : kFirstIndexSize;
  auto* slots = static_cast<uint32_t*>(qvoMallocOS(size_t(size) * sizeof(uint32_t), 1));
  if (!slots) return false;
  std::memset(slots, 0, size_t(size) * sizeof(uint32_t));
  qvoConfigIndex grown{slots, size, index.count};
  for (uint32_t i = 0; i < index.size; ++i) {
    if (const uint32_t stored = index.slots[i])
      slots[probe(grown, hashOf(stored - 1), [](uint32_t) { return false; })] = stored;
  }
  qvoFreeOS(index.slots);
  index = grown;
  return true;
}

void indexRelease(qvoConfigIndex& index) {
  qvoFreeOS(index.slots);
  index = {};
}

bool reserveKey(qvoConfigStore& store) {
  return indexReserve(store.keys, [&](uint32_t pair) { return keySlotHash(store.pairs[pair].key); });
}

bool reserveText(qvoConfigStore& store) {
  return indexReserve(store.texts, [&](uint32_t at) { return textHash(store.pool + at); });
}

// The pair with `key`, or -1.
int64_t findPair(const qvoConfigStore& store, uint32_t key) {
  if (store.keys.count == 0) return -1;
  const uint32_t slot =
      probe(store.keys, keySlotHash(key), [&](uint32_t pair) { return store.pairs[pair].key == key; });
  const uint32_t stored = store.keys.slots[slot];
  return stored ? int64_t(stored - 1) : -1;
}

// Offset of an identical text already in the pool, else of a new copy;
// -1 when the pool or its index cannot grow.
int64_t internText(qvoConfigStore& store, const char* value) {
  if (!reserveText(store)) return -1;
  const uint32_t slot =
      probe(store.texts, textHash(value), [&](uint32_t at) { return std::strcmp(store.pool + at, value) == 0; });
  if (const uint32_t stored = store.texts.slots[slot]) return stored - 1;
  uint32_t length = uint32_t(std::strlen(value)) + 1;
  if (!reserve(store.pool, store.poolCapacity, store.poolLength + length)) return -1;
  std::memcpy(store.pool + store.poolLength, value, length);
  uint32_t offset = store.poolLength;
  store.poolLength += length;
  store.texts.slots[slot] = offset + 1;
  ++store.texts.count;
  return offset;
}

const char* findValue(uint32_t key) {
  const qvoConfigStore* store = g_config.store;
  if (!store) return nullptr;
  const int64_t pair = findPair(*store, key);
  return pair < 0 ? nullptr : store->pool + store->pairs[pair].offset;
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
    indexRelease(store->keys);
    indexRelease(store->texts);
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
  const int64_t existing = findPair(*store, key);
  if (existing >= 0) {
    store->pairs[existing].offset = uint32_t(offset);  // the pair keeps its place
    return 0;
  }
  if (!reserveKey(*store) || !reserve(store->pairs, store->pairCapacity, store->pairCount + 1))
    return 1;
  const uint32_t pair = store->pairCount++;
  store->pairs[pair] = {key, uint32_t(offset)};
  store->keys.slots[probe(store->keys, keySlotHash(key), [](uint32_t) { return false; })] = pair + 1;
  ++store->keys.count;
  return 0;
}

int32_t qvoConfigGetString(const char* section, const char* name, char* out) {
  if (!configActive()) return 1;
  if (!section || !name || !out) {
    qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Null ptr");
    return 1;
  }
  if (const char* value = findValue(qvoConfigKey(section, name))) {
    copyValue(out, value);
    return 0;
  }
  qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_ERR_NOT_FOUND, QVO_SEVERITY_EXPECTED,
                 "Configuration setting [%s] [%s] not found", section, name);
  return 1;
}

int32_t qvoConfigGetStringHash(uint32_t key, char* out) {
  if (!configActive()) return 1;
  if (!out) {
    qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Null ptr");
    return 1;
  }
  if (const char* value = findValue(key)) {
    copyValue(out, value);
    return 0;
  }
  qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_ERR_NOT_FOUND, QVO_SEVERITY_EXPECTED,
                 "Configuration setting [hash=%#x] not found", key);
  return 1;
}

int32_t qvoConfigGetInt(const char* section, const char* name, int32_t* out) {
  if (!configActive()) return 1;
  if (!out) {
    qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  char text[QVO_CONFIG_VALUE_SIZE];
  if (qvoConfigGetString(section, name, text) != 0) return 1;
  if (qvoConfigParseInt(text, out) == 0) return 0;
  qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_CONFIG_ERR_PARSE, QVO_SEVERITY_CALLER,
                 "Config ([%s]%s) value (%s) could not be parsed as an integer", section, name, text);
  return 1;
}

int32_t qvoConfigGetIntHash(uint32_t key, int32_t* out) {
  if (!configActive()) return 1;
  if (!out) {
    qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  char text[QVO_CONFIG_VALUE_SIZE];
  if (qvoConfigGetStringHash(key, text) != 0) return 1;
  if (qvoConfigParseInt(text, out) == 0) return 0;
  qvoErrorRecord(QVO_DEVICE_CONFIG, QVO_CONFIG_ERR_PARSE, QVO_SEVERITY_CALLER,
                 "Config (hash=%#x) value (%s) could not be parsed as an integer", key, text);
  return 1;
}
