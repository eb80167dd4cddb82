// The edits of pages, bookmarks, page labels, document information and the
// initial view: what each carries. Their handlers hand the work to the page
// organisation library on the working copy. Plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_bytes.hpp"
#include "organize/boxes.hpp"
#include "organize/labels.hpp"
#include "organize/outline.hpp"
#include "organize/view.hpp"

namespace vl::engine {

// 0-based page indexes in the order the caller gives them.
using PageList = std::vector<std::uint64_t>;
// A bookmark's 0-based position at each level from the top; [] names the
// outline root where a path names a parent.
using BookmarkPath = organize::outline::Path;

// Turns each page by degrees (a multiple of 90; positive is clockwise).
struct RotatePages {
  PageList pages;
  std::int64_t degrees = 0;
  bool operator==(const RotatePages&) const = default;
};

// The only page edit whose next save rewrites the whole file.
struct DeletePages {
  PageList pages;
  bool operator==(const DeletePages&) const = default;
};

// The first moved page lands at `to`, counted before the move.
struct MovePages {
  PageList pages;
  std::uint64_t to = 0;
  bool operator==(const MovePages&) const = default;
};

// An empty page that becomes page `at`; width and height in points.
struct InsertBlankPage {
  std::uint64_t at = 0;
  double width = 0;
  double height = 0;
  bool operator==(const InsertBlankPage&) const = default;
};

// Copies of the pages (each once, in document order) right after the last
// of them.
struct DuplicatePages {
  PageList pages;
  bool operator==(const DuplicatePages&) const = default;
};

// Each listed page takes the look of the source page at the same position
// of source_pages (same count) and keeps its comments, fields, links and
// the bookmarks that jump to it. source holds the whole source PDF.
struct ReplacePages {
  PageList pages;
  std::string source_name;
  PageList source_pages;
  FileBytes source;
  bool operator==(const ReplacePages& o) const {
    return pages == o.pages && source_name == o.source_name && source_pages == o.source_pages &&
           same_bytes(source, o.source);
  }
};

// One kind of page box set, cut by margins or removed on the pages; `crop`
// when the change comes from the crop tool (it names the undo step).
struct SetPageBoxes {
  organize::boxes::BoxKind box = organize::boxes::BoxKind::CropBox;
  organize::boxes::BoxChange change;
  PageList pages;
  bool crop = false;
  bool operator==(const SetPageBoxes&) const = default;
};

// A document information entry (Title, Author, ...); the value is stored
// trimmed, and an empty one removes the entry.
struct SetInfo {
  std::string key;
  std::string value;
  bool operator==(const SetInfo&) const = default;
};

// The source's pages (none: all of them, in order) with what they need,
// the first becoming page `at` (past the end: last). source holds the
// whole source PDF; source_name names it in the undo label and errors.
struct InsertPagesFrom {
  std::string source_name;
  std::optional<PageList> source_pages;
  FileBytes source;
  std::uint64_t at = 0;
  bool operator==(const InsertPagesFrom& o) const {
    return source_name == o.source_name && source_pages == o.source_pages && same_bytes(source, o.source) && at == o.at;
  }
};

// A new bookmark jumping to `page`, at `position` among the children of
// the bookmark at `parent`.
struct AddBookmark {
  BookmarkPath parent;
  std::string title;
  std::uint64_t position = 0;
  std::uint64_t page = 0;
  bool operator==(const AddBookmark&) const = default;
};

struct RenameBookmark {
  BookmarkPath path;
  std::string title;
  bool operator==(const RenameBookmark&) const = default;
};

// The bookmark goes with its children.
struct DeleteBookmark {
  BookmarkPath path;
  bool operator==(const DeleteBookmark&) const = default;
};

// `position` among the new parent's children, counted after the bookmark
// left its old place.
struct MoveBookmark {
  BookmarkPath path;
  BookmarkPath new_parent;
  std::uint64_t position = 0;
  bool operator==(const MoveBookmark&) const = default;
};

struct SetBookmarkPage {
  BookmarkPath path;
  std::uint64_t page = 0;
  bool operator==(const SetBookmarkPage&) const = default;
};

// One new first bookmark, "Untitled", holding a bookmark for every tagged
// heading, nested by level.
struct BookmarksFromStructure {
  bool operator==(const BookmarksFromStructure&) const = default;
};

// Labels pages first..last (inclusive) with the prefix and numbers from
// `start` in the style; later pages keep their labels.
struct NumberPages {
  std::string prefix;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint32_t start = 1;
  organize::labels::LabelStyle style = organize::labels::LabelStyle::Decimal;
  bool operator==(const NumberPages&) const = default;
};

struct SetInitialView {
  organize::view::InitialView view;
  bool operator==(const SetInitialView&) const = default;
};

}  // namespace vl::engine
