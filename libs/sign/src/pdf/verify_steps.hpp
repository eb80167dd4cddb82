// Steps that signatures and document time stamps verify alike: the byte
// range and its contents, the changes since, and whether a time-stamp
// authority may vouch for its time. Messages name the object checked
// ("signature" or "timestamp").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sign/pdf_verify.hpp"
#include "sign/timestamp.hpp"

namespace vl::sign::pdf::detail {

// [0, b) and [c, end) are signed; [b, c) holds the /Contents string.
struct SignedRange {
  std::uint64_t b = 0, c = 0, end = 0;
  base::ByteVec contents;  // decoded, zero padding kept
};

// The range and its decoded contents, else the record failed with why.
// signed_length is set as soon as the range fits the file.
std::optional<SignedRange> read_signed_range(const cos::Document& document, const cos::Dictionary& dict,
                                             base::ByteSpan file, std::string_view noun, SignatureInfo& r);

// The revision a signed version ends: its saved revisions counted as
// revision_ends counts them, so that a linearised file's first-page section
// and its main section are one revision. 1 when no signed version reads.
std::uint64_t signed_revision_number(const std::optional<cos::Document>& signed_version);

// The verdict on the changes after a signature as its record words it;
// noun names what was applied ("signature" or "timestamp"). A change list
// that is empty is not printed.
std::string changes_message(const Modification& m, std::string_view noun);

// The changes after r.signed_length judged and reported; true when they
// are not permitted (the record is then Invalid).
bool report_changes(const cos::Document& document, const cos::Document* signed_version, base::ByteSpan file,
                    std::string_view noun, SignatureInfo& r);

struct AuthorityCheck {
  std::optional<x509::Certificate> certificate;
  bool in_time = false;       // valid at the generation time
  bool trusted = false;       // chains to a trusted certificate
  bool stamping_use = false;  // lists the time-stamping purpose
  bool trusted_time() const { return certificate && in_time && trusted && stamping_use; }
};
// A chain to a trusted certificate alone does not make an authority: any
// certificate under a trusted CA could then mint times, so the
// time-stamping purpose is required too.
AuthorityCheck check_authority(const timestamp::TokenInfo& token, const std::vector<x509::Certificate>& trusted);

inline constexpr const char kNotForStamping[] =
    "The timestamp authority's certificate is not meant for time stamping, so its time is not trusted.";

std::string joined(const std::vector<std::string>& parts);

}  // namespace vl::sign::pdf::detail
