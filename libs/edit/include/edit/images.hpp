// The images a page's content draws (image XObjects and form XObjects
// painted by a Do in one of its content streams) and the edits of one of
// them: move or resize, turn, flip, replace the picture, delete. Each edit
// rewrites the page content at that Do alone; the XObjects themselves are
// never changed. The page content is read under the bounds of
// edit/objects.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "edit/error.hpp"

namespace vl::edit::images {

// x0, y0, x1, y1 in the page's default user space.
using Rect = std::array<double, 4>;
// a b c d e f, PDF row-vector convention.
using Matrix = std::array<double, 6>;

struct ImageObject {
  // The Do operand (invalid UTF-8 replaced).
  std::string name;
  // The unit box (0..1 for an image, the BBox for a form) through matrix.
  Rect rect{};
  // The full placement: the current matrix at the Do, for a form its
  // Matrix × that.
  Matrix matrix{};
  // Index in the page's Contents, and of the Do among that stream's
  // operations.
  std::size_t stream = 0;
  std::size_t op = 0;
  Matrix ctm{};
  // When the resource is a reference.
  std::optional<cos::ObjectId> id;
  // An image's pixels; 0 for a form.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool is_form = false;
  bool operator==(const ImageObject&) const = default;
};

// What to do with one image.
struct Transform {
  // Applied after the image's placement: its new placement is matrix ×
  // this.
  Matrix matrix{};
  bool operator==(const Transform&) const = default;
};
struct Replace {
  // An image XObject already in the document.
  cos::ObjectId image;
  bool operator==(const Replace&) const = default;
};
struct Delete {
  bool operator==(const Delete&) const = default;
};
using ImageEdit = std::variant<Transform, Replace, Delete>;

// In drawing order; images whose placement has no area are left out.
base::Result<std::vector<ImageObject>, Error> page_images(const cos::Document& document, std::size_t page);

// The images object selection offers, each with its position in
// page_images: all but those a Contents entry referring to one of the
// given streams draws.
base::Result<std::vector<std::pair<std::size_t, ImageObject>>, Error> selectable_images(
    const cos::Document& document, std::size_t page, const std::set<cos::ObjectId>& skipped_streams);

// Moves the images (positions in page_images) by (dx, dy) page points,
// each Do wrapped in its own q, cm, Q. An empty list changes nothing.
// Refused moves change nothing: "a selected image no longer exists", "a
// selected image has no area", "the image move is too large" (past 1e12
// in the image's space), "an image inside a text object cannot be moved in
// a group", "a selected image operation is missing", and the bounds of
// edit/objects.hpp.
base::Status<Error> move_images(cos::Document& document, std::size_t page, const std::vector<std::size_t>& indices,
                                double dx, double dy);

// Maps the old rectangle onto the new one (a reversed one mirrors); a side
// of 0 counts as 0.000001.
Matrix rect_transform(const Rect& from, const Rect& to);
// Turns by quarter turns clockwise (y up; any integer, reduced modulo 4)
// about the rectangle's centre, then flips.
Matrix turn_flip_transform(const Rect& rect, int quarter_turns, bool flip_h, bool flip_v);

// "page {p} has no image {i}", both shown 1-based.
Error no_such_image(std::size_t page, std::size_t index);

// no_such_image, "the image transform must be
// finite", "the image has no area", "the image transform is too large",
// and the refusal to replace form artwork with a bitmap. Every check comes
// before anything is written.
base::Status<Error> edit_image(cos::Document& document, std::size_t page, std::size_t index, const ImageEdit& edit);

}  // namespace vl::edit::images
