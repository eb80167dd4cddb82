// What the Split, Number pages, Extract, Rotate and Replace pages and Duplicate field dialogs keep between uses, and
// the pure rules that turn their choices into pages and plans.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "desktop/file_choice.hpp"
#include "engine/new_documents.hpp"
#include "engine/page_edits.hpp"

namespace vl::desktop::dialogs {

enum class SplitMode : std::uint8_t { PageCount = 0, SelectedPages = 1, FileSize = 2, Bookmarks = 3 };

struct SplitSettings {
  std::uint64_t pages_per_file = 1;
  double size_mb = 2.0;
  SplitMode mode = SplitMode::PageCount;
};

// Parts no larger than this many bytes where the pages allow it.
struct SplitBySize {
  std::uint64_t max_bytes = 0;
  bool operator==(const SplitBySize&) const = default;
};
// A part before the page of every bookmark, in outline order.
struct SplitAtBookmarks {
  bool operator==(const SplitAtBookmarks&) const = default;
};
using SplitChoice = std::variant<engine::SplitPlan, SplitBySize, SplitAtBookmarks>;

// MB as bytes (1 MB = 1048576), 0 for negative or NaN, saturating.
std::uint64_t megabytes_to_bytes(double megabytes);
// The plan of the mode; selected: the grid's selected pages, sorted.
SplitChoice split_choice(const SplitSettings& settings, std::span<const std::uint64_t> selected);
// The number of files the choice makes of page_count pages; none when it
// depends on the pages' sizes. bookmark_pages: the outline's target pages.
std::optional<std::uint64_t> split_file_count(const SplitChoice& choice, std::uint64_t page_count,
                                              std::span<const std::uint64_t> bookmark_pages);
// The dialog's summary line, translated and filled.
std::string split_summary(std::optional<std::uint64_t> files, std::uint64_t page_count);

// The Number pages dialog's choice: pages from..to (1-based) labelled with
// the prefix and numbers from `start` in the style.
struct NumberPagesSettings {
  std::string prefix;
  std::uint64_t from = 1;
  std::uint64_t to = 1;
  std::uint32_t start = 1;
  organize::labels::LabelStyle style = organize::labels::LabelStyle::Decimal;
};

// The largest first number the dialog offers.
inline constexpr std::uint32_t kMaxLabelStart = 99999;

// Holds the choice to a document of page_count pages (at least 1) as a
// frame that has drawn its fields leaves it: the range within the
// document with `to` raised to `from`, and `start` within
// 1..kMaxLabelStart.
void hold_number_pages(NumberPagesSettings& settings, std::uint64_t page_count);
// The labels the choice gives: the first page's alone when the run is one
// page, else "first, second \u2026 last".
std::string number_pages_preview(const NumberPagesSettings& settings);
// The engine edit of the choice (0-based pages).
engine::NumberPages number_pages_edit(const NumberPagesSettings& settings);

struct ExtractState {
  std::string file_name;
  bool separate_files = false;
  bool delete_after = false;
};

// The 0-based pages of the 1-based range from..to (from 0 counts as 1)
// that a document of page_count pages has; empty when none.
std::vector<std::uint64_t> range_pages(std::uint64_t from, std::uint64_t to, std::uint64_t page_count);
// Holds a 1-based range to a document of page_count pages (at least 1):
// to within 1..page_count, then from within 1..to, so it never runs
// backwards.
void hold_page_range(std::uint64_t& from, std::uint64_t& to, std::uint64_t page_count);

enum class RotateWhich : std::uint8_t { All = 0, Selection = 1, Range = 2 };

struct RotatePagesState {
  std::uint32_t angle = 90;  // clockwise degrees: 90, 270 or 180
  std::uint32_t from = 1;    // 1-based, inclusive
  std::uint32_t to = 1;
  RotateWhich pages = RotateWhich::All;
  std::uint8_t parity = 0;       // 0 both, 1 even, 2 odd
  std::uint8_t orientation = 0;  // 0 both, 1 landscape, 2 portrait
};

// The 0-based pages the choice names before the parity and orientation
// filters: the selected (or current) pages, the range held to the
// document, or every page.
std::vector<std::size_t> rotate_candidates(const RotatePagesState& state,
                                           std::span<const std::uint64_t> selected_or_current,
                                           std::uint64_t page_count);

// "Clockwise 90 degrees" for any angle but 180 and 270.
std::size_t rotate_direction_index(std::uint32_t angle);
std::uint32_t rotate_direction_angle(std::size_t index);

// The Replace pages dialog's choice, kept from choosing the file until OK:
// the document it was chosen for, the file, and the runs of pages (1-based).
struct ReplaceState {
  std::optional<DocStamp> stamp;
  std::string name;
  engine::FileBytes bytes;
  std::uint64_t source_pages = 0;
  std::uint64_t from = 1;
  std::uint64_t to = 1;
  std::uint64_t source_start = 1;
};

// What the dialog shows of a state it has held to the document's pages.
struct ReplaceRuns {
  std::uint64_t count = 1;       // pages replaced
  std::uint64_t last_start = 1;  // the latest first page of the file that has enough after it
  bool valid = false;            // the file has that many pages
};

// Holds the runs to a document of page_count pages and to the file: `to`
// within the document, `from` up to `to`, the file's first page where
// enough pages follow it.
ReplaceRuns hold_replace_runs(ReplaceState& state, std::uint64_t page_count);

// The Duplicate field dialog's choice: the field and the pages (1-based)
// that get a copy of it.
struct DuplicateFieldState {
  std::string field_name;
  std::uint64_t from = 1;
  std::uint64_t to = 1;
  bool all_pages = true;
};

// The 0-based pages the choice names in a document of page_count pages:
// every page, or the range with `to` raised to `from` and held to the
// document.
std::vector<std::uint64_t> duplicate_field_pages(DuplicateFieldState& state, std::uint64_t page_count);

}  // namespace vl::desktop::dialogs
