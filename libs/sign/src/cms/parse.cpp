/*
 * Reads a CMS SignedData, in DER or lenient BER, into values that own their bytes. parse unwraps
 * the ContentInfo, then takes the content, the certificates and the first SignerInfo in turn,
 * failing on the first structural error. Certificates and attributes that are merely unreadable
 * are passed over or left unset. Tolerated departures from DER are recorded as notes. The helpers
 * at the end rerun the whole parse and hand out only certificates.
 */
#include "sign/cms.hpp"

#include "cms/content_info.hpp"
#include "sign/der_writer.hpp"

namespace vl::sign::cms {
namespace {

constexpr const char kBerNote[] =
    "The signature is BER-encoded (indefinite lengths) rather than DER; it was read leniently.";
constexpr const char kSegmentedNote[] =
    "The signed content is a constructed (segmented) OCTET STRING, as BER allows; it was read anyway.";

// Elements are views into the input, so whatever outlives the parse is copied through here.
base::ByteVec vec(base::ByteSpan s) { return {s.begin(), s.end()}; }

// The attribute's first value, when its SET is readable and not empty.
std::optional<der::Element> first_value(const std::vector<der::Element>& parts) {
  // An attribute is a SEQUENCE of its type and a SET of values; with fewer than two parts there is
  // no SET to open.
  if (parts.size() < 2) return std::nullopt;
  auto values = parts[1].children();
  if (!values.ok() || values->empty()) return std::nullopt;
  return values->front();
}

// A SEQUENCE is read as issuer and serial, any other tag as a subject key identifier whose
// contents are the id. The issuer is kept with its header, to be compared with a certificate's
// encoded name, while the serial keeps only its INTEGER contents.
Result<SignerId> read_sid(const der::Element& e) {
  if (e.tag != der::tag::kSequence) return SignerId{SubjectKeyIdentifier{vec(e.contents)}};
  VL_TRY(const auto parts, e.children());
  if (parts.size() != 2) return base::err(field_error("issuerAndSerialNumber"));
  return SignerId{IssuerAndSerial{vec(parts[0].raw), vec(parts[1].contents)}};
}

// Stores the attributes in the form that was signed, under a SET tag rather than the [0] found in
// the message, then picks out the known ones. An attribute whose type is not a readable OID is
// skipped. When a type occurs twice the later one decides, even if its value is unreadable and
// leaves the field empty.
base::Status<Error> read_signed_attributes(const der::Element& e, SignerInfo& info) {
  if (e.is_indefinite()) {
    // An indefinite length cannot simply be retagged, since the signed form has a definite length.
    // The header is written anew around the unchanged contents.
    info.signed_attributes = der::encode_tagged(der::tag::kSet, e.contents);
  } else {
    // With a definite length only the tag differs: A0 becomes 31, and the length octets stay as
    // received.
    info.signed_attributes = vec(e.raw);
    (*info.signed_attributes)[0] = der::tag::kSet;
  }
  VL_TRY(const auto attributes, e.children());
  for (const der::Element& a : attributes) {
    VL_TRY(const auto parts, a.children());
    if (parts.empty()) continue;
    auto type = parts[0].oid_text();
    if (!type.ok()) continue;
    const std::optional<der::Element> value = first_value(parts);
    if (*type == oids::kMessageDigest) {
      // An empty optional here makes binds_digest answer false later; the parse itself goes on.
      info.message_digest = value ? std::optional(vec(value->contents)) : std::nullopt;
    } else if (*type == oids::kContentType) {
      info.content_type.reset();
      if (value)
        if (auto oid = value->oid_text(); oid.ok()) info.content_type = std::move(*oid);
    } else if (*type == oids::kSigningTime) {
      info.signing_time.reset();
      if (value)
        if (auto time = value->time(); time.ok()) info.signing_time = *time;
    } else if (*type == oids::kSigningCertificateV2 || *type == oids::kSigningCertificate) {
      info.has_signing_certificate = true;
    }
  }
  return base::ok_status<Error>();
}

base::Status<Error> read_unsigned_attributes(const der::Element& e, SignerInfo& info) {
  VL_TRY(const auto attributes, e.children());
  for (const der::Element& a : attributes) {
    VL_TRY(const auto parts, a.children());
    if (parts.empty()) continue;
    auto type = parts[0].oid_text();
    if (!type.ok() || *type != oids::kTimestampToken) continue;
    // Set even when the attribute holds no usable value, so has_timestamp can be true while
    // timestamp_token is empty.
    info.has_timestamp = true;
    const std::optional<der::Element> value = first_value(parts);
    // The raw element is kept, header included, so the token can be parsed by itself later.
    info.timestamp_token = value ? std::optional(vec(value->raw)) : std::nullopt;
  }
  return base::ok_status<Error>();
}

base::Status<Error> read_certificates(const der::Element& e, std::vector<x509::Certificate>& out) {
  VL_TRY(const auto children, e.children());
  for (const der::Element& c : children) {
    // The set may hold other certificate forms under context tags; X.509 certificates are plain
    // SEQUENCEs.
    if (c.tag != der::tag::kSequence) continue;
    // A certificate that does not parse is left out without failing the message, so the list can
    // be shorter than the set.
    auto cert = x509::Certificate::parse(c.raw);
    if (cert.ok()) out.push_back(std::move(*cert));
  }
  return base::ok_status<Error>();
}

base::Status<Error> read_encapsulated(const der::Element& e, SignedData& out) {
  VL_TRY(const auto parts, e.children());
  // No [0] element means a detached signature: content stays unset and this counts as success.
  if (parts.size() < 2 || parts[1].tag != der::tag::context(0)) return base::ok_status<Error>();
  VL_TRY(const auto held, parts[1].children());
  if (held.size() != 1) return base::err(field_error("eContent"));
  // The note goes in before the read. If the element turns out not to be an OCTET STRING at all,
  // the next step fails and the notes are dropped with the result.
  if (held[0].tag != der::tag::kOctetString) out.notes.emplace_back(kSegmentedNote);
  VL_TRY(const der::Octets content, held[0].octet_string("eContent"));
  out.content = content.to_vec();
  return base::ok_status<Error>();
}

}  // namespace

namespace detail {

// Checks each layer in turn: a two-part SEQUENCE, the SignedData OID, then [0] around exactly one
// element. The returned elements still point into the caller's bytes, which must outlive them.
Result<std::vector<der::Element>> signed_data_parts(const der::Element& content_info) {
  VL_TRY(const der::Element info, der::expect_tag(content_info, der::tag::kSequence, "ContentInfo"));
  VL_TRY(const auto info_parts, info.children());
  if (info_parts.size() != 2) return base::err(field_error("ContentInfo"));
  VL_TRY(const std::string type, info_parts[0].oid_text());
  if (type != oids::kSignedData) return base::err(field_error("not SignedData"));
  VL_TRY(const der::Element wrapper, der::expect_tag(info_parts[1], der::tag::context(0), "content"));
  VL_TRY(const der::Element signed_data, der::inner(wrapper));
  return signed_data.children();
}

}  // namespace detail

// Walks the parts by position with i: version, sid, digest algorithm, optional [0] signed
// attributes, signature algorithm, signature, optional [1] unsigned attributes. Each step checks
// that a part is left before using it, so a short SEQUENCE gives an error naming the missing
// field.
Result<SignerInfo> SignerInfo::parse(const der::Element& element) {
  VL_TRY(const auto parts, element.children());
  SignerInfo info;
  std::size_t i = 1;  // the version is not checked
  if (parts.size() <= i) return base::err(field_error("sid"));
  VL_TRY(info.sid, read_sid(parts[i++]));

  if (parts.size() <= i) return base::err(field_error("digestAlgorithm"));
  VL_TRY(const auto digest_parts, parts[i++].children());
  if (digest_parts.empty()) return base::err(field_error("digestAlgorithm"));
  VL_TRY(const std::string digest_oid, digest_parts[0].oid_text());
  const auto hash = hash_from_oid(digest_oid);
  // An unknown digest is reported as unsupported, not malformed: the encoding is sound but the
  // hash has no implementation to map to.
  if (!hash) return base::err(Error::unsupported("digest " + digest_oid));
  info.digest_algorithm = *hash;

  if (parts.size() <= i) return base::err(field_error("signatureAlgorithm"));
  // This part is optional, so the tag decides. Without it the same position already holds the
  // signature algorithm and i must not advance.
  if (parts[i].tag == der::tag::context(0)) {
    VL_CHECK(read_signed_attributes(parts[i++], info));
    if (parts.size() <= i) return base::err(field_error("signatureAlgorithm"));
  }
  VL_TRY(const auto scheme, keys::SignatureScheme::from_algorithm_identifier(parts[i++]));
  info.signature_scheme = scheme.scheme;
  info.signature_hash = scheme.hash;

  if (parts.size() <= i) return base::err(field_error("signature"));
  VL_TRY(const der::Octets signature, parts[i++].octet_string("signature"));
  info.signature = signature.to_vec();

  // Parts with any other tag are ignored here.
  for (; i < parts.size(); ++i)
    if (parts[i].tag == der::tag::context(1)) VL_CHECK(read_unsigned_attributes(parts[i], info));
  return info;
}

// With signed attributes, both the message digest and the content type must be present and the
// digest must match in length and in every octet. This does not check the signature;
// verify_signer_info does that.
bool SignerInfo::binds_digest(base::ByteSpan content_digest) const {
  if (!signed_attributes) return true;  // the signature value is over the digest itself
  return message_digest && content_type &&
         std::equal(message_digest->begin(), message_digest->end(), content_digest.begin(), content_digest.end());
}

Result<SignedData> parse(base::ByteSpan bytes) {
  // Bytes after the first element are tolerated, because read_next hands them back separately and
  // they are not looked at.
  VL_TRY(const der::Next next, der::read_next(bytes, true));
  SignedData out;
  if (next.element.is_indefinite()) out.notes.emplace_back(kBerNote);
  VL_TRY(const auto parts, detail::signed_data_parts(next.element));
  if (parts.size() < 3) return base::err(field_error("encapContentInfo"));
  VL_CHECK(read_encapsulated(parts[2], out));

  std::optional<der::Element> signer_infos;
  // Starts at 3 because the digest algorithms at position 1 are a SET too and would be taken for
  // the signer infos. Other tags, such as [1] for revocation lists, are skipped.
  for (std::size_t i = 3; i < parts.size(); ++i) {
    if (parts[i].tag == der::tag::context(0))
      VL_CHECK(read_certificates(parts[i], out.certificates));
    else if (parts[i].tag == der::tag::kSet)
      signer_infos = parts[i];
  }
  if (!signer_infos) return base::err(field_error("no signerInfos"));
  VL_TRY(const auto signers, signer_infos->children());
  if (signers.empty()) return base::err(field_error("no signer"));
  // Only the first signer is read; further ones are neither parsed nor reported.
  VL_TRY(out.signer_info, SignerInfo::parse(signers.front()));
  return out;
}

std::optional<x509::Certificate> signer_certificate_of(base::ByteSpan bytes) {
  auto data = parse(bytes);
  if (!data.ok()) return std::nullopt;
  const x509::Certificate* c = data->signer_certificate();
  if (c == nullptr) return std::nullopt;
  // Returns a copy, since c points into data, which ends with this function.
  return *c;
}

std::vector<x509::Certificate> certificates_of(base::ByteSpan bytes) {
  auto data = parse(bytes);
  if (!data.ok()) return {};
  return std::move(data->certificates);
}

}  // namespace vl::sign::cms
