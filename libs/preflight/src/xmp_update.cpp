// Changing properties of a packet a document already has. libxml2's SAX2
// callbacks find where the properties stand (the parser's byte position
// after each tag); the text is then edited in place there, so everything
// else in the packet stays as its writer made it.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "base/libxml2_calls.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "info_mirrors.hpp"
#include "preflight/xmp.hpp"
#include "reading.hpp"

namespace vl::preflight::xmp {
namespace {

namespace names = cos::names;
using detail::kRdfUri;

std::string_view text_of(const xmlChar* s) {
  return s == nullptr ? std::string_view() : reinterpret_cast<const char*>(s);
}

struct Binding {
  std::string prefix;
  std::string uri;
};

struct Attribute {
  std::string qualified;  // as written
  std::string uri;
  std::string local;
};

struct Open {
  std::string uri;
  std::string prefix;
  std::string local;
  std::size_t begin = 0;     // at its '<'
  std::size_t tag_end = 0;   // at the '>' or "/>" ending its start tag
  std::size_t bindings = 0;  // in scope before it
  bool top_description = false;
};

// A top-level rdf:Description: its start tag, where its content ends, and
// the namespaces in scope inside it.
struct Description {
  std::string qualified;
  std::size_t begin = 0;
  std::size_t tag_end = 0;
  std::optional<std::size_t> end_tag;  // at the '<' of its end tag; none when written as an empty tag
  std::vector<Binding> scope;
  std::vector<Attribute> attributes;
};

struct Element {
  std::string uri;
  std::string local;
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct Layout {
  xmlParserCtxt* ctxt = nullptr;
  std::string_view text;
  std::vector<Binding> scope;
  std::vector<Open> open;
  std::vector<Description> descriptions;
  std::vector<Element> properties;  // children of top-level descriptions
  std::optional<std::size_t> rdf_end_tag;
  std::optional<std::vector<Binding>> rdf_scope;  // inside the first rdf:RDF
  bool doctype = false;

  std::size_t position() const {
    const long consumed = base::libxml2()->xmlByteConsumed(ctxt);
    return consumed < 0 ? 0 : std::min(static_cast<std::size_t>(consumed), text.size());
  }
  // The '<' that opened the tag the parser is in or just left.
  std::size_t tag_start(std::size_t from) const {
    const std::size_t at = text.rfind('<', from == 0 ? 0 : from - 1);
    return at == std::string_view::npos ? 0 : at;
  }

  static Layout& of(void* user) { return *static_cast<Layout*>(static_cast<xmlParserCtxt*>(user)->_private); }

  static void start(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nb_namespaces,
                    const xmlChar** namespaces, int nb_attributes, int, const xmlChar** attributes) {
    Layout& l = of(user);
    const std::size_t at = l.position();
    Open element{std::string(text_of(uri)),
                 std::string(text_of(prefix)),
                 std::string(text_of(local)),
                 l.tag_start(at + 1),
                 at,
                 l.scope.size(),
                 false};
    for (int i = 0; i < nb_namespaces; ++i) {
      l.scope.push_back({std::string(text_of(namespaces[2 * i])), std::string(text_of(namespaces[2 * i + 1]))});
    }
    const bool in_rdf = !l.open.empty() && l.open.back().uri == kRdfUri && l.open.back().local == "RDF";
    if (element.uri == kRdfUri && element.local == "Description" && in_rdf) {
      element.top_description = true;
      Description d;
      d.qualified = qualified(element.prefix, element.local);
      d.begin = element.begin;
      d.tag_end = at;
      d.scope = l.scope;
      for (int i = 0; i < nb_attributes; ++i) {
        const xmlChar** a = attributes + 5 * i;  // local name, prefix, URI, value, value end
        d.attributes.push_back(
            {qualified(text_of(a[1]), text_of(a[0])), std::string(text_of(a[2])), std::string(text_of(a[0]))});
      }
      l.descriptions.push_back(std::move(d));
    }
    if (element.uri == kRdfUri && element.local == "RDF" && !l.rdf_scope) l.rdf_scope = l.scope;
    l.open.push_back(std::move(element));
  }

  static void end(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    Layout& l = of(user);
    if (l.open.empty()) return;
    const std::size_t at = l.position();
    const Open done = std::move(l.open.back());
    l.open.pop_back();
    l.scope.resize(done.bindings);
    // An empty tag ends where its start tag did.
    const bool empty_tag = at <= done.tag_end + 2;
    if (done.top_description) {
      if (!empty_tag) l.descriptions.back().end_tag = l.tag_start(at);
      return;
    }
    if (done.uri == kRdfUri && done.local == "RDF" && !l.rdf_end_tag && !empty_tag) {
      l.rdf_end_tag = l.tag_start(at);
      return;
    }
    if (!l.open.empty() && l.open.back().top_description) {
      l.properties.push_back({done.uri, done.local, done.begin, at});
    }
  }

  static void refuse_doctype(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    Layout& l = of(user);
    l.doctype = true;
    base::libxml2()->xmlStopParser(l.ctxt);
  }

  static std::string qualified(std::string_view prefix, std::string_view local) {
    return prefix.empty() ? std::string(local) : std::string(prefix) + ":" + std::string(local);
  }
};

struct ParserFree {
  void operator()(xmlParserCtxt* ctxt) const { base::libxml2()->xmlFreeParserCtxt(ctxt); }
};

std::optional<Layout> read_layout(std::string_view text) {
  if (!base::libxml2() || text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(base::libxml2()->xmlNewParserCtxt());
  if (!ctxt) return std::nullopt;
  xmlSAXHandler h{};
  h.initialized = XML_SAX2_MAGIC;
  h.startElementNs = Layout::start;
  h.endElementNs = Layout::end;
  h.internalSubset = Layout::refuse_doctype;
  *ctxt->sax = h;
  Layout layout;
  layout.ctxt = ctxt.get();
  layout.text = text;
  ctxt->_private = &layout;
  xmlDoc* doc = base::libxml2()->xmlCtxtReadMemory(
      ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr,
      XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc != nullptr) base::libxml2()->xmlFreeDoc(doc);
  if (layout.doctype || !ctxt->wellFormed) return std::nullopt;
  layout.ctxt = nullptr;
  return layout;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The span of the attribute written as name inside the start tag
// [begin, end), with the white space before it; none when not there.
std::optional<std::pair<std::size_t, std::size_t>> attribute_span(std::string_view text, std::size_t begin,
                                                                  std::size_t end, std::string_view name) {
  std::size_t at = begin + 1;
  while (at < end && !is_space(text[at])) ++at;  // the element's name
  while (at < end) {
    const std::size_t gap = at;
    while (at < end && is_space(text[at])) ++at;
    const std::size_t name_begin = at;
    while (at < end && text[at] != '=' && !is_space(text[at])) ++at;
    const std::string_view found = text.substr(name_begin, at - name_begin);
    while (at < end && text[at] != '\'' && text[at] != '"') ++at;
    if (at >= end) return std::nullopt;
    const std::size_t close = text.find(text[at], at + 1);
    if (close == std::string_view::npos || close >= end) return std::nullopt;
    at = close + 1;
    if (found == name) return std::make_pair(gap, at);
  }
  return std::nullopt;
}

// An element's span widened over the indentation before it and the line
// end that ends the line before, so that no empty line is left.
std::pair<std::size_t, std::size_t> line_span(std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t b = begin;
  while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  if (b > 0 && text[b - 1] == '\n') --b;
  if (b > 0 && text[b] == '\n' && text[b - 1] == '\r') --b;
  return {b, end};
}

// The prefix bound to uri in scope (the innermost binding), or none.
std::optional<std::string> prefix_for(const std::vector<Binding>& scope, std::string_view uri) {
  for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
    if (it->uri != uri) continue;
    // A prefix bound again further in names something else there.
    const bool shadowed = std::any_of(scope.rbegin(), it, [&](const Binding& b) { return b.prefix == it->prefix; });
    if (!shadowed && !it->prefix.empty()) return it->prefix;
  }
  return std::nullopt;
}

struct Edit {
  std::size_t begin;
  std::size_t end;
  std::string text;
};

}  // namespace

std::optional<std::string> updated(std::string_view packet, std::span<const Change> changes) {
  const std::string text = base::utf8::lossy(packet);
  std::optional<Layout> layout = read_layout(text);
  if (!layout || (layout->descriptions.empty() && !layout->rdf_end_tag)) return std::nullopt;
  std::vector<Edit> edits;
  std::vector<const Change*> written;
  for (const Change& change : changes) {
    const std::optional<std::string_view> uri = detail::schema_uri(change.prefix);
    if (!uri) return std::nullopt;
    for (const Element& element : layout->properties) {
      if (element.uri != *uri || element.local != change.local) continue;
      const auto [b, e] = line_span(text, element.begin, element.end);
      edits.push_back({b, e, {}});
    }
    for (const Description& d : layout->descriptions) {
      for (const Attribute& a : d.attributes) {
        if (a.uri != *uri || a.local != change.local) continue;
        if (const auto span = attribute_span(text, d.begin, d.tag_end, a.qualified)) {
          edits.push_back({span->first, span->second, {}});
        }
      }
    }
    if (change.value) written.push_back(&change);
  }

  if (!written.empty()) {
    // Written with the prefixes in scope where the value goes; a namespace
    // not bound there is declared on the element itself.
    const std::vector<Binding> scope = layout->descriptions.empty() ? layout->rdf_scope.value_or(std::vector<Binding>{})
                                                                    : layout->descriptions[0].scope;
    const std::optional<std::string> rdf = prefix_for(scope, kRdfUri);
    // Where the value goes: before the first description's end tag (after
    // the white space there), into its empty tag, or into a new one.
    const Description* first = layout->descriptions.empty() ? nullptr : &layout->descriptions.front();
    std::size_t at = first ? first->tag_end : *layout->rdf_end_tag;
    // One step further in than an end tag on a line of its own.
    std::string indent = "   ";
    if (first && first->end_tag) {
      at = *first->end_tag;
      while (at > first->tag_end + 1 && is_space(text[at - 1])) --at;
      const std::string_view gap = std::string_view(text).substr(at, *first->end_tag - at);
      if (const std::size_t line = gap.rfind('\n'); line != std::string_view::npos) {
        indent = std::string(gap.substr(line + 1)) + "  ";
      }
    }
    std::string lines;
    for (const Change* change : written) {
      const std::string_view uri = *detail::schema_uri(change->prefix);
      std::string declarations;
      std::string prefix(change->prefix);
      if (const auto bound = prefix_for(scope, uri)) {
        prefix = *bound;
      } else {
        declarations += " xmlns:" + prefix + "=\"" + std::string(uri) + "\"";
      }
      if (!rdf && change->form != Form::Text) declarations += " xmlns:rdf=\"" + std::string(kRdfUri) + "\"";
      lines += "\n" + indent +
               detail::property_element(prefix, change->local, change->form, escape(*change->value),
                                        rdf.value_or("rdf"), declarations);
    }
    if (!first) {
      const std::string r = rdf.value_or("rdf");
      const std::string declaration = rdf ? "" : " xmlns:rdf=\"" + std::string(kRdfUri) + "\"";
      edits.push_back({at, at,
                       "<" + r + ":Description" + declaration + " " + r + ":about=\"\">" + lines + "\n  </" + r +
                           ":Description>\n"});
    } else if (first->end_tag) {
      edits.push_back({at, at, lines});
    } else {
      // An empty tag ("/>") gets content and an end tag.
      edits.push_back({at, at + 2, ">" + lines + "\n  </" + first->qualified + ">"});
    }
  }

  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out = text;
  std::size_t limit = out.size();
  for (const Edit& edit : edits) {
    if (edit.end > limit) return std::nullopt;  // overlapping spans: the layout was misread
    out.replace(edit.begin, edit.end - edit.begin, edit.text);
    limit = edit.begin;
  }

  // Only a packet that reads back with the new values is handed out.
  const Properties back = Properties::read(out);
  if (back.empty()) return std::nullopt;
  for (const Change& change : changes) {
    const std::string name = std::string(change.prefix) + ":" + std::string(change.local);
    const std::optional<std::string> value = back.get(name);
    const std::optional<std::string> wanted =
        change.value ? std::optional<std::string>(read_back(*change.value)) : std::nullopt;
    if (value != wanted) return std::nullopt;
  }
  return out;
}

void mirror_info(cos::Document& document, std::string_view key) {
  const auto mirror = std::find_if(detail::kInfoMirrors.begin(), detail::kInfoMirrors.end(),
                                   [&](const detail::InfoMirror& m) { return m.key == key; });
  if (mirror == detail::kInfoMirrors.end()) return;
  const cos::Dictionary catalog = detail::catalog(document);
  const cos::Object* stored = catalog.get(names::kMetadata);
  const std::optional<cos::ObjectId> reference = stored ? stored->as_reference() : std::nullopt;
  const std::optional<std::string> text = detail::read_xmp(document, catalog);
  if (!reference || !text) return;
  const cos::ObjectId id = *reference;
  std::optional<std::string> value = info_string(document, key);
  if (value && mirror->date) value = xmp_date(*value);
  const Change change{mirror->prefix, mirror->local, mirror->form, value};
  const std::optional<std::string> packet = updated(*text, std::span(&change, 1));
  if (!packet) return;
  const cos::Stream* stream = document.object(id.number)->as_stream();
  if (stream == nullptr) return;
  cos::Dictionary dict = stream->dict;
  dict.remove(names::kFilter);
  dict.remove(names::kDecodeParms);
  dict.remove(names::kLength);
  document.set_object(id.number, id.generation, cos::Object(cos::Stream(std::move(dict), base::to_vec(*packet))));
}

std::optional<std::string> dated_packet(const cos::Document& document, std::string_view pdf_date) {
  const std::optional<std::string> text = detail::read_xmp(document, detail::catalog(document));
  const std::optional<std::string> date = xmp_date(pdf_date);
  if (!text || !date) return std::nullopt;
  const Change changes[] = {{"xmp", "ModifyDate", Form::Text, *date}, {"xmp", "MetadataDate", Form::Text, *date}};
  return updated(*text, changes);
}

}  // namespace vl::preflight::xmp
