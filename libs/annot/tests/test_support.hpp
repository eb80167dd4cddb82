// Helpers shared by the annotation tests: dictionaries written in PDF
// syntax, the decoded content of an appearance, and one-page documents
// holding annotations with their appearances.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "annot/edit_stamp.hpp"
#include "base/bytes.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/stream.hpp"
#include "testkit/pdf_objects.hpp"

namespace vl::cos {
// Objects in failure messages as PDF text.
void PrintTo(const Object& object, std::ostream* out);
}  // namespace vl::cos

namespace vl::annot::test {

// A stamp that dates changes (the time a review stamp would show) and
// names nothing.
inline const EditStamp kDated{"", "D:20260105150700Z"};

// An object written in PDF syntax ("<< /Subtype /Square >>").
using testkit::dict_of;
using testkit::object_of;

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
cos::Document document_with_pages(const std::vector<std::vector<std::string>>& pages, const PageOptions& options = {});
// One page.
cos::Document document_with_annotations(const std::vector<std::string>& annotations, const PageOptions& options = {});
// A new document (object 1 its page tree, object 2 its catalog) in which
// each given object, written in PDF syntax, replaces or adds the object of
// its number.
cos::Document document_of(const std::vector<std::pair<std::uint32_t, std::string>>& objects);
// The object of that number, as it now reads.
cos::Object object_at(const cos::Document& document, std::uint32_t number);
// The dictionary of that object (empty when it is none).
cos::Dictionary dict_at(const cos::Document& document, std::uint32_t number);

// The dictionary at (page, index) of the page list and Annots, references
// followed; empty when there is none.
cos::Dictionary annotation_at(const cos::Document& document, std::uint64_t page, std::uint64_t index);
// How many entries the page's Annots holds.
std::size_t annots_size(const cos::Document& document, std::uint64_t page);

// The document saved in full.
base::ByteVec saved(const cos::Document& document);
// Writes bytes to a fresh file in the test's temporary folder.
std::filesystem::path write_temp(std::string_view name, base::ByteSpan bytes);

}  // namespace vl::annot::test
