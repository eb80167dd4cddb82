// Flattening: the normal appearances of comments, form fields or fill-and-
// sign marks drawn into the page as program content labelled Flattened, and
// the annotations taken off the page (with their pop-ups and replies; the
// widgets also out of the form's field tree).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "edit/error.hpp"

namespace vl::edit {

enum class CommentSelection : std::uint8_t { None = 0, All = 1, FillSign = 2 };

struct FlattenOptions {
  CommentSelection comments = CommentSelection::All;
  bool fields = false;
  // What cannot be drawn (no appearance, a hostile Rect, BBox or Matrix)
  // stays on the page unless this is set; sanitising sets it.
  bool remove_undrawable = false;
};

struct FlattenOutcome {
  // Annotations drawn into the pages and taken off them.
  std::size_t drawn = 0;
  // Selected, visible annotations that could not be drawn and stay.
  std::size_t kept = 0;
  bool operator==(const FlattenOutcome&) const = default;
};

// The pages in the order given; "page {} does not exist" before any change.
base::Result<FlattenOutcome, Error> flatten_annotations(cos::Document& document, std::span<const std::uint64_t> pages,
                                                        const FlattenOptions& options);
base::Result<FlattenOutcome, Error> flatten_annotations_flags(cos::Document& document,
                                                              std::span<const std::uint64_t> pages, bool comments,
                                                              bool fields);
base::Result<FlattenOutcome, Error> flatten_fill_sign(cos::Document& document, std::span<const std::uint64_t> pages);

namespace flatten {

// The matrix that draws an appearance of that BBox and Matrix into the
// rectangle; none when the geometry is degenerate or not finite.
std::optional<std::array<double, 6>> placement_matrix(const cos::Document& document, const cos::Dictionary& appearance,
                                                      const std::array<double, 4>& rect);

}  // namespace flatten

}  // namespace vl::edit
