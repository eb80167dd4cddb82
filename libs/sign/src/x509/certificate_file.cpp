/*
 * Reads certificates from a file's bytes, either one in DER or one or more in PEM, and writes a
 * certificate back as PEM. parse_certificates finds the PEM blocks, decode_pem_base64 turns each
 * body into DER, and Certificate::parse does the rest. One bad block fails the whole call, and
 * success means at least one certificate.
 */
#include "sign/certificate_file.hpp"

#include "base/base64.hpp"
#include "base/digit_value.hpp"
#include "base/utf8.hpp"

namespace vl::sign::x509 {
namespace {

constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEnd = "-----END CERTIFICATE-----";

}  // namespace

std::optional<base::ByteVec> decode_pem_base64(std::string_view body) {
  std::string chars;
  for (char c : body)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != '=') chars += c;
  base::ByteVec out;
  // Each group of four characters fills 24 bits. A short last group of n characters yields n - 1
  // bytes: TWE holds 19, 22 and 4 and gives 4D 61.
  for (std::size_t g = 0; g < chars.size(); g += 4) {
    const std::size_t n = std::min<std::size_t>(4, chars.size() - g);
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const int d = base::base64_digit_value(chars[g + i]);
      if (d < 0) return std::nullopt;
      v |= static_cast<std::uint32_t>(d) << (18 - 6 * i);
    }
    for (std::size_t j = 0; j + 1 < n; ++j) out.push_back(static_cast<std::uint8_t>(v >> (16 - 8 * j)));
  }
  return out;
}

Result<std::vector<Certificate>> parse_certificates(base::ByteSpan bytes) {
  std::vector<Certificate> out;
  // 0x30 is the DER tag of a SEQUENCE, with which a certificate begins.
  if (!bytes.empty() && bytes[0] == 0x30) {
    VL_TRY(Certificate c, Certificate::parse(bytes));
    out.push_back(std::move(c));
    return out;
  }
  const std::string text = base::utf8::lossy(bytes);
  std::optional<std::string> block;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = base::utf8::trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line == kBegin) {
      // A second BEGIN before an END drops what was collected; a block with no END is never
      // decoded.
      block.emplace();
    } else if (line == kEnd) {
      if (!block) continue;
      const auto der = decode_pem_base64(*block);
      if (!der) return base::err(Error::malformed("PEM base64"));
      VL_TRY(Certificate c, Certificate::parse(*der));
      out.push_back(std::move(c));
      block.reset();
    } else if (block) {
      *block += line;
    }
  }
  if (out.empty()) return base::err(Error::malformed("no certificate found (expected DER or PEM)"));
  return out;
}

std::string Certificate::to_pem() const {
  const std::string body = base::base64_encode(der);
  std::string out(kBegin);
  out += '\n';
  for (std::size_t at = 0; at < body.size(); at += 64) {
    // substr stops at the end of the text, so the last line may be shorter: 100 characters give
    // lines of 64 and 36.
    out += body.substr(at, 64);
    out += '\n';
  }
  out += kEnd;
  out += '\n';
  return out;
}

}  // namespace vl::sign::x509
