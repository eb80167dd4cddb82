/*
 * Turns the DER bytes of one certificate into a Certificate. Certificate::parse walks the signed
 * part field by field with a running index and hands the [3] block to read_extensions, which
 * passes the entries it can read to Extensions::apply; the collected values are then copied into
 * the result. Raw encodings are kept next to the decoded fields, because signatures and name
 * comparisons work on the bytes as received. Critical extensions outside the recognised list are
 * recorded rather than refused, so that check_signing_use can report them later.
 */
#include <algorithm>
#include <limits>

#include "sign/x509.hpp"

namespace vl::sign::x509 {
namespace {

Error malformed(const char* what) { return Error::malformed(what); }

// DER writes true as FF, but anything except a single zero byte counts as true here, including
// empty contents.
bool is_true(const der::Element& boolean) { return !(boolean.contents.size() == 1 && boolean.contents[0] == 0); }

base::Status<Error> read_extensions(const der::Element& container, Extensions& ext,
                                    std::vector<std::string>& unrecognised_critical) {
  VL_TRY(const der::Element list, der::inner(container));
  VL_TRY(const auto extensions, list.children());
  for (const der::Element& extension : extensions) {
    VL_TRY(const auto parts, extension.children());
    if (parts.empty()) continue;
    auto oid = parts[0].oid_text();
    if (!oid.ok() || parts.back().tag != der::tag::kOctetString) continue;
    // The critical flag defaults to false and is then left out, so only a three-part entry (OID,
    // BOOLEAN, OCTET STRING) can be critical.
    const bool critical = parts.size() == 3 && parts[1].tag == der::tag::kBoolean && is_true(parts[1]);
    if (critical && std::find(std::begin(kRecognisedExtensions), std::end(kRecognisedExtensions), *oid) ==
                        std::end(kRecognisedExtensions))
      unrecognised_critical.push_back(*oid);
    ext.apply(*oid, parts.back().contents);
  }
  return base::Unit{};
}

}  // namespace

const std::string_view kRecognisedExtensions[11] = {
    "2.5.29.19", "2.5.29.15", "2.5.29.14", "2.5.29.35", "2.5.29.37",         "1.3.6.1.5.5.7.1.1",
    "2.5.29.31", "2.5.29.17", "2.5.29.18", "2.5.29.32", "1.3.6.1.5.5.7.1.3",
};

void Extensions::apply(std::string_view oid, base::ByteSpan value) {
  if (oid == "2.5.29.19") {
    // Set before the value is parsed, so a broken extension still rules out the old-version
    // exception in may_issue_certificates.
    has_basic_constraints = true;
    auto e = der::parse(value);
    if (!e.ok()) return;
    auto children = e->children();
    const std::vector<der::Element> parts = children.ok() ? *children : std::vector<der::Element>{};
    is_ca = !parts.empty() && parts[0].tag == der::tag::kBoolean && is_true(parts[0]);
    path_len.reset();
    for (const der::Element& p : parts) {
      if (p.tag != der::tag::kInteger) continue;
      auto v = p.small_uint();
      // A number too large for 32 bits is capped at the maximum; one that cannot be read becomes
      // 0, the strictest limit.
      path_len = v.ok() ? static_cast<std::uint32_t>(std::min<std::uint64_t>(*v, 4294967295u)) : 0;
      break;
    }
  } else if (oid == "2.5.29.15") {
    // Zero permits nothing, and that is what remains if the value cannot be parsed. A certificate
    // without this extension leaves the field unset, which restricts nothing.
    key_usage = 0;
    auto e = der::parse(value);
    if (!e.ok() || e->contents.empty()) return;
    std::uint16_t bits = 0;
    // contents[0] counts the unused bits and is skipped. Bit 0 of the result is the top bit of the
    // first byte after it: contents 06 C0 give bits 0 and 1, so 3. A ninth flag comes from the
    // second byte as bit 8.
    for (std::size_t i = 0; i < 2 && i + 1 < e->contents.size(); ++i)
      for (unsigned b = 0; b < 8; ++b)
        if (e->contents[i + 1] & (0x80 >> b)) bits = static_cast<std::uint16_t>(bits | (1u << (8 * i + b)));
    key_usage = bits;
  } else if (oid == "2.5.29.14") {
    auto e = der::parse(value);
    if (e.ok()) subject_key_id = base::ByteVec(e->contents.begin(), e->contents.end());
  } else if (oid == "2.5.29.37") {
    auto e = der::parse(value);
    if (!e.ok()) return;
    auto children = e->children();
    if (!children.ok()) {
      extended_key_usage.reset();
      return;
    }
    std::vector<std::string> purposes;
    for (const der::Element& c : *children)
      if (auto o = c.oid_text(); o.ok()) purposes.push_back(*o);
    extended_key_usage = std::move(purposes);
  }
}

Result<Certificate> Certificate::parse(base::ByteSpan bytes) {
  VL_TRY(const der::Element whole, der::parse(bytes));
  VL_TRY(const der::Element seq, der::expect_tag(whole, der::tag::kSequence, "Certificate"));
  VL_TRY(const auto top, seq.children());
  if (top.size() != 3) return base::err(malformed("Certificate"));
  VL_TRY(const auto tbs, top[0].children());
  Certificate c;
  std::size_t at = 0;
  if (at < tbs.size() && tbs[at].tag == der::tag::context(0)) {
    auto inner = der::inner(tbs[at]);
    auto v = inner.ok() ? inner->small_uint() : Result<std::uint64_t>(base::err(malformed("version")));
    // The encoded number is one less than the version, so 2 means version 3. An unreadable one is
    // taken as 2, which denies the self-signed exception for older versions.
    c.version = v.ok() ? *v : 2;
    ++at;
  }
  if (at >= tbs.size()) return base::err(malformed("serial"));
  VL_TRY(const der::Element serial, der::expect_tag(tbs[at++], der::tag::kInteger, "serial"));
  c.serial.assign(serial.contents.begin(), serial.contents.end());
  ++at;  // the inner signature algorithm, not compared with the outer one
  // The step above may go past the end, so the index is checked again before use.
  if (at >= tbs.size()) return base::err(malformed("issuer"));
  VL_TRY(c.issuer, Name::parse(tbs[at++]));
  if (at >= tbs.size()) return base::err(malformed("validity"));
  VL_TRY(const auto validity, tbs[at++].children());
  if (validity.size() != 2) return base::err(malformed("validity"));
  if (at >= tbs.size()) return base::err(malformed("subject"));
  VL_TRY(c.subject, Name::parse(tbs[at++]));
  if (at >= tbs.size()) return base::err(malformed("public key"));
  VL_TRY(c.public_key, KeyAlgorithm::from_spki(tbs[at++]));
  Extensions ext;
  for (; at < tbs.size(); ++at) {
    if (tbs[at].tag != der::tag::context(3)) continue;
    VL_CHECK(read_extensions(tbs[at], ext, c.unrecognised_critical));
  }
  VL_TRY(const base::ByteSpan sig, top[2].bit_string());
  c.signature.assign(sig.begin(), sig.end());
  VL_TRY(c.not_before, validity[0].time());
  VL_TRY(c.not_after, validity[1].time());
  c.der.assign(bytes.begin(), bytes.end());
  // raw includes tag and length, since the issuer's signature covers the whole encoding of this
  // part.
  c.tbs.assign(top[0].raw.begin(), top[0].raw.end());
  c.signature_algorithm.assign(top[1].raw.begin(), top[1].raw.end());
  c.has_basic_constraints = ext.has_basic_constraints;
  c.is_ca = ext.is_ca;
  c.path_len = ext.path_len;
  c.key_usage = ext.key_usage;
  c.subject_key_id = std::move(ext.subject_key_id);
  c.extended_key_usage = std::move(ext.extended_key_usage);
  return c;
}

std::string Certificate::serial_hex() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Two digits per byte with leading zeros kept: bytes 00 9A give 009A.
  for (std::uint8_t b : serial) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace vl::sign::x509
