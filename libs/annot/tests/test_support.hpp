// Helpers shared by the annotation tests: dictionaries written in PDF
// syntax, the decoded content of an appearance, and one-page documents
// holding annotations with their appearances.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/stream.hpp"

namespace vl::annot::test {

// An object written in PDF syntax ("<< /Subtype /Square >>").
cos::Object object_of(std::string_view pdf);
cos::Dictionary dict_of(std::string_view pdf);

std::string str(base::ByteSpan bytes);
// The decoded content of a stream.
std::string content_of(const cos::Stream& stream);
// The content of the appearance built for the annotation, or none.
std::optional<std::string> appearance_content(std::string_view annotation_pdf);

// A document of pages of the given size whose Annots hold the annotations
// (Type Annot and P added) with their normal appearances when one is
// built. extra_objects are added first, as objects 3, 4, ...
struct PageOptions {
  double width = 300;
  double height = 300;
  std::vector<std::string> extra_objects;
};
cos::Document document_with_pages(const std::vector<std::vector<std::string>>& pages,
                                  const PageOptions& options = {});
// One page.
cos::Document document_with_annotations(const std::vector<std::string>& annotations,
                                        const PageOptions& options = {});
// The document saved in full.
base::ByteVec saved(const cos::Document& document);
// Writes bytes to a fresh file in the test's temporary folder.
std::filesystem::path write_temp(std::string_view name, base::ByteSpan bytes);

}  // namespace vl::annot::test
