// Page labels: the printed names of pages (iv, A-3, 12) as a list of label
// ranges. A range starts at a page; every page up to the next range's start
// is labelled with its prefix and a running number in its style. A label
// list is sorted by start with no two starts equal; a page takes its label
// from the last range starting at or before it. Every failure this module
// raises itself is Error::Invalid "Page labels could not be processed: ...".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "organize/error.hpp"

namespace vl::organize::labels {

enum class LabelStyle : std::uint8_t {
  Decimal,     // /D: 1, 2, 3
  UpperRoman,  // /R: I, II, III
  LowerRoman,  // /r: i, ii, iii
  UpperAlpha,  // /A: A..Z, AA, BB
  LowerAlpha,  // /a: a..z, aa, bb
  None,        // no /S: the prefix alone
};

// Only the one-byte names D, R, r, A and a select a numbered style.
LabelStyle style_from_name(base::ByteSpan name);
// None for LabelStyle::None.
std::optional<std::string_view> style_name(LabelStyle style);

struct LabelRange {
  std::string prefix;       // UTF-8, at most 1024 bytes; may be empty
  std::uint64_t start = 0;  // the range's first page (0-based)
  std::uint32_t first = 1;  // the number its first page gets, at least 1
  LabelStyle style = LabelStyle::Decimal;

  // Decimal numbers from 1 at page 0: how a document without labels reads.
  static LabelRange default_range() { return {}; }
  bool operator==(const LabelRange&) const = default;
};

// Error::Invalid "Page labels could not be processed: {message}".
Error label_error(std::string_view message);

// The number text of a style (mmmm for 4000 in lower roman, aa for 27 in
// lower alpha); "a label exceeds 1024 UTF-8 bytes" when longer than limit.
base::Result<std::string, Error> format_number(LabelStyle style, std::uint32_t number, std::size_t limit);
// format_number with the full 1024 bytes, falling back to the decimal
// digits. For previews; never fails.
std::string number_text(LabelStyle style, std::uint32_t number);
// The number a page gets inside a range ("a page number is too large",
// "a page number overflows").
base::Result<std::uint32_t, Error> number_of_page(const LabelRange& range, std::uint64_t page);
// The prefix followed by the page's number text.
base::Result<std::string, Error> label_of_page(const LabelRange& range, std::uint64_t page);

// The ranges of the catalog's /PageLabels number tree, read under a work
// budget with limits on depth and reference chains; empty without labels.
// A node reached twice fails, as does every exhausted limit.
base::Result<std::vector<LabelRange>, Error> read_page_labels(const cos::Document& document);

// Validates the list and replaces the document's labels with it as one
// number-tree node (no /Kids, no /Limits); an empty list removes them.
// Every check runs before the document is touched.
base::Status<Error> write_page_labels(cos::Document& document, std::vector<LabelRange> ranges);

// Labels pages first_page..last_page (0-based, both included) with the
// style, prefix and first number (0 counts as 1) while every other page
// keeps its label; ranges that run on are merged, and a list that is only
// the default range removes the labels.
base::Status<Error> set_page_labels(cos::Document& document, std::uint64_t first_page, std::uint64_t last_page,
                                    LabelStyle style, std::string_view prefix, std::uint32_t first_number);

}  // namespace vl::organize::labels
