#include <algorithm>
#include <functional>
#include <string>

#include "sign/pdf_sign.hpp"

namespace vl::sign::pdf {
namespace {

Error document_error(std::string text) { return Error::Document{std::move(text)}; }

std::string_view chars(base::ByteSpan b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Where the placeholder first occurs in text from `from` on. Searched by
// its last character, as a file's digits (its cross-reference table) would
// stop a search by the first at nearly every byte.
std::size_t placeholder_at(std::string_view text, std::size_t from) {
  static const std::boyer_moore_horspool_searcher searcher(kByteRangePlaceholder.begin(), kByteRangePlaceholder.end());
  const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), searcher);
  return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

}  // namespace

Result<Placeholders> find_placeholders(base::ByteSpan file, std::uint64_t n) { return find_placeholders({}, file, n); }

Result<Placeholders> find_placeholders(base::ByteSpan unchanged, base::ByteSpan appended, std::uint64_t n) {
  const Error not_found = document_error("ByteRange placeholder not found");
  // The whole file holds it once, so not the unchanged part. None lies
  // across the two: a line end, which it has none of, ends the first part
  // or begins the second.
  if (placeholder_at(chars(unchanged), 0) != std::string_view::npos) return base::err(not_found);

  const std::string_view text = chars(appended);
  const std::size_t at = placeholder_at(text, 0);
  if (at == std::string_view::npos || placeholder_at(text, at + 1) != std::string_view::npos)
    return base::err(not_found);
  // The nearest "obj" ending at or before the placeholder.
  const std::size_t obj = at >= 3 ? text.rfind("obj", at - 3) : std::string_view::npos;
  if (obj == std::string_view::npos) return base::err(document_error("signature object not found"));
  const std::size_t end = text.find("endobj", at);
  if (end == std::string_view::npos) return base::err(document_error("unterminated signature object"));
  const std::string contents = "<" + std::string(2 * n, '0') + ">";
  const std::size_t start = text.substr(obj, end - obj).find(contents);
  if (start == std::string_view::npos) return base::err(document_error("Contents placeholder not found"));
  const std::uint64_t from = unchanged.size();
  return Placeholders{from + at, from + obj + start, from + obj + start + contents.size()};
}

}  // namespace vl::sign::pdf
