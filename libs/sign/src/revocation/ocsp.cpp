/*
 * Parses a DER OCSP response into an OcspResponse. parse_ocsp peels the outer layers down to the
 * basic response, copies the signed bytes and the signature, and then lets read_certs and
 * read_response_data fill in the rest. One malformed single response fails the whole parse, while
 * an embedded certificate that does not parse is skipped. No signature is checked here; check_ocsp
 * does that from the copied fields.
 */
#include "sign/revocation.hpp"

namespace vl::sign::revocation {
namespace {

constexpr std::uint8_t kEnumerated = 0x0A;

base::ByteVec vec(base::ByteSpan s) { return {s.begin(), s.end()}; }

// An ENUMERATED read as a small non-negative INTEGER is.
Result<std::uint64_t> enumerated(const der::Element& e) {
  // Only the copy is retagged; the test below looks at the tag of e, so a real INTEGER is refused.
  der::Element as_integer = e;
  as_integer.tag = der::tag::kInteger;
  auto v = as_integer.small_uint();
  if (e.tag != kEnumerated || !v.ok()) return base::err(error("responseStatus"));
  return *v;
}

Result<der::Element> only_child(const der::Element& e, std::string_view what) {
  auto inner = der::parse(e.contents);
  if (!inner.ok()) return base::err(error(std::string(what)));
  return *inner;
}

Result<SingleResponse> read_single(const der::Element& e) {
  VL_TRY(const auto parts, e.children());
  if (parts.empty()) return base::err(error("SingleResponse"));
  SingleResponse r;
  // CertID is hash algorithm, issuer name hash, issuer key hash and serial. The two hashes are
  // stored as bare contents, ready for the comparison in cert_id_matches.
  VL_TRY(const auto id, parts[0].children());
  if (id.size() != 4) return base::err(error("CertID"));
  VL_TRY(const auto algorithm, id[0].children());
  if (algorithm.empty()) return base::err(error("CertID"));
  VL_TRY(const std::string oid, algorithm[0].oid_text());
  const auto hash = hash_from_oid(oid);
  if (!hash) return base::err(error("unsupported CertID hash"));
  r.hash_algorithm = *hash;
  r.issuer_name_hash = vec(id[1].contents);
  r.issuer_key_hash = vec(id[2].contents);
  r.serial = vec(der::unsigned_bytes(id[3].contents));

  if (parts.size() < 2) return base::err(error("certStatus"));
  const der::Element& status = parts[1];
  // Good and unknown are implicit NULLs and therefore primitive; revoked is a constructed [1]
  // whose first child is the revocation time.
  if (status.tag == der::tag::context_primitive(0)) {
    r.status.kind = CertStatus::Kind::Good;
  } else if (status.tag == der::tag::context(1)) {
    VL_TRY(const auto info, status.children());
    if (info.empty()) return base::err(error("certStatus"));
    r.status.kind = CertStatus::Kind::Revoked;
    VL_TRY(r.status.revocation_time, info[0].time());
  } else if (status.tag == der::tag::context_primitive(2)) {
    r.status.kind = CertStatus::Kind::Unknown;
  } else {
    return base::err(error("certStatus"));
  }
  if (parts.size() < 3) return base::err(error("SingleResponse"));
  VL_TRY(r.this_update, parts[2].time());
  // The fourth part may be the extensions instead, under another tag, so position alone does not
  // identify next_update.
  if (parts.size() > 3 && parts[3].tag == der::tag::context(0)) {
    VL_TRY(const der::Element next, der::inner(parts[3]));
    VL_TRY(r.next_update, next.time());
  }
  return r;
}

base::Status<Error> read_response_data(const der::Element& e, OcspResponse& out) {
  VL_TRY(const auto parts, e.children());
  std::size_t i = 0;
  // The version is [0] while a responder id is [1] or [2], so the tag decides whether to skip.
  // Three parts have to remain: responder id, producedAt and the responses.
  if (i < parts.size() && parts[i].tag == der::tag::context(0)) ++i;  // version
  if (parts.size() < i + 3) return base::err(error("ResponseData"));
  const der::Element& id = parts[i++];
  if (id.tag == der::tag::context(1)) {
    // This tag is explicit, so its contents are a complete DER name that find_responder can
    // compare with subject.der.
    out.responder = {ResponderId::Kind::ByName, vec(id.contents)};
  } else if (id.tag == der::tag::context(2)) {
    // Here the hash is one level deeper, and only the bytes of the OCTET STRING are kept, to
    // compare with a SHA-1 key hash.
    VL_TRY(const der::Element inner, der::inner(id));
    VL_TRY(const der::Element key, der::expect_tag(inner, der::tag::kOctetString, "byKey responderID"));
    out.responder = {ResponderId::Kind::ByKey, vec(key.contents)};
  } else {
    return base::err(error("responderID"));
  }
  // Has to be a valid time, but the value is not kept.
  VL_CHECK(parts[i++].time());  // producedAt
  VL_TRY(const auto singles, parts[i++].children());
  for (const der::Element& s : singles) {
    VL_TRY(SingleResponse r, read_single(s));
    out.responses.push_back(std::move(r));
  }
  return base::ok_status<Error>();
}

base::Status<Error> read_certs(const der::Element& field, OcspResponse& out) {
  VL_TRY(const auto lists, field.children());
  for (const der::Element& list : lists) {
    if (list.tag != der::tag::kSequence) continue;
    VL_TRY(const auto certs, list.children());
    for (const der::Element& c : certs) {
      if (c.tag != der::tag::kSequence) continue;
      auto cert = x509::Certificate::parse(c.raw);
      // Keeps the first certificate that parses. Being stored means no more than that;
      // accepted_responder judges it later.
      if (cert.ok() && !out.responder_certificate) out.responder_certificate = std::move(*cert);
    }
  }
  return base::ok_status<Error>();
}

}  // namespace

Result<OcspResponse> parse_ocsp(base::ByteSpan bytes) {
  if (bytes.empty() || bytes.size() > kMaxOcspBytes)
    return base::err(error("OCSP response is empty or exceeds the 2 MiB limit"));
  VL_TRY(const der::Element parsed, der::parse(bytes));
  VL_TRY(const der::Element response, der::expect_tag(parsed, der::tag::kSequence, "OCSPResponse"));
  VL_TRY(const auto parts, response.children());
  if (parts.empty()) return base::err(error("missing responseStatus"));
  VL_TRY(const std::uint64_t status, enumerated(parts[0]));
  // An error response carries no responseBytes, so the status is tested before the second part is
  // asked for.
  if (status != 0) return base::err(error("responder reported an error (status " + std::to_string(status) + ")"));
  if (parts.size() < 2) return base::err(error("successful response has no responseBytes"));
  VL_TRY(const der::Element wrapper, der::expect_tag(parts[1], der::tag::context(0), "responseBytes"));
  VL_TRY(const der::Element response_bytes, only_child(wrapper, "responseBytes"));
  VL_TRY(const auto typed, response_bytes.children());
  if (typed.size() != 2) return base::err(error("responseBytes"));
  VL_TRY(const std::string type, typed[0].oid_text());
  if (type != kOcspBasic) return base::err(error("unsupported response type"));
  // The basic response is DER packed inside an OCTET STRING, so those contents are parsed as a
  // document of their own.
  VL_TRY(const der::Element basic_element, der::parse(typed[1].contents));
  VL_TRY(const der::Element basic, der::expect_tag(basic_element, der::tag::kSequence, "BasicOCSPResponse"));
  VL_TRY(const auto basic_parts, basic.children());
  if (basic_parts.size() < 3) return base::err(error("BasicOCSPResponse"));

  OcspResponse out;
  // raw keeps the header, which the signature covers as well.
  out.tbs = vec(basic_parts[0].raw);
  out.signature_algorithm = vec(basic_parts[1].raw);
  VL_TRY(const der::Element signature, der::expect_tag(basic_parts[2], der::tag::kBitString, "signature"));
  VL_TRY(const base::ByteSpan signature_bytes, signature.bit_string());
  out.signature = vec(signature_bytes);
  for (std::size_t i = 3; i < basic_parts.size(); ++i)
    if (basic_parts[i].tag == der::tag::context(0)) VL_CHECK(read_certs(basic_parts[i], out));
  VL_CHECK(read_response_data(basic_parts[0], out));
  return out;
}

}  // namespace vl::sign::revocation
