// The reading half of verification, a second reading of each page after
// the cut, independent of the line builder.
//
// The terms a mark was searched for (four characters or more) may not be
// found anywhere on its page read in the order its content draws it: the
// page's text in content order, with the words parted as the page's text
// parts them and searched as the marks were, so that a hit never spans a
// word gap or punctuation the text keeps. What the apply pass cut out may
// not be read more often run by run (the content filter's runs of each
// text-showing operation, folded to letters and digits) than the page's
// extracted text reads it: a copy the extracted text reads was left on
// purpose, while a run another reader still reads whole where the
// extracted text does not (text that only clips) is caught here, since the
// search that made the marks could not see it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/rect.hpp"
#include "redact/interp/filter.hpp"

namespace vl::redact::detail {

struct PageReading {
  std::uint64_t page = 0;
  // The words the apply pass cut out (search_words of its cut text).
  std::vector<std::string> cut;
  // The searched terms of the page's marks, and the marks' areas (the
  // page's user space), where only the overlays drawn now read.
  std::vector<std::string> terms;
  std::vector<cos::Rect> areas;
  // The text of each text-showing operation after applying.
  std::vector<interp::ReadRun> runs;
};

// Letters and digits of the text after compatibility folding (NFKC with
// case folding: ligatures give their letters, full-width forms the plain
// ones); everything else dropped, so a word broken by a line-end hyphen or
// spaced out reads whole.
std::u32string reading_key(std::string_view utf8);

// Non-overlapping occurrences of term in text.
std::uint64_t occurrences(std::u32string_view text, std::u32string_view term);

// Something the page still reads: the word, its 0-based page and where the
// run that holds its start begins, in page space.
struct StillRead {
  std::string word;
  std::uint64_t page = 0;
  double x = 0;
  double y = 0;
};

// The first of the pages' marked terms (of four characters or more, as for
// the cut words) that a page's text in content order still finds outside
// its marks; else the first word cut from a page (of four characters or
// more) that the page's runs read more often than its extracted text does.
// A page's text is extracted only when it has terms or its runs still read
// some cut word.
std::optional<StillRead> still_read(const cos::Document& document, std::span<const PageReading> pages);

}  // namespace vl::redact::detail
