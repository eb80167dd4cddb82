// CMS SignedData (RFC 5652) as PDF signatures and time-stamp tokens carry
// it: writing a detached SignedData for one signer, reading the first
// SignerInfo of one (leniently: BER as other software writes it, each
// deviation leaving a note), finding the signer's certificate and checking
// the signature value. What is written is strict DER.
//
// Thread-safety: pure functions over the caller's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sign/der.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/private_key.hpp"
#include "sign/signature.hpp"
#include "sign/x509.hpp"

namespace vl::sign::cms {

namespace oids {
inline constexpr std::string_view kSignedData = "1.2.840.113549.1.7.2";
inline constexpr std::string_view kData = "1.2.840.113549.1.7.1";
inline constexpr std::string_view kContentType = "1.2.840.113549.1.9.3";
inline constexpr std::string_view kMessageDigest = "1.2.840.113549.1.9.4";
inline constexpr std::string_view kSigningTime = "1.2.840.113549.1.9.5";
inline constexpr std::string_view kSigningCertificateV2 = "1.2.840.113549.1.9.16.2.47";
inline constexpr std::string_view kSigningCertificate = "1.2.840.113549.1.9.16.2.12";
inline constexpr std::string_view kTimestampToken = "1.2.840.113549.1.9.16.2.14";
}  // namespace oids

struct IssuerAndSerial {
  base::ByteVec issuer;  // the issuer Name's whole DER, as found
  base::ByteVec serial;  // INTEGER contents, sign byte included, as found
  bool operator==(const IssuerAndSerial&) const = default;
};
struct SubjectKeyIdentifier {
  base::ByteVec id;
  bool operator==(const SubjectKeyIdentifier&) const = default;
};
using SignerId = std::variant<IssuerAndSerial, SubjectKeyIdentifier>;

struct SignerInfo {
  SignerId sid;
  HashAlgorithm digest_algorithm = HashAlgorithm::Sha256;
  // Exactly the bytes hashed and signed: the [0] element with its first
  // byte set to the SET tag (re-encoded definite when it was indefinite).
  std::optional<base::ByteVec> signed_attributes;
  std::optional<base::ByteVec> message_digest;
  std::optional<std::string> content_type;
  std::optional<der::Time> signing_time;
  bool has_signing_certificate = false;
  keys::SignatureScheme signature_scheme;
  std::optional<HashAlgorithm> signature_hash;  // when the algorithm names one
  base::ByteVec signature;
  bool has_timestamp = false;
  std::optional<base::ByteVec> timestamp_token;  // the whole encoding of the token

  static Result<SignerInfo> parse(const der::Element& element);

  // Whether the signature binds this content digest. With signed
  // attributes only their messageDigest does, and only together with a
  // contentType (RFC 5652 §5.3): attributes without them sign nothing of
  // the document, so a SignerInfo copied onto another file must not pass.
  bool binds_digest(base::ByteSpan content_digest) const;
};

struct SignedData {
  SignerInfo signer_info;
  std::vector<x509::Certificate> certificates;  // the readable ones, in order
  std::vector<std::string> notes;               // remarks on lenient reading
  std::optional<base::ByteVec> content;         // absent when detached

  const x509::Certificate* signer_certificate() const;
};

// A ContentInfo holding a SignedData; bytes after it (a /Contents value's
// zero padding) are ignored.
Result<SignedData> parse(base::ByteSpan bytes);
// parse, then the signer's certificate; nothing when either fails.
std::optional<x509::Certificate> signer_certificate_of(base::ByteSpan bytes);
std::vector<x509::Certificate> certificates_of(base::ByteSpan bytes);

// A ContentInfo with a SignedData over content of the given type, signed
// attributes contentType, messageDigest and signingCertificateV2, the
// signer's certificate first and then the chain's other certificates.
Result<base::ByteVec> build_signed_data(const keys::PrivateKey& key, const x509::Certificate& signer,
                                        const std::vector<x509::Certificate>& chain, HashAlgorithm hash,
                                        base::ByteSpan message_digest, std::string_view content_type,
                                        std::optional<base::ByteSpan> content);
// Detached over id-data: message_digest is the digest of the signed bytes.
Result<base::ByteVec> build_detached(const keys::PrivateKey& key, const x509::Certificate& signer,
                                     const std::vector<x509::Certificate>& chain, HashAlgorithm hash,
                                     base::ByteSpan message_digest);

// Whether the SignerInfo's signature value verifies with the certificate's
// key. content_digest is used only when there are no signed attributes.
Result<bool> verify_signer_info(const SignerInfo& info, const x509::Certificate& certificate,
                                base::ByteSpan content_digest, keys::Notes& notes);
Result<bool> verify_signer_info_quietly(const SignerInfo& info, const x509::Certificate& certificate,
                                        base::ByteSpan content_digest);

// The ContentInfo again with the token as the first SignerInfo's signature
// time-stamp attribute; other SignerInfos are dropped.
Result<base::ByteVec> add_timestamp_token(base::ByteSpan content_info, base::ByteSpan token);

// Error::Malformed "CMS: {field}".
Error field_error(std::string_view field);
// SEQUENCE { OID, SET { value } }.
base::ByteVec attribute(std::string_view oid, base::ByteSpan value);

}  // namespace vl::sign::cms
