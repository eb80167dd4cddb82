/*
 * Small helpers for verification that record a failed or uncheckable result in a SignatureInfo,
 * turn hex digits into bytes and look a certificate up in a list.
 */
#include <algorithm>

#include "sign/pdf_verify.hpp"

namespace vl::sign::pdf {
namespace {

bool is_space(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

int nibble(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Sets the status but appends the message, as unsupported does too, so the last call decides the
// status while earlier messages stay.
void SignatureInfo::fail(std::string text) {
  status = SignatureStatus::Invalid;
  messages.push_back(std::move(text));
}

void SignatureInfo::unsupported(const std::string& reason) {
  status = SignatureStatus::Unknown;
  messages.push_back("Vellarin can't check this signature yet: " + reason + ".");
}

// White space is skipped and an odd last digit is taken as the high half: "4A 6" gives 4A 60. Any
// other character gives nullopt, while empty input gives an empty vector.
std::optional<base::ByteVec> decode_hex_contents(base::ByteSpan hex) {
  base::ByteVec out;
  out.reserve(hex.size() / 2);
  int high = -1;
  for (std::uint8_t c : hex) {
    if (is_space(c)) continue;
    const int v = nibble(c);
    if (v < 0) return std::nullopt;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<std::uint8_t>(high << 4));
  return out;
}

// Compares the whole DER encoding, so a renewed certificate for the same name does not match.
bool is_trusted_certificate(const std::vector<x509::Certificate>& trusted, const x509::Certificate& certificate) {
  return std::any_of(trusted.begin(), trusted.end(),
                     [&](const x509::Certificate& t) { return t.der == certificate.der; });
}

}  // namespace vl::sign::pdf
