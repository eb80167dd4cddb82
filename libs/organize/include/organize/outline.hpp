// The bookmark outline (the catalog's /Outlines tree): reading it in
// document order, editing it, and making bookmarks from tagged headings.
//
// A bookmark is named by its path: its 0-based position at each level from
// the top down ([] is the outline root). Every call finds the bookmarks
// again from the catalog, so a path holds only for the outline it was read
// from. Reading never fails and never writes: a damaged or hostile outline
// (loops, shared items, deep nesting) yields fewer items. Edits rewrite the
// links of the child lists they change and every /Count, so the outline
// stays well formed whatever state it was found in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error_of.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "cos/object_id.hpp"
#include "organize/error.hpp"

namespace vl::organize::outline {

using Path = std::vector<std::uint64_t>;

// The kinds of OutlineError, named inside it (OutlineError::EmptyTitle).
namespace error_kinds {

struct NoBookmark {
  Path path;
  bool operator==(const NoBookmark&) const = default;
};
struct MovedIntoItself {
  bool operator==(const MovedIntoItself&) const = default;
};
struct EmptyTitle {
  bool operator==(const EmptyTitle&) const = default;
};
struct NoHeadings {
  bool operator==(const NoHeadings&) const = default;
};

}  // namespace error_kinds

// Page list and page index failures come as organize::Error, failed writes
// as cos::Error, each with its own text.
class OutlineError : public base::ErrorOf<error_kinds::NoBookmark, error_kinds::MovedIntoItself,
                                          error_kinds::EmptyTitle, error_kinds::NoHeadings, Error, cos::Error> {
 public:
  using NoBookmark = error_kinds::NoBookmark;
  using MovedIntoItself = error_kinds::MovedIntoItself;
  using EmptyTitle = error_kinds::EmptyTitle;
  using NoHeadings = error_kinds::NoHeadings;

  using ErrorOf::ErrorOf;

  // "there is no bookmark at [0, 2]", "the title must not be empty", ...
  std::string fmt() const;

  bool operator==(const OutlineError&) const = default;
};

// One bookmark as read. Colour, style flags, the view of the destination
// and actions other than the jump are not read.
struct OutlineItem {
  std::string title;
  Path path;
  std::optional<std::uint64_t> page;  // none when the destination names no listed page
  bool open = false;                  // /Count above 0
  cos::ObjectId id;
};

struct OutlinePage {
  std::vector<OutlineItem> items;     // document order
  std::optional<std::uint64_t> next;  // the offset that reads on; none at the end
};

// ---- Reading -----------------------------------------------------------

// The catalog's /Outlines when it is a reference (an inline one counts as
// none).
std::optional<cos::ObjectId> outline_root(const cos::Document& document);
// The top-level bookmarks.
std::vector<OutlineItem> top_items(const cos::Document& document);
// Up to `limit` bookmarks in document order (an item, its children, its next
// sibling) after skipping `offset`; children of items at depth max_depth
// and deeper are not read (0: top level only).
OutlinePage read_outline(const cos::Document& document, std::size_t max_depth, std::uint64_t offset,
                         std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());
// Every bookmark object of the outline, each once.
std::vector<cos::ObjectId> all_item_ids(const cos::Document& document);

// ---- Editing -----------------------------------------------------------

// Adds a bookmark titled `title` (stored as given; EmptyTitle when only
// white space) jumping to the page, at `position` among the children of the
// bookmark at parent_path (past the end: last); the parent is opened. The
// outline root is made when there is none. Returns the new bookmark's path.
base::Result<Path, OutlineError> add_item(cos::Document& document, const Path& parent_path, std::uint64_t position,
                                          std::string_view title, std::uint64_t page);
base::Status<OutlineError> rename_item(cos::Document& document, const Path& path, std::string_view title);
// Unlists the bookmark and its descendants; their objects stay.
base::Status<OutlineError> delete_item(cos::Document& document, const Path& path);
// Moves the bookmark under the bookmark at new_parent (a path read before
// the move), at `position` among its children once the bookmark has left
// its old place. The new parent is found before anything is written, so a
// failed move changes nothing. Returns the bookmark's new path.
base::Result<Path, OutlineError> move_item(cos::Document& document, const Path& path, const Path& new_parent,
                                           std::uint64_t position);
// Points the bookmark at the page, keeping the view (fit, zoom, position)
// of its current destination when that has a valid one; any action goes.
base::Status<OutlineError> set_item_page(cos::Document& document, const Path& path, std::uint64_t page);

// ---- Bookmarks from tagged headings --------------------------------------

struct Heading {
  std::string text;                      // the title, as given
  std::uint64_t page = 0;                // index in the page list
  std::optional<cos::ObjectId> element;  // its structure element, when an object of its own
  std::uint8_t level = 1;                // 1 for the outermost
};

// Adds one new first top-level bookmark titled `title` holding a bookmark
// for every heading, nested by level (a heading goes under the nearest
// earlier heading of a lower level), each jumping to its page and naming
// its structure element. Returns its path, [0].
base::Result<Path, OutlineError> items_from_headings(cos::Document& document, std::string_view title,
                                                     std::span<const Heading> headings);

}  // namespace vl::organize::outline
