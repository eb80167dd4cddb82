// Verifying every signature of a document: for each signature field a
// record with a status, the signer, the chain, the times and what changed
// after signing. Trust comes only from the caller's list of certificates;
// nothing is fetched. Verification never fails as a whole: whatever is
// wrong with a signature becomes its record's status and messages.
//
// Thread-safety: reads its inputs only; the cache has locks of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "sign/der_time.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/modification.hpp"
#include "sign/signature_appearance.hpp"
#include "sign/verify_cache.hpp"
#include "sign/x509.hpp"

namespace vl::model {
class PageIndex;
}

namespace vl::sign::pdf {

enum class SignatureStatus { Valid, Unknown, Invalid };

struct SignatureInfo {
  std::string field_name;
  std::optional<std::uint64_t> page;  // of the first widget, from 0
  std::optional<Rect> rect;           // normalised
  bool visible = false;
  bool is_signed = false;
  bool document_timestamp = false;
  bool has_timestamp = false;
  SignatureStatus status = SignatureStatus::Unknown;
  std::vector<std::string> messages;
  std::optional<std::string> signer;
  std::optional<std::string> time_text;
  std::optional<std::string> reason;
  std::optional<std::string> location;
  std::optional<std::string> contact_info;
  std::optional<std::string> subfilter;
  std::optional<std::string> algorithm;  // "ECDSA P-256 with SHA-256"
  std::optional<HashAlgorithm> digest_algorithm;
  std::uint64_t signed_length = 0;  // end of the signed bytes
  std::uint64_t revision = 0;       // saved revisions up to signed_length
  std::optional<std::uint8_t> docmdp_permission;
  std::optional<der::Time> signing_time;
  std::optional<der::Time> timestamp_time;
  std::optional<x509::Certificate> certificate;
  std::vector<x509::Certificate> chain;  // signer first
  Modification modification;

  void fail(std::string text);
  // Unknown, with "Vellarin can't check this signature yet: {reason}."
  void unsupported(const std::string& reason);
};

// file must hold the bytes the document was read from. pages: the
// document's page walk when the caller keeps one for its other readers
// (walked further here as needed); none: a walk of its own.
std::vector<SignatureInfo> verify_signatures(const cos::Document& document, const FileBytes& file,
                                             const std::vector<x509::Certificate>& trusted, VerifyCache& cache,
                                             model::PageIndex* pages = nullptr);

// A document time stamp's dictionary (/SubFilter /ETSI.RFC3161 with /Type
// /DocTimeStamp or /Sig) checked into its record: byte range, token,
// imprint, authority and the changes since.
void verify_document_timestamp(const cos::Document& document, const FileBytes& file, const cos::Dictionary& dict,
                               SignatureInfo& r, VerifyCache& cache, const std::vector<x509::Certificate>& trusted);
bool is_document_timestamp(const cos::Dictionary& dict);
// A dictionary or stream that is a document time stamp with a /ByteRange.
bool is_document_timestamp_object(const cos::Object& object);

// The bytes between /Contents' brackets decoded: white space ignored, a
// last lone digit the high nibble; none for any other character.
std::optional<base::ByteVec> decode_hex_contents(base::ByteSpan hex);
// Whether the list holds a certificate of the same DER bytes.
bool is_trusted_certificate(const std::vector<x509::Certificate>& trusted, const x509::Certificate& certificate);

}  // namespace vl::sign::pdf
