// The thread extension's name, its id and its own error codes. The thread
// core, the locks and the OS thread record their errors under the
// extension's id; the extension's table sits above them
// (host/core/api/thread).
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

constexpr const char* QVO_THREAD_EXT_NAME = "qvoThread";

// The extension's id: the folded hash of its name, as every extension's.
constexpr int32_t QVO_THREAD_EXT_ID = int32_t(qvoHashNameFolded(QVO_THREAD_EXT_NAME));

// Codes of the extension beside the common ones.
constexpr int32_t QVO_THREAD_ERR_TIMEOUT = 1000;
constexpr int32_t QVO_THREAD_ERR_LOCK = 1001;  // acquire or release refused
