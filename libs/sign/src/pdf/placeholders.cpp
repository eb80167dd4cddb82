#include <algorithm>
#include <string>

#include "sign/pdf_sign.hpp"

namespace vl::sign::pdf {
namespace {

Error document_error(std::string text) { return Error::Document{std::move(text)}; }

std::string_view chars(base::ByteSpan b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

}  // namespace

Result<Placeholders> find_placeholders(base::ByteSpan file, std::uint64_t n) {
  const std::string_view text = chars(file);
  const std::size_t at = text.find(kByteRangePlaceholder);
  if (at == std::string_view::npos || text.find(kByteRangePlaceholder, at + 1) != std::string_view::npos)
    return base::err(document_error("ByteRange placeholder not found"));
  // The nearest "obj" ending at or before the placeholder.
  const std::size_t obj = at >= 3 ? text.rfind("obj", at - 3) : std::string_view::npos;
  if (obj == std::string_view::npos) return base::err(document_error("signature object not found"));
  const std::size_t end = text.find("endobj", at);
  if (end == std::string_view::npos) return base::err(document_error("unterminated signature object"));
  const std::string contents = "<" + std::string(2 * n, '0') + ">";
  const std::size_t start = text.substr(obj, end - obj).find(contents);
  if (start == std::string_view::npos) return base::err(document_error("Contents placeholder not found"));
  return Placeholders{at, obj + start, obj + start + contents.size()};
}

}  // namespace vl::sign::pdf
