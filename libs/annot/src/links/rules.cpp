/*
 * Holds the decisions that reading, writing and address finding have in common, and keeps no state
 * between calls. The functions that look into PDF values report a wrong type as none or as a plain
 * yes or no, not as an error, so one malformed link doesn't stop a listing. What they return is a
 * copy, an index or a flag, never a pointer into the document. The character tests at the end work
 * on single code points and drive the address scan.
 */
#include "links/rules.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::annot::links {

namespace names = cos::names;

std::optional<std::size_t> destination_page(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                            const cos::Object& destination) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, destination);
  const cos::Object::Array* array = resolved->as_array();
  if (array == nullptr || array->empty()) return std::nullopt;
  const cos::Object& first = array->front();
  if (first.kind() == cos::Object::Kind::Integer) {
    // A page number past the end is a destination nobody can follow, not
    // page N: it reads like a missing page reference.
    const std::int64_t index = *first.as_i64();
    // The sign is tested before the cast to unsigned. With 5 pages, 0 to 4 pass, and -1 and 5 give
    // none.
    if (index < 0 || static_cast<std::uint64_t>(index) >= pages.size()) return std::nullopt;
    return static_cast<std::size_t>(index);
  }
  if (const std::optional<cos::ObjectId> ref = first.as_reference()) {
    // The result is the position in the page list, not the object number. A page listed twice
    // gives its first position.
    const auto found = std::find(pages.begin(), pages.end(), *ref);
    if (found == pages.end()) return std::nullopt;
    return static_cast<std::size_t>(found - pages.begin());
  }
  return std::nullopt;
}

LinkTarget named_destination() { return {LinkTarget::Other{"named destination"}}; }

std::optional<std::string> uri_text(const cos::Document& document, const cos::Object& value) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, value);
  const cos::PdfString* s = resolved->as_string();
  if (s == nullptr) return std::nullopt;
  return base::utf8::lossy(s->bytes);
}

// Callers may keep or change the copy without touching the document.
std::optional<cos::Dictionary> dictionary_copy(const cos::Document& document, const cos::Object& value) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, value);
  const cos::Dictionary* dict = resolved->as_dict();
  if (dict == nullptr) return std::nullopt;
  return *dict;
}

std::optional<base::ByteVec> name_bytes(const cos::Dictionary& dict, cos::KeyView key) {
  const base::ByteVec* name = dict.get_name(key);
  if (name == nullptr) return std::nullopt;
  return *name;
}

bool is_not_link(const cos::Document& document, const cos::Object& entry) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, entry);
  const cos::Dictionary* dict = resolved->as_dict();
  if (dict == nullptr) return true;
  // The entry itself is followed, but its Subtype is taken as it stands in the dictionary.
  const cos::Object* subtype = dict->get(names::kSubtype);
  return subtype == nullptr || !subtype->is_name(names::kLink);
}

Error inline_link_error() { return Error::invalid("an inline link can't be edited"); }

bool page_not_chosen(const std::optional<std::span<const std::size_t>>& chosen, std::size_t page) {
  if (!chosen) return false;
  return std::find(chosen->begin(), chosen->end(), page) == chosen->end();
}

// Skipped elements close the gap: [0 /x 2] gives {0, 2}. A caller that relies on positions has to
// check the count first.
std::optional<std::vector<double>> numbers_in(const cos::Document& document, const cos::Object& value) {
  const cos::Object::Array* array = value.as_array();
  if (array == nullptr) return std::nullopt;
  std::vector<double> numbers;
  for (const cos::Object& element : *array) {
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, element);
    if (const std::optional<double> v = resolved->as_f64()) numbers.push_back(*v);
  }
  return numbers;
}

bool is_boundary_char(char32_t c) {
  // Values beyond Unicode count as boundaries and are turned away before the cast to the signed
  // UChar32 that ICU takes.
  if (c > 0x10FFFF) return true;
  const UChar32 u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return false;
  const int8_t type = u_charType(u);
  return type != U_DECIMAL_DIGIT_NUMBER && type != U_LETTER_NUMBER && type != U_OTHER_NUMBER;
}

bool is_address_char(char32_t c) {
  if (c <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(c))) return false;
  return std::u32string_view(U"<>\"'()[]{}").find(c) == std::u32string_view::npos;
}

bool is_trailing_punctuation(char32_t c) { return std::u32string_view(U".,;:!?").find(c) != std::u32string_view::npos; }

bool prefix_at(std::u32string_view text, std::size_t at, std::string_view prefix) {
  // The first test has to come first: with at beyond the end, the unsigned subtraction would wrap
  // to a huge length and the loop would read outside the text.
  if (at > text.size() || text.size() - at < prefix.size()) return false;
  const auto lower = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; };
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (lower(text[at + k]) != lower(static_cast<unsigned char>(prefix[k]))) return false;
  }
  return true;
}

// The text is UTF-8, so its size in bytes can exceed the number of characters passed in.
std::string chars_to_text(std::u32string_view chars) {
  std::string text;
  for (const char32_t c : chars) base::utf8::append(text, c);
  return text;
}

bool starts_with_www(std::string_view text) { return text.starts_with("www."); }

}  // namespace vl::annot::links
