// The eight document information entries the XMP metadata mirrors: the
// property the check reads, the element the packet writes (value between
// open and close) and the words a mismatch is reported with.
#pragma once

#include <array>
#include <string_view>

namespace vl::preflight::detail {

struct InfoMirror {
  std::string_view key;
  std::string_view property;
  std::string_view what;
  std::string_view open;
  std::string_view close;
  bool date;
};

inline constexpr std::array<InfoMirror, 8> kInfoMirrors = {{
    {"Title", "dc:title", "title", "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">",
     "</rdf:li></rdf:Alt></dc:title>", false},
    {"Author", "dc:creator", "author", "<dc:creator><rdf:Seq><rdf:li>", "</rdf:li></rdf:Seq></dc:creator>", false},
    {"Subject", "dc:description", "subject", "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">",
     "</rdf:li></rdf:Alt></dc:description>", false},
    {"Keywords", "pdf:Keywords", "keywords", "<pdf:Keywords>", "</pdf:Keywords>", false},
    {"Producer", "pdf:Producer", "producer", "<pdf:Producer>", "</pdf:Producer>", false},
    {"Creator", "xmp:CreatorTool", "creator tool", "<xmp:CreatorTool>", "</xmp:CreatorTool>", false},
    {"CreationDate", "xmp:CreateDate", "creation date", "<xmp:CreateDate>", "</xmp:CreateDate>", true},
    {"ModDate", "xmp:ModifyDate", "modification date", "<xmp:ModifyDate>", "</xmp:ModifyDate>", true},
}};

}  // namespace vl::preflight::detail
