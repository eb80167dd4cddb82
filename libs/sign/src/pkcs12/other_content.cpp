// Files taken for a digital ID that hold only its parts: certificates and
// private keys in PEM or DER form.
#include <array>

#include "base/utf8.hpp"
#include "sign/certificate_file.hpp"
#include "sign/pkcs12.hpp"
#include "sign/private_key.hpp"

namespace vl::sign::pkcs12 {
namespace {

// The PEM labels of private keys: PKCS #8, plain or encrypted, and the
// older per-algorithm forms.
constexpr std::array<std::string_view, 5> kKeyMarkers = {
    "-----BEGIN PRIVATE KEY-----", "-----BEGIN ENCRYPTED PRIVATE KEY-----", "-----BEGIN RSA PRIVATE KEY-----",
    "-----BEGIN EC PRIVATE KEY-----", "-----BEGIN DSA PRIVATE KEY-----"};

bool has_key_block(std::string_view text) {
  for (std::string_view marker : kKeyMarkers)
    if (text.find(marker) != std::string_view::npos) return true;
  return false;
}

}  // namespace

std::optional<IdParts> id_parts_only(base::ByteSpan file) {
  if (!file.empty() && file[0] == 0x30) {
    if (x509::Certificate::parse(file).ok()) return IdParts::Certificate;
    if (keys::PrivateKey::from_pkcs8(file).ok()) return IdParts::PrivateKey;
    return std::nullopt;
  }
  const std::string text = base::utf8::lossy(file);
  const bool certificate = x509::parse_certificates(file).ok();
  const bool key = has_key_block(text);
  if (certificate && key) return IdParts::CertificateAndKey;
  if (certificate) return IdParts::Certificate;
  if (key) return IdParts::PrivateKey;
  return std::nullopt;
}

}  // namespace vl::sign::pkcs12
