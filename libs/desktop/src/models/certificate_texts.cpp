/*
 * Words a certificate's details for display: fingerprints, key usages, trust and the file name for
 * an export. The trust sentence follows from trust_of, which compares the certificate and its
 * chain with the trusted list.
 */
#include "desktop/models/certificate_texts.hpp"

#include <algorithm>
#include <array>

#include "desktop/result_files.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::desktop::certificates {

// The bytes 0x0A and 0xFF give "0A FF". Three characters a byte are reserved, for two digits and a
// space.
std::string hex_bytes(base::ByteSpan bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// The fingerprint covers the whole encoded certificate, not just its key.
std::string sha1_text(const sign::x509::Certificate& certificate) {
  return hex_bytes(sign::digest(sign::HashAlgorithm::Sha1, {certificate.der}));
}

std::string sha256_text(const sign::x509::Certificate& certificate) {
  return hex_bytes(sign::digest(sign::HashAlgorithm::Sha256, {certificate.der}));
}

// Bit 0 is the first name, so 0x21, with bits 0 and 5 set, gives "Digital Signature, Certificate
// Signing". Bits past the ninth are ignored, and with none of the named bits set the text is
// "None".
std::string key_usage_names(std::uint16_t bits) {
  static constexpr std::array<std::string_view, 9> kNames = {
      "Digital Signature",   "Non-Repudiation", "Key Encipherment", "Data Encipherment", "Key Agreement",
      "Certificate Signing", "CRL Signing",     "Encipher Only",    "Decipher Only"};
  std::string text;
  for (std::size_t bit = 0; bit < kNames.size(); ++bit) {
    if ((bits & (1u << bit)) == 0) continue;
    if (!text.empty()) text += ", ";
    text += kNames[bit];
  }
  return text.empty() ? "None" : text;
}

Trust trust_of(const sign::x509::Certificate& certificate, const std::vector<sign::x509::Certificate>& chain,
               const std::vector<sign::x509::Certificate>& trusted) {
  // Checked before the chain, because a chain that includes the certificate itself would otherwise
  // report it as trusted only through another.
  if (sign::pdf::is_trusted_certificate(trusted, certificate)) return Trust::Direct;
  const bool through = std::any_of(chain.begin(), chain.end(), [&trusted](const sign::x509::Certificate& other) {
    return sign::pdf::is_trusted_certificate(trusted, other);
  });
  return through ? Trust::ThroughChain : Trust::None;
}

std::string_view trust_sentence(Trust trust) {
  switch (trust) {
    case Trust::Direct: return "This certificate is in your list of trusted certificates.";
    case Trust::ThroughChain: return "This certificate is trusted through a certificate above it in the chain.";
    case Trust::None: break;
  }
  return "This certificate is not trusted. Signatures made with it show an unknown identity.";
}

std::string export_name(const sign::x509::Certificate& certificate) {
  // The common name is text from inside a document: never a path.
  const std::string name = files::safe_base_name(certificate.display_name());
  // A name with nothing usable left becomes "certificate.cer".
  return (name.empty() ? std::string("certificate") : name) + ".cer";
}

}  // namespace vl::desktop::certificates
