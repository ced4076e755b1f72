/*
 * Keeps the user-defaults XML document in file-scope state: a path built once from the writable
 * drive, the loaded document, and the singleton. shared() builds the path and creates the file
 * with only the root element when the path cannot be opened. On its first call it also makes the
 * instance and loads the document. purgeShared() writes that document back and then frees the
 * document and the instance. Every file access goes through the run-time layer's stdio, and
 * libxml2 only formats and parses memory.
 */
#include "module/framework/files/cc_user_default.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_memory.h"
#include "module/framework/files/cc_file_utils.h"

namespace scene2d {
namespace {

constexpr char kFileName[] = "UserDefault.xml";
constexpr char kRootName[] = "userDefaultRoot";

char g_path[64];
xmlDocPtr g_document = nullptr;
CCUserDefault* g_instance = nullptr;

// The document's bytes go through the run-time layer's files, so the
// library never opens a file itself.
bool writeDocument(xmlDocPtr document) {
  xmlChar* text = nullptr;
  int size = 0;
  // The document is dumped indented and in UTF-8 into a buffer libxml2 allocates. The write counts
  // as done only when every byte is written and the close succeeds.
  xmlDocDumpFormatMemoryEnc(document, &text, &size, "UTF-8", 1);
  if (!text) return false;
  qkcrt::FILE* file = qkcrt::fopen(g_path, "wb");
  bool written = file && qkcrt::fwrite(text, 1, size_t(size), file) == size_t(size);
  if (file && qkcrt::fclose(file) != 0) written = false;
  xmlFree(text);
  return written;
}

xmlDocPtr readDocument() {
  qkcrt::FILE* file = qkcrt::fopen(g_path, "rb");
  if (!file) return nullptr;
  ccText bytes;
  char chunk[4096];
  // Reads 4096-byte chunks until fread returns zero.
  for (size_t got; (got = qkcrt::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
  qkcrt::fclose(file);
  if (bytes.size() > size_t(INT_MAX)) return nullptr;
  // With XML_PARSE_RECOVER, a broken file keeps as much as parsed. The path serves only as the
  // document's base URL.
  return xmlReadMemory(bytes.data(), int(bytes.size()), g_path, "utf-8",
                       XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

bool readable() {
  // The file is opened only to see whether it opens.
  qkcrt::FILE* file = qkcrt::fopen(g_path, "r");
  if (!file) return false;
  qkcrt::fclose(file);
  return true;
}

}  // namespace

void* CCUserDefault::operator new(size_t size) { return ccAllocate(size); }

void CCUserDefault::operator delete(void* block) { ccFree(block); }

void CCUserDefault::initPath() {
  if (g_path[0]) return;
  qkcrt::snprintf(g_path, sizeof g_path, "%s%s", CCFileUtils::shared()->getWritablePath(), kFileName);
}

const char* CCUserDefault::path() { return g_path; }

bool CCUserDefault::createFile() {
  xmlDocPtr document = xmlNewDoc(BAD_CAST "1.0");
  if (!document) return false;
  xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST kRootName);
  bool made = root != nullptr;
  if (made) {
    xmlDocSetRootElement(document, root);
    made = writeDocument(document);
  }
  xmlFreeDoc(document);
  return made;
}

CCUserDefault* CCUserDefault::shared() {
  initPath();
  // This check runs on every call, even after the instance exists.
  if (!readable() && !createFile()) return nullptr;
  if (!g_instance) {
    g_instance = new CCUserDefault;
    // The read or parse may fail and leave the document null, and the purge then writes nothing.
    g_document = readDocument();
  }
  return g_instance;
}

void CCUserDefault::purgeShared() {
  if (!g_instance) return;
  if (g_document) {
    // The write's result is not checked; the document is freed either way.
    writeDocument(g_document);
    xmlFreeDoc(g_document);
    g_document = nullptr;
  }
  delete g_instance;
  g_instance = nullptr;
}

}  // namespace scene2d
