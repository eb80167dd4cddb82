/*
 * Builds the XML strings for a package's content types and relationships by plain concatenation.
 * Nothing is escaped here, so ids, kinds and targets must already be fit for an attribute value.
 * Callers join the results of relationship and pass them to relationships_part.
 */
#include "package.hpp"

namespace vl::office::detail {

std::string content_types_start() {
  return "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
}

std::string relationship(std::string_view id, std::string_view kind, std::string_view target) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(kRelationshipsNs) + "/" +
         std::string(kind) + "\" Target=\"" + std::string(target) + "\"/>";
}

std::string relationships_part(std::string_view items) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + std::string(items) +
         "</Relationships>";
}

}  // namespace vl::office::detail
