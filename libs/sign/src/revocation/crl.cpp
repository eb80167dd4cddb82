/*
 * Turns DER bytes into a Crl of copied fields, finding the optional parts of the list by tag. The
 * signature is not verified here; the signed bytes, algorithm and signature are kept so that
 * check_crl can do it.
 */
#include "sign/revocation.hpp"

namespace vl::sign::revocation {
namespace {

base::ByteVec vec(base::ByteSpan s) { return {s.begin(), s.end()}; }

bool is_time_tag(std::uint8_t tag) { return tag == der::tag::kUtcTime || tag == der::tag::kGeneralizedTime; }

Result<std::vector<RevokedEntry>> read_revoked(const der::Element& list) {
  std::vector<RevokedEntry> out;
  VL_TRY(const auto entries, list.children());
  for (const der::Element& entry : entries) {
    VL_TRY(const auto parts, entry.children());
    if (parts.size() < 2) return base::err(error("revoked entry"));
    VL_TRY(const der::Time date, parts[1].time());
    out.push_back({vec(der::unsigned_bytes(parts[0].contents)), date});
  }
  return out;
}

}  // namespace

// ocsp.cpp builds its errors with this too, so the messages of both parsers start with the same
// prefix.
Error error(std::string text) { return Error::malformed("revocation: " + std::move(text)); }

Result<Crl> parse_crl(base::ByteSpan bytes) {
  if (bytes.empty() || bytes.size() > kMaxCrlBytes) return base::err(error("CRL is empty or exceeds the 2 MiB limit"));
  VL_TRY(const der::Element parsed, der::parse(bytes));
  VL_TRY(const der::Element list, der::expect_tag(parsed, der::tag::kSequence, "CertificateList"));
  VL_TRY(const auto parts, list.children());
  if (parts.size() != 3) return base::err(error("CertificateList"));

  Crl crl;
  // The signature covers the element with its header, so raw is stored, not contents.
  crl.tbs = vec(parts[0].raw);
  VL_TRY(const auto tbs, parts[0].children());
  std::size_t i = 0;
  if (i < tbs.size() && tbs[i].tag == der::tag::kInteger) ++i;  // version
  // With a version i is 1 and four elements are needed, without one three: algorithm, issuer and
  // this_update have to follow.
  if (tbs.size() < i + 3) return base::err(error("tbsCertList"));
  ++i;  // the inner signature algorithm
  crl.issuer = vec(tbs[i++].raw);
  VL_TRY(crl.this_update, tbs[i++].time());
  // The tag tells next_update from the revoked list, since either may be absent; next_update then
  // stays unset or revoked empty.
  if (i < tbs.size() && is_time_tag(tbs[i].tag)) {
    VL_TRY(crl.next_update, tbs[i++].time());
  }
  if (i < tbs.size() && tbs[i].tag == der::tag::kSequence) {
    VL_TRY(crl.revoked, read_revoked(tbs[i]));
  }
  crl.signature_algorithm = vec(parts[1].raw);
  VL_TRY(const base::ByteSpan signature, parts[2].bit_string());
  crl.signature = vec(signature);
  return crl;
}

}  // namespace vl::sign::revocation
