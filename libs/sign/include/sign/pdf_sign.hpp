// Signing and certifying a document: one incremental update holding the
// signature dictionary with placeholders, the field and widget with their
// appearance and, for a certification, the DocMDP reference; the byte
// ranges and the CMS container are then patched in place. The caller's
// document is never changed.
//
// Thread-safety: plain functions; the document is only read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/save_options.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/identity.hpp"
#include "sign/signature_appearance.hpp"
#include "sign/timestamp.hpp"

namespace vl::sign::pdf {

struct SignOptions {
  std::optional<Rect> rect;                   // page space; none: an invisible signature
  std::string date;                           // PDF date text, written as /M and /ModDate
  std::optional<std::string> field_name;      // an existing unsigned signature field
  std::optional<std::string> new_field_name;  // else "Signature{n}"
  std::optional<std::string> reason;
  std::optional<std::string> location;
  std::optional<std::string> contact_info;
  std::uint64_t page_index = 0;               // page of a new field
  std::optional<std::uint8_t> certification;  // DocMDP level, clamped to 1..3
  SignatureAppearance appearance;
};

inline constexpr std::string_view kByteRangePlaceholder = "0 1111111111 2222222222 3333333333";

struct Placeholders {
  std::uint64_t byte_range_offset = 0;  // the placeholder text's first character
  std::uint64_t contents_start = 0;     // the '<' of /Contents
  std::uint64_t contents_end = 0;       // just after its '>'
  bool operator==(const Placeholders&) const = default;
};

// The digest signing made of the signed file's bytes [0, b) and [c, end),
// which a verifier of that file can take instead of hashing them again.
struct RangeDigest {
  HashAlgorithm hash = HashAlgorithm::Sha256;
  std::uint64_t b = 0;
  std::uint64_t c = 0;
  std::uint64_t end = 0;
  base::ByteVec digest;
};

// The bytes the signed file consists of; made, when given, receives the
// digest that was signed.
Result<base::ByteVec> sign_pdf(const cos::Document& document, const Identity& identity, const SignOptions& options,
                               RangeDigest* made = nullptr);
// The same with a time stamp over the signature from the provider, when
// one is given (it is called at most once).
Result<base::ByteVec> sign_document(const cos::Document& document, const Identity& identity, const SignOptions& options,
                                    TimestampProvider* provider, RangeDigest* made = nullptr);
// The same in its parts: the document's loaded bytes, shared, then the
// update signing appends to them, so that a large file is neither copied
// nor held twice on its way to the disk.
Result<cos::SavedParts> sign_document_parts(const cos::Document& document, const Identity& identity,
                                            const SignOptions& options, TimestampProvider* provider,
                                            RangeDigest* made = nullptr);
// Whether the document's security settings let these options sign it.
base::Status<Error> check_sign_permissions(const cos::Document& document, const SignOptions& options);
// Where the saved file holds the placeholders for a container of n bytes.
Result<Placeholders> find_placeholders(base::ByteSpan file, std::uint64_t n);
// The same for a file in two parts, the signature object in the second.
Result<Placeholders> find_placeholders(base::ByteSpan unchanged, base::ByteSpan appended, std::uint64_t n);
inline constexpr std::uint64_t kTimestampSlack = 16384;  // a token with its authority's certificates

// The certificates' DER lengths plus 8192 bytes, and kTimestampSlack more
// for a time stamp.
std::uint64_t reserved_contents_size(const Identity& identity, bool with_timestamp = false);

// Certificates, CRLs and OCSP responses (DER) for the security store.
struct ValidationData {
  std::vector<base::ByteVec> certificates;
  std::vector<base::ByteVec> crls;
  std::vector<base::ByteVec> ocsps;
};

// The document with the data added to its security store (/DSS) in one
// incremental update: what the store held stays, the data is appended, and
// every signature gets a /VRI entry naming all of it. date is written as
// the update's modification date.
Result<base::ByteVec> add_validation_data(const cos::Document& document, const ValidationData& data,
                                          const std::string& date);

// The document time-stamped in one incremental update: a /DocTimeStamp in
// a new invisible signature field, its token from the provider over the
// file's signed bytes. date is written as /M.
Result<base::ByteVec> timestamp_pdf(const cos::Document& document, TimestampProvider& provider,
                                    const std::string& date);

}  // namespace vl::sign::pdf
