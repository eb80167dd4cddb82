// X.509 certificates (RFC 5280) and distinguished names as the library
// reads them: the fields signing, verification and chain building use,
// and the checks of what a certificate may do.
//
// Thread-safety: plain values; the functions hold no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sign/der.hpp"
#include "sign/key_algorithm.hpp"

namespace vl::sign::x509 {

struct Name {
  std::vector<std::pair<std::string, std::string>> attributes;  // (dotted OID, value) in encoded order
  base::ByteVec der;                                            // matched by these bytes, never by the texts

  static Result<Name> parse(const der::Element& element);
  // Country, organisation, unit, common name, e-mail, each its own RDN;
  // empty texts are left out, the country only when two letters.
  static Name build(std::string_view common_name, std::string_view unit, std::string_view organisation,
                    std::string_view email, std::string_view country);

  std::optional<std::string> attribute(std::string_view oid) const;
  std::optional<std::string> common_name() const { return attribute("2.5.4.3"); }
  std::optional<std::string> organization() const { return attribute("2.5.4.10"); }
  std::optional<std::string> email() const { return attribute("1.2.840.113549.1.9.1"); }
  // "C=DE, O=Acme, CN=Ann Lee".
  std::string to_text() const;
  // The common name, else the organisation, else to_text.
  std::string display_name() const;

  bool operator==(const Name&) const = default;
};

// keyUsage bits as the certificate fields hold them.
namespace key_usage {
inline constexpr std::uint16_t kDigitalSignature = 1;
inline constexpr std::uint16_t kNonRepudiation = 2;
inline constexpr std::uint16_t kKeyCertSign = 32;
}  // namespace key_usage

// The extension decoder's working record.
struct Extensions {
  bool has_basic_constraints = false;
  bool is_ca = false;
  std::optional<std::uint32_t> path_len;
  std::optional<std::uint16_t> key_usage;
  std::optional<base::ByteVec> subject_key_id;
  std::optional<std::vector<std::string>> extended_key_usage;

  // Never fails: an unreadable value leaves the fields as the rules say.
  void apply(std::string_view oid, base::ByteSpan value);
};

// Extensions that may be critical without being reported.
extern const std::string_view kRecognisedExtensions[11];
// Extended key usages that permit signing documents.
extern const std::string_view kDocumentSigningPurposes[6];

struct Certificate {
  KeyAlgorithm public_key;
  base::ByteVec der;
  base::ByteVec tbs;
  base::ByteVec signature_algorithm;
  base::ByteVec signature;
  base::ByteVec serial;  // INTEGER contents as encoded
  Name issuer;
  Name subject;
  std::vector<std::string> unrecognised_critical;
  std::optional<base::ByteVec> subject_key_id;
  std::optional<std::vector<std::string>> extended_key_usage;
  std::optional<std::uint32_t> path_len;
  der::Time not_before;
  der::Time not_after;
  std::uint64_t version = 0;  // 0 for v1, 2 for v3
  std::optional<std::uint16_t> key_usage;
  bool is_ca = false;
  bool has_basic_constraints = false;

  static Result<Certificate> parse(base::ByteSpan der);

  std::string display_name() const { return subject.display_name(); }
  // Both ends included.
  bool valid_at(const der::Time& time) const { return not_before <= time && time <= not_after; }
  // "00FF10".
  std::string serial_hex() const;
  // PEM text with 64-character lines and line feeds.
  std::string to_pem() const;

  // Whether this certificate's signature verifies with the issuer's key.
  bool is_signed_by(const Certificate& issuer) const;
  bool is_self_signed() const;
  bool may_issue_certificates() const;
  // Nothing when the certificate may sign documents, else why not.
  std::optional<std::string> check_signing_use() const;

  bool operator==(const Certificate&) const = default;
};

// The subject alone, never failing (for certificates that do not parse).
std::optional<Name> read_subject(base::ByteSpan der);

}  // namespace vl::sign::x509
