// The word-by-word comparison of two documents: the old document's words
// against the new one's, grouped into inserted, deleted and replaced runs
// with their pages and boxes. Pure functions; nothing fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compare/pages.hpp"

namespace vl::compare {

// x0, y0, x1, y1 with x0 <= x1 and y0 <= y1, in whatever page space the
// caller works in: boxes are only compared and united.
using Box = std::array<double, 4>;

struct Word {
  std::string text;  // compared exactly
  std::uint64_t page = 0;
  Box rect{};
};

enum class DiffOp : std::uint8_t { Equal = 0, Delete = 1, Insert = 2 };

enum class ChangeKind : std::uint8_t { Inserted = 0, Deleted = 1, Replaced = 2 };

// "Inserted", "Deleted" or "Replaced".
std::string_view kind_name(ChangeKind kind);

// A change as one of the two documents shows it.
struct ChangeSide {
  // Only when this side has no words: the box of the word after the place
  // of the change (of the last word when the change is at the end).
  std::optional<Box> anchor;
  std::string text;        // the side's words joined by single spaces
  std::vector<Box> boxes;  // the words' boxes merged line by line, never across pages
  // The page each box stands on, in step with boxes: a run of words may go
  // over a page break.
  std::vector<std::uint64_t> box_pages;
  std::uint64_t page = 0;  // of the first word, else of the anchor word

  // The page of boxes[index]; `page` for a side made without box_pages.
  std::uint64_t box_page(std::size_t index) const { return index < box_pages.size() ? box_pages[index] : page; }
};

struct Change {
  ChangeSide old_side;
  ChangeSide new_side;
  ChangeKind kind = ChangeKind::Replaced;
};

struct Comparison {
  std::vector<Change> changes;  // in document order
  std::size_t old_words = 0;
  std::size_t new_words = 0;
  PageChanges pages;  // only when compared with page counts

  std::size_t count(ChangeKind kind) const;
  // No change of words and no page added or removed.
  bool is_empty() const { return changes.empty() && pages.is_empty(); }
};

// The 64-bit key two words match by: equal texts, equal keys.
std::uint64_t word_key(std::string_view text);

// The edit script turning the old keys into the new ones. Middles of up to
// kExactDiffItems items get an exact shortest script; larger ones are split
// at words found once on each side, at most kMaxSplitDepth levels deep, and
// otherwise become one deletion and one insertion, so time and memory stay
// bounded on any input.
inline constexpr std::size_t kExactDiffItems = 3000;
inline constexpr std::size_t kMaxSplitDepth = 8;
std::vector<DiffOp> diff(std::span<const std::uint64_t> old_keys, std::span<const std::uint64_t> new_keys);

Comparison compare_words(std::span<const Word> old_words, std::span<const Word> new_words);
// The same, with the pages added and removed between documents of
// old_pages and new_pages pages (compare_pages).
Comparison compare_words(std::span<const Word> old_words, std::size_t old_pages, std::span<const Word> new_words,
                         std::size_t new_pages);

// The plain-text report, "Compare Report" on its first line and the old
// document named first.
std::string report_text(const Comparison& comparison, std::string_view old_name, std::string_view new_name);

}  // namespace vl::compare
