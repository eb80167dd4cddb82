// The eight document information entries the XMP metadata mirrors: the
// property the check reads and the packet writes, its form, and the words a
// mismatch is reported with; and the schemas those properties live in.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "preflight/xmp.hpp"

namespace vl::preflight::detail {

struct Schema {
  std::string_view prefix;
  std::string_view uri;
};

inline constexpr std::string_view kRdfUri = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

inline constexpr std::array<Schema, 6> kSchemas = {{
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"pdf", "http://ns.adobe.com/pdf/1.3/"},
    {"xmp", "http://ns.adobe.com/xap/1.0/"},
    {"xmpMM", "http://ns.adobe.com/xap/1.0/mm/"},
    {"pdfaid", "http://www.aiim.org/pdfa/ns/id/"},
    {"pdfuaid", "http://www.aiim.org/pdfua/ns/id/"},
}};

// The namespace of a standard prefix; none for others.
inline std::optional<std::string_view> schema_uri(std::string_view prefix) {
  for (const Schema& schema : kSchemas) {
    if (schema.prefix == prefix) return schema.uri;
  }
  return std::nullopt;
}

using xmp::Form;

struct InfoMirror {
  std::string_view key;
  std::string_view prefix;
  std::string_view local;
  std::string_view what;
  Form form;
  bool date;

  std::string property() const { return std::string(prefix) + ":" + std::string(local); }
};

inline constexpr std::array<InfoMirror, 8> kInfoMirrors = {{
    {"Title", "dc", "title", "title", Form::Alt, false},
    {"Author", "dc", "creator", "author", Form::Seq, false},
    {"Subject", "dc", "description", "subject", Form::Alt, false},
    {"Keywords", "pdf", "Keywords", "keywords", Form::Text, false},
    {"Producer", "pdf", "Producer", "producer", Form::Text, false},
    {"Creator", "xmp", "CreatorTool", "creator tool", Form::Text, false},
    {"CreationDate", "xmp", "CreateDate", "creation date", Form::Text, true},
    {"ModDate", "xmp", "ModifyDate", "modification date", Form::Text, true},
}};

// The element of one property, value already escaped: prefix and rdf name
// the prefixes to write, declarations is inserted into the opening tag
// (namespace declarations with a leading space, or nothing).
inline std::string property_element(std::string_view prefix, std::string_view local, Form form, std::string_view value,
                                    std::string_view rdf = "rdf", std::string_view declarations = {}) {
  const std::string name = std::string(prefix) + ":" + std::string(local);
  const std::string r(rdf);
  std::string out = "<" + name + std::string(declarations) + ">";
  switch (form) {
    case Form::Text: out.append(value); break;
    case Form::Alt:
      out += "<" + r + ":Alt><" + r + ":li xml:lang=\"x-default\">" + std::string(value) + "</" + r + ":li></" + r +
             ":Alt>";
      break;
    case Form::Seq:
      out += "<" + r + ":Seq><" + r + ":li>" + std::string(value) + "</" + r + ":li></" + r + ":Seq>";
      break;
  }
  return out + "</" + name + ">";
}

}  // namespace vl::preflight::detail
