// A page's content read for the edits that find and change objects in it
// (image moves, group moves): every content stream decoded under bounds on
// their number, their sizes, their operations and the nesting of saved
// graphics states, so a hostile page fails with a message instead of
// taking the machine. Over it, what a user can select on a page (the
// items this program added, existing paragraphs, images and form artwork)
// and the move of a selection together as one change.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "content/content.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "edit/error.hpp"
#include "edit/limits.hpp"

namespace vl::edit::objects {

// One entry of the page's Contents as stored (a reference stays one) with
// its decoded bytes.
struct PageStream {
  cos::Object entry;
  base::ByteVec bytes;
};

// What is left of one page's bounds while its streams, and the forms
// they draw, are read.
class ContentBudget {
 public:
  // The stream's decoded bytes, taken from what is left: "the page content
  // cannot be decoded within its size limit", "the page content is too
  // large for group selection".
  base::Result<base::ByteVec, Error> decode(const cos::Stream& stream);
  // Counts the operations and the q nesting (depth carries the open q of
  // the content before): "this page has too many content operations for
  // group selection", "the page graphics state is nested too deeply".
  base::Status<Error> count(const content::Content& parsed, std::size_t& depth);

 private:
  std::uint64_t bytes_left_ = kMaxPageBytes;
  std::size_t operations_ = 0;
};

// What a Contents entry that is not a stream gives: a refusal ("a page
// content stream is missing"), or empty content, for the readers that pass
// over it and the text edits that keep its entry as it stands.
enum class MissingStream : std::uint8_t { Refuse, Empty };

// NoSuchPage past the last page; "this page has too many content streams
// to select objects together" (over 10,000 entries), "a page content
// stream is missing", "the page content cannot be decoded within its size
// limit" (64 MiB a stream), "the page content is too large for group
// selection" (128 MiB a page), "this page has too many content operations
// for group selection" (100,000), "the page graphics state is nested too
// deeply" (1024 open q, counted across streams).
base::Result<std::vector<PageStream>, Error> group_content_streams(const cos::Document& document, std::size_t page,
                                                                   MissingStream missing = MissingStream::Refuse);
// The same for a page dictionary already found, spending budget, which the
// forms the page draws may go on spending.
base::Result<std::vector<PageStream>, Error> read_content_streams(const cos::Document& document,
                                                                  const cos::Dictionary& page, MissingStream missing,
                                                                  ContentBudget& budget);

// ---- Page objects ----

// The largest coordinate of a valid rectangle and component of a move.
inline constexpr double kLargestCoordinate = 1e9;

// x0, y0, x1, y1 in the space at the start of the page's content.
using Rect = std::array<double, 4>;
using Matrix = std::array<double, 6>;

// Four finite coordinates within 1e9, x0 < x1 and y0 < y1.
bool rect_is_valid(const Rect& rect);

enum class ObjectKind : std::uint8_t { Added = 0, Text = 1, Image = 2 };

// An added item by its position among the page's items, a text object by
// its position in page_paragraphs, an image by its position in
// page_images. Ordered by kind, then index.
struct ObjectRef {
  ObjectKind kind = ObjectKind::Text;
  std::size_t index = 0;
  auto operator<=>(const ObjectRef&) const = default;
};

struct PageObject {
  std::optional<std::string> text;
  ObjectRef reference;
  // "text", "image" or "form".
  std::string label;
  Rect rect{};
  bool operator==(const PageObject&) const = default;
};

// Where one added item sits: its stream begins with q and the cm of its
// placement.
struct AddedPlacement {
  // The item's record, a copy.
  cos::Dictionary record;
  Rect page_rect{};
  // The record's Rect, measured in move_origin.
  Rect rect{};
  Matrix move_origin{};
  // The matrix in force where the item's stream begins.
  Matrix outer{};
  Matrix placement{};
  // Index in Contents; the cm's index in the joined content.
  std::size_t stream = 0;
  std::size_t cm_index = 0;
};

// One for each of the page's added items, in Contents order; the content
// bounds above, "an added item has an unsupported placement", "an added
// item has invalid geometry" (numbers past 1e12 included), "an added item
// has no parameters", "an added item has no rectangle", "an added item has
// no placement". The page content is not read when it has no items.
base::Result<std::vector<AddedPlacement>, Error> added_item_placements(const cos::Document& document, std::size_t page);
// Moves the items (positions among the page's items) by (dx, dy): their cm
// and their record's Rect, measured in the placement of the first move
// (kept as MoveOrigin). "a selected added item no longer exists", "an
// added item has no area", "the added item move is too large". Checks come
// before writing; a failure of the file layer may leave part written.
base::Status<Error> move_added_items(cos::Document& document, std::size_t page, const std::vector<std::size_t>& indices,
                                     double dx, double dy);

// Added items, then text objects, then images; the content bounds, "this
// page has too many objects to select together" (10,000 items or
// objects), "an object has invalid geometry".
base::Result<std::vector<PageObject>, Error> page_objects(const cos::Document& document, std::size_t page);
// Moves the objects together by (dx, dy) page points; on success the
// document becomes the changed copy, on failure it stays as it was.
// "select between 1 and 1000 objects to move", "the move must be finite
// and non-zero" (each part within 1e9), "an object was selected more than
// once", "a selected object no longer exists; select the objects again",
// "the object move is too large", and the refusals of the text, image and
// added-item moves.
base::Status<Error> move_objects(cos::Document& document, std::size_t page, const std::vector<ObjectRef>& objects,
                                 double dx, double dy);

}  // namespace vl::edit::objects
