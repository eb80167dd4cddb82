// The functions of libxml2 that the XML readers (XMP properties, XFA,
// XFDF) call. libxml2 (and with it liblzma) is opened the first time XML is
// read: a program that only reads, renders or rewrites PDF never loads it.
// It is the system's copy, so its security updates reach us. Include it
// with libxml2's headers on the include path.
//
// Thread-safety: the table is filled once, on first use, and only read
// after; libxml2's own global state is set up with it, since the
// library's lazy set-up is not safe when two threads parse first at once.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::base {

// clang-format off
#define VL_LIBXML2_CALLS(X)   \
  X(xmlInitParser)            \
  X(xmlNewParserCtxt)         \
  X(xmlFreeParserCtxt)        \
  X(xmlCtxtReadMemory)        \
  X(xmlCtxtGetLastError)      \
  X(xmlStopParser)            \
  X(xmlByteConsumed)          \
  X(xmlDocGetRootElement)     \
  X(xmlFreeDoc)
// clang-format on

struct Libxml2 {
  VL_LIBXML2_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// libxml2's functions, or why the system's library could not be opened.
const Result<Libxml2, std::string>& libxml2();

}  // namespace vl::base
