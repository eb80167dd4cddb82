// The small rules the link operations share: destinations, actions, the
// values written for a link, and the character classes of web addresses.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "annot/error.hpp"
#include "annot/links.hpp"
#include "base/bytes.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::annot::links {

// The page a destination leads to: the destination (a reference followed)
// must be a non-empty array whose first element is a page index below the
// page count or a reference to a page of the list. None for anything else,
// named destinations included.
std::optional<std::size_t> destination_page(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                            const cos::Object& destination);
// Other, "named destination".
LinkTarget named_destination();
// A URI value (followed) that is a string, its bytes read as UTF-8 with
// ill-formed sequences replaced; none for any other value.
std::optional<std::string> uri_text(const cos::Document& document, const cos::Object& value);
// A copy of the dictionary (or stream dictionary) the value leads to.
std::optional<cos::Dictionary> dictionary_copy(const cos::Document& document, const cos::Object& value);
// The bytes of a Name entry, not followed.
std::optional<base::ByteVec> name_bytes(const cos::Dictionary& dict, cos::KeyView key);
// True unless the entry resolves to a dictionary whose Subtype is Link.
bool is_not_link(const cos::Document& document, const cos::Object& entry);
// "an inline link can't be edited".
Error inline_link_error();
// Whether a page is left out by a choice of pages (none: every page is
// chosen; an empty list chooses none).
bool page_not_chosen(const std::optional<std::span<const std::size_t>>& chosen, std::size_t page);
// The numbers of an already resolved array, elements followed and
// non-numbers skipped; none when the value is not an array.
std::optional<std::vector<double>> numbers_in(const cos::Document& document, const cos::Object& value);

// Web-address character classes.
bool is_boundary_char(char32_t c);         // not a letter or digit
bool is_address_char(char32_t c);          // not white space, not one of < > " ' ( ) [ ] { }
bool is_trailing_punctuation(char32_t c);  // . , ; : ! ?
// Whether prefix (ASCII) stands at position at, ASCII case ignored.
bool prefix_at(std::u32string_view text, std::size_t at, std::string_view prefix);
std::string chars_to_text(std::u32string_view chars);
// Whether the text begins with "www." in lower case.
bool starts_with_www(std::string_view text);

}  // namespace vl::annot::links
