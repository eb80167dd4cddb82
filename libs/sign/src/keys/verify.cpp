#include "keys/curves.hpp"
#include "sign/der_writer.hpp"
#include "sign/ec512.hpp"
#include "sign/rsa_pad.hpp"
#include "sign/signature.hpp"

namespace vl::sign::keys {
namespace {

using Kind = KeyAlgorithm::Kind;

constexpr const char kNotCanonicalNote[] =
    "The ECDSA signature is not in canonical DER (trailing bytes, padding or a missing sign byte); it was read "
    "anyway.";
constexpr const char kRawNote[] =
    "The ECDSA signature is the raw r and s values instead of a DER sequence; it was read anyway.";

bool canonical(base::ByteSpan c) { return !c.empty() && c[0] < 0x80 && !(c.size() > 1 && c[0] == 0 && c[1] < 0x80); }

// The INTEGER's magnitude as exactly n bytes; nothing when it is wider.
std::optional<base::ByteVec> fixed_width(base::ByteSpan c, std::size_t n) {
  std::size_t i = 0;
  while (i < c.size() && c[i] == 0) ++i;
  if (c.size() - i > n) return std::nullopt;
  base::ByteVec out(n - (c.size() - i), 0);
  out.insert(out.end(), c.begin() + static_cast<std::ptrdiff_t>(i), c.end());
  return out;
}

std::optional<base::ByteVec> decode_der(base::ByteSpan value, std::size_t n, Notes& notes) {
  auto next = der::read_next(value);
  if (!next.ok() || next->element.tag != der::tag::kSequence) return std::nullopt;
  for (std::uint8_t b : next->rest)
    if (b != 0) return std::nullopt;
  auto parts = next->element.children();
  if (!parts.ok() || parts->size() != 2 || (*parts)[0].tag != der::tag::kInteger ||
      (*parts)[1].tag != der::tag::kInteger)
    return std::nullopt;
  const base::ByteSpan r = (*parts)[0].contents;
  const base::ByteSpan s = (*parts)[1].contents;
  if (!next->rest.empty() || !canonical(r) || !canonical(s)) notes.emplace_back(kNotCanonicalNote);
  auto fr = fixed_width(r, n);
  auto fs = fixed_width(s, n);
  if (!fr || !fs) return base::ByteVec{};  // decoded as DER, but too wide: no signature
  fr->insert(fr->end(), fs->begin(), fs->end());
  return fr;
}

}  // namespace

std::optional<base::ByteVec> decode_ecdsa_signature(base::ByteSpan value, std::size_t n, Notes& notes) {
  if (auto der = decode_der(value, n, notes)) {
    if (der->empty()) return std::nullopt;
    return der;
  }
  if (value.size() == 2 * n) {
    notes.emplace_back(kRawNote);
    return base::ByteVec(value.begin(), value.end());
  }
  return std::nullopt;
}

Result<bool> verify_signature(const KeyAlgorithm& key, const SignatureScheme& scheme, HashAlgorithm hash,
                              base::ByteSpan digest, base::ByteSpan signature, Notes& notes) {
  switch (key.kind) {
    case Kind::Ed25519: return base::err(Error::unsupported("Ed25519 signs the message, not a digest"));
    case Kind::Other: return base::err(Error::unsupported(key.description));
    case Kind::Rsa:
      if (scheme.kind == SignatureScheme::Kind::RsaPkcs1)
        return rsa_pad::verify_pkcs1v15(key.modulus, key.exponent, hash, digest, signature, notes);
      if (scheme.kind == SignatureScheme::Kind::RsaPss)
        return rsa_pad::verify_pss(key.modulus, key.exponent, hash, scheme.pss, digest, signature, notes);
      return false;
    default: break;
  }
  if (scheme.kind != SignatureScheme::Kind::Ecdsa) return false;
  const detail::CurveInfo* info = detail::curve_by_kind(key.kind);
  if (key.kind == Kind::BrainpoolP512r1) {
    const auto rs = decode_ecdsa_signature(signature, info->field_bytes, notes);
    if (!rs) return false;
    switch (ec512::verify(key.point, digest, *rs)) {
      case ec512::Verdict::Valid: return true;
      case ec512::Verdict::Invalid: return false;
      case ec512::Verdict::Unusable: return base::err(Error::malformed("brainpoolP512r1 key or signature"));
    }
  }
  detail::EcGroupPtr group = detail::group_of(*info);
  detail::EcPointPtr q = group ? detail::read_point(group.get(), key.point) : nullptr;
  if (!q) return base::err(Error::malformed(std::string(info->key_name)));
  const auto rs = decode_ecdsa_signature(signature, info->field_bytes, notes);
  if (!rs) return false;
  const base::ByteSpan both(*rs);
  detail::BnPtr r = detail::bn_from(both.subspan(0, info->field_bytes));
  detail::BnPtr s = detail::bn_from(both.subspan(info->field_bytes));
  return detail::verify_digest(group.get(), q.get(), digest, r.get(), s.get());
}

Result<bool> verify_signature_quietly(const KeyAlgorithm& key, const SignatureScheme& scheme, HashAlgorithm hash,
                                      base::ByteSpan digest, base::ByteSpan signature) {
  Notes dropped;
  return verify_signature(key, scheme, hash, digest, signature, dropped);
}

Result<bool> verify_message(const KeyAlgorithm& key, const SignatureScheme& scheme, base::ByteSpan message,
                            base::ByteSpan signature) {
  if (key.kind == Kind::Other) return base::err(Error::unsupported(key.description));
  if (key.kind != Kind::Ed25519 || scheme.kind != SignatureScheme::Kind::Ed25519) return false;
  detail::PkeyPtr pkey(key.point.size() == 32 ? libcrypto().EVP_PKEY_new_raw_public_key(
                                                    EVP_PKEY_ED25519, nullptr, key.point.data(), key.point.size())
                                              : nullptr);
  if (!pkey) return base::err(Error::malformed("Ed25519 key"));
  if (signature.size() != 64) return false;
  detail::MdCtxPtr ctx(libcrypto().EVP_MD_CTX_new());
  if (!ctx || libcrypto().EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return libcrypto().EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) ==
         1;
}

Result<base::ByteVec> signature_from_store(const KeyAlgorithm& key, base::ByteSpan raw) {
  if (key.kind == Kind::Rsa) return base::ByteVec(raw.begin(), raw.end());
  if (key.kind != Kind::P256 && key.kind != Kind::P384)
    return base::err(Error::unsupported("signing with " + key.name() + " keys"));
  const detail::CurveInfo* info = detail::curve_by_kind(key.kind);
  const std::string prefix =
      std::string("the key store returned an invalid ") + (key.kind == Kind::P256 ? "P-256" : "P-384") + " signature: ";
  const std::size_t n = info->field_bytes;
  if (raw.size() != 2 * n)
    return base::err(
        Error::failed(prefix + "expected " + std::to_string(2 * n) + " bytes, got " + std::to_string(raw.size())));
  detail::EcGroupPtr group = detail::group_of(*info);
  for (base::ByteSpan half : {raw.subspan(0, n), raw.subspan(n)}) {
    if (!detail::scalar_in_range(group.get(), half)) return base::err(Error::failed(prefix + "r or s is out of range"));
  }
  return der::encode_sequence(
      {der::encode_integer_bytes(raw.subspan(0, n)), der::encode_integer_bytes(raw.subspan(n))});
}

}  // namespace vl::sign::keys
