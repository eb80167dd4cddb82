// The reading half of verification: what the apply pass cut out, read run
// by run, may not be read more often in the runs of the content after
// applying than the page's extracted text reads it. A run another reader
// still reads whole where the extracted text does not (text that only
// clips, a run the line builder broke up) is caught here, since the search
// that made the marks could not see it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"

namespace vl::redact::detail {

struct PageReading {
  std::uint64_t page = 0;
  // The words the apply pass cut out (search_words of its cut text).
  std::vector<std::string> cut;
  // The text of each text-showing operation after applying.
  std::vector<std::string> runs;
};

// Letters and digits of the text, case-folded; everything else dropped, so
// a word broken by a line-end hyphen or spaced out reads whole.
std::u32string reading_key(std::string_view utf8);

// Non-overlapping occurrences of term in text.
std::uint64_t occurrences(std::u32string_view text, std::u32string_view term);

// Over all pages, how many more times a page's runs read what was cut from
// it (each word of four characters or more) than its extracted text
// does. The text is extracted only for pages
// whose runs still read some of it.
std::uint64_t excess_readings(const cos::Document& document, std::span<const PageReading> pages);

}  // namespace vl::redact::detail
