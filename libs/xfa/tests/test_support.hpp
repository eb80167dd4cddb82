// Documents built in memory for the XFA tests: a new document whose
// catalog gets the entries a test writes in PDF syntax.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_parser.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa::test {

inline cos::Object pdf_object(std::string_view text) {
  cos::ObjectParser parser(base::as_bytes(text));
  auto parsed = parser.parse_object();
  return parsed ? std::move(parsed).value() : cos::Object();
}

class FormDocument {
 public:
  FormDocument() : doc_(cos::Document::new_document()) {}

  // A stream object of these bytes, unfiltered.
  cos::ObjectId stream(std::string_view data, std::string_view dict = "<< >>") {
    const cos::Object d = pdf_object(dict);
    return add(cos::Object(cos::Stream(*d.as_dict(), base::to_vec(data))));
  }
  cos::ObjectId stream(base::ByteVec data) { return add(cos::Object(cos::Stream(cos::Dictionary(), std::move(data)))); }
  cos::ObjectId add(cos::Object object) { return doc_.add_object(std::move(object)).value(); }
  cos::ObjectId add_parsed(std::string_view text) { return add(pdf_object(text)); }

  // The catalog (object 2) with these entries besides /Type and /Pages.
  cos::Document& with_catalog(std::string_view entries) {
    doc_.set_object(2, 0, pdf_object("<< /Type /Catalog /Pages 1 0 R " + std::string(entries) + " >>"));
    return doc_;
  }

  cos::Document& document() { return doc_; }

 private:
  cos::Document doc_;
};

// Why an element's source range does not span its tags ("" when it does):
// it must start with "<", the qualified name (a prefix allowed) and a
// blank, ">" or "/"; and end with "/>" or an end tag of the same name.
inline std::string range_fault(const xml::Node& node, std::string_view source) {
  if (node.begin >= node.end || node.end > source.size()) return "no range";
  const std::string_view span = source.substr(node.begin, node.end - node.begin);
  const std::size_t name_end = span.find_first_of(" \t\r\n/>");
  if (span[0] != '<' || name_end == std::string_view::npos) return "no start tag: " + std::string(span.substr(0, 40));
  const std::string_view qname = span.substr(1, name_end - 1);
  if (qname != node.name && !qname.ends_with(":" + node.name))
    return "start tag of another name: " + std::string(qname);
  if (span.ends_with("/>") && span.find('>') == span.size() - 1) return "";
  const std::size_t close = span.rfind("</");
  if (close == std::string_view::npos || !span.substr(close + 2).starts_with(qname)) {
    return "no end tag for " + std::string(qname);
  }
  // An end tag may have blanks before its ">".
  const std::string_view rest = span.substr(close + 2 + qname.size());
  if (!rest.ends_with(">") || rest.find_first_not_of(" \t\r\n") != rest.size() - 1) return "end tag runs on";
  return "";
}

// The first range fault in the tree and the elements looked at.
inline std::string first_range_fault(const xml::Node& node, std::string_view source, std::size_t& elements) {
  if (!node.is_element()) return "";
  ++elements;
  if (std::string fault = range_fault(node, source); !fault.empty()) return node.name + ": " + fault;
  for (const xml::Node& c : node.children) {
    if (std::string fault = first_range_fault(c, source, elements); !fault.empty()) return fault;
  }
  return "";
}

inline std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

}  // namespace vl::xfa::test
