// The three forms a PKCS #12 file arrives in: DER, a PEM block, bare base64.
#include <algorithm>

#include "base/digit_value.hpp"
#include "base/utf8.hpp"
#include "sign/pkcs12.hpp"

namespace vl::sign::pkcs12 {
namespace {

bool is_space(std::uint8_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

bool is_base64_char(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

Error base64_error(const std::string& fault) { return error("base64: " + fault); }

}  // namespace

Result<base::ByteVec> decode_base64(std::string_view text) {
  std::string chars;
  for (char c : text)
    if (!is_space(static_cast<std::uint8_t>(c))) chars += c;
  if (chars.size() % 4 != 0) return base::err(base64_error("the length is not a multiple of four"));
  std::size_t padding = 0;
  while (padding < 2 && padding < chars.size() && chars[chars.size() - 1 - padding] == '=') ++padding;
  base::ByteVec out;
  for (std::size_t g = 0; g < chars.size(); g += 4) {
    std::uint32_t v = 0;
    const bool last = g + 4 == chars.size();
    const std::size_t data_chars = last ? 4 - padding : 4;
    for (std::size_t i = 0; i < 4; ++i) {
      const int d = i < data_chars ? base::base64_digit_value(chars[g + i]) : 0;
      if (d < 0) return base::err(base64_error("invalid character at offset " + std::to_string(g + i)));
      v = (v << 6) | static_cast<std::uint32_t>(d);
    }
    const std::size_t bytes = data_chars - 1;
    const std::uint32_t spare = bytes == 3 ? 0 : v & ((1u << (8 * (3 - bytes))) - 1);
    if (spare != 0) return base::err(base64_error("non-zero trailing bits"));
    for (std::size_t j = 0; j < bytes; ++j) out.push_back(static_cast<std::uint8_t>(v >> (16 - 8 * j)));
  }
  return out;
}

Result<std::string> pem_body(base::ByteSpan bytes) {
  const std::string_view text = base::as_chars(bytes);
  if (!base::utf8::is_valid(text)) return base::err(error("PEM file is not valid text"));
  const std::size_t begin = text.find("-----BEGIN ");
  if (begin == std::string_view::npos) return base::err(error("PEM file has no BEGIN marker"));
  const std::size_t line_end = text.find('\n', begin);
  const std::size_t body_start = line_end == std::string_view::npos ? text.size() : line_end + 1;
  const std::size_t end = text.find("-----END ");
  if (end == std::string_view::npos || end < body_start) return base::err(error("PEM file has no END marker"));
  const std::string_view body = text.substr(body_start, end - body_start);
  bool blank = true;
  for (char c : body) blank = blank && is_space(static_cast<std::uint8_t>(c));
  if (blank) return base::err(error("PEM file has an empty body"));
  return std::string(body);
}

Result<der::Octets> decode_input(base::ByteSpan file) {
  std::size_t start = 0;
  std::size_t end = file.size();
  while (start < end && is_space(file[start])) ++start;
  while (end > start && is_space(file[end - 1])) --end;
  const base::ByteSpan trimmed = file.subspan(start, end - start);
  if (!trimmed.empty() && trimmed[0] == 0x30) {
    // A DER file may end in a byte that looks like white space (a file
    // without MAC ends in ciphertext): keep the element whole when only
    // white space follows it.
    auto next = der::read_next(file.subspan(start), true);
    if (next.ok() && std::all_of(next->rest.begin(), next->rest.end(), is_space)) return der::Octets(next->element.raw);
    return der::Octets(trimmed);
  }
  if (base::as_chars(trimmed).starts_with("-----BEGIN")) {
    VL_TRY(const std::string body, pem_body(trimmed));
    VL_TRY(base::ByteVec der, decode_base64(body));
    return der::Octets(std::move(der));
  }
  bool all_base64 = true;
  for (std::uint8_t c : trimmed) all_base64 = all_base64 && (is_base64_char(c) || is_space(c));
  if (all_base64) {
    VL_TRY(base::ByteVec der, decode_base64(base::as_chars(trimmed)));
    return der::Octets(std::move(der));
  }
  return der::Octets(trimmed);
}

}  // namespace vl::sign::pkcs12
