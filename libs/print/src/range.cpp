/*
 * Turns a page-range text, or a list of indices, into the zero-based pages to print, in order.
 * parse_page_ranges reads the text item by item and adds pages through append_run, which enforces
 * the limit on their number; an empty text selects the whole document. Both entry points end in
 * apply_subset, which filters, reverses and refuses an empty selection. Written order and repeats
 * are kept: without labels, "3,1,3" gives 2, 0, 2. The first bad item ends the parsing with its
 * error.
 */
#include "print/range.hpp"

#include <algorithm>
#include <charconv>

#include "base/utf8.hpp"
#include "print/limits.hpp"

namespace vl::print::range {
namespace {

using Pages = std::vector<std::uint64_t>;

// Control characters are written as escapes, so that any token reads
// plainly in a message.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// n is the page number as the user counts, from 1, so a caller holding an index adds 1 first.
Error out_of_range(std::uint64_t n, std::uint64_t count) {
  return Error::invalid("page " + std::to_string(n) + " is out of range (1\u2013" + std::to_string(count) + ")");
}

// A label's position is taken as its page index, so labels must be in page order. The match is
// exact, and of equal labels the first wins.
std::optional<std::uint64_t> label_page(std::string_view text, std::span<const std::string> labels) {
  const auto found = std::find(labels.begin(), labels.end(), text);
  if (found == labels.end()) return std::nullopt;
  return static_cast<std::uint64_t>(found - labels.begin());
}

// Digits with an optional leading plus sign, within 64 bits.
std::optional<std::uint64_t> decimal(std::string_view text) {
  // from_chars accepts no plus sign, so one is removed here. A second sign fails the digit check:
  // "+5" is 5, "++5" is no number.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits too large for 64 bits are reported through ec and count as no number, rather than
  // wrapping to a small page.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One page token: a label first (labels win over numbers), else a number.
base::Result<std::uint64_t, Error> parse_page(std::string_view token, std::uint64_t count,
                                              std::span<const std::string> labels) {
  token = base::utf8::trim(token);
  if (const auto page = label_page(token, labels)) return *page;
  const auto n = decimal(token);
  if (!n) return base::err(Error::invalid(base::utf8::quoted(token, is_control) + " is not a page number or label"));
  // Refusing 0 here also keeps the subtraction below from wrapping.
  if (*n == 0 || *n > count) return base::err(out_of_range(*n, count));
  return *n - 1;
}

base::Status<Error> append_run(Pages& pages, std::uint64_t from, std::uint64_t to) {
  // Both ends are included, so from 4 to 2 counts three pages. The limit is checked before
  // anything is added; since earlier runs passed the same check, pages.size() can't exceed it and
  // the subtraction doesn't wrap.
  const std::uint64_t length = (from <= to ? to - from : from - to) + 1;
  if (length > kMaxSelectedPages - pages.size()) {
    return base::err(
        Error::invalid("the page range selects more than " + std::to_string(kMaxSelectedPages) + " pages"));
  }
  if (from <= to) {
    for (std::uint64_t p = from;; ++p) {
      pages.push_back(p);
      if (p == to) break;
    }
  } else {
    // "5-3" gives the indices 4, 3, 2. The loop stops on equality after adding, because with
    // unsigned values a test for p >= to would never fail when to is 0.
    for (std::uint64_t p = from;; --p) {
      pages.push_back(p);
      if (p == to) break;
    }
  }
  return base::ok_status<Error>();
}

// An item with a hyphen that is no page label: "a-b", "a-", "-b" or "-".
base::Status<Error> append_range(Pages& pages, std::string_view item, std::uint64_t count,
                                 std::span<const std::string> labels) {
  // Splits at the first hyphen, so "1-3-5" becomes "1" and "3-5", and the second part is accepted
  // only if it is a label.
  const std::size_t hyphen = item.find('-');
  const std::string_view start_text = base::utf8::trim(item.substr(0, hyphen));
  const std::string_view end_text = base::utf8::trim(item.substr(hyphen + 1));
  // An open end in a document without pages selects nothing rather than a
  // page that isn't there.
  if (count == 0 && (start_text.empty() || end_text.empty())) {
    // An end that was given is still checked, so without pages or labels "3-" is an error while
    // "-" selects nothing.
    if (!start_text.empty()) VL_CHECK(parse_page(start_text, count, labels));
    if (!end_text.empty()) VL_CHECK(parse_page(end_text, count, labels));
    return base::ok_status<Error>();
  }
  std::uint64_t start = 0;
  // With count 0 this wraps, but then both ends were given, and each either replaces its default
  // or fails.
  std::uint64_t end = count - 1;
  if (!start_text.empty()) {
    VL_TRY(start, parse_page(start_text, count, labels));
  }
  if (!end_text.empty()) {
    VL_TRY(end, parse_page(end_text, count, labels));
  }
  return append_run(pages, start, end);
}

base::Result<Pages, Error> apply_subset(Pages pages, Subset subset, bool reverse) {
  if (subset != Subset::All) {
    // Odd and Even go by position in the selection, not by page number: Odd on "2-5" keeps the
    // first and third entries, pages 2 and 4. Reversing comes afterwards, so it changes their
    // order but not which are kept.
    const std::size_t first = subset == Subset::Odd ? 0 : 1;
    Pages kept;
    for (std::size_t i = first; i < pages.size(); i += 2) kept.push_back(pages[i]);
    pages = std::move(kept);
  }
  if (reverse) std::reverse(pages.begin(), pages.end());
  if (pages.empty()) return base::err(Error(Error::NoPages{}));
  return pages;
}

}  // namespace

base::Result<Pages, Error> parse_page_ranges(std::uint64_t page_count, std::optional<std::string_view> text,
                                             std::span<const std::string> labels, Subset subset, bool reverse) {
  const std::string_view trimmed = text ? base::utf8::trim(*text) : std::string_view();
  Pages pages;
  if (trimmed.empty()) {
    // This branch doesn't go through append_run, so it checks the limit itself, before memory for
    // the pages is allocated.
    if (page_count > kMaxSelectedPages) {
      return base::err(
          Error::invalid("the page range selects more than " + std::to_string(kMaxSelectedPages) + " pages"));
    }
    pages.resize(page_count);
    for (std::uint64_t i = 0; i < page_count; ++i) pages[i] = i;
    return apply_subset(std::move(pages), subset, reverse);
  }
  std::size_t at = 0;
  // After the last item at is one past the end, which stops the loop. Empty items are skipped, so
  // "1,,3" is accepted, while a lone "," selects nothing and fails in apply_subset.
  while (at <= trimmed.size()) {
    const std::size_t stop = std::min(trimmed.find_first_of(",;", at), trimmed.size());
    const std::string_view item = base::utf8::trim(trimmed.substr(at, stop - at));
    at = stop + 1;
    if (item.empty()) continue;
    // A hyphenated item is first tried whole as a label, so "A-1" is one page when a label reads
    // that way and a range otherwise.
    if (item.find('-') == std::string_view::npos) {
      VL_TRY(const std::uint64_t page, parse_page(item, page_count, labels));
      VL_CHECK(append_run(pages, page, page));
    } else if (const auto page = label_page(item, labels)) {
      VL_CHECK(append_run(pages, *page, *page));
    } else {
      VL_CHECK(append_range(pages, item, page_count, labels));
    }
  }
  return apply_subset(std::move(pages), subset, reverse);
}

base::Result<Pages, Error> select_pages(std::uint64_t page_count, std::span<const std::uint64_t> indices, Subset subset,
                                        bool reverse) {
  // The indices are checked before the subset is taken, so a bad one fails even if Odd or Even
  // would have dropped it.
  for (const std::uint64_t index : indices) {
    if (index >= page_count) return base::err(out_of_range(index + 1, page_count));
  }
  return apply_subset(Pages(indices.begin(), indices.end()), subset, reverse);
}

}  // namespace vl::print::range
