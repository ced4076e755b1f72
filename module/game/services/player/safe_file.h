// The safe way every player file is replaced and recovered. The host's
// rename refuses an existing target, so a save goes: "<file>.new" written
// whole (every count checked), flushed and closed; "<file>.bak" deleted;
// the file renamed to ".bak"; ".new" renamed to the file. At every moment
// one complete copy exists on disk, and recovery finds it.
#pragma once

#include <cstdint>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

// Writes `bytes` as the whole file at `path` (opened "wb"), flushed and
// closed, every count checked. False when any step failed; the file may
// then hold part of the bytes.
bool writeWholeFile(const std::string& path, std::string_view bytes);
// The whole file's bytes; false when it cannot be opened or read whole.
bool readWholeFile(const std::string& path, std::string& bytes);
// A failed file call's reason, from the file API's error number.
std::string fileErrorReason(int32_t error);

// Writes `bytes` as the file at `path` in the order above. False (traced,
// the old file kept) when any step fails.
bool writeFileSafely(const std::string& path, std::string_view bytes);

// Whether a parsed player file is whole: its document holds the element
// its format always writes.
using CompleteCheck = std::function<bool(const pugi::xml_document&)>;

// What recovery found.
enum class Recovery {
  kWhole,        // the file was whole
  kRestored,     // a whole ".new" or ".bak" took its place
  kNone,         // no file and no copy of it
  kNoWholeCopy,  // a damaged file or copies, none of them whole
  kUnreadable,   // the file, a copy or the folder cannot be read: all are
                 // kept as they are (PlayerFileWriter::keepAsItIs)
};

// Finishes an interrupted save before the file's existence is tested: a
// file that fails to parse or `complete` is traced and kept aside as
// "<file>.damaged" (then "-2", "-3", ...); in its place, or a missing
// file's, goes a complete ".new", else a complete ".bak". With neither the
// file stays missing. Reads, renames and nothing else: a partial parse is
// never written back. When the file or a copy is on disk but cannot be
// read, or the folder cannot be listed, nothing at all is touched.
// `encoding` is the one the file's reader parses it with.
Recovery recoverFile(const std::string& path, const CompleteCheck& complete,
                     pugi::xml_encoding encoding = pugi::encoding_utf8);

// The first of the file, its ".new" and its ".bak" that reads whole and
// passes `complete`: what there is to read of a file kept as it is. Empty
// when none does.
std::string wholeCopyOf(const std::string& path, const CompleteCheck& complete,
                        pugi::xml_encoding encoding = pugi::encoding_utf8);

// Keeps a copy of the file as `copyName` (then "-2", "-3", ... when that
// name holds other bytes), never over an earlier copy. The name of the
// new copy; empty when an identical copy was there already; false when no
// copy could be made.
bool copyFileAside(const std::string& path, const std::string& copyName, std::string& madeAs);

// Deletes the file and its ".new" and ".bak", unless they are kept as they
// are.
void deleteFileAndCopies(const std::string& path);
// Whether the file or one of its ".new" and ".bak" is on disk.
bool fileOrCopiesExist(const std::string& path);
