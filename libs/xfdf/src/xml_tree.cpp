/*
 * Parses XML text with libxml2, refusing any DOCTYPE, and offers small helpers to walk the
 * resulting tree. parse_xml must come first: it checks that the library could be loaded and
 * returns the XmlDocument that owns the nodes. The helpers return node pointers and name views
 * into that tree, valid only while it lives, but copy attribute values and text into new strings.
 */
#include "xml_tree.hpp"

#include "base/libxml2_calls.hpp"
#include "xfdf/limits.hpp"

namespace vl::xfdf::detail {

namespace {

std::string_view text_of(const xmlChar* s) {
  return s == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(s));
}

struct ParserFree {
  void operator()(xmlParserCtxt* ctxt) const { base::libxml2()->xmlFreeParserCtxt(ctxt); }
};

// The DOCTYPE is refused as soon as the parser meets it, before any
// declaration inside it is read.
void refuse_doctype(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
  // libxml2 hands the parser context to its handlers as user data, and parse_xml has pointed
  // _private at its local flag.
  auto* ctxt = static_cast<xmlParserCtxt*>(user);
  *static_cast<bool*>(ctxt->_private) = true;
  base::libxml2()->xmlStopParser(ctxt);
}

std::string parse_message(const xmlParserCtxt* ctxt) {
  const xmlError* error = base::libxml2()->xmlCtxtGetLastError(const_cast<xmlParserCtxt*>(ctxt));
  // libxml2 may have recorded no error, so a general text stands in.
  if (error == nullptr || error->message == nullptr) return "the XML is not well-formed";
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  // rfind with position 0 tests only for a prefix. The library's own depth message is swapped for
  // one that names the limit.
  if (message.rfind("Excessive depth", 0) == 0) {
    message = "elements are nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
  }
  return "line " + std::to_string(error->line) + ": " + message;
}

}  // namespace

base::Result<XmlDocument, std::string> parse_xml(std::string_view text) {
  // The shift turns MiB into bytes: a limit of 3 would allow 3145728.
  if (text.size() > (kMaxDataMiB << 20)) return base::err("larger than " + std::to_string(kMaxDataMiB) + " MiB");
  if (const auto& xml = base::libxml2(); !xml) return base::err("cannot load libxml2: " + xml.error());
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(base::libxml2()->xmlNewParserCtxt());
  if (!ctxt) return base::err(std::string("out of memory"));
  bool doctype = false;
  ctxt->_private = &doctype;
  // Must be set before the read below, as the handler runs during parsing.
  ctxt->sax->internalSubset = refuse_doctype;
  // No NOENT, DTDLOAD, DTDATTR, XINCLUDE or HUGE: entities stay unexpanded
  // and libxml2's own depth and size limits hold.
  xmlDoc* doc = base::libxml2()->xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr,
                                                   "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  XmlDocument out;
  // The tree is handed to out before the checks, so the error returns release it as well.
  out.doc_.reset(doc);
  // Tested first, so that a parse stopped by refuse_doctype reports this reason and not a parser
  // message.
  if (doctype) return base::err(std::string("a DOCTYPE is not allowed"));
  if (doc == nullptr || !ctxt->wellFormed || out.root() == nullptr) return base::err(parse_message(ctxt.get()));
  return out;
}

std::string_view local_name(const xmlNode* node) { return text_of(node->name); }

std::vector<const xmlNode*> child_elements(const xmlNode* node) {
  std::vector<const xmlNode*> out;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) out.push_back(c);
  }
  return out;
}

const xmlNode* first_child(const xmlNode* node, std::string_view name) {
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && local_name(c) == name) return c;
  }
  return nullptr;
}

// Matches only attributes without a namespace: looking for "space" does not find xml:space, while
// any_attribute does.
std::optional<std::string> attribute(const xmlNode* node, std::string_view name) {
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (a->ns != nullptr || text_of(a->name) != name) continue;
    return leading_text(reinterpret_cast<const xmlNode*>(a));
  }
  return std::nullopt;
}

std::optional<std::string> any_attribute(const xmlNode* node, std::string_view name) {
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (text_of(a->name) == name) return leading_text(reinterpret_cast<const xmlNode*>(a));
  }
  return std::nullopt;
}

// Joins text and CDATA up to the first other node, so for "a", a child element, then "b" the
// result is "a". It also serves attributes, whose values libxml2 keeps as child text nodes.
std::string leading_text(const xmlNode* node) {
  std::string out;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE) break;
    out += text_of(c->content);
  }
  return out;
}

}  // namespace vl::xfdf::detail
