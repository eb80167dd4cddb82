// After applying marks: where the words cut from under them still stand
// outside the page content (the document's information and XMP, bookmark
// titles, attached files, document scripts, comments elsewhere on the
// pages, the addresses links go to, an XFA form's packets, field tooltips,
// and the imported files' names and information on form XObjects), each
// with the hidden-information category that removes it.
// Nothing is changed: the report says where to look.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"

namespace vl::redact {

struct LeftoverPlace {
  std::string_view place;     // "document title", "bookmarks", ...
  std::string_view category;  // the category id that removes it: "metadata", ...
  std::uint64_t count = 0;    // items holding a word; for XFA form data, the copies
  bool operator==(const LeftoverPlace&) const = default;
};

struct Leftovers {
  // Places with a count above 0, in a fixed order.
  std::vector<LeftoverPlace> places;
  // Items too large to search, each named ("attachment \"big.bin\"").
  std::vector<std::string> not_searched;
  bool operator==(const Leftovers&) const = default;
};

// The words worth looking for in text that was cut: split at white space,
// stripped of surrounding punctuation, at least three characters, each
// once (letter case ignored).
std::vector<std::string> search_words(std::string_view cut_text);

// Where the words appear, letter case ignored.
Leftovers find_leftovers(const cos::Document& document, std::span<const std::string> words);

// The fields of the list (full names) that the form's XFA packets hold too,
// by their own names in the template or data ("total" for
// form1[0].page1[0].total[0]).
std::vector<std::string> fields_in_xfa(const cos::Document& document, std::span<const std::string> fields);

// "the marked text still appears in: document title (1), bookmarks (2);
// doc_remove_hidden with metadata, bookmarks removes them", and a line for
// what was not searched; none when there is nothing to say.
std::vector<std::string> leftover_notes(const Leftovers& leftovers);

}  // namespace vl::redact
