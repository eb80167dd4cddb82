// Figures of the tag tree (types the role map turns into Figure) with the
// page and area they are drawn on and their alternate text; setting that
// text, and marking a figure decorative: its marked content becomes an
// artifact and the element leaves the tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_of.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "cos/rect.hpp"

namespace vl::a11y {

namespace error_kinds {
struct NoTags {
  bool operator==(const NoTags&) const = default;
};
struct NotAFigure {
  std::uint32_t number = 0;
  bool operator==(const NotAFigure&) const = default;
};
}  // namespace error_kinds

class Error : public base::ErrorOf<cos::Error, error_kinds::NoTags, error_kinds::NotAFigure> {
 public:
  using ErrorOf::ErrorOf;
  using NoTags = error_kinds::NoTags;
  using NotAFigure = error_kinds::NotAFigure;
  // "the document has no tags", "object {n} is not a figure", or the file
  // layer's own text.
  std::string fmt() const;
};

namespace alt {

struct Figure {
  // 0-based index of its page (own /Pg, else an ancestor's).
  std::optional<std::size_t> page;
  // What its marked content paints on that page, in default user space.
  std::optional<cos::Rect> rect;
  std::optional<std::string> alt;
  std::uint32_t number = 0;
  std::uint16_t generation = 0;
};

// In document order; none without tags. Never fails.
std::vector<Figure> figures(const cos::Document& document);

// Trimmed text; none or blank removes /Alt.
base::Status<Error> set_alternate_text(cos::Document& document, std::uint32_t number, std::uint16_t generation,
                                       std::optional<std::string_view> text);

// The figure's marked content on its page becomes /Artifact marked content
// (the page's content rewritten as one stream) and the figure leaves its
// parent's /K and the parent tree. A page whose content can't be decoded
// strictly is refused unchanged.
base::Status<Error> mark_decorative(cos::Document& document, std::uint32_t number, std::uint16_t generation);

}  // namespace alt
}  // namespace vl::a11y
