/*
 * Runs libxml2's event parser over a block of memory and forwards start tags, end tags and text
 * runs to the reader's delegator. The reader itself is the parser's user data, so each callback
 * recovers the delegator from the context, and the delegator receives the reader as its context.
 * parseFile reads the whole file in text mode through the file lookup and passes the block to
 * parseData.
 */
#include "module/framework/files/cc_sax_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>

#include "module/framework/files/cc_file_utils.h"
#include "module/framework/files/cc_sax_delegator.h"

namespace scene2d {
namespace {

// The context is the reader, because parseData sets the parser's user data to this.
CCSAXDelegator* delegatorOf(void* context) { return static_cast<CCSAXReader*>(context)->delegator(); }

void ccSaxStartElement(void* context, const xmlChar* name, const xmlChar** attributes) {
  delegatorOf(context)->startElement(context, reinterpret_cast<const char*>(name),
                                     reinterpret_cast<const char**>(attributes));
}

void ccSaxEndElement(void* context, const xmlChar* name) {
  delegatorOf(context)->endElement(context, reinterpret_cast<const char*>(name));
}

void ccSaxCharacters(void* context, const xmlChar* text, int length) {
  delegatorOf(context)->textHandler(context, reinterpret_cast<const char*>(text), length);
}

}  // namespace

bool CCSAXReader::init(const char*) { return true; }

bool CCSAXReader::parseFile(const char* path) {
  const FileData data = CCFileUtils::shared()->getFileData(path, "rt");
  if (data.size() == 0) return false;
  return parseData(reinterpret_cast<const char*>(data.data()), data.size());
}

bool CCSAXReader::parseData(const char* data, uint32_t length) {
  // Checks the linked library against the headers. The guard that follows returns false when there
  // is no delegator or no data, or when the length is beyond INT_MAX, since the context takes an
  // int length.
  LIBXML_TEST_VERSION
  if (!delegator_ || !data || length > uint32_t(INT_MAX)) return false;
  // Left unmarked as a SAX2 handler: the library then calls the plain
  // element callbacks, the only three set. With no entity or DTD callbacks
  // and no loading options, nothing outside the block is ever read.
  xmlSAXHandler handler{};
  handler.startElement = ccSaxStartElement;
  handler.endElement = ccSaxEndElement;
  handler.characters = ccSaxCharacters;

  xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(data, int(length));
  if (!parser) return false;
  // The context's own heap handler is freed and replaced by the stack one, so only the three
  // callbacks set here can run.
  xmlFree(parser->sax);
  parser->sax = &handler;
  parser->userData = this;
  // No network access, and errors and warnings are not printed.
  xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlParseDocument(parser);
  // The result is read before the context is freed.
  const bool wellFormed = parser->wellFormed != 0;
  // The stack handler is detached before the free, so freeing the context does not release it.
  parser->sax = nullptr;
  xmlFreeParserCtxt(parser);
  return wellFormed;
}

}  // namespace scene2d
