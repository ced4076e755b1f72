// The settings files, read through the file API into the configuration
// store (host/core/config), above both.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

// Reads the exec stack's prepend text, qvo.ycf, app.ycf or else game.ycf, and
// the append text, in that order: 0; 1 when a required file was missing; 2
// when the heaps had already run out of memory (nothing is read).
int qvoConfigLoadFiles();

// The loader hands over the texts of the exec stack's first entry before it
// boots (null for none); they must stay valid until qvoConfigLoadFiles.
void qvoConfigSetExecTexts(const char* prepend, const char* append);

// Parses an open file with the host's device values, then closes it. The
// label names the text in warnings.
int qvoConfigParseNamedFile(qvoFile file, const char* label);

// Parses an open file into the store: 0, or 1 for a null file. Every text
// starts with the screen settings, no section and the condition true.
int qvoConfigParseFile(qvoFile file, const char* osName, const char* deviceClass, int32_t deviceId);
