// Properties are gathered by libxml2's SAX2 callbacks; no tree is built.
#include "preflight/xmp.hpp"

#include <array>
#include <climits>
#include <memory>
#include <vector>

#include "base/libxml2_calls.hpp"
#include "base/utf8.hpp"
#include "info_mirrors.hpp"
#include "reading.hpp"

namespace vl::preflight::xmp {
namespace {

using detail::kRdfUri;

std::string_view text_of(const xmlChar* s) {
  return s == nullptr ? std::string_view() : reinterpret_cast<const char*>(s);
}

// The two key forms can't collide for a prefix taken from XML, as a prefix can't start with a
// brace.
std::string by_namespace(std::string_view uri, std::string_view local) {
  return "{" + std::string(uri) + "}" + std::string(local);
}

std::string by_prefix(std::string_view prefix, std::string_view local) {
  return std::string(prefix) + ":" + std::string(local);
}

// Without entity substitution libxml2 hands an attribute's "&amp;" on as
// "&#38;"; every other reference arrives decoded.
std::string attribute_value(const xmlChar* begin, const xmlChar* end) {
  std::string_view raw(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
  std::string out;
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

// One element still open on the parser's stack, with the character data that stood directly in it.
struct Element {
  std::string uri;
  std::string prefix;
  std::string local;
  std::string text;
  std::optional<std::string> first_item;  // of an rdf:Alt, rdf:Seq or rdf:Bag inside
  bool is_rdf() const { return uri == kRdfUri; }
};

}  // namespace

// Collects properties while libxml2 parses. It must outlive the parse, because the context's
// _private points at it.
struct PropertyReader {
  xmlParserCtxt* ctxt = nullptr;
  Properties found;
  std::vector<Element> open;
  bool doctype = false;

  // try_emplace lets the first value win, so a later duplicate changes nothing. The value is
  // copied for the first key and moved only for the second. A name with neither namespace nor
  // prefix is dropped.
  void keep(std::string_view uri, std::string_view prefix, std::string_view local, std::string value) {
    if (!uri.empty()) found.values_.try_emplace(by_namespace(uri, local), value);
    if (!prefix.empty()) found.values_.try_emplace(by_prefix(prefix, local), std::move(value));
  }

  // libxml2 passes the parser context itself as user data, so the reader is found through
  // _private, which read() sets before parsing.
  static PropertyReader& of(void* user) {
    return *static_cast<PropertyReader*>(static_cast<xmlParserCtxt*>(user)->_private);
  }

  static void start(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**,
                    int nb_attributes, int, const xmlChar** attributes) {
    PropertyReader& r = of(user);
    for (int i = 0; i < nb_attributes; ++i) {
      const xmlChar** a = attributes + 5 * i;  // local name, prefix, URI, value, value end
      // Attributes such as rdf:about belong to the RDF syntax and state no property.
      if (text_of(a[2]) == kRdfUri) continue;
      r.keep(text_of(a[2]), text_of(a[1]), text_of(a[0]), attribute_value(a[3], a[4]));
    }
    r.open.push_back({std::string(text_of(uri)), std::string(text_of(prefix)), std::string(text_of(local)), {}, {}});
  }

  // For a dc:title holding rdf:Alt and rdf:li "Report ", the closing li steps over the Alt and
  // leaves its text in the title's first_item. When the title closes, that text is trimmed and
  // kept as "Report".
  static void end(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    PropertyReader& r = of(user);
    if (r.open.empty()) return;
    Element done = std::move(r.open.back());
    r.open.pop_back();
    if (done.is_rdf()) {
      if (done.local != "li") return;
      // The item belongs to the nearest enclosing property element.
      for (auto it = r.open.rbegin(); it != r.open.rend(); ++it) {
        if (it->is_rdf()) continue;
        // Only the first item counts; later languages or authors are ignored.
        if (!it->first_item) it->first_item = std::move(done.text);
        break;
      }
      return;
    }
    // The element was already popped, so an empty stack here means it was the root.
    if (r.open.empty()) return;  // the x:xmpmeta wrapper or a lone root
    // An item wins over the element's own text, which in that case is often just the white space
    // around the container.
    std::string value(base::utf8::trim(done.first_item ? *done.first_item : done.text));
    r.keep(done.uri, done.prefix, done.local, std::move(value));
  }

  static void characters(void* user, const xmlChar* chars, int len) {
    PropertyReader& r = of(user);
    // The parser may deliver one run of text in several pieces, so each is appended.
    if (!r.open.empty() && len > 0) r.open.back().text.append(reinterpret_cast<const char*>(chars), len);
  }

  // Refused as soon as the parser meets it, before any entity is declared.
  static void refuse_doctype(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    PropertyReader& r = of(user);
    r.doctype = true;
    base::libxml2()->xmlStopParser(r.ctxt);
  }
};

namespace {

struct ParserFree {
  void operator()(xmlParserCtxt* ctxt) const { base::libxml2()->xmlFreeParserCtxt(ctxt); }
};

// Plain text, ignorable white space and CDATA share one callback, so a value reads the same
// however it was written.
xmlSAXHandler handler() {
  xmlSAXHandler h{};
  h.initialized = XML_SAX2_MAGIC;
  h.startElementNs = PropertyReader::start;
  h.endElementNs = PropertyReader::end;
  h.characters = PropertyReader::characters;
  h.ignorableWhitespace = PropertyReader::characters;
  h.cdataBlock = PropertyReader::characters;
  h.internalSubset = PropertyReader::refuse_doctype;
  return h;
}

}  // namespace

// A document without readable XMP gives the same empty result as a packet without properties.
Properties document_properties(const cos::Document& document) {
  const std::optional<std::string> text = detail::read_xmp(document, detail::catalog(document));
  return text ? Properties::read(*text) : Properties{};
}

Properties Properties::read(std::string_view xmp) {
  const std::string text = base::utf8::lossy(xmp);
  // xmlCtxtReadMemory takes the length as an int, so a longer text must be turned away before the
  // cast.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  // Without libxml2 no property is known.
  if (!base::libxml2()) return {};
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(base::libxml2()->xmlNewParserCtxt());
  if (!ctxt) return {};
  *ctxt->sax = handler();
  PropertyReader reader;
  reader.ctxt = ctxt.get();
  ctxt->_private = &reader;
  // Decoded to UTF-8 above, so the declared encoding is ignored. No NOENT,
  // DTDLOAD, XINCLUDE or HUGE: entities stay unexpanded and libxml2's own
  // depth and size limits hold.
  xmlDoc* doc = base::libxml2()->xmlCtxtReadMemory(
      ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr,
      XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Freeing the context does not free a document it produced, so that is done here.
  if (doc != nullptr) base::libxml2()->xmlFreeDoc(doc);
  // All or nothing: an error near the end also discards the properties found before it.
  if (reader.doctype || !ctxt->wellFormed) return {};
  return std::move(reader.found);
}

// "dc:title" is looked up by its namespace when schema_uri knows "dc", so a packet that binds
// another prefix to that namespace still answers. A name with an unknown prefix, or with none, is
// searched as written.
std::optional<std::string> Properties::get(std::string_view qualified_name) const {
  const std::size_t colon = qualified_name.find(':');
  std::string key(qualified_name);
  if (colon != std::string_view::npos) {
    const std::string_view prefix = qualified_name.substr(0, colon);
    if (const auto uri = detail::schema_uri(prefix)) key = by_namespace(*uri, qualified_name.substr(colon + 1));
  }
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// Parses the whole packet on each call; to ask for several names, read once and keep the
// Properties.
std::optional<std::string> property(std::string_view xmp, std::string_view qualified_name) {
  return Properties::read(xmp).get(qualified_name);
}

}  // namespace vl::preflight::xmp
