// Whether the document's XMP metadata promises tags: a PDF/UA part, or
// PDF/A conformance level A.
#include "optimize/optimize.hpp"
#include "preflight/xmp.hpp"

namespace vl::optimize {

bool claims_tagged_conformance(const cos::Document& document) {
  const preflight::xmp::Properties xmp = preflight::xmp::document_properties(document);
  const std::optional<std::string> ua = xmp.get("pdfuaid:part");
  const std::optional<std::string> level = xmp.get("pdfaid:conformance");
  return (ua && !ua->empty()) || (level && (*level == "A" || *level == "a"));
}

}  // namespace vl::optimize
