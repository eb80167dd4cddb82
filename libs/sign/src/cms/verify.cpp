/*
 * Finds the signer's certificate and checks a SignerInfo's signature with its key. The signature
 * is tried with the hash its algorithm names and then, if different, with the SignerInfo's digest
 * algorithm. Notes reach the caller only from the attempt that succeeds.
 */
#include <algorithm>

#include "sign/cms.hpp"

namespace vl::sign::cms {
namespace {

constexpr const char kOtherHashNote[] =
    "The signature algorithm and the SignerInfo's digest algorithm name different hashes; the signature was made "
    "with the SignerInfo's.";

// Compares lengths as well, so a prefix does not match.
bool same(base::ByteSpan a, base::ByteSpan b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

bool matches(const SignerId& sid, const x509::Certificate& c) {
  if (const auto* ski = std::get_if<SubjectKeyIdentifier>(&sid))
    return c.subject_key_id && same(*c.subject_key_id, ski->id);
  const auto& is = std::get<IssuerAndSerial>(sid);
  // One leading zero is ignored on either side, so serials 00 FF and FF are equal; issuers must
  // match byte for byte.
  return same(c.issuer.der, is.issuer) && same(der::unsigned_bytes(c.serial), der::unsigned_bytes(is.serial));
}

void add_once(keys::Notes& notes, std::string_view note) {
  if (note.empty() || std::find(notes.begin(), notes.end(), note) != notes.end()) return;
  notes.emplace_back(note);
}

}  // namespace

// The pointer refers into certificates and is valid only while that vector lives unchanged. Null
// means no embedded certificate matches the sid.
const x509::Certificate* SignedData::signer_certificate() const {
  for (const x509::Certificate& c : certificates)
    if (matches(signer_info.sid, c)) return &c;
  return nullptr;
}

// With signed attributes the signature covers those, and content_digest plays no part here;
// binds_digest makes that comparison. False means no attempt verified, while an error ends the
// search at once.
Result<bool> verify_signer_info(const SignerInfo& info, const x509::Certificate& certificate,
                                base::ByteSpan content_digest, keys::Notes& notes) {
  const KeyAlgorithm& key = certificate.public_key;
  if (info.signature_scheme.kind == keys::SignatureScheme::Kind::Ed25519) {
    if (!info.signed_attributes) return base::err(Error::unsupported("Ed25519 signature without signed attributes"));
    // Ed25519 takes the message itself, so the attributes are passed whole, not hashed.
    return keys::verify_message(key, info.signature_scheme, *info.signed_attributes, info.signature);
  }
  // For a signature algorithm naming SHA-512 beside a SHA-256 digest algorithm, the order is
  // SHA-512, then SHA-256; success on the second adds kOtherHashNote.
  const HashAlgorithm preferred = info.signature_hash.value_or(info.digest_algorithm);
  std::vector<HashAlgorithm> hashes{preferred};
  if (info.digest_algorithm != preferred) hashes.push_back(info.digest_algorithm);
  for (HashAlgorithm h : hashes) {
    const base::ByteVec message = info.signed_attributes ? digest(h, {*info.signed_attributes})
                                                         : base::ByteVec(content_digest.begin(), content_digest.end());
    keys::Notes found;
    VL_TRY(const bool verified, keys::verify_signature(key, info.signature_scheme, h, message, info.signature, found));
    if (!verified) continue;
    notes.insert(notes.end(), found.begin(), found.end());
    add_once(notes, weak_note(info.digest_algorithm));
    add_once(notes, weak_note(h));
    if (h != preferred) notes.emplace_back(kOtherHashNote);
    return true;
  }
  return false;
}

Result<bool> verify_signer_info_quietly(const SignerInfo& info, const x509::Certificate& certificate,
                                        base::ByteSpan content_digest) {
  keys::Notes discarded;
  return verify_signer_info(info, certificate, content_digest, discarded);
}

}  // namespace vl::sign::cms
