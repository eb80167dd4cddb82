// The SAX2 callbacks build the tree directly; libxml2 keeps no tree of its
// own. Byte ranges come from xmlByteConsumed: at the start callback the
// parser stands on the start tag's ">" (or "/>"), and no "<" can occur
// inside a tag, so the tag begins at the last "<" before it; at the end
// callback it stands just past the end tag.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "base/libxml2_calls.hpp"
#include "xfa/limits.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa::xml {

struct Builder {
  xmlParserCtxt* ctxt = nullptr;
  std::string_view source;
  std::size_t max_nodes = 0;
  Document document;
  std::vector<Node*> open;  // the elements not yet closed, innermost last
  bool started = false;
  bool doctype = false;
  bool too_many = false;
  bool too_deep = false;

  std::string_view intern(const xmlChar* uri) {
    if (uri == nullptr || *uri == 0) return {};
    return *document.namespaces_.emplace(reinterpret_cast<const char*>(uri)).first;
  }

  // False (and the parser stopped) once the limit is passed.
  bool count(std::size_t n) {
    document.node_count_ += n;
    if (document.node_count_ <= max_nodes) return true;
    too_many = true;
    base::libxml2()->xmlStopParser(ctxt);
    return false;
  }

  std::size_t position() const {
    const long consumed = base::libxml2()->xmlByteConsumed(ctxt);
    if (consumed < 0) return 0;
    return std::min(static_cast<std::size_t>(consumed), source.size());
  }

  Node* new_element() {
    if (!started) {
      started = true;
      return document.root_.get();
    }
    if (open.empty()) return nullptr;  // libxml2 refuses a second root itself
    return &open.back()->children.emplace_back();
  }

  void add_text(NodeKind kind, const xmlChar* chars, int len) {
    if (open.empty() || len <= 0) return;
    std::vector<Node>& siblings = open.back()->children;
    // libxml2 hands text over in pieces; a run is one node.
    if (siblings.empty() || siblings.back().kind != kind || kind == NodeKind::CData) {
      if (!count(1)) return;
      siblings.emplace_back().kind = kind;
    }
    siblings.back().text.append(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(len));
  }
};

namespace {

Builder& builder_of(void* user) { return *static_cast<Builder*>(static_cast<xmlParserCtxt*>(user)->_private); }

// Without entity substitution libxml2 hands an attribute's "&amp;" (and
// "&#38;") on as "&#38;", leaving it for a tree builder to decode; every
// other reference arrives decoded, and a bare "&" is not well-formed.
std::string attribute_value(const xmlChar* begin, const xmlChar* end) {
  std::string_view raw(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
  std::string out;
  out.reserve(raw.size());
  constexpr std::string_view kAmp = "&#38;";
  for (std::size_t at = 0; at < raw.size();) {
    if (raw.compare(at, kAmp.size(), kAmp) == 0) {
      out += '&';
      at += kAmp.size();
    } else {
      out += raw[at++];
    }
  }
  return out;
}

void start_element(void* user, const xmlChar* local_name, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                   int nb_attributes, int, const xmlChar** attributes) {
  Builder& b = builder_of(user);
  if (b.open.size() >= static_cast<std::size_t>(kMaxXmlDepth)) {
    b.too_deep = true;
    base::libxml2()->xmlStopParser(b.ctxt);
    return;
  }
  if (!b.count(1 + static_cast<std::size_t>(nb_attributes))) return;
  Node* node = b.new_element();
  if (node == nullptr) return;
  node->name = reinterpret_cast<const char*>(local_name);
  node->ns = b.intern(uri);
  node->attributes.reserve(static_cast<std::size_t>(nb_attributes));
  for (int i = 0; i < nb_attributes; ++i) {
    const xmlChar** a = attributes + 5 * i;  // local name, prefix, URI, value, value end
    node->attributes.push_back({reinterpret_cast<const char*>(a[0]), b.intern(a[2]), attribute_value(a[3], a[4])});
  }
  const std::size_t at = b.position();
  const std::size_t lt = b.source.rfind('<', at);
  node->begin = lt == std::string_view::npos ? 0 : lt;
  b.open.push_back(node);
}

void end_element(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
  Builder& b = builder_of(user);
  if (b.open.empty()) return;
  b.open.back()->end = b.position();
  b.open.pop_back();
}

void characters(void* user, const xmlChar* chars, int len) { builder_of(user).add_text(NodeKind::Text, chars, len); }

void cdata(void* user, const xmlChar* chars, int len) { builder_of(user).add_text(NodeKind::CData, chars, len); }

// The declaration is refused as soon as the parser meets it, before any
// entity inside it is declared.
void refuse_doctype(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
  Builder& b = builder_of(user);
  b.doctype = true;
  base::libxml2()->xmlStopParser(b.ctxt);
}

xmlSAXHandler handler() {
  xmlSAXHandler h{};
  h.initialized = XML_SAX2_MAGIC;
  h.startElementNs = start_element;
  h.endElementNs = end_element;
  h.characters = characters;
  h.ignorableWhitespace = characters;
  h.cdataBlock = cdata;
  h.internalSubset = refuse_doctype;
  return h;
}

std::string parse_message(xmlParserCtxt* ctxt) {
  const xmlError* error = base::libxml2()->xmlCtxtGetLastError(ctxt);
  if (error == nullptr || error->message == nullptr) return "the XML is not well-formed";
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return "line " + std::to_string(error->line) + ": " + message;
}

struct ParserFree {
  void operator()(xmlParserCtxt* ctxt) const { base::libxml2()->xmlFreeParserCtxt(ctxt); }
};

}  // namespace

base::Result<Document, std::string> read(std::string_view text, std::size_t max_nodes) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return base::err("the XML is larger than " + std::to_string(INT_MAX) + " bytes");
  }
  if (const auto& xml = base::libxml2(); !xml) return base::err("cannot load libxml2: " + xml.error());
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(base::libxml2()->xmlNewParserCtxt());
  if (!ctxt) return base::err(std::string("out of memory"));
  *ctxt->sax = handler();
  Builder b;
  b.ctxt = ctxt.get();
  b.source = text;
  b.max_nodes = max_nodes;
  ctxt->_private = &b;
  // The text was decoded to UTF-8 before; the declaration's encoding is
  // ignored. No NOENT, DTDLOAD, XINCLUDE or HUGE: entities stay unexpanded
  // and libxml2's own depth and size limits hold.
  xmlDoc* doc = base::libxml2()->xmlCtxtReadMemory(
      ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr,
      XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc != nullptr) base::libxml2()->xmlFreeDoc(doc);
  if (b.doctype) return base::err(std::string("a document type declaration is not allowed"));
  if (b.too_deep) return base::err("elements are nested deeper than " + std::to_string(kMaxXmlDepth) + " levels");
  if (b.too_many) return base::err("the XML holds more than " + std::to_string(max_nodes) + " nodes");
  if (!ctxt->wellFormed) return base::err(parse_message(ctxt.get()));
  return std::move(b.document);
}

}  // namespace vl::xfa::xml
